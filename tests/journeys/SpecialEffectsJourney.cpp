// The Effects tab's special effects over a clip, as a new user puts them
// there. A flat dark picture (a deep blue, 960 x
// 540) lies on a video row of a new 16:9 project. "Wipe Down", its tile's
// picture playing the effect under the pointer, comes by the tile's add
// button at the playhead (0.8 s), as a clip of its own on a row over the
// picture; its end is dragged from 4.8 s to 3.2 s. Played, the
// viewer shows the picture wiped in from the top, its line further down at
// a later grab; Delete takes the effect away and Ctrl+Z brings it back with
// its span; the exported file shows it over exactly that span and the
// picture whole before and after it. "Closing", dragged from its tile onto
// the empty row over the picture at 1.6 s, its end dragged to 3.4 s: the
// picture narrows to its middle over that span in the viewer and in the
// file, not outside it; the tool bar's Delete and Ctrl+Z take it away and
// bring it back. "Relief", dragged onto the picture itself, turns it into
// the half grey of a relief without edges in the viewer and the file;
// Ctrl+Z takes it off, Shift+Ctrl+Z puts it on again.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace journey;

namespace {

// A new project's frame rate.
constexpr double kFps = 30;
// The picture's deep blue: dark, but far from the black an effect leaves.
constexpr QRgb kDeep = qRgb(0x30, 0x3c, 0x78);

// The share of an area in the picture's blue, and in black.
double deepShare(const QImage& picture, const QRect& area)
{
    return media::share(picture, area, [](QColor c) { return media::colourDistance(c.rgb(), kDeep) < 40; });
}

double blackShare(const QImage& picture, const QRect& area)
{
    return media::share(picture, area, [](QColor c) { return std::max({c.red(), c.green(), c.blue()}) < 24; });
}

// The share of an area in the grey of a relief of a flat picture (a half
// grey, no edges anywhere).
double reliefShare(const QImage& picture, const QRect& area)
{
    return media::share(picture, area, [](QColor c) { return media::colourDistance(c.rgb(), qRgb(128, 128, 128)) < 20; });
}

// A band of rows of an area, in fractions of its height.
QRect rows(const QRect& area, double from, double to)
{
    return QRect(area.left(), area.top() + int(from * area.height()), area.width(), int((to - from) * area.height()));
}

// A band of columns of an area, in fractions of its width.
QRect columns(const QRect& area, double from, double to)
{
    return QRect(area.left() + int(from * area.width()), area.top(), int((to - from) * area.width()), area.height());
}

} // namespace

class SpecialEffects : public JourneyTest {
protected:
    QString picture()
    {
        QImage image(960, 540, QImage::Format_RGB32);
        image.fill(kDeep);
        const QString path = QDir(scratch()).filePath(QStringLiteral("Night.png"));
        if (!image.save(path))
            ADD_FAILURE() << "cannot make the picture";
        return path;
    }

    // The editor with a new 16:9 project and the picture at 0 on its video
    // row `row`.
    void placePicture(int row)
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        const QString path = picture();
        steps::importByDialog(*this, path);
        waitUntil(QStringLiteral("the picture in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
        const QRect cell = steps::videoRow(*this, row);
        const QPoint tile = steps::binTile(*this, QFileInfo(path).fileName()).center();
        const int x = std::max(steps::timeScale(*this).x(0) + 4, cell.left() + 12);
        desktop().dragAlong({tile, QPoint(tile.x() + 40, cell.top() - 40), QPoint(x, cell.center().y())});
        waitUntil(QStringLiteral("the picture on the timeline"),
                  [&] { return steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).size() == 1; });
        m_margin = steps::clipEdgeMargin(*this);
        m_picture = steps::clipSpans(*this, QStringLiteral("TrackImageSourceView"), m_margin).front();
        // The checks look at the picture up to 3.8 s.
        if (m_picture.second < 3.9)
            fail(QStringLiteral("the picture ends at %1 s").arg(m_picture.second));
    }

    // The Effects tab's Special Effects list, and the tile of one of them.
    Widget specialEffect(const QString& name)
    {
        click(steps::topTab(*this, QStringLiteral("Effects")));
        steps::dismissGuides(*this);
        click(steps::effectKind(*this, QStringLiteral("Special Effects")));
        steps::dismissGuides(*this);
        const auto find = [&](const Widgets& now) -> std::optional<Widget> {
            for (const Widget& t : now.all(isA(QStringLiteral("FilterItemView"))))
                if (!now.inside(t, isA(QStringLiteral("QLabel")) && hasText(name)).empty())
                    return t;
            return std::nullopt;
        };
        waitUntil(QStringLiteral("the tile of ") + name, [&] { return find(widgets()).has_value(); });
        // The list scrolled by the wheel until the tile is wholly in sight.
        for (int turn = 0; turn < 20; ++turn) {
            const Widgets now = widgets();
            const Widget tile = *find(now);
            std::optional<Widget> view;
            for (const Widget& w : now.all(named(QStringLiteral("qt_scrollarea_viewport"))))
                if (now.within(tile, w))
                    view = w;
            if (!view)
                fail(QStringLiteral("the tile of %1 lies in no list").arg(name));
            if (view->rect().contains(tile.rect()))
                return tile;
            click(view->rect().center(), tile.rect().bottom() > view->rect().bottom() ? 5 : 4);
            settle(150);
        }
        fail(QStringLiteral("the list does not scroll to ") + name);
    }


