#pragma once
// Holds a clip's background: a colour or a blurred copy of the clip behind
// its placed picture. The render parameter writes the values under its own keys.

#include "Core/Parameters/VEFilterSource.h"

#include <QColor>
#include <QImage>

class VEBackgroundFilter : public VEFilterSource {
public:
    VEBackgroundFilter() = default;

    // An invalid colour stands for "no colour".
    QColor color() const { return m_color; }
    void setColor(const QColor& value) { m_color = value; }
    double blurRadius() const { return m_blurRadius; }
    void setBlurRadius(double value) { m_blurRadius = value; }
    bool enableBackGround() const { return m_enableBackGround; }
    void setEnableBackGround(bool value) { m_enableBackGround = value; }
    QImage image() const { return m_image; }
    void setImage(const QImage& value) { m_image = value; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;

private:
    QColor m_color = QColor(0, 0, 0, 0);
    double m_blurRadius = 0;
    bool m_enableBackGround = false;
    QImage m_image;
};
