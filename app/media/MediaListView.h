#pragma once
// The editor's "Media" tab: the items of the open project's media list that
// belong to the folder the sidebar shows, as a list with columns or as a
// grid of thumbnails, with the import and record controls and the search
// field above them. Every gesture goes to the delegate. Main thread only.
#include "media/MediaTipView.h"
#include "uikit/CustomCornerView.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <optional>
#include <memory>
#include <vector>

class CustomMenu;
class DeviceAlertWindow;
class FileRelocateWindow;
struct FileDragModel;
class MediaEmptyView;
class MediaListViewDelegate;
class MediaThumbPreview;
class QMimeData;
class QMouseEvent;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QWidget;
class QLabel;
class TLFolder;
class VEProject;
struct TLMediaSource;

class MediaListView : public CustomCornerView {
    Q_OBJECT
public:
    using Sources = std::vector<std::shared_ptr<TLMediaSource>>;

    explicit MediaListView(QWidget* parent = nullptr);
    ~MediaListView() override;

    void setDelegate(MediaListViewDelegate* delegate) { m_delegate = delegate; }
    void setProject(std::shared_ptr<VEProject> project);
    std::shared_ptr<VEProject> project() const { return m_project; }
    // Hides the import and record controls for the favourites folder.
    void setTlFolder(std::shared_ptr<TLFolder> folder);
    std::shared_ptr<TLFolder> tlFolder() const { return m_folder; }
    void setRecodeType(int bits);
    int recodeType() const { return m_recodeType; }
    void setIsFullSizeMode(bool fullSize);
    bool isFullSizeMode() const { return m_isFullSizeMode; }
    void setIsThumbnailMode(bool thumbnails);
    bool isThumbnailMode() const { return m_isThumbnailMode; }

    // Items of the shown folder (all favourites in the favourites folder)
    // whose name holds the search text, newest import first. The display
    // follows on the next turn of the event loop.
    void reloadData();
    const Sources& sourceArrM() const { return m_sources; }
    const Sources& selectMediaSources() const { return m_selected; }
    bool isEmptyViewShown() const;

    void cancelSelectFiles();
    void selectAllFiles();
    // Makes the shown items whose files are at `paths` the whole selection.
    void selectFiles(const QStringList& paths);
    bool canRename() const { return selectedIndexes().size() == 1; }
    // Renames the one selected item in place: a field over its name holds the
    // name without its extension; the edit's end names the item (one undo
    // step) unless the text is empty or unchanged. The file keeps its name.
    void reName();
    // The field of the rename under way; none otherwise.
    QLineEdit* renameField() const;
    // The item's new name for the typed text: the old extension is added
    // unless the text already ends with it; empty when nothing changes.
    static QString renamedFileName(const QString& fileName, const QString& typed);
    bool canDeleteSelectedFiles() const { return !selectedIndexes().isEmpty(); }
    static bool isFilePathValid(const QString& path);

    // The column dictionaries ("identifier", "title", "width") in display order.
    const QVariantList& columnInfoArrM() const { return m_columns; }
    static QVariantList defaultColumns();

    // Removes the items from the project's media list. When a clip uses an
    // item's file and no other entry that stays in the list has that file,
    // the user is asked first, and the items' clips go too. `completion`
    // hears whether anything was deleted.
    void deleteMediaSources(const Sources& items, const std::function<void(bool)>& completion);
    void deleteSelectFiles();
    // Every item whose own folder is the shown one, the search aside.
    void deleteAllMediaSources();
    // Marks the items as favourites or not and saves the store.
    void updateMediaSource(const Sources& items, bool collectState);

    // The context menu for a right click at `pos` of the current display
    // (its viewport's coordinates): the click selects the item under it
    // unless it is selected already. No menu for an empty bin.
    void rightMouseDown(const QPoint& pos, const QPoint& globalPos);
    CustomMenu* contextMenu() const { return m_contextMenu.get(); }
    // The menu's answer, by the chosen entry's title; none when it closed.
    void contextMenuClicked(const std::optional<QVariantMap>& item);
    // Where "Open in Folder" goes (the file manager by default). A test replaces it.
    void setRevealer(std::function<void(const QString&)> revealer) { m_revealer = std::move(revealer); }
    // The delete question; answers true for "Delete". A test replaces it.
    void setDeleteQuestion(std::function<bool()> question) { m_deleteQuestion = std::move(question); }

    void setSearchText(const QString& text);
    // The File menu's import: the open panel at the remembered folder.
    void importFile();
    // The import controls: the open panel (files of the importable types) as
    // a sheet; the chosen files go to the delegate and the last one's folder
    // is where the next panel opens.
    void importMediaSource();
    // Runs the open panel from `start` with the name filters and calls `done`
    // with the chosen files (none when cancelled). A test replaces it.
    using OpenPanel = std::function<void(const QString& start, const QStringList& filters,
                                         std::function<void(const QList<QUrl>&)> done)>;
    void setOpenPanel(OpenPanel panel) { m_openPanel = std::move(panel); }

    // The record controls: a menu of the four recorders, the running ones
    // disabled, the iOS entry listing the AirPlay sender and the USB devices.
    void recordAction();
    CustomMenu* recordMenu() const { return m_recordMenu.get(); }
    // The menu's answer: an entry's dictionary, or none when it closed.
    void recordMenuClicked(const std::optional<QVariantMap>& item);
    DeviceAlertWindow* deviceNotConnectWindow() const { return m_deviceNotConnectWindow; }

