// A clip's particle overlay leaves the screen with the clip: removing the
// clip through the edit service (as an edit or as an undo step), by ripple
// delete or with its track takes the view out of its parent and stops it,
// while the player may still hold the view.

#include "Core/Player/VEParticleEffectView.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "support/TestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::shared_ptr<VEVideoSource> placed(VEProject& project, double start, double duration, int64_t track)
{
    auto clip = std::make_shared<VEVideoSource>();
    clip->setDuration(duration);
    EXPECT_TRUE(project.addSource(clip, start, track, VEProject::kHandleTypeOverwrite, {}));
    return clip;
}

// An overlay of the given kind over the preview, running, attached to the clip.
std::shared_ptr<VEParticleEffectView> overlay(int64_t kind, QWidget& preview, VESource& clip)
{
    auto view = VEParticleEffectView::particleEffectViewWithType(kind);
    view->setParent(&preview);
    view->setFrame(QRectF(0, 0, preview.width(), preview.height()));
    view->show();
    view->start();
    clip.setParticleView(view);
    return view;
}

} // namespace

TEST(VEParticleEffectRemoval, RemovingTheClipTakesItsOverlayOffScreen)
{
    struct Case {
        const char* name;
        std::function<void(VEProject&, const std::shared_ptr<VESource>&)> remove;
    } cases[] = {
        {"delete",
         [](VEProject&, const std::shared_ptr<VESource>& clip) {
             VEProjectEditManager::projectEditManager().deleteSources({clip}, false, {});
         }},
        {"undo of an add",
         [](VEProject&, const std::shared_ptr<VESource>& clip) {
             VEProjectEditManager::projectEditManager().deleteSources({clip}, true, {});
         }},
        {"ripple delete",
         [](VEProject& project, const std::shared_ptr<VESource>& clip) { project.rippleDeleteWithSource(clip, {}); }},
        {"track deleted",
         [](VEProject& project, const std::shared_ptr<VESource>& clip) {
             VEProjectEditManager::projectEditManager().deleteTracks(
                 {project.tracks()[static_cast<size_t>(clip->trackIndex())]}, false, {});
         }},
    };
    for (const Case& c : cases) {
        auto project = VEProject::init(); // one video track
        project->setProjectPath(testsupport::makeTempFolder(QStringLiteral("particles")));
        project->addTrackWithType(VETrackTypeVideo);
        VEProjectManager::defaultManager()->setCurrentProject(project);
        // The removed clip on the upper track, a neighbour that keeps its overlay below it.
        auto removed = placed(*project, 1.5, 2.5, 1);
        auto kept = placed(*project, 0, 3, 0);

        QWidget preview;
        preview.resize(320, 180);
        preview.show();
        // The player keeps its own references to the views it shows.
        const auto gone = overlay(1, preview, *removed);
        const auto stays = overlay(8, preview, *kept);
        ASSERT_TRUE(gone->isVisible()) << c.name;
        ASSERT_TRUE(gone->mitterLayer()) << c.name;

        c.remove(*project, removed);

        EXPECT_EQ(removed->particleView(), nullptr) << c.name;
        EXPECT_EQ(gone->parentWidget(), nullptr) << c.name;
        EXPECT_FALSE(gone->isVisible()) << c.name;
        EXPECT_FALSE(gone->mitterLayer()) << c.name; // stopped
        const auto shown = preview.findChildren<VEParticleEffectView*>();
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown.front(), stays.get()) << c.name;
        EXPECT_EQ(kept->particleView(), stays) << c.name;
        EXPECT_TRUE(stays->isVisible()) << c.name;
        EXPECT_TRUE(stays->mitterLayer()) << c.name;

        stays->removeFromSuperview(); // before the preview goes
        project->flushScheduledSaves();
        VEProjectManager::defaultManager()->setCurrentProject(nullptr);
    }
}
