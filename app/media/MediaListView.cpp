/*
 * Shows the media items of one project folder as a thumbnail grid or a column list, and turns
 * clicks, menus, drags, drops and file panels into calls on the delegate. reloadData filters and
 * sorts the project's items into m_sources, and a zero timer then lets refreshDisplay rebuild both
 * widgets from it. After that, row n of either widget stands for m_sources[n]; between the two
 * steps the rows can be stale, so row numbers are checked before use. Changes made elsewhere
 * arrive as notifications. Both a project and a folder must be set before items appear.
 */
#include "media/MediaListView.h"

#include "media/CustomHeaderCell.h"
#include "media/DeviceAlertWindow.h"
#include "media/FileDragModel.h"
#include "media/FilesAndFoldersDialog.h"
#include "media/FileRelocateWindow.h"
#include "media/MediaEmptyView.h"
#include "media/MediaText.h"
#include "media/MediaTipView.h"
#include "media/MediaListCell.h"
#include "media/MediaListRowView.h"
#include "media/MediaListViewDelegate.h"
#include "media/MediaThumbItem.h"
#include "media/MediaThumbPreview.h"
#include "media/TLDataManager.h"
#include "projects/TLFolder.h"
#include "projects/TLFolderManager.h"
#include "shell/TLMediaModel.h"
#include "projects/TLMediaSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BottomLeftFrame.h"
#include "editing/ProjectEditManager.h"
#include "editing/VEUndoRedoManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectInfoWindow.h"
#include "Core/Export/VEMediaProbe.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "shell/MainMenu.h"
#include "uikit/CustomMenu.h"
#include "uikit/OpenOutside.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"
#include "uikit/TLAlertView.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QAbstractItemView>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// Read once, in the constructor. A stored list replaces the default columns as a whole.
const QString kColumnsKey = QStringLiteral("columnInfoArrMKey");
const QString kListUpdate = QStringLiteral("TLMediaSourceListUpdateNoti");
const QString kListLanguageUpdate = QStringLiteral("kLocalizedLanguageUpdateNotificationKey");
const QString kFileState = QStringLiteral("FileNotExistsNoti");
const QString kImportExitFile = QStringLiteral("TLImportExitFileNoti");
const QString kInfoUpdate = QStringLiteral("TLMediaSourceInfoUpdateNoti");

// Which device of the record menu an entry stands for: -1 the AirPlay
// sender, else the index in the USB list at the time the menu was built.
const QString kListDeviceIndexKey = QStringLiteral("MediaRecordDeviceIndexKey");
// Read in recordMenuClicked. An entry without this key yields action 0, which is refused there.
const QString kActionTypeKey = QStringLiteral("ItemActionTypeKey");
// How far the pointer moves from the press, in either direction, before an item is dragged.
constexpr int kDragDistance = 5;

// The width is kept as a string, 180 as "180", and the constructor turns it back into a number.
QVariantMap column(const QString& identifier, const char* title, double width)
{
    return {{QStringLiteral("identifier"), identifier},
            {QStringLiteral("title"), mediaText(QString::fromLatin1(title))},
            {QStringLiteral("width"), QString::number(width)}};
}

QColor white(double alpha)
{
    QColor c(Qt::white);
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

// Titles go through mediaText on every call, which updateLanguage relies on to get fresh ones. The
// name column must come first: the header's move handler and reName both count on it.
QVariantList MediaListView::defaultColumns()
{
    return {column(MediaListCell::kName, "Name", 180),          column(MediaListCell::kUsed, "Use", 50),
            column(MediaListCell::kLength, "Duration", 80),     column(MediaListCell::kSize, "Resolution", 80),
            column(MediaListCell::kFrame, "Frame Rate", 80),    column(MediaListCell::kSample, "Sample Rate", 80),
            column(MediaListCell::kSourceType, "Type", 80),     column(MediaListCell::kAddData, "Date Created", 144)};
}

// Builds the header bar, the two displays in a stack and the empty view beside them, then connects
// everything. The mode setters come last because they touch these widgets and ask for a reload.
MediaListView::MediaListView(QWidget* parent)
    : CustomCornerView(parent)
{
    const SystemColorManager& colors = SystemColorManager::systemColorManager();
    rightTopValue = 10;
    rightBottomValue = 10;
    drawFillColor = colors.viewBG();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Holds the header and the stack. refreshDisplay shows either this widget or m_empty, so the
    // two share the outer layout.
    m_contend = new QWidget(this);
    outer->addWidget(m_contend);
    auto* column = new QVBoxLayout(m_contend);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(m_contend);
    m_header->setFixedHeight(40);
    // Without this the palette's window colour set below would not be painted for a child widget.
    m_header->setAutoFillBackground(true);
    QPalette headerPalette = m_header->palette();
    headerPalette.setColor(QPalette::Window, white(0.02));
    m_header->setPalette(headerPalette);
    auto* bar = new QHBoxLayout(m_header);
    bar->setContentsMargins(15, 9, 15, 9);
    bar->setSpacing(6);
    const QString buttonStyle = QStringLiteral(
        "QPushButton { color: rgba(255,255,255,222); background: rgba(255,255,255,20); border: none;"
        " border-radius: 4px; padding: 0 12px; }");
    m_importBtn = new QPushButton(m_header);
    m_recordBtn = new QPushButton(m_header);
    for (QPushButton* b : {m_importBtn, m_recordBtn}) {
        b->setFixedHeight(22);
        b->setStyleSheet(buttonStyle);
        b->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
        bar->addWidget(b);
    }
    bar->addStretch(1);
    m_search = new QLineEdit(m_header);
    m_search->setFixedSize(160, 24);
    m_search->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 12, QFont::Medium));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { color: rgba(255,255,255,222); background: rgb(31,31,31);"
                                           " border: 1px solid transparent; border-radius: 12px; padding: 0 10px; }"));
    bar->addWidget(m_search);
    m_modeBtn = new QPushButton(m_header);
    m_modeBtn->setFixedSize(22, 22);
    // The later rule overrides the 12-pixel side padding, which would take 24 of the button's 22
    // pixels and leave no room for the icon.
    m_modeBtn->setStyleSheet(buttonStyle + QStringLiteral("QPushButton { padding: 0; }"));
    m_modeBtn->setIconSize(QSize(16, 16));
    bar->addWidget(m_modeBtn);
    column->addWidget(m_header);

    m_stack = new QStackedWidget(m_contend);
    column->addWidget(m_stack, 1);

    // The list: fixed-width columns from the stored column list, 28-point rows.
    const QVariant storedColumns = foundation::UserDefaults::standardUserDefaults().objectForKey(kColumnsKey);
    m_columns = storedColumns.isValid() ? storedColumns.toList() : defaultColumns();
    m_table = new QTableWidget(0, int(m_columns.size()), m_stack);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Names are edited in the field that reName lays over the cell, so a double click stays free
    // to open the item.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Titles 8 points in from the column edge, on the panel's background.
    auto* header = new CustomHeaderCell(m_table);
    header->setOffsetXValue(8);
    // Must precede the header settings below, since they apply to whichever header the table holds
    // at that moment.
    m_table->setHorizontalHeader(header);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(28);
    m_table->setShowGrid(false);
    m_table->setItemDelegate(new MediaListRowView(m_table));
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setFont(
        uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 11, QFont::Medium));
    m_table->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    QPalette listPalette = m_table->palette();
    // The base colour is the panel's own, so the translucent row stripes blend with it.
    listPalette.setColor(QPalette::Base, colors.viewBG());
    listPalette.setColor(QPalette::Highlight, colors.mainColor());
    listPalette.setColor(QPalette::Text, Qt::white);
    listPalette.setColor(QPalette::HighlightedText, Qt::white);
    listPalette.setColor(QPalette::Button, colors.viewBG());
    listPalette.setColor(QPalette::ButtonText, white(0.87));
    m_table->setPalette(listPalette);
    m_table->horizontalHeader()->setPalette(listPalette);
    for (int i = 0; i < m_columns.size(); ++i) {
        const double width = m_columns.at(i).toMap().value(QStringLiteral("width")).toString().toDouble();
        m_table->setColumnWidth(i, int(width));
        // Fixed stops the user from resizing a column; columns can still be dragged to another
        // place.
        m_table->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Fixed);
    }
    // The name column always stays first.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        QHeaderView* header = m_table->horizontalHeader();
        // A move that touches the first place is undone. Dragging from place 2 to 0 arrives as
        // from 2, to 0, and moveSection(0, 2) puts the column back. The blocker keeps the undo
        // from calling this handler again.
        if (from == 0 || to == 0) {
            const QSignalBlocker block(header);
            header->moveSection(to, from);
            return;
        }
        m_columns.swapItemsAt(from, to);
    });
    // Item views get their mouse events on the viewport, so the filter has to sit there and not on
    // the table.
    m_table->viewport()->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, and the hover and the tip would
    // not follow the pointer.
    m_table->setMouseTracking(true);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &MediaListView::listSelectionChanged);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // m_sources may already be shorter than the table, which is rebuilt one event loop turn
        // later.
        if (m_delegate && row >= 0 && row < int(m_sources.size()))
            m_delegate->mediaListViewDidDoubleClicked(this, m_sources[size_t(row)]);
    });
    m_stack->addWidget(m_table);

    // The grid: 128 x 133 tiles, 16 points apart, inset 20 from the edges.
    m_grid = new QListWidget(m_stack);
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setMovement(QListView::Static);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setUniformItemSizes(true);
    m_grid->setSpacing(8);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setItemDelegate(new MediaThumbItem(this, m_grid));
    m_grid->setMouseTracking(true);
    m_grid->viewport()->installEventFilter(this);
    m_preview = new MediaThumbPreview(this);
    // The tiles are drawn by the item delegate, so a new preview frame only needs a repaint of the
    // viewport.
    m_preview->setChanged([this](int) { m_grid->viewport()->update(); });
    connect(m_grid, &QListWidget::itemSelectionChanged, this, &MediaListView::gridSelectionChanged);
    connect(m_grid, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // A missing file is not opened here. gridMouseEvent has already seen the press and asked
        // for the relocation sheet.
        const auto source = sourceAt(m_grid->row(item));
        if (m_delegate && source && isFilePathValid(source->filePath))
            m_delegate->mediaListViewDidDoubleClicked(this, source);
    });
    m_stack->addWidget(m_grid);

    m_empty = new MediaEmptyView(this);
    outer->addWidget(m_empty);
    m_empty->hide();
    m_empty->setMouseTracking(true);
    m_empty->installEventFilter(this);
    m_empty->setImportHandle([this] { importMediaSource(); });
    m_empty->setRecordHandle([this](int kind, const MediaRecordDevice& device, QWidget*) {
        // The iOS tile with nothing to record says so, as the record menu's entry does.
        const MainMenu& menus = MainMenu::menu();
        // Kind 4 is the iOS recorder. It is turned away only if the tile named no device and the
        // menu knows none either.
        if (kind == 4 && !device.airDevice && !device.usbDevice && !menus.airDevice() && menus.devices().isEmpty()) {
            showDeviceNotConnectWindow();
            return;
        }
        if (m_delegate)
            m_delegate->mediaListViewDidChooseRecordWithType(this, kind, device);
    });

    connect(m_importBtn, &QPushButton::clicked, this, &MediaListView::importFile);
    connect(m_recordBtn, &QPushButton::clicked, this, &MediaListView::recordAction);
    connect(m_modeBtn, &QPushButton::clicked, this, [this] {
        // The reload inside this call looks at the selection of the newly shown display. The loss
        // of the other display's selection is therefore reported separately, right after it.
        setIsThumbnailMode(!m_isThumbnailMode);
        if (m_delegate)
            m_delegate->mediaListViewDidUnSelectedFiles(this);
    });
    // Each change of the text filters again, including one made through setSearchText.
    connect(m_search, &QLineEdit::textChanged, this, [this] { reloadData(); });

    setAcceptDrops(true);
    // The observers and timers below hold this guarded pointer, which turns null once the view is
    // gone.
    QPointer<MediaListView> self(this);
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(
        kListUpdate,
        [self](const foundation::Notification&) {
            // Put off to the next event loop turn, so the list is read after the sender has
            // finished its own work.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->reloadData();
            });
        },
        nullptr, this);
    center.addObserver(
        kListLanguageUpdate,
        [self](const foundation::Notification&) {
            if (self)
                self->updateLanguage();
        },
        nullptr, this);
    center.addObserver(
        kFileState,
        [self](const foundation::Notification& note) {
            // The cast yields null if the notification carries something other than a map, and the
            // message is then ignored.
            const auto* info = std::any_cast<QVariantMap>(&note.object);
            if (self && info)
                self->fileStateChanged(info->value(QStringLiteral("filePath")).toString());
        },
        nullptr, this);

    // An item's facts or thumbnail changed (after an import's probe, a relocation, a rename in the info window):
    // its row and its tile show it again.
    center.addObserver(
        kInfoUpdate,
        [self](const foundation::Notification& note) {
            const auto* info = std::any_cast<QVariantMap>(&note.object);
            if (!self || !info)
                return;
            const QString path = info->value(QStringLiteral("filePath")).toString();
            // Deferred like the list update. The path is copied because the notification does not
            // outlive this call.
            QTimer::singleShot(0, self, [self, path] {
                if (self)
                    self->refreshItemsAt(path);
            });
        },
        nullptr, this);
    center.addObserver(
        kImportExitFile,
        [self](const foundation::Notification& note) {
            // This notification carries its path in userInfo, while the two above carry a map as
            // their object.
            if (self && note.userInfo.contains(QStringLiteral("filePath")))
                self->tlImportExitFileNoti(note.userInfo.value(QStringLiteral("filePath")).toString());
        },
        nullptr, this);

    updateLanguage();
    // A new bin starts as a full-size grid.
    setIsThumbnailMode(true);
    setIsFullSizeMode(true);
}

