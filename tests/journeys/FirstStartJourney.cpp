// First start: the welcome window shows in front of the start window and a
// click on its close button dismisses it; a new project opens the editor,
// and every first-use guide met on the way (the Resources tab's, and those
// of the Effects tab's kinds) goes with a click, covering the editor window
// only and letting the editor show through its dimming. The windows carry the
// editor's own icon, or the icon theme's where the user's theme has one.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QDir>

#include <functional>

using namespace journey;

namespace {

// The part of `area` that shows something in `before` (brighter than a dark
// panel) and still shows something, dimmed, in `during`.
double shownThrough(const QImage& before, const QImage& during, const QRect& area)
{
    int lit = 0, kept = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(before.pixel(x, y)) > 60) {
                ++lit;
                kept += qGray(during.pixel(x, y)) > 12 ? 1 : 0;
            }
        }
    }
    return lit ? double(kept) / lit : 0;
}

// The part of `image`'s pixels that pass `test` (none of a null image).
double pixelShare(const QImage& image, const std::function<bool(QRgb)>& test)
{
    int passed = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            passed += test(image.pixel(x, y));
    return image.isNull() ? 0 : double(passed) / (image.width() * image.height());
}

bool opaque(QRgb p)
{
    return qAlpha(p) > 200;
}

// Near magenta, the colour of the theme's icon below.
bool magenta(QRgb p)
{
    return opaque(p) && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) > 200;
}

} // namespace

class FirstStart : public JourneyTest {
protected:
    // Every title of the active window's menu bar reads on the screen.
    void expectMenuTitlesRead(const QString& which)
    {
        const Widget bar = activeMenuBar(QStringLiteral("of ") + which);
        const QImage seen = shot(which + QStringLiteral("-menu-bar"));
        int titles = 0;
        for (const Entry& title : bar.actions()) {
            if (title.text().isEmpty() || !title.rect().isValid())
                continue;
            ++titles;
            EXPECT_GT(media::contrast(seen, title.rect()), 100) << "on " << which.toStdString() << " the menu title \""
                                                          << title.text().toStdString() << "\" does not stand out";
        }
        EXPECT_GE(titles, 5) << which.toStdString() << "'s menu bar shows too few titles";
    }

    // Opens one guide by a click on `opener`, checks what it covers, and clicks it away.
    void meetGuide(const QString& name, const Widget& opener)
    {
        const Widget editor = steps::editorWindow(*this);
        const std::optional<ManagedWindow> frame = managed(editor);
        ASSERT_TRUE(frame);
        // The Export button stays outside every guide's highlighted places.
        const Widget exportButton = waitFor(QStringLiteral("the Export button"), named(QStringLiteral("exportBtn")));
        const QImage before = shot(QStringLiteral("before-") + name);
        click(opener);
        const Widget guide = waitFor(QStringLiteral("the guide of ") + name,
                                     isA(QStringLiteral("APPGuideWindow")) && [](const Widget& w) { return w.visible(); });
        settle(500);
        const QImage seen = shot(QStringLiteral("guide-") + name);
        // Beside the editor window the wallpaper stays.
        const QRect screen(QPoint(0, 0), desktop().size());
        const QRect outer = frame->outer().intersected(screen);
        const QPoint wallpaper = outer.right() + 20 < screen.right() ? QPoint(outer.right() + 10, screen.height() / 2)
                                                                     : QPoint(screen.width() / 2, std::max(2, outer.top() - 10));
        EXPECT_EQ(seen.pixel(wallpaper), qRgb(0x2e, 0x5e, 0x4e))
            << "the guide of " << name.toStdString() << " covers the screen outside the editor window at "
            << wallpaper.x() << "," << wallpaper.y();
        EXPECT_GT(shownThrough(before, seen, exportButton.rect().intersected(screen)), 0.5)
            << "under the guide of " << name.toStdString() << " the editor does not show through (a black cover)";
        steps::dismissGuide(*this, guide);
        ASSERT_TRUE(editorRunning()) << "the editor ended when the guide of " << name.toStdString() << " was dismissed";
        shot(QStringLiteral("guide-gone-") + name);
    }
};

