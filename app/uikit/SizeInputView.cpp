/*
 * Keeps one number in step with an editable field and a pair of arrows. Typing, arrow presses,
 * drags and the Up and Down keys each work out a new number, limit it and hand it to setSize,
 * which stores it, writes the text and lays out the parts. Handlers are told through report, with
 * 0 sent before the number changes and 2 after it has settled. The option bits decide which of
 * these ways are open, while the format decides the text, the step and the characters the
 * formatter is given.
 */
#include "uikit/SizeInputView.h"

#include "uikit/SystemFontManager.h"
#include "uikit/TextFieldFormatter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kArrowAreaWidth = 15;

QPixmap arrowPixmap(bool up, const QColor& colour)
{
    QPixmap pixmap(7, 4);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (up) {
        path.moveTo(3.5, 0);
        path.lineTo(7, 4);
        path.lineTo(0, 4);
    } else {
        path.moveTo(0, 0);
        path.lineTo(7, 0);
        path.lineTo(3.5, 4);
    }
    path.closeSubpath();
    painter.fillPath(path, colour);
    return pixmap;
}

} // namespace

SizeInputView::SizeInputView(QWidget* parent)
    : QWidget(parent), contentCV_(new QWidget(this)), inputTF_(new QLineEdit(contentCV_)),
      arrowBGView_(new QWidget(contentCV_)), ascImg_(new QLabel(arrowBGView_)), decImg_(new QLabel(arrowBGView_)),
      formatter_(new TextFieldFormatter(this))
{
    resize(70, 24);
    contentCV_->setObjectName(QStringLiteral("contentCV"));
    contentCV_->setAttribute(Qt::WA_StyledBackground);
    inputTF_->setFrame(false);
    inputTF_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    // Key releases go to the focused field, so the view watches them there to see Up and Down.
    inputTF_->installEventFilter(this);
    formatter_->setIsOnlyNumber(true);
    inputTF_->setValidator(formatter_);
    // Presses in the arrow area belong to the view.
    arrowBGView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyFieldColors();
    // Moves must arrive with no button held for mouseMoveEvent to change the cursor over the arrow
    // area.
    setMouseTracking(true);
    // Sent for the user's edits but not for setText, so setSize never starts typing. The first
    // edit reports 0 and then 1; size() keeps the old number until endTyping.
    connect(inputTF_, &QLineEdit::textEdited, this, [this] {
        if (!typing_)
            beginTyping();
        report(1);
    });
    connect(inputTF_, &QLineEdit::editingFinished, this, [this] {
        if (typing_)
            endTyping();
    });
    if (valueFormat_ == 0)
        setValueFormat(1);
    setSize(0);
    applyEditOptions();
}

SizeInputView::~SizeInputView() = default;

// Replaces the step as well, so a step of one's own must be set after the format. The shown text
// changes with the next setSize. An unknown format keeps the previous step and characters.
void SizeInputView::setValueFormat(unsigned format)
{
    valueFormat_ = format;
    switch (format) {
    case 1:
        percentValue_ = 1;
        formatter_->setSpecialChart(QStringLiteral("-"));
        break;
    case 2:
        percentValue_ = 0.1;
        formatter_->setSpecialChart(QStringLiteral(".-"));
        break;
    case 3:
        percentValue_ = 0.01;
        formatter_->setSpecialChart(QStringLiteral("%"));
        break;
    default:
        break;
    }
}

QString SizeInputView::textForValue(double v) const
{
    switch (valueFormat_) {
    case 1:
        // Values that round to zero are set to 0 first, because printf would show -0.3 as "-0".
        return QString::asprintf("%.0f", (v > -0.5 && v < 0.5) ? 0.0 : v);
    case 2:
        // Here the band runs from above -0.009 to below 0.01, so 0.007 shows as "0.00" and not
        // "0.01".
        return QString::asprintf("%.2f", (v > -0.009 && v < 0.01) ? 0.0 : v);
    case 3:
        return QString::asprintf("%.0f%%", v * 100);
    default:
        return QString::asprintf("%f", v);
    }
}

// Stores the number as given, without clamping or reporting; callers inside the view do both
// around it.
void SizeInputView::setSize(double size)
{
    size_ = size;
    inputTF_->setText(textForValue(size));
    layoutField();
}

