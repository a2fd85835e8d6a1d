// The export's own pictures and sound: a project render at the export's size
// and frame rate, and an export mixer at the export's rate and channels.

#include "Core/Export/VevuVideoExport.h"

#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Audio/VEAudioSourceDecoderCache.h"
#include "Core/Metal/VEMetalImageOutput.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Metal/VEMetalTextureCache.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VEVideoSourcePlayer.h"

#include "Core/Render/VEMetalImageTrackMixFilter.h"

#include "platform/gpu/Texture.h"

#include <mutex>
#include <vector>

namespace {

// Hands the handler the frame a render completion carries: the track mix
// node's planes for YUV, else the output texture's BGRA bytes.
void deliverFrame(const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture, bool yuv, int width, int height,
                  const VevuExportSources::FrameHandler& handler)
{
    VevuExportFrame frame;
    frame.width = width;
    frame.height = height;
    if (yuv) {
        // Read from the mix node's plane textures straight into the export's
        // own buffers: one copy of the picture, no intermediate blocks.
        const auto mix = std::dynamic_pointer_cast<VEMetalImageRGB2YUVFilter>(node);
        const gpu::TexturePtr yt = mix ? mix->yTexture() : nullptr;
        const gpu::TexturePtr ut = mix ? mix->uTexture() : nullptr;
        const gpu::TexturePtr vt = mix ? mix->vTexture() : nullptr;
        const uint32_t cw = uint32_t(width + 1) / 2;
        const uint32_t ch = uint32_t(height + 1) / 2;
        if (!yt || !ut || !vt || yt->width() < uint32_t(width) || yt->height() < uint32_t(height) ||
            ut->width() < cw || ut->height() < ch || vt->width() < cw || vt->height() < ch) {
            handler(nullptr);
            return;
        }
        frame.fullRange = mix->yuvColorSpace().fullRange;
        if (const auto trackMix = std::dynamic_pointer_cast<VEMetalImageTrackMixFilter>(mix))
            frame.planesLease = trackMix->planesLease();
        frame.readPlanes = [yt, ut, vt, width, height, cw, ch](uint8_t* y, int yStride, uint8_t* u, int uStride,
                                                               uint8_t* v, int vStride) {
            if (!y || !u || !v)
                return false;
            yt->getBytes(y, size_t(yStride), gpu::Region::make2D(0, 0, uint32_t(width), uint32_t(height)), 0);
            ut->getBytes(u, size_t(uStride), gpu::Region::make2D(0, 0, cw, ch), 0);
            vt->getBytes(v, size_t(vStride), gpu::Region::make2D(0, 0, cw, ch), 0);
            return true;
        };
        handler(&frame);
        return;
    }
    if (!texture || texture->width() == 0 || texture->height() == 0) {
        handler(nullptr);
        return;
    }
    const uint32_t w = texture->width();
    const uint32_t h = texture->height();
    std::vector<uint8_t> bytes(size_t(w) * 4 * h);
    texture->getBytes(bytes.data(), size_t(w) * 4, gpu::Region::make2D(0, 0, w, h), 0);
    frame.width = int(w);
    frame.height = int(h);
    frame.bgra = bytes.data();
    frame.bgraBytesPerRow = int(w) * 4;
    handler(&frame);
}

// The export's mixer, made when the sound is first asked for, on the thread
// that mixes it: opening every clip's file for its sound stays off the main
// thread and out of the time before the first picture.
struct ExportMixer {
    std::shared_ptr<VEProject> project;
    int32_t sampleRate = 0;
    int32_t channels = 0;

    // The mixer; an update reads the project again unless it was just made.
    std::shared_ptr<VEAudioProjectRender> render(bool update)
    {
        std::lock_guard lock(mutex);
        if (!mixer)
            mixer = std::make_shared<VEAudioProjectRender>(project, sampleRate, channels, false);
        else if (update)
            mixer->update();
        return mixer;
    }

private:
    std::mutex mutex;
    std::shared_ptr<VEAudioProjectRender> mixer;
};

} // namespace

std::shared_ptr<void> VevuVideoExport::openFirstPicturesAhead() const
{
    // The readers the render makes would open these one after another on
    // the main thread; each opens on a thread of the pool instead, beside
    // the writer's own opening.
    if (!m_project || m_isOnlyAudio || m_exportSize.width() < 1 || m_exportSize.height() < 1)
        return nullptr;
    QStringList firstPictures;
    {
        auto lock = m_project->readLock();
        for (const auto& clip : m_project->assetClips())
            if (clip && clip->sourceType() == VESourceTypeVideo && clip->startTime() <= 0 && clip->endTime() > 0)
                firstPictures.append(clip->filePath());
    }
    return VEVideoSourcePlayer::openAhead(firstPictures);
}

VevuExportSources VevuVideoExport::defaultSources()
{
    VevuExportSources s;
    s.clearCaches = [] {
        if (VEMetalTextureCache* cache = VEMetalShared::textureCache())
            cache->purgeAllUnassignedFramebuffers();
        VEAudioSourceDecoderCache::defaultCache().clearAllDecoder();
    };
    if (!m_project)
        return s;
    const QSizeF size = m_exportSize;
    if (!m_isOnlyAudio && size.width() >= 1 && size.height() >= 1) {
        auto output = VEMetalImageOutput::create<VEMetalImageOutput>();
        output->setAutoSize(false);
        output->updateOutputSize(size);
        std::shared_ptr<VEProjectRender> render = VEProjectRender::renderForProject(m_project, output, size);
        render->setFps(double(m_exportFps));
        const int w = int(size.width());
        const int h = int(size.height());
        // The asset writer's files are BT.709 at video range: the mix node
        // makes its planes so. The session's planes stay as the node makes them.
        if (m_isSystemSupport)
            render->setExportYUVColorSpace(VEYUVColorSpace{VEYUVColorSpace::BT709, false});
        s.renderFrame = [render, w, h](double t, bool yuv, VevuExportSources::FrameHandler handler) {
            render->encoderForTime(t, nullptr, yuv,
                                   [handler, yuv, w, h](const VEMetalImageOutputPtr& node,
                                                        const gpu::TexturePtr& texture, double) {
                                       deliverFrame(node, texture, yuv, w, h, handler);
                                   });
        };
        // Ready: the render idle and the first clips showing their pictures
        // (the launch bounds the wait itself; 2 s ends the checking).
        s.whenReady = [render](std::function<void()> ready) { render->callWhenSourcesReady(2.0, std::move(ready)); };
        s.unreadableClips = [render] { return render->unreadableClips(); };
        s.prepare = [render](std::function<void()> done) {
            render->previewForTime(0, [done](const VEMetalImageOutputPtr&, const gpu::TexturePtr&, double) { done(); });
        };
    }
    if (!m_isExportGif && m_decodeSampleRate > 0) {
        auto mixer = std::make_shared<ExportMixer>();
        mixer->project = m_project;
        mixer->sampleRate = int32_t(m_decodeSampleRate);
        mixer->channels = int32_t(m_channels);
        s.updateAudio = [mixer] { mixer->render(true); };
        s.readAudio = [mixer](float* samples, int frames, int channels, int rate) {
            mixer->render(false)->readFloatSamples(samples, frames, channels, rate);
        };
    }
    return s;
}
