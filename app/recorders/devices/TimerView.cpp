/*
 * Lays a dark panel with a large number, a message and a mark over a rectangle, and counts whole
 * seconds down on it. startTimer notes the start instant and ticks at once; each tick works the
 * number out afresh from the clock instead of counting ticks. The tick that finds the time used up
 * stops the timer and queues the step that detaches the view, hides it and calls the handler. The
 * length has to be set before startTimer, because that first tick may already end the count.
 */
#include "recorders/devices/TimerView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/HexColor.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// The panel of the number, the message and the mark, in points.
constexpr QSize kContentSize(260, 200);

double wallClock()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

// The view starts without a parent, so it belongs to the caller until showInView hands it to a
// host.
TimerView* TimerView::view()
{
    return new TimerView;
}

TimerView::TimerView(QWidget* parent) : QWidget(parent), m_clock(wallClock)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_contentView = new QWidget(this);
    m_contentView->setFixedSize(kContentSize);
    m_contentBGView = new QWidget(m_contentView);
    m_contentBGView->setGeometry(QRect(QPoint(0, 0), kContentSize));
    m_contentBGView->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 150); border-radius: 12px;"));
    m_timeLbl = new QLabel(m_contentView);
    m_timeLbl->setGeometry(0, 16, kContentSize.width(), 96);
    m_timeLbl->setAlignment(Qt::AlignCenter);
    QFont big = m_timeLbl->font();
    big.setPixelSize(80);
    big.setBold(true);
    m_timeLbl->setFont(big);
    m_timeLbl->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_alertLbl = new QLabel(m_contentView);
    m_alertLbl->setGeometry(20, 116, kContentSize.width() - 40, 40);
    m_alertLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_alertLbl->setWordWrap(true);
    QFont small = m_alertLbl->font();
    small.setPixelSize(12);
    m_alertLbl->setFont(small);
    m_alertLbl->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_markIV = new QLabel(m_contentView);
    m_markIV->setGeometry((kContentSize.width() - 60) / 2, 160, 60, 24);
    m_markIV->setPixmap(ui::imageNamed(QStringLiteral("record_statusbar_mark")));
    m_markIV->setAlignment(Qt::AlignCenter);
    setShowStatusBarIcon(true);
    resize(kContentSize);
}

TimerView::~TimerView() = default;

QRectF TimerView::frameForRect(const QRectF& rect, const QRectF& bounds, const QSizeF& content)
{
    const auto grow = [&content](const QRectF& r) {
        // A negative inset grows the area evenly to the panel; an area that holds the panel stays.
        const double dx = std::min(0.0, (r.width() - content.width()) * 0.5);
        const double dy = std::min(0.0, (r.height() - content.height()) * 0.5);
        return r.adjusted(dx, dy, -dx, -dy);
    };
    const QRectF frame = grow(rect);
    // A 100 by 100 area at (50, 50) has dx = (100 - 260) / 2 = -80 and dy = (100 - 200) / 2 = -50,
    // and becomes 260 by 200 at (-30, 0). In bounds that begin at 0 this sticks out on the left,
    // so the bounds are used instead.
    return bounds.contains(frame) ? frame : grow(bounds);
}

void TimerView::showInView(QWidget* host, const QRectF& frame)
{
    if (!host)
        return;
    setParent(host);
    ui::setFrame(this, frameForRect(frame, ui::bounds(host), QSizeF(kContentSize)));
    // The panel keeps its size and is centred: in a view 800 wide it sits at x = (800 - 260) / 2 =
    // 270. The frame has to be set first, as width() and height() are read here.
    m_contentView->move((width() - kContentSize.width()) / 2, (height() - kContentSize.height()) / 2);
    raise();
    // Changing the parent hides a widget, so it has to be shown again even if it was visible
    // before.
    show();
}

void TimerView::updateFrame(const QRectF& frame)
{
    const QRectF bounds = parentWidget() ? ui::bounds(parentWidget()) : ui::visibleFrame(nullptr);
    ui::setFrame(this, frameForRect(frame, bounds, QSizeF(kContentSize)));
    m_contentView->move((width() - kContentSize.width()) / 2, (height() - kContentSize.height()) / 2);
}

void TimerView::startTimer()
{
    // One view serves one count: m_ended is not reset, so a start after the end does nothing.
    if (m_timer || m_ended)
        return;
    m_startTimeInterval = m_clock();
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TimerView::tick);
    // Shows the number without a second's wait. With a length of zero this tick already ends the
    // count and clears m_timer, hence the test below.
    tick();
    if (m_timer)
        m_timer->start();
}

void TimerView::tick()
{
    if (m_ended)
        return;
    // With a length of 3, a tick 2.4 seconds after the start finds 2 elapsed and shows 1, however
    // late the earlier ticks came. A clock set back to before the start counts as 0 elapsed.
    const qint64 elapsed = qint64(std::floor(std::max(0.0, m_clock() - m_startTimeInterval)));
    // A length of zero or less reads 0 rather than wrapping to a huge unsigned count.
    m_timeLbl->setText(QString::number(std::max<qint64>(0, m_seconds - elapsed)));
    if (elapsed < m_seconds)
        return;
    m_ended = true;
    if (m_timer) {
        m_timer->stop();
        // tick may be running from this timer's own signal, so the timer is deleted later and not
        // on the spot.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    QPointer<TimerView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // The view leaves its host before the handler runs, so isVisable() is already false there.
        // The handler is called through a local copy, which stays valid if it deletes the view.
        self->setParent(nullptr);
        self->hide();
        // A caller that took the countdown away early has cleared the handler.
        if (auto hander = self->m_hander)
            hander();
    });
}

void TimerView::setAlertString(const QString& text)
{
    m_alertLbl->setTextFormat(Qt::PlainText);
    m_alertLbl->setText(text);
    const QFontMetrics metrics(m_alertLbl->font());
    const QRect box(0, 0, m_alertLbl->width() - 8, 1000);
    // Text measured 30 high puts the mark at 116 + 30 + 5 = 151.
    placeMark(metrics.boundingRect(box, Qt::TextWordWrap, text).height(), 5);
}

void TimerView::setAttributedAlertString(const QString& html)
{
    m_alertLbl->setTextFormat(Qt::RichText);
    m_alertLbl->setText(html);
    m_alertLbl->setFixedWidth(m_alertLbl->width());
    // Font metrics would measure the tags as text, so the label itself works out the height of the
    // laid out rich text.
    placeMark(m_alertLbl->heightForWidth(m_alertLbl->width() - 8), 10);
}

void TimerView::placeMark(int textHeight, int gap)
{
    // The mark hangs `gap` points under the text, keeping its x and size.
    m_markIV->move(m_markIV->x(), m_alertLbl->y() + textHeight + gap);
}

void TimerView::setShowStatusBarIcon(bool show)
{
    m_showStatusBarIcon = show;
    m_markIV->setVisible(show);
}
