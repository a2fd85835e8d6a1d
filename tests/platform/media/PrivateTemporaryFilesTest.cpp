#include "platform/media/AssetWriter.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Set in the run of a test that inChild starts: the file its answer goes to.
constexpr char kChildAnswer[] = "TAVLO_PRIVATE_FILES_ANSWER";

bool isChildRun()
{
    return qEnvironmentVariableIsSet(kChildAnswer);
}

// Runs `work` in a process of its own and returns what it answered; empty
// when it failed. The process is this test binary started again on the
// running test alone, which comes here again and does the work: a fork of
// this process would have none of its threads, and the clean-up of a normal
// end waits for some of them for ever (Qt's D-Bus thread, once a test has
// used the bus). The child shares the test's home. It ends normally (static
// clean-up runs) or, with `killed`, as a killed run would, without any clean-up.
QByteArray inChild(const std::function<QByteArray()>& work, bool killed)
{
    if (isChildRun()) {
        const QByteArray answer = work();
        QFile out(qEnvironmentVariable(kChildAnswer));
        const bool ok = !answer.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(answer) == answer.size();
        out.close();
        if (killed)
            _exit(ok ? 0 : 1);
        std::exit(ok ? 0 : 1);
    }
    const QDir scratch(testsupport::makeTempFolder(QStringLiteral("child")));
    const QString answer = scratch.filePath(QStringLiteral("answer"));
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    testsupport::ChildProcess child;
    if (!child.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=%1.%2")
                          .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))},
                     scratch.filePath(QStringLiteral("child.log")),
                     {QString::fromLatin1(kChildAnswer) + QLatin1Char('=') + answer,
                      QStringLiteral("TAVLO_TEST_HOME=") + QDir::homePath()}))
        return {};
    if (child.wait(120) != 0) {
        ADD_FAILURE() << "the child run failed: " << child.output().toStdString();
        return {};
    }
    QFile in(answer);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

TEST(PrivateTemporaryFiles, FolderIsPrivateAndKeptPerNameFilesAreUnpredictableAndPrivate)
{
    const QString folder = media::privateTemporaryFolder(QStringLiteral("PrivateFilesTest"));
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("PrivateFilesTest-")));
    EXPECT_EQ(media::privateTemporaryFolder(QStringLiteral("PrivateFilesTest")), folder);
    EXPECT_NE(media::privateTemporaryFolder(QStringLiteral("PrivateFilesTest2")), folder);

    const QString a = media::makePrivateTemporaryFile(folder, QStringLiteral("mp4"));
    const QString b = media::makePrivateTemporaryFile(folder, QStringLiteral("mp4"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_EQ(QFileInfo(a).dir().absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(a.endsWith(QStringLiteral(".mp4")));
    EXPECT_EQ(modeOf(a), mode_t(0600));
    EXPECT_TRUE(media::makePrivateTemporaryFile(QString(), QStringLiteral("mp4")).isEmpty());
}

TEST(PrivateTemporaryFiles, FoldersGoWithTheirContentsWhenTheProcessEnds)
{
    const QByteArray folder = inChild(
        [] {
            const QString folder = media::privateTemporaryFolder(QStringLiteral("PrivateFilesEndTest"));
            const QString file = media::makePrivateTemporaryFile(folder, QStringLiteral("ass"));
            return file.isEmpty() ? QByteArray() : QFile::encodeName(folder);
        },
        false);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(folder)));
}