    std::vector<Widget> effectClips() { return steps::clipViews(*this, QStringLiteral("TrackFilterSourceView")); }
    steps::Spans effectSpans() { return steps::clipSpans(*this, QStringLiteral("TrackFilterSourceView"), m_margin); }

    // Drags the end of the effect's clip to `seconds`.
    void dragEnd(double seconds)
    {
        // The whole project in sight first: the end may lie past the timeline's view.
        click(waitFor(QStringLiteral("the timeline's Fit"), named(QStringLiteral("adaptBtn"))));
        settle(300);
        const Widget clip = effectClips().front();
        const steps::TimeScale scale = steps::timeScale(*this);
        const QPoint from(scale.x(steps::clipSpan(*this, clip).second) - 3, clip.rect().center().y());
        desktop().drag(from, QPoint(scale.x(seconds) - 3, from.y()), 20, 30);
    }

    QRect canvas()
    {
        return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect().adjusted(1, 1, -1, -1);
    }

    // The viewer's picture at `seconds`, once it holds still.
    QImage viewerAt(double seconds, const QString& step)
    {
        steps::clickRuler(*this, seconds);
        waitUntil(QStringLiteral("the viewer at %1 s").arg(seconds), [&] {
            return std::abs(steps::timecode(steps::transport(*this).current.text(), kFps) - seconds) < 0.1;
        }, 3);
        const QRect view = canvas();
        QImage before = desktop().grab();
        QImage now;
        eventually([&] {
            settle(100);
            now = desktop().grab();
            const bool still = now.copy(view) == before.copy(view);
            before = now;
            return still;
        }, 3);
        shot(step);
        return now.copy(view);
    }

    // How an effect shows in a picture of the canvas: the share of it that
    // is black (cleared by the effect) and whether what is left is the
    // picture's own blue, where the effect keeps it.
    struct Seen {
        double black = 0, deep = 0, kept = 0;
    };
    // The wipe keeps the rows above its line; the closing the columns about
    // the middle. `part` is the share the effect keeps.
    static Seen wipe(const QImage& picture, double part)
    {
        const QRect all = picture.rect();
        return {blackShare(picture, all), deepShare(picture, all),
                part > 0.06 ? deepShare(picture, rows(all, 0, part - 0.04)) : 1.0};
    }
    static Seen closing(const QImage& picture, double part)
    {
        const QRect all = picture.rect();
        return {blackShare(picture, all), deepShare(picture, all),
                part > 0.06 ? deepShare(picture, columns(all, 0.5 - part / 2 + 0.02, 0.5 + part / 2 - 0.02)) : 1.0};
    }

    // The progress of an effect over `span` at `t` (0 before, 1 after).
    static double progress(const std::pair<double, double>& span, double t)
    {
        return std::clamp((t - span.first) / (span.second - span.first), 0.0, 1.0);
    }

    // Expects a picture at `t` to show the effect as a share `kept` of it,
    // the rest black; outside the span (`kept` 1) the picture whole.
    static void expectShown(const Seen& seen, double kept, double t, const char* where)
    {
        if (kept >= 1) {
            EXPECT_GT(seen.deep, 0.97) << where << " at " << t << " s, outside the effect, shows the picture as "
                                       << seen.deep << " of it (black " << seen.black << ")";
            return;
        }
        EXPECT_NEAR(seen.black, 1 - kept, 0.05) << where << " at " << t << " s: the black the effect leaves";
        EXPECT_NEAR(seen.deep, kept, 0.05) << where << " at " << t << " s: the picture the effect keeps";
        EXPECT_GT(seen.kept, 0.95) << where << " at " << t << " s: the picture where the effect keeps it";
    }

