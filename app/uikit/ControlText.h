#pragma once
// Attributed titles for controls in their own font and alignment. Labels and
// line edits stand for text fields, text edits for text views, and abstract
// buttons for buttons.

#include "uikit/AttributedString.h"

#include <QColor>
#include <QString>

#include <optional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace uikit {

// The control's own text colour for text fields and text views, black otherwise.
QColor defaultTextcolor(const QWidget* control);
// The control's plain text; its attributed value's text only when it has no plain text at all.
QString defalutStringValue(const QWidget* control);
// The text over its whole length in the colour (the control's default without
// one), the control's font (the system font at 12 without one) and its alignment.
AttributedString attributeStringWithString(const QWidget* control, const QString& text,
                                           const std::optional<QColor>& textColor = std::nullopt);
// The control's own text, restyled, given back to it as its attributed value.
void convertToAttributeStringWithTextColor(QWidget* control, const QColor& textColor);
// The button's title in its font, the colour (the palette's text colour without one) and its alignment.
void updateTitleWithTextColor(QAbstractButton* button, const std::optional<QColor>& textColor);

// Shows an attributed text in a control and keeps it as the control's attributed value.
void setAttributedValue(QWidget* control, const AttributedString& text);
std::optional<AttributedString> attributedValue(const QWidget* control);

// Shows a file or folder path in a label or button `width` pixels wide: a
// longer path keeps both ends in sight (the folder or file it names is at the
// end); the whole path is its tool tip.
void setPathText(QWidget* control, const QString& path, int width);

} // namespace uikit
