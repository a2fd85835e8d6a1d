#include "airplay/AirMirrorStream.h"

#include "airplay/AirMirrorReader.h"
#include "airplay/H264VideoDecoder.h"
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
    explicit AirMirrorWorker(AirMirrorStream::Sink sink) : m_sink(std::move(sink))
    {
        m_decoder.setNewFrameAvailable([this](const media::PixelBufferPtr& picture) {
            if (picture && m_sink.picture)
                m_sink.picture(picture);
        });
    }

    void take(qintptr descriptor)
    {
        drop();
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        m_socket = socket;
        m_reader = AirMirrorReader();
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
        m_decoder.clean();
    }

private:
    void read(QTcpSocket* socket)
    {
        if (socket != m_socket)
            return;
        m_reader.append(socket->readAll());
        while (auto packet = m_reader.takePacket())
            handle(*packet);
        if (m_reader.refused()) {
            foundation::log(kMirrorLog, QStringLiteral("mirroring stream refused: a packet declares more than 8 MB"));
            drop();
        }
    }

    void handle(AirMirrorReader::Packet& packet)
    {
        if (packet.type == AirMirrorReader::Picture) {
            // Decrypted in place: the payload's bytes are this packet's own.
            auto* bytes = reinterpret_cast<uint8_t*>(packet.payload.data());
            if (!m_sink.decrypt || !m_sink.decrypt(bytes, size_t(packet.payload.size())))
                return;
            if (m_sink.packet)
                m_sink.packet(packet.payload, packet.type);
            m_decoder.decodeFrame(bytes, packet.payload.size());
        } else if (packet.type == AirMirrorReader::CodecData) {
            if (m_sink.packet)
                m_sink.packet(packet.payload, packet.type);
            const auto sets = AirMirrorReader::parameterSets(packet.payload);
            if (!sets) {
                foundation::log(kMirrorLog, QStringLiteral("codec packet ignored: its parameter sets run past its end"));
                return;
            }
            m_decoder.setupWithSPS(sets->first, sets->second);
        } else if (m_sink.packet) {
            m_sink.packet(packet.payload, packet.type);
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

    AirMirrorStream::Sink m_sink;
    QPointer<QTcpSocket> m_socket;
    AirMirrorReader m_reader;
    H264VideoDecoder m_decoder;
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