MediaListView::~MediaListView()
{
    // The observers go first, so that no notification reaches a view that is being taken apart.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    // The tip is a child of the window and not of this view, so it would stay on screen if it were
    // not removed here.
    removeSouceTipView();
}

// Stored columns keep the title they were saved with, possibly in another language. Each title is
// therefore replaced by that of the default column with the same identifier; a column without such
// a default keeps its stored title.
void MediaListView::updateLanguage()
{
    m_importBtn->setText(mediaText(QStringLiteral("Import")));
    m_recordBtn->setText(mediaText(QStringLiteral("Record")));
    m_search->setPlaceholderText(mediaText(QStringLiteral("Search")));
    const QVariantList defaults = defaultColumns();
    QStringList titles;
    for (const QVariant& c : m_columns) {
        const QVariantMap map = c.toMap();
        QString title = map.value(QStringLiteral("title")).toString();
        for (const QVariant& d : defaults)
            if (d.toMap().value(QStringLiteral("identifier")) == map.value(QStringLiteral("identifier")))
                title = d.toMap().value(QStringLiteral("title")).toString();
        titles << title;
    }
    m_table->setHorizontalHeaderLabels(titles);
}

// A null project is allowed: the reload then ends with an empty list.
void MediaListView::setProject(std::shared_ptr<VEProject> project)
{
    m_project = std::move(project);
    reloadData();
}

// The favourites folder gathers items from other folders, so importing and recording make no sense
// in it and their buttons are hidden. The drag handlers refuse drops there for the same reason.
void MediaListView::setTlFolder(std::shared_ptr<TLFolder> folder)
{
    m_folder = std::move(folder);
    m_empty->setTlFolder(m_folder);
    const bool favourites = m_folder && m_folder->folderID == TLFolderManager::kFavoriteFolderID;
    m_importBtn->setVisible(!favourites);
    m_recordBtn->setVisible(!favourites);
    reloadData();
}

// Bit 1 stands for screen, 2 for camera, 4 for iOS and 8 for audio. A set bit disables that entry
// in the record menu, so 5 disables screen and iOS. The menu reads the bits when it is opened.
void MediaListView::setRecodeType(int bits)
{
    m_recodeType = bits;
    m_empty->setRecodeType(bits);
}

void MediaListView::connectDeviceChanged()
{
    m_empty->connectDeviceChanged();
}

void MediaListView::setIsFullSizeMode(bool fullSize)
{
    // An unchanged value must not cost a reload, which would drop the user's selection.
    if (fullSize == m_isFullSizeMode)
        return;
    m_isFullSizeMode = fullSize;
    m_empty->setIsFullSizeMode(fullSize);
    applyTopBar();
    reloadData();
}

void MediaListView::applyTopBar()
{
    // Compact: icons only, and the search field only while in use.
    m_importBtn->setText(m_isFullSizeMode ? mediaText(QStringLiteral("Import")) : QStringLiteral("+"));
    m_recordBtn->setText(m_isFullSizeMode ? mediaText(QStringLiteral("Record")) : QStringLiteral("\u25CF"));
    // A filled search field stays visible even in the compact bar, since its text still filters
    // the list and hiding it would leave missing items unexplained.
    m_search->setVisible(m_isFullSizeMode || !m_search->text().isEmpty());
    // The tiles' own spacing (8 on each side) makes up the rest of the 20-point inset.
    m_grid->setStyleSheet(QStringLiteral("QListWidget { background: transparent; padding: 12px %1px 12px 12px; }")
                              .arg(m_isFullSizeMode ? 17 : 12));
}

