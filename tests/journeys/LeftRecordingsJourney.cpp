// A recording cut off by a kill comes back to its project at the next start.
//
// A project with a clip, saved as "Quay" and opened again from the start window; a screen
// recording of an area (the media bin's Record menu, an area dragged out,
// Record), or a sound recording (the same menu's Record Audio, Record), runs for a
// few seconds and the editor is killed (SIGKILL). Started again, the editor
// makes the recording whole; once "Quay" is opened from the start window the
// recording is in its bin under the name a finished one gets (the date and
// time, not the working name "<UUID>-<seconds>"), it plays for about as long
// as it ran, and a notice names it.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <functional>

using namespace journey;

namespace {

const QString kProject = QStringLiteral("Quay");

class LeftRecordings : public JourneyTest {
protected:
    QStringList filesNamed(const QString& pattern) const
    {
        QStringList found;
        QDirIterator it(home(), {pattern}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    void openQuay()
    {
        desktop().doubleClick(steps::savedProjectTile(*this, kProject));
        const Widget editor = steps::editorWindow(*this);
        ASSERT_TRUE(editor.title().startsWith(kProject)) << editor.title().toStdString();
    }

    // "Quay" saved and opened again; `record` starts a recording in it, which runs until the clock shows
    // `clock`; the editor is killed then. The recording's file as the kill left it, and the seconds it ran.
    std::pair<QString, double> recordUntilKilled(const std::function<void()>& record, const QString& clock,
                                                 const QString& pattern)
    {
        // A clip in its bin, so that the close asks to save it.
        const QString clip = scratch() + QStringLiteral("/Harbour.mp4");
        if (!mediafixture::write(clip, steps::fourSecondClip()))
            fail(QStringLiteral("the clip cannot be made"));
        startEditor();
        steps::createProjectWithMedia(*this, QStringLiteral("16:9"), clip);
        steps::saveAndCloseEditor(*this, kProject);
        openQuay();
        steps::dismissGuides(*this);
        record();
        QElapsedTimer running;
        running.start();
        waitFor(QStringLiteral("the recorder's clock at %1").arg(clock),
                isA(QStringLiteral("QLabel")) && hasText(clock) && shown(), 20);
        shot(QStringLiteral("recording"));
        const double ran = double(running.nsecsElapsed()) / 1e9;
        EXPECT_EQ(::kill(editorPid(), SIGKILL), 0);
        killEditor();
        const QStringList left = filesNamed(pattern);
        if (left.size() != 1)
            fail(QStringLiteral("the kill left %1 recordings: %2").arg(left.size()).arg(left.join(QStringLiteral(", "))));
        return {left.front(), ran};
    }

    // Started again, "Quay" opened: the notice naming the recording, and the recording in the bin under
    // a finished name. Its path.
    QString backInItsProject(const QRegularExpression& finishedName)
    {
        startEditor();
        openQuay();
        const WidgetTest notice = isA(QStringLiteral("QLabel")) && shown() && textContains(QStringLiteral("cut off"));
        const Widget told = waitFor(QStringLiteral("the notice of the recording cut off"), notice, 30);
        shot(QStringLiteral("notice"));
        const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), finishedName, 30);
        EXPECT_TRUE(told.text().contains(QFileInfo(path).fileName())) << told.text().toStdString();
        if (const std::optional<Widget> box = widgets().windowOf(told)) {
            const std::vector<Widget> ok = widgets().inside(*box, steps::shownButton(QStringLiteral("OK")));
            if (!ok.empty()) {
                waitUntil(QStringLiteral("the notice on top"), [&] { return onTop(*box); });
                click(ok.front());
                waitGone(QStringLiteral("the notice"), notice);
            }
        }
        return path;
    }
};

} // namespace

TEST_F(LeftRecordings, AScreenRecordingCutOffByAKillIsInItsProjectsBinAtTheNextStart)
{
    setTimeLimit(300);
    const auto [left, ran] = recordUntilKilled(
        [&] {
            steps::chooseBinRecordEntry(*this, QStringLiteral("Record Screen"));
            const Widget picker = waitFor(QStringLiteral("the area picker"), isA(QStringLiteral("SelectRectView")) && shown());
            waitUntil(QStringLiteral("the picker on top"), [&] { return onTop(picker); });
            settle(500);
            desktop().drag(QPoint(300, 200), QPoint(941, 561));
            steps::recorderSettings(*this);
            click(waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown()));
        },
        QStringLiteral("00:00:04"), QStringLiteral("*.mp4"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}-\\d+\\.mp4$")).match(QFileInfo(left).fileName()).hasMatch())
        << left.toStdString();

    const QString path = backInItsProject(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$")));
    keep(path);
    EXPECT_FALSE(QFileInfo::exists(left)) << "the working name stays: " << left.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(left).absolutePath());
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(facts.width, 640);
    EXPECT_EQ(facts.height, 360);
    // What was written up to the kill, a second or so lost at most.
    EXPECT_GT(facts.videoDuration, 2.0) << "killed " << ran << " s after Record, with its countdown";
    EXPECT_LT(facts.videoDuration, ran);
}

TEST_F(LeftRecordings, ASoundRecordingCutOffByAKillIsInItsProjectsBinAtTheNextStart)
{
    setTimeLimit(300);
    const auto [left, ran] = recordUntilKilled(
        [&] {
            steps::chooseBinRecordEntry(*this, QStringLiteral("Record Audio"));
            const Widget window = waitFor(QStringLiteral("the audio recorder"), steps::shownWindow(QStringLiteral("AudioRecorderWindow")), 20);
            std::optional<Widget> record;
            waitUntil(QStringLiteral("the recorder's Record button, enabled"), [&] {
                const std::vector<Widget> found = widgets().inside(
                    window, steps::shownButton(QStringLiteral("Record")) && [](const Widget& w) { return w.enabled(); });
                if (!found.empty())
                    record = found.front();
                return record.has_value();
            }, 20);
            click(*record);
        },
        QStringLiteral("00:00:03"), QStringLiteral("*.m4a"));

    const QString path = backInItsProject(QRegularExpression(QStringLiteral("^\\d{14}(-\\d+)?\\.m4a$")));
    keep(path);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(left).absolutePath());
    const media::Facts facts = media::probe(path);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    ASSERT_TRUE(facts.hasAudio);
    EXPECT_GT(facts.audioDuration, ran - 1.5) << "killed " << ran << " s after Record";
    EXPECT_LT(facts.audioDuration, ran);
    int rate = 0;
    const std::vector<float> samples = media::sound(path, &rate);
    EXPECT_GT(media::toneLevel(samples, rate, 440, 0.5, 1.5), 0.05) << "the sound server's sine is not in the recording";
}
