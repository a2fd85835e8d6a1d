#pragma once
// The few services the shell keeps for the areas above it, in the smallest
// form it needs: the content server's newsletter subscription, the record of
// the mirroring receiver's senders (the receiver itself is reached through
// `AirplayReceiverLink`) and the capture devices the menus list.

#include "shell/TLMediaModel.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class UserConnectWindow;
struct RequestTask;
struct RequestError;
class QVariant;

// The content server's client: the newsletter subscription.
class TavloServerManager {
public:
    using Completion = std::function<void(const QVariant& response, const std::optional<RequestError>& error)>;
    static TavloServerManager& manager();
    // POSTs the address to "/api/member/subscribe" on the content server (https only).
    void connectToUserWithEmail(const QString& email, Completion completion);
    QString baseAddress() const;
    void setBaseAddress(const QString& address) { baseAddress_ = address; }

private:
    QString baseAddress_;
};

// One connected AirPlay sender as the menus list it.
struct AirDevice {
    QString name;
    // The receiver's connection of the sender (an `airplay::AirDevice`); gone once it closes.
    QPointer<QObject> connection;
};

// The shell's side of the process's one mirroring receiver: starts and stops it and
// keeps the senders that finished connecting, newest last, for the menus.
class AKAirplayManager {
public:
    // A sender connected (its record) or one disconnected (none).
    using ConnectionHander = std::function<void(const std::shared_ptr<AirDevice>& device)>;

    static AKAirplayManager& manager();
    const QList<std::shared_ptr<AirDevice>>& connectClients() const { return clients_; }
    void setConnectClients(QList<std::shared_ptr<AirDevice>> clients) { clients_ = std::move(clients); }
    void setConnectionHander(ConnectionHander hander) { hander_ = std::move(hander); }
    // Starts the receiver, published under the name; false when it cannot listen.
    bool startAirPlayForSize(double width, double height, const QString& name);
    // Stops it: no listener and no sender's connection is left.
    void stopAirPlay();
    bool isRunning() const;
    const QString& name() const { return name_; }

    // What the receiver tells of its senders.
    void senderDidConnect(QObject* connection, const QString& name);
    void senderDidDisconnect();

private:
    QList<std::shared_ptr<AirDevice>> clients_;
    ConnectionHander hander_;
    QString name_;
};

// A USB capture device as the menus list it.
struct CaptureDevice {
    QString uniqueID;
    QString localizedName;
};
