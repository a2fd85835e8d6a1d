/*
 * Holds the numbers of nine particle kinds as constant tables and builds live layers and cells
 * from them. For a numbered kind, start calls startKind, which makes the layers, then the cells,
 * then hangs each cell on its layer or parent cell; changeEmitterPosition follows with the
 * positions and the values that grow with the height. The layers and the cell list share the same
 * cell objects, so running configureKind again after a resize changes the cells already in use. A
 * kind without a first layer counts as not started, which lets start build it anew after stop.
 */
#include "Core/Player/VEParticleEffectKinds.h"

#include "Core/Project/VEVideoGeneral.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr float kPi = static_cast<float>(M_PI);

using Shape = VEEmitterLayer::Shape;
using Mode = VEEmitterLayer::Mode;

// One assignment to a cell, kept as data: the member pointer says which float field is written, so
// a table row can set any float field of a cell without code of its own.
struct Setting {
    float VEEmitterCell::*field;
    float value;
};
using Settings = std::vector<Setting>;

// Overwrites each listed field with its table value times k; fixed values go through with k = 1.
// Since the product never starts from the field's present value, applying the same list again
// after a resize does not build up. Fields not listed keep what they had.
void apply(VEEmitterCell& cell, const Settings& settings, float k = 1)
{
    for (const Setting& s : settings)
        cell.*(s.field) = s.value * k;
}

} // namespace

// A cell of a kind: its name and picture (a resource, a colour filled
// picture, or none), the values set once as it is made, the values that are
// k times a number at every placement, and where it is sent from.
struct VEParticleCellKind {
    QString name;
    // The resource wins over the fill: startKind looks at the fill only when this name is empty.
    QString resource;
    // 0 means no fill. The qRgb values used in the tables carry full alpha, so even black made
    // that way would not be 0.
    QRgb fill = 0;
    Settings fixed;
    // Left empty by a row whose values do not depend on the height; placement then changes nothing
    // in that cell.
    Settings perHeight;
    int parent = -1; // the cell of this row that sends it; -1: the layer
    int layer = 0;   // the layer that sends it, when parent is -1
};

// A layer's position: (x × W, y × H + offset).
struct VEParticlePlace {
    double x, y, offset;
};

// One kind as a whole: what its layers share, where each layer stands, and the cells in the order
// in which kindCells returns them. The views keep a reference to their table, so a table has to
// outlive every view made from it, as the constants below do.
struct VEParticleKind {
    Shape shape;
    Mode mode;
    // A view as high as the divisor uses the per-height numbers as written.
    float divisor;              // k = H ÷ divisor
    std::optional<QSizeF> size; // in view widths and heights, set once at start
    std::optional<QSizeF> followingSize; // set at every placement instead
    std::optional<QColor> shadow;
    bool additive = false;
    std::vector<VEParticlePlace> places; // one a layer
    std::vector<VEParticleCellKind> cells;
};

