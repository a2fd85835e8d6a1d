/*
 * Checks the shared model's helpers for time and size texts, video durations, free file names and
 * folder listings. The inputs are real files in temporary folders, some made to an exact length to
 * hit the points where a unit changes. The tests use one shared model object, so a setting changed
 * in one of them would carry over to the next.
 */
#include "uikit/TavloProModel.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Makes a file of an exact length. The ASSERT inside leaves this helper but not the calling test.
void writeBytes(const QString& path, qint64 count)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // resize() sets the length without passing data through a buffer, which keeps the case of just
    // over 1 GB cheap.
    file.resize(count);
}
} // namespace

TEST(TavloProModel, ClockAndSizeTexts)
{
    TavloProModel& model = TavloProModel::shareModel();
    EXPECT_TRUE(QFileInfo(model.defaultConvertPath).isDir());
    EXPECT_TRUE(model.defaultConvertPath.endsWith(QStringLiteral("Tavlo Editor/Export")));
    EXPECT_EQ(model.shapeColor, QColor(0x00, 0xE7, 0xBC));

    // 3725.5 s is 1 h, 2 min, 5 s and 500 ms. Hours do not wrap at 24 or 100: 362439 = 100 x 3600
    // + 40 x 60 + 39.
    struct Clock {
        bool ms;
        double seconds;
        const char* text;
    } clocks[] = {{true, 3725.5, "01:02:05:500"}, {false, 0.00005, "00:00:00"}, {true, 0, "00:00:00:000"},
                  {false, 362439.25, "100:40:39"}};
    for (const Clock& c : clocks)
        EXPECT_EQ(model.completeTimeFormat(c.ms, c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    // The fraction is dropped, not rounded, and the hours part appears once there is a full hour.
    EXPECT_EQ(model.videoDurationStringWithValue(59.9), QStringLiteral("00:59"));
    EXPECT_EQ(model.videoDurationStringWithValue(3600), QStringLiteral("01:00:00"));
    EXPECT_EQ(model.videoDurationStringWithValue(0), QStringLiteral("--:--:--"));
    // The placeholder text shows zeros for a zero duration, where the function above gives dashes.
    EXPECT_EQ(model.videoLengthPlaceholdStringWithDuration(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(model.returnTimeInfoWithSecond(65), QStringLiteral("01 min(s)  05 sec(s) left"));
    EXPECT_EQ(model.returnTimeInfoWithSecond(45), QStringLiteral("45 sec(s) left"));
    EXPECT_EQ(model.returnTimeInfoWithSecond(60), QStringLiteral("01 min(s)  00 sec(s) left"));
    // Minutes and seconds are padded to two digits, the hour is not.
    EXPECT_EQ(model.returnTimeInfoWithSecond(3725), QStringLiteral("1 hour(s) 02 min(s)  05 sec(s) left"));

    const QString folder = testsupport::makeTempFolder(QStringLiteral("sizes"));
    // A unit changes above its limit, not at it: 1024 bytes are still B and 1048576 are still KB,
    // while 1025 / 1024 is shown as 1.00KB.
    struct Size {
        qint64 bytes;
        const char* text;
    } sizes[] = {{1024, "1024B"}, {1025, "1.00KB"}, {1048576, "1024.00KB"}, {1073741825, "1.00GB"}};
    for (const Size& s : sizes) {
        const QString path = folder + QStringLiteral("/f%1").arg(s.bytes);
        writeBytes(path, s.bytes);
        EXPECT_EQ(model.fileSizeStringWithPath(path), QString::fromLatin1(s.text));
    }
    EXPECT_EQ(model.fileSizeStringWithPath(folder + QStringLiteral("/none")), QString());
    // This size is a number in megabytes: 1048576 / (1024 x 1024) = 1.
    EXPECT_EQ(model.fileSizeWithPath(folder + QStringLiteral("/f1048576")), 1.0);

    EXPECT_DOUBLE_EQ(model.standardTimeStringToFloat(QStringLiteral("01:02:03:500")), 3723.5);
    // The parser wants two digits for the hour; other forms give 0 and no partial result.
    EXPECT_EQ(model.standardTimeStringToFloat(QStringLiteral("1:02:03:500")), 0);
    EXPECT_EQ(model.curDateString().size(), 14);
    EXPECT_EQ(TavloProModel::localizedStringWithBaseAnimationType(6), QStringLiteral("Zoom In"));
    // Numbers without a name give an empty string, on either side of the named ones.
    EXPECT_EQ(TavloProModel::localizedStringWithBaseAnimationType(12), QString());
    EXPECT_EQ(TavloProModel::localizedStringWithBaseAnimationType(0), QString());
    EXPECT_EQ(TavloProModel::localizedStringWithCycleAnimationType(11), QString());
    // A file that exists but holds no video counts as 0 seconds.
    EXPECT_EQ(model.returnVideoDurationWithPath(folder + QStringLiteral("/f1024")), 0);
}

TEST(TavloProModel, VideoDurationsComeFromPlainFilesOnly)
{
    TavloProModel& model = TavloProModel::shareModel();
    mediafixture::Options options;
    options.frames = 75;  // 3 s at 25 fps
    options.audio = false;
    const QString clip = mediafixture::make(QStringLiteral("duration"), QStringLiteral("mp4"), options);
    ASSERT_FALSE(clip.isEmpty());
    EXPECT_EQ(model.returnVideoDurationWithPath(clip), 3);

    // A concat list is read only as the bytes it is, never as the clip it names.
    const QString list = QFileInfo(clip).dir().filePath(QStringLiteral("list.ffconcat"));
    // The list lies beside the clip and names it without a folder, so a reader that followed it
    // would find the clip and report 3 s.
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ffconcat version 1.0\nfile '" + QFileInfo(clip).fileName().toUtf8() + "'\nduration 3.0\n");
    // Closing writes out the buffered text before the model opens the file.
    file.close();
    EXPECT_EQ(model.returnVideoDurationWithPath(list), 0);
}

TEST(TavloProModel, FreeNamesAndListings)
{
    TavloProModel& model = TavloProModel::shareModel();
    const QString folder = testsupport::makeTempFolder(QStringLiteral("listing"));
    writeBytes(folder + QStringLiteral("/clip.mov"), 3);
    writeBytes(folder + QStringLiteral("/clip-1.mov"), 3);
    // The plain name and -1 are both taken, so the first free number is 2.
    EXPECT_EQ(model.returnValidFilePath(folder + QStringLiteral("/clip.mov")), folder + QStringLiteral("/clip-2.mov"));
    EXPECT_EQ(model.returnValidFilePath(folder + QStringLiteral("/new.mov")), folder + QStringLiteral("/new.mov"));

    QDir(folder).mkpath(QStringLiteral("a"));
    QDir(folder).mkpath(QStringLiteral("b"));
    writeBytes(folder + QStringLiteral("/a/x.png"), 1);
    writeBytes(folder + QStringLiteral("/b/y.png"), 1);
    // A link back to the folder is an entry, never a way round in circles.
    QFile::link(folder, folder + QStringLiteral("/b/loop"));
    int calls = 0;
    QStringList last;
    model.listFilesWithPath(folder, true, [&](const std::optional<QStringList>& files, const QString& error) {
        ++calls;
        EXPECT_TRUE(error.isEmpty());
        last = files.value_or(QStringList());
    });
    // One call per real folder: the top one, a and b. Following the link would add more.
    EXPECT_EQ(calls, 3);
    // The last call holds everything found so far: two clips, x.png, y.png and the link. The
    // folders a and b are not among them.
    EXPECT_EQ(last.size(), 5);
    EXPECT_TRUE(last.contains(folder + QStringLiteral("/b/loop")));

    model.listFilesWithPath(folder, false, [&](const std::optional<QStringList>& files, const QString&) {
        last = files.value_or(QStringList());
    });
    // Without recursion the folders are listed as entries: two clips, a and b.
    EXPECT_EQ(last.size(), 4);
    bool failed = false;
    model.listFilesWithPath(folder + QStringLiteral("/missing"), [&](const std::optional<QStringList>& files, const QString& error) {
        // Failure is told by an absent list together with an error text, which sets it apart from
        // an empty folder.
        failed = !files && !error.isEmpty();
    });
    EXPECT_TRUE(failed);
}
