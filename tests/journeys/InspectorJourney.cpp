// The clip inspector's picture edits, as a new user makes them: a 4 s
// 640 x 480 clip that shows its frame number as bars imported into a new
// project and matched to it; in the inspector's transform tab the speed
// list's 2.0x, and a crop typed into the four margin fields with their lock
// open (top 0.15, left 0.20, bottom 0.05, right 0.05: neither square nor
// symmetric); the tool bar's Mosaic, its clip trimmed to the clip's new end
// and its Blurriness typed up to 100 in its own inspector tab. The timeline
// and the viewer show the 2 s clip (its frame 20 at 0.4 s), the crop in its
// place and the mosaic's cells in the middle of the picture; the project
// saved through the save dialog, closed and opened again through File > Open
// keeps all three; and the file exported with the dialog's MP4 defaults is
// 2 s long, shows the clip's frames 20 and 60 at 0.4 s and 1.2 s, black
// outside the crop and the mosaic's cells where it was placed.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>

using namespace journey;

namespace {

constexpr double kFps = 25;
constexpr int kWidth = 640, kHeight = 480;
constexpr double kClipSeconds = 4;
constexpr double kSpeed = 2;

// The crop, as fractions cut away at each edge.
struct Margins {
    double top, left, bottom, right;
};
constexpr Margins kCrop{0.15, 0.20, 0.05, 0.05};

// A new mosaic covers 200 x 200 of the canvas in its middle; at Blurriness
// 100 its cells are 50 pixels wide, from the region's left edge at 220.
constexpr double kBlurriness = 100;

// Whether a pixel is lit: the pattern's darkest colours keep a channel well
// above black, the cut-away part is black.
bool lit(QRgb p)
{
    return std::max({qRed(p), qGreen(p), qBlue(p)}) > 35;
}

// The lit part of a picture within `area`, as fractions of the area: the
// rows and columns of which over a third is lit.
QRectF litPart(const QImage& picture, const QRect& area)
{
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int n = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            n += lit(picture.pixel(x, y));
        if (n * 3 > area.width()) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    for (int x = area.left(); x <= area.right(); ++x) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            n += lit(picture.pixel(x, y));
        if (n * 3 > area.height()) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    if (top < 0 || left < 0)
        return {};
    return QRectF(double(left - area.left()) / area.width(), double(top - area.top()) / area.height(),
                  double(right + 1 - left) / area.width(), double(bottom + 1 - top) / area.height());
}

// A point of `area` at fractions of its width and height.
QPoint at(const QRect& area, double fx, double fy)
{
    return QPoint(area.left() + int(fx * area.width()), area.top() + int(fy * area.height()));
}

// The frame number the pattern shows in `area`, from the bars the crop
// leaves (bars 2 to 7: the number's six low bits), read along a row above
// the mosaic (which starts at 140 of 480).
int counterIn(const QImage& picture, const QRect& area)
{
    int n = 0;
    for (int bar = 2; bar < 8; ++bar) {
        // The middle of the bar's part that the crop keeps.
        const double from = std::max(bar / 8.0, kCrop.left), to = std::min((bar + 1) / 8.0, 1 - kCrop.right);
        n = (n << 1) | (qGray(picture.pixel(at(area, (from + to) / 2, 0.22))) >= 128 ? 1 : 0);
    }
    return n;
}

// The mean grey of a part of `area` given in fractions.
double meanGrey(const QImage& picture, const QRect& area, const QRectF& part)
{
    const QPoint a = at(area, part.left(), part.top()), b = at(area, part.right(), part.bottom());
    double sum = 0;
    int n = 0;
    for (int y = a.y(); y < b.y(); ++y)
        for (int x = a.x(); x < b.x(); ++x, ++n)
            sum += qGray(picture.pixel(x, y));
    return n ? sum / n : 0;
}

// At frame 20 (0.4 s at 2x) bar 2 is dark and bar 3 bright, bar 4 dark and
// bar 5 bright. The mosaic's cells take the colour of their middles: its
// first cell (220 to 270) that of bar 3 over the last 20 pixels of bar 2,
// its last (370 to 420) that of bar 4 over the first 20 of bar 5. Above the
// mosaic the bars keep their own.
struct MosaicCells {
    double leftUnder, leftAbove, rightUnder, rightAbove;
};
MosaicCells mosaicCells(const QImage& picture, const QRect& area)
{
    const auto part = [](double x0, double y0, double x1, double y1) {
        return QRectF(x0 / kWidth, y0 / kHeight, (x1 - x0) / kWidth, (y1 - y0) / kHeight);
    };
    return {meanGrey(picture, area, part(224, 160, 236, 230)), meanGrey(picture, area, part(224, 85, 236, 130)),
            meanGrey(picture, area, part(404, 160, 416, 230)), meanGrey(picture, area, part(404, 85, 416, 130))};
}

void expectMosaicCells(const MosaicCells& c, const char* where)
{
    EXPECT_GT(c.leftUnder, c.leftAbove + 80) << where << ": the mosaic's first cell against the bar above it ("
                                             << c.leftUnder << " against " << c.leftAbove << ")";
    EXPECT_LT(c.rightUnder, c.rightAbove - 80) << where << ": the mosaic's last cell against the bar above it ("
                                               << c.rightUnder << " against " << c.rightAbove << ")";
}

} // namespace

