/*
 * Draws two level bars beside a decibel scale, fed by notifications that arrive on another thread.
 * A level goes from the observer in observe into the shared Levels, then through a posted
 * applyLevels to valueWithDB and setBarHeight. observer_ doubles as the on and off switch:
 * stopObserving clears it, applyLevels checks it, and resetDBValue keeps it off for a while.
 */
#include "inspector/VEBigAudioTableView.h"

#include "uikit/VESmallAuidoTableView.h"

#include "Core/Audio/VEAudioOutput.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"
#include "uikit/SystemFontManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The two sides are also the indexes into the db and fresh arrays of Levels.
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kTitleHeight = 40;
constexpr int kBottomMargin = 30;
constexpr int kBarWidth = 8;
constexpr int kMuteMilliseconds = 1000;
// Shown as text and also parsed back to numbers in updateFrame, so an entry must stay a plain
// number, and there must be one for each label in volumeLbls_.
const char* const kMarks[] = {"0", "-5", "-10", "-15", "-20", "-30", "-40", "-50"};

} // namespace

VEBigAudioTableView::VEBigAudioTableView(QWidget* parent)
    : QWidget(parent)
    , titleLbl_(new QLabel(this))
    , backImg_(new QWidget(this))
    , leftDBView_(new QWidget(this))
    , rightDBView_(new QWidget(this))
{
    // A QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("VEBigAudioTableView { background: #333333; }"));
    titleLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 13, QFont::Medium));
    titleLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222); background: transparent;"));
    titleLbl_->setAlignment(Qt::AlignCenter);
    backImg_->setAttribute(Qt::WA_StyledBackground);
    backImg_->setStyleSheet(QStringLiteral("background: #262626; border-radius: 2px;"));
    // Each bar shows as much of a full-scale picture as its height reaches,
    // so a colour stands for the same level on both bars.
    for (QWidget* bar : {leftDBView_, rightDBView_}) {
        auto* picture = new QWidget(bar);
        // setBarHeight finds the picture by this name.
        picture->setObjectName(QStringLiteral("dbImg"));
        picture->setAttribute(Qt::WA_StyledBackground);
        picture->setStyleSheet(QStringLiteral(
            "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #EF3333, stop:0.2 #F2C94C, stop:0.45 #3CC86E,"
            " stop:1 #3CC86E);"));
    }
    for (size_t i = 0; i < volumeLbls_.size(); ++i) {
        auto* mark = new QLabel(QString::fromLatin1(kMarks[i]), this);
        mark->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 11, QFont::Normal));
        mark->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222); background: transparent;"));
        mark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        volumeLbls_[i] = mark;
    }
    resize(kWidth, 400);
    setBarHeight(leftDBView_, 0);
    setBarHeight(rightDBView_, 0);
    observe();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
}

