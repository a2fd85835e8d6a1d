#include "Core/Player/VEParticleEffectKinds.h"

#include "Core/Project/VEVideoGeneral.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr float kPi = static_cast<float>(M_PI);

std::shared_ptr<VEEmitterLayer> newLayer(uint32_t seed, VEEmitterLayer::Shape shape, VEEmitterLayer::Mode mode)
{
    auto layer = std::make_shared<VEEmitterLayer>(seed);
    layer->emitterShape = shape;
    layer->emitterMode = mode;
    return layer;
}

void flatShadow(VEEmitterLayer& layer, const QColor& color)
{
    layer.shadowOpacity = 1;
    layer.shadowRadius = 0;
    layer.shadowOffset = QPointF(0, 0);
    layer.shadowColor = color;
}

VEEmitterCellPtr newCell(const QString& name, const QImage& contents)
{
    auto cell = std::make_shared<VEEmitterCell>();
    cell->name = name;
    cell->contents = contents;
    return cell;
}

} // namespace

// ---- Snow ---------------------------------------------------------------------------------------

void VESnowEffectView::start()
{
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return;
    m_mitterLayer = newLayer(nextSeed(), VEEmitterLayer::Shape::Line, VEEmitterLayer::Mode::Surface);
    m_mitterLayer->emitterSize = QSizeF(width(), height());
    snowflake = newCell(QStringLiteral("snow"), resourceImage(QStringLiteral("snow.png")));
    snowflake->birthRate = 50;
    snowflake->emissionRange = kPi / 2;
    snowflake->spinRange = kPi / 4;
    changeEmitterPosition();
    flatShadow(*m_mitterLayer, Qt::white);
    m_mitterLayer->emitterCells = {snowflake};
}

void VESnowEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    m_mitterLayer->emitterPosition = QPointF(width() * 0.5, height());
    configure();
}

void VESnowEffectView::configure()
{
    const float k = heightUnit(400);
    snowflake->lifetime = 60 * k;
    snowflake->velocity = 10 * k;
    snowflake->velocityRange = 50 * k;
    snowflake->yAcceleration = -6 * k;
    snowflake->scale = 0.02f * k;
    snowflake->scaleRange = 0.15f * k;
}

// ---- Rain ---------------------------------------------------------------------------------------

void VERainEffectView::start()
{
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return;
    m_mitterLayer = newLayer(nextSeed(), VEEmitterLayer::Shape::Line, VEEmitterLayer::Mode::Surface);
    m_mitterLayer->emitterSize = QSizeF(width(), height());
    rainCell = newCell(QString(), resourceImage(QStringLiteral("rain.png")));
    rainCell->birthRate = 90;
    changeEmitterPosition();
    m_mitterLayer->emitterCells = {rainCell};
}

void VERainEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    m_mitterLayer->emitterPosition = QPointF(width() * 0.5, height() + 20);
    configure();
}

void VERainEffectView::configure()
{
    const float k = heightUnit(600);
    rainCell->lifetime = 40 * k;
    rainCell->speed = k;
    rainCell->velocity = 20 * k;
    rainCell->velocityRange = 100 * k;
    rainCell->yAcceleration = -2000 * k;
    rainCell->scale = 0.08f * k;
}

// ---- Small rain ---------------------------------------------------------------------------------

void VESmallRainEffectView::start()
{
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return;
    m_mitterLayer = newLayer(nextSeed(), VEEmitterLayer::Shape::Line, VEEmitterLayer::Mode::Surface);
    rainCell = newCell(QString(), resourceImage(QStringLiteral("rain2.png")));
    rainCell->birthRate = 40;
    changeEmitterPosition();
    m_mitterLayer->emitterCells = {rainCell};
}

void VESmallRainEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    m_mitterLayer->emitterPosition = QPointF(width() * 0.5, height());
    m_mitterLayer->emitterSize = QSizeF(width() * 1.2, height());
    congiure();
}

void VESmallRainEffectView::congiure()
{
    const float k = heightUnit(600);
    rainCell->lifetime = 40 * k;
    rainCell->speed = 5 * k;
    rainCell->velocity = 15 * k;
    rainCell->velocityRange = 60 * k;
    rainCell->yAcceleration = -600 * k;
    rainCell->xAcceleration = 80 * k;
    rainCell->scale = 0.5f * k;
}

