#pragma once
// The receiver over loopback for the tests: a started receiver with a delegate that
// records what it hears, and the sender's part run on a thread of its own while the
// main thread serves.

#include "AirTestSender.h"

#include "airplay/AKAirplayManager.h"
#include "airplay/AirDevice.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>

namespace testsupport {

using namespace airplay;

// Runs the sender's part on a thread of its own while the main thread serves.
template <class F>
auto onSenderThread(F work) -> decltype(work())
{
    auto result = std::async(std::launch::async, std::move(work));
    testsupport::pumpMainUntil(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60);
    return result.get();
}

// Waits for the condition while the sender keeps its control connection alive with
// feedback requests, as real senders do: a loaded machine may take longer than the
// receiver's read time-out to decode what was sent.
inline bool waitWhileAlive(AirTestSender& sender, const std::function<bool()>& condition, double timeoutSeconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(timeoutSeconds * 1000));
    while (std::chrono::steady_clock::now() < end) {
        if (testsupport::pumpMainUntil(condition, 1.0))
            return true;
        onSenderThread([&] { return sender.request("POST /feedback RTSP/1.0").has_value(); });
    }
    return condition();
}

struct RecordingDelegate : AKAirplayManagerDelegate {
    QList<AirDevice*> willConnect;
    QList<AirDevice*> didConnect;
    int disconnects = 0;
    void willConnectToClient(AKAirplayManager*, AirDevice* device, DeviceControl*) override { willConnect.append(device); }
    void didConnectToClient(AKAirplayManager*, AirDevice* device, DeviceControl*) override { didConnect.append(device); }
    void didDisconnectToClient(AKAirplayManager*, AirDevice*, const QString&) override { ++disconnects; }
};

class AirReceiverFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Publication goes to a bus of the test's own that nobody serves: the
        // receiver must never reach the machine's real daemon from a test.
        const QByteArray bus = "unix:path=" + QFile::encodeName(testsupport::runtimeFolder()) + "/no-system-bus";
        setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.constData(), 1);
        manager = AKAirplayManager::manager();
        ASSERT_FALSE(manager->isRunning()) << "an earlier test left the receiver started";
        manager->setDelegate(&delegate);
        ASSERT_TRUE(manager->startAirPlayForSize(QSizeF(1280, 720), QStringLiteral("Tavlo Editor (test host)")));
        port = manager->port();
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        // A set-up that failed before the manager was reached (a derived
        // fixture's own checks come first) leaves nothing to stop.
        if (!manager)
            return;
        manager->stopAirServer();
        manager->setDelegate(nullptr);
    }

    AirDevice* deviceNamed(const QString& name) const
    {
        for (AirDevice* device : manager->connectClients())
            if (device->name() == name)
                return device;
        return nullptr;
    }

    AKAirplayManager* manager = nullptr;
    RecordingDelegate delegate;
    quint16 port = 0;
};

} // namespace testsupport
