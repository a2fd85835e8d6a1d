// Where the editor's first-run guides point: the list's item box by key and
// expansion, the top bar's button by tab, and frames measured from the
// bottom left of the editor window.
#include "editor/EditGuideAnchors.h"
#include "editor/EditViewController.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"

#include "projects/EditorProjectManager.h"
#include "resources/ResourceContentClient.h"
#include "support/TestSupport.h"
#include "timeline/TrackManagerView.h"
#include "uikit/APPGuideTypeView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(EditGuideAnchors, TheListsItemBoxFollowsTheGuideAndTheExpansion)
{
    // The media list at (0, 100) from the bottom left, 500 high.
    const QRectF list(0, 100, 400, 500);
    const struct {
        const char* key;
        bool expanded;
        QRectF box;
    } cases[] = {{"Edit_ResourcesKey", true, {122, 490, 90, 54}},
                 {"Edit_ResourcesKey", false, {132, 490, 100, 54}},
                 {"Edit_Effect_FilterKey", true, {122, 490, 90, 54}},
                 {"Edit_Effect_EffectKey", true, {122, 448, 90, 54}},
                 {"Edit_ViewerKey", true, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(EditGuideAnchors::listItemBox(QString::fromLatin1(c.key), list, c.expanded), c.box)
            << c.key << " " << c.expanded;
}

TEST(EditGuideAnchors, GuidesPointAtTheEditorsOwnViews)
{
    ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Guides"));
    ASSERT_TRUE(project);
    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1300, 820);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.3);
    EditWindow* window = controller->editWindow();
    EditGuideAnchors anchors;
    anchors.setEditor(controller);

    // The timeline from the bottom left: its bottom edge's distance from the window's bottom.
    QWidget* timeline = controller->trackManagerView();
    ASSERT_TRUE(timeline);
    const QPoint at = timeline->mapTo(window, QPoint(0, 0));
    EXPECT_EQ(anchors.guideWindowDidGetTrackCropRect(nullptr),
              QRectF(at.x(), window->height() - at.y() - timeline->height(), timeline->width(), timeline->height()));

    // The top bar: its button for the tab shown, none on the Media tab.
    controller->setSourceType(1);
    EXPECT_EQ(anchors.guideWindowDidGetTopbarCropRect(nullptr), QRectF());
    controller->setSourceType(3);
    EXPECT_EQ(anchors.guideWindowDidGetTopbarCropRect(nullptr),
              EditGuideAnchors::frameInWindow(controller->topBar()->tabButton(3), window));
    EXPECT_FALSE(anchors.guideWindowDidGetTopbarCropRect(nullptr).isEmpty());
    // Another guide key: no transitions row and no transform button.
    EXPECT_EQ(anchors.guideWindowDidGetSourceTypeCropRect(nullptr), QRectF());
    EXPECT_EQ(anchors.guideWindowDidGetPreviewTransformRect(nullptr), QRectF());

    // The editor gone: nothing to point at.
    controller->close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(anchors.guideWindowDidGetTrackCropRect(nullptr), QRectF());
}