// There is no early return for an unchanged value, because the constructor relies on this call to
// set the stack page and the button picture for the first time.
void MediaListView::setIsThumbnailMode(bool thumbnails)
{
    m_isThumbnailMode = thumbnails;
    // The cast gives both branches of the choice a common pointer type.
    m_stack->setCurrentWidget(thumbnails ? static_cast<QWidget*>(m_grid) : m_table);
    // Each mode shows the picture of the other.
    const QString picture = thumbnails ? QStringLiteral("ic_fileType_list") : QStringLiteral("ic_fileType_suolvetu");
    m_modeBtn->setObjectName(picture);
    m_modeBtn->setIcon(QIcon(ui::imageNamed(picture)));
    reloadData();
}

// Returns the rows selected in the shown display, in ascending order, so the first one is the
// topmost and not the one clicked first. The rows can lie beyond m_sources until refreshDisplay
// has run, so callers check them.
QList<int> MediaListView::selectedIndexes() const
{
    QList<int> rows;
    if (m_isThumbnailMode) {
        for (const QModelIndex& index : m_grid->selectionModel()->selectedIndexes())
            rows << index.row();
    } else {
        // selectedRows gives one index for each fully selected row; selectedIndexes would give one
        // for each cell.
        for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Asks the disk on each call, so the answer can change from one call to the next. A folder counts
// as well as a file.
bool MediaListView::isFilePathValid(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Rebuilds m_sources from the project. Anything that changes an item's folder, name or favourite
// state has to end here, since each of them decides whether the item is shown.
void MediaListView::reloadData()
{
    // A refusal by the delegate leaves both the list and the display as they were.
    if (m_delegate && !m_delegate->mediaListViewCanReloadData(this))
        return;
    // refreshDisplay rebuilds the widgets with selection signals ignored, so the delegate has to
    // hear here that the selection is going away.
    if (m_delegate && !selectedIndexes().isEmpty())
        m_delegate->mediaListViewDidUnSelectedFiles(this);
    m_sources.clear();
    // Without a project or a folder the list stays empty, which brings up the empty view.
    if (m_project && m_folder) {
        const bool favourites = m_folder->folderID == TLFolderManager::kFavoriteFolderID;
        const QString search = m_search->text();
        for (const auto& item : ProjectEditorState::of(*m_project).mediaSources) {
            if (!item)
                continue;
            // Favourites are picked by their flag, whatever folder they lie in; any other folder
            // takes the items that carry its id.
            if (favourites ? !item->isCollected : item->folderID != m_folder->folderID)
                continue;
            // The search minds upper and lower case: "clip" does not find "Clip.mp4".
            if (!search.isEmpty() && !item->fileName.contains(search, Qt::CaseSensitive))
                continue;
            m_sources.push_back(item);
        }
    }
    // Ids are made from the import time: the newest import comes first.
    std::stable_sort(m_sources.begin(), m_sources.end(),
                     [](const auto& a, const auto& b) { return a->mediaSourceID > b->mediaSourceID; });
    // Several reloads in one turn queue several rebuilds, and each of them reads the latest
    // m_sources. Passing this as the receiver cancels the call if the view is destroyed first.
    QTimer::singleShot(0, this, &MediaListView::refreshDisplay);
}

// Asks for the hidden flag and not for visibility, since a widget also counts as not visible while
// its window is not shown.
bool MediaListView::isEmptyViewShown() const
{
    return !m_empty->isHidden();
}

// Rebuilds both displays from m_sources, the hidden one too, so that their row counts match the
// list. The user's selection is lost in the process.
void MediaListView::refreshDisplay()
{
    // A search without hits keeps the list on screen; otherwise the search field would vanish
    // along with it and the text could not be changed.
    const bool content = !m_search->text().isEmpty() || !m_sources.empty();
    m_contend->setVisible(content);
    m_empty->setVisible(!content);

    // Rebuilding the displays is not a user's selection change.
    m_reloading = true;
    // The preview, the hover and the press all refer to rows of the old list.
    m_preview->stop();
    m_hoverRow = -1;
    m_pressRow = -1;
    m_grid->clear();
    m_table->clearContents();
    // clearContents deletes the cells but keeps the rows, so the count is set separately.
    // fillListRow then creates the cells.
    m_table->setRowCount(int(m_sources.size()));
    for (size_t row = 0; row < m_sources.size(); ++row) {
        // Giving the grid as parent appends the tile, which keeps tile order equal to the order of
        // m_sources.
        auto* tile = new QListWidgetItem(m_grid);
        tile->setSizeHint(QSize(MediaThumbItem::kWidth, MediaThumbItem::kHeight));
        // The check for missing files posts a notification for each of them, and it is made only
        // while the tiles are shown.
        if (m_isThumbnailMode)
            updateThumbImg(*m_sources[row], true);
        fillListRow(int(row));
    }
    m_reloading = false;
    // The selection handlers were silent during the rebuild, so the remembered selection is
    // emptied by hand.
    m_selected.clear();
}

// Writes the texts of one row. Existing cells are reused, so refreshItemsAt can update a row
// without disturbing its selection. The row must be inside m_sources.
void MediaListView::fillListRow(int row)
{
    const TLMediaSource& item = *m_sources[size_t(row)];
    for (int c = 0; c < m_columns.size(); ++c) {
        const QString identifier = m_columns.at(c).toMap().value(QStringLiteral("identifier")).toString();
        const MediaListCell::Content content = MediaListCell::contentForColumn(item, identifier);
        QTableWidgetItem* cell = m_table->item(row, c);
        if (!cell) {
            cell = new QTableWidgetItem;
            m_table->setItem(row, c, cell);
        }
        cell->setText(content.text);
        cell->setForeground(content.dimmed ? white(0.4) : QColor(Qt::white));
        // The name turns red if the file is gone, overriding the white set above. The disk is
        // asked once per row, because the identifier is tested first.
        if (identifier == MediaListCell::kName && !isFilePathValid(item.filePath))
            cell->setForeground(QColor(0xE7, 0x3B, 0x5A));
    }
}

void MediaListView::refreshItemsAt(const QString& path)
{
    // Rows stand for the shown items only while the display matches the list.
    if (m_table->rowCount() != int(m_sources.size()) || m_grid->count() != int(m_sources.size()))
        return;
    for (size_t row = 0; row < m_sources.size(); ++row) {
        // The loop goes on after a match, since several items may share one path.
        if (m_sources[row]->filePath != path)
            continue;
        fillListRow(int(row));
        // The tile holds no text or picture of its own to update; painting it again reads the
        // item's current state.
        m_grid->viewport()->update(m_grid->visualItemRect(m_grid->item(int(row))));
    }
}

// Handles a changed selection in the list. Files that exist are passed on and missing ones are
// left out: three rows with one missing file report two items. A single missing file is treated
// differently and opens the relocation sheet.
void MediaListView::listSelectionChanged()
{
    // Ignores changes made by the rebuild and by the display that is not on top.
    if (m_reloading || m_isThumbnailMode)
        return;
    const QList<int> rows = selectedIndexes();
    if (rows.isEmpty()) {
        if (m_delegate)
            m_delegate->mediaListViewDidUnSelectedFiles(this);
        m_selected.clear();
        return;
    }
    Sources present;
    Sources missing;
    for (int row : rows) {
        if (row >= int(m_sources.size()))
            continue;
        const auto& item = m_sources[size_t(row)];
        (isFilePathValid(item->filePath) ? present : missing).push_back(item);
    }
    // Only a lone missing file asks for relocation. Two missing files selected together open no
    // sheet, and the delegate gets an empty list.
    if (missing.size() == 1 && rows.size() == 1) {
        showFilePathInValidAlert({missing.front()->filePath});
        if (m_delegate)
            m_delegate->mediaListViewDidSelectSources(this, missing);
        return;
    }
    // Missing files never join a list selection.
    m_selected = present;
    if (m_delegate)
        m_delegate->mediaListViewDidSelectSources(this, m_selected);
}

// Unlike the list, the grid passes missing files on as part of the selection. The sheet for a
// missing file is opened from gridMouseEvent, not here.
void MediaListView::gridSelectionChanged()
{
    if (m_reloading || !m_isThumbnailMode)
        return;
    const QList<int> rows = selectedIndexes();
    Sources selected;
    for (int row : rows)
        if (row < int(m_sources.size()))
            selected.push_back(m_sources[size_t(row)]);
    // A deselection reports what stays selected, so the editor never holds
    // a selection the grid no longer shows.
    m_selected = selected;
    if (!m_delegate)
        return;
    // An emptied selection is reported through its own delegate call and not as an empty list.
    if (selected.empty())
        m_delegate->mediaListViewDidUnSelectedFiles(this);
    else
        m_delegate->mediaListViewDidSelectSources(this, m_selected);
}

// Clears the shown display only. The change runs through the selection handlers, so the delegate
// hears of it.
void MediaListView::cancelSelectFiles()
{
    (m_isThumbnailMode ? static_cast<QAbstractItemView*>(m_grid) : m_table)->clearSelection();
}

// Returns the full new name, or an empty string if nothing is to be renamed. For "clip.mp4",
// typing "take" gives "take.mp4", while "clip", "clip.mp4" and an empty text all mean no change.
QString MediaListView::renamedFileName(const QString& fileName, const QString& typed)
{
    const QFileInfo old(fileName);
    if (typed.isEmpty() || typed == old.completeBaseName())
        return {};
    // The last extension only: "a.b.mp4" has the base name "a.b" and the extension "mp4".
    const QString extension = old.suffix();
    // A plain suffix test: "holiday.mov" for a ".mp4" item becomes "holiday.mov.mp4".
    const QString renamed = extension.isEmpty() || typed.endsWith(extension) ? typed : typed + u'.' + extension;
    return renamed == fileName ? QString() : renamed;
}

QLineEdit* MediaListView::renameField() const
{
    return m_renameField;
}

// Opens an edit field over the name of the single selected item. The rename itself happens later,
// when the field reports the end of the edit.
void MediaListView::reName()
{
    const QList<int> rows = selectedIndexes();
    // Refuses while a field is open or one has just closed, so two edits never run side by side.
    if (rows.size() != 1 || m_renameField || m_renameSettling)
        return;
    // The handler below keeps a copy of this shared pointer, so the item stays alive even if a
    // reload drops it from m_sources during the edit.
    const auto item = sourceAt(rows.front());
    if (!item)
        return;
    // The field lies over the tile's name, or over the list row's name cell (always the first column).
    QWidget* host = m_isThumbnailMode ? m_grid->viewport() : m_table->viewport();
    QRect place;
    if (m_isThumbnailMode) {
        const QRect tile = m_grid->visualItemRect(m_grid->item(rows.front()));
        place = QRect(tile.left(), tile.top() + MediaThumbItem::kPictureRect.bottom() + 4, tile.width(), 20);
    } else {
        place = m_table->visualItemRect(m_table->item(rows.front(), 0));
    }
    // Only the base name is offered for editing; renamedFileName puts the extension back.
    auto* field = new QLineEdit(QFileInfo(item->fileName).completeBaseName(), host);
    field->setObjectName(QStringLiteral("MediaRenameField"));
    field->setGeometry(place);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: #2E2E2E; border: 2px solid %1; }")
                             .arg(SystemColorManager::systemColorManager().mainColor().name()));
    field->selectAll();
    field->show();
    field->setFocus();
    m_renameField = field;
    QPointer<MediaListView> self(this);
    // Return and a lost focus both end the edit; only the first ending counts.
    connect(field, &QLineEdit::editingFinished, this, [self, field, item] {
        // A later ending of the same edit finds another value in m_renameField and does nothing.
        if (!self || self->m_renameField != field)
            return;
        const QString typed = field->text();
        field->hide();
        field->deleteLater();
        self->m_renameField = nullptr;
        // A new rename may start only once this one has settled.
        self->m_renameSettling = true;
        // For 200 milliseconds after an edit, reName does nothing.
        QTimer::singleShot(200, self, [self] {
            if (self)
                self->m_renameSettling = false;
        });
        const QString renamed = renamedFileName(item->fileName, typed);
        if (renamed.isEmpty())
            return;
        // Copied before the name is overwritten, since both the undo record and the delegate need
        // the old one.
        const QString original = item->fileName;
        // This changes the name the item is shown under; filePath is left alone here.
        item->fileName = renamed;
        VEUndoRedoManager::shareInstance().renameMediaSource(item, renamed, original);
        if (self->m_delegate)
            self->m_delegate->mediaListViewDidRenameFinish(self, item, original);
        // The new name may no longer match the search text, so the filter has to run again.
        self->reloadData();
    });
}

void MediaListView::selectAllFiles()
{
    (m_isThumbnailMode ? static_cast<QAbstractItemView*>(m_grid) : m_table)->selectAll();
}

// Selects the shown items with the given paths and drops any earlier selection. Paths that are not
// shown are ignored, and if none is shown the selection ends up empty. The display must already
// match m_sources, so a caller that has just reloaded has to wait for refreshDisplay.
void MediaListView::selectFiles(const QStringList& paths)
{
    QAbstractItemView* view = m_isThumbnailMode ? static_cast<QAbstractItemView*>(m_grid) : m_table;
    QItemSelection selection;
    for (size_t row = 0; row < m_sources.size(); ++row) {
        if (!paths.contains(m_sources[row]->filePath))
            continue;
        // One cell of the row is enough, because the Rows flag below widens it to the whole row.
        const QModelIndex index = view->model()->index(int(row), 0);
        selection.select(index, index);
    }
    // One change, so the editor hears the new selection once.
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void MediaListView::setSearchText(const QString& text)
{
    // The reload follows from the field's change signal, so setting the same text again does
    // nothing.
    m_search->setText(text);
}

void MediaListView::importFile()
{
    importMediaSource();
}

// Lets the user choose files and folders and hands them to the delegate. The panel may stay open
// for long, so the result comes through a callback. Cancelling calls nothing.
void MediaListView::importMediaSource()
{
    if (m_delegate)
        m_delegate->mediaListViewDidUnSelectedFiles(this);
    QStringList patterns;
    // Builds a name filter of the form "Media (*.mov *.mp4)" from the supported types.
    for (const QString& type : TLMediaModel::model().supportDragTypes())
        patterns << QStringLiteral("*.") + type;
    // The same type may be listed more than once.
    patterns.removeDuplicates();
    const QStringList filters{mediaText(QStringLiteral("Media")) + QStringLiteral(" (") + patterns.join(u' ') +
                              QStringLiteral(")")};
    QPointer<MediaListView> self(this);
    auto done = [self](const QList<QUrl>& urls) {
        if (!self || urls.isEmpty())
            return;
        // The next panel opens where the last chosen file was, not at the file itself.
        const QFileInfo last(urls.last().isLocalFile() ? urls.last().toLocalFile() : urls.last().toString());
        // Choosing /a/b/clip.mov makes /a/b the next start; choosing the folder /a/b keeps /a/b
        // itself.
        TLDataManager::defaultManager().setDefaultImportFilePath(last.isDir() ? last.absoluteFilePath()
                                                                              : last.absolutePath());
        if (self->m_delegate)
            self->m_delegate->mediaListViewDidImportFiles(self, urls);
    };
    openFilePanel(mediaText(QStringLiteral("Import")), TLDataManager::defaultManager().defaultImportFilePath(), filters,
                  true, done);
}

// Shows a panel and calls done with the chosen addresses once the user accepts. It returns before
// the choice is made, so whatever done captures has to outlive this call.
void MediaListView::openFilePanel(const QString& title, const QString& start, const QStringList& filters, bool several,
                                  const std::function<void(const QList<QUrl>&)>& done)
{
    // A function set as m_openPanel stands in for the dialog. It gets neither the title nor the
    // choice between one file and several.
    if (m_openPanel) {
        m_openPanel(start, filters, done);
        return;
    }
    auto* panel = several ? new FilesAndFoldersDialog(window(), title, start) : new QFileDialog(window(), title, start);
    // Nobody else keeps the panel, so it deletes itself when it closes.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    if (!several)
        panel->setFileMode(QFileDialog::ExistingFile);
    // Read-only: the panel offers no new folder.
    panel->setOption(QFileDialog::ReadOnly);
    panel->setNameFilters(filters);
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::accepted, this, [panel, done] { done(panel->selectedUrls()); });
    panel->open();
}

// Builds the record menu afresh on each click, so it reflects the devices and the busy recorders
// of that moment.
void MediaListView::recordAction()
{
    if (m_delegate)
        m_delegate->mediaListViewDidUnSelectedFiles(this);
    cancelSelectFiles();
    const MainMenu& menus = MainMenu::menu();
    QVariantList deviceEntries;
    // One bit covers all iOS sources, so the AirPlay sender and the USB devices are enabled or
    // disabled together.
    const bool iosFree = !(m_recodeType & 4);
    if (const auto& air = menus.airDevice()) {
        QVariantMap entry =
            CustomMenu::itemWithTitle(QStringLiteral("[Airplay]%1").arg(air->name), iosFree, 3);
        entry.insert(kListDeviceIndexKey, -1);
        deviceEntries << entry;
    }
    for (int i = 0; i < menus.devices().size(); ++i) {
        QVariantMap entry =
            CustomMenu::itemWithTitle(QStringLiteral("[USB]%1").arg(menus.devices().at(i).localizedName), iosFree, 3);
        // The position in the list identifies the device when the entry is clicked; the title is
        // for display only.
        entry.insert(kListDeviceIndexKey, i);
        deviceEntries << entry;
    }
    // Kept in a member because the menu stays open after this method has returned.
    m_recordMenu = CustomMenu::menu();
    CustomMenu* menu = m_recordMenu.get();
    menu->clearAllItems();
    // The bit says which recorder is busy and the action number says which entry was clicked. The
    // two differ from the third row on: iOS has bit 4 and action 3.
    const struct {
        const char* title;
        const char* icon;
        int bit;
        unsigned action;
    } entries[] = {{"Record Screen", "ic_material_record_screen", 1, 1},
                   {"Record Camera", "ic_material_camera", 2, 2},
                   {"Record iOS", "ic_material_ios_screen", 4, 3},
                   {"Record Audio", "ic_material_music", 8, 4}};
    // Only the iOS entry gets the devices as a submenu; the others get an empty list.
    for (const auto& e : entries)
        menu->addMenuItemWithDict(CustomMenu::itemWithTitle(mediaText(QString::fromLatin1(e.title)),
                                                            QString::fromLatin1(e.icon), !(m_recodeType & e.bit),
                                                            e.action == 3 ? deviceEntries : QVariantList(), e.action));
    QPointer<MediaListView> self(this);
    menu->setClickHandle([self](CustomMenu*, const std::optional<QVariantMap>& item) {
        if (self)
            self->recordMenuClicked(item);
    });
    // Opens at the record control's lower left corner, 9 points further left.
    const QRect control = m_recordBtn->geometry().translated(m_header->mapTo(window(), QPoint()));
    // The vertical position is counted from the window's lower edge: with a height of 800 and a
    // control ending at 40, it is 760.
    menu->showWithRect(QRectF(control.x() - 9, window()->height() - control.bottom(), control.width() + 9,
                              control.height()),
                       window());
}

// Translates a clicked entry into a recorder kind and, for iOS, a device, then tells the delegate.
// No entry means that nothing was chosen.
void MediaListView::recordMenuClicked(const std::optional<QVariantMap>& item)
{
    if (!item)
        return;
    // Indexed by the action number, so action 3 gives 4 and action 4 gives 8. The leading 0 fills
    // the place of an action that does not exist.
    static const int recorderOfAction[] = {0, 1, 2, 4, 8};
    const int action = item->value(kActionTypeKey).toInt();
    // Keeps the index inside the table above.
    if (action < 1 || action > 4)
        return;
    MediaRecordDevice device;
    if (action == 3) {
        const MainMenu& menus = MainMenu::menu();
        // The devices are read again here, since the last one may have been unplugged while the
        // menu was open.
        if (!menus.airDevice() && menus.devices().isEmpty()) {
            showDeviceNotConnectWindow();
            return;
        }
        // The entry names its device by index, so two devices whose names
        // contain one another are never confused.
        bool hasIndex = false;
        // hasIndex tells a missing key from a real 0; without it an entry lacking an index would
        // pick the first USB device. An index past the current list leaves the device empty, and
        // the delegate is still called.
        const int index = item->value(kListDeviceIndexKey).toInt(&hasIndex);
        if (hasIndex && index == -1)
            device.airDevice = menus.airDevice();
        else if (hasIndex && index >= 0 && index < menus.devices().size())
            device.usbDevice = menus.devices().at(index);
    }
    if (m_delegate)
        m_delegate->mediaListViewDidChooseRecordWithType(this, recorderOfAction[action], device);
}

// Replaces a notice that is still open, so at most one is tracked at a time.
void MediaListView::showDeviceNotConnectWindow()
{
    // The member is emptied before the old window closes, so nothing that runs during the close
    // can find it there.
    if (DeviceAlertWindow* old = std::exchange(m_deviceNotConnectWindow, nullptr)) {
        // Takes away the handler so that closing the old window cannot run it.
        old->setConfirmHandle({});
        old->close();
        old->deleteLater();
    }
    DeviceAlertWindow* alert = DeviceAlertWindow::alertWindow(window());
    m_deviceNotConnectWindow = alert;
    QPointer<MediaListView> self(this);
    const auto finish = [self](DeviceAlertWindow* shown) {
        shown->close();
        // Deleted later and not at once, because this runs inside a handler of the window itself.
        shown->deleteLater();
        // A newer notice may have taken the place meanwhile, and it must not be forgotten.
        if (self && self->m_deviceNotConnectWindow == shown)
            self->m_deviceNotConnectWindow = nullptr;
    };
    // The notice is closed first, so whatever the delegate opens does not end up behind it.
    alert->setShowDetailHandle([self, finish](DeviceAlertWindow* shown) {
        finish(shown);
        if (self && self->m_delegate)
            self->m_delegate->mediaListViewDidShowIOSecordMoreDetailInfo(self);
    });
    alert->setConfirmHandle(finish);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

// Returns the payload if it is a third-party file with a path, and null for any other drag.
std::shared_ptr<FileDragModel> MediaListView::stockPayload(const QMimeData* data)
{
    auto file = std::dynamic_pointer_cast<FileDragModel>(DragModel::fromMimeData(data));
    return file && file->isThirdSource && !file->filePath.isEmpty() ? file : nullptr;
}

// Decides whether the pointer shows that a drop is possible. It runs on every drag move, so it
// looks at names only and leaves the disk alone.
bool MediaListView::acceptsDrag(const QMimeData* data) const
{
    if (m_folder && m_folder->folderID == TLFolderManager::kFavoriteFolderID)
        return false;
    // Of the editor's own payloads only a stock file comes into the bin: the others are already in it, or no file.
    if (stockPayload(data))
        return true;
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return false;
    // Only the first file decides; the others are judged at the drop.
    const QUrl first = data->urls().first();
    const QString path = first.isLocalFile() ? first.toLocalFile() : first.toString();
    return TLMediaModel::model().isSupportedType(QFileInfo(path).suffix());
}

// Starts the importing state that setHoverRow and the list's tip look at.
void MediaListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_folder && m_folder->folderID == TLFolderManager::kFavoriteFolderID)
        return;
    // While this is set, setHoverRow turns any row into -1.
    TLMediaModel::model().setIsImportingFile(true);
    // Files dragged in own the pointer: the tiles forget their hover.
    setHoverRow(-1);
    answerDrag(event);
    // A refused drag (a bin item on its way to the timeline) never hears that it left: it
    // must not leave the tiles without their hover behind it.
    if (!event->isAccepted())
        TLMediaModel::model().setIsImportingFile(false);
}

// Answers both the entering and each later move, and lights the empty view's drop area to match.
void MediaListView::answerDrag(QDragMoveEvent* event)
{
    const bool accepted = acceptsDrag(event->mimeData());
    m_empty->setIsDragFileEnter(accepted);
    // The bin takes copies: a source that honours a move would delete the user's files after the drop.
    if (accepted && (event->possibleActions() & Qt::CopyAction)) {
        // The action is set explicitly, since accepting the proposed one could agree to a move.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void MediaListView::dragMoveEvent(QDragMoveEvent* event)
{
    // A tip left over from hovering would cover the place where the files are to land.
    removeSouceTipView();
    if (m_folder && m_folder->folderID == TLFolderManager::kFavoriteFolderID) {
        event->ignore();
        return;
    }
    answerDrag(event);
}

// Undoes what dragEnterEvent set. A drop brings no leave event, so dropEvent does the same itself.
void MediaListView::dragLeaveEvent(QDragLeaveEvent*)
{
    TLMediaModel::model().setIsImportingFile(false);
    m_empty->setIsDragFileEnter(false);
}

void MediaListView::dropEvent(QDropEvent* event)
{
    // Done before any return below, otherwise a refused drop would leave the hover switched off.
    TLMediaModel::model().setIsImportingFile(false);
    m_empty->setIsDragFileEnter(false);
    if (m_folder && m_folder->folderID == TLFolderManager::kFavoriteFolderID)
        return;
    // A stock file has its own delegate call and does not go through the extension check below.
    if (const auto stock = stockPayload(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        if (m_delegate)
            m_delegate->mediaListViewDidDropStockFile(this, *stock);
        return;
    }
    // Each file is judged by its extension alone; a folder by its name's. A
    // relative address names no file anywhere: it is refused, and said.
    QList<QUrl> files;
    QStringList relative;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile() || !TLMediaModel::model().isSupportedType(QFileInfo(url.toLocalFile()).suffix()))
            continue;
        // Relative paths are collected apart from the rest and do not stop it: of "a.mov" and
        // "/x/b.mov", the first is named in the message and the second is imported.
        if (QDir::isRelativePath(url.toLocalFile()))
            relative << url.toLocalFile();
        else
            files << url;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!relative.isEmpty()) {
        m_lastMessage = mediaText(QStringLiteral("These files were not imported: their places are not full paths.")) +
                        u'\n' + relative.join(QStringLiteral(", "));
        TLAlertView::alertView()->showFromView(this, m_lastMessage);
    }
    if (!files.isEmpty() && m_delegate)
        m_delegate->mediaListViewDidImportFiles(this, files);
}

// Reads the selection from the shown display and not from m_selected. In the list m_selected lacks
// missing files, and those must still be removable.
MediaListView::Sources MediaListView::selectedSources() const
{
    Sources items;
    for (int row : selectedIndexes())
        if (row < int(m_sources.size()))
            items.push_back(m_sources[size_t(row)]);
    return items;
}

void MediaListView::deleteSelectFiles()
{
    deleteMediaSources(selectedSources(), [](bool) {});
}

// Collects from the project and not from m_sources, so items hidden by the search text are removed
// as well.
void MediaListView::deleteAllMediaSources()
{
    if (!m_project || !m_folder)
        return;
    Sources items;
    for (const auto& item : ProjectEditorState::of(*m_project).mediaSources)
        if (item && item->folderID == m_folder->folderID)
            items.push_back(item);
    deleteMediaSources(items, [](bool) {});
}

void MediaListView::updateMediaSource(const Sources& items, bool collectState)
{
    for (const auto& item : items)
        item->isCollected = collectState;
    // In the favourites folder, items that lost their mark have to disappear.
    reloadData();
    TLDataManager::defaultManager().saveLater();
}

// Brings the selection in line with the click, then builds and opens the context menu. pos is in
// the coordinates of the shown display's viewport.
void MediaListView::rightMouseDown(const QPoint& pos, const QPoint& globalPos)
{
    removeSouceTipView();
    // With nothing listed there is no menu.
    if (m_sources.empty())
        return;
    bool hit = false;
    if (m_isThumbnailMode) {
        if (!m_grid->viewport()->rect().contains(pos))
            return;
        const QModelIndex index = m_grid->indexAt(pos);
        hit = index.isValid();
        // A right click inside the selection keeps it, so the menu can act on several items. A
        // click elsewhere selects just the item under the pointer, or nothing.
        if (!hit || !m_grid->selectionModel()->isSelected(index)) {
            m_grid->clearSelection();
            if (hit)
                m_grid->item(index.row())->setSelected(true);
        }
    } else {
        if (!m_table->viewport()->rect().contains(pos))
            return;
        // Below the last row this is -1, which counts as a click on empty space.
        const int row = m_table->rowAt(pos.y());
        hit = row >= 0;
        if (!hit || !m_table->selectionModel()->isRowSelected(row, {})) {
            m_table->clearSelection();
            if (hit)
                m_table->selectRow(row);
        }
    }
    const Sources selected = hit ? selectedSources() : Sources();
    m_contextMenu = CustomMenu::menu();
    CustomMenu* menu = m_contextMenu.get();
    menu->clearAllItems();
    const auto add = [menu](const char* title, bool enabled) {
        menu->addMenuItemWithDict(CustomMenu::itemWithTitle(mediaText(QString::fromLatin1(title)), enabled, 5));
    };
    if (hit && !selected.empty()) {
        const auto& first = selected.front();
        // Entries that work on one file need exactly one selected item whose file exists.
        const bool single = selected.size() == 1 && isFilePathValid(first->filePath);
        // "Add to Beginning" needs a track of the item's kind at the head.
        const int64_t wanted = first->sourceType == 3 ? 2 : 1;
        ProjectEditManager& edits = ProjectEditManager::projectEditManager();
        // With tracks present, the last one's type must equal the wanted one: an audio item wants
        // 2, so a track of type 1 disables the entry. Without tracks the edit manager is asked.
        const bool trackFits = !edits.currentTrackItems().empty()
                                   ? edits.currentTrackItems().back() && edits.currentTrackItems().back()->trackType() == wanted
                                   : bool(edits.isCanAddSourceAtHeadWithTrackType(wanted, {}));
        // One item without a mark is enough to offer adding; removal is offered only if all
        // selected items are favourites.
        const bool anyPlain = std::any_of(selected.begin(), selected.end(), [](const auto& s) { return !s->isCollected; });
        add("Add to Track", single);
        add("Add to Beginning", single && trackFits);
        menu->addSepline();
        add("Rename", single);
        add("Open in Folder", single);
        add("Media Info", single);
        menu->addSepline();
        add(anyPlain ? "Add to Favorite" : "Remove from Favorite", isFilePathValid(first->filePath));
        menu->addSepline();
        // Stays enabled for missing files and for several items, unlike the entries above.
        add("Remove", true);
        add("Remove All", true);
    } else {
        add("Import Media", true);
        menu->addSepline();
        add("Remove All", true);
    }
    QPointer<MediaListView> self(this);
    menu->setClickHandle([self](CustomMenu*, const std::optional<QVariantMap>& item) {
        if (self)
            self->contextMenuClicked(item);
    });
    if (m_delegate)
        m_delegate->mediaListViewDidRightMouseDown(this);
    // The menu is placed by a mouse event. The filter saw the original in viewport coordinates, so
    // a new one is made in this view's coordinates.
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(mapFromGlobal(globalPos)), QPointF(globalPos), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    menu->popUpWithEvent(&event, this);
}

// Carries out the clicked entry on the selection as it is at that moment. Entries are told apart
// by their translated titles, so each title here must be spelled as in rightMouseDown.
void MediaListView::contextMenuClicked(const std::optional<QVariantMap>& item)
{
    if (!item)
        return;
    const QString title = item->value(QStringLiteral("ItemTitleKey")).toString();
    const auto is = [&title](const char* key) { return title == mediaText(QString::fromLatin1(key)); };
    const Sources selected = selectedSources();
    // Null if nothing is selected. The branches up to the favourites cope with that; those after
    // the check below rely on an item.
    const auto first = selected.empty() ? nullptr : selected.front();
    if (is("Import Media")) {
        importMediaSource();
    } else if (is("Remove")) {
        deleteMediaSources(selected, [](bool) {});
    } else if (is("Remove All")) {
        deleteAllMediaSources();
    } else if (is("Add to Favorite")) {
        updateMediaSource(selected, true);
    } else if (is("Remove from Favorite")) {
        updateMediaSource(selected, false);
    } else if (!first) {
        return;
    } else if (is("Rename")) {
        reName();
    } else if (is("Media Info")) {
        ProjectInfoWindow* info = ProjectInfoWindow::infoWindow();
        info->setMediaSource(first);
        info->showInWindow(window());
    } else if (is("Open in Folder")) {
        // A path that has gone reveals its nearest existing folder.
        QString path = first->filePath;
        // Climbs one folder at a time: if /a/b is gone, /a/b/c.mov ends at /a. The second test
        // stops the climb where a folder is its own parent.
        while (!QFileInfo::exists(path) && QFileInfo(path).dir().path() != path)
            path = QFileInfo(path).dir().path();
        // A function set as m_revealer takes over the showing of the path.
        if (m_revealer)
            m_revealer(path);
        else
            uikit::openOutside(QUrl::fromLocalFile(QFileInfo(path).isDir() ? path : QFileInfo(path).path()), this);
    } else if (is("Add to Track")) {
        if (m_delegate)
            m_delegate->mediaListViewDidAddSourceToProject(this, FileDragModel::modelFromSource(*first), -1);
    } else if (is("Add to Beginning")) {
        if (m_delegate)
            m_delegate->mediaListViewDidAddSourceAtHead(this, FileDragModel::modelFromSource(*first));
    }
}

// Removes items from the project, after a question if clips in the track would lose their media
// item. completion gets false if nothing was removed and true once the items are gone. items must
// not be the project's own list, which shrinks during the loop.
void MediaListView::deleteMediaSources(const Sources& items, const std::function<void(bool)>& completion)
{
    if (!m_project || items.empty()) {
        if (completion)
            completion(false);
        return;
    }
    auto& list = ProjectEditorState::of(*m_project).mediaSources;
    // Clips and media items are matched by file path, so the paths of all clips are gathered
    // first.
    std::set<QString> usedPaths;
    for (const auto& clip : m_project->allSources())
        if (clip)
            usedPaths.insert(clip->filePath());
    // Compares items by address, so an item with the same path that is not being deleted is still
    // told apart.
    const std::set<const TLMediaSource*> leaving = [&] {
        std::set<const TLMediaSource*> set;
        for (const auto& item : items)
            set.insert(item.get());
        return set;
    }();
    // Only a twin that stays in the list keeps the clips supplied: a twin
    // deleted in the same gesture would leave them without a media item.
    int used = 0;
    int usedWithTwin = 0;
    for (const auto& item : items) {
        if (!usedPaths.count(item->filePath))
            continue;
        ++used;
        // With two items for one used file, deleting one gives used 1 and usedWithTwin 1, so
        // nothing is asked. Deleting both gives 2 and 0, and the question appears.
        const bool twin = std::any_of(list.begin(), list.end(), [&](const auto& other) {
            return other && !leaving.count(other.get()) && other->filePath == item->filePath &&
                   other->mediaSourceID != item->mediaSourceID;
        });
        usedWithTwin += twin ? 1 : 0;
    }
    const bool withClips = usedWithTwin != used;
    if (withClips) {
        // A function set as m_deleteQuestion answers in place of the message box.
        const bool confirmed = m_deleteQuestion ? m_deleteQuestion() : [this] {
            QMessageBox box(QMessageBox::NoIcon, QString(),
                            mediaText(QStringLiteral("Are you sure to delete the selected media? The media in the "
                                                     "track will also be deleted.")),
                            QMessageBox::NoButton, this);
            QPushButton* remove = box.addButton(mediaText(QStringLiteral("Delete")), QMessageBox::AcceptRole);
            box.addButton(mediaText(QStringLiteral("Cancel")), QMessageBox::RejectRole);
            box.setWindowModality(Qt::WindowModal);
            box.exec();
            // Only the delete button counts as a yes; closing the box in another way means no.
            return box.clickedButton() == remove;
        }();
        if (!confirmed) {
            if (completion)
                completion(false);
            return;
        }
    }
    for (const auto& item : items)
        ProjectEditorState::deleteMeidaSource(*m_project, item);
    // withClips tells the delegate whether some clips have just lost their last media item.
    if (m_delegate)
        m_delegate->mediaListViewDidDeleteMediaSources(this, items, true, withClips);
    reloadData();
    if (completion)
        completion(true);
    // The snapshot is taken here, on the main thread; only the write moves.
    TLDataManager::defaultManager().saveLater();
}

// Takes any number and returns null outside the list, so callers can pass -1 or a stale row and
// test the result.
std::shared_ptr<TLMediaSource> MediaListView::sourceAt(int row) const
{
    return row >= 0 && row < int(m_sources.size()) ? m_sources[size_t(row)] : nullptr;
}

// Brings the item's missing-file flag up to date with the disk. A file that is back is announced
// once, whatever post says. A missing one is announced on each call with post set, even if it was
// known to be missing.
void MediaListView::updateThumbImg(TLMediaSource& item, bool post)
{
    auto& center = foundation::NotificationCenter::defaultCenter();
    const QVariantMap info{{QStringLiteral("filePath"), item.filePath}};
    if (isFilePathValid(item.filePath)) {
        if (item.isFileNoteExit) {
            item.isFileNoteExit = false;
            center.post(kFileState, info);
        }
        return;
    }
    item.isFileNoteExit = true;
    if (post)
        center.post(kFileState, info);
}

// Drops the whole selection as soon as one selected item has this path. The message does not say
// whether the file went or came back, so both have this effect.
void MediaListView::fileStateChanged(const QString& path)
{
    for (int row : selectedIndexes()) {
        const auto item = sourceAt(row);
        if (item && item->filePath == path) {
            cancelSelectFiles();
            return;
        }
    }
}

// Sees the events of both viewports and of the empty view before they do. Returning true keeps an
// event from the widget; returning false lets it select and scroll as usual.
bool MediaListView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                       type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    // The pointers are tested because the first filters are installed before the later widgets are
    // created.
    if (m_empty && watched == m_empty) {
        // The empty bin's drop area lights while the pointer is over it.
        if (type == QEvent::MouseMove)
            m_empty->setMouseMovePoint(
                ui::bottomLeftPoint(static_cast<QMouseEvent*>(event)->position(), m_empty->height()));
        else if (type == QEvent::Leave)
            m_empty->setMouseMovePoint({-1, -1});
        return false;
    }
    if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        ((m_grid && watched == m_grid->viewport()) || (m_table && watched == m_table->viewport()))) {
        const auto* press = static_cast<QMouseEvent*>(event);
        rightMouseDown(press->position().toPoint(), press->globalPosition().toPoint());
        // Swallowed, because rightMouseDown has already arranged the selection.
        return true;
    }
    if (m_grid && watched == m_grid->viewport()) {
        if (type == QEvent::Leave)
            setHoverRow(-1);
        else if (mouse)
            return gridMouseEvent(static_cast<QMouseEvent*>(event));
    } else if (m_table && watched == m_table->viewport()) {
        // Once the pointer has left, no more moves arrive to clear the tip and the hover row.
        if (type == QEvent::Leave) {
            removeSouceTipView();
            setListHoverRow(-1);
        } else if (type == QEvent::Enter && TLMediaModel::model().isImportingFile()) {
            removeSouceTipView();
        } else if (type == QEvent::MouseMove && !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
            listHover(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        if (mouse)
            return listMouseEvent(static_cast<QMouseEvent*>(event));
    }
    return CustomCornerView::eventFilter(watched, event);
}

// Moves the hover to a row, or away with -1, and works out which controls the tile offers.
// pictureX is the pointer's distance from the tile's left edge, which the preview needs for its
// start.
void MediaListView::setHoverRow(int row, double pictureX)
{
    const auto item = sourceAt(row);
    // Files dragged in from outside own the pointer meanwhile.
    if (!item || TLMediaModel::model().isImportingFile())
        row = -1;
    // Moves within one tile end here, so the disk and the delegate are asked only on entering it.
    if (row == m_hoverRow)
        return;
    m_hoverRow = row;
    m_hoverStar = false;
    m_hoverAdd = false;
    m_preview->stop();
    // item may still be set after row was forced to -1, so both are tested.
    if (item && row >= 0) {
        // A hover re-checks the file silently; one that is back is reported.
        updateThumbImg(*item, false);
        m_hoverStar = isFilePathValid(item->filePath);
        // Without a delegate to object, adding is offered.
        m_hoverAdd = !m_delegate || m_delegate->mediaListViewShouldShowAddBtn(this, item);
        // A video that may be added previews, unless a pop-up window is open.
        if (item->sourceType == 1 && m_hoverStar && m_hoverAdd && TLMediaModel::model().mediaSourcePreEnabled())
            m_preview->schedule(row, item->filePath, item->sourceDuration, pictureX,
                                MediaThumbItem::kPictureRect.width());
    }
    // Repaints everything, as both the old and the new tile change.
    m_grid->viewport()->update();
}

// Handles hovering, the star and add controls, and the start of a drag in the grid. A press
// remembers its row, and the drag begins only after enough movement. Returning true withholds the
// event, which keeps the grid from changing its selection during a drag.
bool MediaListView::gridMouseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = m_grid->indexAt(pos);
    const auto item = sourceAt(index.isValid() ? index.row() : -1);
    // Relative to the tile's corner, the same coordinates that MediaThumbItem's rectangles use.
    const QPoint inTile = item ? pos - m_grid->visualRect(index).topLeft() : QPoint();
    switch (event->type()) {
    case QEvent::MouseMove:
        // No drag is being prepared, so the move is a plain hover.
        if (m_pressRow < 0 || !(event->buttons() & Qt::LeftButton)) {
            setHoverRow(item ? index.row() : -1, inTile.x());
            if (item && index.row() == m_preview->row())
                m_preview->pointerMoved(inTile.x(), MediaThumbItem::kPictureRect.width(),
                                        MediaThumbItem::kPictureRect.contains(inTile) &&
                                            TLMediaModel::model().mediaSourcePreEnabled());
            return false;
        }
        // The press hit a missing file: the moves are swallowed and no drag starts.
        if (!m_pressValid)
            return true;
        // From a press at (100, 50), a move to (104, 54) is still a click; (105, 50) starts the
        // drag.
        if (std::abs(pos.x() - m_pressPoint.x()) < kDragDistance && std::abs(pos.y() - m_pressPoint.y()) < kDragDistance)
            return true;
        if (const auto pressed = sourceAt(m_pressRow)) {
            // The drag's picture is the tile's own, not a preview frame.
            m_preview->stop();
            const QRect picture =
                MediaThumbItem::kPictureRect.translated(m_grid->visualRect(m_grid->model()->index(m_pressRow, 0)).topLeft());
            // Cleared before the drag, which runs its own event loop; the release that ends it may
            // not arrive here.
            m_pressRow = -1;
            beginDrag(pressed, m_grid->viewport()->grab(picture));
        }
        return true;
    case QEvent::MouseButtonRelease:
        m_pressRow = -1;
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Reset first, so that the returns below leave no drag prepared.
        m_pressRow = -1;
        if (!item || event->button() != Qt::LeftButton)
            return false;
        // The control must belong to the hovered tile, since m_hoverStar describes that one alone.
        // A double click is treated as another press, so two quick clicks toggle the star twice.
        if (index.row() == m_hoverRow && m_hoverStar && MediaThumbItem::kStarRect.contains(inTile)) {
            clickStar(item);
            return true;
        }
        if (index.row() == m_hoverRow && m_hoverAdd && MediaThumbItem::kAddRect.contains(inTile)) {
            if (m_delegate)
                m_delegate->mediaListViewDidAddSourceToProject(this, FileDragModel::modelFromSource(*item), -1);
            return true;
        }
        m_pressRow = index.row();
        m_pressPoint = pos;
        m_pressValid = isFilePathValid(item->filePath);
        if (!m_pressValid) {
            // The tile is selected as any other, but a missing file is
            // neither opened nor dragged: the sheet asks where it went.
            const QString path = item->filePath;
            // Put off so that the grid can finish selecting the tile before the sheet opens.
            QTimer::singleShot(0, this, [this, path] { showFilePathInValidAlert({path}); });
            // A double click is swallowed so the grid does not report it; a single press goes
            // through and selects.
            return event->type() == QEvent::MouseButtonDblClick;
        }
        return false;
    default:
        return false;
    }
}

// Handles the start of a drag in the list. The table sees presses and releases as usual, and loses
// only the moves made with the left button held on a row.
bool MediaListView::listMouseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Another button or a press below the last row gives -1, which rules out a drag.
        m_pressRow = event->button() == Qt::LeftButton ? m_table->rowAt(pos.y()) : -1;
        m_pressPoint = pos;
        return false;
    case QEvent::MouseButtonRelease:
        m_pressRow = -1;
        return false;
    case QEvent::MouseMove: {
        if (m_pressRow < 0 || !(event->buttons() & Qt::LeftButton))
            return false;
        // Swallowed although no drag has begun, so the table does not extend its selection
        // meanwhile.
        if (std::abs(pos.x() - m_pressPoint.x()) < kDragDistance && std::abs(pos.y() - m_pressPoint.y()) < kDragDistance)
            return true;
        const auto item = sourceAt(m_pressRow);
        // The whole visible row serves as the drag's picture. It is measured here because
        // m_pressRow is cleared next.
        const QRect rowRect(0, m_table->rowViewportPosition(m_pressRow), m_table->viewport()->width(),
                            m_table->rowHeight(m_pressRow));
        m_pressRow = -1;
        // Only a single row goes out, and never one whose file is gone.
        if (!item || selectedIndexes().size() > 1)
            return true;
        // beginDrag would refuse a missing file silently; here the user is asked where it went.
        if (!isFilePathValid(item->filePath)) {
            showFilePathInValidAlert({item->filePath});
            return true;
        }
        beginDrag(item, m_table->viewport()->grab(rowRect));
        return true;
    }
    default:
        return false;
    }
}

