// Pictures above the image loader's allocation limit, as 48-megapixel
// phones take them: each imports at its full size, is held scaled to 2160
// pixels on its longer side, shows on the canvas and exports.

#include "engine/Render/RealMediaSupport.h"
#include "engine/Render/RenderTestSupport.h"

#include "Core/Project/VEImageSource.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VETimeMarker.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

const QColor kLeft(220, 120, 30), kRight(40, 90, 210);
const QSizeF kLargeCanvas(160, 90);

// The left half one colour, the right half another, so a picture turned
// or mirrored on its way shows it.
QString halvesPicture(int w, int h, const char* format, const QString& name)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kRight);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, w / 2, h, kLeft);
    }
    const QString path = QDir(testsupport::makeTempFolder(QStringLiteral("large"))).filePath(name);
    return image.save(path, format, 90) ? path : QString();
}

class LargePictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        metaltest::drainGPU();
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
    }
    void TearDown() override { metaltest::drainGPU(); }
};

TEST_F(LargePictureTest, APhonePictureImportsShowsAndExportsScaled)
{
    struct Case {
        int w, h;
        const char* format;
        QSize held;
    };
    for (const Case& c : {Case{6000, 6000, "PNG", QSize(2160, 2160)}, Case{8064, 6048, "JPG", QSize(2160, 1620)}}) {
        SCOPED_TRACE(c.format);
        const QString path = halvesPicture(c.w, c.h, c.format, QStringLiteral("photo.") + QString::fromLatin1(c.format).toLower());
        ASSERT_FALSE(path.isEmpty());

        const auto clip = std::dynamic_pointer_cast<VEImageSource>(VESource::sourceWithFilePath(path));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->image().size(), c.held);
        EXPECT_EQ(VEImageSource::pictureWithPath(path).size(), c.held);

        const auto project = realmedia::openedProjectOf({{path, 0, 1.2}}, kLargeCanvas);
        ASSERT_TRUE(project);
        {
            realmedia::FrameProbe probe(project, kLargeCanvas, 25);
            ASSERT_TRUE(probe.showFirst());
            CompletionWaiter frame;
            ASSERT_TRUE(probe.render(0.4, frame));
            // Stretched over the canvas, as a picture clip in fill mode is.
            EXPECT_TRUE(near(frame.pixel(40, 45), realmedia::bgraOf(kLeft), 4));
            EXPECT_TRUE(near(frame.pixel(120, 45), realmedia::bgraOf(kRight), 4));
        }

        const QString out = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("photo.mp4"));
        const realmedia::ExportOutcome outcome = realmedia::exportProject(project, out, kLargeCanvas, 25);
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
        const auto left = realmedia::decodedColourAt(out, 0.4, 0.25, 0.5);
        ASSERT_TRUE(left);
        EXPECT_NEAR(left->red(), kLeft.red(), 6);
        EXPECT_NEAR(left->blue(), kLeft.blue(), 6);
    }
}

} // namespace
