/*
 * Keeps a flat list of the visible folders and draws one table row for each, so a row number is
 * the link between clicks, drags, painting and the folder behind them. The table itself only
 * supplies geometry and scrolling: a delegate paints from the view's state, and an event filter on
 * the viewport turns presses and drags into calls on the view. Two folder pointers matter: the
 * highlighted one, which a right click may move for the time of a menu, and the shown one, to
 * which the highlight returns. Changes to the tree show up after the list is rebuilt, while
 * selecting, deleting and dropping media are handed on to the delegate.
 */
#include "media/MediaFolderView.h"

#include "media/FileDragModel.h"
#include "media/MediaText.h"
#include "platform/foundation/NotificationCenter.h"
#include "projects/ProjectEditorState.h"
#include "projects/RenameWindow.h"
#include "projects/TLFolder.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "uikit/CustomMenu.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Where a row's icon (or, below the top level, its name) starts.
int leadingOffset(const TLFolder& folder)
{
    // Example: a fixed folder at level 0 starts at 20. For the others levels 0 and 1 both start at
    // 20 and level 2 at 30; a level 1 name therefore lines up under its parent's icon, not under
    // its parent's name.
    const bool fixed = folder.folderID == TLFolderManager::kProjectMediaFolderID ||
                       folder.folderID == TLFolderManager::kFavoriteFolderID;
    if (fixed)
        return int(folder.folderLevel) * 10 + 20;
    return folder.folderLevel == 0 ? 20 : int(folder.folderLevel) * 10 + 10;
}

// The media id a drag of a bin item carries; empty for any other drag (files, library items, stock files).
QString draggedMediaSourceID(const QMimeData* data)
{
    // The cast gives null for a drag of another kind, and the empty result is what makes the event
    // filter refuse it.
    const auto file = std::dynamic_pointer_cast<FileDragModel>(DragModel::fromMimeData(data));
    return file && !file->isThirdSource ? file->mediaSourceID : QString();
}

// Strips plain spaces from both ends only, so "  My Clips " becomes "My Clips" with its inner
// space kept. A text of nothing but spaces becomes empty, which renameFolder takes as no change.
QString trimSpaces(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    while (text.startsWith(u' '))
        text.remove(0, 1);
    return text;
}

// One row: the highlight, the disclosure arrow, the icon and the name.
class MediaFolderItem : public QStyledItemDelegate {
public:
    // The view is not owned and is read at each paint, so a change of highlight or drop row needs
    // only a viewport update, not new items.
    MediaFolderItem(const MediaFolderView* view, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_view(view)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), MediaFolderView::kRowHeight};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& folders = m_view->foldersArr();
        // Rows are matched to folders by number alone, so a row without a folder is skipped rather
        // than read past the end.
        if (index.row() < 0 || index.row() >= int(folders.size()))
            return;
        const TLFolder& folder = *folders[size_t(index.row())];
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(6, 1, -6, -1);
        // Compared by identity, so folders with equal names are never both highlighted. The
        // selected look wins when the drop row is the same row.
        if (m_view->selFolder().get() == &folder) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(SystemColorManager::systemColorManager().mainColor());
            painter->drawRoundedRect(row, 4, 4);
        } else if (index.row() == m_view->dropRow()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(255, 255, 255, 26));
            painter->drawRoundedRect(row, 4, 4);
        }
        const int x = option.rect.x() + leadingOffset(folder);
        const int midY = option.rect.center().y();
        painter->setPen(Qt::white);
        // The triangle points down when expanded and right when collapsed. It lies between x - 14
        // and x - 6, inside the x - 16 to x strip that the event filter treats as the arrow; move
        // one and the other must follow.
        if (!folder.subFolders.empty()) {
            QPolygonF arrow;
            if (folder.isExpand)
                arrow << QPointF(x - 14, midY - 2) << QPointF(x - 6, midY - 2) << QPointF(x - 10, midY + 3);
            else
                arrow << QPointF(x - 12, midY - 4) << QPointF(x - 12, midY + 4) << QPointF(x - 7, midY);
            painter->setBrush(QColor(255, 255, 255, 180));
            painter->setPen(Qt::NoPen);
            painter->drawPolygon(arrow);
        }
        int textX = x;
        if (folder.folderLevel == 0) {
            // The folder icon: a small tab-topped outline.
            painter->setPen(QPen(QColor(255, 255, 255, 200), 1.2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(x, midY - 5, 14, 10), 1.5, 1.5);
            painter->drawLine(QPointF(x + 1, midY - 7), QPointF(x + 6, midY - 7));
            // Leaves room for the 14 wide icon and a gap of 8: with x at 20 the name starts at 42.
            textX = x + 22;
        }
        painter->setPen(Qt::white);
        painter->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 12, QFont::Normal));
        painter->drawText(QRect(textX, option.rect.y(), option.rect.right() - textX - 8, option.rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, MediaFolderView::displayName(folder));
        painter->restore();
    }

