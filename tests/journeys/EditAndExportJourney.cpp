// Edit and export, as a new user does it: a new 16:9 project; five files
// imported through the Import button's file dialog (a 1080p25 clip with a
// tone and a flash-and-beep pair, a 3840 x 2160 clip, a 1080 x 1920 clip, a
// PNG and an MP3), each with its thumbnail in the bin; the clip, the picture
// and the sound dragged onto tracks; a split from the tool bar, a trimmed
// edge and a moved clip by pointer; a title, a filter and a transition
// dropped onto the timeline; a colour and a volume change in the inspector,
// undone and redone by keyboard; two seconds of playback; a snapshot into the
// bin; a save through the save dialog; closing and reopening from the start
// window; File > Export from the editor's own menu bar with the dialog's MP4
// defaults; and the file: the project's size, frame rate and length, the
// chosen bit rate, the pictures of the clip at their times, the flash and the
// beep within a frame of each other.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"
#include "support/Sanitized.h"

#include <QDir>
#include <QFileInfo>

using namespace journey;

namespace {

constexpr double kFps = 25;
// The clip's flash (and the tone starting again with it), in its own time.
constexpr int kFlashFrame = 15;

// The share of a tile's pixels near `colour`.
double shareNear(const QImage& shot, const QRect& area, QRgb colour, int tolerance = 40)
{
    int near = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2, ++all) {
            const QRgb p = shot.pixel(x, y);
            near += std::abs(qRed(p) - qRed(colour)) < tolerance && std::abs(qGreen(p) - qGreen(colour)) < tolerance &&
                    std::abs(qBlue(p) - qBlue(colour)) < tolerance;
        }
    }
    return all ? double(near) / all : 0;
}

} // namespace

class EditAndExport : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        setTimeLimit(900);
        mediafixture::Options clip;
        clip.width = 1920;
        clip.height = 1080;
        clip.fps = 25;
        clip.frames = 150;
        clip.gop = 25;
        clip.videoCodec = mediafixture::VideoCodec::H264;
        clip.flashFrames = {kFlashFrame};
        clip.movingNoise = true;
        m_clip = make(QStringLiteral("Holiday clip.mp4"), clip);
        mediafixture::Options large = clip;
        large.width = 3840;
        large.height = 2160;
        large.frames = 50;
        large.flashFrames.clear();
        m_large = make(QStringLiteral("Large clip.mp4"), large);
        mediafixture::Options tall = large;
        tall.width = 1080;
        tall.height = 1920;
        m_tall = make(QStringLiteral("Tall clip.mp4"), tall);
        QImage picture(800, 450, QImage::Format_RGB32);
        picture.fill(qRgb(0xe0, 0x80, 0x20));
        for (int y = 300; y < 340; ++y)
            for (int x = 0; x < 800; ++x)
                picture.setPixel(x, y, qRgb(0x20, 0x40, 0xd0));
        m_picture = scratch() + QStringLiteral("/Poster.png");
        ASSERT_TRUE(picture.save(m_picture));
        mediafixture::Options sound;
        sound.video = false;
        sound.frames = 100;
        sound.toneFrequency = 660;
        m_sound = make(QStringLiteral("Theme.mp3"), sound);
    }

    QString make(const QString& name, const mediafixture::Options& options)
    {
        const QString path = scratch() + QLatin1Char('/') + name;
        if (!mediafixture::write(path, options))
            ADD_FAILURE() << "cannot make " << name.toStdString();
        return path;
    }

    // The end of the last clip on the timeline, in seconds, as drawn.
    double timelineEnd()
    {
        const steps::TimeScale scale = steps::timeScale(*this);
        const std::vector<Widget> clips = steps::clipViews(*this);
        // Clip views reach past their clip by the width of their trim handles:
        // the first clip starts at 0.
        int margin = 0, right = 0;
        for (const Widget& clip : clips) {
            margin = std::max(margin, scale.x(0) - clip.rect().left());
            right = std::max(right, clip.rect().right());
        }
        return scale.seconds(right + 1 - margin);
    }

    void checkViewerDuration(const QString& after)
    {
        const double expected = timelineEnd();
        const bool right = eventually([&] {
            return std::abs(steps::timecode(steps::transport(*this).duration.text(), kFps) - expected) < 2.5 / kFps;
        }, 3);
        EXPECT_TRUE(right) << "the viewer's duration reads " << steps::transport(*this).duration.text().toStdString()
                           << " after " << after.toStdString() << ", where the last clip ends at " << expected << " s";
    }

    // A split from the tool bar, a trimmed edge and a moved clip, by pointer;
    // a title, a filter and a transition dropped from the browsers.
    void editOnTheTimeline();

    // A colour and a volume change in the inspector, then Ctrl+Z and
    // Shift+Ctrl+Z take them back and bring them again.
    void inspectUndoAndRedo();
    // The inspector's tab that shows a setting ("Brightness"), found by
    // clicking the tabs in turn; and that setting's field and slider.
    std::optional<Widget> inspectorTabWith(const QString& setting);
    QString settingValue(const QString& setting);
    void dragSetting(const QString& setting, int dx);
    // Two seconds of playback, and the viewer's snapshot into the bin.
    void playAndSnapshot();
    // Ctrl+S through the save dialog; the editor closed and the project
    // opened again from the start window, with its playhead and zoom.
    void saveCloseAndReopen();

    // File > Export from the editor's menu bar, the dialog's defaults for
    // MP4, the progress window to its end, and the file against the project.
    void exportAndCheck();

    QString m_clip, m_large, m_tall, m_picture, m_sound;
};

