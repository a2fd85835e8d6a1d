// The particle overlay kinds: the factory, the height-scaled parameters,
// resizing, the transport, and that every kind draws moving particles of
// its own colours.

#include "Core/Player/VEParticleEffectKinds.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace {

// One pixel can fall into several groups, so the counts overlap and don't add up to lit. The
// ribbon blue (50, 170, 207), for example, counts as lit, bluish and ribbon at once.
struct PixelStats {
    int lit = 0;                 // pixels brighter than the background
    int reddish = 0, greenish = 0, bluish = 0, whitish = 0;
    int ribbon = 0;              // near one of the ribbons' colours
    void add(const PixelStats& o)
    {
        lit += o.lit;
        reddish += o.reddish;
        greenish += o.greenish;
        bluish += o.bluish;
        whitish += o.whitish;
        ribbon += o.ribbon;
    }
};

// Sums the three channel differences, so a large error in one channel uses up the allowance of the
// others. Against (255, 0, 139), the pixel (255, 40, 139) is 40 away and near, while (200, 0, 100)
// is 55 + 39 = 94 away and not.
bool nearColour(int r, int g, int b, QRgb colour)
{
    return std::abs(r - qRed(colour)) + std::abs(g - qGreen(colour)) + std::abs(b - qBlue(colour)) < 90;
}

PixelStats statsOf(const QImage& image)
{
    PixelStats s;
    // Reading rows as QRgb below needs 32-bit pixels, whatever format the caller's image has.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            // The brightest channel decides, so a dark but strongly coloured pixel counts once it
            // reaches 40. The black background set by startedView stays out.
            if (std::max({r, g, b}) < 40)
                continue;
            ++s.lit;
            // Red and green must be more than twice each other channel: (200, 90, 30) is reddish,
            // (200, 100, 30) is not. Blue below is judged more loosely, by 40 over red and
            // anything over green.
            if (r > 2 * g && r > 2 * b)
                ++s.reddish;
            if (g > 2 * r && g > 2 * b)
                ++s.greenish;
            if (b > r + 40 && b > g)
                ++s.bluish;
            // Greys count as well, so half-transparent white over black is still found: (150, 130,
            // 120) has a minimum of 120 and a spread of 30.
            if (std::min({r, g, b}) > 110 && std::max({r, g, b}) - std::min({r, g, b}) < 40)
                ++s.whitish;
            if (nearColour(r, g, b, qRgb(0xFF, 0x00, 0x8B)) || nearColour(r, g, b, qRgb(0xFB, 0xC5, 0x0D))
                || nearColour(r, g, b, qRgb(0x32, 0xAA, 0xCF)))
                ++s.ribbon;
        }
    }
    return s;
}

// Walks the size of the first image, so the second must be at least as large. A difference of one
// step in one channel already counts as a change.
int pixelsChanged(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

// The frame is set before start, so the layers are built for the size the test asks for. The black
// background is what lets statsOf tell particles from empty space by brightness alone.
std::shared_ptr<VEParticleEffectView> startedView(int64_t type, double width, double height)
{
    auto view = VEParticleEffectView::particleEffectViewWithType(type);
    view->setFrame(QRectF(0, 0, width, height));
    view->start();
    view->setLayerBackgroundColor(Qt::black);
    return view;
}

} // namespace

TEST(VEParticleEffectView, FactoryMakesTheNumberedKinds)
{
    EXPECT_FALSE(VEParticleEffectView::particleEffectViewWithType(0));
    EXPECT_FALSE(VEParticleEffectView::particleEffectViewWithType(9));
    // The position in the array is the kind number minus 1, so the order here is part of the
    // check.
    const std::type_info* kinds[] = {&typeid(VESnowEffectView),      &typeid(VERainEffectView),
                                     &typeid(VESmallRainEffectView), &typeid(VEFireworksEffectView),
                                     &typeid(VEColorBallEffectView), &typeid(VERibbonEffectView),
                                     &typeid(VEBubbleEffectView),    &typeid(VEFlushEffectView)};
    for (int type = 1; type <= 8; ++type) {
        auto view = VEParticleEffectView::particleEffectViewWithType(type);
        ASSERT_TRUE(view) << type;
        // Dereferencing the view compares its run-time class, so a kind derived from the expected
        // one would fail too, where a dynamic_cast would let it pass.
        EXPECT_EQ(typeid(*view), *kinds[type - 1]) << type;
        EXPECT_EQ(view->frame(), QRectF());
        EXPECT_FALSE(view->mitterLayer()); // nothing before start
    }
}

