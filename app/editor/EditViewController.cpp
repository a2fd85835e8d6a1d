#include "editor/EditViewController.h"

#include "editor/EditCloseServices.h"
#include "editor/EditLayout.h"
#include "editor/EditWindow.h"
#include "editor/EditorStoreCloseServices.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "editing/VEUndoRedoManager.h"
#include "shell/TLTrackEventManager.h"
#include "uikit/Localized.h"
#include "uikit/PercentageSliderView.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Until the timeline lands, its stand-in shows a fixed stretch of time.
constexpr double kStandInVisibleDuration = 30;
constexpr int kTopBarHeight = 52;
constexpr int kToolBarHeight = 42;
constexpr int kScrollBarHeight = 14;
constexpr int kStartTimelineHeight = 300;

QPointer<EditViewController>& currentSlot()
{
    static QPointer<EditViewController> slot;
    return slot;
}

std::shared_ptr<EditCloseServices>& defaultServices()
{
    static std::shared_ptr<EditCloseServices> services;
    return services;
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QLabel* standIn(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(name, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x30));
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 160));
    label->setPalette(palette);
    return label;
}

void trackSave()
{
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("Project"),
                                                  QVariantMap{{QStringLiteral("Project"), QStringLiteral("Save")}});
}

// Re-lays the band whenever it changes size, so the columns follow the window.
class BandResizeFilter : public QObject {
public:
    BandResizeFilter(EditViewController* controller) : QObject(controller), controller_(controller) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            controller_->refreshContendViewUI();
        return QObject::eventFilter(watched, event);
    }

private:
    EditViewController* controller_;
};
} // namespace

EditViewController::EditViewController() : services_(defaultServices())
{
    if (!services_)
        services_ = std::make_shared<EditorStoreCloseServices>();
    buildViews();
    currentSlot() = this;
}

EditViewController::~EditViewController()
{
    if (currentSlot() == this)
        currentSlot() = nullptr;
    if (window_) {
        window_->setShouldCloseHandler(nullptr);
        delete window_;
    }
}

void EditViewController::setDefaultCloseServices(std::shared_ptr<EditCloseServices> services)
{
    defaultServices() = std::move(services);
}

EditViewController* EditViewController::currentEditViewController()
{
    return currentSlot();
}

bool EditViewController::editComplention(std::function<void(EditViewController*)> completion)
{
    auto open = [completion] {
        QTimer::singleShot(0, qApp, [completion] {
            auto* controller = new EditViewController;
            controller->editWindow()->show();
            if (completion)
                completion(controller);
        });
    };
    QPointer<EditViewController> current = currentEditViewController();
    if (!current) {
        open();
        return true;
    }
    current->closeWindowWithComplention([open, current](bool closed) {
        if (!closed)
            return;
        open();
        if (current)
            current->close();
    });
    return false;
}

void EditViewController::buildViews()
{
    window_ = new EditWindow;
    setWindow(window_);
    auto* central = new QWidget(window_);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* topBar = standIn(QStringLiteral("Top bar"), central);
    topBar->setFixedHeight(kTopBarHeight);
    column->addWidget(topBar);

    band_ = new QWidget(central);
    band_->setObjectName(QStringLiteral("infoContendView"));
    const char* panelNames[3][2] = {{"Media folders", "Media"}, {"Resource types", "Resources"},
                                    {"Effect types", "Effects"}};
    for (int i = 0; i < 3; ++i) {
        panelColumns_[i] = standIn(QString::fromLatin1(panelNames[i][0]), band_);
        panelLists_[i] = standIn(QString::fromLatin1(panelNames[i][1]), band_);
        panelColumns_[i]->hide();
        panelLists_[i]->hide();
    }
    viewer_ = standIn(QStringLiteral("Viewer"), band_);
    inspector_ = standIn(QStringLiteral("Inspector"), band_);
    inspector_->hide();
    band_->installEventFilter(new BandResizeFilter(this));
    column->addWidget(band_, 1);

    QLabel* toolBar = standIn(QStringLiteral("Edit tool bar"), central);
    toolBar->setFixedHeight(kToolBarHeight);
    column->addWidget(toolBar);
    timeline_ = standIn(QStringLiteral("Timeline"), central);
    timeline_->setFixedHeight(kStartTimelineHeight);
    column->addWidget(timeline_);
    scrollBar_ = new PercentageSliderView(central);
    scrollBar_->setFixedHeight(kScrollBarHeight);
    column->addWidget(scrollBar_);
    window_->setCentralWidget(central);

    // Narrow enough for a laptop, wide enough that no column of the band goes below zero.
    window_->setMinimumSize(EditLayout::kMinimumBandWidth + 100,
                            kTopBarHeight + kToolBarHeight + EditLayout::kMaximumTimelineHeight + kScrollBarHeight +
                                200);
    window_->resize(1280, 860);
    QPointer<EditViewController> self(this);
    window_->setShouldCloseHandler([self] {
        if (self && !self->closed_)
            self->closeWindowWithComplention([](bool) {});
        return !self || self->closed_;
    });
    setSourceType(sourceType_);
}