TEST_F(FirstStart, WelcomeWindowAndEveryGuideGoWithAClick)
{
    startEditor();
    const Widget welcome = waitFor(QStringLiteral("the welcome window"),
                                   isA(QStringLiteral("ProjectsGuideWindow")) && [](const Widget& w) { return w.isWindow(); });
    waitUntil(QStringLiteral("the welcome window in front"), [&] { return onTop(welcome); });
    shot(QStringLiteral("welcome"));
    steps::closeByWindowManager(*this, welcome);
    expectMenuTitlesRead(QStringLiteral("the start window"));

    steps::createProject(*this, QStringLiteral("16:9"));
    shot(QStringLiteral("editor"));
    expectMenuTitlesRead(QStringLiteral("the editor window"));

    meetGuide(QStringLiteral("the Resources tab"), steps::topTab(*this, QStringLiteral("Resources")));
    // The Effects tab opens on its transitions, whose guide shows at once.
    const Widget effects = steps::topTab(*this, QStringLiteral("Effects"));
    meetGuide(QStringLiteral("the transitions"), effects);
    for (const QString& kind : {QStringLiteral("Filter"), QStringLiteral("Animation")})
        meetGuide(QStringLiteral("the ") + kind + QStringLiteral(" kind"), steps::effectKind(*this, kind));
    // Each guide shows once.
    click(steps::topTab(*this, QStringLiteral("Media")));
    settle(300);
    click(steps::topTab(*this, QStringLiteral("Resources")));
    settle(1000);
    EXPECT_FALSE(widgets().first(isA(QStringLiteral("APPGuideWindow")) && [](const Widget& w) { return w.visible(); }))
        << "the Resources guide showed a second time";
}

TEST_F(FirstStart, WindowsCarryOurIconUnlessTheThemeHasOne)
{
    const auto startWindowIcon = [&](const QString& what, const std::function<bool(const QImage&)>& wanted) {
        const Widget start = waitFor(QStringLiteral("the start window"),
                                     isA(QStringLiteral("MainWindow")) && [](const Widget& w) { return w.isWindow(); });
        QImage icon;
        waitUntil(what, [&] {
            const std::optional<ManagedWindow> frame = managed(start);
            icon = frame ? desktop().icon(frame->id) : QImage();
            return wanted(icon);
        });
        return icon;
    };
    startEditor();
    const QImage own = startWindowIcon(QStringLiteral("an icon on the start window"),
                                       [](const QImage& icon) { return !icon.isNull(); });
    EXPECT_GT(pixelShare(own, opaque), 0.25) << "the editor's own icon is mostly clear";
    EXPECT_LT(pixelShare(own, magenta), 0.05);
    killEditor();

    // The user's icon theme draws the editor's icon its own way: a magenta square.
    const QString apps = home() + QStringLiteral("/.local/share/icons/hicolor/48x48/apps");
    ASSERT_TRUE(QDir().mkpath(apps));
    QImage themed(48, 48, QImage::Format_ARGB32);
    themed.fill(qRgb(255, 0, 255));
    ASSERT_TRUE(themed.save(apps + QStringLiteral("/tavlo-editor.png")));
    startEditor();
    startWindowIcon(QStringLiteral("the theme's icon on the start window"),
                    [](const QImage& icon) { return pixelShare(icon, magenta) > 0.9; });
}

// The transitions' guide shows a picture of each of its two steps (a
// transition dragged between two clips, then onto a clip's ends), not an
// empty box: the picture stands out from its dark box, and the second step's
// differs from the first's.
TEST_F(FirstStart, TheTransitionsGuideShowsAPictureOfEachStep)
{
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    click(steps::topTab(*this, QStringLiteral("Effects")));
    const Widget guide = waitFor(QStringLiteral("the transitions' guide"),
                                 isA(QStringLiteral("APPGuideWindow")) && [](const Widget& w) { return w.visible(); });
    const auto picture = [&](const QString& step) {
        const Widget box = waitFor(QStringLiteral("the picture of the step ") + step,
                                   named(step) && [](const Widget& w) { return w.visible(); });
        settle(300);
        return shot(step).copy(box.rect());
    };
    // Inside the box's rounded corners, where only the picture can differ from its dark ground.
    const auto inside = [](const QImage& box) { return box.rect().adjusted(8, 8, -8, -8); };
    const QImage between = picture(QStringLiteral("img_guide_transitions_middle"));
    ASSERT_FALSE(between.isNull());
    EXPECT_GT(media::contrast(between, inside(between)), 100) << "the first step's picture box is empty";
    click(waitFor(QStringLiteral("Next Step"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Next Step")) && shown()));
    const QImage ends = picture(QStringLiteral("img_guide_transitions_sides"));
    ASSERT_EQ(ends.size(), between.size());
    EXPECT_GT(media::contrast(ends, inside(ends)), 100) << "the second step's picture box is empty";
    int differing = 0;
    for (int y = 0; y < ends.height(); ++y)
        for (int x = 0; x < ends.width(); ++x)
            differing += qGray(ends.pixel(x, y)) != qGray(between.pixel(x, y)) ? 1 : 0;
    EXPECT_GT(differing, ends.width() * ends.height() / 50) << "the two steps show the same picture";
    steps::dismissGuide(*this, guide);
}
