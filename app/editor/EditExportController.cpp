/*
 * Takes an export from the dialog to its result. The dialog's handler passes the chosen preset on,
 * a copy of the project is fitted to it and handed to the shared export manager, and the manager's
 * callbacks drive the progress window and the end. Cancel, success and failure all go through
 * endExport, which removes the progress window and the cover, clears the exporting flag and gives
 * the close button back. The callbacks hold a guarded pointer, because the dialog and the manager
 * can call after this controller is gone.
 */
#include "editor/EditExportController.h"

#include "editor/EditViewController.h"

#include "Core/Project/EditorExport.h"
#include "Core/Project/VEProject.h"
#include "editor/EditWindow.h"
#include "export/ExportConfigWindow.h"
#include "export/ExportItem.h"
#include "export/ExportManager.h"
#include "export/ExportParamsManager.h"
#include "export/ExportProgressWindow.h"
#include "projects/EditorExportParams.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectsView.h"
#include "projects/TavloEditorExport.h"
#include "shell/GeneralSettings.h"
#include "shell/TLTrackEventManager.h"
#include "uikit/Localized.h"
#include "uikit/TavloProModel.h"

#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace {

// The folder exports go to unless the user chose another.
QString defaultExportPath()
{
    // The stored preference wins, then the path the shared model keeps, then the application
    // folder. An empty string at either of the first two steps counts as no choice.
    const QString stored =
        foundation::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("defaultExportPath"));
    if (!stored.isEmpty())
        return stored;
    if (const auto& kept = TavloProModel::shareModel().defaultExportPath; kept && !kept->isEmpty())
        return *kept;
    return TavloProModel::applicationFolder();
}

void centreOn(QWidget* window, QWidget* over)
{
    if (!window || !over)
        return;
    // Half the difference in size is added to the origin of `over`: a window 400 wide over one
    // 1000 wide at x = 100 lands at 100 + 300 = 400. A window larger than `over` gets a negative
    // offset and sticks out evenly.
    const QRect frame = over->geometry();
    window->move(frame.x() + (frame.width() - window->width()) / 2, frame.y() + (frame.height() - window->height()) / 2);
}

void setCloseEnabled(EditWindow* window, bool enabled)
{
    if (window && window->closeButton())
        window->closeButton()->setEnabled(enabled);
}

} // namespace

ExportConfigWindow* EditExportController::exportWindow() const
{
    return exportWindow_;
}

ExportProgressWindow* EditExportController::exportProgressWindow() const
{
    return progressWindow_;
}

QString EditExportController::validTrackDurationWithTime(double s)
{
    // Written as !(s > 0) so that NaN is caught along with zero and negative times. The finished
    // handler sends no event for the empty answer.
    if (!(s > 0) || !std::isfinite(s))
        return QString::fromLatin1("");
    // Upper bounds are exclusive: 1799 s is still in the first bucket, 1800 s is in the second,
    // and 36000 s falls through to the last.
    if (s < 1800)
        return QString::fromUtf8("0–30mins");
    if (s < 7200)
        return QString::fromUtf8("30mins—2hours");
    if (s < 18000)
        return QString::fromUtf8("2hours—5hours");
    if (s < 36000)
        return QString::fromUtf8("5hours—10hours");
    return QStringLiteral(">10hours");
}

void EditExportController::addWindowCoverView()
{
    if (!context_.window())
        return;
    QWidget* content = context_.window();
    auto* cover = new QWidget(content);
    cover->setAttribute(Qt::WA_StyledBackground);
    // An alpha of 102 out of 255 darkens the editor by 40 percent.
    cover->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 102);"));
    cover->setGeometry(content->rect());
    // A flat button over all but the title bar swallows clicks on the editor below.
    auto* swallow = new QPushButton(cover);
    swallow->setFlat(true);
    swallow->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // The top 30 pixels stay free of the button. A window 500 high gives it 470, and one lower
    // than 30 gives 0 instead of a negative height.
    swallow->setGeometry(0, 30, content->width(), std::max(0, content->height() - 30));
    cover->show();
    cover->raise();
    // The cover is a child of the window and the context keeps a QPointer to it, so the pointer
    // clears itself if the window deletes the cover first.
    context_.cover() = cover;
}

void EditExportController::removeExportCoverView()
{
    if (!context_.cover())
        return;
    // deleteLater waits for the event loop, so the cover is hidden at once, and the cleared
    // pointer makes a second call do nothing.
    context_.cover()->hide();
    context_.cover()->deleteLater();
    context_.cover() = nullptr;
}

