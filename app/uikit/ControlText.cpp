/*
 * Keeps a control's attributed text in a property of the control and shows as much of it as the
 * control can: labels and text edits take it as HTML, line edits and buttons take the plain string
 * in one style. The restyling functions read the text and font back from the control, build a new
 * value and pass it to setAttributedValue.
 */
#include "uikit/ControlText.h"

#include "uikit/SystemFontManager.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <algorithm>

namespace uikit {

namespace {

// A dynamic property lets ordinary Qt widgets carry the value without a subclass, and it goes when
// the control does.
const char kAttributedValueProperty[] = "tavloAttributedValue";

Qt::Alignment controlAlignment(const QWidget* control)
{
    if (auto label = qobject_cast<const QLabel*>(control))
        return label->alignment();
    if (auto edit = qobject_cast<const QLineEdit*>(control))
        return edit->alignment();
    if (auto view = qobject_cast<const QTextEdit*>(control))
        return view->alignment();
    // Buttons centre their titles.
    return Qt::AlignCenter;
}

bool isTextField(const QWidget* control)
{
    return qobject_cast<const QLabel*>(control) || qobject_cast<const QLineEdit*>(control);
}

} // namespace

QColor defaultTextcolor(const QWidget* control)
{
    if (!control)
        return Qt::black;
    if (isTextField(control))
        return control->palette().color(QPalette::WindowText);
    if (qobject_cast<const QTextEdit*>(control))
        return control->palette().color(QPalette::Text);
    return Qt::black;
}

QString defalutStringValue(const QWidget* control)
{
    QString plain;
    // A label with an attributed value has HTML as its text, so plain stays null and the
    // attributed string answers below.
    if (auto label = qobject_cast<const QLabel*>(control))
        plain = label->property(kAttributedValueProperty).isValid() ? QString() : label->text();
    else if (auto edit = qobject_cast<const QLineEdit*>(control))
        plain = edit->text();
    else if (auto view = qobject_cast<const QTextEdit*>(control))
        plain = view->toPlainText();
    else if (auto button = qobject_cast<const QAbstractButton*>(control))
        plain = button->text();
    // Null and empty differ here: an empty text that is not null is returned as it is, and only a
    // null one goes on to the attributed value.
    if (!plain.isNull())
        return plain;
    if (const auto attributed = attributedValue(control))
        return attributed->string();
    return QStringLiteral("");
}

AttributedString attributeStringWithString(const QWidget* control, const QString& text,
                                           const std::optional<QColor>& textColor)
{
    TextAttributes attributes;
    attributes.foreground = textColor ? *textColor : defaultTextcolor(control);
    attributes.font = control ? control->font() : systemFontOfSize(12);
    attributes.alignment = controlAlignment(control);
    return AttributedString(text, attributes);
}

void convertToAttributeStringWithTextColor(QWidget* control, const QColor& textColor)
{
    if (!control)
        return;
    // The old text is read before it is replaced. The whole text gets one set of attributes, so
    // separate styles within it are lost.
    setAttributedValue(control, attributeStringWithString(control, defalutStringValue(control), textColor));
}

void updateTitleWithTextColor(QAbstractButton* button, const std::optional<QColor>& textColor)
{
    if (!button)
        return;
    TextAttributes attributes;
    attributes.font = button->font();
    // The palette decides here, where defaultTextcolor would give black for a button.
    attributes.foreground = textColor ? *textColor : button->palette().color(QPalette::ButtonText);
    attributes.alignment = controlAlignment(button);
    setAttributedValue(button, AttributedString(button->text(), attributes));
}

void setAttributedValue(QWidget* control, const AttributedString& text)
{
    if (!control)
        return;
    control->setProperty(kAttributedValueProperty, QVariant::fromValue(text));
    const TextAttributes first = text.attributesAt(0);
    if (auto label = qobject_cast<QLabel*>(control)) {
        // The format is set outright so that QLabel does not guess it from the text; BaseWindow
        // also tells an attributed title by it.
        label->setTextFormat(Qt::RichText);
        label->setText(text.toHtml());
        return;
    }
    if (auto view = qobject_cast<QTextEdit*>(control)) {
        view->setHtml(text.toHtml());
        return;
    }
    // Line edits and buttons show one style: the first character's.
    QPalette palette = control->palette();
    if (first.foreground) {
        // Line edits paint with Text and buttons with ButtonText, while defaultTextcolor reads
        // WindowText from a line edit, so all three take the colour.
        palette.setColor(QPalette::Text, *first.foreground);
        palette.setColor(QPalette::ButtonText, *first.foreground);
        palette.setColor(QPalette::WindowText, *first.foreground);
        control->setPalette(palette);
    }
    if (first.font)
        control->setFont(*first.font);
    if (auto edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text.string());
    else if (auto button = qobject_cast<QAbstractButton*>(control))
        button->setText(text.string());
}

std::optional<AttributedString> attributedValue(const QWidget* control)
{
    if (!control)
        return std::nullopt;
    const QVariant value = control->property(kAttributedValueProperty);
    // A control that was never given a value returns an invalid variant, which cannot convert and
    // so gives none.
    if (!value.canConvert<AttributedString>())
        return std::nullopt;
    return value.value<AttributedString>();
}

void setPathText(QWidget* control, const QString& path, int width)
{
    if (!control)
        return;
    // Measured in the control's font at this moment, so a later change of font or width needs
    // another call. A negative width counts as 0.
    const QString shown = control->fontMetrics().elidedText(path, Qt::ElideMiddle, std::max(0, width));
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(shown);
    control->setToolTip(path);
}

} // namespace uikit
