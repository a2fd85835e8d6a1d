/*
 * Probes small media files generated on the spot and compares the reported facts with the options
 * they were made from. Answers for media files are cached by file name and size, which is why the
 * fixtures use unique names and why a file must have its final bytes before its first probe.
 * Pictures and missing files are not cached. The convert manager's extension lists are checked
 * here too.
 */
#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VEMediaProbe.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Returns the answer and checks that the callback ran exactly once. The lambda writes to locals by
// reference, so this relies on the callback running before the fetch returns.
QVariantMap probe(const QString& path)
{
    QVariantMap result;
    int calls = 0;
    VEMediaProbe::fetchFileEncodeInfoFromPath(path, [&](const QVariantMap& info) {
        result = info;
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    return result;
}

} // namespace

TEST(VEMediaProbe, ReportsTheFactsOfAVideoWithSound)
{
    const QString path = mediafixture::uniquePath("probe_av", "mp4");
    mediafixture::Options options;
    // 50 frames at the default 25 per second make the 2 seconds expected below.
    options.frames = 50;
    ASSERT_TRUE(mediafixture::write(path, options));

    const QVariantMap info = probe(path);
    EXPECT_EQ(info.value("BaseInfoVideoSize").toString(), "{64.000,48.000}");
    EXPECT_NEAR(info.value("BaseInfoDuration").toDouble(), 2.0, 0.1);
    EXPECT_EQ(info.value("BaseInfoVideoCodec").toString(), "MPEG-4");
    EXPECT_EQ(info.value("BaseInfoAudioCodec").toString(), "AAC");
    EXPECT_NEAR(info.value("BaseInfoFrameRate").toDouble(), 25.0, 0.01);
    EXPECT_EQ(info.value("BaseInfoSample").toInt(), 44100);
    EXPECT_EQ(info.value("BaseInfoNumberChannels").toInt(), 2);
    EXPECT_EQ(info.value("BaseInfoVideoAngle").toInt(), 0);
    EXPECT_EQ(info.value("BaseInfoFileExtension").toString(), "mp4");
    EXPECT_TRUE(info.value("BaseInfoContainAudio").toBool());

    // The second probe is answered from the cache, even once the file is gone
    // (the key is the file's name and size).
    const QString copy = QDir(testsupport::makeTempFolder()).filePath(QFileInfo(path).fileName());
    // The copy lies in another folder but has the same name and size, so it has the same cache key
    // as the removed original.
    ASSERT_TRUE(QFile::copy(path, copy));
    QFile::remove(path);
    EXPECT_EQ(probe(copy), info);
}

TEST(VEMediaProbe, MonoAudioCountsAsTwoChannelsAndAudioFilesHaveNoVideoValues)
{
    const QString path = mediafixture::uniquePath("mono_tone", "m4a");
    mediafixture::Options options;
    options.video = false;
    options.channels = 1;
    ASSERT_TRUE(mediafixture::write(path, options));

    const QVariantMap info = probe(path);
    // One channel was written, yet two are reported.
    EXPECT_EQ(info.value("BaseInfoNumberChannels").toInt(), 2);
    // Without a video stream the size and the frame rate are still there as zeros, but the codec
    // key is absent, so test for video with contains().
    EXPECT_EQ(info.value("BaseInfoVideoSize").toString(), "{0.000,0.000}");
    EXPECT_FALSE(info.contains("BaseInfoVideoCodec"));
    EXPECT_EQ(info.value("BaseInfoFrameRate").toDouble(), 0.0);
    EXPECT_TRUE(info.value("BaseInfoContainAudio").toBool());
}

TEST(VEMediaProbe, ReportsRotationAndMeasuresPicturesWithoutCaching)
{
    const QString rotated = mediafixture::uniquePath("rotated90", "mp4");
    mediafixture::Options options;
    options.rotation = 90;
    options.audio = false;
    ASSERT_TRUE(mediafixture::write(rotated, options));
    const QVariantMap info = probe(rotated);
    EXPECT_EQ(info.value("BaseInfoVideoAngle").toInt(), 90);
    EXPECT_FALSE(info.value("BaseInfoContainAudio").toBool());

    const QString picture = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("picture.png"));
    QImage(30, 20, QImage::Format_ARGB32).save(picture);
    // A picture's answer holds its size and nothing else. The same path is then rewritten one
    // pixel wider, and a kept answer would still say 30.
    EXPECT_EQ(probe(picture), (QVariantMap{{"BaseInfoVideoSize", "{30.000,20.000}"}}));
    QImage(31, 20, QImage::Format_ARGB32).save(picture);
    EXPECT_EQ(probe(picture).value("BaseInfoVideoSize").toString(), "{31.000,20.000}");
}