namespace {

using F = VEEmitterCell;

// With a divisor of 400, a view 800 high has k = 2: the lifetime becomes 120, the velocity 20 and
// the scale 0.04. The birth rate is a fixed value and stays 50 at any height.
const VEParticleKind kSnow{Shape::Line, Mode::Surface, 400, QSizeF(1, 1), {}, QColor(Qt::white), false,
    {{0.5, 1, 0}},
    {{QStringLiteral("snow"), QStringLiteral("snow.png"), 0,
      {{&F::birthRate, 50}, {&F::emissionRange, kPi / 2}, {&F::spinRange, kPi / 4}},
      {{&F::lifetime, 60}, {&F::velocity, 10}, {&F::velocityRange, 50}, {&F::yAcceleration, -6},
       {&F::scale, 0.02f}, {&F::scaleRange, 0.15f}}}}};

// The offset of 20 is added after the height is multiplied in and does not scale: a view of 800 ×
// 600 puts the layer at (400, 620), and one twice as large at (800, 1220).
const VEParticleKind kRain{Shape::Line, Mode::Surface, 600, QSizeF(1, 1), {}, {}, false,
    {{0.5, 1, 20}},
    {{QString(), QStringLiteral("rain.png"), 0,
      {{&F::birthRate, 90}},
      {{&F::lifetime, 40}, {&F::speed, 1}, {&F::velocity, 20}, {&F::velocityRange, 100},
       {&F::yAcceleration, -2000}, {&F::scale, 0.08f}}}}};

// The emitter is wider than the view, 1200 for a width of 1000, and this size is taken again at
// every placement, where the other kinds set theirs once in startKind.
const VEParticleKind kSmallRain{Shape::Line, Mode::Surface, 600, {}, QSizeF(1.2, 1), {}, false,
    {{0.5, 1, 0}},
    {{QString(), QStringLiteral("rain2.png"), 0,
      {{&F::birthRate, 40}},
      {{&F::lifetime, 40}, {&F::speed, 5}, {&F::velocity, 15}, {&F::velocityRange, 60},
       {&F::yAcceleration, -600}, {&F::xAcceleration, 80}, {&F::scale, 0.5f}}}}};

// The three rows form a chain by their parent numbers: the layer sends row 0, row 0 sends row 1
// and row 1 sends row 2. Moving a row means changing these numbers and the indices read in start.
// Row 1 has neither a resource nor a fill, so its cell carries an empty picture.
const VEParticleKind kFireworks{Shape::Line, Mode::Surface, 700, QSizeF(0.1, 0), {}, {}, true,
    {{0.5, 0, 0}},
    {{QStringLiteral("shootCell"), QStringLiteral("shoot_white.png"), 0,
      {{&F::red, 1}, {&F::green, 0}, {&F::blue, 0}, {&F::alpha, 0.75f}, {&F::redRange, 1.0f},
       {&F::greenRange, 1.0f}, {&F::blueRange, 1.0f}, {&F::birthRate, 2}, {&F::emissionRange, kPi / 4},
       {&F::spinRange, kPi}, {&F::lifetime, 1.02f}},
      {{&F::velocity, -400}, {&F::velocityRange, 200}, {&F::yAcceleration, 120}, {&F::scale, 0.05f}}},
     {QStringLiteral("explodeCell"), QString(), 0,
      {{&F::birthRate, 1}, {&F::redSpeed, -1.5f}, {&F::blueRange, 1.5f}, {&F::greenRange, 1.0f},
       {&F::lifetime, 0.5f}, {&F::velocity, 0}, {&F::scale, 2.5f}},
      {}, 0},
     {QStringLiteral("sparkCell"), QStringLiteral("circle_white.png"), 0,
      {{&F::birthRate, 200}, {&F::emissionRange, 2 * kPi}, {&F::redRange, 0.5f}, {&F::greenRange, 0.5f},
       {&F::blueRange, 0.5f}, {&F::alphaRange, 0.3f}, {&F::spin, 2 * kPi}, {&F::lifetime, 1.5f},
       {&F::scale, 1.5f}},
      {{&F::velocity, 125}, {&F::yAcceleration, -75}}, 1}}};

// Starts at 0.9 of the width and 100 past the full height: (720, 500) for a view of 800 × 400.
const VEParticleKind kColorBall{Shape::Point, Mode::Points, 400, QSizeF(1, 1), {}, {}, false,
    {{0.9, 1, 100}},
    {{QStringLiteral("colorBallCell"), QStringLiteral("circle_white.png"), 0,
      {{&F::red, 0.5f}, {&F::green, 0}, {&F::blue, 0.5f}, {&F::alpha, 0.5f}, {&F::redRange, 5.0f},
       {&F::greenRange, 5.0f}, {&F::blueRange, 5.0f}, {&F::birthRate, 20}, {&F::emissionLongitude, kPi},
       {&F::emissionRange, kPi / 4}},
      {{&F::lifetime, 20}, {&F::velocity, 40}, {&F::velocityRange, 100}, {&F::yAcceleration, -15},
       {&F::scale, 0.1f}, {&F::scaleRange, 0.05f}, {&F::scaleSpeed, 0.02f}}}}};

// These shared lists have to stand above the kinds that copy them. Constants of one source file
// are initialized from top to bottom, so a kind placed higher would copy a list not yet built.
const Settings kRibbonFixed{{&F::birthRate, 4}, {&F::emissionRange, kPi / 2}, {&F::spinRange, kPi}};
const Settings kRibbonPerHeight{{&F::scale, 0.2f}, {&F::scaleRange, 0.5f}, {&F::lifetime, 50},
                                {&F::velocity, 30}, {&F::velocityRange, 30}, {&F::yAcceleration, -9.8f}};
// Three rows that differ only in their fill. All carry the same name, so a cell is told apart by
// its index and not by its name.
const VEParticleKind kRibbon{Shape::Line, Mode::Surface, 400, QSizeF(1, 1), {}, QColor(Qt::black), false,
    {{0.5, 1, 0}},
    {{QStringLiteral("ribbon"), QString(), qRgb(0xFF, 0x00, 0x8B), kRibbonFixed, kRibbonPerHeight},
     {QStringLiteral("ribbon"), QString(), qRgb(0xFB, 0xC5, 0x0D), kRibbonFixed, kRibbonPerHeight},
     {QStringLiteral("ribbon"), QString(), qRgb(0x32, 0xAA, 0xCF), kRibbonFixed, kRibbonPerHeight}}};

// The right cell keeps a lifetime of 0: only its range gives it life.
const Settings kBubblePerHeight{{&F::scale, 0.45f}, {&F::scaleRange, 0.6f}, {&F::lifetimeRange, 60},
                                {&F::velocity, 2}, {&F::velocityRange, 40}, {&F::yAcceleration, 3}};
// The two rows share their per-height values, and the first adds a lifetime of 20 to its own copy.
// Their fixed sideways accelerations are opposite, -1 and 1.
const VEParticleKind kBubble{Shape::Line, Mode::Surface, 400, QSizeF(1, 1), {}, QColor(Qt::black), false,
    {{0.5, 0, -100}},
    {{QString(), QStringLiteral("bubble.png"), 0,
      {{&F::birthRate, 2}, {&F::emissionRange, kPi / 10}, {&F::spin, 0}, {&F::xAcceleration, -1}},
      [] {
          Settings s = kBubblePerHeight;
          s.push_back({&F::lifetime, 20});
          return s;
      }()},
     {QString(), QStringLiteral("bubble.png"), 0,
      {{&F::birthRate, 2}, {&F::emissionRange, kPi / 10}, {&F::spin, 0}, {&F::xAcceleration, 1}},
      kBubblePerHeight}}};

const Settings kFlushFixed{{&F::emissionRange, kPi / 2}, {&F::spin, kPi / 100}, {&F::redRange, 3.0f},
                           {&F::greenRange, 3.0f}, {&F::blueRange, 3.0f}, {&F::redSpeed, 0.5f},
                           {&F::greenSpeed, 0.5f}, {&F::blueSpeed, 0.5f}, {&F::xAcceleration, -500}};
// The only kind with two places, and so two layers. Both stand at 1.2 times the width, one at y =
// 0 and one at the full height; the last number of the second row sends its cell from layer 1. At
// a height of 1000, k is 2 and the velocities are 400 and 800, while the shared x acceleration
// stays -500.
const VEParticleKind kFlush{Shape::Line, Mode::Surface, 500, QSizeF(1, 1), {}, QColor(Qt::white), false,
    {{1.2, 0, 0}, {1.2, 1, 0}},
    {{QString(), QStringLiteral("spark_red.png"), 0,
      [] {
          Settings s{{&F::birthRate, 0.8f}};
          s.insert(s.end(), kFlushFixed.begin(), kFlushFixed.end());
          return s;
      }(),
      {{&F::scale, 4.6f}, {&F::lifetime, 40}, {&F::velocity, 200}, {&F::yAcceleration, 900}}},
     {QString(), QStringLiteral("spark_green.png"), 0,
      [] {
          Settings s{{&F::birthRate, 1}};
          s.insert(s.end(), kFlushFixed.begin(), kFlushFixed.end());
          return s;
      }(),
      {{&F::scale, 4.6f}, {&F::lifetime, 25}, {&F::velocity, 400}, {&F::yAcceleration, -220}}, -1, 1}}};

// Placed by the view's frame, not by the table's places (see start).
const VEParticleKind kRadiation{Shape::Circle, Mode::Outline, 1, {}, {}, QColor(Qt::black), false, {},
    {{QStringLiteral("explosionCell"), QString(), 0,
      {{&F::birthRate, 60}, {&F::lifetime, 4}, {&F::lifetimeRange, 8}, {&F::velocity, 40},
       {&F::velocityRange, 10}, {&F::scale, 0.05f}, {&F::scaleRange, 0.4f}, {&F::scaleSpeed, 0.1f},
       {&F::spin, kPi / 4}, {&F::spinRange, kPi / 4}}}}};

// Gives a cell with its fixed values only. The per-height ones are still missing until
// configureCell has run on it.
VEEmitterCellPtr newCell(const VEParticleCellKind& row, const QImage& contents)
{
    auto cell = std::make_shared<VEEmitterCell>();
    cell->name = row.name;
    cell->contents = contents;
    apply(*cell, row.fixed);
    return cell;
}

} // namespace

