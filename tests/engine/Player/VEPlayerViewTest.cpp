/*
 * Opens player views straight from media files and checks the project folder each makes and
 * removes, the placement of the picture inside the view, and finite results for a file without
 * video. The views are held in a unique_ptr, so a reset at a chosen moment shows what their
 * destruction cleans up.
 */
#include "engine/Render/RenderTestSupport.h"

#include "Core/Player/VEPlayerView.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProjectManager.h"

#include "platform/ui/BottomLeftFrame.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

using namespace rendertest;

namespace {

// A picture file of the size under the name, in a fresh folder.
QString pictureNamed(const QString& name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(30, 140, 200));
    return pictureFile(image, name);
}

QRectF surfaceFrame(const VEPlayerView& view)
{
    return ui::frame(view.playerRenderView());
}

} // namespace

TEST(VEPlayerView, AFileGetsItsOwnProjectWhoseFolderGoesWithThePlayer)
{
    const QString first = pictureNamed(QStringLiteral("clip.png"), {1920, 1080});
    const QString second = pictureNamed(QStringLiteral("clip.png"), {1920, 1080});
    ASSERT_NE(QFileInfo(first).absolutePath(), QFileInfo(second).absolutePath());
    std::unique_ptr<VEPlayerView> a(VEPlayerView::initWithFilePath(first));
    std::unique_ptr<VEPlayerView> b(VEPlayerView::initWithFilePath(second));
    ASSERT_TRUE(a->project() && b->project());
    EXPECT_EQ(QFileInfo(a->ownedProjectPath()).fileName(), QStringLiteral("clip.png"));
    // Both files have the same name, so the second project's folder gets the suffix _2 while the
    // first still exists.
    EXPECT_EQ(QFileInfo(b->ownedProjectPath()).fileName(), QStringLiteral("clip.png_2"));
    EXPECT_EQ(a->project()->videoSize(), QSizeF(1920, 1080));
    const QString folder = a->ownedProjectPath();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    a.reset();
    EXPECT_FALSE(QFileInfo(folder).exists()) << "the player removes the folder it made";
    EXPECT_TRUE(QFileInfo(first).exists()) << "the media file stays";
    const QString other = b->ownedProjectPath();
    b.reset();
    // Nor does a rewrite that was still due bring either back.
    testsupport::pumpMainFor(0.2);
    // Pumping lets a delayed save fire and the flush forces out one still pending; either could
    // make a deleted folder again.
    VEProject::flushAllScheduledSaves();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST(VEPlayerView, PlacesThePictureFittedOrCentredAtAScale)
{
    std::unique_ptr<VEPlayerView> view(VEPlayerView::initWithFilePath(pictureNamed("wide.png", {1920, 1080})));
    view->setFrame(QRectF(0, 0, 480, 360));
    // The fitted scale is the smaller of 480 / 1920 = 0.25 and 360 / 1080 = 0.33, giving 480 x 270
    // with (360 - 270) / 2 = 45 left above and below.
    EXPECT_EQ(surfaceFrame(*view), QRectF(0, 45, 480, 270));
    EXPECT_DOUBLE_EQ(view->scale(), 0.25);

    view->updatePreviewWithPositionType(1);
    view->setScale(0.5);
    // At 0.5 the picture is 960 x 540 and overhangs evenly: (480 - 960) / 2 = -240 and (360 - 540)
    // / 2 = -90.
    EXPECT_EQ(surfaceFrame(*view), QRectF(-240, -90, 960, 540));
    // Setting the frame, even to the same rectangle, returns to the fitted placement, type 2.
    view->setFrame(QRectF(0, 0, 480, 360));
    EXPECT_EQ(surfaceFrame(*view), QRectF(0, 45, 480, 270));
    EXPECT_EQ(view->postionType(), 2);

    view->updatePreviewWithPositionType(3);
    EXPECT_EQ(ui::frame(view->playerRenderView()).size(), QSizeF(0, 0)) << "no picture";

    view->setRate(2);
    EXPECT_DOUBLE_EQ(view->playerRenderView()->rate(), 1) << "the rate is only stored";
    view->seekToTime(0, 3);
    EXPECT_EQ(view->currentTime(), 0);
}

TEST(VEPlayerView, ASoundOnlyFileDividesByNothing)
{
    mediafixture::Options o;
    o.video = false;
    o.audio = true;
    const QString path = mediafixture::make("sound_only", "m4a", o);
    std::unique_ptr<VEPlayerView> view(VEPlayerView::initWithFilePath(path));
    ASSERT_TRUE(view->project());
    view->setFrame(QRectF(0, 0, 480, 360));
    const double scale = view->updatePreviewWithPositionType(2);
    // isfinite rejects both the infinity of x / 0 and the NaN of 0 / 0.
    EXPECT_TRUE(std::isfinite(scale) && scale > 0);
    const QRectF surface = surfaceFrame(*view);
    EXPECT_TRUE(std::isfinite(surface.width()) && std::isfinite(surface.height()));
    EXPECT_TRUE(std::isfinite(view->project()->aspectRatio()->customAspect()));
}
