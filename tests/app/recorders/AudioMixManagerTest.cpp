// The sound-segment mixer: segments at their absolute times with silence
// between them, a missing segment logged, counted and left silent, the
// shorter of a file's length and the length given, and an export that
// fails leaving no file.

#include "recorders/devices/AudioMixManager.h"

#include "platform/foundation/Log.h"
#include "platform/media/AssetReader.h"
#include "support/MediaFixture.h"
#include "support/ToneShare.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <vector>

namespace {

// A tone of `seconds` (hundredths exact) at 44100 Hz stereo in a WAVE file.
QString tone(const char* stem, double seconds, double frequency = 440)
{
    mediafixture::Options options;
    options.video = false;
    options.fps = 100;
    options.frames = int(std::lround(seconds * 100));
    options.toneFrequency = frequency;
    options.toneAmplitude = 0.5;
    return mediafixture::make(QString::fromLatin1(stem), QStringLiteral("wav"), options);
}

// The decoded first channel of a file at 44100 Hz.
std::vector<float> decode(const QString& path)
{
    media::AssetReaderSettings settings;
    settings.video = false;
    std::vector<float> out;
    auto reader = media::AssetReader::open(path, settings);
    if (!reader)
        return out;
    while (auto sample = reader->copyNextAudioSample()) {
        const auto* s = reinterpret_cast<const int16_t*>(sample->audioData.constData());
        for (qsizetype i = 0; i < sample->audioData.size() / 4; ++i)
            out.push_back(float(s[2 * i]) / 32768.0f);
    }
    return out;
}

double rms(const std::vector<float>& sound, double from, double to)
{
    const size_t a = size_t(from * 44100), b = std::min(sound.size(), size_t(to * 44100));
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += double(sound[i]) * sound[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

struct Exported {
    bool done = false;
    QString path;
    QString error;
};

Exported run(const std::shared_ptr<AudioMixManager>& mixer)
{
    Exported result;
    mixer->exportWithBlock([&](const QString& path, const QString& error) {
        result.done = true;
        result.path = path;
        result.error = error;
    });
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return result.done; }, 60));
    return result;
}

} // namespace

TEST(AudioMixManager, TimesCountInTenThousandthsOfASecond)
{
    EXPECT_EQ(AudioMixManager::timeValue(1.23456), 12345);
    EXPECT_EQ(AudioMixManager::timeValue(10.7), 107000);
    EXPECT_EQ(AudioMixManager::frameForTimeValue(12345), 54441); // 1.2345 s at 44100 Hz
    EXPECT_EQ(AudioMixManager::timeValue(std::nan("")), 0);
}

TEST(AudioMixManager, ThreeSegmentsWithGapsAndOneMissingKeepTheirPlaces)
{
    const QString first = tone("mix-first", 1.0);
    const QString third = tone("mix-third", 2.0, 660);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(third.isEmpty());
    const QString missing = QFileInfo(first).absolutePath() + QStringLiteral("/gone.wav");
    QStringList logged;
    foundation::setLogSink([&](const char* category, const QString& message, foundation::LogLevel) {
        if (QLatin1String(category) == QLatin1String("AudioMixManager"))
            logged << message;
    });
    const QString out = testsupport::makeTempFolder(QStringLiteral("mix")) + QStringLiteral("/joined.m4a");
    auto mixer = AudioMixManager::initWithAudioPath(out);
    struct Segment {
        QString path;
        double start, duration;
    };
    // The second segment's file is gone: its second stays silent and the third still starts at 4.25 s.
    const Segment segments[] = {{first, 0.5, 1.0}, {missing, 2.5, 1.0}, {third, 4.25, 1.5}};
    for (const Segment& s : segments)
        mixer->addAudioTrackWithFile(s.path, s.start, s.duration);
    foundation::setLogSink({});
    EXPECT_EQ(mixer->missingSegmentCount(), 1);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().contains(QStringLiteral("gone.wav")));

    const Exported result = run(mixer);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.path, out);
    const std::vector<float> sound = decode(out);
    // 4.25 s + the third segment's 1.5 s (of its 2 s).
    EXPECT_NEAR(double(sound.size()) / 44100, 5.75, 0.03);
    struct Stretch {
        double from, to;
        bool sounding;
    };
    const Stretch stretches[] = {
        {0.0, 0.45, false}, {0.55, 1.45, true}, {1.55, 4.2, false}, {4.3, 5.7, true},
    };
    for (const Stretch& s : stretches) {
        const double level = rms(sound, s.from, s.to);
        if (s.sounding)
            EXPECT_NEAR(level, 0.5 / std::sqrt(2.0), 0.05) << s.from;
        else
            EXPECT_LT(level, 0.01) << s.from;
    }
    // The onsets sit at their absolute times.
    const auto onsetAfter = [&](double t) {
        for (size_t i = size_t(t * 44100); i < sound.size(); ++i)
            if (std::fabs(sound[i]) > 0.05)
                return double(i) / 44100;
        return -1.0;
    };
    EXPECT_NEAR(onsetAfter(0.0), 0.5, 0.01);
    EXPECT_NEAR(onsetAfter(2.0), 4.25, 0.01);
}

