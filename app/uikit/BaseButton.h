#pragma once
// A button whose title is built from a set of text attributes (colour, font,
// underline) with chainable setters, with a background and corner radius,
// and with separate images for the normal and the selected state.

#include "uikit/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPushButton>

#include <optional>

class BaseButton : public QPushButton {
    Q_OBJECT
public:
    explicit BaseButton(QWidget* parent = nullptr);

    BaseButton* setWantLayer(bool) { return this; }
    BaseButton* setBackgroundColor(const std::optional<QColor>& color);
    BaseButton* setCornerRadius(float radius);
    BaseButton* setATString(const QString& text);
    BaseButton* setATColor(const std::optional<QColor>& color);
    BaseButton* setATFont(const std::optional<QFont>& font);
    BaseButton* setATUnderLineStyle(qint64 style);
    BaseButton* setATUnderLineColor(const std::optional<QColor>& color);
    // Builds the title from the text and the attributes and shows it.
    void apply();
    // The plain title; the next apply uses it.
    void setTitle(const QString& title);

    const TextAttributes& propertys() const { return propertys_; }
    const std::optional<QString>& titleString() const { return titleString_; }
    std::optional<AttributedString> attributedTitle() const { return attributedTitle_; }

    void setIsSelected(bool selected);
    bool isSelected() const { return isSelected_; }
    void setNormalImage(const QIcon& image) { normalImage_ = image; }
    void setSelectedImage(const QIcon& image) { selectedImage_ = image; }
    void setHeightImage(const QIcon& image) { heightImage_ = image; }

    // A border of the width (none at 0) in the colour.
    BaseButton* setBorder(float width, const QColor& color);
    float borderWidth() const { return borderWidth_; }
    QColor borderColor() const { return borderColor_; }

    QColor backgroundColor() const { return backgroundColor_; }
    float cornerRadius() const { return cornerRadius_; }

private:
    void applyStyle();

    TextAttributes propertys_;
    std::optional<QColor> underlineColor_;
    std::optional<QString> titleString_;
    std::optional<AttributedString> attributedTitle_;
    bool isSelected_ = false;
    QIcon normalImage_, selectedImage_, heightImage_;
    QColor backgroundColor_ = Qt::transparent;
    float cornerRadius_ = 0;
    float borderWidth_ = 0;
    QColor borderColor_ = Qt::transparent;
};
