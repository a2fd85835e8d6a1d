#pragma once
// A transparent overlay view whose backing holds one or two particle
// emitter layers. The kinds (snow, rain, small rain, fireworks, colour
// balls, ribbons, bubbles, flush, radiation) build their layers in `start`
// and size their particles by the view's height in `changeEmitterPosition`.
// On screen the view animates along the monotonic clock while it is
// visible; `renderAtTime` draws it for any time, which the exporter uses.
// Main thread only, except that a view no one shows may be rendered from
// one other thread.
//
// The view is owned by its shared pointer; a parent widget that holds it
// must release it (`removeFromSuperview`) before the parent goes away. A
// view attached to a clip (`VESource::setParticleView`) is released so when
// the project removes the clip.

#include "Core/Subtitle/VEEmitterLayer.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

class VEParticleEffectView : public QWidget {
public:
    // 1 snow, 2 rain, 3 small rain, 4 fireworks, 5 colour balls, 6 ribbons,
    // 7 bubbles, 8 flush; none for any other number. The view has a zero
    // frame and follows its parent's size.
    static std::shared_ptr<VEParticleEffectView> particleEffectViewWithType(int64_t type);
    ~VEParticleEffectView() override;
    // The seeds of the layers made next go on from `seed`: a test draws the
    // same particles however many layers the process made before it.
    static void setNextSeedForTesting(uint32_t seed);

    // Builds the emitter layers once (a second call while they exist does nothing).
    virtual void start();
    // Takes the emitter layers away; a later start builds them anew.
    virtual void stop();
    // Resumes, and freezes the particles where they are.
    virtual void play();
    virtual void pause();
    // Places the emitters and sets the height-scaled parameters.
    virtual void changeEmitterPosition() {}
    // A bottom-left frame in the parent's points.
    virtual void setFrame(const QRectF& frame);
    QRectF frame() const;
    float rotateAngle() const { return m_rotateAngle; }
    void setRotateAngle(float degrees);
    void removeFromSuperview();
    QImage screenshotImage();

    std::shared_ptr<VEEmitterLayer> mitterLayer() const { return m_mitterLayer; }
    bool isExport() const { return m_isExport; }
    void setIsExport(bool value) { m_isExport = value; }
    bool isReverseDirection() const { return false; }
    // The backing layer's background; clear by default.
    QColor layerBackgroundColor() const { return m_backgroundColor; }
    void setLayerBackgroundColor(const QColor& color) { m_backgroundColor = color; }

    // Seconds of the clock the layers' times follow on screen.
    static double currentMediaTime();
    // Advances the layers to `parentTime` (seconds of the layers' parent
    // clock) and draws the backing with its layers into an image of the
    // view's size.
    QImage renderAtTime(double parentTime);
    void renderAtTime(QPainter& painter, double parentTime);

protected:
    VEParticleEffectView();
    // The kind's layers in drawing order.
    virtual std::vector<std::shared_ptr<VEEmitterLayer>> emitterLayers() const;
    // The base steps of resizing for one layer.
    void resizeLayer(VEEmitterLayer& layer, bool isFirstLayer);
    static void playLayer(VEEmitterLayer& layer);
    static void pauseLayer(VEEmitterLayer& layer);
    // The height unit of a kind: H ÷ divisor, single precision.
    float heightUnit(float divisor) const { return static_cast<float>(height()) / divisor; }
    // A picture of the engine's resources ("VadadIRESource.bundle/<name>").
    static QImage resourceImage(const QString& name);
    static uint32_t nextSeed();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    std::shared_ptr<VEEmitterLayer> m_mitterLayer;
    bool m_backingOn = false;

private:
    QTimer m_timer;
    QWidget* m_watchedParent = nullptr;
    QSize m_parentSize;
    float m_rotateAngle = 0;
    bool m_isExport = false;
    QColor m_backgroundColor = Qt::transparent;
};