class Inspector : public JourneyTest {
protected:
    // The number field right of a caption of the crop section ("T", "L", ...).
    static std::optional<Widget> marginField(const Widgets& now, const QString& caption)
    {
        const std::optional<Widget> label = now.first(isA(QStringLiteral("QLabel")) && hasText(caption));
        if (!label)
            return std::nullopt;
        std::optional<Widget> best;
        for (const Widget& w : now.all(isA(QStringLiteral("QLineEdit")))) {
            if (std::abs(w.rect().center().y() - label->rect().center().y()) <= 6 && w.rect().left() > label->rect().left() &&
                (!best || w.rect().left() < best->rect().left()))
                best = w;
        }
        return best;
    }

    // The four margins the crop section shows, after scrolling to it.
    Margins shownMargins()
    {
        steps::scrollInspectorTo(*this, QStringLiteral("the crop"), [](const Widgets& now) { return marginField(now, QStringLiteral("L")); });
        const Widgets now = widgets();
        const auto value = [&now](const char* caption) {
            const std::optional<Widget> field = marginField(now, QLatin1String(caption));
            return field ? field->text().toDouble() : -1;
        };
        return {value("T"), value("L"), value("B"), value("R")};
    }

    QRect viewerPicture()
    {
        return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    }

    // Clicks the ruler at a time and waits for the viewer to show it.
    void seek(double seconds)
    {
        steps::clickRuler(*this, seconds);
        const bool there = eventually([&] {
            return std::abs(steps::timecode(steps::transport(*this).current.text(), kFps) - seconds) < 1.5 / kFps;
        }, 3);
        EXPECT_TRUE(there) << "the viewer's time reads " << steps::transport(*this).current.text().toStdString()
                           << " after a click on the ruler at " << seconds << " s";
        settle(500);
    }

    void openInspectorOnTheClip();
    void showTheClip();
    void speedUp();
    void crop();
    void addMosaic();
    // What the timeline and the viewer show of the three edits (`when`: after what).
    void checkTheEdits(const char* when);
    void saveAndOpenAgain();
    void exportAndCheck();

    QString m_clip, m_package;
};

void Inspector::openInspectorOnTheClip()
{
    click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
    settle(500);
    steps::dismissGuides(*this);
    showTheClip();
}

void Inspector::showTheClip()
{
    // A double click on the clip shows it in the inspector.
    const Widget clip = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front();
    desktop().doubleClick(QPoint(clip.rect().center().x(), clip.rect().top() + 12));
    waitFor(QStringLiteral("the clip's speed in the inspector"), isA(QStringLiteral("VideoEdit_SpeedView")));
}

void Inspector::speedUp()
{
    const Widget list = steps::scrollInspectorTo(*this, QStringLiteral("the speed list"), [](const Widgets& now) -> std::optional<Widget> {
        const std::optional<Widget> section = now.first(isA(QStringLiteral("VideoEdit_SpeedView")));
        if (!section)
            return std::nullopt;
        const std::vector<Widget> lists = now.inside(*section, isA(QStringLiteral("BasePopView")));
        return lists.empty() ? std::nullopt : std::optional<Widget>(lists.front());
    });
    click(list);
    click(waitFor(QStringLiteral("2.0x in the speed list"), isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("2.0x"))));
    waitUntil(QStringLiteral("the clip at half its length"), [&] {
        const std::vector<Widget> clips = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView"));
        return clips.size() == 1 && std::abs(steps::clipSpan(*this, clips.front()).second - kClipSeconds / kSpeed) < 0.1;
    });
    shot(QStringLiteral("speed"));
}

