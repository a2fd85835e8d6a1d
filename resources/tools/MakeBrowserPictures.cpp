// Writes the pictures of the resource and effect browsers:
//   Images/Filter_Mode_270_162.png, Images/Filter_Mode_300_162.png,
//   Images/Mosaic_Base.png       the sample pictures filters are shown on:
//                                a sky, a sun, hills and a lake;
//   Filters/<name>.png           the 32 built-in look-up tables (512 x 512,
//                                8 x 8 tiles of 64 x 64 cells: the tile is
//                                the blue level, the column red, the row green);
//   Images/mask_NN.png, Images/mask_NNThumb.png   the ten mask shapes;
//   Images/ic_animation_NN.png and the two fallback animation icons;
//   Images/ic_fodder_collect.png, ic_fodder_uncollect.png, ic_fodder_add.png,
//   ic_resources_sound.png, ic_Sticker_xiala.png, ic_Sticker_shouqi.png,
//   ic_guide_tip.png             the tiles' buttons and marks.
//
//   MakeBrowserPictures <output folder>

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Paints from back to front: sky, sun, far hills, near hills, lake. Every position is a fraction
// of the width or height, so one drawing serves 270 x 162, 300 x 162 and 320 x 180.
QImage scene(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(0.55, QColor(250, 170, 110));
    sky.setColorAt(1, QColor(250, 210, 160));
    p.fillRect(image.rect(), sky);
    // The gradient's radius equals that of the ellipse drawn with it, and its last colour has
    // alpha 0, so the sun fades out exactly at its rim.
    QRadialGradient sun(width * 0.72, height * 0.38, height * 0.2);
    sun.setColorAt(0, QColor(255, 250, 220));
    sun.setColorAt(1, QColor(255, 200, 120, 0));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(width * 0.72, height * 0.38), height * 0.2, height * 0.2);
    QPainterPath far;
    far.moveTo(0, height * 0.62);
    far.cubicTo(width * 0.25, height * 0.42, width * 0.45, height * 0.7, width * 0.7, height * 0.5);
    far.cubicTo(width * 0.85, height * 0.42, width, height * 0.55, width, height * 0.58);
    far.lineTo(width, height);
    far.lineTo(0, height);
    p.setBrush(QColor(70, 110, 80));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(0, height * 0.8);
    near.cubicTo(width * 0.3, height * 0.66, width * 0.6, height * 0.92, width, height * 0.74);
    near.lineTo(width, height);
    near.lineTo(0, height);
    p.setBrush(QColor(30, 70, 50));
    p.drawPath(near);
    // Partly transparent, so the near hills tint the lake; it must be drawn after them.
    p.setBrush(QColor(90, 150, 210, 180));
    p.drawEllipse(QPointF(width * 0.3, height * 0.9), width * 0.18, height * 0.06);
    return image;
}

// How a table bends colour. Saturation 0 is grey and 1 leaves colours alone; contrast is the share
// of an S-curve mixed in; warmth is added to red and taken from blue; tint is added to green; lift
// raises black.
struct Grade {
    float saturation, contrast, warmth, tint, lift;
};

// A grade derived from the name, so every table looks different and stays the same between builds.
Grade gradeFor(const QString& name)
{
    // Xor and multiply over the UTF-16 units, wrapping in 32 bits. Nothing random enters, so a
    // name gives the same hash in every run.
    uint h = 2166136261u;
    for (QChar c : name)
        h = (h ^ c.unicode()) * 16777619u;
    // One byte of the hash as 0 to 1. The byte at shift 4 shares four bits each with those at 0
    // and 8, so lift is not independent of saturation and contrast.
    auto part = [&h](int shift) { return float((h >> shift) & 0xff) / 255.0f; };
    // Ranges: saturation 0.4 to 1.4, contrast 0 to 0.6, warmth -0.15 to 0.15, tint -0.1 to 0.1,
    // lift 0 to 0.12.
    Grade g{0.4f + part(0) * 1.0f, part(8) * 0.6f, part(16) * 0.3f - 0.15f, part(24) * 0.2f - 0.1f, part(4) * 0.12f};
    // Only the saturation is dropped; warmth and tint still apply, so these tables give a toned
    // grey.
    if (name.startsWith(QLatin1String("B&W")))
        g.saturation = 0;
    return g;
}

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

