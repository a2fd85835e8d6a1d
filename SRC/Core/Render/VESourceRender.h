#pragma once
// The render node of one clip: it owns the clip's frame reader and filter
// chain, keeps the clip-local time (0 = the clip's start on the timeline),
// builds its piece of the graph (reader node, then filter chain) and asks
// the reader for the frame of the current time and pushes it through that
// graph. A filter clip has no picture of its own: its chain filters the
// picture handed in from below.
//
// The node takes no lock of its own; its owner drives it from the project
// render's queue (or, for previews, from one thread). A reader that calls
// back after the node is gone pushes nothing.

#include "Core/Metal/VEMetalImageOutputProtocal.h"

#include <QSizeF>

#include <memory>

class VESource;
class VESourceReader;
class VEFiltersManager;
class VEMetalImageInput;

class VESourceRender : public std::enable_shared_from_this<VESourceRender> {
public:
    VESourceRender();
    virtual ~VESourceRender();
    VESourceRender(const VESourceRender&) = delete;
    VESourceRender& operator=(const VESourceRender&) = delete;

    // None for an empty clip.
    static std::shared_ptr<VESourceRender> renderForSource(const std::shared_ptr<VESource>& source,
                                                           const QSizeF& renderSize);
    static std::shared_ptr<VESourceRender> renderForSource(const std::shared_ptr<VESource>& source,
                                                           const QSizeF& renderSize, bool preview);

    // A new filter chain and reader for the clip.
    void setSource(const std::shared_ptr<VESource>& source);
    std::shared_ptr<VESource> source() const { return m_source; }
    void reloadSource();
    void updateSource();
    void resetSource();
    void freeSource();

    // Clamped to 0 ... the media length (divided by the speed for video
    // and audio clips); handed to the reader and the filter chain.
    void setCurrentTime(double time);
    double currentTime() const { return m_currentTime; }
    // Whole pixels, ties to even; an unchanged size does nothing.
    void setRenderSize(const QSizeF& size);
    QSizeF renderSize() const { return m_renderSize; }
    double fps() const { return m_fps; }
    void setFps(double fps);
    double rate() const { return m_rate; }
    void setRate(double rate);
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool preview);
    double startTime() const;
    double duration() const;

    VEMetalImageOutputPtr appendRenderPipelForTime(double time, const VEMetalImageOutputPtr& input);
    // The end node of the clip's graph on the input (the input itself when
    // the clip shows nothing).
    VEMetalImageOutputPtr appendRenderPipelForInput(const VEMetalImageOutputPtr& input);

    // Ask the reader for the current frame in playback, scrub or export
    // fashion and push it through the graph; the callback gets the end node
    // of the whole graph and its texture.
    virtual void renderWithComplention(const VEMetalImageHander& complention);
    void previewWithComplention(const VEMetalImageHander& complention);
    void encoderWithComplention(const VEMetalImageHander& complention);

    // The media time a frame at clip time t is pushed at: the timeline time.
    static foundation::MediaTime frameTime(double seconds);

    std::shared_ptr<VESourceReader> sourceReader() const { return m_sourceReader; }
    // The clip's file exists but holds nothing its reader can show.
    bool isUnreadable() const;
    // Nothing was at the clip's path when its reader was given it.
    bool isMissingFile() const;
    std::shared_ptr<VEFiltersManager> filtersManager() const { return m_filtersManager; }
    VEMetalImageOutputPtr input() const { return m_input; }
    VEMetalImageOutputPtr output() const { return m_output; }
    // The picture source the last graph was built from (none when the clip
    // showed nothing then): a picture that arrives later is not wired in.
    std::shared_ptr<VEMetalImageInput> wiredPicture() const { return m_wiredPicture.lock(); }

protected:
    enum class Mode { Play, Review, Encoder };
    void requestFrame(Mode mode, const VEMetalImageHander& complention);
    // The clip start as read at the last time set.
    double clipStart() const { return m_clipStart; }

    std::shared_ptr<VESource> m_source;
    double m_currentTime = 0;
    double m_clipStart = 0;
    QSizeF m_renderSize = QSizeF(0, 0);
    double m_fps = 0;
    double m_rate = 0;
    bool m_isPreview = false;
    std::shared_ptr<VESourceReader> m_sourceReader;
    std::shared_ptr<VEFiltersManager> m_filtersManager;
    VEMetalImageOutputPtr m_input;
    VEMetalImageOutputPtr m_output;
    std::weak_ptr<VEMetalImageInput> m_wiredPicture;
};

// The node of the resource browsers' animated previews: a free-standing clip
// whose time starts at 0, its graph built anew at each render.
class VESourceAnimationRender : public VESourceRender {
public:
    static std::shared_ptr<VESourceAnimationRender> renderForSource(const std::shared_ptr<VESource>& source,
                                                                    const QSizeF& renderSize);
    static std::shared_ptr<VESourceAnimationRender> renderForSource(const std::shared_ptr<VESource>& source,
                                                                    const QSizeF& renderSize, bool preview);
    void renderWithComplention(const VEMetalImageHander& complention) override;
};
