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
    // In the title's style, at its frame in the body; none shows while empty.
    const QString& subTitleText() const { return m_subText; }
    QRectF subTitleFrame() const;

protected:
    void paintOverTitle(QPainter& painter) const override;

private:
    void updateTitleLabel();

    QString m_subText;
};
