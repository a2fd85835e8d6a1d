#include "media/MediaListView.h"

#include "media/FileRelocateWindow.h"
#include "media/MediaListViewDelegate.h"
#include "media/MediaText.h"
#include "media/TLDataManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLMediaSource.h"
#include "shell/TLMediaModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "Core/Export/VEMediaProbe.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>

// The bin's part in a missing file: the sheet that asks where it went, and
// taking the answer (a file chosen in its place, or the bin's items and
// clips of it removed).

namespace {

// The bin's notices of a file chosen in a missing one's place: already in
// the bin, or its facts read again.
const QString kRelocatedTaken = QStringLiteral("TLImportExitFileNoti");
const QString kRelocatedInfo = QStringLiteral("TLMediaSourceInfoUpdateNoti");

// One missing-file sheet for the whole process: a second request while it
// shows (from another bin, or the timeline) is dropped.
QPointer<FileRelocateWindow> g_relocateWindow;
bool g_relocateSheetOpen = false;
// The sheet the flag belongs to, so that an older sheet going away later
// does not free the flag of a newer one.
const void* g_relocateSheet = nullptr;

} // namespace

bool MediaListView::isRelocateSheetOpen()
{
    return g_relocateSheetOpen;
}

FileRelocateWindow* MediaListView::fileRelocateWindow() const
{
    return g_relocateWindow;
}

void MediaListView::showFilePathInValidAlert(const QStringList& paths)
{
    if (g_relocateSheetOpen || paths.isEmpty())
        return;
    g_relocateSheetOpen = true;
    FileRelocateWindow* sheet = FileRelocateWindow::window(window());
    g_relocateWindow = sheet;
    QPointer<MediaListView> self(this);
    // Every way the sheet ends comes here (its close answers Ignore), so the
    // flag never stays set behind a sheet that is gone.
    g_relocateSheet = sheet;
    sheet->setActionHandle([self, paths](FileRelocateWindow* shown, int action) {
        if (g_relocateSheet == shown) {
            g_relocateSheetOpen = false;
            g_relocateSheet = nullptr;
        }
        if (self)
            self->relocateAction(paths, action);
    });
    // A sheet destroyed unanswered (its window closed under it) frees the flag too.
    QObject::connect(sheet, &QObject::destroyed, [shown = static_cast<const void*>(sheet)] {
        if (g_relocateSheet == shown) {
            g_relocateSheetOpen = false;
            g_relocateSheet = nullptr;
        }
    });
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

void MediaListView::relocateAction(const QStringList& paths, int action)
{
    if (action == 1) {
        reConnectSource(paths.last());
        return;
    }
    if (action != -1 || !m_project)
        return;
    Sources items;
    for (const auto& item : ProjectEditorState::of(*m_project).mediaSources)
        if (item && paths.contains(item->filePath))
            items.push_back(item);
    for (const auto& item : items)
        ProjectEditorState::deleteMeidaSource(*m_project, item);
    // The clips of the missing file go too, as one step the user can undo.
    if (m_delegate)
        m_delegate->mediaListViewDidDeleteMediaSources(this, items, true, true);
    reloadData();
    TLDataManager::defaultManager().saveLater();
}

void MediaListView::reConnectSource(const QString& oldPath)
{
    std::shared_ptr<TLMediaSource> item;
    for (const auto& shown : m_sources)
        if (shown->filePath == oldPath) {
            item = shown;
            break;
        }
    bool clipUsesIt = false;
    if (!item && m_project)
        for (const auto& clip : m_project->allSources())
            if (clip && clip->filePath() == oldPath) {
                clipUsesIt = true;
                break;
            }
    const QString extension = QFileInfo(oldPath).suffix();
    QStringList patterns{QStringLiteral("*.") + extension, QStringLiteral("*.") + extension.toLower(),
                         QStringLiteral("*.") + extension.toUpper()};
    patterns.removeDuplicates();
    QPointer<MediaListView> self(this);
    auto done = [self, item, clipUsesIt, oldPath, extension](const QList<QUrl>& urls) {
        if (!self || urls.isEmpty())
            return;
        const QString newPath = urls.first().isLocalFile() ? urls.first().toLocalFile() : urls.first().toString();
        if (QFileInfo(newPath).suffix().toLower() != extension.toLower())
            return;
        if (item)
            self->updateSource(item, newPath);
        else if (clipUsesIt && self->m_delegate)
            self->m_delegate->mediaListViewDidReconnect(self, oldPath, newPath);
    };
    openFilePanel(mediaText(QStringLiteral("Relocate")), oldPath, {patterns.join(u' ')}, false, done);
}

void MediaListView::updateSource(const std::shared_ptr<TLMediaSource>& item, const QString& newPath)
{
    if (!item || !m_project)
        return;
    const QString oldPath = item->filePath;
    const auto& list = ProjectEditorState::of(*m_project).mediaSources;
    auto& center = foundation::NotificationCenter::defaultCenter();
    if (std::any_of(list.begin(), list.end(), [&](const auto& other) { return other && other->filePath == newPath; })) {
        center.post(kRelocatedTaken, QString(), {{QStringLiteral("filePath"), newPath}});
        return;
    }
    item->filePath = newPath;
    item->fileName = QFileInfo(newPath).fileName();
    if (!TLMediaModel::model().isImageType(QFileInfo(newPath).suffix())) {
        if (m_delegate)
            m_delegate->mediaListViewDidReloadMediaSourceInfo(this, item, oldPath);
        return;
    }
    const QSize size = VEMediaProbe::pictureSize(newPath);
    item->sourceSize = size.isValid() ? QSizeF(size) : QSizeF();
    item->reloadThumbImgInfoWithProject(*m_project);
    center.post(kRelocatedInfo, QVariantMap{{QStringLiteral("filePath"), newPath}});
    ProjectEditorState::save_MediaSourceInfo(*m_project);
    if (m_delegate)
        m_delegate->mediaListViewDidReconnect(this, oldPath, newPath);
    // The tile and the row show the file again.
    updateThumbImg(*item, false);
    m_grid->viewport()->update();
    m_table->viewport()->update();
}
