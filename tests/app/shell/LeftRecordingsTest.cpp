// What the start does with a recording a killed run left: made whole, under
// the name a finished one gets when it still has its working name, kept for
// the project it was made for and for no other; one that holds nothing goes,
// and its project hears of that too.

#include "shell/LeftRecordings.h"
#include "shell/RecordingNames.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

// Sets the file's modification time: when the recording was last written.
void setWritten(const QString& path, const QDateTime& when)
{
    // utime stores whole seconds, so the half second in a time such as 21:04:30.500 is dropped and
    // the file carries 21:04:30. Both access and modification time get the same value.
    utimbuf times{};
    times.actime = times.modtime = time_t(when.toSecsSinceEpoch());
    // A failed ASSERT leaves just this helper. The failure is recorded, but the calling test goes
    // on to its next line.
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

} // namespace

// Four files are completed one after another, then taken back by project and compared with the
// table they came from.
TEST(LeftRecordings, EachIsMadeWholeNamedAndKeptForItsOwnProject)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("left-recordings"));
    // Local time, with a fraction of a second on purpose. The numbers at the end of the two
    // playable working names differ, 1794000270 and 1794000271, yet both expect 210430, so the
    // finished name has to come from this modification time.
    const QDateTime cutOff(QDate(2026, 11, 7), QTime(21, 4, 30, 500));
    struct Case {
        const char* what;
        QString name;      // as the kill left it
        bool playable;
        QString project;
        QString finished;  // the name it has after the start; empty: removed
    };
    // Order matters twice. The second P-Quay entry gets its -2 because the first has already taken
    // the plain name, and the P-Quay entries must stand before the P-Dock ones for the comparison
    // by index further down.
    const std::vector<Case> cases = {
        {"screen recording under its working name", QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D-1794000270.mp4"),
         true, QStringLiteral("P-Quay"), QStringLiteral("2026-11-07_210430.mp4")},
        {"second one cut off in the same second", QStringLiteral("FFEEDDCC-BBAA-4998-8877-665544332211-1794000271.mp4"),
         true, QStringLiteral("P-Quay"), QStringLiteral("2026-11-07_210430-2.mp4")},
        {"sound recording under its finished name", QStringLiteral("20261107210425.m4a"), true,
         QStringLiteral("P-Dock"), QStringLiteral("20261107210425.m4a")},
        {"recording that holds nothing", QStringLiteral("11111111-2222-4333-8444-555555555555-1794000272.mp4"), false,
         QStringLiteral("P-Dock"), QString()},
    };
    mediafixture::Options clip;
    clip.width = 96;
    clip.height = 54;
    clip.frames = 30;
    for (const Case& c : cases) {
        const QString path = QDir(folder).filePath(c.name);
        if (c.playable) {
            ASSERT_TRUE(mediafixture::write(path, clip)) << c.what;
        } else {
            // Opening for writing creates a file of zero bytes. It is closed at the end of this
            // block, before its time is set.
            QFile empty(path);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        // Set after the content is written, since writing would move the modification time to the
        // present.
        setWritten(path, cutOff);
        shell::LeftRecordings::complete(path, c.project);
    }

    // Asked first, while the other projects' recordings are still waiting, so a lookup that
    // ignored the project would return them here.
    EXPECT_TRUE(shell::LeftRecordings::takeFor(QStringLiteral("P-Other")).empty());
    const auto quay = shell::LeftRecordings::takeFor(QStringLiteral("P-Quay"));
    const auto dock = shell::LeftRecordings::takeFor(QStringLiteral("P-Dock"));
    ASSERT_EQ(quay.size(), 2u);
    // The count includes the empty recording: it is reported to P-Dock although its file is gone.
    ASSERT_EQ(dock.size(), 2u);
    // Taken once.
    EXPECT_TRUE(shell::LeftRecordings::takeFor(QStringLiteral("P-Quay")).empty());

    // Joining quay and dock in this order gives the same sequence as the table, so entry i of one
    // belongs to entry i of the other.
    std::vector<shell::LeftRecording> all = quay;
    all.insert(all.end(), dock.begin(), dock.end());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const shell::LeftRecording& left = all[i];
        EXPECT_EQ(left.project.toStdString(), c.project.toStdString()) << c.what;
        EXPECT_EQ(left.kept, !c.finished.isEmpty()) << c.what;
        if (c.finished.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(c.name))) << c.what;
            // A removed recording is reported under the name it had when it was left, as there is
            // no finished name to give.
            EXPECT_EQ(QFileInfo(left.path).fileName().toStdString(), c.name.toStdString()) << c.what;
            continue;
        }
        EXPECT_EQ(QFileInfo(left.path).fileName().toStdString(), c.finished.toStdString()) << c.what;
        EXPECT_TRUE(QFileInfo::exists(left.path)) << c.what;
        // The sound recording keeps its name, so its old path rightly still exists. The old path
        // has to be gone just for the renamed ones.
        if (c.finished != c.name)
            EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(c.name))) << c.what;
    }
}

// The accepted form is an upper-case identifier, a dash, digits and the extension. An added
// suffix, lower-case letters, a plain word before the digits or a finished name are each enough to
// be refused.
TEST(RecordingNames, OnlyARecordersWorkingNameIsTakenForOne)
{
    const struct {
        const char* name;
        bool working;
    } cases[] = {
        {"/v/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D-1794000270.mp4", true},
        {"/v/0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D-1794000270-joined.mp4", false},
        {"/v/0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d-1794000270.mp4", false},
        {"/v/2026-11-07_210430.mp4", false},
        {"/v/20261107210425.m4a", false},
        {"/v/Holiday-1794000270.mp4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::hasWorkingRecordingName(QString::fromLatin1(c.name)), c.working) << c.name;
}