    // Plays from `from`, grabs the viewer's picture once the clock passes each of `times`.
    std::vector<QImage> playAndGrab(double from, const std::vector<double>& times)
    {
        steps::clickRuler(*this, from);
        const QRect view = canvas();
        desktop().key(QStringLiteral("space"));
        std::vector<QImage> grabs;
        for (const double t : times) {
            waitUntil(QStringLiteral("the clock past %1 s").arg(t), [&] {
                return steps::timecode(steps::transport(*this).current.text(), kFps) >= t;
            }, 6);
            grabs.push_back(desktop().grab().copy(view));
        }
        shot(QStringLiteral("playing"));
        desktop().key(QStringLiteral("space"));
        settle(300);
        return grabs;
    }

    // The exported file's pictures at `times`: each checked against the effect over `span`.
    void checkTheFile(const std::pair<double, double>& span, const std::vector<double>& times,
                      Seen (*look)(const QImage&, double))
    {
        const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
        keep(exported.path);
        const media::Facts facts = media::probe(exported.path);
        ASSERT_TRUE(facts.opened) << exported.path.toStdString();
        for (const double t : times) {
            const QImage frame = media::frameAt(exported.path, t + 0.001).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(frame.isNull()) << "no picture at " << t << " s";
            // The frame shows the project at its own time, a whole frame.
            const double shown = std::floor(t * kFps + 1e-6) / kFps;
            const double kept = shown < span.first || shown >= span.second ? 1.0 : progressKept(look, span, shown);
            expectShown(look(frame, kept), kept, t, "the exported file");
        }
    }

    // The share of the picture an effect keeps at `t` inside its span: the
    // wipe's line runs down with the progress, the closing's sides in.
    static double progressKept(Seen (*look)(const QImage&, double), const std::pair<double, double>& span, double t)
    {
        const double p = progress(span, t);
        return look == &SpecialEffects::wipe ? p : 1 - p;
    }

    // Deletes the effect's clip (by the Delete key or the tool bar's
    // button), sees the picture whole at `t`, and brings it back by Ctrl+Z.
    void deleteAndUndo(bool byKey, double t, const std::pair<double, double>& span, Seen (*look)(const QImage&, double))
    {
        steps::clickClip(*this, effectClips().front());
        settle(300);
        if (byKey)
            desktop().key(QStringLiteral("Delete"));
        else
            click(waitFor(QStringLiteral("the tool bar's Delete"), isA(QStringLiteral("QAbstractButton")) && hasText(QStringLiteral("Delete")) && shown()));
        waitUntil(QStringLiteral("the effect off the timeline"), [&] { return effectClips().empty(); }, 5);
        expectShown(look(viewerAt(t, QStringLiteral("deleted")), 1), 1, t, "the viewer after the effect's Delete");
        desktop().key(QStringLiteral("ctrl+z"));
        const bool back = eventually([&] { return effectClips().size() == 1; }, 5);
        ASSERT_TRUE(back) << "Ctrl+Z does not bring the deleted effect back on the timeline";
        steps::expectClipSpans(*this, QStringLiteral("TrackFilterSourceView"), m_margin, {span}, "Ctrl+Z", 0.05);
        const double kept = progressKept(look, span, t);
        expectShown(look(viewerAt(t, QStringLiteral("undone")), kept), kept, t, "the viewer after Ctrl+Z");
    }

    std::pair<double, double> m_picture;
    int m_margin = 0;
};

TEST_F(SpecialEffects, WipeDownByItsButtonPlaysOverItsSpanAndComesBackByUndo)
{
    placePicture(0);
    steps::clickRuler(*this, 0.8);
    const Widget tile = specialEffect(QStringLiteral("Wipe Down"));
    const Widget add = steps::tileAddButton(*this, tile);
    // While the pointer rests on the tile, its picture plays the effect.
    const QRect sample = tile.rect().adjusted(4, 4, -4, -tile.rect().height() / 3);
    const QImage still = desktop().grab().copy(sample);
    EXPECT_TRUE(eventually([&] { return desktop().grab().copy(sample) != still; }, 3))
        << "the Wipe Down tile's picture stands still under the pointer";
    click(add);
    waitUntil(QStringLiteral("the effect on the timeline"), [&] { return effectClips().size() == 1; });
    shot(QStringLiteral("added"));
    const std::pair<double, double> added = effectSpans().front();
    EXPECT_NEAR(added.first, 0.8, 0.05) << "the effect added at the playhead starts elsewhere";
    // Its end, dragged in to 3.2 s.
    dragEnd(3.2);
    EXPECT_TRUE(eventually([&] { return std::abs(effectSpans().front().second - 3.2) < 0.1; }, 5))
        << "the effect's end after a drag to 3.2 s: " << steps::describeSpans(effectSpans());
    const std::pair<double, double> span = effectSpans().front();
    EXPECT_NEAR(span.first, added.first, 0.05) << "dragging the end moved the start";
    shot(QStringLiteral("trimmed"));

    // Played: the line runs down, the picture above it.
    const std::vector<QImage> grabs = playAndGrab(0.4, {1.4, 2.4});
    // What the viewer shows lags its clock a little: the line's place is
    // not known to the frame, only that it ran down between the grabs.
    const Seen early = wipe(grabs[0], 0.1), later = wipe(grabs[1], 0.1);
    EXPECT_GT(early.black - later.black, 0.2) << "the wipe does not move while the project plays: black " << early.black
                                              << " then " << later.black;
    EXPECT_GT(early.deep, 0.1) << "the picture does not show above the wipe's line while the project plays";
    EXPECT_GT(early.kept, 0.95) << "the picture's top while the project plays";
    EXPECT_GT(later.kept, 0.95) << "the picture's top while the project plays";

    deleteAndUndo(true, 2.0, span, &SpecialEffects::wipe);
    checkTheFile(span, {0.5, span.first - 0.15, span.first + 0.15, 1.6, 2.4, span.second - 0.15, span.second + 0.15, 3.8},
                 &SpecialEffects::wipe);
}

