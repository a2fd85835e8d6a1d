/*
 * Turns decibel reports into the heights of two bars. A notification reaches dbReceiver, which
 * picks the bar and posts the change to the main thread; there setLevel applies the mute and
 * scales the level to the meter's height. layoutBars owns the horizontal places and setBarHeight
 * the vertical ones.
 */
#include "uikit/VESmallAuidoTableView.h"

#include "Core/Audio/VEAudioOutput.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBarWidth = 4;
constexpr int kBarGap = 2;
constexpr int kMuteMilliseconds = 1000;

// A monotonic clock, so changing the system time cannot lengthen or shorten the mute.
int64_t nowMilliseconds()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

} // namespace

VESmallAuidoTableView::VESmallAuidoTableView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    m_leftDBView = new QWidget(this);
    m_rightDBView = new QWidget(this);
    for (QWidget* bar : {m_leftDBView, m_rightDBView}) {
        bar->setAttribute(Qt::WA_StyledBackground, true);
        bar->setStyleSheet(QStringLiteral("background-color: #3CC86E;"));
    }
    resize(2 * kBarWidth + 3 * kBarGap, 24);
    // Must come before the setBarHeight calls, which keep the x and width they find.
    layoutBars();
    setBarHeight(m_leftDBView, 0);
    setBarHeight(m_rightDBView, 0);
    // Registered last, as a report may arrive on another thread as soon as the observer exists and
    // needs both bars.
    m_observer = foundation::NotificationCenter::defaultCenter().addObserver(
        QString(kDBDataNotification), [this](const foundation::Notification& note) {
            dbReceiver(note.userInfo.value(QStringLiteral("channel")).toString(),
                       note.userInfo.value(QStringLiteral("dbvalue")).toFloat());
        });
}

VESmallAuidoTableView::~VESmallAuidoTableView()
{
    // Waits for a delivery still running on the render thread; changes it
    // posted and not yet run are dropped with this object.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_observer);
}

// Each band adds its share to the eighths below it, so neighbouring bands meet: -5 dB gives 7/8
// from either side. For example, -7.5 dB gives (6 + 2.5/5)/8 = 0.8125 and -25 dB gives (3 +
// 5/10)/8 = 0.4375. The lowest level shown, -50 dB, already fills 1/8.
double VESmallAuidoTableView::percentWithDB(float db)
{
    if (std::isnan(db) || db < -50)
        return 0;
    if (db >= 0)
        return 1;
    const double m = std::fabs(double(db));
    double fill;
    if (db >= -5)
        fill = (7 + (5 - m) / 5) / 8;
    else if (db >= -10)
        fill = (6 + (10 - m) / 5) / 8;
    else if (db >= -15)
        fill = (5 + (15 - m) / 5) / 8;
    else if (db >= -20)
        fill = (4 + (20 - m) / 5) / 8;
    else if (db >= -30)
        fill = (3 + (30 - m) / 10) / 8;
    else if (db >= -40)
        fill = (2 + (40 - m) / 10) / 8;
    else
        fill = (1 + (50 - m) / 10) / 8;
    return std::clamp(fill, 0.0, 1.0);
}

void VESmallAuidoTableView::dbReceiver(const QString& channel, float db)
{
    QWidget* bar = nullptr;
    if (channel == QLatin1String("right"))
        bar = m_leftDBView;
    else if (channel == QLatin1String("left"))
        bar = m_rightDBView;
    if (!bar)
        return;
    // Posted to this object's (the main) thread; dropped if the meter goes first.
    foundation::postTo(this, [this, bar, db] { setLevel(bar, db); });
}

void VESmallAuidoTableView::setLevel(QWidget* bar, float db)
{
    // Checked when the change is applied, not when it arrives, so reports queued before a reset
    // are dropped too.
    if (nowMilliseconds() < m_mutedUntil.load())
        return;
    // The bars grow upward through the meter's height.
    setBarHeight(bar, std::isinf(db) ? 0 : percentWithDB(db) * height());
}

// Clears the bars at once and again when the mute ends.
void VESmallAuidoTableView::resetDBValue()
{
    setBarHeight(m_leftDBView, 0);
    setBarHeight(m_rightDBView, 0);
    m_mutedUntil = nowMilliseconds() + kMuteMilliseconds;
    QTimer::singleShot(kMuteMilliseconds, this, [this] {
        // With resets at 0 and 400 ms, the first timer fires at about 1000 ms, finds the mute
        // running to 1400 and leaves the clearing to the second.
        if (nowMilliseconds() < m_mutedUntil.load())
            return; // a later reset holds the mute
        setBarHeight(m_leftDBView, 0);
        setBarHeight(m_rightDBView, 0);
    });
}

void VESmallAuidoTableView::setBarHeight(QWidget* bar, double value)
{
    // Rounded to whole pixels and kept within the meter; a bar of height 0 is hidden.
    const int h = std::clamp(int(std::lround(value)), 0, std::max(0, height()));
    QRect g = bar->geometry();
    bar->setGeometry(g.x(), height() - h, g.width(), h);
    bar->setVisible(h > 0);
}

void VESmallAuidoTableView::layoutBars()
{
    // Heights are carried over in pixels, so after a resize a bar is rescaled only by its next
    // report.
    const int lh = m_leftDBView->height(), rh = m_rightDBView->height();
    m_leftDBView->setGeometry(kBarGap, height() - lh, kBarWidth, lh);
    m_rightDBView->setGeometry(2 * kBarGap + kBarWidth, height() - rh, kBarWidth, rh);
}

void VESmallAuidoTableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBars();
}
