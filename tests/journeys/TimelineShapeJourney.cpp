// Shaping clips on the timeline with the pointer, as a new user does. A 4 s
// 640 x 360 clip that shows its frame number, matched into a new project.
//
// Its left edge dragged a little over a second on: the clip starts there,
// and stays where it is dropped, 5 pixels past the playhead (trims do not
// snap); its picture strip starts with its new first frame, and the viewer
// just before it shows none of it. Its right edge dragged a second back: the
// clip ends sooner and the viewer past the new end shows none of it. Each
// trim is undone by Ctrl+Z and redone by Shift+Ctrl+Z. Dragged out past the
// file's ends the edges stop where its pictures do; while one is held a
// white frame shows the file's whole extent. Moved back along its row
// to 6 pixels after 0, the trimmed clip snaps to 0; the viewer then shows the
// frames from the trim's first one, and the export is as long as the trimmed
// clip and starts on that frame.
//
// With a copy of the clip on the lower video row, under the clip, and the
// timeline zoomed out: the upper row's picture shows where they overlap.
// Moved along its row, the copy snaps by its start to the clip's end when
// dropped 5 pixels off, and lands where it is dropped 16 pixels off or 8
// pixels from where it was. Then Ctrl+= zooms in and brings the playhead to
// the middle of the rows, the scroll bar under them following; Ctrl+- zooms
// out again, the tool bar's zoom slider dragged left further out, a slow drag
// along the ruler in again, Shift+Z to the whole project from 0: each time the ruler's ticks stand at its labels,
// which stand apart, the clip is as wide as 4 s of the new scale with its
// strip filled, and the playhead stays on its time. Zoomed in again, the
// rows scrolled on, the copy still snaps to the clip's end.
//
// The copy dragged on over the sound row stays on its video row; onto the
// upper row where it is free it lands where dropped; onto the upper row over
// the clip, dropped 5 pixels before the playhead, it lands at the playhead
// and the clip it covers ends there, the viewer showing the copy. Its end
// dropped 6 pixels before the playhead snaps to it. The clip's right edge
// dragged out over the copy cuts the copy's head. Each is undone (the upper
// row's picture over the lower again) and redone; zooms are no undo steps.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace journey;

namespace {

constexpr double kFps = 25;
const QString kVideo = QStringLiteral("TrackVideoSourceView");

} // namespace

