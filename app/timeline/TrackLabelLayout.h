#pragma once
// The lines of plain text the clip views show (titles, a text's sub label),
// each laid out once for its text and font and drawn as a painter's
// drawText draws it in a rectangle, left-aligned and centred in its height:
// a timeline paints hundreds of titles at each scroll, its views change
// clips at each zoom, and drawText lays its text out again at each call.

#include <QFont>
#include <QHash>
#include <QString>

#include <memory>

class QPainter;
class QRect;
class QTextLayout;

class TrackLabelLayout {
public:
    // The layouts of the main thread's clip views.
    static TrackLabelLayout& shared();

    TrackLabelLayout();
    ~TrackLabelLayout();

    // Draws `text` in `place` with the painter's font and pen; false,
    // drawing nothing, for text it does not lay out itself (right to left,
    // or with line breaks or tabs).
    bool draw(QPainter& painter, const QString& text, const QRect& place);

private:
    struct Laid {
        QFont font;
        std::shared_ptr<QTextLayout> layout;
        double height = 0;
    };
    // By text; a text shown in another font is laid out again in its place.
    QHash<QString, Laid> m_laid;
};
