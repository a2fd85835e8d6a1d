/*
 * Checks how media files are measured and how the results are kept. Small clips, a sound file and
 * pictures are written to temporary folders and probed, and the info map is compared with the
 * numbers they were made from. The cache tests also work out the store key themselves and read or
 * plant entries under it, which tells a served answer from a fresh measurement. The last two tests
 * cover a probe object of its own and a photo that carries an orientation mark.
 */
#include "Core/Export/VEMediaProbe.h"
#include "Core/Project/VEImageSource.h"

#include "ExportTestSupport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QBuffer>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The result and the counter are locals read straight after the call, so the callback has to run
// exactly once before fetchFileEncodeInfoFromPath returns.
QVariantMap probe(const QString& path, const QString& identifier = {})
{
    QVariantMap result;
    int calls = 0;
    VEMediaProbe::fetchFileEncodeInfoFromPath(path, identifier, [&](const QVariantMap& info) {
        result = info;
        ++calls;
    });
    EXPECT_EQ(calls, 1);
    return result;
}

} // namespace

TEST(VEMediaProbeCache, LivesInTheUsersCacheFolderKeyedByPathSizeAndTime)
{
    EXPECT_TRUE(VEMediaInfoSave::cachePath().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)));

    const QDir one(testsupport::makeTempFolder());
    const QDir two(testsupport::makeTempFolder());
    const exporttest::Job job{"mkv", "MPEG-4", "AAC", 96, 64, 25, 30, 44100, "Stereo"};
    ASSERT_EQ(exporttest::writeJob(one.filePath("clip.mkv"), job), "");
    ASSERT_TRUE(QFile::copy(one.filePath("clip.mkv"), two.filePath("clip.mkv")));
    // Same name and size, another folder: another key.
    EXPECT_NE(VEMediaProbe::pathKey(one.filePath("clip.mkv")), VEMediaProbe::pathKey(two.filePath("clip.mkv")));

    const QVariantMap first = probe(one.filePath("clip.mkv"));
    EXPECT_EQ(first.value("BaseInfoVideoSize").toString(), "{96.000,64.000}");
    EXPECT_EQ(first.value("BaseInfoVideoType").toString(), "MKV");
    EXPECT_EQ(first.value("BaseInfoKeyFrameInterval").toDouble(), 10.0);
    // 30 pictures at 25 a second last 30 / 25 = 1.2 s.
    EXPECT_NEAR(first.value("BaseInfoDuration").toDouble(), 1.2, 0.05);
    // The first probe must have left its whole map in the store under the path's key, not just
    // returned it.
    EXPECT_EQ(VEMediaInfoSave::defaultInfoSave().readPlistWithIdentifier(VEMediaProbe::pathKey(one.filePath("clip.mkv"))),
              first);

    // A file rewritten in place (same size, new time) is measured again.
    const QString path = one.filePath("clip.mkv");
    // Taken before the time changes, since the key is worked out from the file as it stands at the
    // call.
    const QString oldKey = VEMediaProbe::pathKey(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A full hour back makes the new time differ however coarsely the file system stores times;
    // the size stays the same, so only the time can change the key.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_NE(VEMediaProbe::pathKey(path), oldKey);
}

TEST(VEMediaProbeCache, AnIdentifierEntryComesFirstAndPicturesAreNotKept)
{
    const QDir folder(testsupport::makeTempFolder());
    const QString path = folder.filePath("tone.m4a");
    ASSERT_EQ(exporttest::writeJob(path, {"m4a", nullptr, "AAC", 0, 0, 25, 20, 22050, "Mono"}), "");
    const QVariantMap measured = probe(path);
    EXPECT_EQ(measured.value("BaseInfoSample").toInt(), 22050);
    EXPECT_EQ(measured.value("BaseInfoNumberChannels").toInt(), 2);
    EXPECT_EQ(measured.value("BaseInfoVideoSize").toString(), "{0.000,0.000}");
    EXPECT_EQ(measured.value("BaseInfoAudioCodec").toString(), "AAC");

    // 12345 is not the file's real rate of 22050, so getting it back proves that the planted entry
    // was served. The entry carries the BaseInfoMeasure value of a real measurement, which is what
    // makes it acceptable.
    const QVariantMap marked{{"BaseInfoSample", 12345}, {"BaseInfoMeasure", measured.value("BaseInfoMeasure")}};
    // This entry has no BaseInfoMeasure, so it must be passed over and the file measured, giving
    // 22050 and not 54321.
    ASSERT_TRUE(VEMediaInfoSave::defaultInfoSave().writePlist({{"BaseInfoSample", 54321}}, "clip-id-8"));
    EXPECT_EQ(probe(path, "clip-id-8").value("BaseInfoSample").toInt(), 22050)
        << "an entry kept by an earlier way of measuring is measured again";
    ASSERT_TRUE(VEMediaInfoSave::defaultInfoSave().writePlist(marked, "clip-id-7"));
    EXPECT_EQ(probe(path, "clip-id-7"), marked);

    const QString picture = folder.filePath("still.png");
    QImage(30, 20, QImage::Format_ARGB32).save(picture);
    // A picture yields its size and nothing else; the comparison is on the whole map, so an extra
    // key would fail it.
    EXPECT_EQ(probe(picture), (QVariantMap{{"BaseInfoVideoSize", "{30.000,20.000}"}}));
    EXPECT_FALSE(VEMediaInfoSave::defaultInfoSave().readPlistWithIdentifier(VEMediaProbe::pathKey(picture)));
}

TEST(VEMediaProbe, AProbeObjectProbesOnceAndNamesAMissingInput)
{
    QVariantMap error;
    // A missing file leaves the object without an input path and puts the reason in the caller's
    // error map.
    VEMediaProbe missing("/nonexistent/gone.mp4", &error);
    EXPECT_TRUE(missing.inputPath().isEmpty());
    EXPECT_EQ(error.value("info").toString(), "input file no exist");

    const QString path = QDir(testsupport::makeTempFolder()).filePath("once.mkv");
    ASSERT_EQ(exporttest::writeJob(path, {"mkv", "MPEG-4", "AAC", 64, 48, 25, 10, 44100, "Stereo"}), "");
    VEMediaProbe probe(path, &error);
    const QVariantMap first = probe.inputSourceInfo();
    // With the file gone, the second answer can only come from what the object kept of the first.
    QFile::remove(path);
    EXPECT_EQ(probe.inputSourceInfo(), first);
}

TEST(VEMediaProbe, APhotoStoredTurnedIsMeasuredAndDecodedUpright)
{
    // Stored 40 x 20, red left and blue right, with the mark that shows it a quarter turned clockwise.
    QImage stored(40, 20, QImage::Format_RGB32);
    stored.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            stored.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && stored.save(&buffer, "JPEG", 95));
    }
    const QString path = QDir(testsupport::makeTempFolder()).filePath("turned.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mediafixture::withOrientationMark(jpeg, 6));
    file.close();

    EXPECT_EQ(probe(path).value("BaseInfoVideoSize").toString(), "{20.000,40.000}");
    const QImage shown = VEImageSource::pictureWithPath(path);
    ASSERT_EQ(shown.size(), QSize(20, 40));
    // A quarter turn clockwise brings the stored left half to the top: rows 0 to 19 are red and 20
    // to 39 blue. The samples at rows 5 and 35 lie well away from that edge, and the limit of 200
    // leaves room for JPEG loss.
    EXPECT_GT(qRed(shown.pixel(10, 5)), 200) << "red on top";
    EXPECT_GT(qBlue(shown.pixel(10, 35)), 200) << "blue below";
}
