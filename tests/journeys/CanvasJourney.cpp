// Placing a clip on the viewer's picture, as a new user does it: a 3 s
// portrait clip (360 x 480) kept on a new 16:9 project's canvas, where it
// stands as a 810 x 1080 picture in the middle. A click on the picture
// selects the clip: its handles show at the picture's corners. A drag of its
// body moves it by as much as the pointer moved, and the inspector's
// Position reads that in canvas pixels (y up); a drag of its lower right
// corner towards the middle scales it about its middle, keeping its shape,
// and Zoom reads the factor; a drag of the rotate handle in its middle turns
// it as far as the pointer swept, and Rotate reads the angle. The handles
// follow the picture each time, and Ctrl+Z puts it back where it was.
// Then two keyframes by the inspector's key-frame button: at 0.6 s with a
// position typed before it, at 2.4 s with a position typed after it. The
// viewer at 2.4 s and halfway between the two shows the clip, and its
// handles, where they put it and between them, and the file exported with
// the dialog's MP4 defaults shows it held at the first before 0.6 s, halfway
// at 1.5 s and held at the second after 2.4 s.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace journey;

namespace {

constexpr int kClipWidth = 360, kClipHeight = 480;
constexpr double kClipSeconds = 3;
// The new 16:9 project's canvas; the clip fills its height.
constexpr double kCanvasWidth = 1920, kCanvasHeight = 1080;
constexpr double kPictureWidth = kCanvasHeight * kClipWidth / kClipHeight;
// The handles' colour.
constexpr QRgb kHandle = qRgb(0xc0, 0x4c, 0xf8);

// The two keyframes: times, and positions relative to the centred picture
// (canvas pixels, y up), which keep the picture's lower half on the canvas.
constexpr double kFirstTime = 0.6, kSecondTime = 2.4;
constexpr QPointF kFirstPlace(-450, 120), kSecondPlace(350, 400);

// The pattern's lower left quarter is orange (Cb 60 over grey 128).
bool orange(QRgb p)
{
    return qRed(p) > 170 && qRed(p) < 230 && qGreen(p) > 95 && qGreen(p) < 150 && qBlue(p) < 45;
}

// An orange pixel inside an orange area: the blend along an edge between two
// other colours can come out orange, in lines a pixel or two wide.
bool orangeInside(const QImage& image, int x, int y)
{
    if (x < 2 || y < 2 || x + 2 >= image.width() || y + 2 >= image.height())
        return false;
    return orange(image.pixel(x, y)) && orange(image.pixel(x - 2, y)) && orange(image.pixel(x + 2, y)) &&
           orange(image.pixel(x, y - 2)) && orange(image.pixel(x, y + 2));
}

// Where the clip's picture stands in a grab or a frame (pixels of the image,
// y down), from its orange quarter: the quarter's centre and spread give the
// picture's centre, size and turn (degrees, clockwise as seen).
struct Placement {
    bool found = false;
    QPointF centre;
    double width = 0, height = 0, degrees = 0;
    // A corner of the picture: -1 or 1 across (left, right) and down (top, bottom).
    QPointF corner(int across, int down) const
    {
        const double r = degrees * M_PI / 180, x = across * width / 2, y = down * height / 2;
        return centre + QPointF(x * std::cos(r) - y * std::sin(r), x * std::sin(r) + y * std::cos(r));
    }
};

std::ostream& operator<<(std::ostream& out, const Placement& p)
{
    if (!p.found)
        return out << "no picture";
    return out << "the picture at (" << p.centre.x() << ", " << p.centre.y() << "), " << p.width << " x " << p.height
               << ", turned " << p.degrees << " degrees";
}

Placement placementIn(const QImage& image, const QRect& area)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!orangeInside(image, x, y))
                continue;
            n += 1;
            sx += x;
            sy += y;
            sxx += double(x) * x;
            syy += double(y) * y;
            sxy += double(x) * y;
        }
    }
    Placement p;
    if (n < 30)
        return p;
    const double mx = sx / n, my = sy / n;
    const double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
    // The quarter's long side runs along the picture's height: its angle from
    // the vertical is the turn.
    const double theta = 0.5 * std::atan2(2 * cxy, cxx - cyy);
    const double mean = (cxx + cyy) / 2, spread = std::sqrt((cxx - cyy) * (cxx - cyy) / 4 + cxy * cxy);
    double degrees = theta * 180 / M_PI - 90;
    while (degrees <= -90)
        degrees += 180;
    while (degrees > 90)
        degrees -= 180;
    // A side of L pixels spreads L * L / 12; orangeInside leaves two pixels out on each side.
    const double quarterWidth = std::sqrt(12 * (mean - spread)) + 4, quarterHeight = std::sqrt(12 * (mean + spread)) + 4;
    p.found = true;
    p.width = 2 * quarterWidth;
    p.height = 2 * quarterHeight;
    p.degrees = degrees;
    // The quarter's centre lies a quarter of the width left of the picture's
    // centre and a quarter of the height below it, turned with the picture.
    p.centre = QPointF(mx, my);
    const QPointF toCorner = p.corner(-1, 1) - p.centre;
    p.centre -= toCorner / 2;
    return p;
}

