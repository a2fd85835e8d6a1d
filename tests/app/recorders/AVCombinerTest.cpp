// The joiner: a 5 s picture and a 5.5 s sound become one movie whose streams
// probe right, with the sound cut at the picture's end; an earlier "-final"
// file is replaced only by a whole join; without a sound file the picture is
// copied; a sound file that is missing or unreadable fails the join and
// leaves no file; container types by extension.

#include "recorders/screen/AVCombiner.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

struct Stream {
    AVMediaType type;
    AVCodecID codec;
    double seconds;
};

std::vector<Stream> streamsOf(const QString& path, QString* container = nullptr)
{
    AVFormatContext* input = nullptr;
    std::vector<Stream> list;
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return list;
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        if (container)
            *container = QString::fromLatin1(input->iformat->name);
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            const AVStream* s = input->streams[i];
            list.push_back({s->codecpar->codec_type, s->codecpar->codec_id, s->duration * av_q2d(s->time_base)});
        }
    }
    avformat_close_input(&input);
    return list;
}

struct Joined {
    bool done = false;
    QString output, error;
    std::vector<float> progress;
};

Joined join(AVCombiner& combiner, const QString& video, const QString& audio, bool* started = nullptr)
{
    Joined j;
    const bool s = combiner.combinerWithVideoPath(video, audio, true, QStringLiteral("passthrough"),
                                                  [&](float f) { j.progress.push_back(f); },
                                                  [&](const QString& output, const QString& error) {
                                                      j.done = true;
                                                      j.output = output;
                                                      j.error = error;
                                                  });
    if (started)
        *started = s;
    EXPECT_FALSE(j.done) << "the completion comes on a later turn";
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return j.done; }, 30));
    return j;
}

class AVCombinerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = QDir(testsupport::makeTempFolder(QStringLiteral("join")));
        mediafixture::Options picture;
        picture.audio = false;
        picture.width = 96;
        picture.height = 54;
        picture.fps = 30;
        picture.frames = 150;
        mediafixture::Options sound;
        sound.video = false;
        sound.frames = 165; // 5.5 s at the picture's 30 frames a second
        sound.fps = 30;
        sound.toneFrequency = 1000;
        video = folder.filePath(QStringLiteral("rec.mp4"));
        audio = folder.filePath(QStringLiteral("rec.m4a"));
        ASSERT_TRUE(mediafixture::write(video, picture));
        ASSERT_TRUE(mediafixture::write(audio, sound));
    }
    QDir folder;
    QString video, audio;
    AVCombiner combiner;
};

TEST_F(AVCombinerTest, AFiveSecondPictureAndSoundBecomeOneMovie)
{
    // An earlier join's file is there: it is replaced by the whole new one.
    const QString output = folder.filePath(QStringLiteral("rec-final.mp4"));
    QFile earlier(output);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier join");
    earlier.close();

    bool started = false;
    const Joined j = join(combiner, video, audio, &started);
    EXPECT_TRUE(started);
    ASSERT_TRUE(j.error.isEmpty()) << j.error.toStdString();
    EXPECT_EQ(j.output, output);
    QString container;
    const std::vector<Stream> streams = streamsOf(output, &container);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_TRUE(container.startsWith(QLatin1String("mov,mp4")));
    const Stream& picture = streams[0].type == AVMEDIA_TYPE_VIDEO ? streams[0] : streams[1];
    const Stream& sound = streams[0].type == AVMEDIA_TYPE_AUDIO ? streams[0] : streams[1];
    EXPECT_EQ(picture.type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(picture.codec, AV_CODEC_ID_MPEG4); // copied, not encoded again
    EXPECT_NEAR(picture.seconds, 5.0, 0.05);
    EXPECT_EQ(sound.codec, AV_CODEC_ID_AAC);
    EXPECT_NEAR(sound.seconds, 5.0, 0.05); // cut where the picture ends
    EXPECT_FALSE(j.progress.empty());
    // Nothing but the inputs and the joined movie is left in the folder.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("rec-final.mp4"), QStringLiteral("rec.m4a"), QStringLiteral("rec.mp4")}));
    EXPECT_TRUE(QFileInfo::exists(video));
    EXPECT_TRUE(QFileInfo::exists(audio));
}

TEST_F(AVCombinerTest, WithoutASoundFileThePictureIsCopied)
{
    bool started = true;
    const Joined j = join(combiner, video, QString(), &started);
    EXPECT_FALSE(started);
    EXPECT_TRUE(j.error.isEmpty());
    const std::vector<Stream> streams = streamsOf(j.output);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(QFileInfo(j.output).size(), QFileInfo(video).size());
}

TEST_F(AVCombinerTest, AMissingOrUnreadableSoundFailsAndLeavesNoFile)
{
    const QString output = folder.filePath(QStringLiteral("rec-final.mp4"));
    const Joined missing = join(combiner, video, folder.filePath(QStringLiteral("gone.m4a")));
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(output));

    QFile broken(folder.filePath(QStringLiteral("broken.m4a")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a sound file at all");
    broken.close();
    const Joined unreadable = join(combiner, video, broken.fileName());
    EXPECT_FALSE(unreadable.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 3u); // the inputs only
}

TEST(AVCombinerRules, NamesAndContainers)
{
    EXPECT_EQ(AVCombiner::outputPathForVideo(QStringLiteral("/tmp/a.b/ABC-123.mp4")),
              QStringLiteral("/tmp/a.b/ABC-123-final.mp4"));
    EXPECT_EQ(AVCombiner::outputPathForVideo(QStringLiteral("/x/rec.mov")), QStringLiteral("/x/rec-final.mov"));
    const std::pair<const char*, media::FileType> cases[] = {
        {"mp4", media::FileType::MPEG4},          {"MP4", media::FileType::MPEG4},
        {"Mp4", media::FileType::MPEG4},          {"mov", media::FileType::QuickTimeMovie},
        {"QT", media::FileType::QuickTimeMovie},  {"qt", media::FileType::QuickTimeMovie},
        {"Mov", media::FileType::MPEG4},          {"m4v", media::FileType::AppleM4V},
        {"M4V", media::FileType::AppleM4V},       {"mkv", media::FileType::MPEG4},
    };
    for (const auto& [extension, type] : cases)
        EXPECT_EQ(AVCombiner::fileTypeForPathExtention(QString::fromLatin1(extension)), type) << extension;
}

} // namespace
