// The records of what a process is making: a process that dies leaves them
// unlocked, and the clearing deals with what they name; a living process's
// records and anything else stay.

#include "platform/foundation/UnfinishedFiles.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using foundation::UnfinishedFiles;

namespace {

// A failed assertion leaves only this helper, not the test that called it.
void makeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QStringList records()
{
    return QDir(UnfinishedFiles::folder()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

TEST(UnfinishedFiles, WhatADeadProcessWasMakingIsClearedAndNothingElse)
{
    // Records left by earlier runs would upset the counts below, so they are cleared first.
    UnfinishedFiles::clearLeft();
    const QString root = testsupport::makeTempFolder(QStringLiteral("unfinished"));
    // The flag gone tells whether the path must vanish in the clearing, and handedOn whether it
    // must reach the callback.
    struct Case {
        const char* what;
        QString path;
        UnfinishedFiles::Kind kind;
        bool gone;
        bool handedOn;
    };
    // The link in the table points here, so the test can see that clearing does not follow a link
    // to its target.
    const QString target = root + QStringLiteral("/kept/target.mov");
    const std::vector<Case> cases = {
        {"hidden partial file", root + QStringLiteral("/a/.movie.Ab12Cd.mp4"), UnfinishedFiles::Kind::Partial, true, false},
        // A record never names a file of the user's; if one did, a visible file stays.
        {"visible file named as partial", root + QStringLiteral("/a/movie.mp4"), UnfinishedFiles::Kind::Partial, false, false},
        {"link named as partial", root + QStringLiteral("/a/.link.Ab12Cd.mp4"), UnfinishedFiles::Kind::Partial, false, false},
        {"folder of temporaries", root + QStringLiteral("/ExportTempFile-Qq11Rr"), UnfinishedFiles::Kind::Folder, true, false},
        {"recording", root + QStringLiteral("/rec/take.m4a"), UnfinishedFiles::Kind::Recording, false, true},
        {"recording that never began", root + QStringLiteral("/rec/none.m4a"), UnfinishedFiles::Kind::Recording, false, false},
    };
    for (const Case& c : cases) {
        if (QString(c.what) == QLatin1String("link named as partial")) {
            makeFile(target);
            ASSERT_TRUE(QFile::link(target, c.path));
        } else if (c.kind == UnfinishedFiles::Kind::Folder) {
            // The folder holds a nested file, so its removal has to be recursive.
            makeFile(c.path + QStringLiteral("/inner/v.mov"));
        } else if (QString(c.what) != QLatin1String("recording that never began")) {
            makeFile(c.path);
        }
    }
    // A process records them all and is killed before it finishes any.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither runs on into the parent's checks nor runs the
    // exit handlers inherited from the test program. It never calls finished(), which leaves its
    // records behind. A begin() that returns 0 has failed, and exit code 1 reports that to the
    // parent.
    if (child == 0) {
        for (const Case& c : cases)
            if (UnfinishedFiles::begin(c.path, c.kind) == 0)
                _exit(1);
        _exit(0);
    }
    int status = 0;
    // The child must have ended before the clearing, or its records would count as those of a
    // living process.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Each path has its record, even the recording for which no file was made.
    ASSERT_EQ(records().size(), qsizetype(cases.size()));

    // This process's own work at the same time: it stays, and so does its record.
    const QString mine = root + QStringLiteral("/a/.mine.Zz99Yy.mp4");
    makeFile(mine);
    // Begun after the fork, so this record belongs to the test process, which is still alive
    // during the clearing.
    const uint64_t held = UnfinishedFiles::begin(mine, UnfinishedFiles::Kind::Partial);
    ASSERT_NE(held, 0u);

    QStringList handedOn;
    // The result counts the records dealt with, not the files removed: six here, though two paths
    // vanish and one is handed on.
    EXPECT_EQ(UnfinishedFiles::clearLeft([&](const QString& path) { handedOn << path; }), int(cases.size()));
    for (const Case& c : cases) {
        // exists() follows links, so the link itself is asked about first; otherwise a lost target
        // would look like a lost link.
        const bool there = QFileInfo(c.path).isSymLink() || QFileInfo::exists(c.path);
        // That file was never made, so its absence says nothing about the clearing.
        if (QString(c.what) != QLatin1String("recording that never began"))
            EXPECT_EQ(there, !c.gone) << c.what;
        EXPECT_EQ(handedOn.contains(c.path), c.handedOn) << c.what;
    }
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo::exists(mine));
    // The one record left is the one held by this process.
    EXPECT_EQ(records().size(), 1);

    // Finished, its record goes; a second clearing has nothing left to do.
    UnfinishedFiles::finished(held);
    EXPECT_EQ(records(), QStringList());
    EXPECT_EQ(UnfinishedFiles::clearLeft(), 0);
    // Finishing drops only the record; the file it named stays.
    EXPECT_TRUE(QFileInfo::exists(mine));
}

TEST(UnfinishedFiles, ARecordingIsHandedOnWithTheNoteItWasBegunWith)
{
    UnfinishedFiles::clearLeft();
    const QString root = testsupport::makeTempFolder(QStringLiteral("unfinished-notes"));
    // A line break inside a note is dropped, so "two\nlines" comes back as "twolines", and a
    // recording begun without a note is handed on with an empty one.
    const struct {
        QString path;
        QString note;
        QString handedOn; // a note never runs into the lines after it
    } cases[] = {
        {root + QStringLiteral("/rec/a.mp4"), QStringLiteral("5F0C-Quay"), QStringLiteral("5F0C-Quay")},
        {root + QStringLiteral("/rec/b.m4a"), QString(), QString()},
        {root + QStringLiteral("/rec/c.mp4"), QStringLiteral("two\nlines"), QStringLiteral("twolines")},
    };
    for (const auto& c : cases)
        makeFile(c.path);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // As above, the child dies without finishing, so its recordings are left for the parent to
    // clear.
    if (child == 0) {
        for (const auto& c : cases)
            if (UnfinishedFiles::begin(c.path, UnfinishedFiles::Kind::Recording, c.note) == 0)
                _exit(1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Keyed by path, so the order in which the recordings are handed on does not matter.
    QMap<QString, QString> handedOn;
    EXPECT_EQ(UnfinishedFiles::clearLeftWithNotes([&](const QString& path, const QString& note) { handedOn[path] = note; }),
              3);
    ASSERT_EQ(handedOn.size(), 3);
    for (const auto& c : cases) {
        // This has to come before the lookup: operator[] would insert an empty note for a missing
        // path, and the recording without a note would then pass.
        ASSERT_TRUE(handedOn.contains(c.path)) << c.path.toStdString();
        EXPECT_EQ(handedOn[c.path].toStdString(), c.handedOn.toStdString()) << c.path.toStdString();
    }
}
