#pragma once
// What the media bin shows while its folder has nothing and no search is
// typed: a drop area with the import button and its invitation, and the
// four recording tiles (Screen, Camera, iOS, Audio); in the favourites
// folder only "No Favorite". It takes no drops itself: the bin lights its
// drop area. Two layouts: wide (tiles in one row) and compact (two rows).
#include "media/MediaListViewDelegate.h"

#include <QWidget>

#include <functional>
#include <memory>

class CustomMenu;
class QLabel;
class QPushButton;
class TLFolder;

class MediaEmptyView : public QWidget {
    Q_OBJECT
public:
    // The recorder kind (1 screen, 2 camera, 4 iOS device, 8 audio), the
    // device for the iOS recorder, and the tile's button.
    using RecordHandle = std::function<void(int kind, const MediaRecordDevice& device, QWidget* sender)>;

    explicit MediaEmptyView(QWidget* parent = nullptr);
    ~MediaEmptyView() override;

    void setRecordHandle(RecordHandle handle) { m_recordHandle = std::move(handle); }
    void setImportHandle(std::function<void()> handle) { m_importHandle = std::move(handle); }
    void setTlFolder(std::shared_ptr<TLFolder> folder);
    void setIsFullSizeMode(bool fullSize);
    bool isFullSizeMode() const { return m_isFullSizeMode; }
    // Running recorders: their tiles are dimmed and ignore clicks.
    void setRecodeType(int bits);
    void setIsDragFileEnter(bool entered);
    // The pointer in the view's own bottom-left coordinates; (-1, -1) when it left.
    void setMouseMovePoint(const QPointF& point);
    bool isDropAreaLit() const { return m_lit; }
    // Re-reads the iOS devices: the iOS tile's title and status dot.
    void connectDeviceChanged();
    const MediaRecordDevice& currentDevice() const { return m_currentDevice; }

    // The tiles' buttons in order Screen, Camera, iOS, Audio; the parts a test or the bin reaches.
    QPushButton* recordButton(int index) const { return m_tiles[index].button; }
    QWidget* recordTile(int index) const { return m_tiles[index].view; }
    QLabel* recordTitle(int index) const { return m_tiles[index].title; }
    QWidget* dragInfoView() const { return m_dragInfo; }
    QLabel* collectEmptyLbl() const { return m_collectEmpty; }
    QWidget* iosColorView() const { return m_iosDot; }
    CustomMenu* deviceMenu() const { return m_menu.get(); }
    // The device menu's answer: an entry's dictionary, or none.
    void deviceMenuClicked(const std::optional<QVariantMap>& item, QWidget* sender);

    void record(int index);
    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Tile {
        QWidget* view = nullptr;
        QPushButton* button = nullptr;
        QLabel* title = nullptr;
        int bit = 0;
    };
    void layoutParts();
    void applyLight(bool lit);

    RecordHandle m_recordHandle;
    std::function<void()> m_importHandle;
    std::shared_ptr<TLFolder> m_folder;
    bool m_isFullSizeMode = false;
    bool m_isDragFileEnter = false;
    bool m_lit = false;
    int m_recodeType = 0;
    QPointF m_mouseMovePoint{-1, -1};
    MediaRecordDevice m_currentDevice;
    std::unique_ptr<CustomMenu> m_menu;

    QWidget* m_contend = nullptr;
    QWidget* m_dragInfo = nullptr;
    QLabel* m_dragTitle = nullptr;
    QWidget* m_importHolder = nullptr;
    QPushButton* m_importBtn = nullptr;
    Tile m_tiles[4];
    QWidget* m_iosDot = nullptr;
    QLabel* m_collectEmpty = nullptr;
};