TEST(AudioMixManager, ASegmentPlaysTheShorterOfItsFileAndItsLength)
{
    const QString file = tone("mix-long", 10.73);
    ASSERT_FALSE(file.isEmpty());
    struct Case {
        double duration, expected;
    };
    for (const Case c : {Case{10.70, 10.70}, Case{12.0, 10.73}}) {
        const QString out = testsupport::makeTempFolder(QStringLiteral("mix")) + QStringLiteral("/one.m4a");
        auto mixer = AudioMixManager::initWithAudioPath(out);
        mixer->addAudioTrackWithFile(file, 0, c.duration);
        const Exported result = run(mixer);
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        EXPECT_NEAR(double(decode(out).size()) / 44100, c.expected, 0.03) << c.duration;
    }
}

// A segment cut shorter than its file, followed at once by another, stops at
// its length to within one coded frame of sound (1024 samples, the most the
// coder smears an edge): its tone is gone right after the cut and the next
// segment's is there, though its file goes on for another 0.75 s.
TEST(AudioMixManager, ACutSegmentFollowedAtOnceStopsAtItsLength)
{
    const QString first = tone("cut-first", 2.0, 440);
    const QString second = tone("cut-second", 1.5, 1000);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const QString out = testsupport::makeTempFolder(QStringLiteral("mix")) + QStringLiteral("/cut.m4a");
    auto mixer = AudioMixManager::initWithAudioPath(out);
    const double cut = 1.25;
    mixer->addAudioTrackWithFile(first, 0, cut);
    mixer->addAudioTrackWithFile(second, cut, 1.5);
    const Exported result = run(mixer);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    const std::vector<float> sound = decode(out);
    const double frame = 1024.0 / 44100;
    EXPECT_NEAR(double(sound.size()) / 44100, cut + 1.5, frame);
    const auto window = [&](double from, double to) {
        return std::vector<float>(sound.begin() + std::ptrdiff_t(from * 44100),
                                  sound.begin() + std::ptrdiff_t(std::min(to * 44100, double(sound.size()))));
    };
    const struct {
        double from, to, first, second; // the window and the share each tone must pass (or stay under, when negative)
    } windows[] = {
        {cut - frame - 0.05, cut - frame, 0.99, -0.001},
        {cut + frame, cut + frame + 0.05, -0.001, 0.99},
    };
    for (const auto& w : windows) {
        const std::vector<float> part = window(w.from, w.to);
        const double a = testsupport::toneShare(part, 440, 44100), b = testsupport::toneShare(part, 1000, 44100);
        if (w.first > 0)
            EXPECT_GT(a, w.first) << w.from;
        else
            EXPECT_LT(a, -w.first) << w.from;
        if (w.second > 0)
            EXPECT_GT(b, w.second) << w.from;
        else
            EXPECT_LT(b, -w.second) << w.from;
    }
}

TEST(AudioMixManager, AFailedExportHandsOnNoFileAndAnExistingResultIsReplaced)
{
    const QString file = tone("mix-short", 0.5);
    ASSERT_FALSE(file.isEmpty());
    const QString folder = testsupport::makeTempFolder(QStringLiteral("mix"));

    // The result's folder is a plain file: nothing can be written there.
    QFile blocker(folder + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto failing = AudioMixManager::initWithAudioPath(folder + QStringLiteral("/blocked/out.m4a"));
    failing->addAudioTrackWithFile(file, 0.25, 0.5);
    const Exported failed = run(failing);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_TRUE(failed.path.isEmpty());

    // Nothing to export at all.
    const Exported empty = run(AudioMixManager::initWithAudioPath(folder + QStringLiteral("/empty.m4a")));
    EXPECT_FALSE(empty.error.isEmpty());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/empty.m4a")));

    const QString out = folder + QStringLiteral("/again.m4a");
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a sound");
    }
    auto mixer = AudioMixManager::initWithAudioPath(out);
    mixer->addAudioTrackWithFile(file, 0.25);
    const Exported result = run(mixer);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_NEAR(double(decode(out).size()) / 44100, 0.75, 0.03);
    // No hidden part file is left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("partial")).size(), 0);
}
