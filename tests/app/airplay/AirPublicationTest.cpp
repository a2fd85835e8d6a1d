// The receiver's two services as a browser on the network sees them, published
// through a private avahi daemon: name, port and TXT records.

#include "AvahiTestServer.h"

#include "airplay/AKAirplayManager.h"
#include "airplay/AirDevice.h"
#include "airplay/AirReceiverIdentity.h"
#include "support/TestSupport.h"

#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

#include <gtest/gtest.h>

#include <mutex>
#include <unistd.h>

using namespace airplay;

namespace {

struct FoundService {
    QString type;
    QString name;
    quint16 port = 0;
    QMap<QByteArray, QByteArray> txt;
};

// Browses and resolves services on the daemon, on avahi's own thread.
class ServiceBrowser {
public:
    explicit ServiceBrowser(const QStringList& types)
    {
        m_poll = avahi_threaded_poll_new();
        int error = 0;
        m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AvahiClientFlags(0), nullptr, nullptr, &error);
        if (!m_client)
            return;
        for (const QString& type : types)
            avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, type.toUtf8().constData(), nullptr,
                                      AvahiLookupFlags(0), &ServiceBrowser::browsed, this);
        avahi_threaded_poll_start(m_poll);
    }
    ~ServiceBrowser()
    {
        avahi_threaded_poll_stop(m_poll);
        if (m_client)
            avahi_client_free(m_client);
        avahi_threaded_poll_free(m_poll);
    }
    bool connected() const { return m_client; }
    QList<FoundService> found()
    {
        std::lock_guard guard(m_lock);
        return m_found;
    }

private:
    static void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                        const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* opaque)
    {
        auto* self = static_cast<ServiceBrowser*>(opaque);
        if (event == AVAHI_BROWSER_NEW)
            avahi_service_resolver_new(self->m_client, interface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
                                       AvahiLookupFlags(0), &ServiceBrowser::resolved, self);
    }
    static void resolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char* name, const char* type, const char*, const char*, const AvahiAddress*,
                         uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* opaque)
    {
        auto* self = static_cast<ServiceBrowser*>(opaque);
        if (event == AVAHI_RESOLVER_FOUND) {
            FoundService service{QString::fromUtf8(type), QString::fromUtf8(name), port, {}};
            for (AvahiStringList* entry = txt; entry; entry = avahi_string_list_get_next(entry)) {
                char* key = nullptr;
                char* value = nullptr;
                size_t size = 0;
                if (avahi_string_list_get_pair(entry, &key, &value, &size) == 0)
                    service.txt.insert(key, QByteArray(value ? value : "", qsizetype(size)));
                avahi_free(key);
                avahi_free(value);
            }
            std::lock_guard guard(self->m_lock);
            self->m_found.append(service);
        }
        avahi_service_resolver_free(resolver);
    }

    AvahiThreadedPoll* m_poll = nullptr;
    AvahiClient* m_client = nullptr;
    std::mutex m_lock;
    QList<FoundService> m_found;
};

} // namespace

TEST(AirServicePublication, PublishesBothServicesUnderTheNameWithTheirRecords)
{
    testsupport::AvahiTestServer avahi;
    ASSERT_TRUE(avahi.isRunning()) << avahi.reason();

    const QString name = QStringLiteral("Tavlo Editor (Mia's desk 2)");
    AKAirplayManager* manager = AKAirplayManager::manager();
    ASSERT_FALSE(manager->isRunning()) << "an earlier test left the receiver started";
    // Stopped however the test ends: the next test starts its own.
    const auto stop = qScopeGuard([manager] { manager->stopAirServer(); });
    ASSERT_TRUE(manager->startAirPlayForSize(QSizeF(1920, 1080), name));
    ServiceBrowser browser({QStringLiteral("_raop._tcp"), QStringLiteral("_airplay._tcp")});
    ASSERT_TRUE(browser.connected());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return browser.found().size() >= 2; }, 30))
        << "the services were not found";

    const AirReceiverIdentity* identity = AirReceiverIdentity::shared();
    ASSERT_TRUE(identity);
    const QByteArray pk = bytesOf(identity->publicKey()).toHex();
    QMap<QString, FoundService> byType;
    for (const FoundService& service : browser.found())
        byType.insert(service.type, service);
    ASSERT_EQ(byType.size(), 2);
    for (const FoundService& service : byType) {
        EXPECT_EQ(service.name, name) << service.type.toStdString();
        EXPECT_EQ(service.port, manager->port()) << service.type.toStdString();
        EXPECT_EQ(service.txt.value("pk"), pk) << service.type.toStdString();
    }
    const FoundService raop = byType.value(QStringLiteral("_raop._tcp"));
    EXPECT_EQ(raop.txt.size(), 18);
    EXPECT_EQ(raop.txt.value("am"), "AppleTV3,2");
    EXPECT_EQ(raop.txt.value("et"), "0,3,5");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(QString::fromLatin1(raop.txt.value("pk"))).hasMatch());

    const FoundService airplay = byType.value(QStringLiteral("_airplay._tcp"));
    EXPECT_EQ(airplay.txt.size(), 9);
    EXPECT_EQ(airplay.txt.value("features"), "0x5A7FFFF7,0x1E");
    // The identifier in lowercase here, the same bytes in uppercase in the information answer.
    const QByteArray deviceId = airplay.txt.value("deviceid");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9a-f]{2}:){5}[0-9a-f]{2}$")).match(QString::fromLatin1(deviceId)).hasMatch());
    EXPECT_EQ(AirDevice::informationPlist(QSizeF(1920, 1080)).value(QStringLiteral("deviceID")).toString(),
              QString::fromLatin1(deviceId).toUpper());

    // Stopping withdraws the services and the listener.
    const quint16 port = manager->port();
    ASSERT_TRUE(testsupport::listeningPorts(::getpid()).contains(port));
    manager->stopAirServer();
    EXPECT_FALSE(manager->isRunning());
    EXPECT_FALSE(testsupport::listeningPorts(::getpid()).contains(port)) << "the listener was left behind";
}
