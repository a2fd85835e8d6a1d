#pragma once
// A project's subtitle file and style, saved under "subtitle" in "data.plist".
// Setting the file parses it at once into `model`, on the caller's thread.

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>

#include "Core/Subtitle/YVSubtitle.h"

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
    // Stores the path and replaces `model` with the document read from it
    // (none for no path or an unsupported extension).
    void setFilePath(const QString& value);
    std::shared_ptr<YVSubtitle> model() const { return m_model; }
    void setModel(std::shared_ptr<YVSubtitle> value) { m_model = std::move(value); }
    const std::optional<QFont>& font() const { return m_font; }
    void setFont(const std::optional<QFont>& value) { m_font = value; }
    // Invalid = no colour.
    QColor color() const { return m_color; }
    void setColor(const QColor& value) { m_color = value; }
    float alpha() const { return m_alpha; }
    void setAlpha(float value) { m_alpha = value; }
    int32_t alignmentType() const { return m_alignmentType; }
    void setAlignmentType(int32_t value) { m_alignmentType = value; }
    // Size factor of the generated ASS script's font when above 0; never saved.
    float scale() const { return m_scale; }
    void setScale(float value) { m_scale = value; }

private:
    struct Zero {};
    explicit VEProjectSubtitle(Zero) {}

    QString m_filePath;
    std::shared_ptr<YVSubtitle> m_model;
    std::optional<QFont> m_font;
    QColor m_color;
    float m_alpha = 0;
    int32_t m_alignmentType = 0;
    float m_scale = 0;
};
