#include "airplay/AirMirrorStream.h"

#include "airplay/AirMirrorPackets.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/net/SignalByName.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>

namespace airplay {

namespace {

const char* const kMirrorLog = "airplay";

} // namespace

// Lives on the stream's thread; every member is used there only.
class AirMirrorWorker : public QObject
{
public:
    explicit AirMirrorWorker(AirMirrorStream::Sink sink) : m_packets(std::move(sink)) {}

    void take(qintptr descriptor)
    {
        drop();
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_socket = socket;
        m_packets.restart();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        net::connectByName(socket, SIGNAL(disconnected()), this, [this, socket] {
            if (socket == m_socket)
                drop();
        });
        read(socket);
    }

    void finish()
    {
        drop();
        m_packets.finish();
    }

private:
    void read(QTcpSocket* socket)
    {
        if (socket != m_socket)
            return;
        if (!m_packets.append(socket->readAll())) {
            foundation::log(kMirrorLog, QStringLiteral("mirroring stream refused: a packet declares more than 8 MB"));
            drop();
        }
    }

    void drop()
    {
        if (!m_socket)
            return;
        QTcpSocket* socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    QPointer<QTcpSocket> m_socket;
    AirMirrorPackets m_packets;
};

AirMirrorStream::AirMirrorStream(const QString& threadName, Sink sink) : m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(threadName);
    m_worker = new AirMirrorWorker(std::move(sink));
    m_worker->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

AirMirrorStream::~AirMirrorStream()
{
    AirMirrorWorker* worker = m_worker;
    foundation::postToAndWait(worker, [worker] { worker->finish(); });
    m_thread->quit();
    m_thread->wait();
}

void AirMirrorStream::takeConnection(qintptr descriptor)
{
    AirMirrorWorker* worker = m_worker;
    foundation::postTo(worker, [worker, descriptor] { worker->take(descriptor); });
}

QString AirMirrorStream::threadName() const
{
    return m_thread->objectName();
}

} // namespace airplay