void EditExportController::showExportWindow()
{
    if (!context_.project() || !context_.window())
        return;
    // Settings that are missing or of another type are replaced by new ones. They are put on the
    // project because beginExportWithParams reads them back from there.
    auto settings = std::dynamic_pointer_cast<TavloEditorExport>(context_.project()->editorExport());
    if (!settings) {
        settings = std::make_shared<TavloEditorExport>();
        context_.project()->setEditorExport(settings);
    }
    if (settings->exportFilePath.isEmpty())
        settings->exportFilePath = defaultExportPath();
    // The name is taken afresh at each opening, while a folder already in the settings is kept.
    settings->exportFileName = ProjectEditorState::of(*context_.project()).zip_projectName;
    if (settings->exportFileName.isEmpty())
        settings->exportFileName = context_.project()->projectName();
    // Tested before the cover goes up, so a project with nothing to export does not leave the
    // window dimmed.
    if (!EditViewController::canExport(*context_.project()))
        return;
    addWindowCoverView();
    // The dialog is made once and reused while it lives; its project and handlers are set again at
    // each opening.
    if (!exportWindow_)
        exportWindow_ = ExportConfigWindow::window(context_.window());
    exportWindow_->setProject(context_.project());
    QPointer<EditExportController> self(this);
    exportWindow_->exportHandler = [self](ExportConfigWindow* dialog, const std::shared_ptr<EditorExportParams>& params) {
        dialog->hide();
        // The cover stays up here, and beginExportWithParams finds it and goes on using it.
        if (self)
            self->beginExportWithParams(params, false, [](bool) {});
    };
    exportWindow_->cancelHandle = [self](ExportConfigWindow* dialog) {
        dialog->hide();
        if (!self)
            return;
        self->removeExportCoverView();
        self->isExporting_ = false;
    };
#ifndef NDEBUG
    // Exporting every preset in turn is a developer's check of the presets
    // table; a release build has no way to start it.
    exportWindow_->testExportHandle = [self](ExportConfigWindow* dialog) {
        if (!self)
            return;
        dialog->hide();
        auto& store = ExportParamsManager::defaultManager();
        // Clearing first drops what a cancelled or failed run left in the queue.
        self->testExportArrM_.clear();
        for (const auto* list : {&store.videoParams(), &store.audioParams(), &store.deviceParams(), &store.shareParams()})
            self->testExportArrM_.insert(self->testExportArrM_.end(), list->begin(), list->end());
        self->testExport();
    };
#endif
    centreOn(exportWindow_, context_.window());
    exportWindow_->show();
    exportWindow_->raise();
    exportWindow_->activateWindow();
    // Exporting counts from the moment the dialog is shown, not from the first written frame; the
    // dialog's cancel clears the flag again.
    isExporting_ = true;
}

void EditExportController::testExport()
{
    if (testExportArrM_.empty())
        return;
    QPointer<EditExportController> self(this);
    // The preset stays at the front of the queue until its export has finished; then it is erased
    // and the next one starts. A cancel or a failure ends the chain there.
    beginExportWithParams(testExportArrM_.front(), true, [self](bool finished) {
        if (!finished || !self || self->testExportArrM_.empty())
            return;
        self->testExportArrM_.erase(self->testExportArrM_.begin());
        self->testExport();
    });
}

void EditExportController::endExport(bool closeButtonEnabled)
{
    if (progressWindow_) {
        // With the handler dropped first, closing the window cannot run it as a cancel. Deletion
        // is deferred because this can run from inside that window's own cancel handler.
        progressWindow_->setCancelHandle(nullptr);
        progressWindow_->closeWindow();
        progressWindow_->deleteLater();
        progressWindow_ = nullptr;
    }
    removeExportCoverView();
    isExporting_ = false;
    setCloseEnabled(context_.window(), closeButtonEnabled);
}

