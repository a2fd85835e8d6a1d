#include "airplay/AirAudioChannel.h"

#include "airplay/DeviceControl.h"

#include "platform/foundation/DispatchQueue.h"

#include <QNetworkDatagram>
#include <QObject>
#include <QThread>
#include <QUdpSocket>

#include <atomic>

namespace airplay {

// Lives on the channel's thread; every member but the counter is used there only.
class AirAudioWorker : public QObject
{
public:
    explicit AirAudioWorker(const QHostAddress& sender) : m_sender(sender) {}
    ~AirAudioWorker() override { raop_rtp_free(m_rtp); }


    quint16 bindData(quint16 port)
    {
        auto* socket = new QUdpSocket(this);
        if (!socket->bind(QHostAddress::Any, port)) {
            delete socket;
            return 0;
        }
        m_data = socket;
        connect(socket, &QUdpSocket::readyRead, this, &AirAudioWorker::readData);
        return socket->localPort();
    }

    quint16 connectControl(quint16 senderPort)
    {
        if (senderPort != 0 && (!m_control || m_control->peerPort() != senderPort)) {
            delete m_control;
            m_control = new QUdpSocket(this);
            m_control->connectToHost(m_sender, senderPort);
            // The sender's answers on this socket carry nothing the receiver uses.
            QUdpSocket* control = m_control;
            connect(control, &QUdpSocket::readyRead, control, [control] {
                while (control->hasPendingDatagrams())
                    control->receiveDatagram(0);
            });
        }
        return m_control ? m_control->localPort() : 0;
    }

    void setSession(raop_rtp_t* rtp)
    {
        raop_rtp_free(m_rtp);
        m_rtp = rtp;
    }

    void shutdown()
    {
        setSession(nullptr);
        delete m_data;
        delete m_control;
        m_data = m_control = nullptr;
    }

    std::atomic<int> strangers{0};

private:
    void readData()
    {
        while (m_data && m_data->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_data->receiveDatagram();
            // Only the paired sender feeds the jitter buffer: a flood from anywhere
            // else could push it past its window and drop the real sound.
            if (!AirStreamServer::sameHost(datagram.senderAddress(), m_sender)) {
                ++strangers;
                continue;
            }
            if (!m_rtp)
                continue;
            const QByteArray bytes = datagram.data();
            raop_rtp_handle_datagram(m_rtp, reinterpret_cast<const unsigned char*>(bytes.constData()),
                int(bytes.size()), &AirAudioWorker::sendResend, this);
        }
    }

    static void sendResend(void* opaque, unsigned short seqnum, unsigned short count)
    {
        auto* self = static_cast<AirAudioWorker*>(opaque);
        if (!self->m_control || !self->m_rtp)
            return;
        const unsigned short own = raop_rtp_take_resend_seqnum(self->m_rtp);
        const char request[8] = {char(0x80), char(0xd5), char(own >> 8), char(own & 0xff), char(seqnum >> 8),
            char(seqnum & 0xff), char(count >> 8), char(count & 0xff)};
        self->m_control->write(request, sizeof(request));
    }

    QHostAddress m_sender;
    QUdpSocket* m_data = nullptr;
    QUdpSocket* m_control = nullptr;
    raop_rtp_t* m_rtp = nullptr;
};

AirAudioChannel::AirAudioChannel(const QString& threadName, const QHostAddress& sender)
    : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(threadName);
    m_worker = new AirAudioWorker(sender);
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

AirAudioChannel::~AirAudioChannel()
{
    AirAudioWorker* worker = m_worker;
    // The sockets and the RTP session go on the thread that uses them.
    foundation::postToAndWait(worker, [worker] { worker->shutdown(); });
    m_thread->quit();
    m_thread->wait();
}

quint16 AirAudioChannel::bindData(quint16 port)
{
    AirAudioWorker* worker = m_worker;
    quint16 bound = 0;
    foundation::postToAndWait(worker, [&] { bound = worker->bindData(port); });
    m_dataPort = bound;
    return bound;
}

quint16 AirAudioChannel::connectControl(quint16 senderPort)
{
    AirAudioWorker* worker = m_worker;
    quint16 local = 0;
    foundation::postToAndWait(worker, [&] { local = worker->connectControl(senderPort); });
    return local;
}

void AirAudioChannel::setSession(raop_rtp_t* rtp)
{
    AirAudioWorker* worker = m_worker;
    foundation::postToAndWait(worker, [worker, rtp] { worker->setSession(rtp); });
}

int AirAudioChannel::strangerDatagrams() const
{
    return m_worker->strangers.load();
}

QString AirAudioChannel::threadName() const
{
    return m_thread->objectName();
}

} // namespace airplay