TEST_F(SpecialEffects, ClosingDraggedOntoTheTimelineShowsOverItsSpan)
{
    // The picture on the lower row, the upper one free for the effect.
    placePicture(1);
    const Widget tile = specialEffect(QStringLiteral("Closing"));
    const QRect row = steps::videoRow(*this, 0);
    const int x = steps::timeScale(*this).x(1.6);
    desktop().dragAlong({tile.center(), tile.center() + QPoint(12, 6), QPoint(tile.center().x() + 60, row.top() - 30),
                         QPoint(x, row.center().y())});
    const bool landed = eventually([&] { return effectClips().size() == 1; }, 5);
    shot(QStringLiteral("dropped"));
    ASSERT_TRUE(landed) << "the Closing dragged onto the timeline does not land";
    const std::pair<double, double> dropped = effectSpans().front();
    EXPECT_NEAR(dropped.first, 1.6, 0.1) << "where the dragged effect landed";
    dragEnd(3.4);
    EXPECT_TRUE(eventually([&] { return std::abs(effectSpans().front().second - 3.4) < 0.1; }, 5))
        << "the effect's end after a drag to 3.4 s: " << steps::describeSpans(effectSpans());
    const std::pair<double, double> span = effectSpans().front();

    const double middle = 2.5;
    const double kept = progressKept(&SpecialEffects::closing, span, middle);
    expectShown(closing(viewerAt(middle, QStringLiteral("closing")), kept), kept, middle, "the viewer");
    expectShown(closing(viewerAt(1.2, QStringLiteral("before")), 1), 1, 1.2, "the viewer");
    deleteAndUndo(false, middle, span, &SpecialEffects::closing);
    checkTheFile(span, {1.2, span.first - 0.15, span.first + 0.15, middle, span.second - 0.15, span.second + 0.15}, &SpecialEffects::closing);
}

TEST_F(SpecialEffects, ReliefDraggedOntoThePictureShowsInTheViewerAndTheFile)
{
    placePicture(0);
    const Widget tile = specialEffect(QStringLiteral("Relief"));
    const Widget clip = steps::clipViews(*this, QStringLiteral("TrackImageSourceView")).front();
    steps::clickRuler(*this, 2.0);
    const QRect view = canvas();
    desktop().dragAlong({tile.center(), tile.center() + QPoint(12, 6), QPoint(tile.center().x() + 60, clip.rect().top() - 30),
                         clip.rect().center()});
    const auto relief = [&] { return reliefShare(desktop().grab().copy(view), QRect(QPoint(0, 0), view.size())); };
    EXPECT_TRUE(eventually([&] { return relief() > 0.95; }, 5))
        << "the Relief dropped onto the picture does not show in the viewer: " << relief() << " of it in its grey";
    shot(QStringLiteral("relief"));
    EXPECT_TRUE(effectClips().empty()) << "the Relief dropped onto the picture became a clip of its own";
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] { return deepShare(desktop().grab().copy(view), QRect(QPoint(0, 0), view.size())) > 0.97; }, 5))
        << "Ctrl+Z does not take the Relief off the picture";
    desktop().key(QStringLiteral("shift+ctrl+z"));
    EXPECT_TRUE(eventually([&] { return relief() > 0.95; }, 5)) << "Shift+Ctrl+Z does not put the Relief on the picture again";

    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    for (const double t : {0.2, 2.0, 3.8}) {
        const QImage frame = media::frameAt(exported.path, t).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(frame.isNull()) << "no picture at " << t << " s";
        EXPECT_GT(reliefShare(frame, frame.rect()), 0.95) << "the exported picture at " << t << " s is "
                                                          << media::describeColour(media::meanColour(frame, frame.rect(), 4))
                                                          << ", not the relief's grey";
    }
}