void SizeInputView::layoutField()
{
    // At 70 by 24 the field is 55 wide and the arrow area starts at 55. Inside that area both
    // arrows stand at x = 4, the upper from y = 6 to 10 and the lower from 14 to 18.
    contentCV_->setGeometry(rect());
    const int h = inputTF_->sizeHint().height();
    inputTF_->setGeometry(0, contentCV_->height() / 2 - h / 2, std::max(0, contentCV_->width() - kArrowAreaWidth), h);
    arrowBGView_->setGeometry(contentCV_->width() - kArrowAreaWidth, 0, kArrowAreaWidth, contentCV_->height());
    const int mid = arrowBGView_->height() / 2;
    ascImg_->setGeometry((kArrowAreaWidth - 7) / 2, mid - 6, 7, 4);
    decImg_->setGeometry((kArrowAreaWidth - 7) / 2, mid + 2, 7, 4);
}

void SizeInputView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutField();
}

void SizeInputView::setEditOptions(qint64 options)
{
    editOptions_ = options;
    // The queued call reads the bits when it runs, so after several quick changes the last one
    // counts, and it is dropped if the view is destroyed. The mouse handlers test the bits
    // directly and follow the change at once.
    QMetaObject::invokeMethod(this, [this] { applyEditOptions(); }, Qt::QueuedConnection);
}

void SizeInputView::applyEditOptions()
{
    const bool hidden = editOptions_ & kArrowsHidden;
    ascImg_->setVisible(!hidden);
    decImg_->setVisible(!hidden);
    if (editOptions_ & kDisabled) {
        QColor dim = text_;
        // Halves the text's own alpha, so the default 222 becomes 111.
        dim.setAlphaF(text_.alphaF() / 2);
        inputTF_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(dim.name(QColor::HexArgb)));
        inputTF_->setEnabled(false);
        inputTF_->setReadOnly(true);
        addEnable_ = false;
        decEnable_ = false;
        return;
    }
    inputTF_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(text_.name(QColor::HexArgb)));
    inputTF_->setEnabled(true);
    inputTF_->setReadOnly(!(editOptions_ & kEditable));
    const bool bright = editOptions_ & kArrowsBright;
    for (QLabel* arrow : {ascImg_, decImg_}) {
        QPixmap pixmap = arrowPixmap(arrow == ascImg_, text_);
        // The dimmed arrow is the full one drawn at half opacity onto a clear pixmap; painting has
        // to end before that pixmap is passed on.
        if (!bright) {
            QPixmap dimmed(pixmap.size());
            dimmed.fill(Qt::transparent);
            QPainter painter(&dimmed);
            painter.setOpacity(0.5);
            painter.drawPixmap(0, 0, pixmap);
            painter.end();
            pixmap = dimmed;
        }
        arrow->setPixmap(pixmap);
        arrow->setProperty("arrowOpacity", bright ? 1.0 : 0.5);
    }
}

void SizeInputView::setFieldColors(const QColor& ground, const QColor& text, const QColor& frame)
{
    ground_ = ground;
    text_ = text;
    frame_ = frame;
    applyFieldColors();
    // Must follow applyFieldColors, which writes the text and arrows at full strength; this puts
    // back the dimming that the options ask for.
    applyEditOptions();
}

void SizeInputView::applyFieldColors()
{
    const QString frame = frame_.alpha() > 0 ? QStringLiteral(" border: 1px solid %1;").arg(frame_.name(QColor::HexArgb)) : QString();
    // The object name in the selector keeps the ground and border off the child widgets.
    contentCV_->setStyleSheet(QStringLiteral("#contentCV { background: %1; border-radius: 4px;%2 }")
                                  .arg(ground_.name(QColor::HexArgb), frame));
    inputTF_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }").arg(text_.name(QColor::HexArgb)));
    ascImg_->setPixmap(arrowPixmap(true, text_));
    decImg_->setPixmap(arrowPixmap(false, text_));
}

void SizeInputView::report(unsigned state)
{
    if (valueHandle_)
        valueHandle_(this, state);
}

double SizeInputView::clampMinWins(double value) const
{
    if (unbounded())
        return value;
    // The order shows only when the bounds cross: with a minimum of 10 and a maximum of 5, a value
    // of 7 gives 10 here and 5 in clampMaxWins.
    return std::max(std::min(value, maxSize_), minSize_);
}

double SizeInputView::clampMaxWins(double value) const
{
    if (unbounded())
        return value;
    return std::min(std::max(value, minSize_), maxSize_);
}