void EditAndExport::editOnTheTimeline()
{
    // The clip is chosen and cut where the playhead stands.
    Widget clip = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front();
    const std::pair<double, double> whole = steps::clipSpan(*this, clip);
    steps::clickClip(*this, clip);
    steps::TimeScale scale = steps::timeScale(*this);
    steps::clickRuler(*this, 2.5);
    settle(300);
    const Widget playhead = waitFor(QStringLiteral("the playhead"), isA(QStringLiteral("TimeCursorLineView")));
    EXPECT_NEAR(scale.seconds(playhead.rect().center().x()), 2.5, 0.1) << "the playhead after a click on the ruler at 2.5 s";
    click(waitFor(QStringLiteral("the Split button"), named(QStringLiteral("cutBtn")) && [](const Widget& w) { return w.enabled(); }));
    waitUntil(QStringLiteral("the clip split in two"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 2; });
    const std::vector<Widget> halves = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView"));
    EXPECT_NEAR(steps::clipSpan(*this, halves[0]).second, scale.seconds(playhead.rect().center().x()), 0.05);
    EXPECT_NEAR(steps::clipSpan(*this, halves[1]).second, whole.second, 0.05);
    shot(QStringLiteral("split"));

    // The picture's right edge, dragged one second to the left.
    const Widget picture = steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).front();
    const std::pair<double, double> before = steps::clipSpan(*this, picture);
    const QPoint edge(scale.x(before.second) - 3, picture.rect().center().y());
    desktop().drag(edge, edge - QPoint(int(scale.pixelsPerSecond), 0), 20, 30);
    waitUntil(QStringLiteral("the picture trimmed"), [&] {
        return std::abs(steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).front()).second - (before.second - 1)) < 0.15;
    });
    EXPECT_NEAR(steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).front()).first, before.first, 0.05)
        << "trimming the end moved the start";
    shot(QStringLiteral("trimmed"));

    // The sound, moved half a second to the right.
    const Widget sound = steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).front();
    const std::pair<double, double> at = steps::clipSpan(*this, sound);
    desktop().drag(sound.center(), sound.center() + QPoint(int(scale.pixelsPerSecond / 2), 0), 20, 30);
    waitUntil(QStringLiteral("the sound moved"), [&] {
        return std::abs(steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).front()).first - (at.first + 0.5)) < 0.15;
    });
    shot(QStringLiteral("moved"));
    checkViewerDuration(QStringLiteral("a split, a trim and a move"));
    // A title from the Resources tab onto the second video row, after the picture.
    click(steps::topTab(*this, QStringLiteral("Resources")));
    steps::dismissGuides(*this);
    const Widget title = waitFor(QStringLiteral("the Static title"),
                                 isA(QStringLiteral("Resources_TextItem")) && hasToolTip(QStringLiteral("Static")));
    std::vector<steps::Row> rows = steps::trackRows(*this);
    std::vector<QRect> videoRows;
    for (const steps::Row& row : rows) {
        if (!row.audio)
            videoRows.push_back(row.cell.rect());
    }
    ASSERT_GE(videoRows.size(), 2u);
    scale = steps::timeScale(*this);
    desktop().dragAlong({title.center(), QPoint(title.center().x() + 60, videoRows[1].top() - 20),
                         QPoint(scale.x(4.6), videoRows[1].center().y())});
    EXPECT_TRUE(eventually([&] { return !steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).empty(); }, 5))
        << "the title dropped on the second row does not land";
    shot(QStringLiteral("title"));

    // A filter from the Effects tab onto the first half of the clip.
    click(steps::topTab(*this, QStringLiteral("Effects")));
    steps::dismissGuides(*this);
    const Widget filter = steps::firstEffect(*this, QStringLiteral("Filter"), QStringLiteral("FilterItemView"));
    // A filter dropped on a clip changes that clip: the viewer, standing in
    // it, shows the filtered picture.
    scale = steps::timeScale(*this);
    steps::clickRuler(*this, 0.8);
    settle(1000);
    const QRect viewerPicture = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    const QImage unfiltered = shot(QStringLiteral("before-filter"));
    desktop().dragAlong({filter.center(), QPoint(filter.center().x(), videoRows[0].top() - 20),
                         QPoint(scale.x(0.8), videoRows[0].center().y())});
    EXPECT_TRUE(eventually([&] { return media::meanDifference(unfiltered, desktop().grab(), viewerPicture, 2) > 4; }, 5))
        << "the filter dropped onto the clip does not change the picture the viewer shows";
    shot(QStringLiteral("filter"));

    // A transition, dragged diagonally onto the seam of the split.
    const Widget transition = steps::firstEffect(*this, QStringLiteral("Transitions"), QStringLiteral("TransitionItemView"));
    scale = steps::timeScale(*this);
    const QPoint seam(scale.x(steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front()).second),
                      videoRows[0].center().y());
    desktop().drag(transition.center(), seam, 30, 25);
    EXPECT_TRUE(eventually([&] { return widgets().first(isA(QStringLiteral("TrackTransitionView"))).has_value(); }, 5))
        << "the transition dragged diagonally onto the seam does not land";
    shot(QStringLiteral("transition"));
    checkViewerDuration(QStringLiteral("a title, a filter and a transition"));
    click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
    settle(800);
    steps::dismissGuides(*this);
    // A double click on a clip shows it in the inspector.
    const Widget first = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front();
    desktop().doubleClick(QPoint(first.rect().center().x(), first.rect().top() + 12));
    settle(1000);
    dump(QStringLiteral("inspector"));
}