TEST(VEParticleEffectView, ParametersScaleWithTheHeight)
{
    auto view = startedView(1, 300, 800);
    auto* snow = static_cast<VESnowEffectView*>(view.get());
    EXPECT_FLOAT_EQ(snow->snowflake->lifetime, 120);
    EXPECT_FLOAT_EQ(snow->snowflake->velocity, 20);
    EXPECT_FLOAT_EQ(snow->snowflake->velocityRange, 100);
    EXPECT_FLOAT_EQ(snow->snowflake->yAcceleration, -12);
    EXPECT_FLOAT_EQ(snow->snowflake->scale, 0.04f);
    EXPECT_FLOAT_EQ(snow->snowflake->scaleRange, 0.3f);
    EXPECT_EQ(snow->mitterLayer()->emitterPosition, QPointF(150, 800));

    // Within 2 points nothing is recomputed; beyond, everything is.
    view->setFrame(QRectF(0, 0, 300, 801));
    // One point more than the 800 it was built for is within the tolerance. The next height,
    // 803.5, is past it whether measured from 800 or from 801, and reaches the emitter as 804.
    EXPECT_FLOAT_EQ(snow->snowflake->lifetime, 120);
    view->setFrame(QRectF(0, 0, 300, 803.5));
    EXPECT_NE(snow->snowflake->lifetime, 120);
    EXPECT_EQ(snow->mitterLayer()->emitterSize, QSizeF(300, 804));

    // Fireworks start with an emitter size unlike the view's: the first resize always recomputes.
    auto fireworks = startedView(4, 350, 700);
    auto* f = static_cast<VEFireworksEffectView*>(fireworks.get());
    EXPECT_FLOAT_EQ(f->shootCell->velocity, -400);
    fireworks->setFrame(QRectF(0, 0, 350, 1400));
    // Only the height changed, from 700 to 1400, and the velocity doubled with it; the width has
    // no part in this.
    EXPECT_FLOAT_EQ(f->shootCell->velocity, -800);
    EXPECT_EQ(f->mitterLayer()->emitterSize, QSizeF(350, 1400));

    // Radiation: the shorter side of the emitter circle is 70 points.
    VERadiationEffectView radiation;
    radiation.setFrame(QRectF(0, 0, 200, 100));
    radiation.start();
    // A 200 x 100 view has a ratio of 2, so the shorter side is 70 and the longer 70 * 2 = 140.
    // The position is the view's centre.
    EXPECT_NEAR(radiation.mitterLayer()->emitterSize.width(), 140, 1e-4);
    EXPECT_NEAR(radiation.mitterLayer()->emitterSize.height(), 70, 1e-4);
    EXPECT_EQ(radiation.mitterLayer()->emitterPosition, QPointF(100, 50));
}