    // Starts the drag of a payload (a QDrag by default); the mime data is
    // handed over. A test replaces it.
    using DragStarter = std::function<void(QMimeData*, const QPixmap&)>;
    void setDragStarter(DragStarter starter) { m_dragStarter = std::move(starter); }

    // The grid tile under the pointer, and whether it shows its favourite
    // star and add button (-1: none).
    int hoverItem() const { return m_hoverRow; }
    bool hoverShowsStar() const { return m_hoverStar; }
    bool hoverShowsAddBtn() const { return m_hoverAdd; }
    // The hover preview of the video tile under the pointer.
    MediaThumbPreview& thumbPreview() const { return *m_preview; }

    // The tip over a list row (none while the pointer is elsewhere).
    void addSouceTipView();
    void removeSouceTipView();
    MediaTipView* souceTipView() const { return m_tip; }
    // The list row under the pointer (-1: none).
    int listHoverRow() const { return m_listHoverRow; }

    // Opens the missing-file sheet for the paths (exactly one in practice),
    // unless a bin of the process already shows one.
    void showFilePathInValidAlert(const QStringList& paths);
    FileRelocateWindow* fileRelocateWindow() const;
    static bool isRelocateSheetOpen();
    // Asks where the file of `oldPath` went (a file of the same extension)
    // and points the shown item, or else the clips, at it.
    void reConnectSource(const QString& oldPath);
    // Gives the item the new path unless another item already has it, in
    // which case that item becomes the selection.
    void updateSource(const std::shared_ptr<TLMediaSource>& item, const QString& newPath);
    // Re-checks an item's file: a missing file marks the item (reported when
    // `post`); a file that is back is always reported ("FileNotExistsNoti").
    static void updateThumbImg(TLMediaSource& item, bool post);

    // The last message the bin showed the user (a refused drop).
    const QString& lastMessage() const { return m_lastMessage; }

    // Widgets a test or the editor's layout reaches.
    QTableWidget* listTableView() const { return m_table; }
    QListWidget* listCollectionView() const { return m_grid; }
    QLineEdit* searchField() const { return m_search; }
    MediaEmptyView* mediaEmptyView() const { return m_empty; }
    // The editor refreshed its device lists: the empty bin's iOS tile follows.
    void connectDeviceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The open panel titled `title` (the test's stand-in when set), from
    // `start`, for one file or `several`.
    void openFilePanel(const QString& title, const QString& start, const QStringList& filters, bool several,
                       const std::function<void(const QList<QUrl>&)>& done);
    QList<int> selectedIndexes() const;
    Sources selectedSources() const;
    // Whether a drag carries a file of an importable type first; the bin's
    // own payloads carry none.
    bool acceptsDrag(const QMimeData* data) const;
    // The stock file a drag carries (a stock browser's tile), if it carries one.
    static std::shared_ptr<FileDragModel> stockPayload(const QMimeData* data);
    std::shared_ptr<TLMediaSource> sourceAt(int row) const;
    bool gridMouseEvent(QMouseEvent* event);
    bool listMouseEvent(QMouseEvent* event);
    // `pictureX`: the pointer across the tile's picture, where a video's
    // preview takes its first frame.
    void setHoverRow(int row, double pictureX = 0);
    void listHover(const QPoint& pos);
    void setListHoverRow(int row);
    void clickStar(const std::shared_ptr<TLMediaSource>& item);
    // Drags one item out as a file payload; false when it cannot go (a file
    // that is missing, a kind that is not media).
    bool beginDrag(const std::shared_ptr<TLMediaSource>& item, const QPixmap& image);
    void fileStateChanged(const QString& path);
    void showDeviceNotConnectWindow();
    void relocateAction(const QStringList& paths, int action);
    void tlImportExitFileNoti(const QString& path);
    void refreshDisplay();
    // The list row's cells from its item.
    void fillListRow(int row);
    // The rows and tiles of the items at `path` show them again.
    void refreshItemsAt(const QString& path);
    // A drag of importable files is taken as a copy.
    void answerDrag(QDragMoveEvent* event);
    void listSelectionChanged();
    void gridSelectionChanged();
    void applyTopBar();
    void updateLanguage();

    MediaListViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    std::shared_ptr<TLFolder> m_folder;
    int m_recodeType = 0;
    bool m_isFullSizeMode = false;
    bool m_isThumbnailMode = false;
    bool m_reloading = false;
    Sources m_sources;
    Sources m_selected;
    QVariantList m_columns;
    std::function<bool()> m_deleteQuestion;
    DragStarter m_dragStarter;
    OpenPanel m_openPanel;
    std::unique_ptr<CustomMenu> m_recordMenu;
    std::unique_ptr<CustomMenu> m_contextMenu;
    std::function<void(const QString&)> m_revealer;
    DeviceAlertWindow* m_deviceNotConnectWindow = nullptr;
    QPointer<MediaTipView> m_tip;
    QPointer<QLineEdit> m_renameField;
    bool m_renameSettling = false;
    int m_listHoverRow = -1;
    int m_hoverRow = -1;
    bool m_hoverStar = false;
    bool m_hoverAdd = false;
    MediaThumbPreview* m_preview = nullptr;
    // The press a drag starts from: its row (-1 none), place and verdict.
    int m_pressRow = -1;
    QPoint m_pressPoint;
    bool m_pressValid = false;

    QWidget* m_contend = nullptr;
    QWidget* m_header = nullptr;
    QPushButton* m_importBtn = nullptr;
    QPushButton* m_recordBtn = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_modeBtn = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTableWidget* m_table = nullptr;
    QListWidget* m_grid = nullptr;
    MediaEmptyView* m_empty = nullptr;
    QString m_lastMessage;
};
