// Subtitle and lyric files as a new user brings them to the editor, and
// the timed lines the editor makes in their place. The editor's only road in
// for files is the media bin, which takes videos, sounds and pictures: a
// project keeps no subtitle file of its own, the movie draws none and no
// export writes one. So a user who chooses, in one go in the bin's import
// dialog, a clip together with an SRT file (UTF-8, "Grüße — 字幕" in its name
// and its first line, which ends at an exact half second), an ASS script, an
// LRC lyric file and a broken SRT file gets the clip in the bin and one
// message that names each of the four other files as no video, sound or
// picture file; none of them comes into the bin, not even in part.
//
// A line is a title: the Resources tab's Static title dropped over a 24 fps
// clip (448 x 252, the project matched to it), "Grüße — 字幕" typed into the
// inspector's text box, its colour typed as #30E040, its size 80 made 40 and
// its place 60 points lower in the Transform tab, each seen in the viewer;
// its ends cut at 2 s and 4.5 s on the clock (the playhead on the frame, the
// title split there, the part beyond deleted). The exported movie shows the
// line in its colour a frame inside each end and on the rows the viewer had
// it, and nothing of it a frame outside. Saved under "Hafen Grüße", closed
// and opened from the start window, the line keeps its words, its colour,
// its size and place on the canvas, and its end at 4.5 s.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace journey;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The message of the import's end, the one the editor shows over its window.
std::optional<Widget> importMessage(const Widgets& now, const QString& part)
{
    return now.first([&](const Widget& w) { return w.visible() && w.text().contains(part); });
}

} // namespace

class SubtitleFiles : public JourneyTest {};

TEST_F(SubtitleFiles, ChosenWithAClipOnlyTheClipComesInAndEachFileIsNamed)
{
    const QDir folder(scratch());
    mediafixture::Options o;
    o.width = 400;
    o.height = 224;
    o.frames = 75;
    const QString clip = folder.filePath(QStringLiteral("Harbour.mp4"));
    ASSERT_TRUE(mediafixture::write(clip, o));
    // Files as subtitle editors write them: CR LF line ends, UTF-8 text.
    // Named as its line reads, typed so into the dialog.
    const QString srt = folder.filePath(QStringLiteral("Gr\u00fc\u00dfe \u2014 \u5b57\u5e55.srt"));
    ASSERT_TRUE(writeFile(srt, QStringLiteral("1\r\n00:00:01,250 --> 00:00:02,500\r\nGr\u00fc\u00dfe \u2014 \u5b57\u5e55\r\n\r\n"
                                              "2\r\n00:00:02,500 --> 00:00:04,000\r\nSecond line\r\nits second row\r\n\r\n")
                                   .toUtf8()));
    const QString ass = folder.filePath(QStringLiteral("Harbour script.ass"));
    ASSERT_TRUE(writeFile(ass, QStringLiteral("[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n"
                                              "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                                              "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
                                              "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
                                              "MarginV, Encoding\r\nStyle: Default,Arial,40,&H0000FFFF,&H000000FF,&H00000000,"
                                              "&H00000000,0,0,0,0,100,100,0,0,1,2,1,8,10,10,20,1\r\n\r\n"
                                              "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, "
                                              "Effect, Text\r\nDialogue: 0,0:00:00.50,0:00:01.50,Default,,0,0,0,,"
                                              "{\\i1}Gr\u00fc\u00dfe, \u5b57\u5e55\\Nzweite Zeile\r\n")
                                   .toUtf8()));
    const QString lrc = folder.filePath(QStringLiteral("Harbour song.lrc"));
    ASSERT_TRUE(writeFile(lrc, QStringLiteral("[ti:Harbour]\r\n[00:00.50]Gr\u00fc\u00dfe\r\n[00:01.50]\u5b57\u5e55\r\n"
                                              "[00:02.50]\r\n")
                                   .toUtf8()));
    // Cut off in its first cue's timing line, and its last bytes no UTF-8.
    const QString broken = folder.filePath(QStringLiteral("Harbour broken.srt"));
    ASSERT_TRUE(writeFile(broken, QByteArray("1\r\n00:00:01,250 --> 00:0\r\nGr\xc3", 26)));
    const QStringList subtitleFiles{srt, ass, lrc, broken};

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);

    // All five in one choice, their names typed into the dialog's name field
    // as the dialog takes several ("a" "b"); the clip among them, not first.
    QString typed;
    for (const QString& path : QStringList{srt, clip, ass, lrc, broken})
        typed += QStringLiteral("\"%1\" ").arg(path);
    steps::importByDialog(*this, typed.trimmed());

    // One message, a line for each file that did not come in, naming it and why.
    std::optional<Widget> message;
    const bool told = eventually([&] {
        message = importMessage(widgets(), QStringLiteral("not a video, sound or picture file"));
        return message.has_value();
    }, 5);
    shot(QStringLiteral("subtitle-files-refused"));
    ASSERT_TRUE(told) << "choosing subtitle files tells the user nothing:\n" << widgets().describe(80).toStdString();
    for (const QString& path : subtitleFiles) {
        const QString line = QStringLiteral("\u201C%1\u201D is not a video, sound or picture file.").arg(QFileInfo(path).fileName());
        EXPECT_TRUE(message->text().contains(line))
            << "the message does not say of " << QFileInfo(path).fileName().toStdString() << ": "
            << message->text().toStdString();
    }
    EXPECT_FALSE(message->text().contains(QFileInfo(clip).fileName())) << message->text().toStdString();

    // The clip in the bin, alone.
    waitUntil(QStringLiteral("the clip in the bin"), [&] { return steps::binTiles(*this).size() >= 1; }, 20);
    settle(500);
    const std::vector<Entry> tiles = steps::binTiles(*this);
    EXPECT_EQ(tiles.size(), 1u) << "what the bin holds after the choice";
    steps::binTile(*this, QFileInfo(clip).fileName());
    shot(QStringLiteral("bin-with-the-clip"));
}

