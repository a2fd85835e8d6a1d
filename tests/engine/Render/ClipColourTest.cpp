// Flat-colour clips tagged with their own matrix and range (and one left
// untagged), placed in a project folder, opened again and composed: the
// colour on the canvas is the colour that was encoded, on the player path
// (H.264) and on the decoder path (FFV1) alike. The BT.709 clip's export
// reads back as the same colour.

#include "engine/Render/RenderTestSupport.h"
#include "engine/Render/RealMediaSupport.h"
#include "support/MediaFixture.h"

#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VETimeMarker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace rendertest;
using realmedia::FlatClip;

namespace {

const QColor kColour(200, 50, 50);
// 11 : 6, unlike any clip.
const QSizeF kCanvas(176, 96);

struct Case {
    const char* name;
    int width, height;
    realmedia::Matrix tag;    // written into the file
    realmedia::Matrix levels; // the matrix the levels were computed with
    bool fullRange;
    bool tenBit;
};

const Case kCases[] = {
    {"BT.601 video", 208, 120, realmedia::Matrix::BT601, realmedia::Matrix::BT601, false, false},
    {"BT.709 video", 208, 120, realmedia::Matrix::BT709, realmedia::Matrix::BT709, false, false},
    {"BT.709 full", 208, 120, realmedia::Matrix::BT709, realmedia::Matrix::BT709, true, false},
    {"10-bit BT.709", 208, 120, realmedia::Matrix::BT709, realmedia::Matrix::BT709, false, true},
    // Untagged: BT.709 from HD sizes up, BT.601 below, whichever path reads it.
    {"untagged HD", 1280, 720, realmedia::Matrix::Untagged, realmedia::Matrix::BT709, false, false},
    {"untagged SD", 208, 120, realmedia::Matrix::Untagged, realmedia::Matrix::BT601, false, false},
};

struct Path {
    const char* name;
    const char* encoder;
    const char* extension;
};

const Path kPaths[] = {{"player path", "libx264", "mp4"}, {"decoder path", "ffv1", "mkv"}};

FlatClip clipFor(const Case& c, const Path& p)
{
    FlatClip clip;
    clip.encoder = p.encoder;
    clip.width = c.width;
    clip.height = c.height;
    clip.tag = c.tag;
    clip.levels = c.levels;
    clip.fullRange = c.fullRange;
    clip.tenBit = c.tenBit;
    clip.colour = kColour;
    return clip;
}

class ClipColourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        metaltest::drainGPU();
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
    }
    void TearDown() override { metaltest::drainGPU(); }
};

TEST_F(ClipColourTest, EveryClipShowsTheColourItsFileHolds)
{
    for (const Path& p : kPaths) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.name << " on the " << p.name);
            const QString clip = mediafixture::uniquePath(QStringLiteral("flat"), QString::fromLatin1(p.extension));
            ASSERT_TRUE(realmedia::writeFlatClip(clip, clipFor(c, p)));
            const auto project = realmedia::openedProjectOf({{clip, 0, 2}}, kCanvas);
            ASSERT_TRUE(project);
            realmedia::FrameProbe probe(project, kCanvas, 25);
            ASSERT_TRUE(probe.showFirst());
            CompletionWaiter frame;
            ASSERT_TRUE(probe.render(0.5, frame));
            for (const auto& [x, y] : {std::pair{88u, 48u}, std::pair{5u, 90u}}) {
                const Pixel got = frame.pixel(x, y);
                EXPECT_NEAR(got[2], kColour.red(), 3) << "at " << x << ", " << y;
                EXPECT_NEAR(got[1], kColour.green(), 3) << "at " << x << ", " << y;
                EXPECT_NEAR(got[0], kColour.blue(), 3) << "at " << x << ", " << y;
            }
        }
    }
}

// The export writes BT.709 at video range and tags it so: a reader that
// follows the file's tags gets the clip's colour back.
TEST_F(ClipColourTest, AnExportOfTheBT709ClipReadsBackAsItsColour)
{
    const QString clip = mediafixture::uniquePath(QStringLiteral("flat709"), QStringLiteral("mp4"));
    ASSERT_TRUE(realmedia::writeFlatClip(clip, clipFor(kCases[1], kPaths[0])));
    const auto project = realmedia::openedProjectOf({{clip, 0, 1.2}}, kCanvas);
    ASSERT_TRUE(project);
    const QString out = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("flat.mp4"));
    const realmedia::ExportOutcome outcome = realmedia::exportProject(project, out, kCanvas, 25);
    ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
    const auto colour = realmedia::decodedColourAt(out, 0.6, 0.5, 0.5);
    ASSERT_TRUE(colour);
    EXPECT_NEAR(colour->red(), kColour.red(), 3);
    EXPECT_NEAR(colour->green(), kColour.green(), 3);
    EXPECT_NEAR(colour->blue(), kColour.blue(), 3);
}

} // namespace
