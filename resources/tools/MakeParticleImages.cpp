// Draws the particle pictures of the overlays into the resource bundle:
// soft white dots and streaks the particles tint, a bubble ring, and red and
// green sparks. Usage: make_particle_images <bundle folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>

namespace {

QImage canvas(int width, int height)
{
    // QImage leaves new pixels uninitialised, so the fill must come before painting; the painters
    // blend over what is already there.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A round dot fading from `color` in the middle to transparent at the rim.
QImage softDot(int size, const QColor& color, double solid)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // `solid` is the share of the radius kept at full colour: size 64 with 0.5 has radius 32, so
    // the dot is solid out to 16 pixels and fades over the other 16.
    QRadialGradient gradient(size / 2.0, size / 2.0, size / 2.0);
    // Same red, green and blue with only the alpha at zero, so a coloured spark fades out without
    // shifting hue.
    QColor clear = color;
    clear.setAlpha(0);
    gradient.setColorAt(0, color);
    gradient.setColorAt(solid, color);
    gradient.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(0, 0, size, size));
    return image;
}

// A vertical streak, brightest at its lower end.
QImage streak(int width, int height)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, QColor(255, 255, 255, 0));
    gradient.setColorAt(1, QColor(255, 255, 255, 230));
    painter.fillRect(QRectF(0, 0, width, height), gradient);
    return image;
}

QImage bubble(int size)
{
    QImage image = canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline straddles the ellipse's edge, hence the inset: at size 64 the pen is 4 wide and
    // the ellipse spans 4 to 60, so the ring reaches 2 to 62 and isn't cut off.
    painter.setPen(QPen(QColor(255, 255, 255, 200), size / 16.0));
    painter.setBrush(QColor(200, 230, 255, 40));
    painter.drawEllipse(QRectF(size / 16.0, size / 16.0, size * 7 / 8.0, size * 7 / 8.0));
    // Without this the small highlight would get the ring's outline too.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawEllipse(QRectF(size * 0.25, size * 0.2, size * 0.18, size * 0.12));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt takes the options it knows out of argc and argv here, so the count is checked afterwards.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_particle_images <bundle folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    // Every picture is drawn before the first is saved.
    const struct {
        const char* name;
        QImage image;
    } images[] = {
        {"snow.png", softDot(64, Qt::white, 0.5)},
        {"rain.png", streak(16, 160)},
        {"rain2.png", streak(4, 40)},
        {"shoot_white.png", softDot(32, Qt::white, 0.4)},
        {"circle_white.png", softDot(24, Qt::white, 0.7)},
        {"bubble.png", bubble(64)},
        {"spark_red.png", softDot(12, QColor(255, 40, 30), 0.5)},
        {"spark_green.png", softDot(12, QColor(40, 255, 60), 0.5)},
    };
    for (const auto& entry : images) {
        // The format follows from the name's suffix; a failure stops the run, leaving the pictures
        // already written.
        if (!entry.image.save(folder + u'/' + QString::fromLatin1(entry.name))) {
            std::fprintf(stderr, "cannot write %s\n", entry.name);
            return 1;
        }
    }
    return 0;
}