// Uses kind 8 because it has a second emitter layer beside the common one; both have to be built,
// dropped, paused and resumed together.
TEST(VEParticleEffectView, TransportAndRebuilding)
{
    auto view = startedView(8, 240, 160);
    auto* flush = static_cast<VEFlushEffectView*>(view.get());
    // Kept to compare with later: a second start must leave the same layers in place, a stop
    // followed by a start must make new ones.
    const auto first = view->mitterLayer();
    const auto second = flush->emitterLayer2;
    ASSERT_TRUE(first && second);
    view->start();
    EXPECT_EQ(view->mitterLayer(), first); // built once
    view->stop();
    EXPECT_FALSE(view->mitterLayer());
    EXPECT_FALSE(flush->emitterLayer2);
    view->start();
    EXPECT_NE(view->mitterLayer(), first);
    ASSERT_TRUE(flush->emitterLayer2);
    EXPECT_NE(flush->emitterLayer2, second);

    // A paused overlay that is resized stays paused.
    view->pause();
    // The height doubles from 160 to 320, far past the 2-point tolerance, so the parameters are
    // recomputed while both layers must keep speed 0.
    view->setFrame(QRectF(0, 0, 480, 320));
    EXPECT_EQ(view->mitterLayer()->speed, 0);
    EXPECT_EQ(flush->emitterLayer2->speed, 0);
    view->play();
    EXPECT_EQ(view->mitterLayer()->speed, 1);
    EXPECT_EQ(flush->emitterLayer2->timeOffset, 0);

    // Taken out of its parent, the overlay stops.
    QWidget parent;
    parent.resize(480, 320);
    view->setParent(&parent);
    view->setFrame(QRectF(0, 0, 480, 320));
    // Qt sends a resize event at once only to a visible widget; a hidden parent would hold it back
    // until shown, and the checks right after the resize would come too early.
    parent.show();
    // The overlay follows its parent's size.
    parent.resize(600, 410);
    EXPECT_EQ(view->frame(), QRectF(0, 0, 600, 410));
    EXPECT_EQ(view->mitterLayer()->emitterSize, QSizeF(600, 410));
    // The emitter lies beyond the right edge: 720 is 1.2 times the new width of 600.
    EXPECT_EQ(view->mitterLayer()->emitterPosition, QPointF(720, 0));
    // This also has to happen before the parent is destroyed at the end of the test: a QWidget
    // deletes its children, but this one belongs to the shared pointer.
    view->removeFromSuperview();
    EXPECT_FALSE(view->parentWidget());
    EXPECT_FALSE(view->mitterLayer());
}

TEST(VEParticleEffectView, EveryKindDrawsMovingParticlesOfItsColours)
{
    // The colours over two seconds are those of these seeds, not of the layers made before.
    VEParticleEffectView::setNextSeedForTesting(1);
    // The colour check gets the sums over many frames, not one picture. A condition such as
    // whitish * 2 > lit asks for more than half: of 1000 lit pixels, 501 pass and 500 don't.
    struct Case {
        int64_t type;
        const char* name;
        std::function<bool(const PixelStats&)> colours;
    } cases[] = {
        {1, "snow", [](const PixelStats& s) { return s.whitish * 2 > s.lit; }},
        {2, "rain", [](const PixelStats& s) { return s.whitish * 2 > s.lit; }},
        {3, "small rain", [](const PixelStats& s) { return s.whitish * 2 > s.lit; }},
        {4, "fireworks", [](const PixelStats& s) { return s.lit > 0; }},
        {5, "colour balls", [](const PixelStats& s) { return s.lit > s.whitish; }},
        {6, "ribbons", [](const PixelStats& s) { return s.ribbon * 2 > s.lit && s.whitish == 0; }},
        {7, "bubbles", [](const PixelStats& s) { return s.whitish > 0; }},
        {8, "flush", [](const PixelStats& s) { return s.reddish > 0 && s.greenish > 0; }},
    };
    for (const Case& c : cases) {
        auto view = startedView(c.type, 400, 270);
        view->renderAtTime(0);
        // Some kinds send their particles in from beyond an edge: look until they are in.
        bool seen = false;
        // Half seconds are exact in binary, so the loop does reach 14 and looks at most 28 times.
        for (double t = 0.5; t <= 14 && !seen; t += 0.5) {
            const QImage frame = view->renderAtTime(t);
            const PixelStats stats = statsOf(frame);
            // With fewer than 30 lit pixels there is too little to judge colour or motion by, so
            // the search goes on and seen stays false.
            if (stats.lit < 30)
                continue;
            seen = true;
            const QImage next = view->renderAtTime(t + 0.04);
            EXPECT_GT(pixelsChanged(frame, next), 10) << c.name;
            // The colours over the next two seconds.
            PixelStats all = stats;
            // Twenty more frames, 0.1 s apart and going forward from the last one drawn, are added
            // to the first: 21 in total, ending at t + 2.04.
            for (int k = 1; k <= 20; ++k)
                all.add(statsOf(view->renderAtTime(t + 0.04 + 0.1 * k)));
            EXPECT_TRUE(c.colours(all)) << c.name << " at " << t << " s: lit " << all.lit << ", white "
                                          << all.whitish << ", red " << all.reddish << ", green "
                                          << all.greenish << ", blue " << all.bluish << ", ribbon " << all.ribbon;
        }
        // The motion and colour checks run only once particles are found; without this line a kind
        // that draws nothing would pass.
        EXPECT_TRUE(seen) << c.name;
    }
}
