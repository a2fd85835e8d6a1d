// The joiner: a 5 s picture and a 5.5 s sound become one movie whose streams
// probe right, with the sound cut at the picture's end; an earlier "-final"
// file is replaced only by a whole join; without a sound file the picture is
// copied; a sound file that is missing or unreadable fails the join and
// leaves no file; container types by extension.

#include "recorders/screen/AVAuidoConverter.h"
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

// What FFmpeg finds in a finished file for one stream, with the length already turned into
// seconds.
struct Stream {
    AVMediaType type;
    AVCodecID codec;
    double seconds;
};

// Reads a file back with FFmpeg, independently of the code that wrote it. A file that cannot be
// opened or probed gives an empty list, so callers assert the stream count before indexing.
std::vector<Stream> streamsOf(const QString& path, QString* container = nullptr)
{
    AVFormatContext* input = nullptr;
    std::vector<Stream> list;
    // avformat_open_input frees the context itself when it fails, so the early return has nothing
    // to close. After a successful open, avformat_close_input must run even if probing fails.
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return list;
    if (avformat_find_stream_info(input, nullptr) >= 0) {
        if (container)
            *container = QString::fromLatin1(input->iformat->name);
        for (unsigned i = 0; i < input->nb_streams; ++i) {
            const AVStream* s = input->streams[i];
            // Stream durations count ticks of the stream's own time base: 240000 ticks of 1/48000
            // s make 5 s.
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

// Starts a join and pumps the main loop until its completion arrives, for up to 30 s. The
// callbacks write into the local result by reference, so the wait has to come before the return.
// It also checks that the completion does not arrive inside the call, even when the call returns
// false.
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

// GoogleTest builds a new fixture for each test, so each starts with its own folder, inputs and
// combiner, and exact folder listings are possible.
class AVCombinerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = QDir(testsupport::makeTempFolder(QStringLiteral("join")));
        mediafixture::Options picture;
        // The picture has no sound of its own, so a sound stream in the result must come from the
        // second file. 150 frames at 30 a second make 5 s.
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
        // A fatal failure in SetUp keeps the test body from running, so no test works on half-made
        // inputs.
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
    // The old content is plain text, not a movie. Had it been left in place, probing the output
    // would find no streams.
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
    // The order of the streams in the file is not part of the contract, so they are picked by
    // type. Checking the picture's type afterwards catches a file with two sounds.
    const Stream& picture = streams[0].type == AVMEDIA_TYPE_VIDEO ? streams[0] : streams[1];
    const Stream& sound = streams[0].type == AVMEDIA_TYPE_AUDIO ? streams[0] : streams[1];
    EXPECT_EQ(picture.type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(picture.codec, AV_CODEC_ID_MPEG4); // copied, not encoded again
    EXPECT_NEAR(picture.seconds, 5.0, 0.05);
    EXPECT_EQ(sound.codec, AV_CODEC_ID_AAC);
    // The sound was 5.5 s long, so an uncut one would miss by 0.5 s, ten times the tolerance. The
    // margin is needed because AAC comes in whole frames of 1024 samples.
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
    // Starts as true so that the false checked below must come from the call. Here false means
    // that no join was started, not that it failed: the completion still brings a path and no
    // error.
    bool started = true;
    const Joined j = join(combiner, video, QString(), &started);
    EXPECT_FALSE(started);
    EXPECT_TRUE(j.error.isEmpty());
    const std::vector<Stream> streams = streamsOf(j.output);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].type, AVMEDIA_TYPE_VIDEO);
    // Equal sizes are a cheap sign of a plain copy, as writing the container anew would probably
    // change the length.
    EXPECT_EQ(QFileInfo(j.output).size(), QFileInfo(video).size());
}

TEST_F(AVCombinerTest, AMissingOrUnreadableSoundFailsAndLeavesNoFile)
{
    const QString output = folder.filePath(QStringLiteral("rec-final.mp4"));
    const Joined missing = join(combiner, video, folder.filePath(QStringLiteral("gone.m4a")));
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(output));

    // This file exists and can be opened, so a mere existence check would let it through; the
    // failure has to come from reading its content.
    QFile broken(folder.filePath(QStringLiteral("broken.m4a")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a sound file at all");
    broken.close();
    const Joined unreadable = join(combiner, video, broken.fileName());
    EXPECT_FALSE(unreadable.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(output));
    // The three are rec.mp4, rec.m4a and broken.m4a. Hidden files are listed too, so a leftover
    // temporary file with a dot name would show up.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 3u); // the inputs only
}

// Waits for a completion of the re-encoding join, the extraction or the converter.
struct Reported {
    bool done = false;
    QString output, error;
    // The returned callback holds a pointer to this object, so the object must stay where it is
    // until the completion has come.
    std::function<void(const QString&, const QString&)> hander()
    {
        return [this](const QString& o, const QString& e) {
            done = true;
            output = o;
            error = e;
        };
    }
    // Returns false if nothing was reported within 60 s, which lets the caller's assertion end the
    // test.
    bool wait() { return testsupport::pumpMainUntil([this] { return done; }, 60); }
};

TEST_F(AVCombinerTest, ARecodedJoinEncodesThePictureAgainAtTheGivenSizeAndKeepsTheSound)
{
    const QString destination = folder.filePath(QStringLiteral("small.mov"));
    Reported r;
    std::vector<float> progress;
    // The size, the rate of 30 and level 2 describe the new picture. The true returned here says
    // the work has started; its outcome comes through the handler.
    ASSERT_TRUE(AVCombiner::compressVideoPath(video, audio, destination, QSizeF(64, 36), 30, 2,
                                              [&](float f) { progress.push_back(f); }, r.hander()));
    EXPECT_FALSE(r.done) << "the encoding runs on the pool";
    ASSERT_TRUE(r.wait());
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.output, destination);
    const std::vector<Stream> streams = streamsOf(destination);
    ASSERT_EQ(streams.size(), 2u);
    const Stream& picture = streams[0].type == AVMEDIA_TYPE_VIDEO ? streams[0] : streams[1];
    const Stream& sound = streams[0].type == AVMEDIA_TYPE_AUDIO ? streams[0] : streams[1];
    // The input picture is MPEG-4, so finding HEVC proves that it was encoded again and not
    // copied.
    EXPECT_EQ(picture.codec, AV_CODEC_ID_HEVC);
    EXPECT_NEAR(picture.seconds, 5.0, 0.1);
    EXPECT_EQ(sound.codec, AV_CODEC_ID_AAC);
    EXPECT_NEAR(sound.seconds, 5.0, 0.1);
    EXPECT_FALSE(progress.empty());
    // The encoded picture's own file is gone; nothing else was written.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("rec.m4a"), QStringLiteral("rec.mp4"), QStringLiteral("small.mov")}));

    // Level 0 without a sound: a plain copy, reported before the call returns.
    Reported copy;
    const QString copied = folder.filePath(QStringLiteral("copy.mp4"));
    EXPECT_TRUE(AVCombiner::compressVideoPath(video, QString(), copied, QSizeF(96, 54), 30, 0, {}, copy.hander()));
    EXPECT_TRUE(copy.done);
    EXPECT_TRUE(copy.error.isEmpty());
    EXPECT_EQ(QFileInfo(copied).size(), QFileInfo(video).size());

    // A picture that cannot be read fails at once, and a missing sound fails too; neither leaves a file.
    Reported unreadable, missing;
    // The sound file stands in for the picture: it can be opened but has no video stream. The
    // handler has already run when the call returns, so no wait follows.
    EXPECT_FALSE(AVCombiner::compressVideoPath(audio, QString(), folder.filePath(QStringLiteral("x.mov")),
                                               QSizeF(64, 36), 30, 1, {}, unreadable.hander()));
    EXPECT_TRUE(unreadable.done);
    EXPECT_FALSE(unreadable.error.isEmpty());
    EXPECT_FALSE(AVCombiner::compressVideoPath(video, folder.filePath(QStringLiteral("gone.m4a")),
                                               folder.filePath(QStringLiteral("y.mov")), QSizeF(64, 36), 30, 1, {},
                                               missing.hander()));
    EXPECT_FALSE(missing.error.isEmpty());
    // The inputs plus small.mov and copy.mp4 make four; neither x.mov nor y.mov may appear.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 4u);
}

TEST_F(AVCombinerTest, TheSoundOfAVideoIsExtractedAndConverted)
{
    const QString movie = folder.filePath(QStringLiteral("talk.mov"));
    mediafixture::Options both;
    both.width = 80;
    both.height = 46;
    both.frames = 45; // 1.5 s
    both.fps = 30;
    both.toneFrequency = 660;
    ASSERT_TRUE(mediafixture::write(movie, both));

    Reported extracted;
    // A missing movie is refused through the return value, and the empty handler passed here must
    // be tolerated.
    EXPECT_FALSE(combiner.separateAudioFromVideo(folder.filePath(QStringLiteral("none.mov")), QString(), {}));
    // An empty destination asks for the default name, which puts "-final" after the base name and
    // .m4a beside the movie.
    ASSERT_TRUE(combiner.separateAudioFromVideo(movie, QString(), extracted.hander()));
    ASSERT_TRUE(extracted.wait());
    ASSERT_TRUE(extracted.error.isEmpty()) << extracted.error.toStdString();
    EXPECT_EQ(extracted.output, folder.filePath(QStringLiteral("talk-final.m4a")));
    std::vector<Stream> streams = streamsOf(extracted.output);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].codec, AV_CODEC_ID_AAC);
    EXPECT_NEAR(streams[0].seconds, 1.5, 0.1);

    // The converter by the destination's extension; the same extension is a copy, reported at once.
    struct Case {
        // The extension chooses codec and container without regard to case, as talk.MP3 shows. One
        // that is not known, such as ogg, keeps its file name but gets AAC in an MPEG-4 container.
        const char* name;
        AVCodecID codec;
        const char* container;
    } cases[] = {
        {"talk.wav", AV_CODEC_ID_PCM_S16LE, "wav"},
        {"talk.MP3", AV_CODEC_ID_MP3, "mp3"},
        {"talk.caf", AV_CODEC_ID_PCM_S16LE, "caf"},
        {"talk.ogg", AV_CODEC_ID_AAC, "mov,mp4"},
    };
    for (const Case& c : cases) {
        Reported converted;
        AVAuidoConverter::convertAudio(extracted.output, folder.filePath(QString::fromLatin1(c.name)),
                                       converted.hander());
        ASSERT_TRUE(converted.wait()) << c.name;
        ASSERT_TRUE(converted.error.isEmpty()) << c.name << ": " << converted.error.toStdString();
        QString container;
        streams = streamsOf(converted.output, &container);
        ASSERT_EQ(streams.size(), 1u) << c.name;
        EXPECT_EQ(streams[0].codec, c.codec) << c.name;
        // FFmpeg names this container by a list of the formats it covers, so the beginning is
        // compared and not the whole name.
        EXPECT_TRUE(container.startsWith(QLatin1String(c.container))) << c.name << " " << container.toStdString();
    }
    Reported copy;
    // wav and WAV count as the same extension, so the file is copied inside the call and can be
    // checked without pumping the loop.
    AVAuidoConverter::convertAudio(folder.filePath(QStringLiteral("talk.wav")),
                                   folder.filePath(QStringLiteral("again.WAV")), copy.hander());
    EXPECT_TRUE(copy.done);
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("again.WAV"))).size(),
              QFileInfo(folder.filePath(QStringLiteral("talk.wav"))).size());
    // A picture without sound converts to nothing, with the reason.
    Reported silent;
    // The fixture's picture has no sound stream, so the conversion must report an error and leave
    // no empty wav behind.
    AVAuidoConverter::convertAudio(video, folder.filePath(QStringLiteral("silent.wav")), silent.hander());
    ASSERT_TRUE(silent.wait());
    EXPECT_FALSE(silent.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("silent.wav"))));
}

