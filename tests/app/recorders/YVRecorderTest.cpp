// The PCM sound-file writer: its layouts, its byte count and length, the
// order of its writes from several calls and threads, a failed open, and a
// WAVE file that reads back as written.

#include "recorders/devices/YVRecorder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sndfile.h>

#include <thread>
#include <vector>

namespace {

QByteArray samples16(int first, int count)
{
    QByteArray data(count * 2, Qt::Uninitialized);
    auto* s = reinterpret_cast<int16_t*>(data.data());
    for (int i = 0; i < count; ++i)
        s[i] = int16_t(first + i);
    return data;
}

std::vector<int16_t> readBack(const QString& path, SF_INFO* info)
{
    *info = {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, info);
    if (!file)
        return {};
    std::vector<int16_t> all(size_t(info->frames * info->channels));
    sf_read_short(file, all.data(), sf_count_t(all.size()));
    sf_close(file);
    return all;
}

} // namespace

TEST(YVRecorder, LayoutsGiveTheirFrameSizesAndLengths)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("yvrecorder"));
    struct Case {
        uint32_t channels, bits, bytesPerFrame;
        double rate;
        int bytes;
        float seconds;
    };
    const Case cases[] = {
        {2, 16, 4, 44100, 176400, 1.0f},
        {1, 8, 1, 8000, 4000, 0.5f},
        {2, 24, 6, 48000, 72000, 0.25f},
        {6, 32, 24, 44100, 44100 * 24 / 4, 0.25f},
    };
    for (const Case& c : cases) {
        YVRecorder writer(folder + QStringLiteral("/layout-%1-%2.wav").arg(c.channels).arg(c.bits), c.rate, c.channels,
                          c.bits);
        ASSERT_TRUE(writer.isOpen()) << writer.openError().toStdString();
        EXPECT_EQ(writer.audioFormat().mBytesPerFrame, c.bytesPerFrame);
        EXPECT_EQ(writer.audioFormat().mBytesPerPacket, c.bytesPerFrame);
        EXPECT_EQ(writer.audioFormat().mFormatFlags, 0x0Cu);
        writer.appendData(QByteArray(c.bytes, '\x01'));
        writer.stopRecord();
        EXPECT_EQ(writer.recordPacketCount(), c.bytes);
        EXPECT_FLOAT_EQ(writer.duration(), c.seconds);
        SF_INFO info;
        readBack(writer.audioPath(), &info);
        EXPECT_EQ(info.frames, c.bytes / int(c.bytesPerFrame));
        EXPECT_EQ(info.channels, int(c.channels));
        EXPECT_EQ(info.samplerate, int(c.rate));
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
    }
}

TEST(YVRecorder, BlocksLandInOrderFromSeveralCallsAndAFileIsReplaced)
{
    const QString path = testsupport::makeTempFolder(QStringLiteral("yvrecorder")) + QStringLiteral("/order.wav");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    // Given as a file URL.
    YVRecorder writer(QUrl::fromLocalFile(path).toString(), 44100, 2, 16);
    ASSERT_TRUE(writer.isOpen());
    EXPECT_EQ(YVRecorder::filePathFor(writer.audioPath()), path);
    writer.appendData(samples16(0, 100));
    writer.appendData(QByteArray()); // writes nothing
    writer.appendRemainDatas({samples16(100, 50), QByteArray(), samples16(150, 250)});
    writer.appendData(samples16(400, 3).left(5)); // two whole samples and a half: the half is not written
    writer.appendData(samples16(402, 2));
    writer.stopRecord();
    writer.appendData(samples16(1000, 10)); // after the stop: dropped
    writer.stopRecord();                    // twice: nothing more
    SF_INFO info;
    const std::vector<int16_t> all = readBack(path, &info);
    ASSERT_EQ(all.size(), 404u);
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], int16_t(i)) << i;
    EXPECT_EQ(writer.recordPacketCount(), 404 * 2);
}

TEST(YVRecorder, WritesFromAnotherThreadWhileTheCountIsRead)
{
    const QString path = testsupport::makeTempFolder(QStringLiteral("yvrecorder")) + QStringLiteral("/threads.wav");
    YVRecorder writer(path, 48000, 2, 16);
    ASSERT_TRUE(writer.isOpen());
    std::thread producer([&] {
        for (int i = 0; i < 200; ++i)
            writer.appendData(samples16(i * 96, 96));
    });
    int64_t last = 0;
    for (int i = 0; i < 1000 && last < 200 * 192; ++i) {
        const int64_t now = writer.recordPacketCount();
        EXPECT_GE(now, last);
        last = now;
        std::this_thread::yield();
    }
    producer.join();
    writer.stopRecord();
    EXPECT_EQ(writer.recordPacketCount(), 200 * 192);
    SF_INFO info;
    const std::vector<int16_t> all = readBack(path, &info);
    ASSERT_EQ(all.size(), size_t(200 * 96));
    EXPECT_EQ(all[12345], int16_t(12345));
}

TEST(YVRecorder, AFileThatCannotBeMadeIsReportedAndWritesNothing)
{
    const QString path = testsupport::makeTempFolder(QStringLiteral("yvrecorder")) + QStringLiteral("/no/such/folder.wav");
    YVRecorder writer(path, 44100, 2, 16);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.openError().isEmpty());
    writer.appendData(samples16(0, 100));
    writer.stopRecord();
    EXPECT_EQ(writer.recordPacketCount(), 0);
    EXPECT_FLOAT_EQ(writer.duration(), 0.0f);
    EXPECT_FALSE(QFile::exists(path));

    YVRecorder odd(testsupport::makeTempFolder(QStringLiteral("yvrecorder")) + QStringLiteral("/odd.wav"), 44100, 2, 12);
    EXPECT_FALSE(odd.isOpen());
}
