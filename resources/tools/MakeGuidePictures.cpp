// Draws the play and pause pictures of the projects guide's movie button:
// <out>/project_guide_play.png and <out>/project_guide_pause.png, white
// glyphs on a clear ground (the button draws its own round backing); and the
// pictures of the transitions guide's two steps, <out>/guide_transitions_middle.png
// (a transition dragged between two clips) and <out>/guide_transitions_sides.png
// (onto a clip's start and end), on a clear ground over the guide's dark box.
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

// The transitions guide's box, in points; drawn at twice that.
constexpr int kStepWidth = 313;
constexpr int kStepHeight = 190;
const QColor kAccent(0xC0, 0x4C, 0xF8);

// A transition's mark: two triangles meeting at their tips, in a rounded square.
void drawTransition(QPainter& painter, const QPointF& centre, double side, bool filled)
{
    const QRectF square(centre.x() - side / 2, centre.y() - side / 2, side, side);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(filled ? kAccent : QColor(0x2a, 0x2a, 0x2a));
    painter.drawRoundedRect(square, side / 5, side / 5);
    QPainterPath bow;
    const double r = side * 0.28;
    bow.moveTo(centre.x() - r, centre.y() - r);
    bow.lineTo(centre.x(), centre.y());
    bow.lineTo(centre.x() - r, centre.y() + r);
    bow.closeSubpath();
    bow.moveTo(centre.x() + r, centre.y() - r);
    bow.lineTo(centre.x(), centre.y());
    bow.lineTo(centre.x() + r, centre.y() + r);
    bow.closeSubpath();
    painter.fillPath(bow, Qt::white);
}

// A clip on the track: its body and three pictures of its strip.
void drawClip(QPainter& painter, const QRectF& body)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3f, 0x7c, 0xc4));
    painter.drawRoundedRect(body, 5, 5);
    const double cell = (body.width() - 16) / 3;
    for (int i = 0; i < 3; ++i) {
        const QRectF picture(body.x() + 4 + i * (cell + 4), body.y() + 4, cell, body.height() - 8);
        painter.setBrush(QColor(0x9d, 0xc4, 0xee));
        painter.drawRect(picture);
        // A hill and a sun, so the strip reads as pictures.
        QPainterPath hill;
        hill.moveTo(picture.bottomLeft());
        hill.lineTo(picture.x() + picture.width() * 0.45, picture.y() + picture.height() * 0.45);
        hill.lineTo(picture.bottomRight());
        hill.closeSubpath();
        painter.fillPath(hill, QColor(0x2e, 0x6b, 0x3f));
        painter.setBrush(QColor(0xf5, 0xc0, 0x2b));
        painter.drawEllipse(QPointF(picture.right() - picture.width() * 0.25, picture.y() + picture.height() * 0.3),
                            picture.height() * 0.12, picture.height() * 0.12);
    }
}

// A dashed line from the dragged transition down to where it goes, with its head.
void drawDrag(QPainter& painter, const QPointF& from, const QPointF& to)
{
    painter.setPen(QPen(Qt::white, 2, Qt::DashLine));
    painter.drawLine(from, to);
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to.x() - 6, to.y() - 10);
    head.lineTo(to.x() + 6, to.y() - 10);
    head.closeSubpath();
    painter.fillPath(head, Qt::white);
}

// One step: two clips on a track, and the transition dragged to the seam or to both ends.
QImage transitionStep(bool between)
{
    QImage image(kStepWidth * 2, kStepHeight * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    const double trackTop = 118, trackHeight = 46;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x26, 0x26, 0x26));
    painter.drawRect(QRectF(8, trackTop - 6, kStepWidth - 16, trackHeight + 12));
    const QRectF first(22, trackTop, 128, trackHeight), second(163, trackTop, 128, trackHeight);
    drawClip(painter, first);
    drawClip(painter, second);
    const double markY = trackTop + trackHeight / 2;
    if (between) {
        const QPointF seam((first.right() + second.left()) / 2, markY);
        drawTransition(painter, QPointF(seam.x(), 38), 40, true);
        drawDrag(painter, QPointF(seam.x(), 62), QPointF(seam.x(), trackTop - 10));
        drawTransition(painter, seam, 22, false);
    } else {
        const QPointF start(first.left() + 12, markY), end(second.right() - 12, markY);
        for (const QPointF& place : {start, end}) {
            drawTransition(painter, QPointF(place.x() + (place.x() < kStepWidth / 2 ? 24 : -24), 38), 40, true);
            drawDrag(painter, QPointF(place.x() + (place.x() < kStepWidth / 2 ? 24 : -24), 62),
                     QPointF(place.x(), trackTop - 10));
            drawTransition(painter, place, 22, false);
        }
    }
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
        !pause.save(out + QStringLiteral("/project_guide_pause.png")) ||
        !transitionStep(true).save(out + QStringLiteral("/guide_transitions_middle.png")) ||
        !transitionStep(false).save(out + QStringLiteral("/guide_transitions_sides.png"))) {
        std::fprintf(stderr, "cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
