/*
 * Checks the application's folders, its resource lookup and its log sink. The folder test compares
 * paths with the sandbox folder from the test support code. The resource and log tests each set
 * process-wide state, an environment variable or a sink, and clear it again before they end, so
 * later tests in the same process start without it.
 */
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

using namespace foundation;

TEST(AppFolders, EveryFolderIsInsideTheTestSandbox)
{
    const QString home = testsupport::sandboxFolder();
    for (const QString& path : {AppFolders::applicationSupport(), AppFolders::userLibrary(), AppFolders::configuration(),
                                AppFolders::videos(), AppFolders::documents()}) {
        EXPECT_TRUE(path.startsWith(home)) << path.toStdString();
    }
    EXPECT_TRUE(AppFolders::applicationSupport().endsWith(QStringLiteral("/Tavlo Editor")));
    EXPECT_TRUE(QFileInfo(AppFolders::applicationSupport()).isDir());
    // The temporary folder only has to exist; unlike the five above, it is not required to lie in
    // the sandbox.
    EXPECT_TRUE(QFileInfo(AppFolders::temporary()).isDir());
}

TEST(Resources, FindsResourcesByNameInTheSearchedFolders)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("res"));
    QDir().mkpath(folder + QStringLiteral("/lut"));
    QFile f(folder + QStringLiteral("/lut/film.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    qputenv("TAVLO_RESOURCE_DIR", folder.toUtf8());
    // value(0) gives an empty string for an empty list, so a missing folder fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ(Resources::searchFolders().value(0), folder);
    EXPECT_EQ(Resources::pathForResource(QStringLiteral("lut/film"), QStringLiteral("png")),
              QFileInfo(folder + QStringLiteral("/lut/film.png")).absoluteFilePath());
    EXPECT_TRUE(Resources::pathForResource(QStringLiteral("no-such-thing"), QStringLiteral("png")).isEmpty());
    EXPECT_TRUE(Resources::pathForResource(QString()).isEmpty());
    qunsetenv("TAVLO_RESOURCE_DIR");
}

TEST(Resources, TheShaderModuleIsFoundBesideTheExecutable)
{
    EXPECT_FALSE(Resources::pathForResource(QStringLiteral("default"), QStringLiteral("metallib")).isEmpty());
}

TEST(Log, SinkReceivesCategoryAndMessage)
{
    std::vector<QString> seen;
    setLogSink([&](const char* category, const QString& message, LogLevel level) {
        seen.push_back(QString::fromUtf8(category) + QLatin1Char('|') + message + QLatin1Char('|') +
                       QString::number(int(level)));
    });
    log("render", QStringLiteral("VEMetalImageOutput 渲染失败"), LogLevel::Error);
    // The sink holds a reference to the local vector, so it must be cleared before the test
    // returns.
    setLogSink({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], QStringLiteral("render|VEMetalImageOutput 渲染失败|2"));
}
