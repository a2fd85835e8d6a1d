// The inspector follows the clip picked on the timeline, as a user moves
// from one to the next: the Static title from the Resources tab on the first
// video row and a mosaic from the tool bar; a double click on the title opens
// its page (its Alignment), and a click on the mosaic's clip then shows the
// mosaic's page (its Blurriness), not the title's still.

#include "Journey.h"
#include "Steps.h"

using namespace journey;

class InspectorPages : public JourneyTest {};

TEST_F(InspectorPages, PickingTheFilterClipAfterTheTitleShowsTheFiltersPage)
{
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);

    click(steps::topTab(*this, QStringLiteral("Resources")));
    steps::dismissGuides(*this);
    const Widget title = waitFor(QStringLiteral("the Static title"),
                                 isA(QStringLiteral("Resources_TextItem")) && hasToolTip(QStringLiteral("Static")));
    const QRect row = steps::videoRow(*this, 0);
    const int x = steps::timeScale(*this).x(0.5);
    desktop().dragAlong({title.center(), QPoint(title.center().x() + 60, row.top() - 20), QPoint(x, row.center().y())});
    waitUntil(QStringLiteral("the title on the timeline"),
              [&] { return !steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).empty(); });
    click(waitFor(QStringLiteral("the Mosaic button"), named(QStringLiteral("mosaicBtn"))));
    waitUntil(QStringLiteral("the mosaic on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackFilterSourceView")).size() == 1; });
    steps::dismissGuides(*this);

    const auto shownLabel = [](const QString& text) { return isA(QStringLiteral("QLabel")) && hasText(text) && shown(); };
    const Widget text = steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front();
    desktop().doubleClick(QPoint(text.rect().center().x(), text.rect().top() + 12));
    waitFor(QStringLiteral("the title's page"), shownLabel(QStringLiteral("Alignment")));
    shot(QStringLiteral("title-page"));

    const Widget mosaic = steps::clipViews(*this, QStringLiteral("TrackFilterSourceView")).front();
    click(QPoint(mosaic.rect().center().x(), mosaic.rect().top() + 12));
    const bool mosaicPage = eventually([&] { return widgets().first(shownLabel(QStringLiteral("Blurriness"))).has_value(); }, 5);
    shot(QStringLiteral("after-the-mosaic"));
    EXPECT_TRUE(mosaicPage) << "the mosaic's page (its Blurriness) does not show after a click on its clip";
    EXPECT_FALSE(widgets().first(shownLabel(QStringLiteral("Alignment"))).has_value())
        << "the title's page stays after a click on the mosaic's clip";
}
