// First start: the welcome window shows in front of the start window and a
// click on its close button dismisses it; a new project opens the editor,
// and every first-use guide met on the way (the Resources tab's, and those
// of the Effects tab's kinds) goes with a click, covering the editor window
// only and letting the editor show through its dimming.

#include "Journey.h"
#include "Steps.h"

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

} // namespace

class FirstStart : public JourneyTest {
protected:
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

    steps::createProject(*this, QStringLiteral("16:9"));
    shot(QStringLiteral("editor"));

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