namespace {

// The inspector row of a named setting: its slider and its number field.
struct SettingRow {
    Widget slider, field;
};

std::optional<SettingRow> settingRow(const Widgets& now, const QString& name)
{
    // In the inspector, on the editor window's right.
    const std::optional<Widget> editor = now.first(steps::shownWindow(QStringLiteral("EditWindow")));
    const int inspector = (editor ? editor->rect().left() : 0) + 880;
    const std::optional<Widget> label = now.first(isA(QStringLiteral("QLabel")) && [&name, inspector](const Widget& w) {
        return w.text().trimmed().remove(QLatin1Char(':')) == name && w.rect().left() > inspector;
    });
    if (!label)
        return std::nullopt;
    std::optional<Widget> slider, field;
    for (const Widget& w : now.list) {
        if (std::abs(w.rect().center().y() - label->rect().center().y()) > 8 || w.rect().left() < label->rect().left())
            continue;
        if (w.is(QStringLiteral("ProgressView")) && !slider)
            slider = w;
        if (w.is(QStringLiteral("QLineEdit")) && (!field || w.rect().left() > field->rect().left()))
            field = w;
    }
    if (!slider || !field)
        return std::nullopt;
    return SettingRow{*slider, *field};
}

} // namespace

std::optional<Widget> EditAndExport::inspectorTabWith(const QString& setting)
{
    std::vector<Widget> tabs = widgets().all(isA(QStringLiteral("EditTypeItem")));
    std::sort(tabs.begin(), tabs.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
    for (const Widget& tab : tabs) {
        click(tab);
        if (eventually([&] { return settingRow(widgets(), setting).has_value(); }, 1.5))
            return tab;
    }
    return std::nullopt;
}

QString EditAndExport::settingValue(const QString& setting)
{
    const std::optional<SettingRow> row = settingRow(widgets(), setting);
    if (!row)
        fail(QStringLiteral("the inspector shows no %1").arg(setting));
    return row->field.text();
}

void EditAndExport::dragSetting(const QString& setting, int dx)
{
    const std::optional<SettingRow> row = settingRow(widgets(), setting);
    if (!row)
        fail(QStringLiteral("the inspector shows no %1").arg(setting));
    const QRect track = row->slider.rect();
    desktop().drag(track.center(), track.center() + QPoint(dx, 0), 16, 30);
    settle(300);
}

void EditAndExport::inspectUndoAndRedo()
{
    const std::optional<Widget> colourTab = inspectorTabWith(QStringLiteral("Brightness"));
    ASSERT_TRUE(colourTab) << "no inspector tab shows the clip's brightness";
    const QString brightness = settingValue(QStringLiteral("Brightness"));
    dragSetting(QStringLiteral("Brightness"), 50);
    const QString brighter = settingValue(QStringLiteral("Brightness"));
    EXPECT_NE(brighter, brightness) << "dragging the brightness slider changed nothing";
    shot(QStringLiteral("brightness"));
    const std::optional<Widget> soundTab = inspectorTabWith(QStringLiteral("Level"));
    if (!soundTab)
        dump(QStringLiteral("no-volume"));
    ASSERT_TRUE(soundTab) << "no inspector tab shows the clip's volume";
    const QString volume = settingValue(QStringLiteral("Level"));
    dragSetting(QStringLiteral("Level"), -40);
    const QString quieter = settingValue(QStringLiteral("Level"));
    EXPECT_NE(quieter, volume) << "dragging the volume slider changed nothing";
    shot(QStringLiteral("volume"));

    // Each gesture is one step: two undos give back both values, two redos bring them again.
    const auto expectValue = [&](const Widget& tab, const QString& setting, const QString& value, const char* after) {
        QString seen;
        const bool right = eventually([&] {
            std::optional<SettingRow> row = settingRow(widgets(), setting);
            if (!row) {
                click(tab.center());
                settle(300);
                row = settingRow(widgets(), setting);
            }
            seen = row ? row->field.text() : QStringLiteral("(not shown)");
            return seen == value;
        }, 4);
        EXPECT_TRUE(right) << setting.toStdString() << " reads " << seen.toStdString() << " after " << after << ", not "
                           << value.toStdString();
    };
    desktop().key(QStringLiteral("ctrl+z"));
    expectValue(*soundTab, QStringLiteral("Level"), volume, "the first Ctrl+Z");
    desktop().key(QStringLiteral("ctrl+z"));
    expectValue(*colourTab, QStringLiteral("Brightness"), brightness, "the second Ctrl+Z");
    shot(QStringLiteral("undone"));
    desktop().key(QStringLiteral("shift+ctrl+z"));
    expectValue(*colourTab, QStringLiteral("Brightness"), brighter, "the first Shift+Ctrl+Z");
    desktop().key(QStringLiteral("shift+ctrl+z"));
    expectValue(*soundTab, QStringLiteral("Level"), quieter, "the second Shift+Ctrl+Z");
    shot(QStringLiteral("redone"));
}

void EditAndExport::playAndSnapshot()
{
    const steps::Transport before = steps::transport(*this);
    const double from = steps::timecode(before.current.text(), kFps);
    const QRect picture = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    const QImage still = shot(QStringLiteral("before-play"));
    const Widget play = waitFor(QStringLiteral("the play button"), hasToolTip(QStringLiteral("Play/Pause")));
    click(play);
    settle(2000);
    const QImage playing = shot(QStringLiteral("playing"));
    click(play);
    settle(500);
    const steps::Transport after = steps::transport(*this);
    const double to = steps::timecode(after.current.text(), kFps);
    EXPECT_GT(to - from, 1.5) << "two seconds of playback moved the clock from " << before.current.text().toStdString()
                              << " to " << after.current.text().toStdString();
    EXPECT_GT(media::meanDifference(still, playing, picture, 2), 3) << "the viewer's picture did not change while playing";
    // The slider's knob moved to the right.
    const auto knob = [](const QImage& shot, const QRect& slider) {
        int best = -1, brightest = 0;
        for (int x = slider.left(); x <= slider.right(); ++x) {
            const int lum = qGray(shot.pixel(x, slider.center().y()));
            if (lum > brightest + 20) {
                brightest = lum;
                best = x;
            }
        }
        return best;
    };
    const QImage stopped = shot(QStringLiteral("played"));
    EXPECT_GT(knob(stopped, after.slider.rect()), knob(still, before.slider.rect()) + 3) << "the slider did not move";

    // The snapshot lands in the bin as a picture.
    click(steps::topTab(*this, QStringLiteral("Media")));
    settle(500);
    const size_t items = steps::binTiles(*this).size();
    click(waitFor(QStringLiteral("the snapshot button"), [](const Widget& w) { return w.toolTip().startsWith(QLatin1String("Snapshot")); }));
    EXPECT_TRUE(eventually([&] { return steps::binTiles(*this).size() == items + 1; }, 10))
        << "the snapshot did not come into the bin";
    shot(QStringLiteral("snapshot"));
}

void EditAndExport::saveCloseAndReopen()
{
    desktop().key(QStringLiteral("ctrl+s"));
    const Widget dialog = waitFor(QStringLiteral("the save dialog"), isA(QStringLiteral("QFileDialog")) && [](const Widget& w) { return w.isWindow(); });
    click(waitFor(QStringLiteral("the save dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Journey project"));
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the save dialog to close"), [id = dialog.id()](const Widget& w) { return w.id() == id; });
    const Widget editor = steps::editorWindow(*this);
    waitUntil(QStringLiteral("the editor to carry the saved name"), [&] {
        return steps::editorWindow(*this).title().startsWith(QLatin1String("Journey project"));
    });
    shot(QStringLiteral("saved"));

    // Closed and opened again, it stands where it was left.
    const steps::TimeScale zoom = steps::timeScale(*this);
    const double playhead = zoom.seconds(waitFor(QStringLiteral("the playhead"), isA(QStringLiteral("TimeCursorLineView"))).rect().center().x());
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    waitGone(QStringLiteral("the editor to close"), isA(QStringLiteral("EditWindow")), 20);
    waitFor(QStringLiteral("the start window"), isA(QStringLiteral("MainWindow")) && [](const Widget& w) { return w.visible(); });
    settle(500);
    shot(QStringLiteral("closed"));
    // The project's tile: a widget that shows its name, or a row of a view.
    std::optional<QPoint> tile;
    waitUntil(QStringLiteral("the saved project in the start window"), [&] {
        const Widgets seen = widgets();
        if (const std::optional<Widget> label = seen.first([](const Widget& w) {
                return w.text().startsWith(QLatin1String("Journey project")) && !w.isWindow();
            }))
            tile = label->center() - QPoint(0, 40);
        for (const Widget& view : seen.list) {
            for (const Entry& item : view.items()) {
                if (item.text().startsWith(QLatin1String("Journey project")))
                    tile = item.center();
            }
        }
        return tile.has_value();
    });
    desktop().doubleClick(*tile);
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    waitUntil(QStringLiteral("the reopened project's clips"), [&] { return steps::clipViews(*this).size() >= 4; }, 20);
    settle(1000);
    shot(QStringLiteral("reopened"));
    const steps::TimeScale reopened = steps::timeScale(*this);
    EXPECT_NEAR(reopened.pixelsPerSecond, zoom.pixelsPerSecond, zoom.pixelsPerSecond * 0.02) << "the zoom after reopening";
    EXPECT_NEAR(reopened.seconds(waitFor(QStringLiteral("the playhead"), isA(QStringLiteral("TimeCursorLineView"))).rect().center().x()),
                playhead, std::max(0.05, 1.5 / reopened.pixelsPerSecond))
        << "the playhead after reopening (to a pixel of the ruler)";
}

void EditAndExport::exportAndCheck()
{
    const double length = timelineEnd();
    const std::vector<Widget> clips = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView"));
    ASSERT_FALSE(clips.empty());
    // The clip's second half: the first carries the filter and the colour change.
    const std::pair<double, double> clipSpan = steps::clipSpan(*this, clips.back());
    const double clipStart = steps::clipSpan(*this, clips.front()).first;
    std::pair<double, double> pictureSpan{1e9, 1e9};
    for (const Widget& picture : steps::clipViews(*this, QStringLiteral("TrackImageSourceView")))
        pictureSpan = steps::clipSpan(*this, picture);

    chooseMenu({QStringLiteral("File"), QStringLiteral("Export")});
    const Widget dialog = waitFor(QStringLiteral("the export dialog"), isA(QStringLiteral("ExportConfigWindow")));
    shot(QStringLiteral("export-dialog"));
    Widgets now = widgets();
    const auto labelAfter = [&now, &dialog](const QString& caption) -> QString {
        const std::optional<Widget> name = now.first(isA(QStringLiteral("QLabel")) && hasText(caption));
        if (!name)
            return {};
        for (const Widget& w : now.inside(dialog, isA(QStringLiteral("QLabel")))) {
            // A long folder shows as far as it fits; its tool tip holds the whole.
            if (std::abs(w.rect().center().y() - name->rect().center().y()) <= 2 && w.rect().left() > name->rect().left() &&
                w.id() != name->id())
                return w.toolTip().isEmpty() ? w.text() : w.toolTip();
        }
        return {};
    };
    const QString folder = labelAfter(QStringLiteral("Save to:"));
    const QString sizeRange = labelAfter(QStringLiteral("File Size:"));
    const std::optional<Widget> nameField = now.first([](const Widget& w) { return w.className().endsWith(QLatin1String("NameField")); });
    ASSERT_TRUE(nameField);
    const QString fileName = nameField->text();
    // The rate the dialog chose, from its advanced settings. The video's rate
    // is the left one of the two ("Video" and "Audio" columns).
    double chosenKbps = 0;
    const auto readRate = [&] {
        now = widgets();
        int leftmost = INT_MAX;
        for (const Widget& w : now.inside(dialog, [](const Widget& w) { return w.text().contains(QLatin1String("kbps"), Qt::CaseInsensitive); })) {
            const double value = w.text().section(QLatin1Char(' '), 0, 0).toDouble();
            if (value > 0 && w.rect().left() < leftmost) {
                leftmost = w.rect().left();
                chosenKbps = value;
            }
        }
        return chosenKbps > 0;
    };
    for (int attempt = 0; attempt < 2 && !readRate(); ++attempt) {
        click(waitFor(QStringLiteral("the dialog's advanced settings"), textContains(QStringLiteral("Advanced"))));
        eventually(readRate, 2);
    }
    shot(QStringLiteral("export-advanced"));
    EXPECT_GT(chosenKbps, 0) << "the export dialog shows no video bit rate:\n" << now.describe().toStdString();
    // The frame rate the dialog chose ("30 fps": the presets' own default,
    // whatever the project's rate).
    double chosenFps = 0;
    for (const Widget& w : now.inside(dialog, [](const Widget& w) { return w.text().endsWith(QLatin1String(" fps")); }))
        chosenFps = w.text().section(QLatin1Char(' '), 0, 0).toDouble();
    EXPECT_GT(chosenFps, 0) << "the export dialog shows no frame rate:\n" << now.describe().toStdString();
    click(waitFor(QStringLiteral("the dialog's Export button"),
                  [&now, &dialog](const Widget& w) { return w.is(QStringLiteral("QPushButton")) && w.text() == QLatin1String("Export") && now.within(w, dialog); }));

    // The progress window moves and tells the time left.
    const Widget progress = waitFor(QStringLiteral("the export's progress window"), isA(QStringLiteral("ExportProgressWindow")), 20);
    QStringList percents, remaining;
    const QString path = QDir(folder).filePath(fileName + QStringLiteral(".mp4"));
    waitUntil(QStringLiteral("the export to end"), [&] {
        const Widgets seen = widgets();
        const std::optional<Widget> window = seen.byId(progress.id());
        if (!window || !window->visible())
            return true;
        for (const Widget& label : seen.inside(*window, isA(QStringLiteral("QLabel")))) {
            const QString text = label.text();
            if (text.contains(QLatin1Char('%')) && (percents.isEmpty() || percents.last() != text))
                percents.append(text);
            if (text.contains(QLatin1String("remaining"), Qt::CaseInsensitive) && (remaining.isEmpty() || remaining.last() != text))
                remaining.append(text);
        }
        if (percents.size() == 2)
            shot(QStringLiteral("exporting"));
        return false;
    }, 120);
    shot(QStringLiteral("exported"));
    EXPECT_GE(percents.size(), 3) << "the progress window's percentage moved through " << percents.join(QStringLiteral(", ")).toStdString();
    EXPECT_GE(remaining.size(), 2) << "the progress window showed no remaining time counting down: "
                                   << remaining.join(QStringLiteral(", ")).toStdString();
    waitUntil(QStringLiteral("the exported file ") + path, [&] { return QFileInfo(path).size() > 0; }, 10);

    // The file stays beside the journey's screenshots, for a person to look at.
    keep(path);
    // The file is the project.
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(facts.width, 1920);
    EXPECT_EQ(facts.height, 1080);
    EXPECT_NEAR(facts.frameRate, chosenFps, 0.01) << "the dialog chose " << chosenFps << " fps";
    EXPECT_NEAR(facts.duration, length, 1.5 / std::min(kFps, chosenFps)) << "the project's last clip ends at " << length << " s";
    // Never over the chosen rate by more than a single coder's margin (the
    // block coders wrote twice it). Under it the project may stay: a third of
    // it is a title on black, on which no coder spends the rate; the rate on
    // pictures that need it is held by the export's own rate table.
    if (chosenKbps > 0) {
        EXPECT_LE(facts.videoBitRate / 1000, chosenKbps * 1.15) << "the chosen rate was " << chosenKbps << " kb/s";
        EXPECT_GE(facts.videoBitRate / 1000, chosenKbps * 0.6) << "the chosen rate was " << chosenKbps << " kb/s";
    }
    const qint64 bytes = QFileInfo(path).size();
    const QStringList range = QString(sizeRange).remove(QStringLiteral("MB")).split(QLatin1Char('-'));
    if (range.size() == 2) {
        EXPECT_GE(bytes / 1e6, range[0].toDouble() * 0.9) << "the dialog promised " << sizeRange.toStdString();
        EXPECT_LE(bytes / 1e6, range[1].toDouble() * 1.1) << "the dialog promised " << sizeRange.toStdString();
    }
    // The clip's pictures at their times, where nothing covers them.
    // Times on the frames of 25 and of 30 a second alike (whole fifths of a
    // second), clear of the transition.
    const double lastFifth = std::floor(clipSpan.second * 5) / 5;
    for (const double t : {lastFifth - 1.6, lastFifth - 0.4}) {
        if (t >= pictureSpan.first && t < pictureSpan.second)
            continue;
        const QImage picture = media::frameAt(path, t + 0.001);
        ASSERT_FALSE(picture.isNull()) << "no picture at " << t << " s";
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        const int shown = mediafixture::frameNumberOf(grey.constBits(), int(grey.bytesPerLine()), grey.width(), grey.height());
        EXPECT_EQ(shown, int(std::lround((t - clipStart) * kFps))) << "the exported picture at " << t << " s";
    }
    // The flash and the tone that starts with it stay within a frame.
    int rate = 0;
    const std::vector<float> samples = media::sound(path, &rate);
    const std::vector<double> flashes = media::flashTimes(path, 0);
    const std::vector<double> beeps = media::beepTimes(samples, rate);
    const double flashAt = clipStart + kFlashFrame / kFps;
    const auto nearest = [](const std::vector<double>& times, double to) {
        double best = 1e9;
        for (double t : times)
            best = std::abs(t - to) < std::abs(best - to) ? t : best;
        return best;
    };
    EXPECT_NEAR(nearest(flashes, flashAt), flashAt, 0.5 / kFps);
    EXPECT_NEAR(nearest(beeps, flashAt), nearest(flashes, flashAt), 1.0 / kFps) << "the beep against the flash";
}

TEST_F(EditAndExport, FromNewProjectToTheExportedFile)
{
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    shot(QStringLiteral("new-project"));

    // Imports, each through the dialog, and each tile with its picture.
    const QStringList files{m_clip, m_large, m_tall, m_picture, m_sound};
    for (int i = 0; i < files.size(); ++i) {
        steps::importByDialog(*this, files[i]);
        waitUntil(QStringLiteral("the bin to hold %1 items").arg(i + 1),
                  [&] { return int(steps::binTiles(*this).size()) == i + 1; }, 60);
    }
    shot(QStringLiteral("imported"));
    // The clips' tiles show their first picture (the lower left quarter of
    // the pattern is orange; a placeholder has none, and the tall clip's
    // picture, fitted into a wide tile, covers little of it), the picture's
    // tile its own orange. Within 5 s for the optimised editor; the sanitised
    // one (this journey is built in its tree then) decodes the large clip's
    // first picture several times slower, and on two busy processors took
    // longer than that.
    const int thumbnailSeconds = TAVLO_TEST_SANITIZED ? 20 : 5;
    EXPECT_TRUE(eventually([&] {
        const QImage seen = desktop().grab();
        for (const QString& clip : {m_clip, m_large, m_tall}) {
            if (shareNear(seen, steps::binTile(*this, QFileInfo(clip).fileName()).rect(), qRgb(197, 123, 0)) < 0.04)
                return false;
        }
        return shareNear(seen, steps::binTile(*this, QStringLiteral("Poster.png")).rect(), qRgb(0xe0, 0x80, 0x20)) > 0.15;
    }, thumbnailSeconds)) << "the bin's tiles do not show their pictures within " << thumbnailSeconds
                           << " s of the import";
    shot(QStringLiteral("thumbnails"));

    // The clip, the picture and the sound onto the timeline.
    const auto tileOf = [this](const QString& path) { return steps::binTile(*this, QFileInfo(path).fileName()); };
    std::vector<steps::Row> rows = steps::trackRows(*this);
    ASSERT_GE(rows.size(), 3u);
    const auto firstRow = [&rows](bool audio) {
        for (const steps::Row& row : rows) {
            if (row.audio == audio)
                return row;
        }
        return rows.front();
    };
    const QRect videoRow = firstRow(false).cell.rect();
    const QPoint clipTile = tileOf(m_clip).center();
    desktop().dragAlong({clipTile, QPoint(clipTile.x() + 40, videoRow.top() - 40),
                         QPoint(videoRow.left() + 12, videoRow.center().y())});
    // A clip whose size or rate differs from the project's asks which to keep.
    steps::answerMatchQuestion(*this);
    waitUntil(QStringLiteral("the clip on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    shot(QStringLiteral("clip-dropped"));
    rows = steps::trackRows(*this);
    // The picture onto the second video row, after the clip.
    std::vector<steps::Row> videoRows;
    for (const steps::Row& row : rows) {
        if (!row.audio)
            videoRows.push_back(row);
    }
    ASSERT_GE(videoRows.size(), 2u);
    steps::TimeScale scale = steps::timeScale(*this);
    const QRect secondRow = videoRows[1].cell.rect();
    const QPoint pictureTile = tileOf(m_picture).center();
    const QPoint pictureDrop(scale.x(1.0) + 4, secondRow.center().y());
    desktop().dragAlong({pictureTile, QPoint(pictureTile.x(), secondRow.top() - 30), pictureDrop});
    const auto landed = [this](const QString& kind) {
        return eventually([&] { return steps::clipViews(*this, kind).size() == 1; }, 5);
    };
    if (!landed(QStringLiteral("TrackImageSourceView"))) {
        ADD_FAILURE() << "the picture dragged down over the first row onto the second does not land";
        // The journey goes on with a drag that reaches the row from its own left end.
        desktop().dragAlong({pictureTile, QPoint(secondRow.left() + 2, secondRow.center().y()), pictureDrop});
        ASSERT_TRUE(landed(QStringLiteral("TrackImageSourceView")));
    }
    // The sound straight down from the bin onto the audio row.
    const QRect audioRow = firstRow(true).cell.rect();
    const QPoint soundTile = tileOf(m_sound).center();
    const QPoint soundDrop(soundTile.x(), audioRow.center().y());
    desktop().drag(soundTile, soundDrop);
    if (!landed(QStringLiteral("TrackAudioSourceView"))) {
        ADD_FAILURE() << "the sound dragged straight down from the bin does not land on the audio row";
        desktop().dragAlong({soundTile, QPoint(audioRow.left() + 2, audioRow.center().y()), soundDrop});
        ASSERT_TRUE(landed(QStringLiteral("TrackAudioSourceView")));
    }
    shot(QStringLiteral("three-clips"));

    // The viewer knows the project's length: the end of its last clip.
    checkViewerDuration(QStringLiteral("three clips were added"));

    editOnTheTimeline();
    inspectUndoAndRedo();
    playAndSnapshot();
    saveCloseAndReopen();
    exportAndCheck();
}
