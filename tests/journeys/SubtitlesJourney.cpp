// A subtitle line over a clip, as a new user puts one in. The editor reads
// no subtitle files into a project and draws none: a user who chooses an
// SRT file in the bin's import dialog is told by the file's name that it is
// not a video, sound or picture file, and the bin stays empty. A clip that
// carries the same line as its own subtitle track (480 x 270, Matroska)
// imports as any clip: dragged onto the lower video row of a new 16:9
// project, the project matched to it. The line goes in as a title: the
// Resources tab's Static title dropped onto the row above at 3.2 s, and the
// line typed into the inspector's text box. The viewer, standing inside the
// title, shows it where the clip alone showed the clip, and the typed words
// in place of the preset's. File > Export with the dialog's defaults: the
// file's pictures carry the line while the title lasts, and are the clip's
// own before and after it.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace journey;

namespace {

constexpr double kTitleAt = 3.2;
// Where the viewer stands inside the title.
constexpr double kInside = 4.4;

// Pixels of `area` whose colour differs by more than `by` (in any channel)
// between two pictures of the same size.
int differing(const QImage& a, const QImage& b, const QRect& area, int by = 60)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > by || std::abs(qGreen(p) - qGreen(q)) > by ||
                std::abs(qBlue(p) - qBlue(q)) > by)
                ++n;
        }
    }
    return n;
}