// ---- The table's rows ---------------------------------------------------------------------------

bool VEParticleKindView::startKind(std::shared_ptr<VEEmitterLayer>* second)
{
    // The base start runs on every call, so a repeated start can set the repaint timer going again
    // without making a second set of layers.
    VEParticleEffectView::start();
    if (m_mitterLayer)
        return false;
    std::vector<std::shared_ptr<VEEmitterLayer>> layers;
    // A kind with no places, such as the radiation, still gets one layer.
    for (size_t i = 0; i < std::max<size_t>(1, m_kind.places.size()); ++i) {
        auto layer = std::make_shared<VEEmitterLayer>(nextSeed());
        layer->emitterShape = m_kind.shape;
        layer->emitterMode = m_kind.mode;
        if (m_kind.additive)
            layer->renderMode = VEEmitterLayer::RenderMode::Additive;
        // Reads the view's present size, so a frame set beforehand counts here. Kinds with a
        // following size get theirs in placeKind.
        if (m_kind.size)
            layer->emitterSize = QSizeF(m_kind.size->width() * width(), m_kind.size->height() * height());
        if (m_kind.shadow) {
            layer->shadowOpacity = 1;
            layer->shadowRadius = 0;
            layer->shadowOffset = QPointF(0, 0);
            layer->shadowColor = *m_kind.shadow;
        }
        layers.push_back(layer);
    }
    m_mitterLayer = layers[0];
    if (second && layers.size() > 1)
        *second = layers[1];
    // Cells of an earlier run can still be here, because stop drops the layer but not this list.
    // Without the clearing, new cells would land behind the old ones and the row indices would no
    // longer match.
    m_kindCells.clear();
    for (const VEParticleCellKind& row : m_kind.cells) {
        QImage contents;
        if (!row.resource.isEmpty())
            contents = resourceImage(row.resource);
        else if (row.fill)
            contents = VERibbonEffectView::imageWithColor(QColor(row.fill));
        m_kindCells.push_back(newCell(row, contents));
    }
    // Linking waits until every cell exists, so a parent number may point to any row. For the
    // fireworks this puts cell 1 under cell 0 and cell 2 under cell 1, and only cell 0 goes to the
    // layer.
    for (size_t i = 0; i < m_kind.cells.size(); ++i) {
        const VEParticleCellKind& row = m_kind.cells[i];
        if (row.parent >= 0)
            m_kindCells[size_t(row.parent)]->emitterCells.push_back(m_kindCells[i]);
        else
            layers[size_t(row.layer)]->emitterCells.push_back(m_kindCells[i]);
    }
    return true;
}

