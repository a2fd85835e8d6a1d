#pragma once
// A cover for the track rows: an inner view inset by edge insets, in a
// background colour, that passes the pointer's presses, moves and releases on
// to the view below only while editing is allowed.

#include "platform/ui/BottomLeftView.h"

#include <QMargins>

class TrackViewCoverView : public ui::BottomLeftView {
public:
    explicit TrackViewCoverView(QWidget* parent = nullptr);

    ui::BottomLeftView* contentView() const { return m_contentView; }
    // Top, left, bottom and right, in points.
    QMarginsF insets() const { return m_insets; }
    void setInsets(const QMarginsF& insets);
    void setCoverColor(const QColor& color);
    bool isCanEdit() const { return m_isCanEdit; }
    void setIsCanEdit(bool canEdit);
    void setFrame(const QRectF& frame) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void layoutContent();

    ui::BottomLeftView* m_contentView = nullptr;
    QMarginsF m_insets;
    bool m_isCanEdit = false;
};