// How many pixels near the handle colour a small square holds.
int handlePixels(const QImage& grab, QPointF at)
{
    int n = 0;
    for (int y = int(at.y()) - 2; y <= int(at.y()) + 2; ++y) {
        for (int x = int(at.x()) - 2; x <= int(at.x()) + 2; ++x) {
            const QRgb p = grab.pixel(x, y);
            n += std::abs(qRed(p) - qRed(kHandle)) < 40 && std::abs(qGreen(p) - qGreen(kHandle)) < 40 &&
                 std::abs(qBlue(p) - qBlue(kHandle)) < 40;
        }
    }
    return n;
}

} // namespace

class Canvas : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options o;
        o.width = kClipWidth;
        o.height = kClipHeight;
        o.fps = 25;
        o.frames = int(kClipSeconds * o.fps);
        o.gop = 25;
        o.audio = false;
        o.videoCodec = mediafixture::VideoCodec::H264;
        m_clip = QDir(scratch()).filePath(QStringLiteral("Portrait.mp4"));
        ASSERT_TRUE(mediafixture::write(m_clip, o));
    }

    // The clip imported and dropped onto the first video row at 0 s, the
    // project's settings kept.
    void placeClip();
    void openInspector();

    QRect viewer() { return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect(); }
    // Viewer pixels for a canvas pixel, across and down.
    QPointF zoom()
    {
        const QRect v = viewer();
        return QPointF(v.width() / kCanvasWidth, v.height() / kCanvasHeight);
    }
    // Where the picture's centre stands in the viewer for a position relative
    // to the centred placement (canvas pixels, y up).
    QPointF seenAt(QPointF place)
    {
        const QRectF v = viewer();
        const QPointF z = zoom();
        return QPointF(v.left() + v.width() / 2 + place.x() * z.x(), v.top() + v.height() / 2 - place.y() * z.y());
    }
    Placement placement() { return placementIn(desktop().grab(), viewer()); }
    // Waits for the viewer to show the picture as `expected` says, and
    // returns what it shows then.
    Placement placementOnceIt(const std::function<bool(const Placement&)>& expected, double seconds = 3)
    {
        Placement p;
        eventually([&] {
            p = placement();
            return p.found && expected(p);
        }, seconds);
        return p;
    }
    // How many of the picture's corners in sight over the viewer show a
    // handle (`corners`: how many are in sight): the part of each corner's
    // mark outside the picture.
    int handlesAtCorners(const QImage& grab, const Placement& p, int* corners)
    {
        const QRect inside =
            waitFor(QStringLiteral("the viewer's handle layer"), isA(QStringLiteral("VEPlayerHandleView"))).rect().adjusted(8, 8, -8, -8);
        int shown = 0;
        *corners = 0;
        for (const int across : {-1, 1}) {
            for (const int down : {-1, 1}) {
                const QPointF corner = p.corner(across, down);
                if (!inside.contains(corner.toPoint()))
                    continue;
                ++*corners;
                const QPointF out = corner - p.centre;
                shown += handlePixels(grab, corner + out / std::hypot(out.x(), out.y()) * 4) >= 4;
            }
        }
        return shown;
    }
    void expectHandlesOn(const Placement& p, const char* after)
    {
        int corners = 0, shown = 0;
        const bool all = eventually([&] {
            shown = handlesAtCorners(desktop().grab(), p, &corners);
            return corners > 0 && shown == corners;
        }, 2);
        EXPECT_TRUE(all) << "after " << after << " the handles show at " << shown << " of the " << corners
                         << " corners in sight of " << p;
    }

    // The number fields right of an inspector caption ("Position:"), left to right.
    std::vector<Widget> rowFields(const QString& caption);
    std::vector<double> fieldValues(const QString& caption)
    {
        std::vector<double> values;
        for (const Widget& w : rowFields(caption))
            values.push_back(w.text().remove(QLatin1Char('%')).toDouble());
        return values;
    }
    void typeInto(const QString& caption, int index, double value);
    Widget keyFrameButton();
    // Clicks the ruler at a time; the time the viewer reads then.
    double seek(double seconds);

    // Ctrl+Z: the picture and the inspector's transform as they were at the start.
    void undoAndExpectBack(const Placement& before, const char* what);

    QString m_clip;
};

