#pragma once
// The render node of one timeline track. For a time on the project timeline
// it picks the clip playing on the track and that clip's neighbours, keeps a
// clip render node for each, joins the current clip with a neighbour through
// its transition node when the time lies in a transition, and lays the
// result over its input (the background and the tracks below) through its
// merge node. A filter clip on the track runs the picture below through its
// filters instead.
//
// The project render drives it from its queue, with the project's read lock
// held while the graph is built; selection and rendering read the model
// only.

#include "Core/Render/VERenderTypes.h"

#include <QSizeF>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class VEProject;
class VESource;
class VETrackItem;
class VESourceRender;
class VEMetalImageTransitionFilter;
class VEMetalImageTwoMergeFilter;

class VELayerRender {
public:
    VELayerRender();
    ~VELayerRender();
    VELayerRender(const VELayerRender&) = delete;
    VELayerRender& operator=(const VELayerRender&) = delete;

    static std::vector<std::shared_ptr<VELayerRender>> rendersForProject(const std::shared_ptr<VEProject>& project,
                                                                         const QSizeF& renderSize);
    static std::shared_ptr<VELayerRender> renderForTrackItem(const std::shared_ptr<VETrackItem>& track,
                                                             const QSizeF& renderSize);
    // A layer without a track when the index is past the project's tracks.
    static std::shared_ptr<VELayerRender> renderForProject(const std::shared_ptr<VEProject>& project,
                                                           uint64_t layerIndex, const QSizeF& renderSize);

    std::shared_ptr<VETrackItem> trackItem() const { return m_trackItem; }
    // The same track again re-selects; another track rebuilds.
    void setTrackItem(const std::shared_ptr<VETrackItem>& track);
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double time);
    QSizeF renderSize() const { return m_renderSize; }
    void setRenderSize(const QSizeF& size);
    double fps() const { return m_fps; }
    void setFps(double fps);
    double rate() const { return m_rate; }
    void setRate(double rate);
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool preview);
    // 1: only video and image clips may show.
    int64_t supportOperationSourceType() const { return m_supportOperationSourceType; }
    void setSupportOperationSourceType(int64_t type) { m_supportOperationSourceType = type; }
    // Whether the input of the next graph build is fully transparent (a
    // clear background with nothing drawn on it yet): the merge then hands
    // the layer's picture on instead of composing it over nothing.
    bool inputIsClear() const { return m_inputIsClear; }
    void setInputIsClear(bool clear) { m_inputIsClear = clear; }

    void reloadSources();
    void updateSources();
    // Whether the clip was previous, current or next before the call; the
    // layer re-selects in every case.
    bool updateForSource(const std::shared_ptr<VESource>& source);
    bool updateForSourceID(const QString& sourceID);
    bool canVisibleWithSource(const VESource& source) const;
    void clear();
    int64_t layerIndex() const;

    VEMetalImageOutputPtr appendRenderPipelForTime(double time, const VEMetalImageOutputPtr& input);
    VEMetalImageOutputPtr appendRenderPipelForInput(const VEMetalImageOutputPtr& input);

    void renderWithComplention(const VEFrameComplention& complention) { render(0, complention); }
    void previewWithComplention(const VEFrameComplention& complention) { render(1, complention); }
    void encoderForTime(double, const VEFrameComplention& complention) { render(2, complention); }
    void renderForTime(double time, const VEFrameComplention& complention);
    // Mode 0 playback, 1 scrub, 2 export.
    void render(int32_t mode, const VEFrameComplention& complention);
    // The clip nodes a render request at the current time asks for their
    // pictures (the current clip, and its partner in a shared transition).
    std::vector<std::shared_ptr<VESourceRender>> askedRenders();
    // The clip at the current time when its file cannot be read, or its
    // path holds no file: the layer draws nothing for it, as for a missing file.
    std::shared_ptr<VESource> unreadableSource();

    std::shared_ptr<VESource> preSource() const { return m_preSource; }
    std::shared_ptr<VESource> currentSource() const { return m_currentSource; }
    std::shared_ptr<VESource> nextSource() const { return m_nextSource; }
    std::shared_ptr<VESourceRender> preRender() const { return m_preRender; }
    std::shared_ptr<VESourceRender> currentRender() const { return m_currentRender; }
    std::shared_ptr<VESourceRender> nextRender() const { return m_nextRender; }
    std::shared_ptr<VEMetalImageTransitionFilter> transformFilter() const { return m_transformFilter; }
    std::shared_ptr<VEMetalImageTwoMergeFilter> blendFilter() const { return m_blendFilter; }
    VEMetalImageOutputPtr input() const { return m_input; }
    VEMetalImageOutputPtr output() const { return m_output; }

    // Where the time lies in the current clip's transitions.
    struct Windows {
        bool head = false;
        bool tail = false;
        bool blend = false;
        bool headPartner = false;
        bool tailPartner = false;
        float t = 0; // clip time, in single precision: the windows and progress use it
        float u = 0; // time into the tail transition
        // The clip time as the layer holds it: what the clip is read at. In
        // single precision a time past 32 s lies up to 4 us early, before
        // the picture it falls on, and the clip showed the one before.
        double clipTime = 0;
    };
    Windows windows() const;
    // The arrangement case 'A' to 'G' of the last graph build, 0 when none ran.
    char arrangement() const { return m_arrangement; }

private:
    // The project's read lock, then the layer's mutex: see the source.
    class Hold;
    std::shared_ptr<VEProject> trackProject();

    void selectSources();
    std::shared_ptr<VESourceRender> makeRender(const std::shared_ptr<VESource>& source, bool withPreview) const;
    void ensureTransitionNode();
    VEMetalImageOutputPtr buildTransition();
    void setSideParameters(const VESource& source, int index);
    // The clip node's graph at the clip time with no input; none when the clip shows nothing.
    VEMetalImageOutputPtr clipOutput(const std::shared_ptr<VESourceRender>& node, double clipTime);
    bool trackDraws() const;

    std::recursive_mutex m_mutex;
    std::shared_ptr<VETrackItem> m_trackItem;
    double m_currentTime = 0;
    QSizeF m_renderSize = QSizeF(0, 0);
    double m_fps = 0;
    double m_rate = 1.0;
    bool m_isPreview = false;
    bool m_inputIsClear = false;
    int64_t m_supportOperationSourceType = 0;
    std::shared_ptr<VESource> m_preSource, m_currentSource, m_nextSource;
    // The clip at the current time whose path holds no file (a FIFO, a
    // device, a link that loops): it is never drawn, and is named as unreadable.
    std::shared_ptr<VESource> m_refusedSource;
    std::shared_ptr<VESourceRender> m_preRender, m_currentRender, m_nextRender;
    std::shared_ptr<VEMetalImageTransitionFilter> m_transformFilter;
    std::shared_ptr<VEMetalImageTwoMergeFilter> m_blendFilter;
    VEMetalImageOutputPtr m_input;
    VEMetalImageOutputPtr m_output;
    char m_arrangement = 0;
};