private:
    const MediaFolderView* m_view;
};

} // namespace

MediaFolderView::MediaFolderView(QWidget* parent)
    : CustomCornerView(parent)
{
    leftTopValue = 10;
    leftBottomValue = 10;
    drawFillColor = SystemColorManager::systemColorManager().viewBG();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    m_title = new QLabel(this);
    m_title->setContentsMargins(15, 0, 0, 6);
    m_title->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 12, QFont::Bold));
    m_title->setStyleSheet(QStringLiteral("color: rgba(255,255,255,153);"));
    layout->addWidget(m_title);
    m_table = new QListWidget(this);
    m_table->setFrameShape(QFrame::NoFrame);
    // The table's own selection is off because the highlight comes from m_selFolder, which can
    // differ from the last row pressed.
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_table->setItemDelegate(new MediaFolderItem(this, m_table));
    // In a scroll area mouse and drag events arrive at the viewport, so a filter on the table
    // itself would miss them.
    m_table->viewport()->installEventFilter(this);
    // Media items dragged from the bin land on the rows; the filter takes every drag event.
    m_table->setAcceptDrops(true);
    layout->addWidget(m_table, 1);

    // The observer is registered with this view as its owner, which is how the destructor finds
    // it. Row names are translated while painting, so a repaint is enough to change their
    // language.
    QPointer<MediaFolderView> self(this);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("kLocalizedLanguageUpdateNotificationKey"),
        [self](const foundation::Notification&) {
            if (self) {
                self->m_title->setText(mediaText(QStringLiteral("Media")));
                self->m_table->viewport()->update();
            }
        },
        nullptr, this);
    m_title->setText(mediaText(QStringLiteral("Media")));
}

MediaFolderView::~MediaFolderView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

QString MediaFolderView::displayName(const TLFolder& folder)
{
    if (folder.folderID == TLFolderManager::kProjectMediaFolderID)
        return mediaText(QStringLiteral("Project Media"));
    if (folder.folderID == TLFolderManager::kFavoriteFolderID)
        return mediaText(QStringLiteral("Favorite"));
    // Translated only while it still has its default name; once renamed, the user's text is shown
    // as typed.
    if (folder.folderID == QLatin1String("0000000000000002") && folder.folderName == QLatin1String("Untitled folder"))
        return mediaText(folder.folderName);
    if (folder.folderID == QLatin1String("0000000000000003"))
        return mediaText(folder.folderName);
    return folder.folderName;
}

std::shared_ptr<TLFolderManager> MediaFolderView::folderManager() const
{
    // Null without a project; reloadData then leaves the list empty, and creating or renaming does
    // nothing.
    return m_project ? ProjectEditorState::of(*m_project).folderManager : nullptr;
}

void MediaFolderView::setProject(std::shared_ptr<VEProject> project)
{
    // The highlighted and shown folders are left as they were, so choosing one in the new project
    // takes a separate setSelFolder call.
    m_project = std::move(project);
    reloadData();
}

void MediaFolderView::setSelFolder(std::shared_ptr<TLFolder> folder)
{
    // Sets both pointers, which ends any temporary highlight from a right click. The delegate is
    // not told; that is left to rowClicked.
    m_selFolder = folder;
    m_shownFolder = std::move(folder);
    reloadData();
}

void MediaFolderView::reloadData()
{
    // The folder list and the table are rebuilt together in the same order, so that row i is
    // always m_folders[i]. Row numbers and references into m_folders taken before this call are no
    // longer valid after it.
    m_folders.clear();
    if (const auto manager = folderManager())
        for (const auto& top : manager->allFolders())
            for (const auto& shown : top->showFolders())
                m_folders.push_back(shown);
    m_table->clear();
    for (size_t i = 0; i < m_folders.size(); ++i) {
        // Constructing the item with the table as parent appends it and gives the table ownership.
        auto* item = new QListWidgetItem(m_table);
        item->setSizeHint(QSize(0, kRowHeight));
        // Painted by the row delegate; the text is the row's name for assistive tools.
        item->setText(displayName(*m_folders[i]));
    }
    m_table->viewport()->update();
}

void MediaFolderView::rowClicked(int row)
{
    if (row < 0 || row >= int(m_folders.size()))
        return;
    // Copied, not referenced, because setSelFolder rebuilds m_folders and the delegate still needs
    // the folder afterwards.
    const auto folder = m_folders[size_t(row)];
    setSelFolder(folder);
    if (m_delegate)
        m_delegate->mediaFolderViewDidSelectFolder(this, folder);
}

