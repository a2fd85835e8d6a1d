#include "Steps.h"

namespace journey::steps {

namespace {

WidgetTest shownWindowOf(const QString& className)
{
    return [className](const Widget& w) { return w.isWindow() && w.is(className) && w.visible(); };
}

} // namespace

void createProject(JourneyTest& j, const QString& ratio)
{
    const QString tip = QStringLiteral("Create %1 Project").arg(ratio);
    const Widget tile = j.waitFor(QStringLiteral("the start window's %1 tile").arg(ratio),
                                  isA(QStringLiteral("CreateProjectItem")) &&
                                      [tip](const Widget& w) { return w.toolTip().startsWith(tip); });
    // The welcome window of a first start stands over the tiles.
    if (const std::optional<Widget> welcome = j.widgets().first(shownWindowOf(QStringLiteral("ProjectsGuideWindow")))) {
        if (const std::optional<ManagedWindow> frame = j.managed(*welcome))
            j.click(frame->closeButton());
        j.waitGone(QStringLiteral("the welcome window to close"), isA(QStringLiteral("ProjectsGuideWindow")));
    }
    j.click(tile);
    editorWindow(j);
}

Widget editorWindow(JourneyTest& j)
{
    return j.waitFor(QStringLiteral("the editor window"), shownWindowOf(QStringLiteral("EditWindow")), 20);
}

Widget topTab(JourneyTest& j, const QString& name)
{
    const Widgets now = j.widgets();
    const std::optional<Widget> bar = now.first(isA(QStringLiteral("TopBarView")));
    if (!bar)
        j.fail(QStringLiteral("the editor has no top bar"));
    const std::vector<Widget> labels = now.inside(*bar, isA(QStringLiteral("QLabel")) && hasText(name));
    if (labels.empty())
        j.fail(QStringLiteral("the top bar has no tab \"%1\"").arg(name));
    return labels.front();
}

Widget effectKind(JourneyTest& j, const QString& name)
{
    std::optional<Widget> found;
    j.waitUntil(QStringLiteral("the effect kind \"%1\"").arg(name), [&] {
        const Widgets now = j.widgets();
        for (const Widget& chooser : now.all(isA(QStringLiteral("EffectTypeView")))) {
            const std::vector<Widget> entries = now.inside(
                chooser, (isA(QStringLiteral("QLabel")) || isA(QStringLiteral("QAbstractButton"))) && hasText(name));
            if (!entries.empty())
                found = entries.front();
        }
        return found.has_value();
    });
    return *found;
}

void dismissGuide(JourneyTest& j, const Widget& guide)
{
    for (int attempt = 0; attempt < 6; ++attempt) {
        const Widgets now = j.widgets();
        const std::optional<Widget> shown = now.byId(guide.id());
        if (!shown || !shown->visible())
            return;
        const std::vector<Widget> buttons = now.inside(
            *shown, isA(QStringLiteral("QAbstractButton")) &&
                        (hasText(QStringLiteral("OK")) || hasText(QStringLiteral("Skip")) ||
                         textContains(QStringLiteral("Close")) || textContains(QStringLiteral("Next"))));
        if (!buttons.empty())
            j.click(buttons.front());
        else
            j.click(shown->center());
        settle(400);
    }
    j.waitGone(QStringLiteral("the guide to close"),
               [id = guide.id()](const Widget& w) { return w.id() == id && w.visible(); });
}

void dismissGuides(JourneyTest& j)
{
    while (const std::optional<Widget> guide = j.widgets().first(isA(QStringLiteral("APPGuideWindow"))))
        dismissGuide(j, *guide);
}

} // namespace journey::steps
