#include "uikit/PlainTextLabel.h"

#include <QFontMetrics>
#include <QPicture>
#include <QTextDocument> // Qt::mightBeRichText

namespace uikit {

bool PlainTextLabel::measuredOnce() const
{
    const QString shown = text();
    const bool plain = textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
    const bool selectable = textInteractionFlags()
        & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    // An empty label is as wide as an average letter; right or bottom
    // alignment places the text by the width asked for, and right-to-left
    // text turns left into right.
    return !shown.isEmpty() && plain && !selectable && !wordWrap() && pixmap().isNull() && picture().isNull()
        && !movie() && indent() <= 0 && frameWidth() == 0 && !(alignment() & (Qt::AlignRight | Qt::AlignBottom))
        && !shown.contains(QLatin1Char('&')) && !shown.contains(QLatin1Char('\t')) && !shown.isRightToLeft();
}

QSize PlainTextLabel::minimumSizeHint() const
{
    if (!measuredOnce())
        return QLabel::minimumSizeHint();
    ensurePolished();
    const QString shown = text();
    const QMargins contents = contentsMargins();
    if (!m_measure || m_measure->text != shown || m_measure->font != font() || m_measure->alignment != alignment()
        || m_measure->margin != margin() || m_measure->contents != contents || m_measure->minimum != minimumSize()) {
        // As QLabel measures it: from the top left, as wide as it likes, with its margins around.
        const int extra = 2 * margin();
        const int flags = int(alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
        const QRect bounds = fontMetrics().boundingRect(0, 0, 2000 - extra - contents.left() - contents.right(), 2000,
                                                        flags, shown);
        const QSize size = (QSize(bounds.width() + extra, bounds.height() + extra)
                            + QSize(contents.left() + contents.right(), contents.top() + contents.bottom()))
                               .expandedTo(minimumSize());
        m_measure = Measure{shown, font(), alignment(), margin(), contents, minimumSize(), size};
    }
    return m_measure->size;
}

QSize PlainTextLabel::sizeHint() const
{
    return measuredOnce() ? minimumSizeHint() : QLabel::sizeHint();
}

} // namespace uikit