void VEParticleKindView::placeKind(VEEmitterLayer* second)
{
    // The array has two slots, hence the limit of 2 in the loop. A layer that was not handed in is
    // skipped, so a call without a second layer places the first alone.
    VEEmitterLayer* layers[] = {m_mitterLayer.get(), second};
    for (size_t i = 0; i < m_kind.places.size() && i < 2; ++i) {
        if (!layers[i])
            continue;
        const VEParticlePlace& place = m_kind.places[i];
        // The offset is in view units and is not multiplied by k: the bubbles' -100 stays -100 at
        // any height.
        layers[i]->emitterPosition = QPointF(width() * place.x, height() * place.y + place.offset);
        if (m_kind.followingSize)
            layers[i]->emitterSize =
                QSizeF(width() * m_kind.followingSize->width(), height() * m_kind.followingSize->height());
    }
}

void VEParticleKindView::configureKind()
{
    // Cell i was made from row i, so the index finds the right values even for cells that hang
    // under another cell.
    for (size_t i = 0; i < m_kindCells.size(); ++i)
        configureCell(*m_kindCells[i], i);
}

void VEParticleKindView::configureCell(VEEmitterCell& cell, size_t row) const
{
    // With the rain's divisor of 600, a height of 300 gives k = 0.5 and turns the velocity range
    // of 100 into 50.
    apply(cell, m_kind.cells[row].perHeight, heightUnit(m_kind.divisor));
}

