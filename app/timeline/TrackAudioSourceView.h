#pragma once
// The clip view of a sound clip: its waveform behind the body's parts, a
// black cover while the file is missing, nothing for media without sound.

#include "timeline/TrackSourceView.h"

class TrackAudioSourceView : public TrackSourceView {
public:
    explicit TrackAudioSourceView(QWidget* parent = nullptr);

    void setSource(const std::shared_ptr<VESource>& source) override;
    void updateSource() override;
    void resetSource() override;
    void updateFileState() override;
    void updateThumbsViewWithTime(double time, int64_t state) override;
    void updateFrameWithZoom(double zoom, int64_t state) override;
    void prepareForReuse() override;

    AudioGraph* graphView() const { return m_graph.get(); }

protected:
    void layoutParts() override;
    void settled() override;

private:
    bool hasSound() const;
    bool isOnScreen(const QWidget* widget) const;
    void refreshWaveform();

};
