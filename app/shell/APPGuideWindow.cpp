/*
 * Shows one guide at a time over the editor. guideWindow() hands out the current instance,
 * attachTo() lays it over a window, and setGuideTypeStr() picks the guide: it builds a fresh
 * overlay, asks the delegate for the areas to highlight and moves the matching panel onto the
 * overlay. Description guides close on a left click seen by the application-wide monitor; the
 * arrow and transitions guides take the monitor off and close by their buttons. Both ways end in
 * skipAction(), which frees the slot and closes the window. Set the delegate before the key, as
 * the areas are read at once.
 */
#include "shell/APPGuideWindow.h"

#include "Core/Project/NSStringGeometry.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/GeneralSettings.h"
#include "uikit/APPGuideTypeView.h"
#include "uikit/Localized.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QMutex slotLock;
// Guarded by slotLock. The QPointer turns null by itself if the window is destroyed without
// passing through skipAction().
QPointer<APPGuideWindow> currentGuide;

QString lt(const QString& key)
{
    return GeneralSettings::defaults().localizedString(key);
}

QFont textFont(int size, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPointSize(size);
    font.setWeight(weight);
    return font;
}

const char* const kMainColour = "#C04CF8";

// Watches the application's mouse and key events while a guide is up.
class GuideMonitor : public QObject {
public:
    explicit GuideMonitor(APPGuideWindow* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        default:
            return false;
        }
        // Qt hands a mouse event to the native QWindow before the widget under the pointer. The
        // window stage is let through, so a click is handled once, at the widget.
        if (!window_ || !watched->isWidgetType())
            return false;
        if (event->type() == QEvent::MouseButtonPress && window_->isVisible() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Closing the guide removes and deletes this monitor: nothing of it is read after.
            // The guide is hidden by then, so the closing click goes on.
            window_->skipAction();
            return false;
        }
        // While the guide is up, the listed events are swallowed: keys, moves and presses of other
        // buttons neither reach the editor nor close the guide.
        return window_->isVisible();
    }

private:
    QPointer<APPGuideWindow> window_;
};
} // namespace

APPGuideWindow* APPGuideWindow::guideWindow()
{
    QMutexLocker lock(&slotLock);
    if (!currentGuide)
        currentGuide = new APPGuideWindow;
    return currentGuide;
}

APPGuideWindow::APPGuideWindow() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The close() in skipAction() therefore also deletes the window; a caller should not keep a
    // plain pointer past that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    contendView_ = new QWidget(this);
    layout->addWidget(contendView_);
    // Each guide starts with the monitor on; setGuideTypeStr() takes it off for the guides that
    // have buttons.
    addMonitor();

    guideDesField_ = new QLabel(contendView_);
    guideDesField_->setFont(textFont(13, QFont::Normal));
    guideDesField_->setStyleSheet(QStringLiteral("color: white;"));

    arrowGuideView_ = new QWidget(contendView_);
    arrowGuideInfoView_ = new QWidget(arrowGuideView_);
    arrowGuideInfoView_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(QLatin1String(kMainColour)));
    arrowGuideField_ = new QLabel(arrowGuideInfoView_);
    arrowGuideField_->setWordWrap(true);
    arrowGuideField_->setFont(textFont(13, QFont::Normal));
    arrowGuideField_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    arrowGuideBtn_ = new QPushButton(arrowGuideInfoView_);
    arrowGuideBtn_->setFont(textFont(13, QFont::Medium));
    arrowGuideBtn_->setStyleSheet(
        QStringLiteral("background: white; color: %1; border-radius: 6px;").arg(QLatin1String(kMainColour)));
    connect(arrowGuideBtn_, &QPushButton::clicked, this, [this] { arrowGuideBtnClicked(); });

    transitionView_ = new QWidget(contendView_);
    transitionView_->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(QLatin1String(kMainColour)));
    transitionImgBGView_ = new QWidget(transitionView_);
    transitionImgBGView_->setStyleSheet(QStringLiteral("background: #171717; border-radius: 4px;"));
    transitionImg_ = new QLabel(transitionImgBGView_);
    transitionDesLbl_ = new QLabel(transitionView_);
    transitionDesLbl_->setWordWrap(true);
    transitionDesLbl_->setFont(textFont(13, QFont::Normal));
    transitionDesLbl_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    transitionSkipBtn_ = new QPushButton(transitionView_);
    transitionSkipBtn_->setFont(textFont(13, QFont::Medium));
    transitionSkipBtn_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    transitionOKBtn_ = new QPushButton(transitionView_);
    transitionOKBtn_->setFont(textFont(13, QFont::Medium));
    transitionOKBtn_->setStyleSheet(
        QStringLiteral("background: white; color: %1; border-radius: 6px;").arg(QLatin1String(kMainColour)));
    connect(transitionSkipBtn_, &QPushButton::clicked, this, [this] { transitionBtnClicked(transitionSkipBtn_); });
    connect(transitionOKBtn_, &QPushButton::clicked, this, [this] { transitionBtnClicked(transitionOKBtn_); });
    // The transitions panel's fixed inner layout (345 × 312), from its bottom left.
    transitionImgBGView_->setGeometry(16, 12, 313, 190);
    transitionImg_->setGeometry(0, 0, 313, 190);
    // Here y counts down from the panel's top: 312 - 10 - 28 = 274 leaves 10 below the buttons,
    // and 345 - 16 - 100 = 229 leaves 16 to the right of the OK button.
    transitionSkipBtn_->setGeometry(16, 312 - 10 - 28, 100, 28);
    transitionOKBtn_->setGeometry(345 - 16 - 100, 312 - 10 - 28, 100, 28);

    arrowGuideView_->hide();
    transitionView_->hide();
    guideDesField_->hide();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

