#pragma once
// Look 06: the colour-matrix look darkened towards the edges by a mask image
// ("shadowMask.png" of the resource bundle), weighed by `mix`. Its block is
// 96 bytes: the colour-matrix look's 80, then mix as a float at 80. The mask
// texture goes to texture 4, the one taken for the frame.

#include "VEMetalImageCustomFilter02.h"

#include <QImage>

class VEMetalImageCustomFilter06 : public VEMetalImageCustomFilter02 {
public:
    bool loadCPS() override;
    static std::shared_ptr<VEMetalImageCustomFilter06> initWithMaskImage(const QImage& image);
    static std::shared_ptr<VEMetalImageCustomFilter06> initWithMaskImagePath(const QString& path);

    double mix() { return getLocked(mix_); }
    void setMix(double mix) { setLocked(mix_, mix); }
    QImage maskImage() { return getLocked(maskImage_); }
    void setMaskImage(const QImage& image);
    QString maskImagePath() { return getLocked(maskImagePath_); }
    // Nothing when the path is the one held; otherwise holds it and, when a
    // file is there, makes its picture the mask texture.
    void setMaskImagePath(const QString& path);
    gpu::TexturePtr maskTexture() { return getLocked(maskTexture_); }
    gpu::TexturePtr pMaskTexture() { return getLocked(pMaskTexture_); }

    void updateTextureToRender() override;
    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    double mix_ = 1;
    QImage maskImage_;
    QString maskImagePath_;
    gpu::TexturePtr maskTexture_;
    gpu::TexturePtr pMaskTexture_;
};