void Canvas::placeClip()
{
    steps::importByDialog(*this, m_clip);
    waitUntil(QStringLiteral("the clip in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
    const QPoint tile = steps::binTile(*this, QFileInfo(m_clip).fileName()).center();
    QRect videoRow;
    for (const steps::Row& row : steps::trackRows(*this)) {
        if (!row.audio) {
            videoRow = row.cell.rect();
            break;
        }
    }
    if (videoRow.isEmpty())
        fail(QStringLiteral("the timeline has no video row"));
    const int x = std::max(steps::timeScale(*this).x(0), videoRow.left() + 12);
    desktop().dragAlong({tile, QPoint(x, videoRow.top() - 40), QPoint(x, videoRow.center().y())});
    click(waitFor(QStringLiteral("the question to keep the project's settings"),
                  isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Keep Project Settings"))));
    waitUntil(QStringLiteral("the clip on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
}

void Canvas::openInspector()
{
    click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
    settle(300);
    steps::dismissGuides(*this);
    const Widget clip = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front();
    desktop().doubleClick(QPoint(clip.rect().center().x(), clip.rect().top() + 12));
    waitUntil(QStringLiteral("the clip's position in the inspector"), [&] { return rowFields(QStringLiteral("Position:")).size() == 2; });
}

std::vector<Widget> Canvas::rowFields(const QString& caption)
{
    const Widgets now = widgets();
    const std::optional<Widget> label = now.first(isA(QStringLiteral("QLabel")) && hasText(caption));
    std::vector<Widget> fields;
    if (!label)
        return fields;
    for (const Widget& w : now.all(isA(QStringLiteral("QLineEdit"))))
        if (std::abs(w.rect().center().y() - label->rect().center().y()) <= 8 && w.rect().left() > label->rect().left())
            fields.push_back(w);
    std::sort(fields.begin(), fields.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
    return fields;
}

void Canvas::typeInto(const QString& caption, int index, double value)
{
    const std::vector<Widget> fields = rowFields(caption);
    if (int(fields.size()) <= index)
        fail(QStringLiteral("the inspector's %1 has no field %2").arg(caption).arg(index + 1));
    click(fields[size_t(index)]);
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QString::number(value));
    desktop().key(QStringLiteral("Return"));
    settle(200);
}

Widget Canvas::keyFrameButton()
{
    const Widget title = waitFor(QStringLiteral("the inspector's Transform"), isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Transform:")));
    return waitFor(QStringLiteral("the transform's key-frame button"), [&](const Widget& w) {
        return w.is(QStringLiteral("QPushButton")) && w.toolTip() == QStringLiteral("Add Key Frame") &&
               std::abs(w.rect().center().y() - title.rect().center().y()) <= 8;
    });
}

double Canvas::seek(double seconds)
{
    steps::clickRuler(*this, seconds);
    // The viewer's time reads frames of the project's 30 a second.
    double shown = -1;
    const bool there = eventually([&] {
        shown = steps::timecode(steps::transport(*this).current.text(), 30);
        return std::abs(shown - seconds) < 0.05;
    }, 3);
    EXPECT_TRUE(there) << "the viewer's time reads " << shown << " s after a click on the ruler at " << seconds << " s";
    settle(300);
    return shown;
}

void Canvas::undoAndExpectBack(const Placement& before, const char* what)
{
    desktop().key(QStringLiteral("ctrl+z"));
    const Placement back = placementOnceIt([&](const Placement& p) {
        return QLineF(p.centre, before.centre).length() < 1.5 && std::abs(p.width - before.width) < 2 &&
               std::abs(p.degrees - before.degrees) < 1;
    });
    EXPECT_LT(QLineF(back.centre, before.centre).length(), 1.5) << "Ctrl+Z after " << what << " leaves " << back;
    EXPECT_NEAR(back.width, before.width, 2) << "Ctrl+Z after " << what << " leaves " << back;
    EXPECT_NEAR(back.degrees, before.degrees, 1) << "Ctrl+Z after " << what << " leaves " << back;
    expectHandlesOn(before, (std::string("Ctrl+Z of ") + what).c_str());
    EXPECT_TRUE(eventually([&] {
        const std::vector<double> position = fieldValues(QStringLiteral("Position:")), zoom = fieldValues(QStringLiteral("Zoom:")),
                                  rotate = fieldValues(QStringLiteral("Rotate:"));
        return position.size() == 2 && zoom.size() == 2 && !rotate.empty() && std::abs(position[0]) < 1.5 &&
               std::abs(position[1]) < 1.5 && zoom[0] == 100 && zoom[1] == 100 && rotate[0] == 0;
    }, 2)) << "the inspector after Ctrl+Z of " << what;
    shot(QStringLiteral("undone"));
}

TEST_F(Canvas, MoveScaleRotateOnThePictureAndKeyframedMotion)
{
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    placeClip();
    seek(1);
    openInspector();

    // The portrait clip stands in the canvas's middle, as high as the canvas.
    const QPointF z = zoom();
    const Placement start = placementOnceIt([](const Placement&) { return true; });
    ASSERT_TRUE(start.found) << "the viewer does not show the clip";
    EXPECT_LT(QLineF(start.centre, seenAt({0, 0})).length(), 1.5) << start;
    EXPECT_NEAR(start.height, kCanvasHeight * z.y(), 2) << start;
    EXPECT_NEAR(start.width, kPictureWidth * z.x(), 2) << start;
    int corners = 0;
    EXPECT_EQ(handlesAtCorners(shot(QStringLiteral("not-selected")), start, &corners), 0) << "handles before the clip is selected";
    EXPECT_EQ(corners, 4) << "the picture's corners in sight over the viewer";

    // A click on the picture selects it.
    const QPoint body = ((start.centre + start.corner(-1, 1)) / 2).toPoint();
    click(body);
    expectHandlesOn(start, "a click on the picture");
    shot(QStringLiteral("selected"));
    // The selection's frame and handles cover the picture's edges from now on.
    const Placement selected = placement();

    // Its body dragged right and up.
    const QPoint by(48, -22);
    desktop().drag(body, body + by, 16, 25);
    const Placement moved = placementOnceIt([&](const Placement& p) { return QLineF(p.centre, start.centre + by).length() < 1.5; });
    shot(QStringLiteral("moved"));
    EXPECT_LT(QLineF(moved.centre, start.centre + by).length(), 1.5) << "after a drag by (48, -22): " << moved;
    expectHandlesOn(moved, "the move");
    std::vector<double> position = fieldValues(QStringLiteral("Position:"));
    ASSERT_EQ(position.size(), 2u);
    EXPECT_NEAR(position[0], by.x() / z.x(), 1.5 / z.x()) << "Position X after a drag of 48 viewer pixels right";
    EXPECT_NEAR(position[1], -by.y() / z.y(), 1.5 / z.y()) << "Position Y after a drag of 22 viewer pixels up";
    undoAndExpectBack(selected, "the move");

    // Its lower right corner dragged in to 0.6 of the way from its middle.
    const QPointF corner = start.corner(1, 1);
    desktop().drag(corner.toPoint(), (start.centre + (corner - start.centre) * 0.6).toPoint(), 16, 25);
    const Placement scaled = placementOnceIt([&](const Placement& p) { return std::abs(p.height - selected.height * 0.6) < 3; });
    shot(QStringLiteral("scaled"));
    EXPECT_NEAR(scaled.height / selected.height, 0.6, 0.02) << scaled;
    EXPECT_NEAR(scaled.width / scaled.height, selected.width / selected.height, 0.03) << "the scaled picture's shape: " << scaled;
    EXPECT_LT(QLineF(scaled.centre, selected.centre).length(), 1.5) << "a scale about the middle moved it: " << scaled;
    expectHandlesOn(scaled, "the scale");
    const std::vector<double> zoomed = fieldValues(QStringLiteral("Zoom:"));
    ASSERT_EQ(zoomed.size(), 2u);
    EXPECT_NEAR(zoomed[0], 100 * scaled.height / selected.height, 2) << "Zoom W after the scale";
    EXPECT_NEAR(zoomed[1], zoomed[0], 0.5) << "Zoom H after the scale";
    undoAndExpectBack(selected, "the scale");

    // The rotate handle, pressed above the middle and swept 35 degrees clockwise about it.
    std::vector<QPoint> sweep{(start.centre + QPointF(0, -10)).toPoint()};
    for (int i = 0; i <= 7; ++i) {
        const double a = i * 5 * M_PI / 180;
        sweep.push_back((start.centre + 70 * QPointF(std::sin(a), -std::cos(a))).toPoint());
    }
    desktop().dragAlong(sweep, 4, 25);
    const Placement turned = placementOnceIt([&](const Placement& p) { return p.degrees > 15; });
    shot(QStringLiteral("turned"));
    EXPECT_NEAR(turned.degrees, 35, 10) << "after a sweep of 35 degrees clockwise: " << turned;
    EXPECT_LT(QLineF(turned.centre, selected.centre).length(), 1.5) << "a turn about the middle moved it: " << turned;
    expectHandlesOn(turned, "the turn");
    const std::vector<double> rotate = fieldValues(QStringLiteral("Rotate:"));
    ASSERT_FALSE(rotate.empty());
    EXPECT_NEAR(rotate[0], turned.degrees, 2) << "Rotate against the turn the viewer shows";
    undoAndExpectBack(selected, "the turn");

    // The first keyframe: a position typed, then the key-frame button.
    const double first = seek(kFirstTime);
    typeInto(QStringLiteral("Position:"), 0, kFirstPlace.x());
    typeInto(QStringLiteral("Position:"), 1, kFirstPlace.y());
    click(keyFrameButton());
    settle(300);
    // The second: the key-frame button, then a position typed.
    const double second = seek(kSecondTime);
    click(keyFrameButton());
    settle(300);
    typeInto(QStringLiteral("Position:"), 0, kSecondPlace.x());
    typeInto(QStringLiteral("Position:"), 1, kSecondPlace.y());
    const QPointF secondSeen = seenAt(kSecondPlace);
    Placement p = placementOnceIt([&](const Placement& q) { return QLineF(q.centre, secondSeen).length() < 1.5; });
    shot(QStringLiteral("second-keyframe"));
    EXPECT_LT(QLineF(p.centre, secondSeen).length(), 1.5) << "the viewer at the second keyframe shows " << p;
    expectHandlesOn(p, "the second keyframe's position");

    // Halfway between them, and in the file.
    const double half = seek((kFirstTime + kSecondTime) / 2);
    const auto between = [&](double t) {
        const double f = std::clamp((t - first) / (second - first), 0.0, 1.0);
        return kFirstPlace + (kSecondPlace - kFirstPlace) * f;
    };
    const QPointF halfSeen = seenAt(between(half));
    p = placementOnceIt([&](const Placement& q) { return QLineF(q.centre, halfSeen).length() < 1.5; });
    shot(QStringLiteral("halfway"));
    EXPECT_LT(QLineF(p.centre, halfSeen).length(), 1.5) << "the viewer halfway between the keyframes shows " << p;
    expectHandlesOn(p, "the seek halfway");
    position = fieldValues(QStringLiteral("Position:"));
    ASSERT_EQ(position.size(), 2u);
    EXPECT_NEAR(position[0], between(half).x(), 2) << "Position X halfway";
    EXPECT_NEAR(position[1], between(half).y(), 2) << "Position Y halfway";

    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    keep(exported.path);
    for (const double t : {0.3, (kFirstTime + kSecondTime) / 2, 2.7}) {
        SCOPED_TRACE(t);
        const QImage frame = media::frameAt(exported.path, t + 0.001);
        ASSERT_EQ(frame.size(), QSize(int(kCanvasWidth), int(kCanvasHeight)));
        const Placement q = placementIn(frame, frame.rect());
        const QPointF place = between(t);
        const QPointF expected(kCanvasWidth / 2 + place.x(), kCanvasHeight / 2 - place.y());
        EXPECT_LT(QLineF(q.centre, expected).length(), 4) << "the exported picture at " << t << " s: " << q << ", where ("
                                                           << expected.x() << ", " << expected.y() << ") was due";
        EXPECT_NEAR(q.height, kCanvasHeight, 6) << q;
        EXPECT_NEAR(q.width, kPictureWidth, 6) << q;
    }
}