void MediaFolderView::expandBtnClicked(int row)
{
    if (row < 0 || row >= int(m_folders.size()))
        return;
    // Flipped before rowClicked, whose rebuild then adds or drops the sub-folder rows. Pressing
    // the arrow therefore also selects the folder.
    m_folders[size_t(row)]->isExpand = !m_folders[size_t(row)]->isExpand;
    rowClicked(row);
}

void MediaFolderView::createFolder()
{
    const auto manager = folderManager();
    if (!manager)
        return;
    // The flag is left by the last menuTitlesForRow call, so the outcome depends on where the last
    // right click fell.
    if (m_isEventInRow && m_selFolder) {
        const auto folder = manager->createDefaultFolderInFolder(m_selFolder);
        // The level sets the indent and the menu titles, and upperFolder is how renameFolder finds
        // the siblings, so both must be set along with the entry in subFolders. The parent is
        // expanded because the new row would otherwise stay hidden.
        folder->folderLevel = m_selFolder->folderLevel + 1;
        folder->upperFolder = m_selFolder;
        m_selFolder->isExpand = true;
        m_selFolder->subFolders.push_back(folder);
    } else {
        manager->addFolder(manager->createDefaultFolderInFolder(nullptr));
    }
    reloadData();
}

bool MediaFolderView::renameFolder(const std::shared_ptr<TLFolder>& folder, const QString& typed)
{
    const auto manager = folderManager();
    // Reported as success so that the rename window closes when there is nothing to rename.
    if (!folder || !manager)
        return true;
    const QString name = trimSpaces(typed);
    // Holding the parent here keeps its subFolders alive while they are searched. A folder without
    // a parent is compared with the top-level ones.
    const auto parent = folder->upperFolder.lock();
    const FolderList& siblings = parent ? parent->subFolders : manager->allFolders();
    // The folder itself is left out, so confirming an unchanged name succeeds. The comparison is
    // case-sensitive and uses stored names, not the translated ones: "Clips" and "clips" can stand
    // side by side.
    const bool taken = std::any_of(siblings.begin(), siblings.end(), [&](const auto& other) {
        return other != folder && other->folderName == name;
    });
    if (taken)
        return false;
    if (!name.isEmpty())
        folder->folderName = name;
    reloadData();
    return true;
}

void MediaFolderView::deleteFolder()
{
    // Nothing is removed here; the row stays until the delegate has acted and the list is rebuilt.
    if (m_selFolder && m_delegate)
        m_delegate->mediaFolderViewDidDeleteFolder(this, m_selFolder);
}

QStringList MediaFolderView::menuTitlesForRow(int row)
{
    const QString newFolder = mediaText(QStringLiteral("New Folder"));
    const QString rename = mediaText(QStringLiteral("Rename"));
    const QString remove = mediaText(QStringLiteral("Delete Folder"));
    // Not a pure query: it records where the click fell and moves the highlight. Clearing the flag
    // first makes a click on empty space create its folder at the top level.
    m_isEventInRow = false;
    if (row < 0 || row >= int(m_folders.size()))
        return {newFolder};
    // The row is highlighted, but the bin keeps showing its folder until a choice.
    m_selFolder = m_folders[size_t(row)];
    m_isEventInRow = true;
    m_table->viewport()->update();
    const TLFolder& folder = *m_selFolder;
    // The two fixed folders get no menu, so they can be neither renamed nor deleted from here.
    if (folder.folderID == TLFolderManager::kProjectMediaFolderID ||
        folder.folderID == TLFolderManager::kFavoriteFolderID)
        return {};
    // Only a level 0 folder offers a new one inside it, so the menu nests one level deep: a level
    // 1 row gets just Rename and Delete Folder.
    if (folder.folderLevel == 0)
        return {newFolder, rename, remove};
    return {rename, remove};
}

void MediaFolderView::menuDidClose(bool chose)
{
    // After a choice the highlight stays, since the chosen action works on m_selFolder.
    if (!chose && m_selFolder != m_shownFolder) {
        m_selFolder = m_shownFolder;
        m_table->viewport()->update();
    }
}

