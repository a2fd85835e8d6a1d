/*
 * Lays out and runs a frameless window: a bar across the top holds two round buttons and a title
 * label, and the content view takes the rest. A change of size goes through layoutBars, which
 * places the bar, the content and then the label. Presses on the bar arrive through an event
 * filter and become a system move or, near an edge, a system resize. The close button, a plain
 * Escape and, with closingCancels_ set, the window manager's close end in cancelOperation.
 */
#include "uikit/BaseWindow.h"

#include "uikit/ControlText.h"
#include "uikit/SystemFontManager.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

namespace {

// The title label: long titles are cut in the middle.
class TitleLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Rich text holds HTML, which elidedText would cut as plain characters and drawText would
        // show with its tags, so QLabel paints it.
        if (textFormat() == Qt::RichText) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), int(alignment()), fontMetrics().elidedText(text(), Qt::ElideMiddle, width()));
    }
};

// Pixels along each side where a press resizes: in a window 400 wide, x from 0 to 4 is the left
// edge and 395 to 399 the right.
constexpr int kResizeMargin = 5;

QColor orDefault(const std::optional<QColor>& color, QColor fallback)
{
    return color ? *color : fallback;
}

QToolButton* titleButton(QWidget* bar, const QColor& color)
{
    auto* button = new QToolButton(bar);
    button->setFixedSize(12, 12);
    // A radius of 6 is half the fixed side of 12, which makes the button a circle.
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 6px; background: %1; }")
                              .arg(color.name()));
    return button;
}

} // namespace

// A window with a parent is its parent's child window: a dialog to the window
// manager, which keeps it above the parent (a plain window is not marked
// transient for its parent, so a click on the parent, dimmed under the export
// dialog, raised it over the dialog and hid it).
BaseWindow::BaseWindow(QWidget* parent) : QWidget(parent, (parent ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint)
{
    setMouseTracking(true);
    titleBarView_ = new QWidget(this);
    titleBarView_->setObjectName(QStringLiteral("titleBarView"));
    // layoutBars reads the bar's height back and never chooses one, so the height has to be set
    // before it first runs.
    titleBarView_->setGeometry(0, 0, width(), kTitleBarHeight);
    titleBarView_->setAutoFillBackground(true);
    titleBarView_->installEventFilter(this);
    closeButton_ = titleButton(titleBarView_, QColor(0xFF, 0x5F, 0x57));
    minimiseButton_ = titleButton(titleBarView_, QColor(0xFE, 0xBC, 0x2E));
    // (28 - 12) / 2 = 8 pixels lie above and below each button.
    closeButton_->move(8, (kTitleBarHeight - 12) / 2);
    minimiseButton_->move(28, (kTitleBarHeight - 12) / 2);
    connect(closeButton_, &QToolButton::clicked, this, [this] { cancelOperation(); });
    connect(minimiseButton_, &QToolButton::clicked, this, &QWidget::showMinimized);
    contentView_ = new QWidget(this);
    contentView_->setObjectName(QStringLiteral("contentView"));
    // Both views have to exist by now: layoutBars uses them without a null check.
    layoutBars();
    loadBaseViews();
}

void BaseWindow::loadBaseViews()
{
    layoutBars();
    paintTitleBar();
    if (titleLbl_) {
        // Deletion waits for the event loop, so the old label is hidden to keep two titles from
        // showing until then.
        titleLbl_->deleteLater();
        titleLbl_->hide();
        titleLbl_ = nullptr;
    }
    // With the label already cleared, title() answers from the window title, which setTitle sets
    // along with the label.
    const QString current = title();
    labelInset_ = titleLeftOffset_ > 1 ? titleLeftOffset_ : kDefaultTitleLeftOffset;
    titleLbl_ = new TitleLabel(titleBarView_);
    titleLbl_->setObjectName(QStringLiteral("titleLbl"));
    titleLbl_->setTextInteractionFlags(Qt::NoTextInteraction);
    titleLbl_->setAlignment(Qt::AlignCenter);
    // A press on the title falls through to the bar, so the window can be dragged by its title
    // too.
    titleLbl_->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Semibold"), 13, QFont::DemiBold));
    // The new label starts without the old one's palette, so the kept colour is applied again.
    setTitleColor(titleColor_);
    layoutTitleLabel();
    setTitle(current);
    // A child made after its parent is on screen stays hidden until it is shown itself.
    titleLbl_->show();
}

void BaseWindow::layoutBars()
{
    titleBarView_->setGeometry(0, 0, width(), titleBarView_->height());
    // A window shorter than the bar gives the content a height of 0 instead of a negative one.
    contentView_->setGeometry(0, titleBarView_->height(), width(), std::max(0, height() - titleBarView_->height()));
    layoutTitleLabel();
}

void BaseWindow::layoutTitleLabel()
{
    if (!titleLbl_)
        return;
    // The bar spans the window, whose width is current even before a layout pass.
    const int barWidth = width();
    const int barHeight = titleBarView_->height();
    const double dy = (barHeight - 18) / 2.0;
    // With a bar of 28, dy is 5 and the label 18 high; a window 400 wide with an inset of 80 gives
    // it 240 pixels, and one narrower than 160 gives it none.
    titleLbl_->setGeometry(QRectF(labelInset_, dy, std::max(0.0, barWidth - 2 * labelInset_), barHeight - 2 * dy)
                               .toRect());
}

void BaseWindow::paintTitleBar()
{
    QPalette palette = titleBarView_->palette();
    palette.setColor(QPalette::Window, orDefault(titleBackgroundColor_, QColor::fromRgbF(0, 0, 0, 0.87f)));
    titleBarView_->setPalette(palette);
}

void BaseWindow::setTitle(const std::optional<QString>& title)
{
    const QString text = title.value_or(QString());
    // Without a platform title bar the window title only names the window to
    // the desktop (task lists); the label is what shows on the window.
    setWindowTitle(text);
    if (titleLbl_) {
        // Undoes the rich format an attributed title leaves behind; title() and TitleLabel both go
        // by this format.
        titleLbl_->setTextFormat(Qt::PlainText);
        titleLbl_->setText(text);
    }
}

QString BaseWindow::title() const
{
    // A label in rich format holds HTML, so the plain title then comes from the window title.
    if (titleLbl_ && titleLbl_->textFormat() == Qt::PlainText)
        return titleLbl_->text();
    return windowTitle();
}

void BaseWindow::setTitleAttribuString(const std::optional<AttributedString>& title)
{
    // The window title is left alone, so title() still gives the last plain title while an
    // attributed one shows.
    titleAttribuString_ = title;
    if (titleLbl_)
        uikit::setAttributedValue(titleLbl_, title.value_or(AttributedString()));
}

void BaseWindow::setTitleBackgroundColor(const std::optional<QColor>& color)
{
    titleBackgroundColor_ = color;
    paintTitleBar();
}

void BaseWindow::setTitleColor(const std::optional<QColor>& color)
{
    // Kept even without a label, because loadBaseViews applies it to the next one.
    titleColor_ = color;
    if (!titleLbl_)
        return;
    QPalette palette = titleLbl_->palette();
    palette.setColor(QPalette::WindowText, orDefault(color, QColor::fromRgbF(1, 1, 1, 0.87f)));
    titleLbl_->setPalette(palette);
}

void BaseWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBars();
}