TEST(AVCombinerRules, BitRatesOfTheRecodedJoin)
{
    // The rate is width * height * frames a second times a factor: 0.05 for level 1 and 0.02 for
    // level 2. 1920 * 1080 * 30 is 62208000, which gives 3110400 and 1244160. Level 7 uses the
    // 0.02 of level 2.
    EXPECT_EQ(AVCombiner::bitRateForCompress(QSizeF(1920, 1080), 30, 1), 3110400);
    EXPECT_EQ(AVCombiner::bitRateForCompress(QSizeF(1920, 1080), 30, 2), 1244160);
    EXPECT_EQ(AVCombiner::bitRateForCompress(QSizeF(1280, 720), 30, 1), 1382400);
    EXPECT_EQ(AVCombiner::bitRateForCompress(QSizeF(1280, 720), 30, 7), 552960);
    EXPECT_EQ(AVAuidoConverter::fileTypeForAudioExtention(QStringLiteral("Amr")), media::FileType::AMR);
    // An extension without its own type falls back to M4A, the same rule that turned talk.ogg into
    // AAC above.
    EXPECT_EQ(AVAuidoConverter::fileTypeForAudioExtention(QStringLiteral("flac")), media::FileType::AppleM4A);
}

TEST(AVCombinerRules, NamesAndContainers)
{
    // The dot in the folder name must not be taken for the extension's: "-final" goes before the
    // last dot of the file name.
    EXPECT_EQ(AVCombiner::outputPathForVideo(QStringLiteral("/tmp/a.b/ABC-123.mp4")),
              QStringLiteral("/tmp/a.b/ABC-123-final.mp4"));
    EXPECT_EQ(AVCombiner::outputPathForVideo(QStringLiteral("/x/rec.mov")), QStringLiteral("/x/rec-final.mov"));
    // Spellings are matched as written, in all lower or all upper case. "Mov" in mixed case
    // therefore falls to the MPEG-4 default, as mkv does, while "Mp4" ends up as MPEG-4 either
    // way.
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
