#pragma once
// The particle overlay kinds. Each builds its emitter layer and cells in
// `start` and sets the parameters that scale with the view's height in
// `changeEmitterPosition`, with k = height ÷ the kind's divisor, so the
// overlay keeps its proportion to the picture at any size. The kinds differ
// only in their numbers: each is a row of one table of kinds (its layer's
// shape, size, place and shadow, its cells' fixed and per-height values),
// which VEParticleKindView builds and places; a kind's class names its
// cells and adds what no row says (the second layer of the flush).

#include "Core/Player/VEParticleEffectView.h"

struct VEParticleKind;

class VEParticleKindView : public VEParticleEffectView {
protected:
    explicit VEParticleKindView(const VEParticleKind& kind) : m_kind(kind) {}
    // The base start, then the row's layers and cells when none exist yet
    // (a row of two layers makes `second` too); false when they did. The
    // cells are `kindCells()` in the row's order.
    bool startKind(std::shared_ptr<VEEmitterLayer>* second = nullptr);
    // The row's positions (and a size that follows the view) for the view's size.
    void placeKind(VEEmitterLayer* second = nullptr);
    // The row's per-height values on its cells.
    void configureKind();
    void configureCell(VEEmitterCell& cell, size_t row) const;
    const std::vector<VEEmitterCellPtr>& kindCells() const { return m_kindCells; }

private:
    const VEParticleKind& m_kind;
    std::vector<VEEmitterCellPtr> m_kindCells;
};

class VESnowEffectView : public VEParticleKindView {
public:
    VESnowEffectView();
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr snowflake;
};

class VERainEffectView : public VEParticleKindView {
public:
    VERainEffectView();
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr rainCell;
};

class VESmallRainEffectView : public VEParticleKindView {
public:
    VESmallRainEffectView();
    void start() override;
    void changeEmitterPosition() override;
    void congiure();
    VEEmitterCellPtr rainCell;
};

class VEFireworksEffectView : public VEParticleKindView {
public:
    VEFireworksEffectView();
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr shootCell;
    VEEmitterCellPtr explodeCell;
    VEEmitterCellPtr sparkCell;
};

class VEColorBallEffectView : public VEParticleKindView {
public:
    VEColorBallEffectView();
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr emitterCell;
};

class VERibbonEffectView : public VEParticleKindView {
public:
    VERibbonEffectView();
    void start() override;
    void changeEmitterPosition() override;
    void congiureWithCAEmitterCell(VEEmitterCell& cell);
    VEEmitterCellPtr emitterCellWithColor(const QColor& color);
    // A 13 × 20-pixel picture filled with the colour.
    static QImage imageWithColor(const QColor& color);
};

class VEBubbleEffectView : public VEParticleKindView {
public:
    VEBubbleEffectView();
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr leftCell;
    VEEmitterCellPtr rightCell;
};

class VEFlushEffectView : public VEParticleKindView {
public:
    VEFlushEffectView();
    void start() override;
    void stop() override;
    void play() override;
    void pause() override;
    void setFrame(const QRectF& frame) override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr flushCell;
    std::shared_ptr<VEEmitterLayer> emitterLayer2;
    VEEmitterCellPtr flushCell2;

protected:
    std::vector<std::shared_ptr<VEEmitterLayer>> emitterLayers() const override;
};

// Coloured strips thrown off a circle in the centre; made directly, not by number.
class VERadiationEffectView : public VEParticleKindView {
public:
    VERadiationEffectView();
    void start() override;
    // A 90 × 6-pixel picture of red, green and blue blocks at alpha 0.6.
    static QImage image();
};
