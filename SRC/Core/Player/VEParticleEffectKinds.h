#pragma once
// The particle overlay kinds. Each builds its emitter layer and cells in
// `start` and sets the parameters that scale with the view's height in
// `changeEmitterPosition`, with k = height ÷ the kind's divisor, so the
// overlay keeps its proportion to the picture at any size. The kinds differ
// only in their numbers, so they share this file.

#include "Core/Player/VEParticleEffectView.h"

class VESnowEffectView : public VEParticleEffectView {
public:
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr snowflake;
};

class VERainEffectView : public VEParticleEffectView {
public:
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr rainCell;
};

class VESmallRainEffectView : public VEParticleEffectView {
public:
    void start() override;
    void changeEmitterPosition() override;
    void congiure();
    VEEmitterCellPtr rainCell;
};

class VEFireworksEffectView : public VEParticleEffectView {
public:
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr shootCell;
    VEEmitterCellPtr explodeCell;
    VEEmitterCellPtr sparkCell;
};

class VEColorBallEffectView : public VEParticleEffectView {
public:
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr emitterCell;
};

class VERibbonEffectView : public VEParticleEffectView {
public:
    void start() override;
    void changeEmitterPosition() override;
    void congiureWithCAEmitterCell(VEEmitterCell& cell);
    VEEmitterCellPtr emitterCellWithColor(const QColor& color);
    // A 13 × 20-pixel picture filled with the colour.
    static QImage imageWithColor(const QColor& color);
};

class VEBubbleEffectView : public VEParticleEffectView {
public:
    void start() override;
    void changeEmitterPosition() override;
    void configure();
    VEEmitterCellPtr leftCell;
    VEEmitterCellPtr rightCell;
};

class VEFlushEffectView : public VEParticleEffectView {
public:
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
class VERadiationEffectView : public VEParticleEffectView {
public:
    VERadiationEffectView() = default;
    void start() override;
    // A 90 × 6-pixel picture of red, green and blue blocks at alpha 0.6.
    static QImage image();
};
