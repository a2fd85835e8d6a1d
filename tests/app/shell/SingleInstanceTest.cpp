#include "shell/SingleInstance.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <unistd.h>

TEST(SingleInstance, TheSocketIsKeyedByUserRuntimeFolderAndDisplay)
{
    const QString runtime = testsupport::makeTempFolder(QStringLiteral("runtime"));
    const QString name = SingleInstance::nameFor(1000, runtime, QStringLiteral(":0"));
    EXPECT_EQ(QFileInfo(name).absolutePath(), runtime);
    const QStringList names{
        name,
        SingleInstance::nameFor(1000, runtime, QStringLiteral(":1")),
        SingleInstance::nameFor(1001, runtime, QStringLiteral(":0")),
        SingleInstance::nameFor(1000, testsupport::makeTempFolder(QStringLiteral("runtime")), QStringLiteral(":0")),
        SingleInstance::nameFor(1000, runtime, QString()),
        SingleInstance::nameFor(1000, runtime, QStringLiteral("wayland-0")),
    };
    for (int i = 0; i < names.size(); ++i)
        for (int j = i + 1; j < names.size(); ++j)
            EXPECT_NE(names[i], names[j]) << i << " " << j;
    // A display never adds a folder of its own to the path.
    EXPECT_EQ(QFileInfo(SingleInstance::nameFor(7, runtime, QStringLiteral("../host:10.0"))).absolutePath(), runtime);
    // Without a runtime folder the name alone still holds the user and the display.
    EXPECT_EQ(SingleInstance::nameFor(7, QString(), QStringLiteral(":3")), QStringLiteral("tavlo-editor-7-_3"));
    EXPECT_EQ(SingleInstance::nameFor(7, QStringLiteral("/no/such/folder"), QStringLiteral(":3")),
              QStringLiteral("tavlo-editor-7-_3"));
}

TEST(SingleInstance, TwoSessionsKeepTheirFilesApart)
{
    const QString runtime = testsupport::makeTempFolder(QStringLiteral("runtime"));
    SingleInstance first(SingleInstance::nameFor(getuid(), runtime, QStringLiteral(":5")));
    QStringList received;
    ASSERT_TRUE(first.listen([&received](const QStringList& paths) { received = paths; }));

    // Another display, same user and runtime folder: nobody takes the file.
    SingleInstance otherDisplay(SingleInstance::nameFor(getuid(), runtime, QStringLiteral(":6")));
    EXPECT_FALSE(otherDisplay.handToRunningInstance({QStringLiteral("/tmp/other.tvpj")}));
    SingleInstance sameSession(SingleInstance::nameFor(getuid(), runtime, QStringLiteral(":5")));
    EXPECT_TRUE(sameSession.handToRunningInstance({QStringLiteral("/tmp/mine.tvpj")}));
    QDeadlineTimer deadline(5000);
    while (received.isEmpty() && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    EXPECT_EQ(received, QStringList{QStringLiteral("/tmp/mine.tvpj")});
}
