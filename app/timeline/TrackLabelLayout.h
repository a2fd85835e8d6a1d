#pragma once
// The lines of plain text a clip view shows (its title, a text's sub label),
// each laid out once for its text and font and drawn as a painter's
// drawText draws it in a rectangle, left-aligned and centred in its height:
// a timeline paints hundreds of titles at each scroll, and drawText lays
// its text out again at each call.

#include <QFont>
#include <QString>

#include <array>
#include <memory>

class QPainter;
class QRect;
class QTextLayout;

class TrackLabelLayout {
public:
    TrackLabelLayout();
    ~TrackLabelLayout();

    // Draws `text` in `place` with the painter's font and pen; false,
    // drawing nothing, for text it does not lay out itself (right to left,
    // or with line breaks or tabs).
    bool draw(QPainter& painter, const QString& text, const QRect& place);

private:
    struct Laid {
        QString text;
        QFont font;
        std::unique_ptr<QTextLayout> layout;
        double height = 0;
    };
    // A view shows two lines at most; the one drawn last is first.
    std::array<Laid, 2> m_laid;
};
