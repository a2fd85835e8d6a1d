#pragma once
// A scroll view whose content runs the full width under its vertical scroll
// bar, with a slim scroller laid over the content's right edge and kept
// below the header of the table it shows.

#include <QScrollArea>

class ZBaseScroller;

class VEOverlayScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit VEOverlayScrollView(QWidget* parent = nullptr);

    qint64 headerOffset() const { return headerOffset_; }
    void setHeaderOffset(qint64 offset) { headerOffset_ = offset; }
    // The height of the header of the table inside, 0 without one.
    qint64 tableHeaderOffsetFromSuperview() const;
    // Lays the overlay scroller out.
    void tile();

    ZBaseScroller* scroller() const { return scroller_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    qint64 headerOffset_ = 0;
    ZBaseScroller* scroller_;
};