class TimelineShape : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip = steps::fourSecondClip();
        clip.videoCodec = mediafixture::VideoCodec::H264;
        clip.audio = false;
        m_clip = scratch() + QStringLiteral("/Jetty.mp4");
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    steps::Spans spans() { return steps::clipSpans(*this, kVideo, m_margin); }
    void expectSpans(const steps::Spans& expected, const char* after, double tolerance = 0.06)
    {
        steps::expectClipSpans(*this, kVideo, m_margin, expected, after, tolerance);
    }

    // The clip view whose clip starts nearest `seconds`.
    Widget clipAt(double seconds)
    {
        const std::vector<Widget> clips = steps::clipViews(*this, kVideo);
        if (clips.empty())
            fail(QStringLiteral("no video clip on the timeline"));
        const steps::TimeScale scale = steps::timeScale(*this);
        return *std::min_element(clips.begin(), clips.end(), [&](const Widget& a, const Widget& b) {
            return std::abs(scale.seconds(a.rect().left() + m_margin) - seconds) <
                   std::abs(scale.seconds(b.rect().left() + m_margin) - seconds);
        });
    }

    // Drags an edge of the clip that starts at `start` by `dx` pixels: the
    // left one from within its trim handle, the right one likewise.
    void dragEdge(double start, bool left, int dx)
    {
        const QRect r = clipAt(start).rect();
        // The handles reach 5 pixels into the clip: a clip at 0 has the rest of
        // its left one under the header column.
        const QPoint from(left ? r.left() + m_margin + 2 : r.right() - m_margin - 2, r.top() + 40);
        desktop().drag(from, from + QPoint(dx, 0), 20, 30);
        settle(300);
    }

    // Drags the clip that starts at `start` by its title band, `dx` pixels
    // along and `dy` pixels up or down.
    void dragClip(double start, int dx, int dy = 0)
    {
        const QRect r = clipAt(start).rect();
        QPoint from(r.left() + m_margin + std::min(40, r.width() / 3), r.top() + 12);
        // Clear of the playhead, which takes the presses over it.
        const QRect playhead = waitFor(QStringLiteral("the playhead"), isA(QStringLiteral("TimeCursorLineView"))).rect();
        if (std::abs(from.x() - playhead.center().x()) < 12)
            from.rx() += 30;
        desktop().drag(from, from + QPoint(dx, dy), 24, 30);
        settle(300);
    }

    QRect view() { return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect(); }
    int frameShown() { return steps::shownFrame(desktop().grab(), view()); }
    void expectFrame(int frame, const char* when)
    {
        EXPECT_TRUE(eventually([&] { return frameShown() == frame; }, 5))
            << when << ": the viewer shows frame " << frameShown() << ", not " << frame;
    }

    // The zoom slider's knob: the middle of the columns of its view where
    // the bright knob stands taller than the bar it runs on.
    int knobX(const Widget& slider)
    {
        const QImage grab = desktop().grab();
        const QRect r = slider.rect();
        std::vector<int> tall;
        for (int x = r.left(); x <= r.right(); ++x) {
            int bright = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                bright += qGray(grab.pixel(x, y)) > 200;
            if (bright >= 6)
                tall.push_back(x);
        }
        if (tall.empty())
            fail(QStringLiteral("no knob on the zoom slider"));
        return (tall.front() + tall.back()) / 2;
    }

    // The playhead's needle, in seconds on the ruler.
    double playheadOnRuler()
    {
        return steps::timeScale(*this).seconds(waitFor(QStringLiteral("the playhead"), isA(QStringLiteral("TimeCursorLineView"))).rect().center().x());
    }
    double clock() { return steps::timecode(steps::transport(*this).current.text(), kFps); }

    // The video clips whose views lie on the row at `row`, as (start, end).
    steps::Spans spansOn(const QRect& row)
    {
        steps::Spans out;
        const steps::TimeScale scale = steps::timeScale(*this);
        for (const Widget& clip : steps::clipViews(*this, kVideo))
            if (clip.rect().center().y() >= row.top() && clip.rect().center().y() <= row.bottom())
                out.emplace_back(scale.seconds(clip.rect().left() + m_margin), scale.seconds(clip.rect().right() + 1 - m_margin));
        std::sort(out.begin(), out.end());
        return out;
    }
    void expectSpansOn(const QRect& row, const steps::Spans& expected, const char* which, const char* after)
    {
        const auto same = [&] {
            const steps::Spans now = spansOn(row);
            if (now.size() != expected.size())
                return false;
            for (size_t i = 0; i < now.size(); ++i)
                if (std::abs(now[i].first - expected[i].first) > 0.05 || std::abs(now[i].second - expected[i].second) > 0.05)
                    return false;
            return true;
        };
        EXPECT_TRUE(eventually(same, 5)) << "after " << after << " the clips on the " << which << " row lie at "
                                         << steps::describeSpans(spansOn(row)) << ", not " << steps::describeSpans(expected);
    }

    // The frame numbers the first pictures of a clip's strip show, left to
    // right: 16:9 pictures as high as the strip, from its left end (the
    // clip's start), read from their tops, clear of the clip's title.
    std::vector<int> stripFrames(double start, int count = 3)
    {
        const Widget clip = clipAt(start);
        const std::vector<Widget> strips = widgets().inside(clip, isA(QStringLiteral("VEThumbView")));
        if (strips.empty())
            fail(QStringLiteral("the clip shows no picture strip"));
        const QRect strip = strips.front().rect();
        const QImage grab = desktop().grab();
        const double width = strip.height() * 16.0 / 9.0;
        std::vector<int> out;
        for (int t = 0; t < count; ++t) {
            const int left = strip.left() + int(t * width);
            const int w = int(width);
            int n = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = left + (bit * w / 8 + (bit + 1) * w / 8) / 2;
                n = (n << 1) | (qGray(grab.pixel(x, strip.top() + strip.height() / 8)) >= 128 ? 1 : 0);
            }
            out.push_back(n);
        }
        return out;
    }
    static std::string describe(const std::vector<int>& frames)
    {
        std::string out;
        for (int f : frames)
            out += std::to_string(f) + " ";
        return out;
    }

    void clipAndCopyBelow();
    void zoomAround(double projectLength);
    int px(double seconds) const { return int(std::lround(seconds * m_pps)); }

    QString m_clip;
    int m_margin = 0;
    // Set by clipAndCopyBelow: the scale, the clip's row and the copy's.
    double m_pps = 0;
    QRect m_upper, m_lower;
};

