/*
 * Checks facts about the machine, which come back empty when unknown. Facts that not every machine
 * supplies are examined only when present, so the test also passes where the system version or
 * product name is absent.
 */
#include "platform/foundation/DeviceInfo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSysInfo>

TEST(DeviceInfo, FactsOrNothing)
{
    EXPECT_EQ(foundation::machineHardwareName(), QSysInfo::currentCpuArchitecture());
    EXPECT_GE(foundation::sysctlStringValue(QStringLiteral("hw.ncpu"))->toInt(), 1);
    EXPECT_FALSE(foundation::sysctlStringValue(QStringLiteral("no.such.value")));
    EXPECT_FALSE(foundation::platformExpertProperty(QStringLiteral("IOPlatformUUID")));
    if (QFile::exists(QStringLiteral("/etc/os-release"))) {
        const auto version = foundation::systemVersionString();
        if (version) {
            // Values in os-release may be quoted and each ends its line, so neither mark may
            // remain in the version.
            EXPECT_FALSE(version->contains(QLatin1Char('"')));
            EXPECT_FALSE(version->contains(QLatin1Char('\n')));
        }
    }
    // Where the firmware tells a product name, the model and the product agree.
    if (const auto product = foundation::deviceProductName()) {
        EXPECT_FALSE(product->isEmpty());
        EXPECT_FALSE(product->contains(QChar(0)));
        EXPECT_EQ(foundation::platformExpertProperty(QStringLiteral("model")), product);
    }
}
