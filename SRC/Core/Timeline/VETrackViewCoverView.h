#pragma once
// A view that lays a coloured content view inside optional insets and lets
// mouse events through to the views behind only while editing is allowed,
// so it can cover a part of the timeline and block input there.

#include "platform/ui/BottomLeftView.h"

class VETrackViewCoverView : public ui::BottomLeftView {
public:
    struct Insets {
        double top = 0, left = 0, bottom = 0, right = 0;
    };

    explicit VETrackViewCoverView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isCanEdit() const { return m_isCanEdit; }
    void setIsCanEdit(bool canEdit) { m_isCanEdit = canEdit; }
    QColor coverBackgroundColor() const { return m_coverBackgroundColor; }
    void setCoverBackgroundColor(const QColor& color);
    // Made on first read.
    ui::BottomLeftView* contentView();
    bool hasContentView() const { return m_contentView != nullptr; }
    Insets insets() const { return m_insets; }
    void setInsets(const Insets& insets);
    void setFrame(const QRectF& frame) override;
    void updateContentFrame();

protected:
    bool event(QEvent* event) override;

private:
    bool m_isCanEdit = false;
    QColor m_coverBackgroundColor;
    ui::BottomLeftView* m_contentView = nullptr;
    Insets m_insets;
};
