// Every container with every video and audio encoder the dialog offers, and
// every audio format, exported for one second through the driver with the
// values the dialog's lists show: FFmpeg takes each, and the file probes
// back with the size, frame rate and sound asked for.
#include "Core/Export/VEConvertManager.h"
#include "Core/Project/VEProject.h"
#include "ExportTestProject.h"
#include "export/ExportChoices.h"
#include "export/ExportItem.h"
#include "export/ExportManager.h"
#include "export/ExportParamsManager.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Turns the encoder catalogue into a list of cases, each exported for real and probed. An empty
// videoCodec marks a case of sound alone, which decides the preset list, the row function and the
// checks used. For each case a copy of the format's preset gets the encoders, the row function
// settles the remaining values, and the size is worked out last. The probed file is then compared
// with that same preset, so the expected values are the ones the dialog would show.
struct Case {
    std::string format, videoCodec, audioCodec;
};

// Pairs each video encoder with the first audio encoder, and each further audio encoder with the
// first video one, instead of crossing them. Three video and two audio encoders give 3 + 1 = 4
// cases, not 6.
std::vector<Case> everyChoice()
{
    const auto catalogue = VEConvertManager::defaultManager();
    std::vector<Case> cases;
    for (const QString& f : catalogue->videoFormat()) {
        const QStringList video = catalogue->videoCodecWithFormat(f);
        const QStringList audio = catalogue->audioCodecWithFormat(f);
        // value(0) yields an empty string where at(0) would fail on an empty list.
        for (const QString& v : video)
            cases.push_back({f.toStdString(), v.toStdString(), audio.value(0).toStdString()});
        // Starts at 1 because the loop above has already covered the first audio encoder.
        for (int i = 1; i < audio.size(); ++i)
            cases.push_back({f.toStdString(), video.value(0).toStdString(), audio.at(i).toStdString()});
    }
    // An audio format's name serves as its encoder's name too.
    for (const QString& a : catalogue->audioFormat())
        cases.push_back({a.toStdString(), "", a.toStdString()});
    return cases;
}

// GoogleTest wants unique names made of letters, digits and underscores. Two names can become
// equal once other characters turn into underscores, as "A-B" and "A.B" would, so the index is
// appended.
std::string nameOf(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.format + "_" + info.param.videoCodec + "_" + info.param.audioCodec;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "_" + std::to_string(info.index);
}

// Returns a copy, since the test and the row functions write into the preset and the store's own
// would carry those values into later cases. Null means the store has no preset for the format.
std::shared_ptr<EditorExportParams> presetFor(const QString& format, bool audio)
{
    const auto& store = ExportParamsManager::defaultManager();
    for (const auto& p : audio ? store.audioParams() : store.videoParams())
        if (p->videoFormart == format)
            return std::make_shared<EditorExportParams>(*p);
    return nullptr;
}

class ExportEveryChoice : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(ExportEveryChoice, IsAcceptedAndProbesBackAsShown)
{
    const Case& c = GetParam();
    const QString format = QString::fromStdString(c.format);
    const bool audioOnly = c.videoCodec.empty();
    auto params = presetFor(format, audioOnly);
    ASSERT_TRUE(params);
    auto project = exporttestproject::oneSecondProject();
    ASSERT_TRUE(project);
    if (audioOnly) {
        exportchoices::audioRow(*params, format);
    } else {
        // The encoders are set before videoRow runs, because the lists it checks the other values
        // against follow the encoder.
        params->video_codes = QString::fromStdString(c.videoCodec);
        params->audio_codes = QString::fromStdString(c.audioCodec);
        params->resolutions = TavloEditorExport::videoQualitySizesWithCodec(params->video_codes, format).value(0);
        exportchoices::videoRow(*params, format, false);
    }
    // Comes after the rows, which may still replace the resolution; the videoSize read further
    // down depends on it.
    ExportParamsManager::defaultManager().updateParamsSize(*params, *project);

    const exporttestproject::ManagedExport run = exporttestproject::exportThroughManager(project, params, QStringLiteral("Every"));
    ASSERT_TRUE(run.ended);
    const std::shared_ptr<ExportItem>& item = run.item;
    const QString& folder = run.folder;
    const QString& failure = run.failure;
    // Debian's FFmpeg has no AMR encoder: that format is refused with a
    // message instead of a broken file.
    const bool encodable = format != "AMR" || avcodec_find_encoder(AV_CODEC_ID_AMR_NB);
    // avcodec_find_encoder returns null when the linked FFmpeg lacks the encoder. Where it has
    // one, AMR goes through the full checks like any other format.
    if (!encodable) {
        EXPECT_EQ(item->status, ExportItem::Failed);
        EXPECT_FALSE(failure.isEmpty());
        EXPECT_TRUE(QDir(folder).isEmpty());
        return;
    }
    ASSERT_EQ(item->status, ExportItem::Finished) << failure.toStdString();

    const QString path = folder + "/Every." + ExportManager::extensionForFormat(format);
    const auto probe = exporttestproject::probe(path);
    EXPECT_FALSE(probe.audioCodec.isEmpty()) << path.toStdString();
    EXPECT_EQ(probe.sampleRate, params->sample_rates.toInt());
    EXPECT_EQ(probe.channels, params->channels == "Mono" ? 1 : 2);
    if (audioOnly) {
        EXPECT_TRUE(probe.videoCodec.isEmpty());
        return;
    }
    // The encoder gets even sides, so the probe is compared with the rounded size: 853.33 by 480
    // becomes 854 by 480.
    const QSizeF size = *ExportManager::encodedSize(params->videoSize);
    EXPECT_EQ(probe.width, int(size.width()));
    EXPECT_EQ(probe.height, int(size.height()));
    EXPECT_NEAR(probe.fps, params->frame_rates.toDouble(), 0.05) << params->frame_rates.toStdString();
    if (probe.duration > 0) // the SWF reader gives no duration
        EXPECT_NEAR(probe.duration, 1.0, 0.25);
}

// The cases are listed when the tests are registered, before any of them runs, so everyChoice can
// rely on nothing a test sets up.
INSTANTIATE_TEST_SUITE_P(Dialog, ExportEveryChoice, ::testing::ValuesIn(everyChoice()), nameOf);