// ---- The kinds ----------------------------------------------------------------------------------

VESnowEffectView::VESnowEffectView() : VEParticleKindView(kSnow) {}

void VESnowEffectView::start()
{
    // False means the layers were already there; they then keep their state and are not placed
    // again.
    if (!startKind())
        return;
    snowflake = kindCells()[0];
    changeEmitterPosition();
}

void VESnowEffectView::changeEmitterPosition()
{
    // Before start and after stop there is no layer to place. The same test guards the other
    // kinds.
    if (!m_mitterLayer)
        return;
    placeKind();
    configure();
}

void VESnowEffectView::configure() { configureKind(); }

VERainEffectView::VERainEffectView() : VEParticleKindView(kRain) {}

void VERainEffectView::start()
{
    if (!startKind())
        return;
    rainCell = kindCells()[0];
    // Completes the new cell: until this call it has only its fixed values and the layer has no
    // position.
    changeEmitterPosition();
}

void VERainEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    placeKind();
    configure();
}

void VERainEffectView::configure() { configureKind(); }

VESmallRainEffectView::VESmallRainEffectView() : VEParticleKindView(kSmallRain) {}

void VESmallRainEffectView::start()
{
    if (!startKind())
        return;
    rainCell = kindCells()[0];
    changeEmitterPosition();
}

void VESmallRainEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    placeKind();
    // Runs after every placement, since a changed height changes k as well as the position.
    congiure();
}

void VESmallRainEffectView::congiure() { configureKind(); }

VEFireworksEffectView::VEFireworksEffectView() : VEParticleKindView(kFireworks) {}

void VEFireworksEffectView::start()
{
    if (!startKind())
        return;
    // The indices follow the order of the rows in kFireworks. The pointers share the cells that
    // hang in the chain, so a change made through them reaches the running layer.
    shootCell = kindCells()[0];
    explodeCell = kindCells()[1];
    sparkCell = kindCells()[2];
    changeEmitterPosition();
}

void VEFireworksEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    placeKind();
    configure();
}

void VEFireworksEffectView::configure() { configureKind(); }

VEColorBallEffectView::VEColorBallEffectView() : VEParticleKindView(kColorBall) {}

void VEColorBallEffectView::start()
{
    if (!startKind())
        return;
    emitterCell = kindCells()[0];
    changeEmitterPosition();
}

void VEColorBallEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    placeKind();
    configure();
}

void VEColorBallEffectView::configure() { configureKind(); }

VERibbonEffectView::VERibbonEffectView() : VEParticleKindView(kRibbon) {}

void VERibbonEffectView::start()
{
    // No cell is kept by name here; the three colours are reached through the layer's own list.
    if (startKind())
        changeEmitterPosition();
}

void VERibbonEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    placeKind();
    // Goes through the layer's list, so a cell from emitterCellWithColor that has been added to
    // the layer gets its per-height values too.
    for (const VEEmitterCellPtr& cell : m_mitterLayer->emitterCells)
        congiureWithCAEmitterCell(*cell);
}