// Toggles the favourite mark without a reload in ordinary folders, so the selection and the scroll
// position stay as they are.
void MediaListView::clickStar(const std::shared_ptr<TLMediaSource>& item)
{
    item->isCollected = !item->isCollected;
    m_grid->viewport()->update();
    // The favourites folder shows only favourites: it loses the item at once.
    if (m_folder && m_folder->folderID == TLFolderManager::kFavoriteFolderID)
        reloadData();
    TLDataManager::defaultManager().saveLater();
}

// Returns false if the item cannot be dragged: no item, no file, or a type other than 1 to 3. The
// picture must be taken beforehand, since the hover is cleared here.
bool MediaListView::beginDrag(const std::shared_ptr<TLMediaSource>& item, const QPixmap& image)
{
    if (!item || !isFilePathValid(item->filePath) || item->sourceType < 1 || item->sourceType > 3)
        return false;
    setHoverRow(-1);
    QMimeData* data = FileDragModel::modelFromSource(*item).mimeData();
    // The function set here gets the data and has to take it over, as nothing below frees it.
    if (m_dragStarter) {
        m_dragStarter(data, image);
        return true;
    }
    auto* drag = new QDrag(this);
    // The drag owns the data from here on.
    drag->setMimeData(data);
    drag->setPixmap(image);
    // Blocks until the drop or the cancel. Only copying is offered, so a target cannot ask to move
    // the file.
    drag->exec(Qt::CopyAction);
    return true;
}

