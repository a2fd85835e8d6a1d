#pragma once
// A 4:2:0 picture as three tightly packed 8-bit planes: `luma` of width x
// height bytes, `chromaB` (U) and `chromaR` (V) of ((width + 1) / 2) x
// ((height + 1) / 2) bytes each (the halves of even sizes), rows end to end.

#include "Core/Render/VEFrame.h"

#include <QByteArray>

class VEYUVFrame : public VEFrame {
public:
    static std::shared_ptr<VEYUVFrame> frame() { return std::shared_ptr<VEYUVFrame>(new VEYUVFrame()); }

    QByteArray luma() const { return m_luma; }
    void setLuma(const QByteArray& value) { m_luma = value; }
    QByteArray chromaB() const { return m_chromaB; }
    void setChromaB(const QByteArray& value) { m_chromaB = value; }
    QByteArray chromaR() const { return m_chromaR; }
    void setChromaR(const QByteArray& value) { m_chromaR = value; }

    void manualRelease() override
    {
        m_luma.clear();
        m_chromaB.clear();
        m_chromaR.clear();
    }

private:
    VEYUVFrame() : VEFrame(2) {}
    QByteArray m_luma;
    QByteArray m_chromaB;
    QByteArray m_chromaR;
};