QWidget* EditViewController::panelColumn(int type) const
{
    return type >= 1 && type <= 3 ? panelColumns_[type - 1] : nullptr;
}

QWidget* EditViewController::panelList(int type) const
{
    return type >= 1 && type <= 3 ? panelLists_[type - 1] : nullptr;
}

void EditViewController::setProject(const std::shared_ptr<VEProject>& project)
{
    project_ = project;
    VEProjectManager::defaultManager()->setCurrentProject(project);
    beginEditDate_ = QDateTime::currentDateTimeUtc();
    if (!project)
        return;
    setCurrentTime(project->currentTime());
    ProjectEditorState::load_MediaSourceInfo(*project);
    updateWindowInfo();
    // The "Media" panel opens in a later turn, as a click on it would.
    QPointer<EditViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->setSourceType(1);
    });
    updateProjectTotalTime();
}

void EditViewController::updateWindowInfo()
{
    if (!window_ || !project_)
        return;
    const QString name = ProjectEditorState::of(*project_).zip_projectName;
    window_->setWindowTitle(name.isEmpty() ? project_->projectName() : name);
}

void EditViewController::setSourceType(int type)
{
    sourceType_ = type;
    for (int i = 1; i <= 3; ++i) {
        panelColumn(i)->setVisible(i == type);
        panelList(i)->setVisible(i == type);
    }
    refreshContendViewUI();
}

void EditViewController::setIsExpand(bool expand)
{
    isExpand_ = expand;
    inspector_->setVisible(expand);
    refreshContendViewUI();
}

void EditViewController::refreshContendViewUI()
{
    if (!band_)
        return;
    const EditLayout::Band band = EditLayout::middleBand(band_->width(), band_->height(), isExpand_, sourceType_);
    if (QWidget* column = panelColumn(sourceType_); column && band.panelColumn)
        column->setGeometry(*band.panelColumn);
    if (QWidget* list = panelList(sourceType_); list && band.panelList)
        list->setGeometry(*band.panelList);
    viewer_->setGeometry(band.viewer);
    if (band.inspector)
        inspector_->setGeometry(*band.inspector);
}

int EditViewController::timelineHeight() const
{
    return timeline_->minimumHeight();
}

void EditViewController::updateTrackManagerViewHeightConstraint(QPointF offset, int state)
{
    const int current = timelineHeight();
    if (state == 1)
        startHeight_ = current;
    timeline_->setFixedHeight(EditLayout::timelineHeight(state, offset.y(), startHeight_, current));
}

void EditViewController::updateProjectTotalTime()
{
    QPointer<EditViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->project_)
            return;
        const EditLayout::Length length =
            EditLayout::timelineLength(kStandInVisibleDuration, self->project_->duration());
        self->scrollBar_->setPercentOfPage(length.pageFraction);
        if (length.pageFraction == 1)
            self->scrollBar_->setProgress(0);
        self->timelineLength_ = length.total;
    });
}

void EditViewController::finish(const std::function<void(bool)>& completion)
{
    if (completion)
        completion(true);
    close();
}

bool EditViewController::packOrReport(const std::function<void(bool)>& completion)
{
    if (services_->packProject(project_))
        return true;
    // Nothing was packed: the working folder stays and so does the editor.
    services_->reportSaveFailure(window_);
    if (completion)
        completion(false);
    return false;
}

