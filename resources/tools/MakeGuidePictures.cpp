// Draws the play and pause pictures of the projects guide's movie button:
// <out>/project_guide_play.png and <out>/project_guide_pause.png, white
// glyphs on a clear ground (the button draws its own round backing).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kSize = 64;

QImage blank()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_guide_pictures <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    QImage play = blank();
    {
        QPainter painter(&play);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath triangle;
        // Nudged right of centre so the triangle's weight sits in the middle.
        triangle.moveTo(kSize * 0.36, kSize * 0.24);
        triangle.lineTo(kSize * 0.78, kSize * 0.50);
        triangle.lineTo(kSize * 0.36, kSize * 0.76);
        triangle.closeSubpath();
        painter.fillPath(triangle, Qt::white);
    }
    QImage pause = blank();
    {
        QPainter painter(&pause);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(kSize * 0.28, kSize * 0.24, kSize * 0.15, kSize * 0.52), 3, 3);
        painter.drawRoundedRect(QRectF(kSize * 0.57, kSize * 0.24, kSize * 0.15, kSize * 0.52), 3, 3);
    }
    if (!play.save(out + QStringLiteral("/project_guide_play.png")) ||
        !pause.save(out + QStringLiteral("/project_guide_pause.png"))) {
        std::fprintf(stderr, "cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
