/*
 * Paints a small dark rounded box and shows one media item in its three stacked labels. The
 * constructor fixes the size and builds the labels once; updateMediaSource() just replaces their
 * texts, so one tip can serve row after row.
 */
#include "media/MediaTipView.h"
#include "platform/foundation/FileNames.h"

#include "projects/TLMediaSource.h"
#include "shell/TLMediaModel.h"
#include "uikit/SystemFontManager.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

MediaTipView::MediaTipView(QWidget* parent)
    : QWidget(parent)
{
    // Mouse events go to the widget underneath, so a tip lying under the pointer does not take the
    // hover away from it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(2);
    const QFont font = uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal);
    for (QLabel** label : {&m_lbl1, &m_lbl2, &m_lbl3}) {
        *label = new QLabel(this);
        (*label)->setFont(font);
        (*label)->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
        column->addWidget(*label);
    }
}

void MediaTipView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half pixel inwards puts the outline on pixel centres, so it stays sharp and is not cut
    // off at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.fillPath(path, QColor(0x26, 0x26, 0x26));
    painter.setPen(QColor(255, 255, 255, 26));
    painter.drawPath(path);
}

QString MediaTipView::createDateText(const QString& stored)
{
    // The whole text must match the pattern; a date without a time is unreadable too.
    const QDateTime time = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd,HH:mm:ss")) : QString();
}

void MediaTipView::updateMediaSource(const TLMediaSource& item)
{
    // The 20 is the layout's left and right margins of 10 each, which leaves a name 160 pixels.
    // Eliding in the middle keeps the extension in view.
    m_lbl1->setText(m_lbl1->fontMetrics().elidedText(foundation::shownFileName(item.fileName), Qt::ElideMiddle, kWidth - 20));
    m_lbl2->setText(TLMediaModel::validStringFromDuration(item.sourceDuration));
    m_lbl3->setText(createDateText(item.createDateStr));
}