void EditViewController::closeWindowWithComplention(std::function<void(bool)> completion)
{
    if (closed_ || !project_) {
        finish(completion);
        return;
    }
    if (deciding_) {
        // The question already up answers for this editor.
        if (completion)
            completion(false);
        return;
    }
    // Every edit is in the working folder before it is compared, packed or dropped.
    project_->flushScheduledSaves();
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    const bool empty =
        project_->assetClips().empty() && project_->annotations().empty() && project_->filterSources().empty();
    if (empty && state.didSaved.isEmpty()) {
        services_->deleteProject(project_);
        finish(completion);
        return;
    }
    const QString text = readText(QDir(project_->projectPath()).filePath(QStringLiteral("data.plist")));
    const bool untouched = !text.isNull() && text == state.editor_DataPlist_MD5String;
    if (!state.didSaved.isEmpty() && !state.zipPath.isEmpty() && QFileInfo::exists(state.zipPath) && untouched) {
        if (!packOrReport(completion))
            return;
        TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("Save"), std::nullopt);
        trackSave();
        finish(completion);
        return;
    }
    askToSave(completion);
}

void EditViewController::askToSave(const std::function<void(bool)>& completion)
{
    deciding_ = true;
    QPointer<EditViewController> self(this);
    services_->askSaveOrDiscard(window_, [self, completion](EditCloseServices::Answer answer) {
        if (!self || self->closed_)
            return;
        self->deciding_ = false;
        ProjectEditorState& state = ProjectEditorState::of(*self->project_);
        switch (answer) {
        case EditCloseServices::Answer::DontSave:
            if (!state.didSaved.isEmpty())
                self->services_->dropWorkingFolder(self->project_);
            else
                self->services_->deleteProject(self->project_);
            self->finish(completion);
            return;
        case EditCloseServices::Answer::Cancel:
            self->needTerminate_ = false;
            if (completion)
                completion(false);
            return;
        case EditCloseServices::Answer::Save:
            if (!state.didSaved.isEmpty() && !state.zipPath.isEmpty() && QFileInfo::exists(state.zipPath)) {
                self->services_->dropTemporaryCopy(self->project_);
                if (!self->packOrReport(completion))
                    return;
                trackSave();
                self->updateWindowInfo();
                self->finish(completion);
                return;
            }
            self->saveAs(completion);
            return;
        }
    });
}

void EditViewController::saveAs(const std::function<void(bool)>& completion)
{
    deciding_ = true;
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    const QString suggested = state.zip_projectName.isEmpty() ? project_->projectName() : state.zip_projectName;
    QPointer<EditViewController> self(this);
    services_->askSavePath(
        window_, services_->defaultProjectPath(), suggested, [self, completion](std::optional<QString> chosen) {
            if (!self || self->closed_)
                return;
            self->deciding_ = false;
            // A cancelled panel saves, drops and closes nothing, and the caller does not go on either.
            if (!chosen || chosen->isEmpty()) {
                if (completion)
                    completion(false);
                return;
            }
            QString path = *chosen;
            const QString suffix = QStringLiteral(".tvpj");
            if (!path.endsWith(suffix, Qt::CaseInsensitive))
                path += suffix;
            const QFileInfo target(path);
            ProjectEditorState& state = ProjectEditorState::of(*self->project_);
            const ProjectEditorState before = state;
            state.didSaved = QStringLiteral("YES");
            state.zip_projectName = target.completeBaseName();
            state.zipPath = target.absoluteFilePath();
            self->services_->dropTemporaryCopy(self->project_);
            if (!self->services_->packProject(self->project_)) {
                state.didSaved = before.didSaved;
                state.zip_projectName = before.zip_projectName;
                state.zipPath = before.zipPath;
                self->services_->reportSaveFailure(self->window_);
                if (completion)
                    completion(false);
                return;
            }
            // The old package goes only once the new one is complete.
            if (before.zip_projectName != state.zip_projectName && !before.zipPath.isEmpty() &&
                QFileInfo(before.zipPath).absoluteFilePath() != state.zipPath && QFileInfo::exists(before.zipPath))
                QFile::remove(before.zipPath);
            self->services_->setDefaultProjectPath(target.absolutePath());
            trackSave();
            self->updateWindowInfo();
            self->finish(completion);
        });
}

void EditViewController::close()
{
    if (closed_)
        return;
    closed_ = true;
    deciding_ = false;
    if (currentSlot() == this)
        currentSlot() = nullptr;
    if (project_) {
        project_->clear();
        auto manager = VEProjectManager::defaultManager();
        if (manager->currentProject() == project_)
            manager->setCurrentProject(nullptr);
    }
    if (window_) {
        window_->closeWindow();
        window_->deleteLater();
    }
    deleteLater();
    VEUndoRedoManager::shareInstance().clearActions();
    if (closeHandle_) {
        auto handle = std::move(closeHandle_);
        handle();
    }
}
