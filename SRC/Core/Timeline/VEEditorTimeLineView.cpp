/*
 * Turns a zoom into a scale and draws the matching ticks and labels. setZoom picks a time-step
 * type from the zoom, derives points per second from it and passes the scale on before it redraws.
 * updateShowViewWithState then lays a small tick surface over the visible part, builds one path
 * for it in that part's coordinates and places a label for each big step. The frame rate enters
 * both the choice of step and the scale, so it has to be set before the zoom; a later change
 * leaves the stored scale as it was.
 */
#include "Core/Timeline/VEEditorTimeLineView.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEFontConfig.h"
#include "Core/Project/VEProjectEditManager.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The least free room between two labels.
constexpr double kLabelGap = 6;

// The surface the ticks are drawn on; it follows the visible part of the ruler.
class TickView : public ui::BottomLeftView {
public:
    explicit TickView(VEEditorTimeLineView* ruler) : BottomLeftView(ruler), m_ruler(ruler)
    {
        // The surface covers the ruler, so without this it would take the presses that the ruler
        // turns into times.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The path is bottom-left; the widget is top-left.
        painter.translate(0, height());
        // Together with the translation this maps y to height - y: in a view 50 points high, the
        // top of a big tick at 16 lands on row 34.
        painter.scale(1, -1);
        painter.setPen(QPen(VEColorConfig::config().timelineLine(), 0.5));
        painter.drawPath(m_ruler->tickPath());
    }

private:
    VEEditorTimeLineView* m_ruler;
};

} // namespace

VEEditorTimeLineView::VEEditorTimeLineView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    // The frame comes first because visibleRect below is cut from the ruler's own size.
    setFrame(frame);
    m_renderView = new TickView(this);
    m_renderView->setFrame(visibleRect());
    m_renderView->show();
}

// Ordered from the coarsest step to the finest, as timeStepFormZoom gives each entry an equal
// share of the zoom range by its position. With a valid rate there are eleven entries, so adding
// one shifts every slot. Types 61, 64, 67 and 70 have durations but are not offered;
// offsetStepValueFromeStepType would need a case for them first.
std::vector<int64_t> VEEditorTimeLineView::validTimeStepTypes() const
{
    std::vector<int64_t> types{72, 71, 69, 68, 66, 65, 63, 62, 60};
    if (std::isnan(m_fps))
        return types;
    if (m_fps <= 15)
        types.insert(types.end(), {5, 3});
    else if (m_fps <= 24)
        types.insert(types.end(), {12, 6});
    else if (m_fps <= 25)
        types.insert(types.end(), {15, 5});
    else if (m_fps <= 30)
        types.insert(types.end(), {10, 5});
    else
        types.insert(types.end(), {30, 10});
    return types;
}

int64_t VEEditorTimeLineView::timeStepFormZoom(double zoom) const
{
    const auto types = validTimeStepTypes();
    const double step = 1.0 / double(types.size());
    // A slot excludes its lower end and includes its upper one. At 30 fps, zoom 0.5 falls in the
    // sixth of eleven slots (0.4545 to 0.5454) and gives type 65, steps of 30 seconds. Zoom 0 is
    // in no slot and falls through to the first type.
    for (size_t i = 0; i < types.size(); ++i)
        if (double(i) * step < zoom && zoom <= double(i + 1) * step)
            return types[i];
    return types.front();
}

double VEEditorTimeLineView::durationOfBigStepForTSType(int64_t type, double fps)
{
    // Types 2 to 59 are plain frame counts: type 10 at 30 fps lasts a third of a second. From 60
    // on, the number is only a code for a fixed duration.
    if (type >= 2 && type <= 59)
        return double(type) / fps;
    switch (type) {
    case 60: return 1;
    case 61: return 2;
    case 62: return 5;
    case 63: return 10;
    case 64: return 20;
    case 65: return 30;
    case 66: return 60;
    case 67: return 120;
    case 68: return 300;
    case 69: return 600;
    case 70: return 1200;
    case 71: return 1800;
    default: return 3600;
    }
}

