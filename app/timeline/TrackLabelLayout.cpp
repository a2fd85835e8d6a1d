#include "timeline/TrackLabelLayout.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

TrackLabelLayout& TrackLabelLayout::shared()
{
    static TrackLabelLayout layouts;
    // The layouts hold the application's font engines: they go with it.
    static QGuiApplication* watched = nullptr;
    if (qGuiApp && qGuiApp != watched) {
        watched = qGuiApp;
        QObject::connect(qGuiApp, &QObject::destroyed, [] {
            layouts.m_laid.clear();
            watched = nullptr;
        });
    }
    return layouts;
}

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
    auto found = m_laid.find(text);
    if (found == m_laid.end() || found->font != font) {
        // Titles of clips long gone are not kept for ever.
        if (m_laid.size() >= 2048)
            m_laid.clear();
        Laid laid;
        laid.font = font;
        laid.layout = std::make_shared<QTextLayout>(text, font);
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
        found = m_laid.insert(text, std::move(laid));
    }
    const Laid& laid = *found;
    if (laid.layout->lineCount() != 1)
        return false;
    const double top = place.y() + (place.height() - laid.height) / 2;
    laid.layout->lineAt(0).draw(&painter, QPointF(place.x(), top));
    return true;
}
