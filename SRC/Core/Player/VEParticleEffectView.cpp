/*
 * Shows particle layers over a widget, following the clock on screen or a time given by the
 * caller. On screen a timer asks for repaints, and paintEvent passes the shared media clock to
 * renderAtTime; an export calls the same function with its own frame times. There each layer from
 * emitterLayers is advanced to its local time and drawn. Pausing freezes that local time in the
 * layer and leaves the timer running. Size changes, whether from setFrame or from the watched
 * parent, end in resizeLayer, which has the kind place its layers again.
 */
#include "Core/Player/VEParticleEffectView.h"

#include "Core/Player/VEParticleEffectKinds.h"
#include "Core/Project/VEParticleViewRemoval.h"

#include "platform/foundation/AppFolders.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>

#include <atomic>
#include <cmath>

std::shared_ptr<VEParticleEffectView> VEParticleEffectView::particleEffectViewWithType(int64_t type)
{
    std::shared_ptr<VEParticleEffectView> view;
    // Any other number gives null, so the result has to be tested before use.
    switch (type) {
    case 1: view.reset(new VESnowEffectView()); break;
    case 2: view.reset(new VERainEffectView()); break;
    case 3: view.reset(new VESmallRainEffectView()); break;
    case 4: view.reset(new VEFireworksEffectView()); break;
    case 5: view.reset(new VEColorBallEffectView()); break;
    case 6: view.reset(new VERibbonEffectView()); break;
    case 7: view.reset(new VEBubbleEffectView()); break;
    case 8: view.reset(new VEFlushEffectView()); break;
    default: return nullptr;
    }
    return view;
}

VEParticleEffectView::VEParticleEffectView()
{
    // The project takes a removed clip's overlay off screen through this step.
    static const bool removalInstalled = [] {
        VEParticleViewRemoval::setStep([](VEParticleEffectView& view) { view.removeFromSuperview(); });
        return true;
    }();
    (void)removalInstalled;
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    // 16 ms is about 60 repaints a second. The timer only asks for them; how far the particles
    // move comes from the clock.
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
}

VEParticleEffectView::~VEParticleEffectView() = default;