void BaseWindow::keyPressEvent(QKeyEvent* event)
{
    // Only an Escape no view inside took (an open drop-down list closes first).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cancelOperation();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BaseWindow::closeEvent(QCloseEvent* event)
{
    // Only a close from outside the application is spontaneous. The close() that cancelOperation
    // makes by default is not, so it passes here and does not come round again.
    if (closingCancels_ && event->spontaneous()) {
        event->ignore();
        cancelOperation();
        return;
    }
    QWidget::closeEvent(event);
}

void BaseWindow::mousePressEvent(QMouseEvent* event)
{
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    // startSystemResize returns false where the platform cannot do it, and the press is then
    // handled as an ordinary one.
    if (event->button() == Qt::LeftButton && edges && windowHandle() && windowHandle()->startSystemResize(edges))
        return;
    QWidget::mousePressEvent(event);
}

Qt::Edges BaseWindow::edgesAt(const QPoint& position) const
{
    // Edges add up at the corners: (2, 3) gives left and top, while a point 5 or more pixels
    // inside every side gives none.
    Qt::Edges edges;
    if (position.x() < kResizeMargin)
        edges |= Qt::LeftEdge;
    if (position.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (position.y() < kResizeMargin)
        edges |= Qt::TopEdge;
    if (position.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

bool BaseWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A change of the bar's own height does not pass through resizeEvent, so the label is centred
    // again here.
    if (watched == titleBarView_ && event->type() == QEvent::Resize)
        layoutTitleLabel();
    if (watched == titleBarView_ && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && windowHandle()) {
            // edgesAt measures against the window, while the event's position is relative to the
            // bar.
            const QPoint inWindow = titleBarView_->mapTo(this, mouse->position().toPoint());
            const Qt::Edges edges = edgesAt(inWindow);
            // The press is swallowed only when the window manager has taken over; otherwise it
            // goes on to the bar.
            if (edges ? windowHandle()->startSystemResize(edges) : windowHandle()->startSystemMove())
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