APPGuideWindow::~APPGuideWindow()
{
    // The observer's lambda holds this window's pointer, so it must be gone before the window is.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    removeMonitor();
}

void APPGuideWindow::addMonitor()
{
    if (monitor_)
        return;
    monitor_ = new GuideMonitor(this);
    qApp->installEventFilter(monitor_);
}

void APPGuideWindow::removeMonitor()
{
    // May be called repeatedly: setGuideTypeStr(), skipAction() and the destructor all come here,
    // and later calls find null.
    if (!monitor_)
        return;
    qApp->removeEventFilter(monitor_);
    delete monitor_;
    monitor_ = nullptr;
}

QRectF APPGuideWindow::delegateRect(QRectF (APPGuideWindowDelegate::*query)(APPGuideWindow*))
{
    // Without a delegate each area is an empty rectangle at the origin, and the layout carries on
    // with that.
    return guideDelegate_ ? (guideDelegate_->*query)(this) : QRectF();
}

void APPGuideWindow::attachTo(QWidget* window)
{
    if (!window)
        return;
    // setParent() hides a widget, so it is called just when the parent really changes; a repeated
    // call on a resize leaves the guide visible. Qt::Widget turns the top-level tool window into a
    // plain child.
    if (parentWidget() != window)
        setParent(window, Qt::Widget);
    // A change of size leads to resizeEvent(), which lays the current guide out again.
    setGeometry(window->rect());
    raise();
}

bool APPGuideWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // The cover takes the pointer: what lies under it is not reached through it.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void APPGuideWindow::place(QWidget* child, const QRectF& frame)
{
    // Turns a frame measured up from the parent's bottom into Qt's top-down geometry: in a parent
    // 312 high, y 50 and height 48 give a top of 312 - 50 - 48 = 214. The parent must have its
    // final height before this is called.
    const double height = child->parentWidget() ? child->parentWidget()->height() : contendView_->height();
    child->setGeometry(QRectF(frame.x(), height - frame.y() - frame.height(), frame.width(), frame.height()).toRect());
}

QRectF APPGuideWindow::bottomLeftFrame(const QWidget* child) const
{
    const QRect g = child->geometry();
    // The inverse of place(): a child at top 12 and 190 high in a parent of 312 has its lower edge
    // at 312 - 12 - 190 = 110.
    const double height = child->parentWidget() ? child->parentWidget()->height() : contendView_->height();
    return QRectF(g.x(), height - g.y() - g.height(), g.width(), g.height());
}

void APPGuideWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The highlighted areas may have moved with the new size, so the delegate is asked again and
    // the overlay rebuilt.
    if (!guideTypeStr_.isEmpty())
        setGuideTypeStr(guideTypeStr_);
}

