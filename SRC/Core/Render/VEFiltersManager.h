#pragma once
// The chain of GPU nodes between one clip's picture and its place on the
// project canvas: crop and orientation, the clip's animation, its filters,
// the colour adjustments and the placement (frame, scale, anchor, rotation,
// opacity, mirror, fill), optionally over a blurred copy of the picture. A
// filter clip, which filters the tracks below it, gets its filters alone.
//
// The chain is rebuilt on every frame from the clip's parameters; every node
// kind is made once and kept, filter nodes are reused per filter clip, and a
// link is changed only when it differs, so a steady clip costs no rewiring.
// It runs on the thread that drives the clip's render node, with the
// project's lock held shared, and never changes the clip or the project.

#include "Core/Metal/VEMetalImageOutputProtocal.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class VESource;
class VEFilterSource;
class VEMetalImageOutput;
class VEMetalImageTailoringFilter;
class VEMetalImageCanvasFilter;
class VEMetalImageGaussianBlurFilter2;
class VEMetalImageTwoMergeFilter;
class VEMetalImageWhiteBalanceFilter;
class VEMetalImageAdjustFilter;

class VEFiltersManager {
public:
    VEFiltersManager();
    ~VEFiltersManager();
    VEFiltersManager(const VEFiltersManager&) = delete;
    VEFiltersManager& operator=(const VEFiltersManager&) = delete;

    // ---- Chain ----------------------------------------------------------------

    // Builds the chain on the input (the clip's picture; for a filter clip the
    // picture below) and answers its last node.
    VEMetalImageOutputPtr appendRenderPipelForInput(const VEMetalImageOutputPtr& input);
    VEMetalImageOutputPtr appendRenderPipelForTime(double time, const VEMetalImageOutputPtr& input);

    // Clip time, held to 0 ... the clip's duration.
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time);
    int32_t orientation() const { return m_orientation; }
    // Also handed to the crop node.
    void setOrientation(int32_t orientation);
    std::shared_ptr<VESource> source() const { return m_source; }
    void setSource(const std::shared_ptr<VESource>& source) { m_source = source; }
    QSizeF renderSize() const { return m_renderSize; }
    void setRenderSize(const QSizeF& size) { m_renderSize = size; }
    double startTime() const;
    double duration() const;

    // The chain is rebuilt on every frame; these keep their names for callers.
    void reloadFilters() { updateFilters(); }
    void updateFilters() {}

    static std::shared_ptr<VEMetalImageOutput> filterForFilterSource(
        const std::shared_ptr<VEFilterSource>& filterSource, const std::shared_ptr<VEMetalImageOutput>& reuseFilter);
    std::shared_ptr<VEMetalImageOutput> animationFilterWithReuseFilter(
        const std::shared_ptr<VEMetalImageOutput>& reuseFilter);
    std::shared_ptr<VEMetalImageOutput> effectFilterWithReuseFilter(const std::shared_ptr<VEMetalImageOutput>&)
    {
        return nullptr;
    }
    // Resets the adjustment node and sets it from the clip's colour values.
    static void adjustFilter(VEMetalImageAdjustFilter& node, const VESource& source);

    // ---- Still-image previews --------------------------------------------------
    // One still picture through one node chosen by filter type; the
    // completion gets the filtered picture from the node's render completion
    // (not moved to the main queue). A type the manager cannot apply gives
    // the picture unfiltered, so the completion always comes.

    using PreviewHandler = std::function<void(const QImage&)>;
    void filterWithImage(const QImage& image, int32_t filterType, double intensity,
                         const PreviewHandler& completeHandler);
    void filterWithImageAspect(const QImage& image, int32_t filterType, double aspect,
                               const PreviewHandler& completeHandler);
    void filterWithImage(const QImage& image, int32_t filterType, const PreviewHandler& completeHandler)
    {
        filterWithImageAspect(image, filterType, 1.0, completeHandler);
    }
    void filterCustomLookUpImage(const QImage& image, const QString& lookUpPath, double intensity,
                                 const PreviewHandler& completeHandler);
    void filterCustomLookUpImage(const QImage& image, const QString& lookUpPath, const PreviewHandler& completeHandler)
    {
        filterCustomLookUpImage(image, lookUpPath, 1.0, completeHandler);
    }
    void filterMosaicImage(const QImage& image, int32_t mosaicType, const PreviewHandler& completeHandler);
    // A new node of the preview type table; a pass-through node for a type without one.
    static std::shared_ptr<VEMetalImageOutput> cutsomFilterWithFilterType(int32_t filterType, float intensity);
    static std::shared_ptr<VEMetalImageOutput> cutsomFilterWithFilterType(int32_t filterType);
    // The manager's own node of a video effect (47 to 51) at a progress,
    // made on first use; a pass-through node for any other type.
    std::shared_ptr<VEMetalImageOutput> animationVideoEffectWithAspect(float aspect, int32_t filterType);
    static bool isSupportVideioAnimationWithType(int32_t filterType) { return filterType >= 47 && filterType <= 51; }
    // The progress a video effect node was last given.
    float videoEffectProgress(int32_t filterType) const;

    // ---- Nodes of the last build, for the render and its tests -----------------

    VEMetalImageOutputPtr input() const { return m_input; }
    VEMetalImageOutputPtr output() const { return m_output; }
    const std::vector<std::shared_ptr<VEMetalImageOutput>>& filters() const { return m_filters; }
    const QHash<QString, std::shared_ptr<VEMetalImageOutput>>& cacheFilters() const { return m_cacheFilters; }
    std::shared_ptr<VEMetalImageTailoringFilter> cropFilter() const { return m_cropFilter; }
    std::shared_ptr<VEMetalImageOutput> animationFilter() const { return m_animationFilter; }
    std::shared_ptr<VEMetalImageCanvasFilter> canvasFilter() const { return m_canvasFilter; }
    std::shared_ptr<VEMetalImageGaussianBlurFilter2> gaussianBlurFilter() const { return m_gaussianBlurFilter; }
    std::shared_ptr<VEMetalImageTwoMergeFilter> blendFilter() const { return m_blendFilter; }
    std::shared_ptr<VEMetalImageAdjustFilter> adjustFilter1() const { return m_adjustFilter1; }
    std::shared_ptr<VEMetalImageWhiteBalanceFilter> colorTmpFilter() const { return m_colorTmpFilter; }
    // Whether the last build placed the clip with a canvas node.
    bool usesCanvas() const { return m_usesCanvas; }
    // The size, in the canvas node's output pixels, of the frame the last
    // build draws the clip's picture into pixel for pixel once the picture
    // has that size: the picture goes straight to the canvas node (through
    // the crop node handing it on whole and upright: no animation, effect,
    // colour adjustment or background blur reading it), which fills an
    // upright, untransformed frame whose edges fall on whole pixels, for a
    // clip without key frames. Empty otherwise.
    QSize shownPictureSize() const { return m_shownPictureSize; }

