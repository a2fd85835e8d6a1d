/*
 * Simulates particles thrown out by cells and paints them as tinted sprites. advanceTo cuts the
 * time since the last call into short slices for step, which adds the births due from the layer's
 * cells, then moves, ages and recolours the particles, and last adds the births of nested cells
 * and drops what has expired. New particles enter through emitParticle, which holds the cap. The
 * random draws come from one generator, so changing their number or order changes the later
 * particles of the same seed. draw leaves the particles as they are.
 */
#include "Core/Subtitle/VEEmitterLayer.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The longest slice and the longest gap simulated at once, in seconds; together they bound one
// advance to 30 slices.
constexpr double kStep = 1.0 / 60;
constexpr double kMaxLeap = 0.5;

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Tinted, scaled sprites shared by the particles of one colour step.
struct SpriteKey {
    // Alpha is not part of the key: draw applies it as painter opacity, so a fading particle keeps
    // using one sprite.
    qint64 image; // the picture's cache key
    int width, height;
    int r, g, b;
    bool operator==(const SpriteKey& o) const
    {
        return image == o.image && width == o.width && height == o.height && r == o.r && g == o.g && b == o.b;
    }
};

// QHash finds this through the namespace of its argument, so it has to stay beside SpriteKey. The
// inner calls need the leading "::", because this overload hides the global ones.
size_t qHash(const SpriteKey& k, size_t seed = 0)
{
    return ::qHash(k.image, seed) ^ ::qHash((k.width << 16) ^ k.height, seed)
        ^ ::qHash((k.r << 16) ^ (k.g << 8) ^ k.b, seed);
}

QImage tinted(const QImage& source, int width, int height, int r, int g, int b)
{
    // The conversion makes each pixel one 32-bit QRgb, which the cast below relies on. Colours are
    // premultiplied, and since a tint of at most 255 only lowers a channel, none can exceed its
    // alpha: 200 under a tint of 131 becomes 102.
    QImage image = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(qRed(p) * r / 255, qGreen(p) * g / 255, qBlue(p) * b / 255, qAlpha(p));
        }
    }
    return image;
}

} // namespace

VEEmitterLayer::VEEmitterLayer(uint32_t seed)
    : m_random(seed)
{
}

double VEEmitterLayer::uniform(double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(m_random);
}

void VEEmitterLayer::reset()
{
    // The generator keeps its state, so a run after a reset draws new numbers instead of repeating
    // the first run.
    m_particles.clear();
    m_births.clear();
    m_started = false;
}

void VEEmitterLayer::advanceTo(double time)
{
    if (!std::isfinite(time))
        return;
    // The first call has no earlier time to measure from, so it only sets the clock and no
    // particle is born.
    if (!m_started) {
        m_started = true;
        m_time = time;
        return;
    }
    double span = time - m_time;
    // The clock moves even when nothing is simulated or the gap is cut short. After a jump from 2
    // s to 12 s half a second is played and the next gap counts from 12.
    m_time = time;
    if (span <= 0)
        return;
    span = std::min(span, kMaxLeap);
    // The slices are equal and fill the span: 0.04 s gives ceil(2.4) = 3 slices of about 0.0133 s.
    // The small subtraction keeps a gap of 1/60 s with a rounding error from becoming two slices.
    const int steps = std::max(1, static_cast<int>(std::ceil(span / kStep - 1e-9)));
    for (int i = 0; i < steps; ++i)
        step(span / steps);
}