namespace {

// The clip's frame rate: every half second falls on a frame.
constexpr int kFps = 24;
// The line's span once its ends are cut.
constexpr double kLineFrom = 2.0;
constexpr double kLineTo = 4.5;
const QString kLine = QStringLiteral("Gr\u00fc\u00dfe \u2014 \u5b57\u5e55");

// Pixels of the line's colour (a green the clip's pattern has none of) in an area.
int greenIn(const QImage& picture, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qGreen(p) > 170 && qRed(p) < 110 && qBlue(p) < 120)
                ++n;
        }
    return n;
}

// The rows from the first to the last that hold the line's colour, -1s when none.
std::pair<int, int> greenRows(const QImage& picture, const QRect& area)
{
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        if (greenIn(picture, QRect(area.left(), y, area.width(), 1)) > 1) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

} // namespace

class SubtitleLines : public JourneyTest {
protected:
    // The playhead put on `seconds` exactly: a click on the ruler there, then
    // frame steps until the clock reads it.
    void playheadAt(double seconds)
    {
        steps::clickRuler(*this, seconds);
        for (int turn = 0; turn < 12; ++turn) {
            const double now = steps::timecode(steps::transport(*this).current.text(), kFps);
            if (std::abs(now - seconds) < 0.5 / kFps)
                return;
            desktop().key(now < seconds ? QStringLiteral("Right") : QStringLiteral("Left"));
            settle(120);
        }
        fail(QStringLiteral("the clock does not come to %1 s").arg(seconds));
    }

    // The first widget that passes `test` in the inspector, scrolled into its
    // view by the wheel (the text box's own view scrolls apart from it).
    Widget inspectorField(const QString& what, const WidgetTest& test)
    {
        for (int turn = 0; turn < 20; ++turn) {
            const Widgets now = widgets();
            const std::optional<Widget> pane = now.first(isA(QStringLiteral("VideoEditsView")));
            if (!pane)
                fail(QStringLiteral("the inspector is not open"));
            QRect view = pane->rect();
            for (const Widget& w : now.inside(*pane, named(QStringLiteral("qt_scrollarea_viewport"))))
                if (w.rect().height() > view.height() / 2)
                    view = w.rect();
            const std::optional<Widget> target = now.first(test && shown());
            if (target && view.contains(target->rect()))
                return *target;
            click(QPoint(view.left() + 4, view.center().y()), !target || target->rect().bottom() > view.bottom() ? 5 : 4);
            settle(100);
        }
        fail(QStringLiteral("the inspector does not show ") + what);
    }