void Inspector::crop()
{
    steps::scrollInspectorTo(*this, QStringLiteral("the crop"), [](const Widgets& now) { return marginField(now, QStringLiteral("L")); });
    // The lock between the two rows of margins, opened.
    Widgets now = widgets();
    const Widget t = *marginField(now, QStringLiteral("T")), l = *marginField(now, QStringLiteral("L"));
    const std::optional<Widget> lock = now.first([&](const Widget& w) {
        return w.is(QStringLiteral("QPushButton")) && w.rect().top() >= t.rect().bottom() - 2 && w.rect().bottom() <= l.rect().top() + 2 &&
               w.rect().left() > t.rect().right();
    });
    if (!lock)
        fail(QStringLiteral("the crop section has no lock between its rows"));
    click(*lock);
    settle(200);
    const struct {
        const char* caption;
        double value;
    } margins[] = {{"T", kCrop.top}, {"L", kCrop.left}, {"B", kCrop.bottom}, {"R", kCrop.right}};
    for (const auto& m : margins) {
        click(*marginField(widgets(), QLatin1String(m.caption)));
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().type(QString::number(m.value, 'f', 2));
        desktop().key(QStringLiteral("Return"));
        settle(200);
    }
    shot(QStringLiteral("cropped"));
}

void Inspector::addMosaic()
{
    click(waitFor(QStringLiteral("the Mosaic button"), named(QStringLiteral("mosaicBtn"))));
    waitUntil(QStringLiteral("the mosaic on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackFilterSourceView")).size() == 1; });
    // Its clip, trimmed to the clip's new end.
    const steps::TimeScale scale = steps::timeScale(*this);
    const Widget mosaic = steps::clipViews(*this, QStringLiteral("TrackFilterSourceView")).front();
    const double end = steps::clipSpan(*this, mosaic).second;
    const QPoint edge(scale.x(end) - 3, mosaic.rect().center().y());
    desktop().drag(edge, QPoint(scale.x(kClipSeconds / kSpeed) - 3, edge.y()), 20, 30);
    waitUntil(QStringLiteral("the mosaic trimmed to the clip's end"), [&] {
        return std::abs(steps::clipSpan(*this, steps::clipViews(*this, QStringLiteral("TrackFilterSourceView")).front()).second -
                        kClipSeconds / kSpeed) < 0.1;
    });
    // Its Blurriness in the inspector, typed.
    const Widget clip = steps::clipViews(*this, QStringLiteral("TrackFilterSourceView")).front();
    desktop().doubleClick(QPoint(clip.rect().center().x(), clip.rect().top() + 12));
    const Widget title = waitFor(QStringLiteral("the mosaic's Blurriness"), isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Blurriness")));
    const std::optional<Widget> field = widgets().first([&title](const Widget& w) {
        return w.is(QStringLiteral("QLineEdit")) && std::abs(w.rect().center().y() - title.rect().center().y()) <= 6 &&
               w.rect().left() > title.rect().right();
    });
    if (!field)
        fail(QStringLiteral("the mosaic's Blurriness has no number field"));
    click(*field);
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QString::number(kBlurriness));
    desktop().key(QStringLiteral("Return"));
    waitUntil(QStringLiteral("the Blurriness to read 100"), [&] {
        const std::optional<Widget> now = widgets().byId(field->id());
        return now && now->text() == QString::number(kBlurriness);
    });
    shot(QStringLiteral("mosaic"));
}

void Inspector::checkTheEdits(const char* when)
{
    SCOPED_TRACE(when);
    // The timeline: the clip at half its length.
    const std::vector<Widget> clips = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView"));
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_NEAR(steps::clipSpan(*this, clips.front()).second, kClipSeconds / kSpeed, 0.1) << "the sped-up clip's end";
    EXPECT_EQ(steps::clipViews(*this, QStringLiteral("TrackFilterSourceView")).size(), 1u) << "the mosaic's clip";
    EXPECT_TRUE(eventually([&] {
        return std::abs(steps::timecode(steps::transport(*this).duration.text(), kFps) - kClipSeconds / kSpeed) < 1.5 / kFps;
    }, 3)) << "the viewer's duration reads " << steps::transport(*this).duration.text().toStdString();
    // The inspector's margins.
    showTheClip();
    const Margins shown = shownMargins();
    EXPECT_NEAR(shown.top, kCrop.top, 0.005);
    EXPECT_NEAR(shown.left, kCrop.left, 0.005);
    EXPECT_NEAR(shown.bottom, kCrop.bottom, 0.005);
    EXPECT_NEAR(shown.right, kCrop.right, 0.005);

    // The viewer at 0.4 s: the clip's frame 20, cropped in place, under the
    // mosaic's cells.
    seek(0.4);
    const QRect picture = viewerPicture();
    QImage seen;
    int counter = -1;
    eventually([&] {
        seen = desktop().grab();
        counter = counterIn(seen, picture);
        return counter == 20;
    }, 3);
    shot(QStringLiteral("viewer-0.4s"));
    EXPECT_EQ(counter, 20) << "the frame number the viewer shows at 0.4 s of a clip at 2x";
    const QRectF part = litPart(seen, picture);
    const double tolerance = 2.5 / picture.height();
    EXPECT_NEAR(part.top(), kCrop.top, tolerance) << "the viewer's cropped picture";
    EXPECT_NEAR(part.left(), kCrop.left, tolerance) << "the viewer's cropped picture";
    EXPECT_NEAR(1 - part.bottom(), kCrop.bottom, tolerance) << "the viewer's cropped picture";
    EXPECT_NEAR(1 - part.right(), kCrop.right, tolerance) << "the viewer's cropped picture";
    expectMosaicCells(mosaicCells(seen, picture), "the viewer");
}