QPointF VEEmitterLayer::emissionPoint()
{
    const double w = emitterSize.width();
    const double h = emitterSize.height();
    const QPointF c = emitterPosition;
    switch (emitterShape) {
    case Shape::Point:
        return c;
    case Shape::Line:
        return QPointF(c.x() + uniform(-0.5, 0.5) * w, c.y());
    case Shape::Rectangle:
        return QPointF(c.x() + uniform(-0.5, 0.5) * w, c.y() + uniform(-0.5, 0.5) * h);
    case Shape::Circle: {
        // Width and height act as diameters, so unequal ones give an ellipse. The square root
        // evens out the density: half of the draws fall within 0.71 of the radius, which encloses
        // half of the area.
        const double angle = uniform(0, 2 * M_PI);
        // Outline: on the circle; otherwise anywhere inside, evenly.
        const double radius = emitterMode == Mode::Outline ? 1.0 : std::sqrt(uniform(0, 1));
        return QPointF(c.x() + std::cos(angle) * radius * w / 2, c.y() + std::sin(angle) * radius * h / 2);
    }
    }
    return c;
}

void VEEmitterLayer::emitParticle(const VEEmitterCell& cell, double x, double y, const Particle* parentColour)
{
    if (m_particles.size() >= kMaxParticles)
        return;
    Particle p;
    // A bare pointer: the cell has to outlive its particles, since step and draw read it on every
    // pass.
    p.cell = &cell;
    p.life = (cell.lifetime + spread(cell.lifetimeRange)) * lifetime;
    // Written as a negation so that NaN is refused along with zero and negative lives.
    if (!(p.life > 0))
        return;
    p.x = x;
    p.y = y;
    // emissionRange is the full width of the cone in radians, hence the half: 0.5 spreads the
    // direction by 0.25 to either side. The other ranges are applied in full both ways.
    const double direction = cell.emissionLongitude + spread(cell.emissionRange / 2);
    const double v = cell.velocity + spread(cell.velocityRange);
    p.vx = std::cos(direction) * v;
    p.vy = std::sin(direction) * v;
    p.scale = static_cast<float>(cell.scale + spread(cell.scaleRange));
    p.spin = static_cast<float>(cell.spin + spread(cell.spinRange));
    p.r = clamp01(static_cast<float>(cell.red + spread(cell.redRange)));
    p.g = clamp01(static_cast<float>(cell.green + spread(cell.greenRange)));
    p.b = clamp01(static_cast<float>(cell.blue + spread(cell.blueRange)));
    p.a = clamp01(static_cast<float>(cell.alpha + spread(cell.alphaRange)));
    // Only the colour of this particle is read. The factors were clamped to 0..1, so the products
    // stay there too.
    if (parentColour) {
        p.r *= parentColour->r;
        p.g *= parentColour->g;
        p.b *= parentColour->b;
        p.a *= parentColour->a;
    }
    // Sized once, at birth. step indexes it by the cell's nested list, so that list must not grow
    // while the particle lives.
    p.childBirths.assign(cell.emitterCells.size(), 0.0);
    m_particles.push_back(std::move(p));
}

