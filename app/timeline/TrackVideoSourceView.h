#pragma once
// The clip view of a video clip: the clip's thumbnail strip in its body and,
// while the clip carries its own sound (not separated into a sound clip), the
// waveform along its foot; a black cover over both and the title while the
// clip's file is missing. The view paints the strip's pictures under the title. The strip and the waveform refresh half a second after the
// call that asks for them, and the waveform loads only while the view shows.

#include "timeline/TrackSourceView.h"

class TrackVideoSourceView : public TrackSourceView {
public:
    explicit TrackVideoSourceView(QWidget* parent = nullptr);
    void setSource(const std::shared_ptr<VESource>& source) override;
    void updateSource() override;
    void resetSource() override;
    void updateFileState() override;
    void updateThumbsViewWithTime(double time, int64_t state) override;
    void updateGraphViewWithTime(double time, int64_t state);
    void updateFrameWithZoom(double zoom, int64_t state) override;
    void prepareForReuse() override;

    AudioGraph* graphView() const { return m_graph.get(); }
    VEThumbView* thumbView() const { return m_thumbView; }

protected:
    void layoutParts() override;
    void settled() override;

private:
    // The clip's own sound shows: it has sound, not separated.
    bool showsOwnSound() const;
    bool isShown() const;

    // What the next settling refreshes: the waveform's stretch, and the strip with the highest state asked.
    bool m_graphPending = false;
    int64_t m_stripState = 0;
};