void Inspector::saveAndOpenAgain()
{
    m_package = QDir(scratch()).filePath(QStringLiteral("Inspector project.tvpj"));
    desktop().key(QStringLiteral("ctrl+s"));
    const Widget save = waitFor(QStringLiteral("the save dialog"), steps::shownWindow(QStringLiteral("QFileDialog")));
    click(waitFor(QStringLiteral("the save dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(m_package);
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the save dialog to close"), [id = save.id()](const Widget& w) { return w.id() == id; });
    waitUntil(QStringLiteral("the package ") + m_package, [&] { return QFileInfo(m_package).size() > 0; });
    waitUntil(QStringLiteral("the editor to carry the saved name"), [&] {
        return steps::editorWindow(*this).title().startsWith(QLatin1String("Inspector project"));
    });
    shot(QStringLiteral("saved"));

    // Closed (File > Open of the package an editor has open keeps that
    // editor), and opened again from the start window's File > Open.
    chooseMenu({QStringLiteral("File"), QStringLiteral("Close Project")});
    waitGone(QStringLiteral("the editor to close"), isA(QStringLiteral("EditWindow")), 20);
    waitFor(QStringLiteral("the start window"), steps::shownWindow(QStringLiteral("MainWindow")));
    settle(300);
    chooseMenu({QStringLiteral("File"), QStringLiteral("Open...")});
    const Widget open = waitFor(QStringLiteral("the open dialog"), steps::shownWindow(QStringLiteral("QFileDialog")));
    click(waitFor(QStringLiteral("the open dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(m_package);
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the open dialog to close"), [id = open.id()](const Widget& w) { return w.id() == id; });
    waitFor(QStringLiteral("the editor on the opened package"), steps::shownWindow(QStringLiteral("EditWindow")), 20);
    steps::dismissGuides(*this);
    waitUntil(QStringLiteral("the opened project's clips"), [&] { return steps::clipViews(*this).size() >= 2; }, 20);
    settle(500);
    shot(QStringLiteral("opened"));
    openInspectorOnTheClip();
}

void Inspector::exportAndCheck()
{
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    const media::Facts facts = media::probe(exported.path, true);
    ASSERT_TRUE(facts.opened) << exported.path.toStdString();
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(kWidth, kHeight));
    EXPECT_NEAR(facts.duration, kClipSeconds / kSpeed, 1.5 / facts.frameRate) << "the exported file's length";
    // Times on the frames of 25 and of 30 a second alike.
    for (const double t : {0.4, 1.2}) {
        SCOPED_TRACE(t);
        const QImage picture = media::frameAt(exported.path, t + 0.001);
        ASSERT_FALSE(picture.isNull());
        const QRect whole = picture.rect();
        EXPECT_EQ(counterIn(picture, whole), int(std::lround(t * kSpeed * kFps))) << "the exported frame number";
        const QRectF part = litPart(picture, whole);
        const double tolerance = 4.0 / kHeight;
        EXPECT_NEAR(part.top(), kCrop.top, tolerance) << "the exported crop";
        EXPECT_NEAR(part.left(), kCrop.left, tolerance) << "the exported crop";
        EXPECT_NEAR(1 - part.bottom(), kCrop.bottom, tolerance) << "the exported crop";
        EXPECT_NEAR(1 - part.right(), kCrop.right, tolerance) << "the exported crop";
    }
    const QImage picture = media::frameAt(exported.path, 0.401);
    ASSERT_FALSE(picture.isNull());
    expectMosaicCells(mosaicCells(picture, picture.rect()), "the exported file");
}

TEST_F(Inspector, SpeedCropAndMosaicReachTheViewerTheSavedProjectAndTheFile)
{
    mediafixture::Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.fps = int(kFps);
    o.frames = int(kClipSeconds * kFps);
    o.gop = 25;
    o.videoCodec = mediafixture::VideoCodec::H264;
    m_clip = QDir(scratch()).filePath(QStringLiteral("Counter.mp4"));
    ASSERT_TRUE(mediafixture::write(m_clip, o));

    steps::projectWithMatchedClip(*this, m_clip);
    openInspectorOnTheClip();
    speedUp();
    crop();
    addMosaic();
    checkTheEdits("the edits");
    saveAndOpenAgain();
    checkTheEdits("the project opened again");
    exportAndCheck();
}
