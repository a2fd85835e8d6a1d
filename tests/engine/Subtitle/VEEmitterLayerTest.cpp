// The particle emitter: births, lifetimes, the layer's time, motion in y-up
// coordinates and particles sent out by particles.

#include "Core/Subtitle/VEEmitterLayer.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage dot()
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

VEEmitterCellPtr cell(float birthRate, float lifetime)
{
    auto c = std::make_shared<VEEmitterCell>();
    c->birthRate = birthRate;
    c->lifetime = lifetime;
    c->contents = dot();
    return c;
}

// Where the drawn particles lie: the mean position of lit pixels.
QPointF litCentre(const QImage& image)
{
    double x = 0, y = 0;
    int n = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int col = 0; col < image.width(); ++col)
            if (qAlpha(image.pixel(col, row)) > 0) {
                x += col;
                y += row;
                ++n;
            }
    return n ? QPointF(x / n, y / n) : QPointF(-1, -1);
}

} // namespace

TEST(VEEmitterLayer, BirthsLifetimesAndTheLayersTime)
{
    VEEmitterLayer layer(7);
    layer.emitterCells = {cell(10, 0.5f)};
    layer.advanceTo(100); // the first time only starts the clock
    EXPECT_EQ(layer.particleCount(), 0u);
    layer.advanceTo(100.4);
    EXPECT_NEAR(static_cast<double>(layer.particleCount()), 4, 1);
    layer.advanceTo(102);
    // Born at 10 a second, living half a second.
    EXPECT_NEAR(static_cast<double>(layer.particleCount()), 5, 1);

    // Frozen: speed 0 with the offset at the local time.
    layer.timeOffset = layer.localTime(102);
    layer.speed = 0;
    const size_t frozen = layer.particleCount();
    layer.advanceTo(layer.localTime(150));
    EXPECT_EQ(layer.particleCount(), frozen);

    // A long leap continues rather than replaying it; a birth rate of the layer multiplies the cells'.
    VEEmitterLayer busy(7);
    busy.birthRate = 3;
    busy.emitterCells = {cell(10, 1000)};
    busy.advanceTo(0);
    busy.advanceTo(3600);
    EXPECT_NEAR(static_cast<double>(busy.particleCount()), 15, 1);
}

TEST(VEEmitterLayer, ParticlesMoveInYUpCoordinatesAndDraw)
{
    VEEmitterLayer layer(3);
    layer.frame = QRectF(0, 0, 200, 120);
    layer.emitterPosition = QPointF(40, 30); // 30 points above the bottom edge
    auto c = cell(20, 10);
    c->velocity = 50;       // along +x
    c->yAcceleration = 20;  // upward
    layer.emitterCells = {c};
    layer.advanceTo(0);
    layer.advanceTo(0.5);
    layer.advanceTo(1.0);
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layer.draw(painter, image.size());
    painter.end();
    const QPointF centre = litCentre(image);
    // Mean age about half a second: right of the emitter and above it (a smaller row).
    EXPECT_GT(centre.x(), 50);
    EXPECT_LT(centre.x(), 80);
    EXPECT_LT(centre.y(), 120 - 30);
    EXPECT_GT(centre.y(), 70);

    // A cell without a picture draws nothing.
    c->contents = QImage();
    QImage empty(200, 120, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    QPainter p2(&empty);
    layer.draw(p2, empty.size());
    p2.end();
    EXPECT_EQ(litCentre(empty), QPointF(-1, -1));
}

TEST(VEEmitterLayer, ParticlesSendOutTheirOwnCellsOncePerLife)
{
    // A shot living 1.02 s whose explosion is born at a rate of 1: one
    // explosion near the end of each shot's life, as fireworks use it.
    VEEmitterLayer layer(11);
    auto shot = cell(2, 1.02f);
    auto explosion = cell(1, 0.5f);
    auto spark = cell(200, 0.2f);
    explosion->emitterCells = {spark};
    shot->emitterCells = {explosion};
    layer.emitterCells = {shot};
    for (int k = 0; k <= 9; ++k)
        layer.advanceTo(k * 0.1);
    EXPECT_NEAR(static_cast<double>(layer.particleCount()), 1.5, 0.6); // shots only so far
    for (int k = 10; k <= 18; ++k)
        layer.advanceTo(k * 0.1);
    // The first shot (born at 0.5 s) exploded at about 1.5 s: shots, an
    // explosion and its sparks (dozens).
    EXPECT_GT(layer.particleCount(), 20u);
    EXPECT_LT(layer.particleCount(), static_cast<size_t>(VEEmitterLayer::kMaxParticles));
}