void APPGuideWindow::setGuideTypeStr(const QString& key)
{
    guideTypeStr_ = key;
    arrowGuideView_->hide();
    transitionView_->hide();
    guideDesField_->hide();
    // Sized directly instead of waiting for the layout, since the overlay and the flips in place()
    // use this height right away.
    contendView_->resize(size());
    if (guideTypeView_) {
        // The panels live on the overlay: keep them before it goes.
        for (QWidget* panel : {static_cast<QWidget*>(guideDesField_), arrowGuideView_, transitionView_})
            panel->setParent(contendView_);
        // Hidden at once, but deleted only back in the event loop, so events still under way on
        // the old overlay can finish.
        guideTypeView_->hide();
        guideTypeView_->deleteLater();
    }
    // A new overlay for each call, so no areas or lines of the previous guide carry over.
    guideTypeView_ = new APPGuideTypeView(contendView_);
    guideTypeView_->setGeometry(contendView_->rect());
    guideTypeView_->show();

    // Each row pairs a guide key with its English text, which is also the key for the localized
    // string.
    const QString describe[][2] = {
        {QStringLiteral("Edit_ResourcesKey"), QStringLiteral("To apply text or sticker on video, drag it on the video track")},
        {QStringLiteral("Edit_Effect_FilterKey"),
         QStringLiteral("To apply a filter / a special effect on video, drag it to the video track or drag it on video directly")},
        {QStringLiteral("Edit_Effect_EffectKey"), QStringLiteral("To apply an animation, drag it onto a text or a sticker")},
    };
    for (const auto& entry : describe) {
        if (entry[0] != key)
            continue;
        guideDesField_->setParent(guideTypeView_);
        guideDesField_->setText(lt(entry[1]));
        // The label must fit its text before its size is read below.
        guideDesField_->adjustSize();
        const QRectF T = delegateRect(&APPGuideWindowDelegate::guideWindowDidGetTrackCropRect);
        const QRectF B = delegateRect(&APPGuideWindowDelegate::guideWindowDidGetTopbarCropRect);
        const QRectF L = delegateRect(&APPGuideWindowDelegate::guideWindowDidGetSourceListCropRect);
        guideTypeView_->setCropRectStrArr({stringFromRect(T), stringFromRect(B), stringFromRect(L)});
        // The top bar is in the list of cut-out areas but not in this one, which holds just the
        // track and the source list.
        guideTypeView_->setCropRectLineStrArr({stringFromRect(T), stringFromRect(L)});
        // With y pointing up, QRectF::top() is the lower edge. For a source list (0, 500, 400,
        // 300) and a track (0, 0, 1000, 300) the line runs at x 200 from 500 - 10 = 490 down to
        // 300 + 50 = 350.
        const double top = L.top() - 10; // minY(L) − 10, y up
        const double bottom = T.top() + T.height() + 50;
        guideTypeView_->setLinePointStrArr(
            {NSStringFromPoint(QPointF(L.center().x(), top)), NSStringFromPoint(QPointF(L.center().x(), bottom))});
        const QSizeF fitted = guideDesField_->size();
        // The text stands 22 to the right of the line, with its lower edge at the line's middle:
        // in the example above x 222 and y 350 + 70 = 420.
        place(guideDesField_, QRectF(L.center().x() + 22, bottom + (top - bottom) / 2, fitted.width(), fitted.height()));
        // Shown last, because setParent() above hid the label.
        guideDesField_->show();
        return;
    }

    if (key == QLatin1String("Edit_ViewerKey") || key == QLatin1String("Guide_Preview_TransformKey")) {
        const bool viewer = key == QLatin1String("Edit_ViewerKey");
        const QRectF R = viewer ? delegateRect(&APPGuideWindowDelegate::guideWindowDidGetTopbarCropRect)
                                : delegateRect(&APPGuideWindowDelegate::guideWindowDidGetPreviewTransformRect);
        guideTypeView_->setCropRectStrArr({stringFromRect(R)});
        arrowGuideView_->setParent(guideTypeView_);
        const QString text =
            viewer ? lt(QStringLiteral("Open Viewer to use more advanced features. Double-click the clip on the track, or "
                                       "click the Viewer to open it."))
                   : lt(QStringLiteral("After clicking on Transform, select a resource on the track/on the preview "
                                       "interface, and drag the dotted box to freely change its size and position;\n"
                                       "Click Transform again or press ESC to exit the editing mode."));
        arrowGuideField_->setText(text);
        const QFontMetrics metrics(arrowGuideField_->font());
        // Wraps the text at 190 to learn its real size; the height of 100000 is just large enough
        // not to limit it.
        const QRect measured = metrics.boundingRect(QRect(0, 0, 190, 100000), Qt::TextWordWrap, text);
        const double w = measured.width();
        const double h = measured.height();
        // The panel is 210 wide and centred on the area. With the area's centre at x 500, its
        // lower edge at 600 and a text height of 48, it starts at (395, 472). The viewer panel is
        // 128 high and ends at 600, touching the area; the transform panel is 148 high and reaches
        // up to 620.
        const QRectF panel(R.center().x() - 105, R.top() - h - 80, 210, viewer ? h + 80 : h + 100);
        place(arrowGuideView_, panel);
        // Must be sized before the text and button are placed, as place() flips them within this
        // view's height.
        arrowGuideInfoView_->setGeometry(0, 0, int(panel.width()), int(panel.height()));
        const QSizeF I = arrowGuideInfoView_->size();
        // In both cases the text's lower edge comes out at 63, clear of the button, which spans 10
        // to 38. The upper edge is 12 below the panel's top for the viewer and 17 for the
        // transform guide.
        if (viewer)
            place(arrowGuideField_, QRectF(11, I.height() - h - 17, w, h + 5));
        else
            place(arrowGuideField_, QRectF(11, I.height() - h - 37, w, h + 20));
        place(arrowGuideBtn_, QRectF(I.width() - 60 - 13, 10, 60, 28));
        arrowGuideBtn_->setText(lt(QStringLiteral("OK")));
        arrowGuideView_->show();
        // From here the OK button closes the guide. With the monitor on, a left press anywhere
        // would close it, and keys would be swallowed.
        removeMonitor();
        return;
    }

    if (key == QLatin1String("Edit_Effect_TransitionsKey")) {
        const QRectF S = delegateRect(&APPGuideWindowDelegate::guideWindowDidGetSourceTypeCropRect);
        guideTypeView_->setCropRectStrArr({stringFromRect(S)});
        transitionView_->setParent(guideTypeView_);
        // Sits 12 to the right of the area with the upper edges level: for an area (0, 400, 60,
        // 500) the panel is at (72, 588) and ends at 588 + 312 = 900.
        place(transitionView_, QRectF(S.right() + 12, S.top() + S.height() - 312, 345, 312));
        transitionView_->show();
        removeMonitor();
        // Comes after place(), because the step's text is positioned from the panel's height.
        setTransitionStepIndex(1);
    }
}

