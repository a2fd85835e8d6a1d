#pragma once
// The style of one text clip: font, alignment, spacing, colours, outline and
// decoration, at scale 1. The text clip turns it into drawing attributes for
// a render scale and keeps its dictionary under "textParameter".

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VETextParameter {
public:
    // "Helvetica" at 18 points, left aligned, white letters, clear box and
    // outline, thickness 0.5, no decoration, the decoration switch on.
    VETextParameter();
    // Starts from the defaults; a given dictionary then sets every field of
    // the dictionary form, so its missing keys read as 0, NO or none.
    static std::shared_ptr<VETextParameter> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    // Own copies of the font and colours; `isSupportAnimationText` is not copied.
    std::shared_ptr<VETextParameter> copy() const;
    // Takes every field of the dictionary form from another style;
    // `isSupportAnimationText` stays as it is.
    void replaceParameterInfo(const VETextParameter& other);

    // The installed face whose PostScript name (or family name) is `name`, at
    // `pointSize`; none when nothing installed carries that name.
    static std::optional<QFont> fontWithName(const QString& name, double pointSize);
    // The PostScript name of the face the font stands for. A family that is
    // not installed keeps the name it was asked for, without spaces.
    static QString postScriptNameOfFont(const QFont& font);

    // None means the text draws with the system font at 18 points. A font
    // named in a dictionary but not installed here reads as none, and its
    // name and size are written back unchanged, so opening and saving a
    // project does not lose the face it was made with.
    const std::optional<QFont>& textFont() const { return m_textFont; }
    void setTextFont(std::optional<QFont> value)
    {
        m_textFont = std::move(value);
        m_missingFontName.clear();
    }
    // Paragraph alignment in the platform's numbering: 0 left, 1 right, 2 centre, 3 justified.
    int64_t textAligment() const { return m_textAligment; }
    void setTextAligment(int64_t value) { m_textAligment = value; }
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double value) { m_lineSpacing = value; }
    double kern() const { return m_kern; }
    void setKern(double value) { m_kern = value; }
    // An invalid colour stands for none.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& value) { m_textColor = value; }
    QColor fieldColor() const { return m_fieldColor; }
    void setFieldColor(const QColor& value) { m_fieldColor = value; }
    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor& value) { m_outlineColor = value; }
    // Outline width factor; no outline is drawn at 0.
    double thickness() const { return m_thickness; }
    void setThickness(double value) { m_thickness = value; }
    // 2 underlines the text; any other value is no decoration.
    int64_t textAttributed() const { return m_textAttributed; }
    void setTextAttributed(int64_t value) { m_textAttributed = value; }
    bool textAttributeEnabled() const { return m_textAttributeEnabled; }
    void setTextAttributeEnabled(bool value) { m_textAttributeEnabled = value; }
    bool textStrokeEnabled() const { return m_textStrokeEnabled; }
    void setTextStrokeEnabled(bool value) { m_textStrokeEnabled = value; }
    bool textBackgroundEnabled() const { return m_textBackgroundEnabled; }
    void setTextBackgroundEnabled(bool value) { m_textBackgroundEnabled = value; }
    // Set by the text clip from an older per-clip parameter file; nothing reads it.
    bool isSupportAnimationText() const { return m_isSupportAnimationText; }
    void setIsSupportAnimationText(bool value) { m_isSupportAnimationText = value; }

private:
    std::optional<QFont> m_textFont;
    QString m_missingFontName;
    double m_missingFontSize = 0;
    int64_t m_textAligment = 0;
    double m_lineSpacing = 0;
    double m_kern = 0;
    QColor m_textColor;
    QColor m_fieldColor;
    QColor m_outlineColor;
    double m_thickness = 0.5;
    int64_t m_textAttributed = 0;
    bool m_textAttributeEnabled = true;
    bool m_textStrokeEnabled = false;
    bool m_textBackgroundEnabled = false;
    bool m_isSupportAnimationText = false;
};