void SizeInputView::beginTyping()
{
    typing_ = true;
    report(0);
}

void SizeInputView::endTyping()
{
    // Cleared before the text is rewritten, so a further editingFinished is ignored and the next
    // edit begins a new gesture.
    typing_ = false;
    double value = TextFieldFormatter::leadingDouble(inputTF_->text());
    // The percent format shows a hundred times the number, so "25%" is stored as 0.25.
    if (valueFormat_ == 3)
        value /= 100;
    setSize(clampMinWins(value));
    report(2);
}

bool SizeInputView::eventFilter(QObject* watched, QEvent* event)
{
    // Arrow keys reach the view from its field after the field has had them.
    if (watched == inputTF_ && event->type() == QEvent::KeyRelease) {
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        // An accepted release stops here; one the view ignored goes on to the field.
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

void SizeInputView::keyReleaseEvent(QKeyEvent* event)
{
    // Steps happen on the real release, so a key held down steps once, however long it is held.
    if (event->isAutoRepeat() || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)) {
        event->ignore();
        return;
    }
    report(0);
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 10 * percentValue_ : percentValue_;
    // Shift makes the step ten times larger. With a step of 1 and a maximum of 100, Shift and Up
    // at 95 give 105, which the next line brings back to 100.
    setSize(event->key() == Qt::Key_Up ? size_ + step : size_ - step);
    setSize(clampMaxWins(size_));
    report(2);
    event->accept();
}

void SizeInputView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (editOptions_ & kDisabled)
        return;
    const QPointF point = event->position();
    if (!arrowBGView_->geometry().contains(point.toPoint()))
        return;
    // Sent before the step below, so a handler reading size() still gets the old number.
    report(0);
    // The field is off during the gesture; its former state is kept here for mouseReleaseEvent to
    // restore.
    originalEnabled_ = inputTF_->isEnabled();
    inputTF_->setEnabled(false);
    // Taken before the arrow's step, so a drag counts from the number before the press: with a
    // step of 1, pressing the upper half at 5 shows 6, and moving 3 points right then gives 8.
    dragBeginSize_ = size_;
    if (!(editOptions_ & kArrowsHidden)) {
        // The lower half (in the arrow area's own y-up terms, 0 to half its height) steps down.
        const double yUp = arrowBGView_->height() - (point.y() - arrowBGView_->y());
        const bool down = yUp <= arrowBGView_->height() / 2.0;
        // A step is limited only by the bound it moves towards. Without bounds, a step down stops
        // at 0 and a step up has no limit.
        if (down)
            setSize(unbounded() ? std::max(0.0, size_ - percentValue_) : std::max(minSize_, size_ - percentValue_));
        else
            setSize(unbounded() ? size_ + percentValue_ : std::min(maxSize_, size_ + percentValue_));
    }
    // Narrow ranges step in hundredths from now on.
    if (!unbounded() && maxSize_ - minSize_ < 1)
        percentValue_ = 0.01;
    dragBeginPoint_ = point;
    isMouseDown_ = true;
    setCursor(Qt::SizeHorCursor);
}

void SizeInputView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if ((editOptions_ & kDisabled) || !(editOptions_ & kDraggable))
        return;
    // Without the left button this is plain hovering: only the cursor changes and nothing is
    // reported.
    if (!(event->buttons() & Qt::LeftButton)) {
        if (arrowBGView_->geometry().contains(event->position().toPoint()))
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
        return;
    }
    // Set only by a press inside the arrow area, so a drag begun elsewhere changes nothing.
    if (!isMouseDown_)
        return;
    setCursor(Qt::SizeHorCursor);
    // Worked out from the start of the drag and not from the last move, so overshooting a bound
    // and coming back leaves no offset.
    const double value = dragBeginSize_ + percentValue_ * (event->position().x() - dragBeginPoint_.x());
    setSize(clampMaxWins(value));
    report(1);
}

void SizeInputView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if ((editOptions_ & kDisabled) || !isMouseDown_)
        return;
    inputTF_->setEnabled(originalEnabled_);
    isMouseDown_ = false;
    unsetCursor();
    // Sent even if the pointer never moved, which closes the gesture of a single arrow press.
    report(2);
}

void SizeInputView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // During a drag the pointer may leave the view, and the drag cursor stays until the release.
    if (!(editOptions_ & kDisabled) && !isMouseDown_)
        unsetCursor();
}