void APPGuideWindow::setTransitionStepIndex(qint64 step)
{
    transitionStepIndex_ = step;
    transitionSkipBtn_->setText(QStringLiteral("%1 (%2/2)").arg(lt(QStringLiteral("Skip"))).arg(step));
    // Any step other than 1 gets the second page's picture, text and "Close" button.
    const bool first = step == 1;
    transitionImg_->setObjectName(first ? QStringLiteral("img_guide_transitions_middle")
                                        : QStringLiteral("img_guide_transitions_sides"));
    // Drawn at twice the box's size, for screens of two pixels a point.
    QPixmap picture(foundation::Resources::pathForResource(
        first ? QStringLiteral("guide_transitions_middle") : QStringLiteral("guide_transitions_sides"), QStringLiteral("png")));
    if (!picture.isNull()) {
        // The ratio makes the picture exactly as wide as its label: 626 pixels over 313 give 2.
        // The lower bound of 1 prevents a division by zero. When the picture can't be loaded, the
        // label keeps what it had.
        picture.setDevicePixelRatio(double(picture.width()) / std::max(1, transitionImg_->width()));
        transitionImg_->setPixmap(picture);
    }
    transitionDesLbl_->setText(
        lt(first ? QStringLiteral("To add a transition, drag it between the two clips that you want to connect")
                 : QStringLiteral("Or drag a transition to the beginning/ending of a clip")));
    transitionOKBtn_->setText(lt(first ? QStringLiteral("Next Step") : QStringLiteral("Close")));
    // Read after the new text is set, since the wrapped height depends on it.
    const int height = transitionDesLbl_->heightForWidth(313);
    const QRectF backing = bottomLeftFrame(transitionImgBGView_);
    // The text hangs 12 below the picture: with the backing's lower edge at 110 and a text 48
    // high, y is 110 - 12 - 48 = 50, above the buttons.
    place(transitionDesLbl_, QRectF(16, backing.y() - 12 - height, 313, height));
}

void APPGuideWindow::transitionBtnClicked(QObject* sender)
{
    // Skip closes the guide at either step, while OK goes from step 1 to step 2 and closes from
    // there. Other senders are ignored.
    if (sender == transitionSkipBtn_) {
        skipAction();
        return;
    }
    if (sender != transitionOKBtn_)
        return;
    if (transitionStepIndex_ == 1)
        setTransitionStepIndex(2);
    else if (transitionStepIndex_ == 2)
        skipAction();
}

void APPGuideWindow::updateLanguage()
{
    // Saved first, because setGuideTypeStr() puts the transitions guide back to step 1; restoring
    // it keeps the user on the same page in the new language.
    const qint64 step = transitionStepIndex_;
    if (!guideTypeStr_.isEmpty())
        setGuideTypeStr(guideTypeStr_);
    setTransitionStepIndex(step);
}

void APPGuideWindow::skipAction()
{
    // Runs while the guide is still visible and in the slot, so guideWindow() called from the
    // handler returns this same window. The lock is not yet held, so that call can't deadlock.
    if (closeHander_)
        closeHander_(this);
    hide();
    {
        QMutexLocker lock(&slotLock);
        // Cleared before the close, since deletion comes later and guideWindow() could otherwise
        // hand out a window that is going away. The comparison keeps a different current guide in
        // place.
        if (currentGuide == this)
            currentGuide = nullptr;
    }
    // Done before close(), so the application filter is gone at once and not just when the window
    // is finally deleted.
    removeMonitor();
    close();
}