// Runs every cell of a 64-level colour cube through the grade: saturation, then the shift and
// curve of each channel, then lift.
QImage lookupTable(const Grade& g)
{
    QImage image(512, 512, QImage::Format_ARGB32);
    for (int blue = 0; blue < 64; ++blue)
        for (int green = 0; green < 64; ++green) {
            QRgb* row = reinterpret_cast<QRgb*>(image.scanLine((blue / 8) * 64 + green));
            for (int red = 0; red < 64; ++red) {
                // Divided by 63, not 64, so that the last level is exactly 1 and white can be
                // reached.
                float r = red / 63.0f, gr = green / 63.0f, b = blue / 63.0f;
                // The weights add up to 1, so a grey input has y equal to its channels and no
                // saturation changes it.
                const float y = 0.2126f * r + 0.7152f * gr + 0.0722f * b;
                r = y + (r - y) * g.saturation;
                gr = y + (gr - y) * g.saturation;
                b = y + (b - y) * g.saturation;
                // Clamps first, because saturation above 1 and the shifts can leave 0 to 1, where
                // the S-curve no longer holds. 0, 0.5 and 1 stay put; with contrast 0.6, 0.25
                // becomes 0.25 + (0.15625 - 0.25) * 0.6 = 0.19375.
                auto curve = [&g](float v) {
                    v = clamp01(v);
                    return v + (v * v * (3 - 2 * v) - v) * g.contrast;
                };
                // Lift squeezes the range upwards: at 0.1, black becomes 0.1 while 1 stays 1.
                r = g.lift + curve(r + g.warmth) * (1 - g.lift);
                gr = g.lift + curve(gr + g.tint) * (1 - g.lift);
                b = g.lift + curve(b - g.warmth) * (1 - g.lift);
                row[(blue % 8) * 64 + red] =
                    qRgb(int(clamp01(r) * 255 + 0.5f), int(clamp01(gr) * 255 + 0.5f), int(clamp01(b) * 255 + 0.5f));
            }
        }
    return image;
}

// Outlines shape n within r. The numbers are those in the mask file names, and star() relies on 3
// being the pentagram; a number outside 1 to 9 gives the X.
QPainterPath shapePath(int n, const QRectF& r)
{
    QPainterPath path;
    const QPointF c = r.center();
    const double w = r.width(), h = r.height();
    // With an inner radius the corners double and alternate between outer and inner: (5, 0.2)
    // gives 10 points 36 degrees apart, (3, 0) gives 3 points 120 degrees apart. The radii are
    // fractions of the full width and height, so 0.5 touches the sides.
    auto polygon = [&](int corners, double inner) {
        for (int i = 0; i < corners * (inner > 0 ? 2 : 1); ++i) {
            // Starts at -90 degrees, which is straight up as y grows downwards, so the first
            // corner is at the top.
            const double a = -M_PI / 2 + i * M_PI * 2 / (corners * (inner > 0 ? 2 : 1));
            const double radius = (inner > 0 && i % 2) ? inner : 0.5;
            const QPointF p(c.x() + std::cos(a) * w * radius, c.y() + std::sin(a) * h * radius);
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        path.closeSubpath();
    };
    switch (n) {
    case 1: path.addRect(r.adjusted(0, h * 0.2, 0, -h * 0.2)); break; // rectangle
    case 2: path.addEllipse(r); break; // circle
    case 3: polygon(5, 0.2); break; // pentagram
    case 4: polygon(3, 0); break; // triangle
    case 5: path.addRect(r); break; // square
    case 6: // speech bubble
        path.addRoundedRect(r.adjusted(0, 0, 0, -h * 0.25), w * 0.15, h * 0.15);
        path.moveTo(c.x() - w * 0.2, r.bottom() - h * 0.26);
        path.lineTo(c.x() - w * 0.3, r.bottom());
        path.lineTo(c.x(), r.bottom() - h * 0.26);
        break;
    case 7: // arrow
        path.moveTo(r.left(), c.y() - h * 0.15);
        path.lineTo(c.x(), c.y() - h * 0.15);
        path.lineTo(c.x(), r.top());
        path.lineTo(r.right(), c.y());
        path.lineTo(c.x(), r.bottom());
        path.lineTo(c.x(), c.y() + h * 0.15);
        path.lineTo(r.left(), c.y() + h * 0.15);
        path.closeSubpath();
        break;
    case 8: // heart
        path.moveTo(c.x(), r.bottom());
        // Two mirrored curves, up the left side to the notch a quarter of the way down, then back
        // to the bottom point. Their control points lie partly outside r.
        path.cubicTo(r.left() - w * 0.1, c.y(), r.left() + w * 0.1, r.top() - h * 0.1, c.x(), r.top() + h * 0.25);
        path.cubicTo(r.right() - w * 0.1, r.top() - h * 0.1, r.right() + w * 0.1, c.y(), c.x(), r.bottom());
        break;
    case 9: // opening: two bars
        path.addRect(QRectF(r.left(), r.top(), w * 0.35, h));
        path.addRect(QRectF(r.right() - w * 0.35, r.top(), w * 0.35, h));
        break;
    default: { // X
        QPainterPath bar;
        // Centred on the origin, so that the transform turns it about its own middle before moving
        // it to the centre of r. In a square of side 1 a turned bar reaches (0.6 + 0.1) * 0.707 =
        // 0.495 from the centre, just inside.
        bar.addRect(QRectF(-w * 0.6, -h * 0.1, w * 1.2, h * 0.2));
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(45);
        path.addPath(t.map(bar));
        // Adds to the 45 degrees already in the transform, so the second bar lies at 135.
        t.rotate(90);
        path.addPath(t.map(bar));
        // The default odd-even rule would leave a hole where the two bars cross.
        path.setFillRule(Qt::WindingFill);
    }
    }
    return path;
}

// Centres the shape in a square of 0.8 of the shorter side, so it is not stretched in a wide
// picture: 90 x 54 gives a side of 43.2 at (23.4, 5.4).
QImage maskImage(int n, int width, int height, bool thumb)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(thumb ? QColor(255, 255, 255, 200) : QColor(Qt::white));
    const double side = std::min(width, height) * 0.8;
    p.drawPath(shapePath(n, QRectF((width - side) / 2, (height - side) / 2, side, side)));
    return image;
}

