#pragma once
// A text clip among the annotations: the text, its style and a
// text-animation number. It turns the style into drawing attributes at a
// render scale, which is how the text is measured for the canvas and drawn
// by the frame readers.

#include "Core/Project/VESource.h"

#include <QColor>
#include <QFont>

class QPainter;
class VETextParameter;

// The drawing attributes of a text at one scale.
struct VETextAttributes {
    // Paragraph: alignment in the platform's numbering (0 left, 1 right,
    // 2 centre, 3 justified), lines broken at characters, extra line spacing.
    int64_t alignment = 0;
    double lineSpacing = 0;
    QFont font;
    QColor foregroundColor;
    QColor strokeColor;
    // Negative: the glyphs are filled and stroked; −0.0 is no stroke.
    double strokeWidth = -0.0;
    // Extra letter spacing.
    double kern = 0;
    // 1 single underline, 0 none.
    int underlineStyle = 0;
};

class VETextSource : public VESource {
public:
    // Duration 4 s.
    VETextSource();
    ~VETextSource() override;

    int32_t sourceType() const override { return VESourceTypeText; }
    void readParameterDictionary(const foundation::PlistDictView& dictionary, const QString& projectPath, bool fetchData) override;
    std::shared_ptr<VESource> copy() const override;

    QString text() const { return m_text; }
    void setText(const QString& value)
    {
        m_text = value;
        markChanged();
    }
    int32_t animationTextType() const { return m_animationTextType; }
    void setAnimationTextType(int32_t value)
    {
        m_animationTextType = value;
        markChanged();
    }
    // The style comes from "textParameter", or from the older per-clip file
    // when the folder still holds it. Never empty.
    std::shared_ptr<VETextParameter> textParameter() const
    {
        markChanged();
        return m_textParameter;
    }
    void setTextParameter(std::shared_ptr<VETextParameter> value);

    // The style's attributes at the scale; the outline variant strokes with
    // `thickness` × 5 × scale × −0.3, the plain one not at all. A style
    // without a font uses the system font at 18 × scale; missing colours are clear.
    VETextAttributes fetchAtttributeWithScale(double scale, bool isBorderString) const;
    VETextAttributes fetchAtttributeWithScale(double scale) const { return fetchAtttributeWithScale(scale, false); }
    VETextAttributes fetchAtttribute() const { return fetchAtttributeWithScale(1.0); }

    // The size of the text (a single space when there is none) laid out at
    // the scale inside the box.
    QSizeF textSize(const QSizeF& size, double scale) const;
    QSizeF textSize(const QSizeF& size) const { return textSize(size, 1.0); }
    // Unbounded box.
    QSizeF textSizeWithScale(double scale) const;
    QSizeF textSize() const { return textSizeWithScale(1.0); }

    // The bounding box of the text laid out with the attributes in the box
    // (line fragments from the top, font leading included), each side
    // rounded up to a whole number and increased by 1; 1 × 1 for no text.
    // Sizes are points, one point to a canvas pixel.
    static QSizeF calculateRowHeight(const QString& text, const VETextAttributes& attributes, const QSizeF& size);
    // Draws the text laid out as calculateRowHeight measures it, from the
    // rectangle's top left, clipped to it; the outline variant strokes the
    // glyphs. Safe on any thread (the painter's device is an image).
    static void drawText(QPainter& painter, const QString& text, const VETextAttributes& attributes,
                         const QRectF& rect);

protected:
    bool sharesParts() const override;
    void putKindParameters(foundation::PlistDictWriter& d, KindPlace place) const override;

private:
    QString m_text;
    int32_t m_animationTextType = 0;
    std::shared_ptr<VETextParameter> m_textParameter;
};
