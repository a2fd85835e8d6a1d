// Many exports one after another, as a user exports project after project:
// every one must end with its file. A wait that depends on the order in
// which threads wake shows here as an export that never ends. The writer
// codes a file's pictures with one encoder on a small machine and with two
// taking runs of pictures in turn on a large one: the fifty go both ways,
// FFmpeg's count of processors held at each in turn on any machine.

#include "ExportRunsSupport.h"
#include "Core/Export/VevuVideoExport.h"
#include "Core/Project/VEProject.h"

#include "../Export/ExportTestSupport.h"
#include "support/CountedProcessors.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"
#include "support/X264Settings.h"

#include <QDir>

#include <gtest/gtest.h>


namespace {

// The canvas is 15 : 8, the clips 4 : 3 and 5 : 8, so each is fitted.
const QSizeF kCanvas(240, 128);
constexpr int kFps = 25;

struct Clips {
    QString wide, tall, small;
};

// Clips of the numbered pattern with a tone, made once for the suite:
// 1.2 s, 0.8 s and 1.0 s.
const Clips& clips()
{
    static const Clips made = [] {
        Clips c;
        mediafixture::Options o;
        o.videoCodec = mediafixture::VideoCodec::H264;
        o.gop = 12;
        o.width = 160;
        o.height = 120;
        o.frames = 30;
        c.wide = mediafixture::make("wide", "mp4", o);
        o.width = 80;
        o.height = 128;
        o.frames = 20;
        c.tall = mediafixture::make("tall", "mp4", o);
        o.width = 96;
        o.height = 72;
        o.frames = 25;
        o.videoCodec = mediafixture::VideoCodec::MPEG4;
        c.small = mediafixture::make("small", "mov", o);
        return c;
    }();
    return made;
}

// Project n of the run: one, two or three clips, one after the other on the
// main track or one over the other (a picture in a corner), with lengths
// that end on exact half frames.
std::vector<exportruns::Placement> placementsOf(int n)
{
    const Clips& c = clips();
    const QRectF corner(140, 8, 90, 60);
    switch (n % 6) {
    case 0: return {{c.wide, 0, 1.2, 0, {}}};
    case 1: return {{c.wide, 0, 1.0, 0, {}}, {c.tall, 1.0, 0.8, 0, {}}};
    case 2: return {{c.wide, 0, 1.2, 0, {}}, {c.small, 0.3, 0.7, 1, corner}};
    case 3: return {{c.tall, 0, 0.8, 0, {}}, {c.small, 0.8, 0.5, 0, {}}, {c.wide, 1.3, 0.62, 0, {}}};
    case 4: return {{c.small, 0, 1.0, 0, {}}, {c.wide, 0.2, 1.0, 1, corner}, {c.tall, 0.5, 0.6, 2, QRectF(8, 8, 40, 64)}};
    default: return {{c.tall, 0, 0.78, 0, {}}, {c.wide, 0.78, 0.9, 0, {}}};
    }
}

// The processors FFmpeg counts, and whether the writer then codes in runs.
struct Machine {
    int processors;
    bool runs;
};

void PrintTo(const Machine& machine, std::ostream* out)
{
    *out << machine.processors << " processors";
}

class ExportsInARow : public ::testing::TestWithParam<Machine> {};

} // namespace

TEST_P(ExportsInARow, FiftyProjectsEachEndWithTheirWholeFile)
{
    ASSERT_FALSE(clips().wide.isEmpty() || clips().tall.isEmpty() || clips().small.isEmpty());
    const testsupport::CountedProcessors counted(GetParam().processors);
    const QString folder = testsupport::makeTempFolder();
    for (int n = 0; n < 50; ++n) {
        SCOPED_TRACE(QStringLiteral("export %1").arg(n).toStdString());
        const auto placements = placementsOf(n);
        auto project = exportruns::projectOf(kCanvas, kFps, placements);
        ASSERT_TRUE(project);
        const QString path = QDir(folder).filePath(QStringLiteral("run-%1.mp4").arg(n));
        const exportruns::Outcome outcome = exportruns::exportProject(project, path, 600, 120);
        ASSERT_TRUE(outcome.inTime) << "the export did not end within its time";
        EXPECT_EQ(outcome.calls, 1);
        ASSERT_TRUE(outcome.finished) << outcome.message.toStdString();
        const exporttest::MediaFacts facts = exporttest::readBack(path);
        ASSERT_TRUE(facts.opened);
        // Frame k shows time k / fps, for every such time before the end
        // (more than a millisecond before it: 0.78 + 0.9 s ends at
        // 1.6800000000000002 s, on the frame of 1.68 s).
        int frames = 0;
        while (double(frames) / kFps < project->duration() - 1e-3)
            ++frames;
        EXPECT_EQ(facts.videoFrames, frames);
        EXPECT_NEAR(facts.duration, project->duration(), 0.05);
        // Two encoders when there are processors for both, each told of a key picture every
        // quarter of a second (6 pictures) and setting none of its own before the next run's.
        const QStringList encoders = testsupport::x264Settings(path);
        ASSERT_EQ(encoders.size(), GetParam().runs ? 2 : 1);
        for (const QString& settings : encoders)
            EXPECT_EQ(testsupport::x264Option(settings, QStringLiteral("keyint")), GetParam().runs ? 12 : 6);
    }
    // Nothing but the fifty files is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 50);
}

INSTANTIATE_TEST_SUITE_P(Processors, ExportsInARow, ::testing::Values(Machine{2, false}, Machine{12, true}),
                         [](const ::testing::TestParamInfo<Machine>& info) {
                             return info.param.runs ? "TwelveWithRunEncoders" : "TwoWithOneEncoder";
                         });
