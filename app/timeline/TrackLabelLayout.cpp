#include "timeline/TrackLabelLayout.h"

#include <QPainter>
#include <QTextLayout>

#include <utility>

TrackLabelLayout::TrackLabelLayout() = default;
TrackLabelLayout::~TrackLabelLayout() = default;

bool TrackLabelLayout::draw(QPainter& painter, const QString& text, const QRect& place)
{
    if (text.isEmpty() || text.isRightToLeft())
        return false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    // The painter's font is the one bound to its device, as drawText lays out with.
    const QFont font = painter.font();
    if (m_laid[0].text != text || m_laid[0].font != font || !m_laid[0].layout) {
        std::swap(m_laid[0], m_laid[1]);
        if (m_laid[0].text != text || m_laid[0].font != font || !m_laid[0].layout) {
            Laid laid;
            laid.text = text;
            laid.font = font;
            laid.layout = std::make_unique<QTextLayout>(text, font);
            QTextOption option;
            option.setTextDirection(Qt::LeftToRight);
            option.setAlignment(Qt::AlignLeft);
            laid.layout->setTextOption(option);
            laid.layout->setCacheEnabled(true);
            laid.layout->beginLayout();
            QTextLine line = laid.layout->createLine();
            if (line.isValid()) {
                // Unwrapped, as drawText lays out a line that may not wrap.
                line.setLineWidth(0x01000000);
                line.setPosition(QPointF(0, 0));
                laid.height = line.ascent() + line.descent();
            }
            laid.layout->endLayout();
            m_laid[0] = std::move(laid);
        }
    }
    const Laid& laid = m_laid[0];
    if (laid.layout->lineCount() != 1)
        return false;
    const double top = place.y() + (place.height() - laid.height) / 2;
    laid.layout->lineAt(0).draw(&painter, QPointF(place.x(), top));
    return true;
}