    // The title split where the playhead stands, and the part on `side` of
    // the cut deleted by the tool bar's Delete.
    void cutTitleAt(double seconds, bool dropLeft)
    {
        playheadAt(seconds);
        steps::clickClip(*this, steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front());
        click(waitFor(QStringLiteral("the Split button"), named(QStringLiteral("cutBtn")) && [](const Widget& w) { return w.enabled(); }));
        waitUntil(QStringLiteral("the title split in two"),
                  [&] { return steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).size() == 2; });
        const std::vector<Widget> parts = steps::clipViews(*this, QStringLiteral("TrackTextSourceView"));
        steps::clickClip(*this, dropLeft ? parts.front() : parts.back());
        settle(200);
        click(waitFor(QStringLiteral("the Delete button"), named(QStringLiteral("deleteBtn")) && [](const Widget& w) { return w.enabled(); }));
        waitUntil(QStringLiteral("the cut-off part gone"),
                  [&] { return steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).size() == 1; });
    }

    // A new 16:9 project with a 448 x 252 clip of 7 s at 24 fps on its lower
    // video row, matched to it; the Static title over it on the upper row
    // from about 1.3 s, the line typed into it and its colour into the
    // colour field; the viewer at 3 s, inside the line.
    void lineOverTheClip()
    {
        m_options.width = 448;
        m_options.height = 252;
        m_options.fps = kFps;
        m_options.frames = 7 * kFps;
        m_options.gop = kFps;
        const QString movie = QDir(scratch()).filePath(QStringLiteral("Quay.mp4"));
        if (!mediafixture::write(movie, m_options))
            fail(QStringLiteral("the clip could not be made"));
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        // The clip onto the lower video row (the upper one's clips lie over it),
        // the project matched to it.
        steps::importByDialog(*this, movie);
        waitUntil(QStringLiteral("the clip in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
        const QPoint tile = steps::binTile(*this, QFileInfo(movie).fileName()).center();
        std::vector<QRect> videoRows;
        for (const steps::Row& row : steps::trackRows(*this))
            if (!row.audio)
                videoRows.push_back(row.cell.rect());
        if (videoRows.size() < 2)
            fail(QStringLiteral("the timeline has fewer than two video rows"));
        desktop().dragAlong({tile, QPoint(videoRows[1].left() + 12, videoRows[0].top() - 40),
                             QPoint(videoRows[1].left() + 12, videoRows[1].center().y())});
        steps::answerMatchQuestion(*this);
        waitUntil(QStringLiteral("the clip on the timeline"),
                  [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
        // The inspector beside the viewer, so that the viewer keeps its size.
        click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
        settle(800);
        steps::dismissGuides(*this);

        // A title onto the upper video row, over 2 s and 4.5 s.
        click(steps::topTab(*this, QStringLiteral("Resources")));
        steps::dismissGuides(*this);
        const Widget title = waitFor(QStringLiteral("the Static title"),
                                     isA(QStringLiteral("Resources_TextItem")) && hasToolTip(QStringLiteral("Static")));
        steps::TimeScale scale = steps::timeScale(*this);
        desktop().dragAlong({title.center(), QPoint(title.center().x() + 60, videoRows[0].top() - 20),
                             QPoint(scale.x(1.3), videoRows[0].center().y())});
        waitUntil(QStringLiteral("the title on the timeline"),
                  [&] { return !steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).empty(); });
        shot(QStringLiteral("title-dropped"));

        // The line typed into the inspector's text box.
        steps::typeTitleLine(*this, kLine);
        EXPECT_TRUE(eventually([&] {
            const std::optional<Widget> now = widgets().first(isA(QStringLiteral("QPlainTextEdit")));
            return now && now->text() == kLine;
        }, 3)) << "the box holds " << widgets().first(isA(QStringLiteral("QPlainTextEdit")))->text().toStdString();
        shot(QStringLiteral("line-typed"));

        // The viewer inside the line; its colour typed into the Settings' colour field.
        playheadAt(3.0);
        m_viewer = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
        const Widget colour = inspectorField(QStringLiteral("the text's colour"),
                                             isA(QStringLiteral("CustomTextField")) && hasText(QStringLiteral("#FFFFFF")));
        m_colour = colour;
        click(colour);
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().type(QStringLiteral("#30E040"));
        desktop().key(QStringLiteral("Return"));
        EXPECT_TRUE(eventually([&] {
            m_rows = greenRows(desktop().grab(), m_viewer);
            return m_rows.first >= 0 && m_rows.second - m_rows.first > 4;
        }, 5)) << "the viewer does not show the line in its new colour";
        shot(QStringLiteral("line-green"));
    }

    mediafixture::Options m_options;
    // The viewer's picture, and the rows the line's colour stands on in it.
    QRect m_viewer;
    std::pair<int, int> m_rows{-1, -1};
    // The text's colour field.
    Widget m_colour;
};

TEST_F(SubtitleLines, ALineTypedStyledAndCutShowsOnlyWithinItsSpan)
{
    lineOverTheClip();
    const mediafixture::Options& o = m_options;
    const QRect viewer = m_viewer;
    std::pair<int, int> rows = m_rows;
    const Widget colour = m_colour;
    const int larger = rows.second - rows.first;

    // Its size: the field beside "Size", typed.
    // (The Stroke's own Size row lies further down.)
    const Widgets now = widgets();
    std::optional<Widget> sizeLabel;
    for (const Widget& w : now.all(isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Size")) && shown()))
        if (w.rect().top() > colour.rect().top() && (!sizeLabel || w.rect().top() < sizeLabel->rect().top()))
            sizeLabel = w;
    ASSERT_TRUE(sizeLabel) << now.describe(200).toStdString();
    std::optional<Widget> sizeField;
    for (const Widget& w : now.all(isA(QStringLiteral("QLineEdit")) && shown()))
        if (std::abs(w.center().y() - sizeLabel->center().y()) < 12 && w.rect().left() > sizeLabel->rect().right() &&
            !w.is(QStringLiteral("CustomTextField")))
            sizeField = w;
    ASSERT_TRUE(sizeField) << now.describe(200).toStdString();
    click(*sizeField);
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("40"));
    desktop().key(QStringLiteral("Return"));
    EXPECT_TRUE(eventually([&] {
        rows = greenRows(desktop().grab(), viewer);
        return rows.first >= 0 && rows.second - rows.first < larger * 0.7 && rows.second - rows.first > larger * 0.3;
    }, 5)) << "the line in the viewer is " << rows.second - rows.first << " rows high at size 40, "
           << larger << " at 80";
    shot(QStringLiteral("line-smaller"));

    // Its place: the Transform tab's position, the second field (up the
    // canvas) typed 60 points less: the line lower down.
    click(waitFor(QStringLiteral("the Transform tab"), hasText(QStringLiteral("Transform")) && shown()));
    const Widget positionLabel = waitFor(QStringLiteral("the Position label"), hasText(QStringLiteral("Position:")) && shown());
    std::vector<Widget> position;
    waitUntil(QStringLiteral("the position's two fields"), [&] {
        position.clear();
        for (const Widget& w : widgets().all(isA(QStringLiteral("QLineEdit")) && shown()))
            if (std::abs(w.center().y() - positionLabel.center().y()) < 10 && w.rect().left() > positionLabel.rect().left())
                position.push_back(w);
        std::sort(position.begin(), position.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        return position.size() == 2;
    });
    const double y0 = position[1].text().toDouble();
    const std::pair<int, int> before = rows;
    click(position[1]);
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QString::number(y0 - 60, 'f', 2));
    desktop().key(QStringLiteral("Return"));
    // The canvas within the viewer (448 x 252, fitted and centred).
    const double fit = std::min(viewer.width() / 448.0, viewer.height() / 252.0);
    const QRectF canvas(viewer.center().x() + 0.5 - 224 * fit, viewer.center().y() + 0.5 - 126 * fit, 448 * fit, 252 * fit);
    EXPECT_TRUE(eventually([&] {
        rows = greenRows(desktop().grab(), viewer);
        return rows.first >= 0 && std::abs(rows.first - before.first - 60 * fit) < 4;
    }, 5)) << "the line in the viewer stands on rows " << rows.first << " to " << rows.second << ", before on "
           << before.first << " to " << before.second << ": not 60 points lower";
    shot(QStringLiteral("line-moved"));
    // Where the movie's picture will have it, as the viewer shows it.
    const double shownTop = (rows.first - canvas.top()) / fit, shownBottom = (rows.second - canvas.top()) / fit;

    // The line's ends cut at 2 s and 4.5 s on the clock, the parts beyond deleted.
    cutTitleAt(kLineFrom, true);
    cutTitleAt(kLineTo, false);
    shot(QStringLiteral("line-cut"));

    const QString path = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4")).path;
    keep(path);
    const QImage sample = mediafixture::decodedPictureAt(path, 3.0);
    ASSERT_EQ(sample.size(), QSize(o.width, o.height)) << "the matched project's size";
    // A frame just inside and just outside each end, on the clip's 24 fps
    // and the export's rate alike.
    const struct {
        double seconds;
        bool line;
    } checks[] = {{kLineFrom - 0.05, false}, {kLineFrom + 0.02, true}, {3.2, true},
                  {kLineTo - 0.05, true},    {kLineTo + 0.02, false}, {kLineTo + 0.5, false}};
    for (const auto& c : checks) {
        const QImage picture = mediafixture::decodedPictureAt(path, c.seconds);
        ASSERT_FALSE(picture.isNull()) << "the export at " << c.seconds << " s";
        const int green = greenIn(picture, picture.rect());
        if (!c.line) {
            EXPECT_LT(green, 20) << "the line shows at " << c.seconds << " s, outside its span";
            continue;
        }
        EXPECT_GT(green, 150) << "no line in the movie at " << c.seconds << " s";
        const std::pair<int, int> at = greenRows(picture, picture.rect());
        EXPECT_NEAR(at.first, shownTop, 6) << "the line's top at " << c.seconds << " s, where the viewer had it";
        EXPECT_NEAR(at.second, shownBottom, 6) << "the line's bottom at " << c.seconds << " s, where the viewer had it";
    }
}

TEST_F(SubtitleLines, ALineKeepsItsWordsStyleAndEndThroughASaveAndReopening)
{
    lineOverTheClip();
    cutTitleAt(kLineTo, false);
    playheadAt(3.0);
    std::pair<int, int> before{-1, -1};
    ASSERT_TRUE(eventually([&] {
        before = greenRows(desktop().grab(), m_viewer);
        return before.first >= 0;
    }, 5)) << "the viewer does not show the line at 3 s";
    const double end = steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front()).second;
    shot(QStringLiteral("before-the-save"));

    // Saved under a name of the line's own letters, closed, and opened from the start window.
    const QString name = QStringLiteral("Hafen Gr\u00fc\u00dfe");
    steps::saveAndCloseEditor(*this, name);
    desktop().doubleClick(steps::savedProjectTile(*this, name));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    waitUntil(QStringLiteral("the title on the timeline again"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).size() == 1; });
    const Widget titleClip = steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front();
    EXPECT_NEAR(steps::clipSpan(*this, titleClip).second, end, 0.05) << "the line's end after the reopening";
    EXPECT_NEAR(end, kLineTo, 0.05) << "the line's end before the save";

    // The viewer where it was: the line at 3 s on the same rows, in its colour;
    // a frame before its end still there, at its end gone.
    const QRect viewer = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    playheadAt(3.0);
    // Rows of the canvas (the viewer may stand elsewhere, at another size, now).
    const auto onCanvas = [&](const QRect& view, std::pair<int, int> rows) {
        const double fit = std::min(view.width() / 448.0, view.height() / 252.0);
        const double top = view.center().y() + 0.5 - 126 * fit;
        return std::pair<double, double>((rows.first - top) / fit, (rows.second - top) / fit);
    };
    const std::pair<double, double> was = onCanvas(m_viewer, before);
    std::pair<double, double> now{-1, -1};
    EXPECT_TRUE(eventually([&] {
        const std::pair<int, int> after = greenRows(desktop().grab(), viewer);
        now = onCanvas(viewer, after);
        return after.first >= 0 && std::abs(now.first - was.first) <= 3 && std::abs(now.second - was.second) <= 3;
    }, 5)) << "the line stands on the canvas's rows " << now.first << " to " << now.second << " after the reopening, on "
           << was.first << " to " << was.second << " before";
    shot(QStringLiteral("reopened"));
    playheadAt(kLineTo - 1.0 / kFps);
    EXPECT_TRUE(eventually([&] { return greenIn(desktop().grab(), viewer) > 100; }, 5))
        << "the line is gone a frame before its end";
    playheadAt(kLineTo);
    EXPECT_TRUE(eventually([&] { return greenIn(desktop().grab(), viewer) < 10; }, 5))
        << "the line still shows at its end";

    // Its words in the inspector's text box.
    desktop().doubleClick(QPoint(titleClip.rect().center().x(), titleClip.rect().top() + 12));
    EXPECT_TRUE(eventually([&] {
        const std::optional<Widget> box = widgets().first(isA(QStringLiteral("QPlainTextEdit")) && shown());
        return box && box->text() == kLine;
    }, 5)) << "the text box after the reopening holds "
           << widgets().first(isA(QStringLiteral("QPlainTextEdit")))->text().toStdString();
}