TEST(VEMediaProbe, AMissingFileGivesAnEmptyAnswerThatIsNotKept)
{
    const QString path = QStringLiteral("/nonexistent/missing_clip.mov");
    EXPECT_TRUE(probe(path).isEmpty());
    // The lookup goes straight to the store under the probe's own key. Had the failure been kept,
    // a file that turned up later under that key would go on reading as empty.
    EXPECT_FALSE(VEMediaInfoSave::defaultInfoSave().readPlistWithIdentifier(VEMediaProbe::pathKey(path)));
}

TEST(VEConvertManager, ExtensionListsEndAsTheCatalogueSays)
{
    const QStringList video = VEConvertManager::deafultManager()->supportVideoExtensions();
    ASSERT_GE(video.size(), 6);
    // Order and repeats are part of what is fixed here: "avi" is in the list twice, so removing
    // duplicates would fail the count below.
    EXPECT_EQ(video.mid(video.size() - 4), (QStringList{"rmvb", "webm", "asf", "dat"}));
    EXPECT_EQ(video.count("rm"), 1);
    EXPECT_EQ(video.count("mkv"), 1);
    EXPECT_EQ(video.count("avi"), 2);
    EXPECT_EQ(VEConvertManager::defaultManager()->supportAudioExtensions().size(), 14);
}

// A file whose header states a length its streams do not hold (a movie
// header of 0xFFFFFFFF thousandths: 1193 hours) is measured by what it holds.
TEST(VEMediaProbe, AStatedLengthBeyondTheStreamsGivesWayToTheirRealLength)
{
    struct Case {
        const char* stem;
        const char* extension;
        bool video;
        bool lies;
        double seconds;
    };
    for (const Case& c : {Case{"lying_av", "mp4", true, true, 10.0}, Case{"lying_sound", "m4a", false, true, 6.5},
                          Case{"honest_av", "mp4", true, false, 10.0}}) {
        SCOPED_TRACE(c.stem);
        const QString path = mediafixture::uniquePath(c.stem, c.extension);
        mediafixture::Options options;
        options.video = c.video;
        options.width = 96;
        options.height = 54;
        // 6.5 seconds give int(162.5) = 162 frames, or 6.48 seconds at 25 per second, which is
        // still within the 0.1 tolerance used below.
        options.frames = int(c.seconds * 25);
        ASSERT_TRUE(mediafixture::write(path, options));
        if (c.lies) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            const qsizetype at = bytes.indexOf("mvhd");
            ASSERT_GT(at, 0);
            // The offset below holds for version 0 alone: 4 bytes of tag, 4 of version and flags,
            // two dates of 4 and a time scale of 4 make 20. Version 1 has 8-byte dates, which
            // would move the duration.
            ASSERT_EQ(bytes[at + 4], 0) << "a version-0 movie header";
            // The duration follows the version, flags, two dates and the time scale.
            for (int i = 0; i < 4; ++i)
                bytes[at + 20 + i] = char(0xFF);
            // Reading left the position at the end, so without this the bytes would be appended
            // instead of written over the old ones.
            file.seek(0);
            file.write(bytes);
        }
        // The header is changed before this first probe because the change keeps the name and the
        // size: an answer cached earlier would be returned again.
        const QVariantMap info = probe(path);
        EXPECT_NEAR(info.value("BaseInfoDuration").toDouble(), c.seconds, 0.1);
        if (c.video) {
            EXPECT_EQ(info.value("BaseInfoVideoSize").toString(), "{96.000,54.000}");
            EXPECT_NEAR(info.value("BaseInfoFrameRate").toDouble(), 25.0, 0.01);
        }
        EXPECT_TRUE(info.value("BaseInfoContainAudio").toBool());
    }
}