void VEEmitterLayer::step(double dt)
{
    // Births of the layer's own cells.
    m_births.resize(emitterCells.size(), 0.0);
    for (size_t i = 0; i < emitterCells.size(); ++i) {
        const VEEmitterCell& cell = *emitterCells[i];
        const double rate = static_cast<double>(cell.birthRate) * birthRate * cell.speed;
        if (!(rate > 0))
            continue;
        // The fraction left over is carried to the next slice, so low rates still emit. At 90 per
        // second and 1/60 s each slice adds 1.5: one birth with 0.5 kept, then two births with
        // nothing kept.
        m_births[i] += rate * dt;
        while (m_births[i] >= 1) {
            m_births[i] -= 1;
            const QPointF at = emissionPoint();
            emitParticle(cell, at.x(), at.y());
        }
    }

    // Particles move, age, and send out their own cells; the new particles
    // join after the pass and first move in the next slice.
    struct Birth {
        const VEEmitterCell* cell;
        double x, y;
        float r, g, b, a;
    };
    // Births are gathered by value because adding to m_particles inside the loop could move its
    // storage and invalidate p.
    std::vector<Birth> births;
    for (Particle& p : m_particles) {
        const VEEmitterCell& cell = *p.cell;
        // The cell's speed scales its particles' whole clock: motion, ageing, colour change and
        // the births of nested cells.
        const double t = dt * cell.speed;
        p.vx += cell.xAcceleration * t;
        p.vy += cell.yAcceleration * t;
        p.x += p.vx * t;
        p.y += p.vy * t;
        p.age += t;
        p.scale += static_cast<float>(cell.scaleSpeed * t);
        p.angle += static_cast<float>(p.spin * t);
        p.r = clamp01(static_cast<float>(p.r + cell.redSpeed * t));
        p.g = clamp01(static_cast<float>(p.g + cell.greenSpeed * t));
        p.b = clamp01(static_cast<float>(p.b + cell.blueSpeed * t));
        p.a = clamp01(static_cast<float>(p.a + cell.alphaSpeed * t));
        // An expired particle sends out no more children; it is removed at the end of the slice
        // and until then still counts toward the cap.
        if (p.age >= p.life)
            continue;
        for (size_t c = 0; c < cell.emitterCells.size(); ++c) {
            const VEEmitterCell& child = *cell.emitterCells[c];
            const double rate = static_cast<double>(child.birthRate) * birthRate * child.speed;
            if (!(rate > 0))
                continue;
            p.childBirths[c] += rate * t;
            for (; p.childBirths[c] >= 1; p.childBirths[c] -= 1)
                births.push_back({&child, p.x, p.y, p.r, p.g, p.b, p.a});
        }
    }
    for (const Birth& birth : births) {
        Particle colour;
        colour.r = birth.r;
        colour.g = birth.g;
        colour.b = birth.b;
        colour.a = birth.a;
        emitParticle(*birth.cell, birth.x, birth.y, &colour);
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.life; });
}

void VEEmitterLayer::draw(QPainter& painter, const QSizeF& size) const
{
    // Kept between frames and shared by the layers drawn on this thread. It is emptied whole once
    // it passes 4096 sprites, which bounds its growth and costs only making them again.
    static thread_local QHash<SpriteKey, QImage> sprites;
    if (sprites.size() > 4096)
        sprites.clear();
    const double height = frame.isValid() ? frame.height() : size.height();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (renderMode == RenderMode::Additive)
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    for (const Particle& p : m_particles) {
        const QImage& image = p.cell->contents;
        if (image.isNull() || p.a <= 0)
            continue;
        const double s = std::abs(p.scale);
        const double w = image.width() * s;
        const double h = image.height() * s;
        // Thin streaks still draw, faintly; specks smaller than a quarter pixel do not.
        if (w * h < 0.25 || w > 4096 || h > 4096)
            continue;
        painter.save();
        // Particle y grows upward and painter y downward, so both the height and the turn are
        // mirrored. Angles are in radians, while rotate takes degrees.
        painter.translate(p.x, height - p.y);
        painter.rotate(-p.angle * 180 / M_PI);
        painter.setOpacity(p.a);
        const QRectF target(-w / 2, -h / 2, w, h);
        // Nearly white particles use the picture directly and take no room in the cache.
        if (p.r >= 0.999f && p.g >= 0.999f && p.b >= 0.999f) {
            painter.drawImage(target, image);
        } else {
            // Colours in steps of 1/32, so particles of near colours share one sprite.
            const int iw = std::max(1, static_cast<int>(std::ceil(w)));
            const int ih = std::max(1, static_cast<int>(std::ceil(h)));
            // Each channel is rounded to one of 32 levels and widened to 0..255: 0.5 gives level
            // 16 and then 131.
            const SpriteKey key{image.cacheKey(), iw, ih, static_cast<int>(p.r * 31 + 0.5f) * 255 / 31,
                                static_cast<int>(p.g * 31 + 0.5f) * 255 / 31, static_cast<int>(p.b * 31 + 0.5f) * 255 / 31};
            auto it = sprites.find(key);
            if (it == sprites.end())
                it = sprites.insert(key, tinted(image, iw, ih, key.r, key.g, key.b));
            painter.drawImage(target, *it);
        }
        painter.restore();
    }
    painter.restore();
}
