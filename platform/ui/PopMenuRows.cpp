/*
 * Draws and lays out the two kinds of line in a pop-up menu: the clickable row and the group
 * header. The static sizeForTitle and widthForTitle measure a text before any widget exists, and
 * the margins they add have to fit those used when the labels are laid out. In a row, the setters
 * and resizeEvent lead to layoutLabels, which places everything from the current size. A release
 * of the left button goes through toggleAction to hander, while hover and the editing flag
 * together decide the highlight.
 */
#include "platform/ui/PopMenuRows.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/ViewOpacity.h"

#include <QCursor>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ui {

namespace {

// The font list is searched once per process, at the first call; a system without the family gets
// its general font at the same size.
QFont helvetica(double points)
{
    static const bool installed = QFontDatabase::families().contains(QStringLiteral("Helvetica Neue"));
    QFont font = installed ? QFont(QStringLiteral("Helvetica Neue"))
                           : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(points);
    return font;
}

// The text's bounding box wrapped within the width, in whole points; nothing for no text.
QSizeF measure(const QString& text, const QFont& font, double width)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    // The huge height leaves the wrapped text unbounded downwards, and the floor of 1 keeps the
    // width positive when the margins exceed the limit.
    const QRectF r = QFontMetricsF(font).boundingRect(QRectF(0, 0, std::max(1.0, width), 1e7),
                                                      Qt::TextWordWrap | Qt::AlignLeft, text);
    return QSizeF(std::ceil(r.width()), std::ceil(r.height()));
}

void setTextColor(QLabel* label, double alpha)
{
    QPalette p = label->palette();
    QColor text(Qt::white);
    text.setAlphaF(float(alpha));
    p.setColor(QPalette::WindowText, text);
    label->setPalette(p);
}

} // namespace

// ---- Row ---------------------------------------------------------------------------------------

PopMenuRow::PopMenuRow(const QString& checkImage, QWidget* parent)
    : QWidget(parent), m_titleLbl(new QLabel(this)), m_subTitleLbl(new QLabel(this)), m_markIV(new QLabel(this)),
      m_toggleIV(new QLabel(this))
{
    setAttribute(Qt::WA_Hover);
    m_titleLbl->setFont(titleFont());
    m_subTitleLbl->setFont(subTitleFont());
    m_subTitleLbl->setWordWrap(true);
    setTextColor(m_titleLbl, 0.87);
    setTextColor(m_subTitleLbl, 0.6);
    m_markIV->setAlignment(Qt::AlignCenter);
    m_markIV->hide();
    m_toggleIV->setAlignment(Qt::AlignCenter);
    m_toggleIV->setPixmap(imageNamed(checkImage));
    m_toggleIV->hide();
    // The labels cover much of the row; letting the mouse through makes hovering and clicks on
    // them reach the row itself.
    for (QWidget* child : {static_cast<QWidget*>(m_titleLbl), static_cast<QWidget*>(m_subTitleLbl),
                           static_cast<QWidget*>(m_markIV), static_cast<QWidget*>(m_toggleIV)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLbl->setGeometry(28, 8, 150, 19);
    m_subTitleLbl->setGeometry(28, 26, 150, 14);
    m_subTitleLbl->hide();
    resize(200, 35);
}

QFont PopMenuRow::titleFont()
{
    return helvetica(14);
}

QFont PopMenuRow::subTitleFont()
{
    return helvetica(12);
}

QSizeF PopMenuRow::sizeForTitle(const QString& title, const QString& subTitle, bool needImage, double maxWidth)
{
    const double extra = needImage ? 25 : 0;
    const double limit = maxWidth - (extra + 50);
    const QSizeF t = measure(title, titleFont(), limit);
    const QSizeF s = measure(subTitle, subTitleFont(), limit);
    return QSizeF(extra + std::max(t.width(), s.width()) + 50, s.height() == 0 ? 35 : s.height() + 38);
}

void PopMenuRow::setTitle(const QString& title)
{
    m_title = title;
    m_titleLbl->setText(title);
    layoutLabels();
}

void PopMenuRow::setSubTitle(const QString& subTitle)
{
    m_subTitle = subTitle;
    m_subTitleLbl->setText(subTitle);
    m_subTitleLbl->setVisible(!subTitle.isEmpty());
    double h = 35;
    if (!subTitle.isEmpty())
        h = measure(subTitle, subTitleFont(), maxWidth - (m_markImage.isEmpty() ? 50 : 75)).height() + 38;
    resize(width(), int(std::lround(h)));
    // Called directly, since a resize to the same size, or of a row not yet shown, brings no
    // resize event at this point.
    layoutLabels();
}

void PopMenuRow::setMarkImage(const QString& name)
{
    m_markImage = name;
    if (!name.isEmpty()) {
        // A name may carry its file's extension; the picture is found by its base name.
        m_markIV->setPixmap(imageNamed(QFileInfo(name).completeBaseName()));
        m_markIV->show();
    } else {
        m_markIV->clear();
        m_markIV->hide();
    }
    layoutLabels();
}

void PopMenuRow::layoutLabels()
{
    const int w = width(), h = height();
    const int fitted = m_titleLbl->sizeHint().height();
    const bool image = !m_markImage.isEmpty();
    const int x = image ? 50 : 28;
    const int labelWidth = std::max(0, w - (image ? 67 : 45));
    // isHidden tells whether the second line itself was switched off; isVisible would also be
    // false while the menu is not on show.
    if (m_subTitleLbl->isHidden()) {
        m_titleLbl->setGeometry(x, h / 2 - fitted / 2, labelWidth, fitted);
    } else {
        m_titleLbl->setGeometry(x, 6, labelWidth, fitted);
        m_subTitleLbl->setGeometry(x, 6 + fitted + 2, labelWidth, std::max(0, h - fitted - 12));
    }
    // The picture stays level with the first line in a tall row, and the check mark is centred: at
    // a height of 53 their tops are at 5 and 18.
    m_markIV->setGeometry(16, (std::min(h, 35) - 24) / 2, 24, 24);
    m_toggleIV->setGeometry(std::max(0, w - 20), h / 2 - 8, 14, 16);
}

void PopMenuRow::setSelected(bool selected)
{
    m_selected = selected;
    m_toggleIV->setVisible(selected);
}

void PopMenuRow::setEditEnable(bool enable)
{
    m_editEnable = enable;
    setViewOpacity(this, enable ? 1.0 : 0.6);
    // Switching editing on or off under a resting pointer brings no enter or leave event, so the
    // highlight is worked out again here.
    updateHover();
}

// A click checks the row and never unchecks it; clearing the others is left to the hander, which
// comes last because it may replace the rows.
void PopMenuRow::toggleAction()
{
    if (!m_editEnable)
        return;
    setSelected(true);
    if (hander)
        hander(this);
}

void PopMenuRow::updateHover()
{
    // A row not on show counts as not hovered, whatever the pointer's position.
    const bool over = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    setHighlighted(over && m_editEnable);
}

void PopMenuRow::setHighlighted(bool on)
{
    if (m_highlighted == on)
        return;
    m_highlighted = on;
    update();
}

void PopMenuRow::enterEvent(QEnterEvent*)
{
    setHighlighted(m_editEnable);
}

void PopMenuRow::leaveEvent(QEvent*)
{
    setHighlighted(false);
}

void PopMenuRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The row gets the release even when the pointer has been dragged off it, and such a release
    // chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggleAction();
}

void PopMenuRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The menu sets the row's width: the labels and the check mark follow it.
    layoutLabels();
}

