// The Resources tab past its plain title, as a new user meets it, its
// sticker and sound catalogues from the content server on 127.0.0.1 (its
// address a setting of the installation): a 640 x 360 clip without sound on
// the lower video row of a new 16:9 project, matched to it. The Stickers
// list's one sticker (a pink bar three times as wide as high, on a clear
// ground) comes by its tile's add button onto the upper row at the playhead
// (0.6 s), and the viewer shows it in the picture's middle, its shape kept.
// The Sound FX list's one sound (a 2 s tone of 880 Hz) is dragged onto the
// audio row at 2 s. The Fade title is dragged onto the upper row at 4.8 s and
// styled in the inspector: its colour typed into the colour field, then a
// larger size typed, each seen in the viewer. The sticker again, dragged onto
// a video row added for it at 5.2 s, shows over the title. Played from the
// start, the tone is heard in the sink from 2 s on. File > Export with the
// dialog's defaults: the file's pictures carry the sticker in the middle at
// its time, the green words and the second sticker in the title's time and
// neither before; its sound holds the tone from 2 s to 4 s and not outside.

#include "Journey.h"
#include "MediaCheck.h"
#include "SinkRecording.h"
#include "Steps.h"
#include "StubService.h"

#include "app/stock/StockServerStub.h"
#include "platform/foundation/PropertyList.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QThread>

#include <cmath>

using namespace journey;

namespace {

// Where the sticker added at the playhead, the title and the dragged sticker start.
constexpr double kStickerAt = 0.6;
constexpr double kTitleAt = 4.8;
constexpr double kDraggedAt = 5.2;
constexpr double kSoundAt = 2.0;
// Where the viewer stands inside the title, its fade-in over.
constexpr double kInside = 6.4;
// The chime's tone.
constexpr double kChime = 880;
// The sticker's pink and the colour typed for the words.
const QRgb kPink = qRgb(255, 40, 190);
const QRgb kWords = qRgb(0x20, 0xE0, 0x40);

int countNear(const QImage& shot, const QRect& area, QRgb colour, int tolerance = 45)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) < tolerance && std::abs(qGreen(p) - qGreen(colour)) < tolerance &&
                 std::abs(qBlue(p) - qBlue(colour)) < tolerance;
        }
    return n;
}

// The sticker: a pink bar three times as wide as high, between clear strips
// a quarter of its height.
QByteArray stickerPng()
{
    QImage image(240, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 20, 240, 80), QColor(255, 40, 190));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The pixels of the sticker's pink in an area, and their bounds.
struct PinkArea {
    int pixels = 0;
    QRect box;
};

PinkArea pinkArea(const QImage& shot, const QRect& area)
{
    PinkArea found;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 215 && qGreen(p) < 90 && std::abs(qBlue(p) - 190) < 40) {
                ++found.pixels;
                found.box = found.box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return found;
}

// The share of near-black pixels in the strip just above the sticker's bar,
// where its picture is clear and the clip must show through.
double blackAbove(const QImage& shot, const QRect& bar)
{
    const QRect strip = QRect(bar.left() + 2, bar.top() - bar.height() / 4, bar.width() - 4, bar.height() / 4 - 1)
                            .intersected(shot.rect());
    int black = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            black += qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) < 30;
        }
    return strip.isEmpty() ? 1.0 : double(black) / (strip.width() * strip.height());
}

} // namespace

class Resources : public JourneyTest {
protected:
};