VEBigAudioTableView::~VEBigAudioTableView()
{
    // Waits for a delivery still running on the render thread.
    stopObserving();
    // The language observer captures this directly and is registered with it as owner, so it has
    // to go before the object does.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void VEBigAudioTableView::observe()
{
    if (observer_)
        return;
    // The handler runs on the render thread: it only stores the level and,
    // when no update is on its way yet, sends one to the main thread.
    std::weak_ptr<Levels> store = levels_;
    // The handler carries no plain pointer to the view: the weak pointer fails to lock once the
    // levels are gone, and the guarded one is tested in the posted task.
    QPointer<VEBigAudioTableView> self(this);
    observer_ = foundation::NotificationCenter::defaultCenter().addObserver(
        QString(kDBDataNotification), [store, self](const foundation::Notification& note) {
            auto levels = store.lock();
            if (!levels)
                return;
            const QString channel = note.userInfo.value(QStringLiteral("channel")).toString();
            // A channel name other than "left" or "right" gives -1, and the notification is
            // dropped.
            const int side = channel == QLatin1String("left") ? kLeft
                : channel == QLatin1String("right")           ? kRight
                                                              : -1;
            if (side < 0)
                return;
            // Stored before the fresh flag is raised, so a reader that sees the flag finds this
            // level or a newer one.
            levels->db[size_t(side)].store(note.userInfo.value(QStringLiteral("dbvalue")).toFloat());
            levels->fresh[size_t(side)].store(true);
            // exchange returns the old value, so only the first level since the last applyLevels
            // posts a task; three levels in a burst cost one task, which reads the last of them.
            if (!levels->queued.exchange(true))
                foundation::postTo(qApp, [self] {
                    if (self)
                        self->applyLevels();
                });
        });
}

void VEBigAudioTableView::stopObserving()
{
    if (!observer_)
        return;
    foundation::NotificationCenter::defaultCenter().removeObserver(observer_);
    observer_ = 0;
}

void VEBigAudioTableView::applyLevels()
{
    // Cleared before the levels are read: one that arrives meanwhile posts another update instead
    // of being left unseen. It also comes before the early return, or an update that lands during
    // the silence would leave the flag up and block later ones.
    levels_->queued.store(false);
    if (!observer_)
        return;
    for (int side : {kLeft, kRight})
        if (levels_->fresh[size_t(side)].exchange(false))
            setBarHeight(side == kLeft ? leftDBView_ : rightDBView_, valueWithDB(levels_->db[size_t(side)].load()));
}

double VEBigAudioTableView::valueWithDB(float db) const
{
    // The small meter's eight bands, except the lowest: from −50 to −40 dB
    // the bar rises by a sixty-fourth of the scale, then steps up to a
    // quarter at −40 dB. Levels above 0 dB stay at the top.
    const double h = backImg_->height();
    // With a scale 320 high, -50 dB gives 40 and -45 dB gives 40 + 5 * 5 / 10 = 42.5.
    if (std::isfinite(db) && db < -40 && db >= -50)
        return h / 8 + (h / 64) * (50 + double(db)) / 10;
    return VESmallAuidoTableView::percentWithDB(db) * h;
}

void VEBigAudioTableView::resetDBValue()
{
    stopObserving();
    // A level stored before the reset must not be drawn when observing resumes. The observer is
    // removed first, so that it cannot raise the flags again.
    for (auto& fresh : levels_->fresh)
        fresh.store(false);
    setBarHeight(leftDBView_, 0);
    setBarHeight(rightDBView_, 0);
    const unsigned generation = ++resetGeneration_;
    // With resets at 0 and 600 ms, the first timer fires at 1000, finds a newer generation and
    // does nothing; the second resumes at 1600. Having this as context cancels the timer with the
    // view.
    QTimer::singleShot(kMuteMilliseconds, this, [this, generation] {
        if (generation != resetGeneration_)
            return; // a later reset holds the silence
        setBarHeight(leftDBView_, 0);
        setBarHeight(rightDBView_, 0);
        observe();
    });
}

void VEBigAudioTableView::setBarHeight(QWidget* bar, double value)
{
    const int full = backImg_->height();
    const int h = std::clamp(int(std::lround(value)), 0, std::max(0, full));
    const QRect g = bar->geometry();
    // The bar grows upwards from the scale's foot. With a scale 100 high starting at 40, a height
    // of 30 puts the bar at 110 to 140, and the picture moves to -70 so that its lowest 30 pixels
    // show.
    bar->setGeometry(g.x(), backImg_->y() + full - h, kBarWidth, h);
    if (auto* picture = bar->findChild<QWidget*>(QStringLiteral("dbImg")))
        picture->setGeometry(0, h - full, kBarWidth, full);
    // Kept in pixels for updateFrame, which puts the bar back after a layout.
    bar->setProperty("level", h);
    bar->setVisible(h > 0);
}

void VEBigAudioTableView::updateFrame()
{
    const int full = std::max(0, height() - kTitleHeight - kBottomMargin);
    backImg_->setGeometry(44, kTitleHeight, 2 * kBarWidth + 10, full);
    const int leftHeight = leftDBView_->property("level").toInt();
    const int rightHeight = rightDBView_->property("level").toInt();
    // Sets the horizontal place, which setBarHeight keeps. In the box from 44 to 70 the bars span
    // 47 to 55 and 59 to 67.
    leftDBView_->setGeometry(backImg_->x() + 3, 0, kBarWidth, 0);
    rightDBView_->setGeometry(backImg_->x() + 3 + kBarWidth + 4, 0, kBarWidth, 0);
    setBarHeight(leftDBView_, leftHeight);
    setBarHeight(rightDBView_, rightHeight);
    // The marks sit at their levels on the scale.
    for (size_t i = 0; i < volumeLbls_.size(); ++i) {
        // Uses the same conversion as the bars, so a mark lines up with the bar's top at that
        // level; the 7 below centres the label, 14 high, on it.
        const double y = backImg_->y() + full - valueWithDB(float(QString::fromLatin1(kMarks[i]).toDouble()));
        volumeLbls_[i]->setGeometry(4, int(y) - 7, 36, 14);
    }
    titleLbl_->setGeometry(0, 10, width(), 20);
}

void VEBigAudioTableView::updateLanguage()
{
    titleLbl_->setText(uikit::localizedString(QStringLiteral("Audio Table")));
}

// Presses and drags stop here, so nothing under the meter is selected.
void VEBigAudioTableView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void VEBigAudioTableView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void VEBigAudioTableView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void VEBigAudioTableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateFrame();
}