// ---- Fireworks ----------------------------------------------------------------------------------

void VEFireworksEffectView::start()
{
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return;
    m_mitterLayer = newLayer(nextSeed(), VEEmitterLayer::Shape::Line, VEEmitterLayer::Mode::Surface);
    m_mitterLayer->renderMode = VEEmitterLayer::RenderMode::Additive;
    m_mitterLayer->emitterSize = QSizeF(0.1 * width(), 0);

    shootCell = newCell(QStringLiteral("shootCell"), resourceImage(QStringLiteral("shoot_white.png")));
    shootCell->setColor(1, 0, 0, 0.75f);
    shootCell->redRange = shootCell->greenRange = shootCell->blueRange = 1.0f;
    shootCell->birthRate = 2;
    shootCell->emissionRange = kPi / 4;
    shootCell->spinRange = kPi;

    explodeCell = newCell(QStringLiteral("explodeCell"), QImage());
    explodeCell->birthRate = 1;
    explodeCell->redSpeed = -1.5f;
    explodeCell->blueRange = 1.5f;
    explodeCell->greenRange = 1.0f;
    explodeCell->lifetime = 0.5f;
    explodeCell->velocity = 0;
    explodeCell->scale = 2.5f;

    sparkCell = newCell(QStringLiteral("sparkCell"), resourceImage(QStringLiteral("circle_white.png")));
    sparkCell->birthRate = 200;
    sparkCell->emissionRange = 2 * kPi;
    sparkCell->redRange = sparkCell->greenRange = sparkCell->blueRange = 0.5f;
    sparkCell->alphaRange = 0.3f;
    sparkCell->spin = 2 * kPi;
    sparkCell->lifetime = 1.5f;
    sparkCell->scale = 1.5f;

    explodeCell->emitterCells = {sparkCell};
    shootCell->emitterCells = {explodeCell};
    changeEmitterPosition();
    m_mitterLayer->emitterCells = {shootCell};
}

void VEFireworksEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    m_mitterLayer->emitterPosition = QPointF(width() * 0.5, 0);
    configure();
}

void VEFireworksEffectView::configure()
{
    const float k = heightUnit(700);
    shootCell->lifetime = 1.02f;
    shootCell->velocity = -400 * k;
    shootCell->velocityRange = 200 * k;
    shootCell->yAcceleration = 120 * k;
    shootCell->scale = 0.05f * k;
    sparkCell->velocity = 125 * k;
    sparkCell->yAcceleration = -75 * k;
}

// ---- Colour balls -------------------------------------------------------------------------------

void VEColorBallEffectView::start()
{
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return;
    m_mitterLayer = newLayer(nextSeed(), VEEmitterLayer::Shape::Point, VEEmitterLayer::Mode::Points);
    m_mitterLayer->emitterSize = QSizeF(width(), height());
    emitterCell = newCell(QStringLiteral("colorBallCell"), resourceImage(QStringLiteral("circle_white.png")));
    emitterCell->setColor(0.5f, 0, 0.5f, 0.5f);
    emitterCell->redRange = emitterCell->greenRange = emitterCell->blueRange = 5.0f;
    emitterCell->birthRate = 20;
    emitterCell->emissionLongitude = kPi;
    emitterCell->emissionRange = kPi / 4;
    changeEmitterPosition();
    m_mitterLayer->emitterCells = {emitterCell};
}

void VEColorBallEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    m_mitterLayer->emitterPosition = QPointF(width() * 0.9, height() + 100);
    configure();
}

void VEColorBallEffectView::configure()
{
    const float k = heightUnit(400);
    emitterCell->lifetime = 20 * k;
    emitterCell->velocity = 40 * k;
    emitterCell->velocityRange = 100 * k;
    emitterCell->yAcceleration = -15 * k;
    emitterCell->scale = 0.1f * k;
    emitterCell->scaleRange = 0.05f * k;
    emitterCell->scaleSpeed = 0.02f * k;
}

// ---- Ribbons ------------------------------------------------------------------------------------

