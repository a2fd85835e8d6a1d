#pragma once
// A particle emitter layer: cells emitted from a point, a line, a rectangle
// or a circle, simulated along the layer's own time and drawn with QPainter.
// Positions are in the layer's points with y growing upward (y = 0 is the
// bottom edge). The layer's time follows its parent's the way media timing
// does: local = (parent − beginTime) × speed + timeOffset, so speed 0 with
// the offset at the current local time freezes it.
//
// The simulation is deterministic for a given seed and sequence of times:
// it steps in fixed slices of at most 1/60 s, and a time that goes back or
// leaps ahead by more than half a second continues from where it was
// instead of replaying the gap. One thread at a time uses a layer.

#include "Core/Subtitle/VEEmitterCell.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <random>
#include <vector>

class QPainter;

class VEEmitterLayer {
public:
    enum class Shape { Point, Line, Rectangle, Circle };
    enum class Mode { Points, Outline, Surface, Volume };
    enum class RenderMode { Unordered, Additive };

    explicit VEEmitterLayer(uint32_t seed = 1);

    // Layer geometry and emission.
    QRectF frame;
    QPointF emitterPosition;
    QSizeF emitterSize;
    Shape emitterShape = Shape::Point;
    Mode emitterMode = Mode::Volume;
    RenderMode renderMode = RenderMode::Unordered;
    float birthRate = 1; // multiplies every cell's
    float lifetime = 1;  // multiplies every cell's
    std::vector<VEEmitterCellPtr> emitterCells;

    // Shadow of the layer's drawing; a zero radius at a zero offset is
    // covered by the drawing itself.
    float shadowOpacity = 0;
    float shadowRadius = 3;
    QPointF shadowOffset{0, -3};
    QColor shadowColor = Qt::black;

    // Timing.
    double speed = 1;
    double timeOffset = 0;
    double beginTime = 0;
    double localTime(double parentTime) const { return (parentTime - beginTime) * speed + timeOffset; }

    // Brings the particles to the local time.
    void advanceTo(double time);
    // Forgets every particle, so the next advance starts afresh.
    void reset();
    // Draws the particles into a painter whose device is `size` points of
    // the layer's frame (y down, as QPainter has it).
    void draw(QPainter& painter, const QSizeF& size) const;

    // The particles alive, for inspection.
    size_t particleCount() const { return m_particles.size(); }
    // More particles than this are not made.
    static constexpr size_t kMaxParticles = 20000;

private:
    struct Particle {
        const VEEmitterCell* cell = nullptr;
        double x = 0, y = 0;
        double vx = 0, vy = 0;
        double age = 0;
        double life = 0;
        float scale = 1;
        float angle = 0;
        float spin = 0;
        float r = 1, g = 1, b = 1, a = 1;
        std::vector<double> childBirths; // fractional births of each of the cell's own cells
    };

    void step(double dt);
    // A particle of a particle takes on its parent's colour (its own is multiplied by it).
    void emitParticle(const VEEmitterCell& cell, double x, double y, const Particle* parentColour = nullptr);
    QPointF emissionPoint();
    double uniform(double lo, double hi);
    double spread(double range) { return range == 0 ? 0.0 : uniform(-range, range); }

    std::mt19937 m_random;
    std::vector<Particle> m_particles;
    std::vector<double> m_births; // fractional births of each of the layer's cells
    double m_time = 0;
    bool m_started = false;
};