TEST_F(TimelineShape, TrimBothEdgesAndExport)
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    const steps::TimeScale scale = steps::timeScale(*this);
    const int second = int(std::lround(scale.pixelsPerSecond));
    expectSpans({{0, 4}}, "the clip was placed");

    // The playhead at 1 s, off the clip's edge, as a user puts it. The left
    // edge dragged a little over a second on (the trim's first frame then
    // lies in the middle of frame 25's time): it stays where it is dropped,
    // 5 pixels past the playhead, for trims do not snap.
    steps::clickRuler(*this, 1);
    dragEdge(0, true, int(std::lround(1.02 * scale.pixelsPerSecond)));
    expectSpans({{1.02, 4}}, "the left edge was dragged 1.02 s on", 0.03);
    EXPECT_GT(spans().front().first, 1.01) << "the left edge dropped 5 pixels past the playhead snapped to it";
    // Its picture strip starts with the trim's first frame.
    EXPECT_TRUE(eventually([&] { return stripFrames(1.02).front() == 25; }, 3))
        << "the left-trimmed clip's strip shows frames " << describe(stripFrames(1.02));
    // The playhead now stands just before the clip: the viewer shows none of it.
    EXPECT_TRUE(eventually([&] { return frameShown() < 0; }, 5))
        << "at 1 s, just before the trimmed clip's start, the viewer shows frame " << frameShown();
    shot(QStringLiteral("left-trimmed"));
    // The right edge a second back.
    dragEdge(1.02, false, -second);
    expectSpans({{1.02, 3}}, "the right edge was dragged 1 s back", 0.03);
    const double trim = spans().front().first;
    // Past the new end the viewer shows no picture of the clip.
    steps::clickRuler(*this, 3.4);
    EXPECT_TRUE(eventually([&] { return frameShown() < 0; }, 5))
        << "at 3.4 s, past the trimmed clip's end, the viewer shows frame " << frameShown();
    shot(QStringLiteral("right-trimmed"));

    // Undone one by one and redone.
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans({{1.02, 4}}, "Ctrl+Z of the right trim", 0.03);
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans({{0, 4}}, "Ctrl+Z of the left trim", 0.03);
    EXPECT_TRUE(eventually([&] { return frameShown() == 85; }, 5))
        << "at 3.4 s with both trims undone the viewer shows frame " << frameShown() << ", not 85";
    desktop().key(QStringLiteral("shift+ctrl+z"));
    expectSpans({{1.02, 4}}, "Shift+Ctrl+Z of the left trim", 0.03);
    desktop().key(QStringLiteral("shift+ctrl+z"));
    expectSpans({{1.02, 3}}, "Shift+Ctrl+Z of the right trim", 0.03);
    const double length = spans().front().second - trim;

    // Dragged out past the file's ends, the edges stop where its pictures do.
    // While the right edge is held a white frame shows the whole file's
    // extent, from 0 to 4 s.
    {
        const QRect r = clipAt(trim).rect();
        const QPoint from(r.right() - m_margin - 2, r.top() + 40);
        desktop().pressAlong({from, from + QPoint(2 * second, 0)}, 20, 30);
        const auto whiteColumn = [&](int x) {
            const QImage grab = desktop().grab();
            for (int cx = x - 3; cx <= x + 3; ++cx) {
                int white = 0;
                for (int y = r.top() + 4; y < r.bottom() - 4; ++y)
                    white += qGray(grab.pixel(cx, y)) > 235;
                if (white > (r.height() - 8) * 0.8)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(eventually([&] { return whiteColumn(steps::timeScale(*this).x(4)); }, 3))
            << "no frame of the file's extent at 4 s while the right edge is held";
        shot(QStringLiteral("extent"));
        desktop().release();
        settle(300);
        EXPECT_FALSE(whiteColumn(steps::timeScale(*this).x(4) + 12)) << "a frame stays after the release";
    }
    expectSpans({{trim, 4}}, "the right edge was dragged 2 s out", 0.03);
    dragEdge(trim, true, -2 * second);
    expectSpans({{0, 4}}, "the left edge was dragged 2 s out", 0.03);
    EXPECT_TRUE(eventually([&] { return stripFrames(0).front() == 0; }, 3))
        << "the strip of the clip dragged out to its file's start shows frames " << describe(stripFrames(0));
    shot(QStringLiteral("dragged-out"));
    desktop().key(QStringLiteral("ctrl+z"));
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpans({{trim, trim + length}}, "Ctrl+Z of both", 0.03);

    // Moved back along its row to 6 pixels after 0: it snaps to 0.
    dragClip(trim, -int(std::lround(trim * scale.pixelsPerSecond)) + 6);
    expectSpans({{0, length}}, "the trimmed clip was dropped 6 pixels after 0", 0.03);
    shot(QStringLiteral("snapped-to-0"));
    // At 0.4 s the viewer shows the frame 0.4 s after the trim's first.
    steps::clickRuler(*this, 0.4);
    const int expected = int(std::floor((0.4 + trim) * kFps + 1e-6));
    expectFrame(expected, "at 0.4 s into the trimmed clip moved to 0");

    // The export: as long as the trimmed clip, from its first frame.
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const media::Facts facts = media::probe(exported.path, true);
    ASSERT_TRUE(facts.opened) << exported.path.toStdString();
    EXPECT_NEAR(facts.videoDuration, length, 0.1) << "the export of a clip trimmed to " << length << " s";
    const QImage first = media::frameAt(exported.path, 0.001);
    ASSERT_FALSE(first.isNull());
    const QImage grey = first.convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(mediafixture::frameNumberOf(grey.constBits(), int(grey.bytesPerLine()), grey.width(), grey.height()),
              int(std::floor(trim * kFps + 1e-6)))
        << "the export's first picture, of a clip trimmed " << trim << " s in";
}

// The clip with a copy at 3 s on the lower video row, the timeline zoomed
// out twice by Ctrl+- so that 20 s and more are in sight; where the two
// overlap the upper row's picture shows.
void TimelineShape::clipAndCopyBelow()
{
    m_margin = steps::projectWithClipAtZero(*this, m_clip);
    // Zoomed out twice by Ctrl+-, so that 20 s and more are in sight.
    desktop().key(QStringLiteral("ctrl+minus"));
    settle(300);
    desktop().key(QStringLiteral("ctrl+minus"));
    waitUntil(QStringLiteral("the timeline zoomed out"), [&] { return steps::timeScale(*this).pixelsPerSecond < 60; });
    settle(300);
    m_pps = steps::timeScale(*this).pixelsPerSecond;

    // The clip's row (the upper video row) and the other video row.
    QRect& upper = m_upper;
    QRect& lower = m_lower;
    const QRect clipRect = steps::clipViews(*this, kVideo).front().rect();
    for (const steps::Row& row : steps::trackRows(*this)) {
        if (row.audio)
            continue;
        const QRect r(row.cell.rect().left(), row.cell.rect().top(), 1, row.cell.rect().height());
        if (clipRect.center().y() >= r.top() && clipRect.center().y() <= r.bottom())
            upper = row.cell.rect();
        else if (lower.isNull())
            lower = row.cell.rect();
    }
    ASSERT_FALSE(upper.isNull());
    ASSERT_FALSE(lower.isNull());
    ASSERT_LT(upper.top(), lower.top()) << "the clip is not on the upper video row";

    // A copy at 3 s on the lower row: Ctrl+C, the row's header, the playhead, Ctrl+V.
    steps::clickClip(*this, steps::clipViews(*this, kVideo).front());
    desktop().key(QStringLiteral("ctrl+c"));
    settle(200);
    const std::optional<Widget> header = widgets().first([&](const Widget& w) {
        return w.is(QStringLiteral("TrackIndexViewCell")) && w.rect().top() == lower.top();
    });
    ASSERT_TRUE(header) << "no header beside the lower video row";
    click(QPoint(header->rect().right() - 8, header->rect().center().y()));
    settle(300);
    steps::clickRuler(*this, 3);
    desktop().key(QStringLiteral("ctrl+v"));
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+V at 3 s");
    expectSpansOn(upper, {{0, 4}}, "upper", "Ctrl+V at 3 s");
    // Where the two overlap the upper row's picture shows: the clip's
    // frame 90 at 3.6 s, not the copy's frame 15.
    steps::clickRuler(*this, 3.6);
    expectFrame(90, "at 3.6 s, the clip on the upper row over its copy on the lower");
}

// Zooms by Ctrl+=, Ctrl+-, the tool bar's slider and a drag along the
// ruler, the playhead at 3.2 s, the project `projectLength` long; the
// timeline's first clip 4 s long.
void TimelineShape::zoomAround(double projectLength)
{
    steps::clickRuler(*this, 3.2);
    const Widget bar = waitFor(QStringLiteral("the edit tool bar"), named(QStringLiteral("EditToolBar")));
    const Widget slider = waitFor(QStringLiteral("the tool bar's zoom slider"), [&](const Widget& w) {
        return w.is(QStringLiteral("ProgressView")) && w.visible() && widgets().within(w, bar);
    });
    const Widget ruler = waitFor(QStringLiteral("the ruler"), isA(QStringLiteral("EditorTimeLineView")));
    // The ruler as far as its scroll view shows it.
    const QRect shown = waitFor(QStringLiteral("the ruler's view"), named(QStringLiteral("qt_scrollarea_viewport")) && [&](const Widget& w) {
                            return w.rect().contains(ruler.rect().topLeft() + QPoint(0, 1)) && w.rect().height() == ruler.rect().height();
                        }).rect();

    // After each zoom: the ruler's ticks stand at its labels, the clip is
    // 4 s of the new scale wide, and the playhead is at 3.2 s still.
    const auto expectScale = [&](const char* after) {
        const steps::TimeScale scale = steps::timeScale(*this);
        const QImage grab = shot(QString::fromLatin1(after).replace(QLatin1Char(' '), QLatin1Char('-')));
        int ticked = 0, labels = 0;
        for (const Widget& label : widgets().inside(ruler, isA(QStringLiteral("QLabel")))) {
            const double at = steps::timecode(label.text(), kFps);
            const int x = label.rect().left();
            if (at < 0 || x < shown.left() + 2 || x > shown.right() - 6)
                continue;
            ++labels;
            // A big tick, 16 pixels high from the ruler's bottom edge, stands
            // 3 pixels right of its label's left (where the label is not cut
            // off by the ruler's start).
            bool tick = false;
            for (int tx = x; tx <= x + 4 && !tick; ++tx) {
                int lit = 0;
                for (int y = shown.bottom() - 14; y <= shown.bottom() - 2; ++y)
                    lit += qGray(grab.pixel(tx, y)) > 90;
                tick = lit >= 10;
            }
            ticked += tick;
        }
        EXPECT_GE(labels, 2) << after;
        // The labels in sight stand apart, each after the one before.
        std::vector<Widget> shownLabels;
        for (const Widget& label : widgets().inside(ruler, isA(QStringLiteral("QLabel")) && journey::shown()))
            if (label.rect().right() > shown.left() && label.rect().left() < shown.right() && !label.text().isEmpty())
                shownLabels.push_back(label);
        std::sort(shownLabels.begin(), shownLabels.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        for (size_t i = 1; i < shownLabels.size(); ++i)
            EXPECT_GT(shownLabels[i].rect().left(), shownLabels[i - 1].rect().right())
                << "after " << after << " the ruler's " << shownLabels[i - 1].text().toStdString() << " and "
                << shownLabels[i].text().toStdString() << " overlap";
        EXPECT_EQ(ticked, labels) << "after " << after << " only " << ticked << " of the ruler's " << labels
                                  << " labels have their tick";
        const std::vector<Widget> clips = steps::clipViews(*this, kVideo);
        EXPECT_TRUE(!clips.empty() && std::abs(clips.front().rect().width() - (4 * scale.pixelsPerSecond + 2 * m_margin)) <= 3)
            << "after " << after << " the 4 s clip is " << (clips.empty() ? 0 : clips.front().rect().width())
            << " pixels wide at " << scale.pixelsPerSecond << " pixels a second";
        // The clip's strip is filled with its pictures, in sight, not left bare.
        const auto bare = [&] {
            const Widget clip = steps::clipViews(*this, kVideo).front();
            const std::vector<Widget> strips = widgets().inside(clip, isA(QStringLiteral("VEThumbView")));
            if (strips.empty())
                return 1.0;
            const QRect area = strips.front().rect().intersected(shown.adjusted(0, -1000, 0, 1000));
            return media::share(desktop().grab(), area, [](QColor c) {
                return std::abs(c.red() - 0x94) < 12 && std::abs(c.green() - 0x4C) < 12 && std::abs(c.blue() - 0xF8) < 12;
            });
        };
        EXPECT_TRUE(eventually([&] { return bare() < 0.05; }, 3))
            << "after " << after << " " << int(bare() * 100) << "% of the clip's strip in sight shows no picture";
        EXPECT_NEAR(clock(), 3.2, 0.001) << "the clock after " << after;
        EXPECT_NEAR(playheadOnRuler(), 3.2, std::max(0.04, 2 / scale.pixelsPerSecond)) << "the playhead after " << after;
        return scale.pixelsPerSecond;
    };
    const double start = steps::timeScale(*this).pixelsPerSecond;

    // Ctrl+=: zoomed in, the playhead brought to the middle of the rows.
    desktop().key(QStringLiteral("ctrl+equal"));
    EXPECT_TRUE(eventually([&] { return steps::timeScale(*this).pixelsPerSecond > start * 1.5; }, 3))
        << "Ctrl+= leaves the ruler at " << steps::timeScale(*this).pixelsPerSecond << " pixels a second, from " << start;
    settle(300);
    const double in = expectScale("Ctrl+=");
    EXPECT_NEAR(waitFor(QStringLiteral("the playhead"), isA(QStringLiteral("TimeCursorLineView"))).rect().center().x(),
                shown.center().x(), 30)
        << "the playhead is not brought to the middle of the rows after Ctrl+=";
    // The scroll bar under the timeline shows where the rows now start, in
    // a length one view wider than the project.
    {
        const Widget bottom = waitFor(QStringLiteral("the timeline's scroll bar"), isA(QStringLiteral("PercentageSliderView")));
        const auto barLeft = [&] {
            for (const Widget& w : widgets().inside(bottom, [](const Widget& w) { return w.rect().height() == 4; }))
                return double(w.rect().left() - bottom.rect().left()) / bottom.rect().width();
            return -1.0;
        };
        const steps::TimeScale scale = steps::timeScale(*this);
        const double from = scale.seconds(shown.left()), seen = shown.width() / scale.pixelsPerSecond;
        const double length = std::max(seen, projectLength) + seen;
        EXPECT_TRUE(eventually([&] { return std::abs(barLeft() - from / length) < 0.03; }, 3))
            << "the scroll bar's knob starts " << barLeft() << " along, not " << from / length
            << " (the rows start at " << from << " s of " << length << " s)";
    }

    // Ctrl+-: back out.
    desktop().key(QStringLiteral("ctrl+minus"));
    EXPECT_TRUE(eventually([&] { return std::abs(steps::timeScale(*this).pixelsPerSecond - start) < start * 0.03; }, 3))
        << "Ctrl+- after Ctrl+= leaves the ruler at " << steps::timeScale(*this).pixelsPerSecond
        << " pixels a second, not " << start << " again (" << in << " zoomed in)";
    settle(300);
    const double out = expectScale("Ctrl+-");

    // The slider's knob dragged a tenth of its travel to the left: further out.
    const int knob = knobX(slider);
    desktop().drag(QPoint(knob, slider.center().y()), QPoint(knob - 12, slider.center().y()), 12, 30);
    EXPECT_TRUE(eventually([&] { return steps::timeScale(*this).pixelsPerSecond < out * 0.6; }, 3))
        << "the slider dragged left leaves the ruler at " << steps::timeScale(*this).pixelsPerSecond
        << " pixels a second, from " << out;
    settle(300);
    const double slid = expectScale("the slider dragged left");
    EXPECT_LT(knobX(slider), knob - 6) << "the knob did not stay where it was dragged";

    // A slow drag along the ruler, a fifth of its width to the right, zooms
    // in (it is no click: the playhead stays), and the slider's knob follows.
    const int sliderAt = knobX(slider);
    const QPoint onRuler(shown.left() + shown.width() / 4, shown.center().y());
    desktop().drag(onRuler, onRuler + QPoint(shown.width() / 5, 0), 24, 30);
    EXPECT_TRUE(eventually([&] { return steps::timeScale(*this).pixelsPerSecond > slid * 1.5; }, 3))
        << "a drag along the ruler leaves it at " << steps::timeScale(*this).pixelsPerSecond
        << " pixels a second, from " << slid;
    settle(300);
    expectScale("a drag along the ruler");
    EXPECT_GT(knobX(slider), sliderAt + 6) << "the slider's knob did not follow the zoom on the ruler";

    // Shift+Z fits the whole project into the rows in sight, from 0.
    desktop().key(QStringLiteral("shift+z"));
    const auto fits = [&] {
        const steps::TimeScale scale = steps::timeScale(*this);
        return std::abs(scale.seconds(shown.left())) < 0.05 && scale.x(projectLength) <= shown.right() &&
               projectLength * scale.pixelsPerSecond > 0.8 * shown.width();
    };
    EXPECT_TRUE(eventually(fits, 3)) << "after Shift+Z the rows show from " << steps::timeScale(*this).seconds(shown.left())
                                     << " s at " << steps::timeScale(*this).pixelsPerSecond << " pixels a second, "
                                     << projectLength << " s being " << shown.width() << " pixels";
    settle(300);
    expectScale("Shift+Z");
}

TEST_F(TimelineShape, MovesAlongARowSnapAndZoomsKeepTimes)
{
    clipAndCopyBelow();
    if (HasFatalFailure())
        return;
    const double pps = m_pps;
    const QRect lower = m_lower;

    // The copy dropped with its start 5 pixels after the clip's end: it snaps there.
    dragClip(3, px(1) + 5);
    expectSpansOn(lower, {{4, 8}}, "lower", "the copy was dropped 5 pixels after the clip's end");
    shot(QStringLiteral("snapped-to-the-clip"));
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+Z of the snapped move");
    desktop().key(QStringLiteral("shift+ctrl+z"));
    expectSpansOn(lower, {{4, 8}}, "lower", "Shift+Ctrl+Z of the snapped move");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+Z of the redone move");

    // 16 pixels after it, beyond the snap distance: it lands where it was dropped.
    dragClip(3, px(1) + 16);
    expectSpansOn(lower, {{4 + 16 / pps, 8 + 16 / pps}}, "lower", "the copy was dropped 16 pixels after the clip's end");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+Z of the move that did not snap");

    // 8 pixels on: its own old place does not hold it back.
    dragClip(3, 8);
    expectSpansOn(lower, {{3 + 8 / pps, 7 + 8 / pps}}, "lower", "the copy was dragged 8 pixels on");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+Z of the move by 8 pixels");


    // Zoomed, the clips and the playhead keep their times.
    zoomAround(7);

    // Zoomed in, the rows scrolled on: the copy still snaps to the clip's end.
    desktop().key(QStringLiteral("ctrl+equal"));
    waitUntil(QStringLiteral("the rows scrolled on"), [&] { return steps::timeScale(*this).seconds(lower.left()) > 0.1; });
    settle(300);
    m_pps = steps::timeScale(*this).pixelsPerSecond;
    dragClip(3, px(1) + 5);
    expectSpansOn(lower, {{4, 8}}, "lower", "the copy was dropped 5 pixels after the clip's end on rows scrolled on");
    shot(QStringLiteral("snapped-scrolled"));
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+Z of the move on rows scrolled on");
}

TEST_F(TimelineShape, MovesOntoAnotherRowAndATrimOverANeighbour)
{
    clipAndCopyBelow();
    if (HasFatalFailure())
        return;
    const QRect upper = m_upper, lower = m_lower;
    // Dragged on over the sound row, it stays on its video row and follows the pointer in time.
    dragClip(3, px(2), lower.height());
    expectSpansOn(lower, {{5, 9}}, "lower", "the copy was dragged 2 s on over the sound row");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+Z of the move over the sound row");

    // Onto the upper row where it is free, at 10 s: it lands there.
    dragClip(3, px(7), upper.center().y() - lower.center().y());
    expectSpansOn(upper, {{0, 4}, {10, 14}}, "upper", "the copy was dragged onto the upper row at 10 s");
    expectSpansOn(lower, {}, "lower", "the copy was dragged onto the upper row at 10 s");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+Z of the move onto the upper row at 10 s");
    expectSpansOn(upper, {{0, 4}}, "upper", "Ctrl+Z of the move onto the upper row at 10 s");

    // Its end dropped 6 pixels before the playhead at 9 s: it ends there.
    steps::clickRuler(*this, 9);
    dragClip(3, px(2) - 6);
    expectSpansOn(lower, {{5, 9}}, "lower", "the copy's end was dropped 6 pixels before the playhead");
    shot(QStringLiteral("snapped-to-the-playhead"));
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+Z of the move onto the playhead");

    // Onto the upper row, its start dropped 5 pixels before the playhead at
    // 3.6 s: it lands there on that row, and the clip it covers ends there.
    steps::clickRuler(*this, 3.6);
    dragClip(3, px(0.6) - 5, upper.center().y() - lower.center().y());
    expectSpansOn(upper, {{0, 3.6}, {3.6, 7.6}}, "upper", "the copy was dragged onto the upper row");
    expectSpansOn(lower, {}, "lower", "the copy was dragged onto the upper row");
    steps::clickRuler(*this, 4);
    expectFrame(10, "at 4 s, 0.4 s into the copy moved onto the upper row");
    shot(QStringLiteral("onto-the-upper-row"));
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(upper, {{0, 4}}, "upper", "Ctrl+Z of the move onto the upper row");
    expectSpansOn(lower, {{3, 7}}, "lower", "Ctrl+Z of the move onto the upper row");
    // The clip on the upper row over the copy again: frame 100 would be past its end; at 3.6 s its 90.
    steps::clickRuler(*this, 3.6);
    expectFrame(90, "at 3.6 s after the move onto the upper row was undone");
    desktop().key(QStringLiteral("shift+ctrl+z"));
    expectSpansOn(upper, {{0, 3.6}, {3.6, 7.6}}, "upper", "Shift+Ctrl+Z of the move onto the upper row");
    expectSpansOn(lower, {}, "lower", "Shift+Ctrl+Z of the move onto the upper row");

    // The clip's right edge dragged out over the copy, to the end of its
    // file: the clip shows at 3.8 s, and the copy gives way, starting later
    // and 0.4 s into its file (at 4.4 s its frame 20; moved whole it would
    // show frame 10).
    // The playhead off the seam, and the clip clicked to the front first:
    // at the seam the copy's view, on top, holds its own left edge there.
    steps::clickRuler(*this, 6);
    steps::clickClip(*this, clipAt(0));
    settle(200);
    dragEdge(0, false, px(1));
    expectSpansOn(upper, {{0, 4}, {4, 7.6}}, "upper", "the clip's right edge was dragged out over the copy");
    steps::clickRuler(*this, 3.8);
    expectFrame(95, "at 3.8 s, in the clip trimmed out over the copy");
    steps::clickRuler(*this, 4.4);
    expectFrame(20, "at 4.4 s, in the copy that gave way to the clip's trim");
    desktop().key(QStringLiteral("ctrl+z"));
    expectSpansOn(upper, {{0, 3.6}, {3.6, 7.6}}, "upper", "Ctrl+Z of the trim over the copy");
    steps::clickRuler(*this, 3.8);
    expectFrame(5, "at 3.8 s, in the copy, after the trim over it was undone");

    // Zooms are not edits: the undos left the scale as it was.
    EXPECT_NEAR(steps::timeScale(*this).pixelsPerSecond, m_pps, m_pps * 0.01);
}