// The movie's streams and the subtitle file's line, muxed into one Matroska
// file: a clip that carries its own subtitle track.
bool muxWithSubtitles(const QString& movie, const QString& subtitles, const QString& out)
{
    AVFormatContext* inputs[2] = {nullptr, nullptr};
    const QByteArray names[2] = {QFile::encodeName(movie), QFile::encodeName(subtitles)};
    AVFormatContext* output = nullptr;
    bool ok = true;
    std::vector<std::vector<int>> map(2);
    for (int i = 0; i < 2 && ok; ++i)
        ok = avformat_open_input(&inputs[i], names[i].constData(), nullptr, nullptr) == 0 &&
             avformat_find_stream_info(inputs[i], nullptr) >= 0;
    const QByteArray target = QFile::encodeName(out);
    ok = ok && avformat_alloc_output_context2(&output, nullptr, "matroska", target.constData()) >= 0;
    for (int i = 0; i < 2 && ok; ++i) {
        for (unsigned k = 0; k < inputs[i]->nb_streams && ok; ++k) {
            AVStream* stream = avformat_new_stream(output, nullptr);
            ok = stream && avcodec_parameters_copy(stream->codecpar, inputs[i]->streams[k]->codecpar) >= 0;
            if (ok) {
                stream->codecpar->codec_tag = 0;
                stream->time_base = inputs[i]->streams[k]->time_base;
                map[size_t(i)].push_back(stream->index);
            }
        }
    }
    // The subtitle file read as one subtitle stream.
    ok = ok && map[1].size() == 1 && inputs[1]->streams[0]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE;
    ok = ok && avio_open(&output->pb, target.constData(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(output, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    for (int i = 0; i < 2 && ok; ++i) {
        while (ok && av_read_frame(inputs[i], packet) >= 0) {
            AVStream* from = inputs[i]->streams[packet->stream_index];
            packet->stream_index = map[size_t(i)][size_t(packet->stream_index)];
            av_packet_rescale_ts(packet, from->time_base, output->streams[packet->stream_index]->time_base);
            packet->pos = -1;
            ok = av_interleaved_write_frame(output, packet) >= 0;
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    ok = ok && av_write_trailer(output) >= 0;
    if (output && output->pb)
        avio_closep(&output->pb);
    avformat_free_context(output);
    for (AVFormatContext*& input : inputs)
        avformat_close_input(&input);
    return ok;
}

} // namespace

class Subtitles : public JourneyTest {};

TEST_F(Subtitles, ALineOverTheClipIsInThePicturesWhileItLasts)
{
    mediafixture::Options o;
    o.width = 480;
    o.height = 270;
    o.frames = 200; // 8 s
    o.gop = 25;
    const QString movie = QDir(scratch()).filePath(QStringLiteral("Platform.mp4"));
    ASSERT_TRUE(mediafixture::write(movie, o));
    const QString srt = QDir(scratch()).filePath(QStringLiteral("Platform lines.srt"));
    {
        QFile file(srt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\r\n00:00:03,200 --> 00:00:05,600\r\nON AIR\r\n\r\n");
    }
    const QString clip = QDir(scratch()).filePath(QStringLiteral("Platform.mkv"));
    ASSERT_TRUE(muxWithSubtitles(movie, srt, clip));

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);

    // The subtitle file, as a user tries it first: the bin does not take it
    // and says so.
    steps::importByDialog(*this, srt);
    const bool told = eventually([&] {
        return widgets().first([](const Widget& w) {
            return w.text().contains(QLatin1String("Platform lines.srt")) &&
                   w.text().contains(QLatin1String("not a video, sound or picture file"));
        }).has_value();
    }, 5);
    shot(QStringLiteral("subtitle-file-refused"));
    EXPECT_TRUE(told) << "choosing a subtitle file in the import dialog tells the user nothing:\n"
                      << widgets().describe(60).toStdString();
    EXPECT_TRUE(widgets().first(textContains(QStringLiteral("Drag and drop your videos"))).has_value())
        << "the subtitle file came into the bin";
    settle(3600); // the message goes by itself

    // The clip onto the lower video row (the upper one's clips lie over it),
    // the project matched to it.
    steps::importByDialog(*this, clip);
    waitUntil(QStringLiteral("the clip in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
    const QPoint tile = steps::binTile(*this, QFileInfo(clip).fileName()).center();
    std::vector<QRect> videoRows;
    for (const steps::Row& row : steps::trackRows(*this))
        if (!row.audio)
            videoRows.push_back(row.cell.rect());
    ASSERT_GE(videoRows.size(), 2u);
    desktop().dragAlong({tile, QPoint(videoRows[1].left() + 12, videoRows[0].top() - 40),
                         QPoint(videoRows[1].left() + 12, videoRows[1].center().y())});
    steps::answerMatchQuestion(*this);
    waitUntil(QStringLiteral("the clip on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    shot(QStringLiteral("clip"));

    // The inspector beside the viewer from here on, so that the viewer keeps
    // its size; the viewer inside the coming title's time, the clip alone.
    click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
    settle(800);
    steps::dismissGuides(*this);
    steps::TimeScale scale = steps::timeScale(*this);
    steps::clickRuler(*this, kInside);
    settle(1000);
    const QRect viewer = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    const QImage clipAlone = shot(QStringLiteral("viewer-clip-alone"));

    // A title from the Resources tab onto the upper video row.
    click(steps::topTab(*this, QStringLiteral("Resources")));
    steps::dismissGuides(*this);
    const Widget title = waitFor(QStringLiteral("the Static title"),
                                 isA(QStringLiteral("Resources_TextItem")) && hasToolTip(QStringLiteral("Static")));
    scale = steps::timeScale(*this);
    desktop().dragAlong({title.center(), QPoint(title.center().x() + 60, videoRows[0].top() - 20),
                         QPoint(scale.x(kTitleAt), videoRows[0].center().y())});
    waitUntil(QStringLiteral("the title on the timeline"),
              [&] { return !steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).empty(); });
    const std::pair<double, double> span =
        steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front());
    ASSERT_NEAR(span.first, kTitleAt, 0.1) << "where the title landed";
    ASSERT_GT(span.second, 6.4) << "the title's end";
    ASSERT_LT(span.second, 7.4) << "the title's end";
    QImage preset;
    EXPECT_TRUE(eventually([&] {
        preset = desktop().grab();
        return differing(clipAlone, preset, viewer) > 400;
    }, 5)) << "the viewer does not show the title dropped over the clip";
    shot(QStringLiteral("viewer-preset-title"));

    // The line typed into the inspector's text box, in place of the preset's.
    steps::typeTitleLine(*this, QStringLiteral("ON AIR"));
    QImage typed;
    EXPECT_TRUE(eventually([&] {
        typed = desktop().grab();
        return differing(preset, typed, viewer) > 400 && differing(clipAlone, typed, viewer) > 400;
    }, 5)) << "the viewer does not show the typed line";
    shot(QStringLiteral("viewer-typed-line"));

    const QString path = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4")).path;
    keep(path);
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    const QSize size(facts.width, facts.height);
    EXPECT_EQ(size, QSize(o.width, o.height)) << "the matched project's size";
    // Times on the clip's 25 fps and on the export's rate alike; the line
    // from 3.2 s to the title's end, the clip's own pictures outside it.
    const struct {
        double seconds;
        bool line;
    } checks[] = {{2.6, false}, {kInside, true}, {6.0, true}, {7.8, false}};
    for (const auto& c : checks) {
        const QImage exported = mediafixture::decodedPictureAt(path, c.seconds);
        const QImage source = mediafixture::decodedPictureAt(movie, c.seconds);
        ASSERT_FALSE(exported.isNull()) << "the export at " << c.seconds << " s";
        ASSERT_FALSE(source.isNull());
        const QImage expected = source.size() == exported.size() ? source : source.scaled(exported.size());
        const int changed = differing(expected, exported, exported.rect());
        if (c.line)
            EXPECT_GT(changed, exported.width() * exported.height() / 100) << "no line in the exported picture at " << c.seconds << " s";
        else
            EXPECT_LT(changed, exported.width() * exported.height() / 1000) << "something over the clip at " << c.seconds << " s";
    }
}
