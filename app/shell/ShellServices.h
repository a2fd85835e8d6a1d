#pragma once
// The few services of other areas the shell calls, in the smallest form it
// needs: the undo history (the editor model now lives in app/media), the content server's
// newsletter subscription and the AirPlay receiver's senders. The owning areas
// take these over when they arrive.

#include "media/TLMediaModel.h"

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

// One connected AirPlay sender.
struct AirDevice {
    QString name;
};

class AKAirplayManager {
public:
    static AKAirplayManager& manager();
    const QList<std::shared_ptr<AirDevice>>& connectClients() const { return clients_; }
    void setConnectClients(QList<std::shared_ptr<AirDevice>> clients) { clients_ = std::move(clients); }
    // The receiver's start and stop; until the receiver arrives they only note its state.
    void startAirPlayForSize(double width, double height, const QString& name)
    {
        running_ = width > 0 && height > 0;
        name_ = name;
    }
    void stopAirPlay() { running_ = false; }
    bool isRunning() const { return running_; }
    const QString& name() const { return name_; }

private:
    QList<std::shared_ptr<AirDevice>> clients_;
    bool running_ = false;
    QString name_;
};

// A USB capture device as the menus list it.
struct CaptureDevice {
    QString uniqueID;
    QString localizedName;
};
