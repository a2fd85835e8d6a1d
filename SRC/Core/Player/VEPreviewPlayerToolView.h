#pragma once
// The bottom tool bar of the engine's preview pane: one edit tool strip over
// the whole bar with a fixed row of items (tags 0 to 8): the edit-handle
// mode list, play, one frame back, one frame forward, the rate list, the zoom
// list, the aspect list, the snapshot button and the volume button. The pane
// is its delegate and acts on the items by their tags.

#include "Core/Player/VEEditToolView.h"

#include <QWidget>

class QLabel;
class VEEditToolViewDelegate;

class VEPreviewPlayerToolView : public QWidget {
    Q_OBJECT
public:
    explicit VEPreviewPlayerToolView(QWidget* parent = nullptr);

    VEEditToolViewDelegate* delegate() const { return m_delegate; }
    // Handed on to the strip, which reports the item events to it.
    void setDelegate(VEEditToolViewDelegate* delegate);
    VEEditToolView* toolView() const { return m_toolView; }

    // The nine items, each with its tag, in tag order; every frame is
    // (x, 10, width, 20).
    static VEEditToolView::Items fetchItems();

    // At the bar's right end, the notice that playback has no sound device
    // (it runs on the silent one); hidden while a device plays.
    void setSoundDeviceAvailable(bool available);
    QLabel* soundNoticeLabel() const { return m_soundNotice; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VEEditToolViewDelegate* m_delegate = nullptr;
    VEEditToolView* m_toolView;
    QLabel* m_soundNotice = nullptr;
};