// Selects the item whose file was imported already. If several share the path, the last row wins;
// if none is shown, the selection stays as it was.
void MediaListView::tlImportExitFileNoti(const QString& path)
{
    int row = -1;
    for (int i = 0; i < int(m_sources.size()); ++i)
        if (m_sources[size_t(i)]->filePath == path)
            row = i;
    if (row < 0)
        return;
    // Selected as if the user had clicked it, so the editor hears of it.
    if (m_isThumbnailMode) {
        // Cleared first, so the item ends up as the sole selection.
        m_grid->clearSelection();
        m_grid->item(row)->setSelected(true);
    } else {
        m_table->clearSelection();
        m_table->selectRow(row);
    }
}

void MediaListView::addSouceTipView()
{
    removeSouceTipView();
    // A child of the window and not of the bin, so it may reach beyond the bin's edges.
    m_tip = new MediaTipView(window());
    m_tip->setGeometry(0, 0, MediaTipView::kWidth, MediaTipView::kHeight);
    m_tip->show();
    m_tip->raise();
}

// May be called with no tip shown. The pointer is cleared at once, although the widget itself is
// deleted later.
void MediaListView::removeSouceTipView()
{
    if (m_tip)
        m_tip->deleteLater();
    m_tip = nullptr;
}

// Resets the background brush of the former row's cells and sets it on the new row's; -1 means no
// row.
void MediaListView::setListHoverRow(int row)
{
    if (row == m_listHoverRow)
        return;
    const auto paint = [this](int r, const QBrush& brush) {
        // The remembered row can lie past the end after the table was rebuilt with fewer rows.
        if (r < 0 || r >= m_table->rowCount())
            return;
        for (int c = 0; c < m_table->columnCount(); ++c)
            if (QTableWidgetItem* cell = m_table->item(r, c))
                cell->setBackground(brush);
    };
    paint(m_listHoverRow, QBrush());
    m_listHoverRow = row;
    paint(row, QColor(66, 66, 66));
}

