// The subtitle files the project writes, read back by FFmpeg's own readers
// (libavformat's ASS, SubRip and LRC demuxers, found by probing): every cue
// comes back at its times.

#include "Core/Subtitle/YVSubtitle.h"
#include "Core/Subtitle/YVSubtitleSRT.h"

#include "SubtitleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace subtitletest;

namespace {

struct Cue {
    double start = 0;
    double end = 0;
};

// The cues of the file's first subtitle stream as libavformat reads them;
// `format` receives the demuxer's name.
std::vector<Cue> cuesOf(const QString& path, std::string* format)
{
    std::vector<Cue> cues;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) != 0)
        return cues;
    *format = context->iformat->name;
    avformat_find_stream_info(context, nullptr);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
        const AVStream* stream = context->streams[packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && packet->pts != AV_NOPTS_VALUE) {
            const double tb = av_q2d(stream->time_base);
            cues.push_back({double(packet->pts) * tb, double(packet->pts + packet->duration) * tb});
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return cues;
}

} // namespace

TEST(SubtitleFilesThroughFFmpeg, EveryFormatReadsBackToItsCueTimes)
{
    // Times on exact halves, one rounded to the format's precision, one past an hour.
    const std::vector<Cue> times{{0.5, 2.5}, {2.5, 4.125}, {61.75, 63.0}, {3723.5, 3725.25}};
    auto document = std::make_shared<YVSubtitleSRT>();
    QList<YVSubtitleItemPtr> items;
    for (size_t i = 0; i < times.size(); ++i) {
        auto item = std::make_shared<YVSubtitleItemSRT>();
        item->setStart(times[i].start);
        item->setEnd(times[i].end);
        item->setText(QStringLiteral("Line %1\nsecond part").arg(i + 1));
        items.append(item);
    }
    document->setItems(items);

    struct Case {
        int32_t type;
        const char* name;
        const char* demuxer;
        bool ends; // LRC keeps no ends of its own
    } cases[] = {{YVSubtitle::TypeASS, "written.ass", "ass", true},
                 {YVSubtitle::TypeSRT, "written.srt", "srt", true},
                 {YVSubtitle::TypeLRC, "written.lrc", "lrc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string format;
        const std::vector<Cue> cues = cuesOf(writeFile(QString::fromLatin1(c.name), document->dataForType(c.type)), &format);
        EXPECT_EQ(format, c.demuxer);
        ASSERT_EQ(cues.size(), times.size());
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_NEAR(cues[i].start, times[i].start, 0.01) << i;
            if (c.ends)
                EXPECT_NEAR(cues[i].end, times[i].end, 0.01) << i;
        }
    }
}