namespace {

// Sets a file's or folder's times back, as if it was last touched a minute ago.
void age(const QString& path)
{
    const struct timeval old[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
    utimes(QFile::encodeName(path).constData(), old);
}

QStringList hiddenFilesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

} // namespace

TEST(PrivateTemporaryFiles, WhatAKilledRunLeftIsRemovedAtTheNextStart)
{
    // The child run works on the same file: it runs this body again from the start.
    const QString destination = isChildRun() ? qEnvironmentVariable("TAVLO_STALE_DESTINATION")
                                             : QDir(testsupport::makeTempFolder()).filePath("movie.final.mp4");
    qputenv("TAVLO_STALE_DESTINATION", QFile::encodeName(destination));
    // A folder's name of this run's own: stale ones are looked for once a
    // name a process, at its first use, and a run again in this process has used it.
    const QString name = isChildRun() ? qEnvironmentVariable("TAVLO_STALE_FOLDER")
                                      : QStringLiteral("StaleFilesTest") + QUuid::createUuid().toString(QUuid::Id128);
    qputenv("TAVLO_STALE_FOLDER", name.toLatin1());
    const QString folder = QFileInfo(destination).absolutePath();
    // A run that dies without any clean-up, half way through an export.
    const QByteArray answer = inChild(
        [&destination, &name] {
            const QString partial = media::makeHiddenSiblingFile(destination);
            const QString temporary = media::privateTemporaryFolder(name);
            const QString piece = media::makePrivateTemporaryFile(temporary, QStringLiteral("mp4"));
            return partial.isEmpty() || piece.isEmpty() ? QByteArray()
                                                        : QFile::encodeName(partial + QLatin1Char('\n') + temporary);
        },
        true);
    ASSERT_FALSE(answer.isEmpty());
    const QStringList left = QFile::decodeName(answer).split(QLatin1Char('\n'));
    ASSERT_EQ(left.size(), 2);
    const QString stale = left[0], staleFolder = left[1];
    ASSERT_TRUE(QFileInfo::exists(stale) && QFileInfo(staleFolder).isDir());
    EXPECT_TRUE(QFileInfo(stale).fileName().startsWith(QStringLiteral(".movie.final.")));

    // A sibling of this process being written, a stale-looking file of
    // another destination, one of a pattern that is not ours, and one made a
    // moment ago by someone who has not locked it yet: all kept.
    const QString live = media::makeHiddenSiblingFile(destination);
    ASSERT_FALSE(live.isEmpty());
    const QStringList others{QStringLiteral(".other.Ab3dEf.mp4"), QStringLiteral(".movie.final.toolong.mp4"),
                             QStringLiteral(".movie.final.Zz9yX8.mov")};
    for (const QString& name : others)
        QFile(QDir(folder).filePath(name)).open(QIODevice::WriteOnly);
    const QString fresh = QDir(folder).filePath(QStringLiteral(".movie.final.Fr3shX.mp4"));
    QFile(fresh).open(QIODevice::WriteOnly);
    for (const QString& path : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (QDir(folder).filePath(path) != fresh)
            age(QDir(folder).filePath(path));
    age(staleFolder);

    const QString next = media::makeHiddenSiblingFile(destination);
    ASSERT_FALSE(next.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(stale));
    QStringList expected = others + QStringList{QFileInfo(live).fileName(), QFileInfo(next).fileName(),
                                                QFileInfo(fresh).fileName()};
    expected.sort();
    EXPECT_EQ(hiddenFilesOf(folder), expected);

    const QString mine = media::privateTemporaryFolder(name);
    EXPECT_FALSE(QFileInfo::exists(staleFolder));
    EXPECT_TRUE(QFileInfo(mine).isDir());
    media::discardPartialFile(live);
    media::discardPartialFile(next);
    EXPECT_FALSE(QFileInfo::exists(live));
}

TEST(PrivateTemporaryFiles, AFinishedFileTakesTheModeTheUmaskGivesANewFile)
{
    const QString destination = QDir(testsupport::makeTempFolder()).filePath("out.mov");
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        const QString partial = media::makeHiddenSiblingFile(destination);
        ASSERT_FALSE(partial.isEmpty());
        EXPECT_EQ(modeOf(partial), mode_t(0600));
        const mode_t previous = umask(mask);
        const bool moved = media::moveIntoPlace(partial, destination);
        umask(previous);
        ASSERT_TRUE(moved);
        EXPECT_EQ(modeOf(destination), mode_t(0666 & ~mask)) << std::oct << mask;
        EXPECT_FALSE(QFileInfo::exists(partial));
    }
    EXPECT_FALSE(media::moveIntoPlace(QString(), destination));
}

// A destination whose name fits its folder (248 bytes, two characters of
// three bytes at the end of its base) but not with the nine bytes the hidden
// sibling adds: the sibling cuts its base, by whole characters, and the file
// is written and put in place.
TEST(PrivateTemporaryFiles, ANameThatFitsItsFolderGetsASiblingThatFitsToo)
{
    const QString name = QString(238, QLatin1Char('n')) + QStringLiteral("日本.mov");
    ASSERT_EQ(QFile::encodeName(name).size(), 248);
    const QString destination = QDir(testsupport::makeTempFolder()).filePath(name);
    const QString partial = media::makeHiddenSiblingFile(destination);
    ASSERT_FALSE(partial.isEmpty()) << std::strerror(errno);
    const QFileInfo made(partial);
    EXPECT_EQ(made.absolutePath(), QFileInfo(destination).absolutePath());
    EXPECT_TRUE(made.fileName().startsWith(QStringLiteral(".") + QString(238, QLatin1Char('n')) + QStringLiteral("日.")))
        << made.fileName().toStdString();
    EXPECT_TRUE(made.fileName().endsWith(QStringLiteral(".mov")));
    EXPECT_LE(QFile::encodeName(made.fileName()).size(), 255);
    ASSERT_TRUE(media::moveIntoPlace(partial, destination));
    EXPECT_TRUE(QFileInfo(destination).isFile());
}

TEST(PrivateTemporaryFilesDeathTest, AFolderAskedForWhileTheProcessEndsIsRefusedAndNoneIsLeft)
{
    // The child runs this body again from the start: it takes the folder's
    // name from the environment, so both look for the same one.
    if (!qEnvironmentVariableIsSet("TAVLO_ENDING_RUN_FOLDER"))
        qputenv("TAVLO_ENDING_RUN_FOLDER", "EndingRunTest" + QByteArray::number(getpid()));
    const QString name = qEnvironmentVariable("TAVLO_ENDING_RUN_FOLDER");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An export's thread goes on making files while the process ends.
    EXPECT_EXIT(
        {
            QDir(testsupport::sandboxFolder()).removeRecursively();
            std::atomic<bool> started{false};
            std::thread([&name, &started] {
                for (;;) {
                    media::makePrivateTemporaryFile(media::privateTemporaryFolder(name), QStringLiteral("mp4"));
                    started = true;
                }
            }).detach();
            while (!started)
                std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    const QStringList left = QDir(QDir::tempPath()).entryList({name + QStringLiteral("-*")}, QDir::Dirs | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}
