#pragma once
// A project's subtitle file and style, saved under "subtitle" in "data.plist".

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VEProjectSubtitle {
public:
    // Alignment type 2, "ArialMT" at 30 points, opaque white, alpha 1.
    VEProjectSubtitle();
    // Starts from zero values (no file, no font, no colour, alignment 0,
    // alpha 0); with a dictionary a missing "alphaValue" reads as 1.
    static std::shared_ptr<VEProjectSubtitle> initWithParameterDictionary(
        const std::optional<QVariantMap>& dictionary);
    // Absent values leave their keys out; the numbers are always written.
    QVariantMap dictionaryOfParameter() const;
    std::shared_ptr<VEProjectSubtitle> copy() const;

    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& value) { m_filePath = value; }
    const std::optional<QFont>& font() const { return m_font; }
    void setFont(const std::optional<QFont>& value) { m_font = value; }
    // Invalid = no colour.
    QColor color() const { return m_color; }
    void setColor(const QColor& value) { m_color = value; }
    float alpha() const { return m_alpha; }
    void setAlpha(float value) { m_alpha = value; }
    int32_t alignmentType() const { return m_alignmentType; }
    void setAlignmentType(int32_t value) { m_alignmentType = value; }

private:
    struct Zero {};
    explicit VEProjectSubtitle(Zero) {}

    QString m_filePath;
    std::optional<QFont> m_font;
    QColor m_color;
    float m_alpha = 0;
    int32_t m_alignmentType = 0;
};
