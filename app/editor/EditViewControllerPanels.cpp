// The editor window's Resources and Effects panes: each pair is made on the
// first switch to its tab, takes its stand-ins' places in the band and is
// kept for the life of the editor; switching only shows the chosen pair.
// The large level meter exists only while shown.

#include "editor/EditViewController.h"

#include "editor/EditLibraryReports.h"
#include "editor/EditToolBar.h"
#include "editor/EditViewerPane.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "inspector/VEBigAudioTableView.h"
#include "media/AnimationDragModel.h"
#include "media/FilterDragModel.h"
#include "media/MediaListView.h"
#include "resources/EffectListView.h"
#include "resources/EffectTypeView.h"
#include "resources/LibrarySourceListView.h"
#include "resources/LibrarySourceView.h"
#include "resources/ResourceDragModel.h"
#include "shell/APPGuideManager.h"
#include "shell/MainMenu.h"

#include <QEvent>
#include <QPointer>

namespace {

// The chooser's rows, top to bottom: transitions, animation, filter, special effects, mask.
const QList<quint64> kEffectKinds = {2, 3, 1, 4, 5};

// Mask (5) has no first-use guide.
QString guideKeyOfEffectKind(quint64 kind)
{
    switch (kind) {
    case 1:
    case 4:
        return QStringLiteral("Edit_Effect_FilterKey");
    case 2:
        return QStringLiteral("Edit_Effect_TransitionsKey");
    case 3:
        return QStringLiteral("Edit_Effect_EffectKey");
    default:
        return {};
    }
}

// A stand-in is replaced by the pane that takes its name and place.
void replaceStandIn(QWidget*& slot, QWidget* pane)
{
    pane->setObjectName(slot->objectName());
    delete slot;
    slot = pane;
}

// Keeps the meter at the timeline's right edge, full height.
class MeterPlacer : public QObject {
public:
    explicit MeterPlacer(QWidget* meter) : QObject(meter), meter_(meter) { place(); }
    void place()
    {
        if (QWidget* timeline = meter_->parentWidget())
            meter_->setGeometry(timeline->width() - VEBigAudioTableView::kWidth, 0, VEBigAudioTableView::kWidth,
                                timeline->height());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == meter_->parentWidget() && event->type() == QEvent::Resize)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* meter_;
};

} // namespace

void EditViewController::changeToLibrarySource()
{
    if (!librarySourceView_) {
        auto* types = new LibrarySourceView(band_);
        types->delegate = this;
        types->setResourceListType(1);
        replaceStandIn(panelColumns_[1], types);
        librarySourceView_ = types;
    }
    if (!librarySourceListView_) {
        auto* list = new LibrarySourceListView(nullptr, nullptr, band_);
        list->delegate = libraryReports();
        replaceStandIn(panelLists_[1], list);
        librarySourceListView_ = list;
        // A new list opens on texts.
        librarySourceViewDidSelectListType(librarySourceView_, 1);
    }
    librarySourceListView_->setProjectPath(project_ ? project_->projectPath() : QString());
    if (mediaListView_)
        mediaListView_->cancelSelectFiles();
}

EditLibraryReports* EditViewController::libraryReports()
{
    if (!libraryReports_)
        libraryReports_ = std::make_shared<EditLibraryReports>(this);
    return libraryReports_.get();
}

void EditViewController::librarySourceViewDidSelectListType(LibrarySourceView*, quint64 type)
{
    if (viewerPane_)
        viewerPane_->restorePreviewEditModel();
    if (librarySourceListView_)
        librarySourceListView_->setSourceListType(type);
}

void EditViewController::changeToEffectSource()
{
    QPointer<EditViewController> self(this);
    if (!effectTypeView_) {
        auto* kinds = new EffectTypeView(band_);
        replaceStandIn(panelColumns_[2], kinds);
        effectTypeView_ = kinds;
    }
    effectTypeView_->setShowEffectViews(kEffectKinds);
    effectTypeView_->effectSelectHandle = [self](quint64 kind) {
        if (self)
            self->effectKindChosen(kind);
    };
    if (!effectListView_) {
        auto* list = new EffectListView(band_);
        list->delegate = libraryReports();
        replaceStandIn(panelLists_[2], list);
        effectListView_ = list;
        // A filter from the list's add button becomes a filter clip at the playhead.
        list->addFilterTypeHandle = [self](const ResourceDragModel& payload) {
            const auto* filter = payload.model() ? dynamic_cast<const FilterDragModel*>(payload.model().get()) : nullptr;
            if (self && filter)
                self->timelineEdits().addFilterSource(*filter, nullptr, nullptr, self->currentTime_);
        };
        // An animation goes only onto a current text, sticker or GIF clip.
        list->addDynamicHandle = [self](const ResourceDragModel& payload) {
            const auto* animation =
                payload.model() ? dynamic_cast<const AnimationDragModel*>(payload.model().get()) : nullptr;
            if (!self || !animation || !self->currentSource_)
                return;
            if (EditLibraryReports::takesAnimation(self->currentSource_.get()))
                self->timelineEdits().addAnimation(*animation, self->currentSource_);
        };
        // Transitions go between two clips by a drop on the timeline; the list offers no add button for them.
        list->addTranstionHandle = [](quint64) {};
    }
    if (mediaListView_)
        mediaListView_->cancelSelectFiles();
}

void EditViewController::effectKindChosen(quint64 kind)
{
    if (!effectListView_ || kind == effectListView_->effectViewType())
        return;
    const QString key = guideKeyOfEffectKind(kind);
    APPGuideManager& guides = APPGuideManager::manager();
    if (!key.isEmpty() && !guides.guideForKey(key)) {
        showGuideWindowWithKey(key);
        guides.saveGuideForKey(key);
    }
    if (effectListView_->showCollData())
        effectListView_->setShowCollData(false);
    if (effectTypeView_)
        effectTypeView_->setEffectViewType(kind);
    effectListView_->setEffectViewType(kind);
    restorePreviewEditModel();
}

void EditViewController::setPanelListFullSizeMode(bool fullSize)
{
    if (sourceType_ == 1 && mediaListView_)
        mediaListView_->setIsFullSizeMode(fullSize);
    else if (sourceType_ == 2 && librarySourceListView_)
        librarySourceListView_->setIsFullSizeMode(fullSize);
    else if (sourceType_ == 3 && effectListView_)
        effectListView_->setIsFullSizeMode(fullSize);
}

void EditViewController::addAudioTableView()
{
    if (audioTableView_ || !timeline_)
        return;
    auto* meter = new VEBigAudioTableView(timeline_);
    timeline_->installEventFilter(new MeterPlacer(meter));
    meter->show();
    meter->raise();
    audioTableView_ = meter;
    // View > Audio Table is ticked while the meter shows, whichever way it came and went.
    MainMenu::menu().setIsShowAudioList(true);
    connect(meter, &QObject::destroyed, &MainMenu::menu(), [] { MainMenu::menu().setIsShowAudioList(false); });
}

void EditViewController::removeAudioTableView()
{
    // The meter's placer goes with it.
    delete audioTableView_.data();
}

void EditViewController::resetLevelMeters()
{
    if (auto* meter = static_cast<VEBigAudioTableView*>(audioTableView_.data()))
        meter->resetDBValue();
    if (editToolBar_)
        editToolBar_->resetDBValue();
}

void EditViewController::setMediaViews(MediaFolderView* folders, MediaListView* list)
{
    mediaFolderView_ = folders;
    mediaListView_ = list;
    if (folders)
        folders->setDelegate(media_.get());
    if (list)
        list->setDelegate(media_.get());
}
