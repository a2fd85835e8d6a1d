#pragma once
// A label of one line of plain text that measures its text once for its size.
// QLabel asks the font for the size of its text three times over, once for
// the preferred size and twice more for the least (as if the text could wrap,
// and on one line): for one unwrapped line of plain text that starts at the
// left those come out the same, so this asks once and gives that for all
// three: a window's first layout shapes such a label's text once, not thrice.
// Anything else (a picture, rich or selectable text, wrapping, a mnemonic,
// text that ends on the right) is measured as QLabel measures it.

#include <QFont>
#include <QLabel>

#include <optional>

namespace uikit {

class PlainTextLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // Whether the text is the kind measured here.
    bool measuredOnce() const;

    struct Measure {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        int margin = 0;
        QMargins contents;
        QSize minimum;
        QSize size;
    };
    mutable std::optional<Measure> m_measure;
};

} // namespace uikit