void PopMenuRow::paintEvent(QPaintEvent*)
{
    // Without a highlight nothing is painted, and the menu's own background shows through.
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xC0, 0x4C, 0xF8));
}

// ---- Group header ------------------------------------------------------------------------------

PopMenuHeader::PopMenuHeader(QWidget* parent)
    : QWidget(parent), m_titleLbl(new QLabel(this)), m_singleLine(new QWidget(this))
{
    m_titleLbl->setFont(PopMenuRow::subTitleFont());
    setTextColor(m_titleLbl, 0.6);
    // A line half a point high along the top, black at 0.87.
    m_singleLine->setAutoFillBackground(true);
    QPalette line = m_singleLine->palette();
    line.setColor(QPalette::Window, QColor(0, 0, 0, int(0.87 * 255)));
    m_singleLine->setPalette(line);
    resize(200, 34);
}

// The 35 points of margin come off the wrap width and go back onto the result, so a title 60 wide
// asks for 95.
double PopMenuHeader::widthForTitle(const QString& title, double maxWidth)
{
    return measure(title, PopMenuRow::subTitleFont(), maxWidth - 35).width() + 35;
}

void PopMenuHeader::setTitle(const QString& title)
{
    m_title = title;
    m_titleLbl->setText(title);
}

void PopMenuHeader::setEditEnable(bool enable)
{
    m_editEnable = enable;
    setViewOpacity(this, enable ? 1.0 : 0.6);
}

void PopMenuHeader::setDisableSepLine(bool disable)
{
    m_disableSepLine = disable;
    m_singleLine->setHidden(disable);
}

void PopMenuHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_singleLine->setGeometry(10, 0, std::max(0, width() - 20), 1);
    // The label's height follows the header's: 24 in a header of 34, 20 in one of 30.
    m_titleLbl->setGeometry(14, 6, std::max(0, width() - 28), std::max(0, height() - 10));
}

} // namespace ui
