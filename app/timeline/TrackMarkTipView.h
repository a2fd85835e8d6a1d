#pragma once
// The tip the ruler shows while the pointer rests on a marker: its name,
// its time code and its note, on a dark bordered panel.

#include "platform/ui/BottomLeftView.h"

#include <memory>

class QLabel;
struct TrackMark;

class TrackMarkTipView : public ui::BottomLeftView {
public:
    explicit TrackMarkTipView(QWidget* parent = nullptr);

    const std::shared_ptr<TrackMark>& trackMark() const { return m_trackMark; }
    // Fills the labels; the time at the current project's frame rate.
    void setTrackMark(const std::shared_ptr<TrackMark>& mark);
    void setFrame(const QRectF& frame) override;

    QLabel* nameLbl() const { return m_nameLbl; }
    QLabel* timeLbl() const { return m_timeLbl; }
    QLabel* contentLbl() const { return m_contentLbl; }

private:
    std::shared_ptr<TrackMark> m_trackMark;
    ui::BottomLeftView* m_contendView = nullptr;
    QLabel* m_nameLbl = nullptr;
    QLabel* m_timeLbl = nullptr;
    QLabel* m_contentLbl = nullptr;
};
