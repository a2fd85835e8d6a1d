#pragma once
// The clip view of a text clip: the base view in the text colours, with a
// small label that shows the text of an animated-text clip.

#include "timeline/TrackSourceView.h"

class TrackTextSourceView : public TrackSourceView {
public:
    explicit TrackTextSourceView(QWidget* parent = nullptr);
    void setSource(const std::shared_ptr<VESource>& source) override;
    void prepareForReuse() override;
    void updateSource() override;
    QLabel* subLable() const { return m_subLable; }

protected:
    void layoutParts() override;

private:
    void updateTitleLabel();

    QLabel* m_subLable = nullptr;
};