void VERibbonEffectView::congiureWithCAEmitterCell(VEEmitterCell& cell)
{
    // Every ribbon has the same numbers; only the colours differ.
    configureCell(cell, 0);
}

VEEmitterCellPtr VERibbonEffectView::emitterCellWithColor(const QColor& color)
{
    // The cell belongs to no layer yet and lacks its per-height values. The first row serves only
    // for its name and fixed numbers; its own colour is not used.
    return newCell(kRibbon.cells[0], imageWithColor(color));
}

QImage VERibbonEffectView::imageWithColor(const QColor& color)
{
    QImage image = VEVideoGeneral::createContextWithSize(QSizeF(13, 20));
    image.fill(color);
    return image;
}

VEBubbleEffectView::VEBubbleEffectView() : VEParticleKindView(kBubble) {}

void VEBubbleEffectView::start()
{
    if (!startKind())
        return;
    // At a height of 800, k is 2: the left cell gets a lifetime of 40 with a range of 120, the
    // right one only the range.
    leftCell = kindCells()[0];
    rightCell = kindCells()[1];
    changeEmitterPosition();
}

void VEBubbleEffectView::changeEmitterPosition()
{
    if (!m_mitterLayer)
        return;
    placeKind();
    configure();
}

void VEBubbleEffectView::configure() { configureKind(); }

VEFlushEffectView::VEFlushEffectView() : VEParticleKindView(kFlush) {}

void VEFlushEffectView::start()
{
    // Hands in the member to be filled with the layer of the table's second place.
    if (!startKind(&emitterLayer2))
        return;
    flushCell = kindCells()[0];
    flushCell2 = kindCells()[1];
    changeEmitterPosition();
}

void VEFlushEffectView::changeEmitterPosition()
{
    // Both layers are needed, because one placement serves the two of them.
    if (!m_mitterLayer || !emitterLayer2)
        return;
    placeKind(emitterLayer2.get());
    emitterLayer2->frame = QRectF(0, 0, width(), height());
    configure();
}

void VEFlushEffectView::configure() { configureKind(); }

void VEFlushEffectView::stop()
{
    VEParticleEffectView::stop();
    // The second layer has to go as well: emitterLayers would otherwise go on handing it to the
    // drawing after the first is gone.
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
    // The base call comes first. When the size has changed enough, it places both layers through
    // changeEmitterPosition; the second then only takes over its frame and emitter size, which is
    // why it passes false.
    VEParticleEffectView::setFrame(frame);
    if (emitterLayer2)
        resizeLayer(*emitterLayer2, false);
}

std::vector<std::shared_ptr<VEEmitterLayer>> VEFlushEffectView::emitterLayers() const
{
    // The order is the drawing order, so the second layer is painted over the first. Either may be
    // missing.
    std::vector<std::shared_ptr<VEEmitterLayer>> layers;
    if (m_mitterLayer)
        layers.push_back(m_mitterLayer);
    if (emitterLayer2)
        layers.push_back(emitterLayer2);
    return layers;
}

// ---- Radiation ----------------------------------------------------------------------------------

VERadiationEffectView::VERadiationEffectView() : VEParticleKindView(kRadiation) {}

void VERadiationEffectView::start()
{
    if (!startKind())
        return;
    const QRectF f = frame();
    // The table has no places for this kind, so the centre is set here by hand.
    m_mitterLayer->emitterPosition = QPointF(f.width() * 0.5, f.height() * 0.5);
    // The shorter side becomes 70 points; a view without area has nothing to show.
    if (f.width() > 0 && f.height() > 0) {
        // The larger factor wins, so the shorter side meets 70 and the longer keeps the
        // proportion: 700 × 350 gives factors 0.1 and 0.2, and the emitter becomes 140 × 70.
        const float s = std::max(70.0f / static_cast<float>(f.width()), 70.0f / static_cast<float>(f.height()));
        m_mitterLayer->emitterSize = QSizeF(f.width() * s, f.height() * s);
    }
    // The table row names neither a resource nor a fill, so startKind left the picture empty.
    kindCells()[0]->contents = image();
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