void MediaFolderView::showMenu(QMouseEvent* event, int row)
{
    const QStringList titles = menuTitlesForRow(row);
    if (titles.isEmpty()) {
        // menuTitlesForRow has already moved the highlight, and with no menu there will be no
        // closing handler to put it back.
        menuDidClose(false);
        return;
    }
    // Kept until the next right click, so it outlives its own handlers.
    m_menu = CustomMenu::menu();
    CustomMenu* menu = m_menu.get();
    menu->clearAllItems();
    for (const QString& title : titles)
        menu->addMenuItemWithDict(CustomMenu::itemWithTitle(title, true, 5));
    // Shared by both handlers: the click sets it and the closing handler reads it, so the click
    // has to come first for the highlight to stay.
    auto chose = std::make_shared<bool>(false);
    QPointer<MediaFolderView> self(this);
    menu->setClickHandle([self, chose](CustomMenu*, const std::optional<QVariantMap>& item) {
        if (!self || !item)
            return;
        *chose = true;
        // Entries are recognised by their translated title, so the keys compared here must match
        // those in menuTitlesForRow.
        const QString title = item->value(QStringLiteral("ItemTitleKey")).toString();
        if (title == mediaText(QStringLiteral("New Folder"))) {
            self->createFolder();
        } else if (title == mediaText(QStringLiteral("Rename"))) {
            // Captured now, so the rename still applies to this folder if the highlight moves
            // while the window is open.
            const auto folder = self->m_selFolder;
            RenameWindow* window = RenameWindow::window(self->window());
            window->setRenameType(1);
            window->setName(mediaText(folder ? folder->folderName : QString()));
            // Cancelling closes at once, and so does a view that is gone. Otherwise only a
            // successful rename closes, so a taken name leaves the window open for another try.
            // The order of the tests keeps self from being used when null.
            window->setHander([self, folder, window](const QString& text, bool done) {
                if (!done || !self || self->renameFolder(folder, text))
                    window->close();
            });
            window->beginSheet(self->window());
        } else if (title == mediaText(QStringLiteral("Delete Folder"))) {
            self->deleteFolder();
        }
    });
    menu->setDisapperHandle([self, chose] {
        if (self)
            self->menuDidClose(*chose);
    });
    menu->popUpWithEvent(event, m_table->viewport());
}

void MediaFolderView::dropMediaSource(const QString& mediaSourceID, int row)
{
    if (mediaSourceID.isEmpty() || row < 0 || row >= int(m_folders.size()) || !m_project)
        return;
    // The drag carries only an id, so the item is looked up in this project; an id it does not
    // hold is dropped silently.
    const auto& items = ProjectEditorState::of(*m_project).mediaSources;
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return item && item->mediaSourceID == mediaSourceID; });
    if (found != items.end() && m_delegate)
        m_delegate->mediaFolderViewDidDragMediaSource(this, *found, m_folders[size_t(row)]);
}

bool MediaFolderView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport()) {
        // Moves arrive in a stream, so a repaint is asked for only when the row changes.
        const auto setDropRow = [this](int row) {
            if (row != m_dropRow) {
                m_dropRow = row;
                m_table->viewport()->update();
            }
        };
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Qt derives the enter event from the move event, so one cast serves both.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const QModelIndex index = m_table->indexAt(drag->position().toPoint());
            // Needs both a bin item and a source that allows copying. Returning true also keeps
            // the table's own drag handling out.
            if (draggedMediaSourceID(drag->mimeData()).isEmpty() || !(drag->possibleActions() & Qt::CopyAction)) {
                setDropRow(-1);
                drag->ignore();
                return true;
            }
            // Entering is taken anywhere over the rows, so that the moves over them come.
            setDropRow(index.isValid() ? index.row() : -1);
            drag->setDropAction(Qt::CopyAction);
            if (index.isValid() || event->type() == QEvent::DragEnter)
                drag->accept();
            else
                drag->ignore();
            return true;
        }
        case QEvent::DragLeave:
            setDropRow(-1);
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Cleared before the checks, so the light background goes away even when the drop is
            // refused.
            setDropRow(-1);
            const QModelIndex index = m_table->indexAt(drop->position().toPoint());
            const QString id = draggedMediaSourceID(drop->mimeData());
            if (id.isEmpty() || !index.isValid()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The row comes from the drop position, not from m_dropRow, which has just been reset.
            dropMediaSource(id, index.row());
            return true;
        }
        default:
            break;
        }
    }
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_table->indexAt(mouse->position().toPoint());
        const int row = index.isValid() ? index.row() : -1;
        if (mouse->button() == Qt::RightButton) {
            // A row of -1 is passed on purpose: empty space still offers New Folder.
            showMenu(mouse, row);
            return true;
        }
        if (row >= 0) {
            const TLFolder& folder = *m_folders[size_t(row)];
            const int x = leadingOffset(folder);
            // With x at 20 a press from 4 up to just under 20 hits the arrow. Folders without
            // sub-folders draw none, so there the whole row selects.
            const bool onArrow = !folder.subFolders.empty() && mouse->position().x() >= x - 16 &&
                                 mouse->position().x() < x;
            onArrow ? expandBtnClicked(row) : rowClicked(row);
            // The press ends here; one on empty space with another button goes on to the base
            // class.
            return true;
        }
    }
    return CustomCornerView::eventFilter(watched, event);
}