TEST_F(Resources, AStickerAStyledTitleAndASoundEffectOverAClip)
{
    mediafixture::Options o;
    o.width = 640;
    o.height = 360;
    o.frames = 200; // 8 s
    o.gop = 25;
    o.audio = false;
    const QString movie = QDir(scratch()).filePath(QStringLiteral("Street.mp4"));
    ASSERT_TRUE(mediafixture::write(movie, o));
    mediafixture::Options chime;
    chime.video = false;
    chime.frames = 50; // 2 s
    chime.toneFrequency = 880;
    const QString chimePath = QDir(scratch()).filePath(QStringLiteral("chime.mp3"));
    ASSERT_TRUE(mediafixture::write(chimePath, chime));
    QFile chimeFile(chimePath);
    ASSERT_TRUE(chimeFile.open(QIODevice::ReadOnly));
    const QByteArray chimeBytes = chimeFile.readAll();

    StubService server([chimeBytes](StockServerStub& stub, const QString& base) {
        stub.route("/stickers/bar.png", StockStubReply{200, "image/png", stickerPng()});
        stub.route("/sounds/chime.mp3", StockStubReply{200, "audio/mpeg", chimeBytes});
        const QJsonObject pictures{{"data", QJsonObject{{"Static", QJsonArray{QJsonObject{
            {"name", "Shapes"}, {"languages", QJsonObject{}},
            {"picture_data", QJsonArray{QJsonObject{{"pic_name", "bar.png"}, {"pic_url", base + "/stickers/bar.png"},
                                                    {"languages", QJsonObject{}}}}}}}}}}};
        stub.route("/api/pictures/list", StockStubReply{200, "application/json", QJsonDocument(pictures).toJson()});
        const QJsonObject audios{{"data", QJsonArray{QJsonObject{
            {"id", 41}, {"slug", "chime"}, {"duration", 2.0}, {"url_path", base + "/sounds/chime.mp3"},
            {"languages", QJsonObject{}}}}}};
        stub.route("/api/audios", StockStubReply{200, "application/json", QJsonDocument(audios).toJson()});
    });
    // The installation's settings: the content server at the stub's address.
    {
        const QString config = home() + QStringLiteral("/.config/Tavlo Editor");
        ASSERT_TRUE(QDir().mkpath(config));
        ASSERT_TRUE(foundation::PropertyList::writeFile(
            QVariantMap{{QStringLiteral("ContentServerBaseURL"), server.url()}}, config + QStringLiteral("/defaults.plist")));
    }

    startEditor();
    // The sink recorded from before anything plays.
    SinkRecording sink(QDir(scratch()).filePath(QStringLiteral("sink.f32")));
    ASSERT_TRUE(sink.start()) << "parec does not record the sink's monitor";
    waitUntil(QStringLiteral("the sink's monitor recorded"), [&] { return sink.mark() > 0; });
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    steps::importByDialog(*this, movie);
    waitUntil(QStringLiteral("the clip in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
    const QPoint tile = steps::binTile(*this, QFileInfo(movie).fileName()).center();
    std::vector<QRect> videoRows, audioRows;
    for (const steps::Row& row : steps::trackRows(*this))
        (row.audio ? audioRows : videoRows).push_back(row.cell.rect());
    ASSERT_GE(videoRows.size(), 2u);
    ASSERT_GE(audioRows.size(), 1u);
    desktop().dragAlong({tile, QPoint(videoRows[1].left() + 12, videoRows[0].top() - 40),
                         QPoint(videoRows[1].left() + 12, videoRows[1].center().y())});
    steps::answerMatchQuestion(*this);
    waitUntil(QStringLiteral("the clip on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
    settle(500);
    steps::dismissGuides(*this);
    const Widget ruler = waitFor(QStringLiteral("the timeline's ruler"), isA(QStringLiteral("EditorTimeLineView")));
    steps::TimeScale scale = steps::timeScale(*this);
    steps::clickRuler(*this, kStickerAt);
    settle(500);

    const QRect viewer = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    ASSERT_LT(pinkArea(shot(QStringLiteral("clip-alone")), viewer).pixels, 20) << "the clip alone shows the sticker's pink";

    // The sticker by its add button, at the playhead.
    click(steps::topTab(*this, QStringLiteral("Resources")));
    steps::dismissGuides(*this);
    click(waitFor(QStringLiteral("the Stickers row"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Stickers")) && shown()));
    steps::dismissGuides(*this);
    const Widget sticker = waitFor(QStringLiteral("the sticker's tile"), isA(QStringLiteral("Sources_TextureItem")) && shown());
    click(steps::tileAddButton(*this, sticker));
    const bool added = eventually([&] { return !steps::clipViews(*this, QStringLiteral("TrackStickerSourceView")).empty(); }, 5);
    shot(QStringLiteral("sticker-added"));
    ASSERT_TRUE(added);
    {
        const std::pair<double, double> span = steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackStickerSourceView")).front());
        EXPECT_NEAR(span.first, kStickerAt, 0.1) << "the sticker added at the playhead starts elsewhere";
    }
    QImage seen;
    PinkArea pink;
    EXPECT_TRUE(eventually([&] {
        seen = desktop().grab();
        pink = pinkArea(seen, viewer);
        return pink.pixels > 200;
    }, 5)) << "the viewer does not show the added sticker";
    // In the picture's middle (the picture is centred in the view), as wide
    // as three times its height.
    EXPECT_NEAR(pink.box.center().x(), viewer.center().x(), 4) << "the sticker off the viewer's middle";
    EXPECT_NEAR(pink.box.center().y(), viewer.center().y(), 4) << "the sticker off the viewer's middle";
    EXPECT_NEAR(double(pink.box.width()) / std::max(1, pink.box.height()), 3.0, 0.3) << "the sticker's shape in the viewer";

    // The sound effect, dragged onto the audio row at 2 s.
    click(waitFor(QStringLiteral("the Sound FX row"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Sound FX")) && shown()));
    steps::dismissGuides(*this);
    const Widget sound = waitFor(QStringLiteral("the sound's tile"), isA(QStringLiteral("Resources_SoundItem")) && shown());
    // Its file comes from the server as the list shows; until then the tile
    // is dimmed, offers no buttons and does not drag.
    steps::tileAddButton(*this, sound);
    scale = steps::timeScale(*this);
    // A hand's drag starts with a few points inside the tile: one that leaves
    // it at once drags nothing.
    desktop().dragAlong({sound.center(), sound.center() + QPoint(12, 6), QPoint(sound.center().x() + 60, audioRows[0].top() - 30),
                         QPoint(scale.x(kSoundAt), audioRows[0].center().y())});
    const bool soundLanded = eventually([&] { return !steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).empty(); }, 5);
    shot(QStringLiteral("sound-dropped"));
    ASSERT_TRUE(soundLanded);
    {
        const std::pair<double, double> span = steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).front());
        EXPECT_NEAR(span.first, kSoundAt, 0.1) << "where the sound landed";
        EXPECT_NEAR(span.second - span.first, 2.0, 0.15) << "the sound's length on the timeline";
    }

    // The Fade title onto the upper row, after the sticker.
    click(waitFor(QStringLiteral("the Text row"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Text")) && shown()));
    const Widget title = waitFor(QStringLiteral("the Fade title"), isA(QStringLiteral("Resources_TextItem")) && hasToolTip(QStringLiteral("Fade")));
    scale = steps::timeScale(*this);
    desktop().dragAlong({title.center(), QPoint(title.center().x() + 60, videoRows[0].top() - 20),
                         QPoint(scale.x(kTitleAt), videoRows[0].center().y())});
    const bool titled = eventually([&] { return !steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).empty(); }, 5);
    shot(QStringLiteral("title-dropped"));
    ASSERT_TRUE(titled);
    const Widget titleClip = steps::clipViews(*this, QStringLiteral("TrackTextSourceView")).front();
    {
        const std::pair<double, double> span = steps::clipSpan(*this, titleClip);
        EXPECT_NEAR(span.first, kTitleAt, 0.1) << "where the title landed";
    }

    // Styled in the inspector, the viewer standing inside the title: the
    // words' colour typed into its field, then a larger size.
    scale = steps::timeScale(*this);
    steps::clickRuler(*this, kInside);
    desktop().doubleClick(QPoint(titleClip.rect().center().x(), titleClip.rect().top() + 12));
    waitFor(QStringLiteral("the inspector's text box"), isA(QStringLiteral("QPlainTextEdit")));
    settle(500);
    const auto fieldBeside = [this](const QString& caption, const QString& kind) {
        std::optional<Widget> found;
        waitUntil(QStringLiteral("the inspector's %1 field").arg(caption), [&] {
            const Widgets now = widgets();
            std::vector<Widget> labels = now.all(isA(QStringLiteral("QLabel")) && hasText(caption) && shown());
            std::sort(labels.begin(), labels.end(), [](const Widget& a, const Widget& b) { return a.rect().top() < b.rect().top(); });
            if (labels.empty())
                return false;
            // The first row of that name: the words' own (the stroke's rows come below).
            for (const Widget& w : now.all(isA(kind) && shown()))
                if (std::abs(w.rect().center().y() - labels.front().rect().center().y()) <= 8 && w.enabled())
                    found = w;
            return found.has_value();
        });
        return *found;
    };
    const auto typeInto = [this](const Widget& field, const QString& text) {
        click(field);
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().type(text);
        desktop().key(QStringLiteral("Return"));
        settle(300);
    };
    QImage styled;
    const QRect inViewer = viewer.adjusted(2, 2, -2, -2);
    typeInto(fieldBeside(QStringLiteral("Color"), QStringLiteral("CustomTextField")), QStringLiteral("#20E040"));
    int greenBefore = 0;
    EXPECT_TRUE(eventually([&] {
        styled = desktop().grab();
        greenBefore = countNear(styled, inViewer, kWords);
        return greenBefore > 100;
    }, 5)) << "the viewer does not show the words in the colour typed: " << greenBefore << " pixels of it";
    shot(QStringLiteral("title-coloured"));
    typeInto(fieldBeside(QStringLiteral("Size"), QStringLiteral("QLineEdit")), QStringLiteral("150"));
    int greenAfter = 0;
    EXPECT_TRUE(eventually([&] {
        styled = desktop().grab();
        greenAfter = countNear(styled, inViewer, kWords);
        return greenAfter > greenBefore * 2;
    }, 5)) << "the viewer does not show the larger words: " << greenBefore << " pixels of their colour before, " << greenAfter << " after";
    shot(QStringLiteral("title-larger"));

    // The sticker again, dragged onto a video row of its own added for it.
    click(waitFor(QStringLiteral("the timeline's add-track button"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("+"))));
    // The menu's rows are views of their own, each showing its title.
    click(waitFor(QStringLiteral("the menu's Add Video Track"), hasText(QStringLiteral("Add Video Track")) && shown()));
    std::vector<QRect> emptyRows;
    waitUntil(QStringLiteral("a third video row"), [&] {
        emptyRows.clear();
        const std::vector<Widget> clips = steps::clipViews(*this);
        for (const steps::Row& row : steps::trackRows(*this))
            if (!row.audio && std::none_of(clips.begin(), clips.end(), [&](const Widget& c) { return row.cell.rect().contains(c.rect().center()); }))
                emptyRows.push_back(row.cell.rect());
        return !emptyRows.empty();
    });
    click(waitFor(QStringLiteral("the Stickers row"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Stickers")) && shown()));
    const Widget stickerAgain = waitFor(QStringLiteral("the sticker's tile"), isA(QStringLiteral("Sources_TextureItem")) && shown());
    scale = steps::timeScale(*this);
    desktop().dragAlong({stickerAgain.center(), stickerAgain.center() + QPoint(12, 6),
                         QPoint(stickerAgain.center().x() + 60, emptyRows.front().top() - 30),
                         QPoint(scale.x(kDraggedAt), emptyRows.front().center().y())});
    const bool dragged = eventually([&] { return steps::clipViews(*this, QStringLiteral("TrackStickerSourceView")).size() == 2; }, 5);
    shot(QStringLiteral("sticker-dragged"));
    ASSERT_TRUE(dragged) << "the sticker dragged onto the new row does not land";
    {
        std::vector<Widget> stickers = steps::clipViews(*this, QStringLiteral("TrackStickerSourceView"));
        std::sort(stickers.begin(), stickers.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        EXPECT_NEAR(steps::clipSpan(*this, stickers.back()).first, kDraggedAt, 0.1) << "where the dragged sticker landed";
    }
    QImage both;
    EXPECT_TRUE(eventually([&] {
        both = desktop().grab();
        return countNear(both, inViewer, kPink) > 1000;
    }, 5)) << "the viewer inside the title does not show the dragged sticker";
    EXPECT_LT(blackAbove(both, pinkArea(both, inViewer).box), 0.1) << "the dragged sticker's clear ground shows black in the viewer";

    // Played from the start: the sound effect is heard from its place on.
    click(QPoint(scale.x(0) + 1, ruler.rect().center().y()));
    settle(300);
    click(waitFor(QStringLiteral("the viewer's play button"), hasToolTip(QStringLiteral("Play/Pause"))));
    const size_t pressed = sink.mark();
    settle(3400);
    const std::vector<float> heard = sink.between(pressed, sink.mark());
    click(waitFor(QStringLiteral("the viewer's play button"), hasToolTip(QStringLiteral("Play/Pause"))));
    double onset = -1, loudest = 0;
    for (double t = 0; t + 0.2 <= double(heard.size()) / SinkRecording::kRate; t += 0.1) {
        const double level = media::toneLevel(heard, SinkRecording::kRate, kChime, t, t + 0.2);
        loudest = std::max(loudest, level);
        if (onset < 0 && level > 0.1)
            onset = t;
    }
    EXPECT_GT(loudest, 0.2) << "the sound effect is not heard while the project plays";
    EXPECT_GT(onset, kSoundAt - 0.3) << "the sound effect is heard before its place";
    // The play button's click to the first sound takes the sink's latency and the start of playback.
    EXPECT_LT(onset, kSoundAt + 1.0) << "the sound effect is heard late";

    // Exported with the dialog's defaults.
    const QString path = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4")).path;
    keep(path);
    const media::Facts facts = media::probe(path);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(o.width, o.height)) << "the matched project's size";
    const auto pictureAt = [&](double t) {
        const QImage picture = media::frameAt(path, t).convertToFormat(QImage::Format_RGB32);
        if (picture.isNull())
            ADD_FAILURE() << "no picture at " << t << " s";
        return picture;
    };
    {
        const QImage early = pictureAt(0.3);
        EXPECT_LT(countNear(early, early.rect(), kPink), 20) << "pink before the sticker";
        const QImage withSticker = pictureAt(2.0);
        const PinkArea bar = pinkArea(withSticker, withSticker.rect());
        EXPECT_GT(bar.pixels, withSticker.width() * withSticker.height() / 40) << "no sticker in the exported picture at 2 s";
        EXPECT_NEAR(bar.box.center().x(), withSticker.width() / 2, withSticker.width() / 20) << "the sticker off the picture's middle";
        EXPECT_NEAR(bar.box.center().y(), withSticker.height() / 2, withSticker.height() / 20) << "the sticker off the picture's middle";
        EXPECT_NEAR(double(bar.box.width()) / std::max(1, bar.box.height()), 3.0, 0.3) << "the sticker's shape";
        EXPECT_LT(blackAbove(withSticker, bar.box), 0.1) << "the sticker's clear ground is black in the export";
        EXPECT_LT(countNear(withSticker, withSticker.rect(), kWords), 20) << "the title's colour before the title";
        const QImage inTitle = pictureAt(kInside);
        EXPECT_GT(countNear(inTitle, inTitle.rect(), kWords), greenAfter) << "the styled words are not in the exported picture";
        EXPECT_GT(countNear(inTitle, inTitle.rect(), kPink), inTitle.width() * inTitle.height() / 40) << "no dragged sticker in the exported picture";
        EXPECT_LT(blackAbove(inTitle, pinkArea(inTitle, inTitle.rect()).box), 0.1) << "the dragged sticker's clear ground is black in the export";
    }
    int rate = 0;
    const std::vector<float> exportedSound = media::sound(path, &rate);
    ASSERT_GT(rate, 0) << "no sound in the export";
    EXPECT_LT(media::toneLevel(exportedSound, rate, kChime, 0.2, kSoundAt - 0.2), 0.02) << "the chime before its place";
    EXPECT_GT(media::toneLevel(exportedSound, rate, kChime, kSoundAt + 0.2, kSoundAt + 1.8), 0.2) << "no chime in the export";
    EXPECT_LT(media::toneLevel(exportedSound, rate, kChime, kSoundAt + 2.3, kSoundAt + 3.5), 0.02) << "the chime after its end";
}