private:
    VEMetalImageOutputPtr appendClipStage(const VEMetalImageOutputPtr& input);
    VEMetalImageOutputPtr appendAnimationStage(const VEMetalImageOutputPtr& input);
    VEMetalImageOutputPtr appendFilterStage(const VEMetalImageOutputPtr& input);
    VEMetalImageOutputPtr appendAdjustmentStage(const VEMetalImageOutputPtr& input);
    VEMetalImageOutputPtr appendCanvasStage(const VEMetalImageOutputPtr& input);
    // Configures the placement node for the clip at the current time; false
    // when the clip already covers the canvas unchanged.
    bool canvasFilterForSource();
    QSize pictureSizeDrawnPixelForPixel() const;

    int32_t m_orientation = 1;
    std::shared_ptr<VESource> m_source;
    double m_currentTime = 0;
    QSizeF m_renderSize = QSizeF(0, 0);
    VEMetalImageOutputPtr m_input;
    VEMetalImageOutputPtr m_output;
    std::vector<std::shared_ptr<VEMetalImageOutput>> m_filters;
    QHash<QString, std::shared_ptr<VEMetalImageOutput>> m_cacheFilters;
    std::shared_ptr<VEMetalImageTailoringFilter> m_cropFilter;
    std::shared_ptr<VEMetalImageOutput> m_animationFilter;
    std::shared_ptr<VEMetalImageCanvasFilter> m_canvasFilter;
    std::shared_ptr<VEMetalImageGaussianBlurFilter2> m_gaussianBlurFilter;
    std::shared_ptr<VEMetalImageTwoMergeFilter> m_blendFilter;
    std::shared_ptr<VEMetalImageAdjustFilter> m_adjustFilter1;
    std::shared_ptr<VEMetalImageWhiteBalanceFilter> m_colorTmpFilter;
    bool m_usesCanvas = false;
    QSize m_shownPictureSize;
    // The video effect nodes of the previews, by type, and their progress.
    QHash<int32_t, std::shared_ptr<VEMetalImageOutput>> m_videoEffects;
    QHash<int32_t, float> m_videoEffectProgress;
};
