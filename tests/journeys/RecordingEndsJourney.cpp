// However a recording ends, the user gets the editor back as it was before.
//
// A screen recording onto a disk that fills: the recordings' folder ("~/Videos")
// is a disk of 1 MB with little room left; an area dragged out in the picker
// from the media bin's Screen tile, Record. The disk fills, the recording ends
// by itself, and the editor says why ("No space left on device"); once the
// message's OK is clicked, the editor window is mapped, not minimised and on
// top, as after a Stop.
//
// The disk is a tmpfs in a mount namespace of the journey's own: the journey
// runs itself again inside one (testsupport::runOnSmallDisk), where it lays the
// small disk over the recordings' folder before the editor starts.

#include "Journey.h"
#include "Steps.h"

#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace journey;

namespace {

class RecordingEnds : public JourneyTest {
protected:
    // The editor window as the window manager has it: mapped, not minimised, above what it overlaps.
    void expectEditorBack(const Widget& editor, const char* after)
    {
        const bool back = eventually([&] { return onTop(editor); }, 10);
        shot(QStringLiteral("editor back"));
        const std::optional<ManagedWindow> window = managed(editor);
        ASSERT_TRUE(window) << "the window manager has no editor window " << after;
        EXPECT_TRUE(window->mapped) << "the editor window is not mapped " << after;
        EXPECT_FALSE(window->hidden) << "the editor window stays minimised " << after;
        EXPECT_TRUE(back) << "the editor window is not on top " << after;
    }
};

} // namespace

TEST_F(RecordingEnds, AScreenRecordingOnAFullDiskSaysWhyAndGivesTheEditorBack)
{
    const QString disk = testsupport::smallDiskFolder();
    if (disk.isEmpty()) {
        setTimeLimit(400);
        const testsupport::SmallDiskRun run = testsupport::runOnSmallDisk(
            1024 * 1024, QStringLiteral("RecordingEnds.AScreenRecordingOnAFullDiskSaysWhyAndGivesTheEditorBack"), 300);
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    setTimeLimit(240);
    const steps::SmallDiskOver videos(disk, home() + QStringLiteral("/Videos"));
    ASSERT_TRUE(videos.mounted);
    // A little room left: a few seconds of a recording.
    const QString filler = disk + QStringLiteral("/filler.bin");
    testsupport::fillDisk(filler);
    ASSERT_TRUE(QFile::resize(filler, QFileInfo(filler).size() - 160 * 1024));

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    const Widget editor = steps::editorWindow(*this);
    steps::openScreenPicker(*this);
    desktop().drag(QPoint(300, 200), QPoint(1101, 701));
    steps::recorderSettings(*this);
    click(waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown()));

    const WidgetTest saysWhy = isA(QStringLiteral("QLabel")) && shown() &&
                               textContains(QStringLiteral("No space left on device"));
    const Widget message = waitFor(QStringLiteral("the message that the disk is full"), saysWhy, 90);
    shot(QStringLiteral("disk full"));
    const std::optional<Widget> box = widgets().windowOf(message);
    ASSERT_TRUE(box);
    waitUntil(QStringLiteral("the message on top"), [&] { return onTop(*box); });
    settle(300);
    const std::vector<Widget> ok = widgets().inside(*box, steps::shownButton(QStringLiteral("OK")));
    ASSERT_EQ(ok.size(), 1u);
    click(ok.front());
    waitGone(QStringLiteral("the message to close"), saysWhy);
    expectEditorBack(editor, "after the full disk's message");
}
