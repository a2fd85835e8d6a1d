/*
 * Builds projects in memory and checks the record that saveInfoWithProject makes of them, then the
 * dictionary form of such a record. Data runs from the project's clip lists, plain fields, editor
 * state and export settings into the record, and from there through savedInfo and back through
 * initWithDict. No package is written or read here; zip paths are plain strings. Each project made
 * with init is cleared once its checks are done.
 */
#include "projects/ProjectInfo_ZipModel.h"

#include "projects/ProjectEditorState.h"
#include "projects/TavloEditorExport.h"

#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoSource.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

// The expected types add up: an audio clip among the annotations gives 1, a video clip among the
// assets gives 2, and both give 1 + 2 = 3.
TEST(ProjectInfo_ZipModel, MediaTypeCountsVideoAssetsAndAudioAnnotations)
{
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<VESource>> assets;
        std::vector<std::shared_ptr<VESource>> annotations;
        int32_t type;
    };
    const std::vector<Case> cases = {
        {"video and music", {std::make_shared<VEImageSource>(), std::make_shared<VEVideoSource>()},
         {std::make_shared<VETextSource>(), std::make_shared<VEAudioSource>()}, 3},
        {"images and text", {std::make_shared<VEImageSource>()}, {std::make_shared<VETextSource>()}, 0},
        {"audio only", {}, {std::make_shared<VEAudioSource>()}, 1},
        {"video only", {std::make_shared<VEVideoSource>()}, {}, 2},
        // An audio clip among the assets is not music.
        {"audio asset", {std::make_shared<VEAudioSource>()}, {}, 0},
    };
    // A new project for each case keeps the clips of one case from counting in the next.
    for (const Case& c : cases) {
        auto project = VEProject::init();
        project->setAssetClips(c.assets);
        project->setAnnotations(c.annotations);
        EXPECT_EQ(ProjectInfo_ZipModel::mediaTypeWithProject(*project), c.type) << c.what;
        // The record must carry the same number as the direct call above.
        EXPECT_EQ(ProjectInfo_ZipModel::saveInfoWithProject(*project)->mediaType, c.type) << c.what;
        project->clear();
    }
}

TEST(ProjectInfo_ZipModel, ARecordDescribesTheProjectAndItsExportSettings)
{
    auto project = VEProject::init();
    // Inside the test's home: a project's folder is made when its path is set.
    const QString folder = QDir::homePath() + QStringLiteral("/tempProject/42");
    project->setProjectPath(folder);
    project->setProjectID(QStringLiteral("2312312359591"));
    project->setCreateTime(1600000001);
    project->setFps(29.97);
    project->setVideoSize(QSizeF(1080, 1350));
    // The reference matters: the names set below must land in the project's own state, where
    // saveInfoWithProject finds them.
    auto& state = ProjectEditorState::of(*project);
    state.zip_projectName = QStringLiteral("Trip");
    state.zipPath = QStringLiteral("/m/Trip.tvpj");

    // Whole seconds, so a record made within the same second has an equal time; hence "at least"
    // and not "later" below.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    auto plain = ProjectInfo_ZipModel::saveInfoWithProject(*project);
    EXPECT_EQ(plain->zipPath, "/m/Trip.tvpj");
    EXPECT_EQ(plain->projectName, "Trip");
    EXPECT_EQ(plain->projectID, "2312312359591");
    EXPECT_EQ(plain->projectPath, folder);
    EXPECT_EQ(plain->createTime, 1600000001);
    EXPECT_GE(plain->modifyTime, before);
    EXPECT_DOUBLE_EQ(plain->fps, 29.97);
    EXPECT_EQ(plain->videoSize, QSizeF(1080, 1350));
    // The engine's plain slot has no parameter set: the defaults stand in.
    EXPECT_EQ(QStringList({plain->videoFormart, plain->audioFormart, plain->sample_rates, plain->audioChannel}),
              QStringList({"H264", "AAC", "44100", "Mono"}));

    auto settings = std::make_shared<TavloEditorExport>();
    project->setEditorExport(settings);
    // Settings without a parameter set must give the defaults too, not fail on the missing set.
    auto noParams = ProjectInfo_ZipModel::saveInfoWithProject(*project);
    EXPECT_EQ(noParams->sample_rates, "44100");
    auto params = std::make_shared<EditorExportParams>();
    params->video_codes = QStringLiteral("HEVC");
    params->sample_rates = QStringLiteral("48000");
    params->channels = QStringLiteral("Stereo");
    // The project already holds these settings by shared pointer, so the next record sees the new
    // set without another setEditorExport.
    settings->setVideoExportParams(params);
    auto withParams = ProjectInfo_ZipModel::saveInfoWithProject(*project);
    EXPECT_EQ(QStringList({withParams->videoFormart, withParams->audioFormart, withParams->sample_rates,
                           withParams->audioChannel}),
              QStringList({"HEVC", "AAC", "48000", "Stereo"}));
    project->clear();
}

TEST(ProjectInfo_ZipModel, TheDictionaryFormRoundTrips)
{
    // projectName and audioFormart are left unset on purpose of the checks below: a null string
    // must get no key in the dictionary.
    ProjectInfo_ZipModel record;
    record.mediaType = 2;
    record.zipPath = QStringLiteral("/m/Trip.tvpj");
    record.projectID = QStringLiteral("230101020304999");
    record.duration = 0.1;
    record.fps = 12.3456789;
    record.createTime = 1500000000;
    record.modifyTime = 1700000123;
    record.videoSize = QSizeF(1920, 1080);
    record.videoFormart = QStringLiteral("H264");

    const QVariantMap dict = record.savedInfo();
    EXPECT_EQ(dict.value("videoSize").toString(), "{1920, 1080}");
    // The type is checked apart from the text, because toString on an integer would give "2" as
    // well.
    EXPECT_EQ(dict.value("mediaType").typeId(), QMetaType::QString);
    EXPECT_EQ(dict.value("mediaType").toString(), "2");
    EXPECT_FALSE(dict.contains("projectName"));
    EXPECT_FALSE(dict.contains("audioFormart"));
    EXPECT_TRUE(dict.contains("createTime"));

    auto back = ProjectInfo_ZipModel::initWithDict(dict);
    EXPECT_EQ(back->mediaType, 2);
    EXPECT_EQ(back->zipPath, record.zipPath);
    EXPECT_EQ(back->projectID, record.projectID);
    EXPECT_TRUE(back->projectName.isNull());
    // The timestamp must come back to the second. A float has steps of 128 at this size, so
    // 1700000123 would not survive one.
    EXPECT_EQ(back->modifyTime, 1700000123);
    EXPECT_EQ(back->createTime, 1500000000);
    EXPECT_EQ(back->videoSize, QSizeF(1920, 1080));
    // Times and rates come back at single precision.
    EXPECT_EQ(back->duration, 0.10000000149011612);
    // The expected value takes the same path: rounded to the nearest float, then widened to
    // double, and compared exactly.
    EXPECT_EQ(back->fps, double(12.3456789f));

    // Missing keys differ by field: the zip path becomes empty but not null, the video format
    // stays null and the time is 0. A text that is no size gives 0 by 0, not the invalid -1 by -1
    // of a default QSizeF.
    auto bare = ProjectInfo_ZipModel::initWithDict({{"videoSize", "not a size"}});
    EXPECT_FALSE(bare->zipPath.isNull());
    EXPECT_TRUE(bare->zipPath.isEmpty());
    EXPECT_EQ(bare->videoSize, QSizeF(0, 0));
    EXPECT_EQ(bare->modifyTime, 0);
    EXPECT_TRUE(bare->videoFormart.isNull());
}
