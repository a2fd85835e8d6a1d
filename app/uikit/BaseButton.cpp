/*
 * Turns stored colours, border, corner radius and title attributes into what QPushButton shows.
 * Background, border and corner setters rebuild the style sheet at once through applyStyle(); the
 * title's colour, font and underline setters only store a value. apply() then pushes the text,
 * font and colour to the button together, so it comes last in a chain of setters.
 */
#include "uikit/BaseButton.h"


BaseButton::BaseButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    applyStyle();
}

void BaseButton::applyStyle()
{
    // Without a colour of its own the title takes the palette's button text colour.
    const QColor text = propertys_.foreground.value_or(palette().color(QPalette::ButtonText));
    const QString border = borderWidth_ > 0
        ? QStringLiteral("%1px solid %2").arg(double(borderWidth_)).arg(borderColor_.name(QColor::HexArgb))
        : QStringLiteral("none");
    // HexArgb keeps the alpha of each colour. A width of 2 in opaque red gives the border "2px
    // solid #ffff0000".
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: %4; border-radius: %2px; color: %3; }")
                      .arg(backgroundColor_.name(QColor::HexArgb))
                      .arg(double(cornerRadius_))
                      .arg(text.name(QColor::HexArgb), border));
}

BaseButton* BaseButton::setBackgroundColor(const std::optional<QColor>& color)
{
    backgroundColor_ = color.value_or(QColor(Qt::transparent));
    applyStyle();
    return this;
}

BaseButton* BaseButton::setBorder(float width, const QColor& color)
{
    borderWidth_ = width;
    borderColor_ = color;
    applyStyle();
    return this;
}

BaseButton* BaseButton::setCornerRadius(float radius)
{
    cornerRadius_ = radius;
    applyStyle();
    return this;
}

BaseButton* BaseButton::setATString(const QString& text)
{
    QPushButton::setText(text);
    titleString_ = text;
    return this;
}

BaseButton* BaseButton::setATColor(const std::optional<QColor>& color)
{
    // Not shown yet: the colour appears at the next applyStyle(), which apply() and the
    // background, border and corner setters call.
    propertys_.foreground = color;
    return this;
}

BaseButton* BaseButton::setATFont(const std::optional<QFont>& font)
{
    propertys_.font = font;
    return this;
}

BaseButton* BaseButton::setATUnderLineStyle(qint64 style)
{
    propertys_.underline = int(style);
    return this;
}

BaseButton* BaseButton::setATUnderLineColor(const std::optional<QColor>& color)
{
    underlineColor_ = color;
    return this;
}

void BaseButton::apply()
{
    // After setTitle() has dropped the stored string, the text now on the button is taken instead.
    const QString text = titleString_.value_or(QPushButton::text());
    TextAttributes attributes = propertys_;
    attributes.alignment = Qt::AlignCenter;
    propertys_.alignment = attributes.alignment;
    attributedTitle_ = AttributedString(text, attributes);
    QPushButton::setText(text);
    if (attributes.font) {
        // Any non-zero style becomes a plain underline. Without a font set, the button's font and
        // its underline stay as they are.
        QFont font = *attributes.font;
        font.setUnderline(attributes.underline.value_or(0) != 0);
        setFont(font);
    }
    applyStyle();
}

void BaseButton::setTitle(const QString& title)
{
    QPushButton::setText(title);
    titleString_.reset();
}

void BaseButton::setIsSelected(bool selected)
{
    isSelected_ = selected;
    // A null image for the new state leaves the present icon in place.
    const QIcon& image = selected ? selectedImage_ : normalImage_;
    if (!image.isNull())
        setIcon(image);
}