double VEParticleEffectView::currentMediaTime()
{
    // Counts from the first call and is shared by all views. It is monotonic where the system
    // offers such a clock, so changing the time of day does not move the particles.
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

namespace {
// Each layer's particles come from a seed of its own.
std::atomic<uint32_t> gNextSeed{1};
} // namespace

uint32_t VEParticleEffectView::nextSeed()
{
    // Returns the value before the increment, so two layers made at the same moment on different
    // threads still get different seeds.
    return gNextSeed.fetch_add(1);
}

void VEParticleEffectView::setNextSeedForTesting(uint32_t seed)
{
    gNextSeed = seed;
}

QImage VEParticleEffectView::resourceImage(const QString& name)
{
    const QString path = foundation::Resources::pathForResource(QStringLiteral("VadadIRESource.bundle/") + name);
    return path.isEmpty() ? QImage() : QImage(path);
}

void VEParticleEffectView::start()
{
    // Allows painting from now on. A view still hidden starts its timer later, in showEvent.
    m_backingOn = true;
    if (isVisible())
        m_timer.start();
}

void VEParticleEffectView::stop()
{
    m_mitterLayer.reset();
    update();
}

std::vector<std::shared_ptr<VEEmitterLayer>> VEParticleEffectView::emitterLayers() const
{
    if (m_mitterLayer)
        return {m_mitterLayer};
    return {};
}

void VEParticleEffectView::playLayer(VEEmitterLayer& layer)
{
    layer.speed = 1;
    layer.timeOffset = 0;
    layer.beginTime = 0;
}

void VEParticleEffectView::pauseLayer(VEEmitterLayer& layer)
{
    // The local time is read while the old speed and offset still hold; with the speed already at
    // 0 it would no longer be the moment being shown.
    const double now = layer.localTime(currentMediaTime());
    layer.speed = 0;
    layer.timeOffset = now;
}

void VEParticleEffectView::play()
{
    if (m_mitterLayer)
        playLayer(*m_mitterLayer);
}

void VEParticleEffectView::pause()
{
    if (m_mitterLayer)
        pauseLayer(*m_mitterLayer);
}

QRectF VEParticleEffectView::frame() const
{
    // The vertical origin is turned to the bottom edge, which takes the parent's height; without a
    // parent 0 stands in.
    return ui::frameFromWidgetRect(geometry(), parentWidget() ? parentWidget()->height() : 0);
}

void VEParticleEffectView::setFrame(const QRectF& frame)
{
    ui::setBottomLeftFrame(this, frame);
    if (m_mitterLayer)
        resizeLayer(*m_mitterLayer, true);
}

void VEParticleEffectView::resizeLayer(VEEmitterLayer& layer, bool isFirstLayer)
{
    const QRectF bounds(0, 0, width(), height());
    layer.frame = bounds;
    // Differences of up to 2 in both directions leave the emitter alone: with an emitter of 640 ×
    // 360, bounds of 642 × 361 change only the frame, while 643 × 360 places it again.
    if (std::abs(bounds.width() - layer.emitterSize.width()) > 2
        || std::abs(bounds.height() - layer.emitterSize.height()) > 2) {
        // A second layer is placed together with the first.
        if (isFirstLayer)
            changeEmitterPosition();
        layer.emitterSize = bounds.size();
        // A paused layer is played and paused again, so it stays still but is frozen anew at a
        // time taken from the present clock.
        if (layer.speed == 0) {
            playLayer(layer);
            pauseLayer(layer);
        }
    }
    update();
}

void VEParticleEffectView::setRotateAngle(float degrees)
{
    m_rotateAngle = degrees;
    update();
}

void VEParticleEffectView::removeFromSuperview()
{
    // stop only drops the layers, so the timer is ended separately before the view leaves its
    // parent.
    stop();
    m_timer.stop();
    setParent(nullptr);
}

QImage VEParticleEffectView::screenshotImage()
{
    return grab().toImage();
}

void VEParticleEffectView::renderAtTime(QPainter& painter, double parentTime)
{
    const QSizeF size(width(), height());
    // Filled before the rotation, so the background stays upright and only the particles turn.
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(QRectF(QPointF(0, 0), size), m_backgroundColor);
    if (m_rotateAngle != 0) {
        // Moves the origin to the centre and back, so the turn is about the middle. Qt's positive
        // angles run clockwise on screen; the minus sign makes a positive angle turn the other
        // way.
        painter.translate(size.width() / 2, size.height() / 2);
        painter.rotate(-m_rotateAngle);
        painter.translate(-size.width() / 2, -size.height() / 2);
    }
    for (const auto& layer : emitterLayers()) {
        layer->advanceTo(layer->localTime(parentTime));
        layer->draw(painter, size);
    }
}

QImage VEParticleEffectView::renderAtTime(double parentTime)
{
    // An image with a side of 0 would be null and could not be painted on, so an empty view gives
    // at least one pixel.
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderAtTime(painter, parentTime);
    return image;
}

bool VEParticleEffectView::event(QEvent* event)
{
    // The overlay follows its parent's size in width and height.
    if (event->type() == QEvent::ParentChange) {
        // The filter moves from the old parent to the new one, and the new size becomes the base
        // for the next difference. Without the removal the old parent's events would keep coming
        // here.
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = parentWidget();
        if (m_watchedParent) {
            m_watchedParent->installEventFilter(this);
            m_parentSize = m_watchedParent->size();
        }
    }
    return QWidget::event(event);
}

bool VEParticleEffectView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize) {
        const QSize size = m_watchedParent->size();
        const QSize delta = size - m_parentSize;
        m_parentSize = size;
        // The view's own geometry has not changed yet, so its frame is read with the parent's old
        // height. If the parent grows from 600 to 700 in height, a view 400 high and 50 above the
        // bottom becomes 500 high and stays 50 above it. Shrinking stops at 0.
        if (!delta.isNull()) {
            // Kept at the same distance from the parent's bottom edge.
            QRectF f = ui::frameFromWidgetRect(geometry(), size.height() - delta.height());
            f.setSize(QSizeF(std::max(0.0, f.width() + delta.width()), std::max(0.0, f.height() + delta.height())));
            setFrame(f);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VEParticleEffectView::paintEvent(QPaintEvent*)
{
    // Before the first start nothing is painted, not even the background.
    if (!m_backingOn)
        return;
    QPainter painter(this);
    renderAtTime(painter, currentMediaTime());
}

void VEParticleEffectView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Takes up the repaints that hideEvent ended, or that start held back while the view was
    // hidden.
    if (m_backingOn)
        m_timer.start();
}

void VEParticleEffectView::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