QImage animationIcon(int n)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // 47 shares no factor with 360, so the hues of the icons 1 to 24 all differ; 8 gives 376,
    // which wraps to 16.
    const QColor colour = QColor::fromHsv((n * 47) % 360, 160, 240);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(6, 6, 28, 28), 6, 6);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(12, 20), QPointF(28, 20));
    // The length goes by n % 5: a remainder of 4 reaches y 28 and completes a plus, and 0 has no
    // length.
    p.drawLine(QPointF(20, 12), QPointF(20, 12 + (n % 5) * 4));
    return image;
}

QImage star(bool filled)
{
    QImage image(28, 28, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(filled ? QColor(255, 200, 60) : QColor(255, 255, 255, 200), 2));
    p.setBrush(filled ? QColor(255, 200, 60) : QColor(0, 0, 0, 90));
    // The margin of 3 leaves room for the outline, which is 2 wide and reaches 1 beyond the path.
    p.drawPath(shapePath(3, QRectF(3, 3, 22, 22)));
    return image;
}

// Gives `draw` a transparent, antialiased square of `size` pixels; the callback sets its own pen
// and brush, in pixel coordinates. It runs before glyph returns, so a temporary lambda will do.
QImage glyph(const std::function<void(QPainter&)>& draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: MakeBrowserPictures <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The results are not looked at here; a folder that cannot be made shows up as a failed save
    // below.
    QDir().mkpath(out + QStringLiteral("/Images"));
    QDir().mkpath(out + QStringLiteral("/Filters"));
    bool ok = scene(270, 162).save(out + QStringLiteral("/Images/Filter_Mode_270_162.png"));
    // `ok` stands last in each of these lines: put first, one failure would skip all the later
    // pictures through short-circuiting.
    ok = scene(300, 162).save(out + QStringLiteral("/Images/Filter_Mode_300_162.png")) && ok;
    ok = scene(320, 180).save(out + QStringLiteral("/Images/Mosaic_Base.png")) && ok;
    // Each name is both the file's name and the seed of its grade, "_lookup" included, so renaming
    // an entry changes its colours too.
    const char* const lookups[] = {
        "Agfa Ultra_lookup", "B&W Classic_lookup", "Bright Sun_lookup", "Kodak 160_lookup", "Legacy_lookup",
        "2Stripe_lookup", "3Stripe_lookup", "Bleach_lookup", "Candlelight_lookup", "Crisp-Warm_lookup",
        "Crisp-Winter_lookup", "DropBlues_lookup", "EdgyAmber_lookup", "Fall Colors_lookup", "Filmstock_lookup",
        "FoggyNight_lookup", "Fuji 2393_lookup", "Fuji 2395_lookup", "Fuji 3510_lookup", "Fuji F2393_lookup",
        "Fuji F2395_lookup", "Bleak_lookup", "HorrorBlue_lookup", "Kodak 2395_lookup", "Kodak 5205_lookup",
        "Kodak 5218_lookup", "LateSunset_lookup", "Moonlight_lookup", "Night&Day_lookup", "Soft-Warm_lookup",
        "TealOrange_lookup", "Tension_lookup"};
    for (const char* name : lookups)
        ok = lookupTable(gradeFor(QString::fromLatin1(name)))
                 .save(out + QStringLiteral("/Filters/") + QString::fromLatin1(name) + QStringLiteral(".png")) && ok;
    for (int n = 1; n <= 10; ++n) {
        // Pads to two digits: 01 to 09, then 10.
        const QString number = n <= 9 ? QStringLiteral("0%1").arg(n) : QString::number(n);
        ok = maskImage(n, 512, 512, false).save(out + QStringLiteral("/Images/mask_%1.png").arg(number)) && ok;
        ok = maskImage(n, 90, 54, true).save(out + QStringLiteral("/Images/mask_%1Thumb.png").arg(number)) && ok;
    }
    for (int n = 1; n <= 22; ++n)
        ok = animationIcon(n).save(out + QStringLiteral("/Images/ic_animation_%1.png").arg(n, 2, 10, QLatin1Char('0'))) && ok;
    // Numbers 23 and 24 go on from the loop, so the fallbacks get hues and strokes by the same
    // rule.
    ok = animationIcon(23).save(out + QStringLiteral("/Images/iconEditingAnimationScalesmall.png")) && ok;
    ok = animationIcon(24).save(out + QStringLiteral("/Images/iconEditingAnimationSpiny.png")) && ok;
    ok = star(true).save(out + QStringLiteral("/Images/ic_fodder_collect.png")) && ok;
    ok = star(false).save(out + QStringLiteral("/Images/ic_fodder_uncollect.png")) && ok;
    ok = glyph([](QPainter& p) {
             p.setBrush(QColor(192, 76, 248));
             p.setPen(Qt::NoPen);
             p.drawEllipse(QRectF(1, 1, 26, 26));
             p.setPen(QPen(Qt::white, 3));
             p.drawLine(QPointF(14, 7), QPointF(14, 21));
             p.drawLine(QPointF(7, 14), QPointF(21, 14));
         }, 28).save(out + QStringLiteral("/Images/ic_fodder_add.png")) && ok;
    ok = glyph([](QPainter& p) {
             p.setPen(QPen(Qt::white, 3));
             p.setBrush(Qt::white);
             p.drawLine(QPointF(18, 8), QPointF(18, 28));
             p.drawLine(QPointF(18, 8), QPointF(30, 5));
             p.drawEllipse(QPointF(13, 29), 5, 4);
         }, 40).save(out + QStringLiteral("/Images/ic_resources_sound.png")) && ok;
    // `down = down` makes a plain copy, since C++17 lambdas cannot capture a structured binding
    // directly. True draws a chevron pointing down, false one pointing right.
    for (const auto& [name, down] : {std::pair{"ic_Sticker_xiala", true}, std::pair{"ic_Sticker_shouqi", false}})
        ok = glyph([down = down](QPainter& p) {
                 p.setPen(QPen(QColor(255, 255, 255, 200), 2));
                 if (down)
                     p.drawPolyline(QPolygonF({QPointF(4, 7), QPointF(10, 13), QPointF(16, 7)}));
                 else
                     p.drawPolyline(QPolygonF({QPointF(7, 4), QPointF(13, 10), QPointF(7, 16)}));
             }, 20).save(out + QStringLiteral("/Images/") + QString::fromLatin1(name) + QStringLiteral(".png")) && ok;
    ok = glyph([](QPainter& p) {
             p.setBrush(QColor(255, 70, 70));
             p.setPen(Qt::NoPen);
             p.drawEllipse(QRectF(0, 0, 8, 8));
         }, 8).save(out + QStringLiteral("/Images/ic_guide_tip.png")) && ok;
    // A single failed save makes the run fail, though the other pictures are written.
    return ok ? 0 : 1;
}
