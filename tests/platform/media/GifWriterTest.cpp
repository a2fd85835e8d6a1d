/*
 * Writes small GIFs through media::GifWriter and parses the resulting bytes block by block, with
 * no image library in between. The first test finalizes its file, then compares size, frame count,
 * delays and loop count with what it asked for. The second lets its writer go before finalizing
 * and expects no file.
 */
#include "platform/media/GifWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

struct GifFacts {
    int frames = 0;
    // A stored count lies in 0 to 65535, so -2 can only mean that no looping extension was found.
    int loop = -2;
    std::vector<int> delays; // hundredths
    int width = 0;
    int height = 0;
};

// Reads the GIF's blocks directly: the looping extension and each frame's delay.
GifFacts readGif(const QString& path)
{
    GifFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray d = file.readAll();
    // Past the end this gives 0, which reads as a sub-block terminator or an unknown block, so a
    // truncated file still ends the parse.
    const auto u8 = [&](qsizetype i) { return i < d.size() ? int(uint8_t(d[i])) : 0; };
    if (!d.startsWith("GIF89a"))
        return facts;
    facts.width = u8(6) | u8(7) << 8;
    facts.height = u8(8) | u8(9) << 8;
    // The 6-byte signature and 7-byte screen descriptor end here. A global palette follows if the
    // top flag bit is set: low bits of 7 mean 256 colours, so 768 bytes are skipped.
    qsizetype i = 13;
    if (u8(10) & 0x80)
        i += 3 * (1 << ((u8(10) & 7) + 1));
    const auto skipSubBlocks = [&] {
        while (i < d.size() && u8(i) != 0)
            i += u8(i) + 1;
        ++i;
    };
    while (i < d.size()) {
        const int block = u8(i);
        if (block == 0x21) {
            const int label = u8(i + 1);
            if (label == 0xF9)
                facts.delays.push_back(u8(i + 4) | u8(i + 5) << 8);
            if (label == 0xFF && d.mid(i + 3, 11) == "NETSCAPE2.0")
                facts.loop = u8(i + 16) | u8(i + 17) << 8;
            // Moves to the first length byte; the offsets above count from the block's start, so
            // they are read first.
            i += 2;
            skipSubBlocks();
        } else if (block == 0x2C) {
            ++facts.frames;
            const int flags = u8(i + 9);
            i += 10;
            if (flags & 0x80)
                i += 3 * (1 << ((flags & 7) + 1));
            ++i; // LZW minimum code size
            skipSubBlocks();
        } else {
            break; // trailer
        }
    }
    return facts;
}

} // namespace

TEST(GifWriter, WritesEveryFrameWithOneDelayAndLoopsForEver)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("bars.gif");
    auto writer = media::GifWriter::create(path, QSize(36, 20));
    ASSERT_TRUE(writer);
    for (int i = 0; i < 7; ++i) {
        QImage image(36, 20, QImage::Format_ARGB32);
        image.fill(QColor(30 * i, 200 - 20 * i, 90));
        ASSERT_TRUE(writer->addImage(image, 1 / 10.0));
    }
    ASSERT_TRUE(writer->finalize());
    const GifFacts facts = readGif(path);
    EXPECT_EQ(facts.width, 36);
    EXPECT_EQ(facts.height, 20);
    EXPECT_EQ(facts.frames, 7);
    // A stored count of 0 means repeat without end.
    EXPECT_EQ(facts.loop, 0);
    ASSERT_EQ(facts.delays.size(), 7u);
    for (int delay : facts.delays)
        EXPECT_EQ(delay, 10);
}

TEST(GifWriter, AnUnfinishedGifLeavesNoFile)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("dropped.gif");
    {
        // The inner scope destroys the writer before the file is looked for.
        auto writer = media::GifWriter::create(path, QSize(16, 12));
        ASSERT_TRUE(writer);
        QImage image(16, 12, QImage::Format_ARGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(writer->addImage(image, 0.04));
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(media::GifWriter::create("/dev/null", QSize(16, 12)), nullptr);
}