// Updates the hover row and the tip for a pointer at pos, given in the table viewport's
// coordinates.
void MediaListView::listHover(const QPoint& pos)
{
    // Another application's pointer moves are not ours.
    if (!window()->isActiveWindow() || m_sources.empty() || m_isThumbnailMode)
        return;
    const int row = m_table->rowAt(pos.y());
    const int column = m_table->columnAt(pos.x());
    const auto item = sourceAt(row);
    // Empty space below the rows or right of the columns ends the hover.
    if (!m_table->viewport()->rect().contains(pos) || !item || column < 0) {
        removeSouceTipView();
        setListHoverRow(-1);
        return;
    }
    setListHoverRow(row);
    // The bin's lowest 20 points show no tip, so that it never covers what lies below.
    const QPoint inBin = m_table->viewport()->mapTo(this, pos);
    // In a bin 500 points high the tip disappears from 480 down, while the hover row stays set.
    if (inBin.y() >= height() - 20) {
        removeSouceTipView();
        return;
    }
    // One tip is reused while the pointer wanders over the rows; it is only moved and filled anew.
    if (!m_tip)
        addSouceTipView();
    // The tip's top left corner sits at the pointer.
    m_tip->move(m_table->viewport()->mapTo(window(), pos));
    m_tip->updateMediaSource(*item);
}