void EditExportController::beginExportWithParams(const std::shared_ptr<EditorExportParams>& params, bool isTest,
                                               std::function<void(bool)> completion)
{
    // Without a project or a preset nothing starts, and the completion is not called.
    if (!context_.project() || !params)
        return;
    setCloseEnabled(context_.window(), false);
    isExporting_ = true;
    // Coming from the dialog the cover is already up; a later test export needs a new one, since
    // endExport removed the last.
    if (!context_.cover())
        addWindowCoverView();
    // The preset's picture size is set on this copy, so the open project keeps its own canvas. The
    // copy is given the project's export settings object.
    auto copy = context_.project()->copyProjectWithIsCopySourcePath(false);
    copy->setEditorExport(context_.project()->editorExport());
    // Comes before params->videoSize is read, so the test below sees the size this call settles
    // on.
    ExportParamsManager::defaultManager().updateParamsSize(*params, *copy);
    // An audio preset has no picture size: the copy keeps its canvas.
    const QSizeF oldSize = context_.project()->videoSize();
    if (params->videoSize.width() > 0 && params->videoSize.height() > 0) {
        copy->setVideoSize(params->videoSize);
        if (copy->videoSize() != oldSize)
            context_.editor().updateProject(copy, params->videoSize, oldSize);
    }
    auto item = std::make_shared<ExportItem>(copy);
    item->setOutputParams(params);

    auto* progress = ExportProgressWindow::window(context_.window());
    progressWindow_ = progress;
    const QString extension = ExportManager::extensionForFormat(params->videoFormart);
    // The settings must exist by now; showExportWindow puts them on the project before the dialog
    // can start an export.
    const auto settings = context_.project()->editorExport();
    if (isTest) {
        // The old suffix is cut off first, because the name is written back to the settings and
        // the next test export reads it from there. "Trip----Share-X" is cut to "Trip" and becomes
        // "Trip----Device-Y", so suffixes do not pile up.
        QString name = settings->exportFileName;
        if (const int cut = name.indexOf(QStringLiteral("----")); cut >= 0)
            name = name.left(cut);
        name = QStringLiteral("%1----%2").arg(name, params->exportType);
        if (params->exportType == QLatin1String("Device") || params->exportType == QLatin1String("Share"))
            name += QLatin1Char('-') + params->deviceNameString;
        settings->exportFileName = name;
    }
    progress->setExportFileName(QStringLiteral("%1.%2").arg(settings->exportFileName, extension));
    centreOn(progress, context_.window());
    progress->show();
    progress->raise();

    QPointer<EditExportController> self(this);
    // The cancel, finished and failed handlers share this one completion.
    auto done = std::make_shared<std::function<void(bool)>>(std::move(completion));
    progress->setCancelHandle([self, item, done](ExportProgressWindow*) {
        // Ending the export drops this handler: work on copies of what it holds.
        const QPointer<EditExportController> editor = self;
        const auto job = item;
        const auto completion = done;
        // A file that landed as the click came is a finished export: its end follows as done.
        if (!ExportManager::defaultManager().cancelExportWithItem(job))
            return;
        if (editor)
            editor->endExport(true);
        if (*completion)
            (*completion)(false);
    });

    auto& manager = ExportManager::defaultManager();
    manager.beginExportWithItem(item);
    manager.exportProgressHandler = [self](const std::shared_ptr<ExportItem>& job, float fraction) {
        // The window pointer is cleared by endExport, so progress that arrives after the end is
        // dropped.
        if (!self || !self->progressWindow_)
            return;
        // The free name the export chose, which may differ from the one asked for.
        if (job && !job->exportPath.isEmpty())
            self->progressWindow_->setExportFileName(QFileInfo(job->exportPath).fileName());
        self->progressWindow_->setExportProgress(fraction);
        self->progressWindow_->setRemainingTime(job ? job->remainingTime : 0.0f);
    };
    manager.exportFinished = [self, done](const QString& path) {
        if (!self)
            return;
        auto& events = TLTrackEventManager::manager();
        events.trackOnceEvent(QStringLiteral("Export"), QVariantMap{{QStringLiteral("Exp"), QStringLiteral("Exp_Times")}});
        ProjectEditorState& state = ProjectEditorState::of(*self->context_.project());
        // The editing time is reported for a project's first export only, so this is read before
        // the mark is set further down. With 600 s in this session and 1500 s stored, the sum of
        // 2100 s gives "30mins—2hours".
        if (state.project_didExport.isEmpty()) {
            const QDateTime& began = self->context_.editor().beginEditDate();
            const double editing =
                double(began.msecsTo(QDateTime::currentDateTime())) / 1000.0 + state.project_editTime.toDouble();
            const QString bucket = validTrackDurationWithTime(editing);
            if (!bucket.isEmpty())
                events.trackOnceEvent(QStringLiteral("Export"), QVariantMap{{QStringLiteral("Duration"), bucket}});
        }
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        // The counter is stored as text; a missing one converts to 0, so the first export stores
        // "1".
        const qint64 count = defaults.stringForKey(QStringLiteral("exportCountForRate")).toLongLong() + 1;
        defaults.setObject(QString::number(count), QStringLiteral("exportCountForRate"));
        defaults.synchronize();
        // The editor is given back before the file is shown, so the cover is gone by then.
        self->endExport(true);
        if (self->context_.editor().revealHandler)
            self->context_.editor().revealHandler(path);
        else
            ProjectsView::revealWrittenFile(path);
        state.project_didExport = QStringLiteral("YES");
        // Called last, because in a test run it starts the next export, which sets the cover, the
        // progress window and the exporting flag again.
        if (*done)
            (*done)(true);
    };
    manager.exportFailed = [self, done](const std::shared_ptr<ExportItem>&, const QString& message) {
        if (!self)
            return;
        self->endExport(true);
        // It stays until the user dismisses it: a failure is not to be missed.
        if (self->context_.window()) {
            auto* box = new QMessageBox(QMessageBox::Warning, uikit::localizedString(QStringLiteral("Export")), message,
                                        QMessageBox::Ok, self->context_.window());
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::WindowModal);
            // open() returns at once, so the completion below does not wait for the user, and the
            // box deletes itself when closed.
            box->open();
        }
        if (*done)
            (*done)(false);
    };
}