void VERibbonEffectView::start()
{
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return;
    m_mitterLayer = newLayer(nextSeed(), VEEmitterLayer::Shape::Line, VEEmitterLayer::Mode::Surface);
    m_mitterLayer->emitterSize = QSizeF(width(), height());
    flatShadow(*m_mitterLayer, Qt::black);
    m_mitterLayer->emitterCells = {emitterCellWithColor(QColor(0xFF, 0x00, 0x8B)),
                                   emitterCellWithColor(QColor(0xFB, 0xC5, 0x0D)),
                                   emitterCellWithColor(QColor(0x32, 0xAA, 0xCF))};
    changeEmitterPosition();
}

void VERibbonEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    m_mitterLayer->emitterPosition = QPointF(width() * 0.5, height());
    for (const VEEmitterCellPtr& cell : m_mitterLayer->emitterCells)
        congiureWithCAEmitterCell(*cell);
}

void VERibbonEffectView::congiureWithCAEmitterCell(VEEmitterCell& cell)
{
    const float k = heightUnit(400);
    cell.scale = 0.2f * k;
    cell.scaleRange = 0.5f * k;
    cell.lifetime = 50 * k;
    cell.velocity = 30 * k;
    cell.velocityRange = 30 * k;
    cell.yAcceleration = -9.8f * k;
}

VEEmitterCellPtr VERibbonEffectView::emitterCellWithColor(const QColor& color)
{
    auto cell = newCell(QStringLiteral("ribbon"), imageWithColor(color));
    cell->birthRate = 4;
    cell->emissionRange = kPi / 2;
    cell->spinRange = kPi;
    return cell;
}

QImage VERibbonEffectView::imageWithColor(const QColor& color)
{
    QImage image = VEVideoGeneral::createContextWithSize(QSizeF(13, 20));
    image.fill(color);
    return image;
}

// ---- Bubbles ------------------------------------------------------------------------------------

void VEBubbleEffectView::start()
{
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return;
    m_mitterLayer = newLayer(nextSeed(), VEEmitterLayer::Shape::Line, VEEmitterLayer::Mode::Surface);
    m_mitterLayer->emitterSize = QSizeF(width(), height());
    flatShadow(*m_mitterLayer, Qt::black);
    const QImage bubble = resourceImage(QStringLiteral("bubble.png"));
    leftCell = newCell(QString(), bubble);
    rightCell = newCell(QString(), bubble);
    for (VEEmitterCell* cell : {leftCell.get(), rightCell.get()}) {
        cell->birthRate = 2;
        cell->emissionRange = kPi / 10;
        cell->spin = 0;
    }
    leftCell->xAcceleration = -1;
    rightCell->xAcceleration = 1;
    changeEmitterPosition();
    m_mitterLayer->emitterCells = {leftCell, rightCell};
}

void VEBubbleEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    m_mitterLayer->emitterPosition = QPointF(width() * 0.5, -100);
    configure();
}

void VEBubbleEffectView::configure()
{
    const float k = heightUnit(400);
    for (VEEmitterCell* cell : {leftCell.get(), rightCell.get()}) {
        cell->scale = 0.45f * k;
        cell->scaleRange = 0.6f * k;
        cell->lifetimeRange = 60 * k;
        cell->velocity = 2 * k;
        cell->velocityRange = 40 * k;
        cell->yAcceleration = 3 * k;
    }
    // The right cell keeps a lifetime of 0: only its range gives it life.
    leftCell->lifetime = 20 * k;
}

// ---- Flush --------------------------------------------------------------------------------------

void VEFlushEffectView::start()
{
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return;
    m_mitterLayer = newLayer(nextSeed(), VEEmitterLayer::Shape::Line, VEEmitterLayer::Mode::Surface);
    emitterLayer2 = newLayer(nextSeed(), VEEmitterLayer::Shape::Line, VEEmitterLayer::Mode::Surface);
    for (VEEmitterLayer* layer : {m_mitterLayer.get(), emitterLayer2.get()}) {
        layer->emitterSize = QSizeF(width(), height());
        flatShadow(*layer, Qt::white);
    }
    flushCell = newCell(QString(), resourceImage(QStringLiteral("spark_red.png")));
    flushCell->birthRate = 0.8f;
    flushCell2 = newCell(QString(), resourceImage(QStringLiteral("spark_green.png")));
    flushCell2->birthRate = 1;
    for (VEEmitterCell* cell : {flushCell.get(), flushCell2.get()}) {
        cell->emissionRange = kPi / 2;
        cell->spin = kPi / 100;
        cell->redRange = cell->greenRange = cell->blueRange = 3.0f;
        cell->redSpeed = cell->greenSpeed = cell->blueSpeed = 0.5f;
        cell->xAcceleration = -500;
    }
    changeEmitterPosition();
    m_mitterLayer->emitterCells = {flushCell};
    emitterLayer2->emitterCells = {flushCell2};
}

void VEFlushEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer || !emitterLayer2)
        return;
    m_mitterLayer->emitterPosition = QPointF(1.2 * width(), 0);
    emitterLayer2->emitterPosition = QPointF(1.2 * width(), height());
    emitterLayer2->frame = QRectF(0, 0, width(), height());
    configure();
}

void VEFlushEffectView::configure()
{
    const float k = heightUnit(500);
    flushCell->scale = flushCell2->scale = 4.6f * k;
    flushCell->lifetime = 40 * k;
    flushCell->velocity = 200 * k;
    flushCell->yAcceleration = 900 * k;
    flushCell2->lifetime = 25 * k;
    flushCell2->velocity = 400 * k;
    flushCell2->yAcceleration = -220 * k;
}

void VEFlushEffectView::stop()
{
    VEParticleEffectView::stop();
    emitterLayer2.reset();
}

void VEFlushEffectView::play()
{
    VEParticleEffectView::play();
    if (emitterLayer2)
        playLayer(*emitterLayer2);
}

void VEFlushEffectView::pause()
{
    VEParticleEffectView::pause();
    if (emitterLayer2)
        pauseLayer(*emitterLayer2);
}

void VEFlushEffectView::setFrame(const QRectF& frame)
{
    VEParticleEffectView::setFrame(frame);
    if (emitterLayer2)
        resizeLayer(*emitterLayer2, false);
}

std::vector<std::shared_ptr<VEEmitterLayer>> VEFlushEffectView::emitterLayers() const
{
    std::vector<std::shared_ptr<VEEmitterLayer>> layers;
    if (m_mitterLayer)
        layers.push_back(m_mitterLayer);
    if (emitterLayer2)
        layers.push_back(emitterLayer2);
    return layers;
}

// ---- Radiation ----------------------------------------------------------------------------------

void VERadiationEffectView::start()
{
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return;
    m_mitterLayer = newLayer(nextSeed(), VEEmitterLayer::Shape::Circle, VEEmitterLayer::Mode::Outline);
    const QRectF f = frame();
    m_mitterLayer->emitterPosition = QPointF(f.width() * 0.5, f.height() * 0.5);
    // The shorter side becomes 70 points; a view without area has nothing to show.
    if (f.width() > 0 && f.height() > 0) {
        const float s = std::max(70.0f / static_cast<float>(f.width()), 70.0f / static_cast<float>(f.height()));
        m_mitterLayer->emitterSize = QSizeF(f.width() * s, f.height() * s);
    }
    flatShadow(*m_mitterLayer, Qt::black);
    auto cell = newCell(QStringLiteral("explosionCell"), image());
    cell->birthRate = 60;
    cell->lifetime = 4;
    cell->lifetimeRange = 8;
    cell->velocity = 40;
    cell->velocityRange = 10;
    cell->scale = 0.05f;
    cell->scaleRange = 0.4f;
    cell->scaleSpeed = 0.1f;
    cell->spin = kPi / 4;
    cell->spinRange = kPi / 4;
    m_mitterLayer->emitterCells = {cell};
}

QImage VERadiationEffectView::image()
{
    QImage image = VEVideoGeneral::createContextWithSize(QSizeF(90, 6));
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, 30, 6), QColor::fromRgbF(1, 0, 0, 0.6f));
    painter.fillRect(QRectF(30, 0, 30, 6), QColor::fromRgbF(0, 1, 0, 0.6f));
    painter.fillRect(QRectF(60, 0, 30, 6), QColor::fromRgbF(0, 0, 1, 0.6f));
    return image;
}