// How fast the scale grows inside a slot. For frame types the default makes the rate cancel out: a
// big step is 80 points wide at the slot's start and gains 1000 times the local position, whatever
// the rate.
double VEEditorTimeLineView::offsetStepValueFromeStepType(int64_t type) const
{
    switch (type) {
    case 60: return 200;
    case 62: return 30;
    case 63: return 5;
    case 65: return 2;
    case 66: return 1;
    case 68: return 1;
    case 69: return 0.2;
    case 71: return 4.0 / 45.0;
    case 72: return 1.0 / 45.0;
    default: return m_fps / double(type) * 100;
    }
}

int64_t VEEditorTimeLineView::numbersOfSmallStepsForTSType(int64_t type)
{
    // Indexed by type - 2, one entry for each type from 2 to 59; type 15 reads the entry at 13,
    // which is 5, so a small tick stands for 3 frames.
    static const int64_t frames[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 6,  13, 7,  5,  8,  17, 6,  19, 5,  7,
                                     11, 23, 12, 5,  13, 9,  7,  29, 10, 31, 8,  11, 17, 7,  13, 37, 29, 13, 8,  41,
                                     7,  43, 11, 9,  23, 47, 12, 7,  10, 17, 13, 53, 9,  11, 7,  19, 29, 59};
    if (type >= 2 && type <= 59)
        return frames[type - 2];
    switch (type) {
    case 60: return 12;
    case 61: return 10;
    case 62: return 10;
    case 63: return 10;
    case 64: return 4;
    case 65: return 6;
    case 66: return 12;
    case 67: return 10;
    case 68: return 5;
    case 69: return 10;
    case 70: return 5;
    case 71: return 6;
    default: return 12;
    }
}

double VEEditorTimeLineView::localOfZoom(double zoom) const
{
    // Full zoom gets a fixed position, slightly past the slot width of 1/11 = 0.0909 that eleven
    // types give. With frame steps a big step is then 80 + 100 = 180 points wide.
    if (zoom == 1.0)
        return 0.1;
    const double step = 1.0 / double(validTimeStepTypes().size());
    double local = zoom;
    // Strictly greater, so that a zoom on a slot's upper edge keeps the full slot width, in line
    // with the slots of timeStepFormZoom.
    while (local > step)
        local -= step;
    return local;
}

void VEEditorTimeLineView::setZoom(double zoom, bool redraw)
{
    m_zoom = std::clamp(zoom, 0.0, 1.0);
    m_widthOfSecond = widthOfSecondWithZoom(m_zoom);
    // The callback hears the new scale before the redraw, so it can resize the ruler first.
    // Without a callback the shared edit manager is left untouched too.
    if (m_widthOfSecondChange) {
        m_widthOfSecondChange(m_widthOfSecond);
        VEProjectEditManager::projectEditManager().setWidthOfSeconds(m_widthOfSecond);
    }
    if (redraw)
        refresh();
}

double VEEditorTimeLineView::widthOfSecondWithZoom(double zoom) const
{
    zoom = std::clamp(zoom, 0.0, 1.0);
    const int64_t type = timeStepFormZoom(zoom);
    // The first term makes a big step 80 points wide where its slot begins. Zoom 0.5 at 30 fps: 80
    // / 30 + 2 * 0.04545 * 10 is about 3.58 points per second, so a step of 30 seconds takes about
    // 107 points.
    return 80.0 / durationOfBigStepForTSType(type) + offsetStepValueFromeStepType(type) * localOfZoom(zoom) * 10;
}

// Needs a duration above zero, which trackAutoFitWithDuration checks first. For 100 s in 800
// points at 30 fps the target is 8 points per second; 0.55 is the first grid zoom above it, with
// about 8.23, so the result is 0.54.
std::optional<double> VEEditorTimeLineView::fittingZoomOnGrid(double duration, double width) const
{
    const double target = width / duration;
    for (int i = 0; i < 100; ++i) {
        const double z = i * 0.01;
        if (widthOfSecondWithZoom(z) > target)
            return z - 0.01;
    }
    return std::nullopt;
}

double VEEditorTimeLineView::timeRoundedToFrame(double time, double fps)
{
    // Half a frame goes to the even neighbour: at 10 fps, 0.25 s gives 2.5 and becomes 0.2 s,
    // while 0.35 s gives 3.5 and becomes 0.4 s. The rate must not be zero. A float holds every
    // whole number only up to 16,777,216, about 155 hours at 30 fps.
    return std::nearbyint(float(fps * time)) / fps;
}

