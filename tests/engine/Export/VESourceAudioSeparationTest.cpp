/*
 * Checks the splitting of a video clip's sound into a file of its own: first where that file is
 * placed and how it is named, then a real run on a small clip. The run reports through a callback
 * that needs the main loop pumped, so the tests go through one waiting helper. Its result
 * separates three outcomes: a path, an empty path for a failure, and no callback at all.
 */
#include "Core/Export/VESourceAudioSeparation.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"

#include "ExportTestSupport.h"
#include "support/TestSupport.h"

#include "platform/foundation/AppFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// An empty optional means that no callback came within the time; an optional holding empty text
// means that the callback came and reported a failure. Tests that expect no callback pass a short
// timeout, because they always wait it out in full.
std::optional<QString> waitForPath(const std::shared_ptr<VESource>& clip, int timeoutMs = 20000)
{
    std::optional<QString> result;
    vesourceaudio::separateAudio(clip, [&](const QString& path) { result = path; });
    QDeadlineTimer deadline(timeoutMs);
    while (!result && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    return result;
}

} // namespace

TEST(VESourceAudioSeparation, NamesTheFileAfterTheClipInOneSafeComponent)
{
    auto project = VEProject::init();
    project->setProjectPath(QDir(testsupport::makeTempFolder()).filePath("P7"));
    auto clip = std::make_shared<VEVideoSource>();
    clip->setProject(project);
    clip->setSourceID("ID-41");
    auto info = std::make_shared<VESourceInfo>();
    info->setTempTagName("Interview.mov");
    clip->setInfo(info);
    const QString library = foundation::AppFolders::userLibrary();
    // The project folder's last part names the subfolder, and the file is the source ID, an
    // underscore and the tag name with .mov replaced by .m4a.
    EXPECT_EQ(vesourceaudio::separatedAudioPath(*clip), QDir(library).filePath("SeparateAudio/P7/ID-41_Interview.m4a"));

    // The tag name is free text, so slashes and parent steps in it must not move the file out of
    // the project's subfolder.
    info->setTempTagName("../../escape/name.mov");
    const QString path = vesourceaudio::separatedAudioPath(*clip);
    EXPECT_EQ(QFileInfo(path).path(), QDir(library).filePath("SeparateAudio/P7"));
    EXPECT_FALSE(QFileInfo(path).fileName().contains('/'));
}

TEST(VESourceAudioSeparation, CopiesTheSoundOnceAndReportsAClipWithoutSound)
{
    const QDir folder(testsupport::makeTempFolder());
    auto project = VEProject::init();
    project->setProjectPath(folder.filePath("Sep"));
    const QString withSound = folder.filePath("talk.mp4");
    ASSERT_EQ(exporttest::writeJob(withSound, {"mp4", "MPEG-4", "AAC", 64, 48, 25, 25, 44100, "Stereo"}), "");
    auto clip = std::make_shared<VEVideoSource>();
    clip->setProject(project);
    clip->setSourceID("S1");
    clip->setFilePath(withSound);
    const auto written = waitForPath(clip);
    ASSERT_TRUE(written);
    ASSERT_FALSE(written->isEmpty());
    EXPECT_TRUE(clip->isSeparateAudio());
    // Read from the written file itself: the sound is still AAC, no video stream came along, and
    // 25 pictures at 25 a second give 1 s.
    const exporttest::MediaFacts facts = exporttest::readBack(*written);
    EXPECT_EQ(facts.audioCodec, "aac");
    EXPECT_EQ(facts.videoCodec, "");
    EXPECT_NEAR(facts.audioDuration, 1.0, 0.05);
    // A separated clip is not served again.
    EXPECT_FALSE(waitForPath(clip, 300));

    // A clip whose file cannot be read still completes, with the empty text.
    auto mute = std::make_shared<VEVideoSource>();
    mute->setProject(project);
    mute->setSourceID("S2");
    mute->setFilePath(folder.filePath("missing.mp4"));
    const auto failed = waitForPath(mute);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->isEmpty());
    EXPECT_FALSE(mute->isSeparateAudio());
    // An audio clip is not served.
    EXPECT_FALSE(waitForPath(std::make_shared<VEAudioSource>(), 300));
}
