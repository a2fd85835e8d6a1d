#pragma once
// What fills the canvas behind the clips: a colour (type 1) or a picture kept
// in the project folder as "kPreviewBackgroundImage" (type 2).

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VEProjectBackground {
public:
    static const QString kBackgroundImageName; // "kPreviewBackgroundImage"

    // Type 0 with the fully transparent colour.
    VEProjectBackground() = default;
    // Starts from zero values: type 0, no colour, blur 0.
    static std::shared_ptr<VEProjectBackground> initWithParameterDictionary(
        const std::optional<QVariantMap>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // Type, colour and blur; the picture goes to the copy's image setter,
    // which writes nothing until the copy has a project path.
    std::shared_ptr<VEProjectBackground> copy() const;

    // Always the constant file name, whatever a file stored.
    QString backgroundImageName() const { return kBackgroundImageName; }
    void setBackgroundImageName(const QString&) {}
    QString projectPath() const { return m_projectPath; }
    void setProjectPath(const QString& value) { m_projectPath = value; }
    int64_t backgroundType() const { return m_backgroundType; }
    void setBackgroundType(int64_t value) { m_backgroundType = value; }
    // Invalid = no colour.
    QColor color() const { return m_color; }
    void setColor(const QColor& value) { m_color = value; }
    double blur() const { return m_blur; }
    void setBlur(double value) { m_blur = value; }

    // The picture file's content, or a null image.
    QImage image() const;
    void setImage(const QImage& image) { saveImage(image); }
    // Removes the picture file; a non-null image is then written as TIFF.
    bool saveImage(const QImage& image);

private:
    QString imagePath() const;

    QString m_projectPath;
    int64_t m_backgroundType = 0;
    QColor m_color = QColor(0, 0, 0, 0);
    double m_blur = 0;
};