double VEEditorTimeLineView::trackAutoFitWithDuration(double duration)
{
    if (duration <= 0)
        return 0.5;
    // Fits at every zoom: the most detailed one tried.
    return std::max(0.0, fittingZoomOnGrid(duration, visibleRect().width()).value_or(0.99));
}

QString VEEditorTimeLineView::labelForTime(double seconds, double fps)
{
    // A fractional rate counts in whole frames, 29.97 as 30, and the minimum of 1 keeps the
    // divisions below valid. At 30 fps, 1.99 s gives 30 frames and so reads 00:00:02:00.
    const int64_t n = std::max<int64_t>(1, std::lround(float(fps)));
    const double whole = std::floor(seconds);
    int64_t frames = std::lround((seconds - whole) / (1.0 / double(n)));
    int64_t total = int64_t(whole);
    // A frame count that rounds up to a whole second carries into the seconds.
    total += frames / n;
    frames %= n;
    return QString::asprintf("%02lu:%02lu:%02lu:%02lu", (unsigned long)(total / 3600),
                             (unsigned long)((total / 60) % 60), (unsigned long)(total % 60), (unsigned long)frames);
}

QRectF VEEditorTimeLineView::visibleRect() const
{
    QRect r = rect();
    // Cuts the ruler by each ancestor up to the window, so the viewport of a scroll area limits
    // it. A ruler 5000 points wide, scrolled by 1200 in a viewport of 800, yields x 1200 and width
    // 800.
    for (const QWidget* w = this; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        r &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    if (r.isEmpty())
        return QRectF(0, 0, 0, height());
    return QRectF(r.x(), height() - r.y() - r.height(), r.width(), r.height());
}

std::optional<std::pair<int64_t, int64_t>> VEEditorTimeLineView::visibleSteps() const
{
    const QRectF visible = visibleRect();
    const double stepPx = m_widthOfSecond * stepOfSecond();
    const double quotient = visible.width() / stepPx;
    // Before a zoom is set the scale is 0 and the quotient infinite or not a number, and
    // converting that to an integer would be undefined.
    if (!std::isfinite(quotient))
        return std::nullopt;
    const int64_t n = int64_t(quotient);
    if (n < 0 || n > 500)
        return std::nullopt;
    const int64_t first = int64_t(visible.x() / stepPx);
    // Adding n runs the steps about one visible width past the right edge. With steps of 100
    // points, x 1200 and width 800, the range is 12 to 28.
    return std::make_pair(first, int64_t(visible.right() / stepPx + 1) + n);
}

void VEEditorTimeLineView::updateShowViewWithState(int64_t state)
{
    const QRectF visible = visibleRect();
    m_renderView->setFrame(QRectF(visible.x(), visible.y(), visible.width(), frame().height()));
    const auto steps = visibleSteps();
    // The previous path and labels stay as they are.
    if (!steps)
        return;
    const double stepPx = m_widthOfSecond * stepOfSecond();
    const auto [first, end] = *steps;
    const int64_t k = numbersOfSmallStep();
    QPainterPath path;
    for (int64_t i = first; i < end; ++i) {
        const float x = float(double(i) * stepPx - visible.x());
        const double bx = std::nearbyint(x);
        path.moveTo(bx, 0);
        path.lineTo(bx, 16);
        if (k >= 2) {
            for (int64_t j = 1; j < k; ++j) {
                // Computed from the big tick each time instead of adding up rounded gaps, so
                // rounding errors do not pile up: six parts of 107.27 points put the small ticks
                // at 18, 36, 54, 72 and 89.
                const double sx = std::nearbyint(double(j) * stepPx / double(k) + x);
                path.moveTo(sx, 0);
                path.lineTo(sx, 8);
            }
        }
    }
    m_path = path;
    m_renderView->update();
    // A hidden ruler still gets its ticks, but its labels wait for a refresh while it shows.
    if (!window() || !isVisibleTo(window()))
        return;
    m_hasTextViews = true;
    // The labels' font and colour are the surface's, which a new label takes
    // as it is made; one that does not (under a style sheet they are not
    // passed on) is given them itself. Each change would send it an event.
    const QFont font = VEFontConfig::config().subTitle2();
    const QColor colour = VEColorConfig::config().timelineLableColor();
    QPalette palette;
    palette.setColor(QPalette::WindowText, colour);
    if (m_renderView->font() != font)
        m_renderView->setFont(font);
    if (m_renderView->palette().color(QPalette::WindowText) != colour)
        m_renderView->setPalette(palette);
    const int64_t count = end - first;
    // State 3, which refresh passes, throws the labels away and builds them anew. Any other state
    // reuses them, which is cheaper for frequent calls such as those during a scroll.
    if (state == 3) {
        for (QLabel* label : m_textViews)
            delete label;
        m_textViews.clear();
    }
    while (int64_t(m_textViews.size()) != count) {
        if (int64_t(m_textViews.size()) < count) {
            // Shown below only if its tick is labelled.
            auto* label = new QLabel(m_renderView);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (label->font() != font)
                label->setFont(font);
            if (label->palette().color(QPalette::WindowText) != colour)
                label->setPalette(palette);
            m_textViews.push_back(label);
        } else {
            delete m_textViews.back();
            m_textViews.pop_back();
        }
    }
    if (count == 0)
        return;
    const double bigStep = durationOfBigStepForTSType(currentTimeStepType());
    // A label's own size hint, without polishing the label (it may never show):
    // its text's box in its font, left aligned, no margins.
    // The widths are kept by text: a scroll labels mostly the times it labelled before.
    if (m_labelWidthsFont != font || m_labelWidths.size() > 4096) {
        m_labelWidths.clear();
        m_labelWidthsFont = font;
    }
    const QFontMetrics metrics = m_textViews.front()->fontMetrics();
    int widest = 0;
    for (int64_t i = 0; i < count; ++i) {
        QLabel* label = m_textViews[size_t(i)];
        const float x = float(double(first + i) * stepPx - visible.x());
        const QString text = labelForTime(double(first + i) * bigStep, m_fps);
        label->setText(text);
        // As wide as its text, so that the labels' frames show what they cover.
        auto known = m_labelWidths.constFind(text);
        if (known == m_labelWidths.constEnd())
            known = m_labelWidths.insert(text, metrics.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).width());
        const int width = *known;
        widest = std::max(widest, width);
        // Time zero's label starts at the ruler's edge instead of 3 points before it, where it would be
        // cut; the edge of the ruler, not of its visible part, which a scrolled ruler has moved on.
        const float edge = float(-visible.x());
        ui::setBottomLeftFrame(label, QRectF(first + i == 0 ? std::max(edge, x - 3) : x - 3, 22, width, 17));
    }
    // A label on every big tick that leaves room for one; counted from time
    // zero, so the labelled ticks stay put while the ruler scrolls.
    const int64_t every = std::max<int64_t>(1, int64_t(std::ceil((widest + kLabelGap) / stepPx)));
    for (int64_t i = 0; i < count; ++i)
        m_textViews[size_t(i)]->setVisible((first + i) % every == 0);
}

QPointF VEEditorTimeLineView::localPositionForEvent(QMouseEvent* event) const
{
    return event ? ui::locationInView(this, event->scenePosition()) : QPointF();
}

// The time is neither snapped to a frame nor limited. Qt sends the release to the widget that took
// the press, so dragging off the left edge can report a time below zero.
void VEEditorTimeLineView::view_mouseDown(QMouseEvent* event)
{
    if (m_selectHandle && m_widthOfSecond != 0)
        m_selectHandle(float(localPositionForEvent(event).x() / m_widthOfSecond), 1);
}

void VEEditorTimeLineView::view_mouseUp(QMouseEvent* event)
{
    if (m_selectHandle && m_widthOfSecond != 0)
        m_selectHandle(float(localPositionForEvent(event).x() / m_widthOfSecond), 3);
}

// The base handler is not called, so the event stays accepted and does not travel on to the parent
// widget.
void VEEditorTimeLineView::mousePressEvent(QMouseEvent* event)
{
    view_mouseDown(event);
}

void VEEditorTimeLineView::mouseReleaseEvent(QMouseEvent* event)
{
    view_mouseUp(event);
}
