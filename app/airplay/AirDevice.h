#pragma once

// One sender's control connection: reads its requests, answers those that concern
// the receiver as a whole (capabilities, information, pairing) and hands every other
// one to its session.

#include "airplay/AirRequestReader.h"
#include "airplay/RSATools.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <optional>

class AirData;
class QTcpSocket;

namespace airplay {

class AirDevice;
class AKAirplayManager;
class DeviceControl;

class AirDeviceDelegate
{
public:
    virtual ~AirDeviceDelegate() = default;
    // A request the connection does not answer itself; the delegate answers it.
    virtual void didReceivedData(AirDevice* device, const AirRequest& request, int tag) = 0;
    // The connection is ending; `error` is empty for an orderly close.
    virtual void didDisconnectWithError(AirDevice* device, const QString& error) = 0;
};

class AirDevice : public QObject
{
    Q_OBJECT
public:
    // A connection is dropped when it has sent no complete request this long after
    // its acceptance, its last request or its last answer: part of a request is not
    // enough to keep it.
    static constexpr int kReadTimeoutMs = 5000;
    // A connection that has not paired (pair-verify) this long after its acceptance is dropped.
    static constexpr int kPairingTimeoutMs = 10000;
    // Before pairing, bodies are at most this long: no request of an unpaired sender needs more.
    static constexpr qsizetype kUnpairedMaxBodyLength = 64 * 1024;
    // A closed connection leaves the manager's list at once and is released this much later.
    static constexpr int kReleaseDelayMs = 3000;

    // Takes the accepted socket; the manager may be null (tests drive a bare connection).
    AirDevice(QTcpSocket* socket, QSizeF videoSize, AKAirplayManager* manager, QObject* parent = nullptr);
    ~AirDevice() override;

    QTcpSocket* socket() const { return m_socket; }
    // The sender's address, kept after the connection ends.
    QHostAddress peerAddress() const { return m_peerAddress; }
    AirDeviceDelegate* delegate() const { return m_delegate; }
    void setDelegate(AirDeviceDelegate* delegate) { m_delegate = delegate; }
    DeviceControl* deviceControl() const { return m_deviceControl.get(); }
    void setDeviceControl(std::unique_ptr<DeviceControl> control);
    RSATools& rsaTools() { return *m_rsaTools; }
    QSizeF videoSize() const { return m_videoSize; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString model() const { return m_model; }
    void setModel(const QString& model) { m_model = model; }
    bool isClosed() const { return m_closed; }

    // Writes the message and starts the next read's time-out.
    void sendData(const AirData& data, int tag = 0);
    // Answers with an error status and "Connection: close", then closes once it is written.
    void refuse(const QString& statusLine, const AirRequest& request);
    // Disconnects at once; the manager's list lets go of the connection.
    void close();

    // The query of a request line as name → value; none without a non-empty query.
    static std::optional<QVariantMap> dictionaryWithUrlString(const QString& text);
    // The information answer's property list.
    static QVariantMap informationPlist(QSizeF videoSize);

private:
    void readRequests();
    void handleRequest(const AirRequest& request);
    void answerPairVerify(const AirRequest& request);
    void handleSideEffects(const AirRequest& request, const QString& head);
    void socketClosing(const QString& error);

    QTcpSocket* m_socket = nullptr;
    AirDeviceDelegate* m_delegate = nullptr;
    std::unique_ptr<DeviceControl> m_deviceControl;
    std::unique_ptr<RSATools> m_rsaTools;
    QPointer<AKAirplayManager> m_manager;
    QSizeF m_videoSize;
    QString m_name;
    QString m_model;
    QHostAddress m_peerAddress;
    AirRequestReader m_reader;
    QTimer m_readTimeout;
    QTimer m_pairingTimeout;
    bool m_closed = false;
};

} // namespace airplay
