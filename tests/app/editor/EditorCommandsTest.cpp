// The editor's menu commands, their availability (nothing during an export),
// its keyboard shortcuts, undo and redo of every step kind, and the colour and
// transition edits, on stand-in panes; saving and renaming through the real
// project store in the test's own folders.
#include "app/editor/ActionFakePanes.h"
#include "editor/EditCloseServices.h"
#include "editor/EditViewController.h"
#include "editor/EditToolBar.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"
#include "shell/MainMenu.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "editing/VEUndoRedoManager.h"
#include "editor/EditorStoreCloseServices.h"
#include "media/MediaListView.h"
#include "projects/TLFolder.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "resources/EffectListView.h"
#include "resources/EffectTypeView.h"
#include "resources/LibrarySourceListView.h"
#include "resources/ResourceContentClient.h"
#include "resources/ResourceEffectList.h"
#include "resources/ResourceTileGrid.h"
#include "editor/EditLibraryReports.h"
#include "stock/ThirdSourceManager.h"
#include "resources/ThirdSourceView.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectInfo_ZipModel.h"
#include "support/TestSupport.h"
#include "projects/TrackMarkManager.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using editortest::FakeTimeline;
using editortest::FakeViewer;

// The store's own packing, with the save panel answered by the test.
class AnsweringServices : public EditorStoreCloseServices {
public:
    std::optional<QString> answer;
    int packs = 0;
    int failures = 0;
    double packSeconds = 0; // how long a pack keeps the events running beyond its own work
    bool savePackage(const std::shared_ptr<VEProject>& project) override
    {
        ++packs;
        const bool saved = EditorStoreCloseServices::savePackage(project);
        if (packSeconds > 0)
            testsupport::pumpMainFor(packSeconds);
        return saved;
    }
    void askSavePath(QWidget*, const QString&, const QString&, std::function<void(std::optional<QString>)> reply) override
    {
        reply(answer);
    }
    void reportSaveFailure(QWidget*) override { ++failures; }
    void askSaveOrDiscard(QWidget*, std::function<void(Answer)> reply) override { reply(Answer::DontSave); }
};

class EditorCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        services = std::make_shared<AnsweringServices>();
        editortest::ActionEditor editor;
        editortest::makeActionEditor(QStringLiteral("Tide commands"), editor, services);
        ASSERT_TRUE(editor.controller);
        project = editor.project;
        clip = editor.clip;
        controller = editor.controller;
        timeline = editor.timeline;
        viewer = editor.viewer;
        VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({});
    }
    void TearDown() override
    {
        VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({});
        if (controller)
            controller->close();
        testsupport::pumpMainFor(0.01);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VEUndoRedoManager::shareInstance().clearActions();
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }
    bool can(const char* command) const { return controller->respondsToSelector(QString::fromLatin1(command)); }
    bool release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
        return controller->self_keyUp(&event);
    }

    // The media tab's bin in its grid, showing a picture file in `files` for each name (the
    // last name first, as the newest import); none when the bin does not show them all.
    MediaListView* showBin(const QTemporaryDir& files, std::initializer_list<const char*> names)
    {
        auto& media = ProjectEditorState::of(*project).mediaSources;
        for (const char* name : names) {
            auto item = std::make_shared<TLMediaSource>();
            item->mediaSourceID = QStringLiteral("20261219083%1").arg(media.size());
            item->fileName = QString::fromLatin1(name);
            item->filePath = files.filePath(item->fileName);
            item->sourceType = 2;
            item->folderID = TLFolderManager::kProjectMediaFolderID;
            QImage picture(48, 27, QImage::Format_RGB32);
            picture.fill(QColor(40, 120, 200));
            if (!picture.save(item->filePath))
                return nullptr;
            item->thumbImg = picture;
            media.push_back(item);
        }
        controller->setSourceType(1);
        if (QWidget* guide = controller->guideWindow())
            guide->close();
        MediaListView* bin = controller->mediaListView();
        if (!bin)
            return nullptr;
        auto folder = std::make_shared<TLFolder>();
        folder->folderID = TLFolderManager::kProjectMediaFolderID;
        bin->setIsThumbnailMode(true);
        bin->setTlFolder(folder);
        const int count = int(names.size());
        return testsupport::pumpMainUntil([&] { return bin->listCollectionView()->count() == count; }, 5) ? bin
                                                                                                          : nullptr;
    }

    std::shared_ptr<VEProject> project;
    std::shared_ptr<VEVideoSource> clip;
    std::shared_ptr<AnsweringServices> services;
    QPointer<EditViewController> controller;
    FakeTimeline* timeline = nullptr;
    FakeViewer* viewer = nullptr;
};

TEST_F(EditorCommands, AvailabilityFollowsTheSelectionThePlayheadAndTheViewer)
{
    struct Case {
        const char* what;
        const char* command;
        double time;
        bool current;
        bool keyframes;
        int64_t viewerModel;
        bool expected;
    };
    // The clip runs from 1.25 s to 8.75 s.
    const Case cases[] = {
        {"import, always", "project_importAction:", 0, false, false, 0, true},
        {"save with a clip", "file_saveAction:", 0, false, false, 0, true},
        {"split inside", "project_splitAction:", 5, true, false, 0, true},
        {"split on the start", "project_splitAction:", 1.25, true, false, 0, false},
        {"split on the end", "project_splitAction:", 8.75, true, false, 0, false},
        {"split without a clip", "project_splitAction:", 5, false, false, 0, false},
        {"delete a current clip", "project_deleteAction:", 0, true, false, 0, true},
        {"delete with keyframes selected", "project_deleteAction:", 0, true, true, 0, false},
        {"remove keyframes", "project_deleteKeyFrameAction:", 0, true, true, 0, true},
        {"remove keyframes, none selected", "project_deleteKeyFrameAction:", 0, true, false, 0, false},
        {"mark in on the project", "project_markInAction:", 0, true, false, 0, false},
        {"mark in on the clip alone", "project_markInAction:", 0, true, false, 2, true},
        {"clear in and out on the clip alone", "project_clearMarkAllAction:", 0, true, false, 2, true},
        {"a name the editor does not know", "project_flyAction:", 0, true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->setCurrentSource(c.current ? clip : nullptr);
        controller->setCurrentTime(c.time);
        timeline->points = c.keyframes ? EditTimelinePane::PointList{std::make_shared<VEKeyFramesPoint>()}
                                       : EditTimelinePane::PointList{};
        viewer->model = c.viewerModel;
        EXPECT_EQ(can(c.command), c.expected);
    }
}

TEST_F(EditorCommands, DuringAnExportNoCommandNorShortcutIsTaken)
{
    controller->setCurrentSource(clip);
    controller->setCurrentTime(5);
    ASSERT_TRUE(can("project_importAction:"));
    ASSERT_TRUE(can("project_splitAction:"));
    controller->showExportWindow();
    ASSERT_TRUE(controller->isExporting());
    for (const char* command : {"project_importAction:", "project_managerAction:", "file_saveAction:",
                                "project_splitAction:", "project_deleteAction:", "project_exportAction:",
                                "project_playAction:", "project_closeAction:"}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(can(command));
        EXPECT_FALSE(controller->performCommand(QString::fromLatin1(command)));
    }
    // The window routes menus through the same answer.
    EXPECT_FALSE(controller->editWindow()->respondsToAction(QStringLiteral("project_importAction:")));
    // Keys go on untouched: nothing is deleted.
    EXPECT_FALSE(release(Qt::Key_Delete));
    EXPECT_EQ(project->allSources().size(), 1U);
}

TEST_F(EditorCommands, ShortcutsActOnTheReleaseAndNeverOnARepeat)
{
    controller->setCurrentSource(clip);
    auto& history = VEUndoRedoManager::shareInstance();
    // A held Delete: the repeated releases do nothing.
    EXPECT_TRUE(release(Qt::Key_Delete, Qt::NoModifier, true));
    EXPECT_EQ(project->allSources().size(), 1U);
    EXPECT_FALSE(history.canUndo());
    // The one real release deletes the clip, as one step.
    EXPECT_TRUE(release(Qt::Key_Delete));
    EXPECT_TRUE(project->allSources().empty());
    EXPECT_TRUE(history.canUndo());

    // I marks in only while the clip is shown alone; Option+I clears the in mark.
    testsupport::pumpMainFor(0.35);
    controller->setCurrentSource(nullptr);
    viewer->model = 2;
    release(Qt::Key_I);
    EXPECT_TRUE(viewer->marks.empty());
    history.undo();
    ASSERT_EQ(project->allSources().size(), 1U);
    controller->setCurrentSource(project->allSources().front());
    release(Qt::Key_I);
    release(Qt::Key_I, Qt::AltModifier);
    release(Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(viewer->marks, (std::vector<int64_t>{1, 3, 5}));
    // Arrows step frames while the media bin has not exactly one item selected.
    release(Qt::Key_Right);
    release(Qt::Key_Right);
    release(Qt::Key_Left);
    EXPECT_EQ(viewer->frameSteps, 1);
    // Space plays, and pauses while playing.
    viewer->state = 2;
    release(Qt::Key_Space);
    EXPECT_EQ(viewer->state, 1);
    release(Qt::Key_Space);
    EXPECT_EQ(viewer->state, 2);
    // Through the window, as the keyboard delivers a release.
    controller->setCurrentSource(project->allSources().front());
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QWidget* focus = QApplication::focusWidget();
    QApplication::sendEvent(focus && focus->window() == controller->editWindow() ? focus : controller->editWindow(), &up);
    EXPECT_TRUE(project->allSources().empty());
}

TEST_F(EditorCommands, CtrlSSavesOnceAndInPlaceOnceThePackageExists)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("packages"));
    services->answer = QDir(folder).filePath(QStringLiteral("Tide cut"));
    // The menu's Ctrl+S runs the command; the release of the same key is not a second save.
    ASSERT_TRUE(controller->performCommand(QStringLiteral("file_saveAction:")));
    release(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(services->packs, 1);
    const QString package = QDir(folder).filePath(QStringLiteral("Tide cut.tvpj"));
    EXPECT_TRUE(QFileInfo::exists(package));
    const ProjectEditorState& state = ProjectEditorState::of(*project);
    EXPECT_EQ(state.zip_projectName, QStringLiteral("Tide cut"));
    EXPECT_EQ(state.didSaved, QStringLiteral("YES"));
    // The working folder stays: the editor goes on editing it.
    EXPECT_TRUE(QFileInfo(project->projectPath()).isDir());
    // Later, the key alone saves in place without asking.
    testsupport::pumpMainFor(0.35);
    services->answer.reset();
    release(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(services->packs, 2);
    EXPECT_EQ(state.zipPath, QFileInfo(package).absoluteFilePath());
    // A save that outlasts the pause (a large project, a busy machine) is still one save
    // with the release of its key.
    testsupport::pumpMainFor(0.35);
    services->packSeconds = 0.45;
    ASSERT_TRUE(controller->performCommand(QStringLiteral("file_saveAction:")));
    release(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(services->packs, 3);
}

TEST_F(EditorCommands, NamesThatAreNotOnePathComponentAreRefusedAndOthersRecordsStay)
{
    auto& store = EditorProjectManager::manager();
    const QString folder = testsupport::makeTempFolder(QStringLiteral("names"));
    // Another project of the index, saved elsewhere under the name this one will take.
    auto other = std::make_shared<ProjectInfo_ZipModel>();
    other->projectName = QStringLiteral("Ebb");
    other->projectID = QStringLiteral("other-project-7");
    other->zipPath = QDir(testsupport::makeTempFolder(QStringLiteral("elsewhere"))).filePath(QStringLiteral("Ebb.tvpj"));
    store.N_Version_ProjectsInfo().push_back(other);

    for (const char* bad : {"..", "a/b"}) {
        SCOPED_TRACE(bad);
        const int failures = services->failures;
        EXPECT_FALSE(controller->saveToPackagePath(QDir(folder).filePath(QString::fromLatin1(bad)), false));
        EXPECT_EQ(services->failures, failures + 1);
        EXPECT_FALSE(controller->renameProject(QString::fromLatin1(bad)).isEmpty());
    }
    EXPECT_TRUE(ProjectEditorState::of(*project).didSaved.isEmpty());

    ASSERT_TRUE(controller->saveToPackagePath(QDir(folder).filePath(QStringLiteral("Ebb")), false));
    auto hasOther = [&] {
        const auto& index = store.N_Version_ProjectsInfo();
        return std::find(index.begin(), index.end(), other) != index.end();
    };
    EXPECT_TRUE(hasOther());

    // A name another project has is refused; a free one renames this project's record at once.
    EXPECT_FALSE(controller->renameProject(QStringLiteral("Ebb")).isEmpty());
    other->projectName = QStringLiteral("Flood");
    EXPECT_TRUE(controller->renameProject(QStringLiteral("Flood")).contains(QStringLiteral("Flood")));
    EXPECT_TRUE(controller->renameProject(QStringLiteral("Neap")).isEmpty());
    EXPECT_EQ(ProjectEditorState::of(*project).zip_projectName, QStringLiteral("Neap"));
    const auto& index = store.N_Version_ProjectsInfo();
    EXPECT_TRUE(std::any_of(index.begin(), index.end(), [&](const auto& record) {
        return record->projectID == project->projectID() && record->projectName == QStringLiteral("Neap");
    }));
    EXPECT_TRUE(hasOther());
    // The index lives for the process: both records go with the test, and
    // the next one (or this one run again) finds the names free.
    std::erase_if(store.N_Version_ProjectsInfo(), [&](const auto& record) {
        return record == other || (record && record->projectID == project->projectID());
    });
}

// What undo and redo must give back: every clip's place, the tracks with their flags (lock,
// visibility, mute), the markers and the project's volume.
QString projectState(const VEProject& project)
{
    QStringList parts;
    for (const auto& track : project.tracks()) {
        parts << QStringLiteral("track %1 %2%3%4")
                     .arg(track->trackType())
                     .arg(track->isLock())
                     .arg(track->isVisible())
                     .arg(track->isMute());
        for (const auto& clip : track->sources())
            parts << QStringLiteral("  clip %1 +%2 trim %3")
                         .arg(clip->startTime(), 0, 'f', 3)
                         .arg(clip->duration(), 0, 'f', 3)
                         .arg(clip->trimLocation(), 0, 'f', 3);
    }
    const auto& marks = ProjectEditorState::of(project).trackMarkManager;
    parts << QStringLiteral("marks %1 volume %2").arg(marks ? marks->allMarks().size() : 0).arg(project.volume());
    return parts.join(QLatin1Char('\n'));
}

// The working folder's "data.plist" as the scheduled rewrites left it, without its time stamps.
QString folderText(VEProject& project)
{
    project.flushScheduledSaves();
    QFile file(QDir(project.projectPath()).filePath(QStringLiteral("data.plist")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = lines.size() - 2; i >= 0; --i)
        if (lines[i].contains(QLatin1String("<key>modifyTime</key>")) ||
            lines[i].contains(QLatin1String("<key>modifyVersion</key>")))
            lines.remove(i, 2);
    return lines.join(QLatin1Char('\n'));
}

// Whether the working folder holds the project as it is now: a rewrite was scheduled since it changed.
bool folderIsCurrent(VEProject& project)
{
    const QString scheduled = folderText(project);
    project.save();
    return !scheduled.isEmpty() && scheduled == folderText(project);
}

TEST_F(EditorCommands, EveryStepKindUndoesAndRedoesOnTheViewsWithClipsAtTheStartAndTheEnd)
{
    using Edit = std::function<void(EditViewController&, const std::shared_ptr<VESource>&)>;
    struct Case {
        const char* what;
        Edit edit;
    };
    const Case cases[] = {
        {"delete", [](EditViewController& c, const auto& s) { c.deleteSources({s}, true); }},
        {"ripple delete", [](EditViewController& c, const auto& s) { c.rippleDeleteWithSource(s); }},
        {"move to the other video track",
         [](EditViewController& c, const auto& s) {
             c.timelineEdits().sourceMove(s, {}, s->startTime() + 0.5, 2, true);
         }},
        {"trim the head",
         [](EditViewController& c, const auto& s) {
             c.timelineEdits().sourceTrim(s, s->startTime() + 0.5, s->trimLocation() + 0.5, s->duration() - 0.5, true);
         }},
        {"split", [](EditViewController& c, const auto& s) { c.cutSource(s, s->startTime() + 2.5); }},
        {"speed", [](EditViewController& c,
                     const auto& s) { c.inspectorEdits().videoEditsViewDidUpdateSourceSpeed(s, 2.0, 3); }},
        {"lock its track",
         [](EditViewController& c, const auto&) { c.trackItemInfoChange(c.project()->tracks()[1], 4, true); }},
        {"hide its track",
         [](EditViewController& c, const auto&) { c.trackItemInfoChange(c.project()->tracks()[1], 8, true); }},
        // One switch alone: lock and visibility stay as they were, and undo gives back the mute.
        {"mute its track",
         [](EditViewController& c, const auto&) { c.trackItemInfoChange(c.project()->tracks()[1], 16, true); }},
        {"add a track",
         [](EditViewController& c, const auto&) {
             auto track = std::make_shared<VETrackItem>();
             track->setTrackType(VETrackTypeVideo);
             track->setTrackIndex(3);
             c.addTracks({track}, true);
         }},
        {"marker", [](EditViewController& c, const auto&) { c.addTrackMark(); }},
        {"project volume", [](EditViewController& c, const auto&) { c.projectVolumeChange(1.0, 0.375, 3); }},
    };
    auto& history = VEUndoRedoManager::shareInstance();
    // A second clip after the first: one clip then lies at 0, the other ends the track.
    auto last = std::make_shared<VEVideoSource>();
    last->setDuration(5.5);
    ASSERT_TRUE(project->addSource(last, 8.75, 1, VEProject::kHandleTypeOverwrite, {}));
    {
        VEProject::EditLock lock(*project);
        clip->setStartTime(0);
        project->tracks()[1]->resetSources();
        project->resetDuration();
    }
    controller->reloadData();
    for (const bool atEnd : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (atEnd ? ", clip at the end" : ", clip at 0"));
            history.clearActions();
            const auto target = project->tracks()[1]->sources()[atEnd ? 1 : 0];
            controller->setCurrentTime(target->startTime() + 1);
            const QString before = projectState(*project);
            c.edit(*controller, target);
            testsupport::pumpMainFor(0.01);
            history.closeGroup();
            const QString edited = projectState(*project);
            ASSERT_NE(edited, before);
            ASSERT_TRUE(history.canUndo());
            const int reloads = timeline->reloads;
            history.undo();
            EXPECT_EQ(projectState(*project), before);
            EXPECT_GT(timeline->reloads, reloads);
            EXPECT_TRUE(folderIsCurrent(*project)) << "the undo's rewrite of the working folder";
            history.redo();
            EXPECT_EQ(projectState(*project), edited);
            EXPECT_TRUE(folderIsCurrent(*project)) << "the redo's rewrite of the working folder";
            history.undo();
            ASSERT_EQ(projectState(*project), before);
        }
    }
}

TEST_F(EditorCommands, ColourRowsMapTheSliderAndADragIsOneStepButAResetNone)
{
    auto render = clip->renderParameter();
    ASSERT_TRUE(render);
    struct Row {
        int row;
        double (VERenderParameter::*get)() const;
        double atHalf;
        double atZero;
        double atOne;
    };
    const Row rows[] = {
        {2, &VERenderParameter::brightness, 0, -100, 100}, {3, &VERenderParameter::contrast, 2, 0, 4},
        {4, &VERenderParameter::saturation, 0, -100, 100}, {5, &VERenderParameter::sharpen, 0, -4, 4},
        {6, &VERenderParameter::highlight, 0.5, 0, 1},     {7, &VERenderParameter::shadow, 0.5, 0, 1},
        {8, &VERenderParameter::colorTemp, 5000, 1000, 9000}, {9, &VERenderParameter::tint, 0, -1000, 1000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        for (auto [position, expected] : {std::pair{0.5, r.atHalf}, {0.0, r.atZero}, {1.0, r.atOne}}) {
            controller->inspectorEdits().videoEditsViewDidUpdateSourceRenderParameterInfo(clip, r.row, position, 0);
            EXPECT_DOUBLE_EQ((render.get()->*r.get)(), expected);
        }
    }
    // A sharpen drag from 0.5 to 0.75: one step holding the value from before it.
    controller->inspectorEdits().videoEditsViewDidUpdateSourceRenderParameterInfo(clip, 5, 0.5, 0);
    auto& history = VEUndoRedoManager::shareInstance();
    history.clearActions();
    for (auto [position, state] : {std::pair{0.5, 1}, {0.625, 2}, {0.75, 3}})
        controller->inspectorEdits().videoEditsViewDidUpdateSourceRenderParameterInfo(clip, 5, position, state);
    history.closeGroup();
    EXPECT_DOUBLE_EQ(render->sharpen(), 2);
    EXPECT_EQ(history.undoCount(), 1);
    // A reset records nothing: the one undo gives back the value from before the drag.
    render->setHue(0.75);
    const double contrast = render->contrast();
    controller->inspectorEdits().videoEditsViewDidRebackSourceRenderParameterInfo(clip, 5);
    const auto defaults = VERenderParameter::defaultRenderParameter();
    EXPECT_DOUBLE_EQ(render->sharpen(), defaults->sharpen());
    EXPECT_DOUBLE_EQ(render->contrast(), contrast);
    EXPECT_DOUBLE_EQ(render->hue(), 0.75);
    EXPECT_EQ(history.undoCount(), 1);
    controller->inspectorEdits().videoEditsViewDidRebackSourceRenderParameterInfo(clip, 1);
    EXPECT_DOUBLE_EQ(render->hue(), defaults->hue());
    EXPECT_DOUBLE_EQ(render->colorTemp(), defaults->colorTemp());
    history.undo();
    EXPECT_DOUBLE_EQ(render->sharpen(), 0);
}

TEST_F(EditorCommands, ATimelineTransitionWritesBothHalvesAndUndoesThroughItsClips)
{
    auto later = std::make_shared<VEVideoSource>();
    later->setDuration(5.5);
    ASSERT_TRUE(project->addSource(later, 8.75, 1, VEProject::kHandleTypeOverwrite, {}));
    auto between = std::make_shared<VETrackTransition>();
    between->transitionType = 5;
    between->duration = 1.0;
    between->transitionLocationType = VETrackTransition::kBetweenSources;
    between->transitionSources = {clip, later};
    controller->changeTrackTransition(between, 5, VETrackTransition::kBetweenSources);
    auto tail = [&] { return clip->transitionParameter()->tailTransition(); };
    auto head = [&] { return later->transitionParameter()->headTransition(); };
    auto& history = VEUndoRedoManager::shareInstance();
    history.clearActions();

    // A drag from 1 s to 2 s: each half 1 s, on its own side, shown; one step.
    tail()->setHidden(true);
    for (auto [seconds, state] : {std::pair{1.0, 1}, {1.5, 2}, {2.0, 3}})
        controller->inspectorEdits().videoEditsViewDidTransitionDurationChanged(between, seconds, state);
    history.closeGroup();
    EXPECT_DOUBLE_EQ(tail()->duration(), 1.0);
    EXPECT_EQ(tail()->sourceLocationType(), 1);
    EXPECT_DOUBLE_EQ(head()->duration(), 1.0);
    EXPECT_EQ(head()->sourceLocationType(), 2);
    EXPECT_FALSE(tail()->isHidden());
    EXPECT_FALSE(head()->isHidden());
    EXPECT_EQ(history.undoCount(), 1);
    history.undo();
    EXPECT_DOUBLE_EQ(tail()->duration(), 0.5);
    EXPECT_DOUBLE_EQ(head()->duration(), 0.5);
    history.redo();
    EXPECT_DOUBLE_EQ(head()->duration(), 1.0);

    // Halves that disagree agree after a switch: the earlier one decides.
    tail()->setHidden(true);
    head()->setHidden(false);
    controller->inspectorEdits().videoEditsViewDidTransitionVisiableStatusUpdate(between);
    EXPECT_FALSE(tail()->isHidden());
    EXPECT_FALSE(head()->isHidden());

    // Deleting leaves halves of kind 0; undo gives both halves the kind back.
    history.clearActions();
    controller->inspectorEdits().videoEditsViewDidDeleteTransition(between);
    EXPECT_EQ(tail()->transitionType(), 0);
    EXPECT_EQ(head()->transitionType(), 0);
    ASSERT_EQ(history.undoCount(), 1);
    history.undo();
    EXPECT_EQ(tail()->transitionType(), 5);
    EXPECT_EQ(head()->transitionType(), 5);

    // The reset's 1 s stays within short clips; a transition without its two clips is left alone.
    later->setDuration(0.4);
    controller->inspectorEdits().videoEditsViewDidTransitionDurationReback(between);
    EXPECT_DOUBLE_EQ(between->duration, 0.4);
    auto lonely = std::make_shared<VETrackTransition>();
    lonely->transitionLocationType = VETrackTransition::kBetweenSources;
    lonely->transitionSources = {clip};
    lonely->duration = 1;
    history.clearActions();
    controller->inspectorEdits().videoEditsViewDidDeleteTransition(lonely);
    controller->inspectorEdits().videoEditsViewDidTransitionDurationChanged(lonely, 3, 3);
    EXPECT_EQ(history.undoCount(), 0);
    EXPECT_EQ(tail()->transitionType(), 5);

    // Deleting the first of the two clips, then undoing: the second has its head half again.
    const int64_t headKind = head()->transitionType();
    const double headLength = head()->duration();
    ASSERT_EQ(headKind, 5);
    history.clearActions();
    controller->deleteSources({clip}, true);
    history.closeGroup();
    const auto left = project->allSources();
    ASSERT_EQ(std::find(left.begin(), left.end(), clip), left.end());
    history.undo();
    ASSERT_TRUE(head());
    EXPECT_EQ(head()->transitionType(), headKind);
    EXPECT_DOUBLE_EQ(head()->duration(), headLength);
    EXPECT_EQ(head()->sourceLocationType(), 2);
}

TEST_F(EditorCommands, ProjectSettingsReplaceClipsOnlyForANewShape)
{
    const auto ratio = project->aspectRatio();
    ASSERT_TRUE(ratio);
    controller->projectSettingDidFinish(2, 5);
    ASSERT_EQ(project->videoSize(), QSizeF(1920, 1080));
    clip->setBaseFrame(QRectF(0, 0, 640, 360));
    const QRectF placed = clip->baseFrame();
    // The same shape and resolution (a frame rate alone): no clip moves.
    controller->projectSettingDidFinish(2, 5);
    EXPECT_EQ(clip->baseFrame(), placed);
    // 9:16: the canvas turns and the clip is placed on it again.
    controller->projectSettingDidFinish(3, 5);
    EXPECT_EQ(project->videoSize(), QSizeF(1080, 1920));
    EXPECT_NE(clip->baseFrame(), placed);
    // "Custom" turns the custom size on.
    controller->projectSettingDidFinish(12, 5);
    EXPECT_EQ(ratio->aspectRatioType(), 12);
    EXPECT_TRUE(ratio->isCustomVideoSize());
}

TEST_F(EditorCommands, ATextStyleStepGivesBackTheStyleAndItsBox)
{
    const QString family = testsupport::testFontFamily();
    ASSERT_FALSE(family.isEmpty());
    auto title = std::make_shared<VETextSource>();
    title->setDuration(4);
    title->setText(QStringLiteral("Harbour lights"));
    title->textParameter()->setTextFont(QFont(family, 40));
    ASSERT_TRUE(project->addSource(title, 0.5, 2, VEProject::kHandleTypeOverwrite, {}));
    controller->inspectorEdits().fitTextBox(title);
    const QRectF box = title->baseFrame();
    auto& history = VEUndoRedoManager::shareInstance();
    history.clearActions();

    // A letter-spacing drag: the box widens with the text and keeps its bottom edge; one step.
    for (auto [kern, state] : {std::pair{0.0, 1}, {6.0, 2}, {12.0, 3}})
        controller->inspectorEdits().videoEditsViewDidUpdateSourceTextKern(title, kern, state);
    history.closeGroup();
    EXPECT_DOUBLE_EQ(title->textParameter()->kern(), 12);
    EXPECT_GT(title->baseFrame().width(), box.width());
    EXPECT_DOUBLE_EQ(title->baseFrame().bottom(), box.bottom());
    ASSERT_EQ(history.undoCount(), 1);
    history.undo();
    EXPECT_DOUBLE_EQ(title->textParameter()->kern(), 0);
    EXPECT_EQ(title->baseFrame(), box);

    // A drag that ends where it began, and a colour the text has already, record nothing.
    history.clearActions();
    for (int state : {1, 2, 3})
        controller->inspectorEdits().videoEditsViewDidUpdateSourceTextLineHeight(
            title, title->textParameter()->lineSpacing(), state);
    controller->inspectorEdits().videoEditsViewDidSelectTextColor(title, title->textParameter()->textColor());
    history.closeGroup();
    EXPECT_EQ(history.undoCount(), 0);
    // An alignment is one step at once.
    const int64_t alignment = title->textParameter()->textAligment();
    controller->inspectorEdits().videoEditsViewDidUpdateSourceWithTextAlignment(title, alignment == 2 ? 0 : 2);
    history.closeGroup();
    ASSERT_EQ(history.undoCount(), 1);
    history.undo();
    EXPECT_EQ(title->textParameter()->textAligment(), alignment);
}

} // namespace

// The editor window carries the application's menus under its title bar, and their shortcuts
// act while it has focus (no other window shows the menus here), each once: the release of a
// key whose press ran a menu command does not run the editor's own shortcut for it again. An
// item's availability is asked again at the key, not kept from the menu's last opening.
TEST_F(EditorCommands, TheWindowsMenuBarAndItsShortcutsActWhileItHasFocus)
{
    QWidget* window = controller->editWindow();
    window->resize(1400, 900);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->isActiveWindow(); }, 3));
    window->setFocus();

    QMenuBar* bar = controller->menuBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->window(), window);
    QStringList titles;
    for (QAction* top : bar->actions())
        titles << top->text();
    EXPECT_EQ(titles, (QStringList{"Tavlo Editor", "File", "Edit", "Tools", "View", "Window", "Help"}));
    const int barTop = bar->mapTo(window, QPoint(0, 0)).y();
    EXPECT_GE(barTop, VEBaseWindow::kTitleBarHeight) << "below the drawn title bar";
    EXPECT_LE(barTop + bar->height(), controller->topBar()->mapTo(window, QPoint(0, 0)).y()) << "above the top bar";

    auto& history = VEUndoRedoManager::shareInstance();
    history.clearActions();
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, k, mods);
        history.closeGroup();
    };
    QTemporaryDir files;
    MediaListView* bin = showBin(files, {"Quay.png", "Harbour.png", "Breakwater.png"});
    ASSERT_TRUE(bin);
    window->setFocus();

    // Edit > Copy opened with nothing selected is off; a selection made since is copied by Ctrl+C.
    QMenu* edit = MainMenu::menu().submenu(QStringLiteral("editItem"));
    emit edit->aboutToShow();
    EXPECT_FALSE(MainMenu::menu().item(QStringLiteral("edit_copyItem"))->isEnabled());
    key(Qt::Key_A);
    EXPECT_EQ(bin->selectMediaSources().size(), 3U) << "Ctrl+A selects the bin's items";
    controller->setSelectSources({clip});
    key(Qt::Key_C);
    ASSERT_EQ(controller->pasteSources().size(), 1U);
    key(Qt::Key_V);
    EXPECT_EQ(project->assetClips().size(), 2U) << "Ctrl+V pastes the copy";
    EXPECT_EQ(history.undoCount(), 1);
    key(Qt::Key_Z);
    EXPECT_EQ(project->assetClips().size(), 1U) << "Ctrl+Z";
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(project->assetClips().size(), 2U) << "Shift+Ctrl+Z";

    // Ctrl+9 opens the inspector once; its release does not close it again.
    ASSERT_FALSE(controller->isExpand());
    key(Qt::Key_9);
    EXPECT_TRUE(controller->isExpand());
    key(Qt::Key_9);
    EXPECT_FALSE(controller->isExpand());

    // A text field keeps its own keys: Ctrl+V pastes text there, not clips.
    auto* field = new QLineEdit(controller->topBar());
    field->show();
    field->setFocus();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return field->hasFocus(); }, 2));
    QApplication::clipboard()->setText(QStringLiteral("quay"));
    key(Qt::Key_V);
    EXPECT_EQ(project->assetClips().size(), 2U);
    EXPECT_EQ(field->text(), QStringLiteral("quay"));
    // A click on a place that takes no keys (the band of panels) takes the focus back from the field.
    QWidget* band = controller->middleBand();
    QTest::mouseClick(band, Qt::LeftButton, {}, QPoint(band->width() - 3, band->height() - 3));
    EXPECT_FALSE(field->hasFocus());
    key(Qt::Key_V);
    EXPECT_EQ(project->assetClips().size(), 3U) << "Ctrl+V pastes clips again";
    delete field;
    window->hide();
}

// Return renames the one selected media item, Escape clears the selection of the library list
// shown (media, resources or effects), and the Audio Table command takes a shown meter away
// instead of leaving it.
TEST_F(EditorCommands, ReturnEscapeAndAudioTableReachTheBinTheBrowsersAndTheMeter)
{
    ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
    QWidget* window = controller->editWindow();
    window->resize(1400, 900);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->isActiveWindow(); }, 3));
    auto closeGuide = [&] {
        if (QWidget* guide = controller->guideWindow())
            guide->close();
    };

    // The meter: shown by the command, and taken away by it again.
    ASSERT_TRUE(can("project_showAudioListAction:"));
    EditToolBar* bar = controller->editToolBar();
    ASSERT_TRUE(bar);
    controller->performCommand(QStringLiteral("project_showAudioListAction:"));
    EXPECT_NE(controller->audioTableView(), nullptr);
    EXPECT_TRUE(bar->isShowAudio()) << "the tool bar's meter button follows";
    controller->performCommand(QStringLiteral("project_showAudioListAction:"));
    EXPECT_EQ(controller->audioTableView(), nullptr);
    EXPECT_FALSE(bar->isShowAudio());
    bar->buttonClicked(16);
    EXPECT_NE(controller->audioTableView(), nullptr);
    controller->performCommand(QStringLiteral("project_showAudioListAction:"));
    EXPECT_EQ(controller->audioTableView(), nullptr) << "one shown from the tool bar goes too";
    controller->performCommand(QStringLiteral("project_showAudioListAction:"));
    EXPECT_NE(controller->audioTableView(), nullptr);

    // Two items of the bin; Return renames only while exactly one is selected.
    QTemporaryDir files;
    MediaListView* bin = showBin(files, {"Quay.png", "Harbour.png"});
    ASSERT_TRUE(bin);
    bin->listCollectionView()->item(0)->setSelected(true);
    bin->listCollectionView()->item(1)->setSelected(true);
    release(Qt::Key_Return);
    EXPECT_EQ(bin->renameField(), nullptr) << "two selected";
    bin->listCollectionView()->item(1)->setSelected(false);
    viewer->state = 1;
    release(Qt::Key_Return);
    ASSERT_NE(bin->renameField(), nullptr);
    EXPECT_EQ(viewer->state, 2) << "the player pauses for the rename";
    bin->renameField()->setText(bin->renameField()->text());
    emit bin->renameField()->editingFinished();
    testsupport::pumpMainFor(0.05);
    // Escape on the media tab clears the bin's selection.
    release(Qt::Key_Escape);
    EXPECT_TRUE(bin->listCollectionView()->selectedItems().isEmpty());

    // The resources tab: Escape clears its selection.
    controller->setSourceType(2);
    closeGuide();
    LibrarySourceListView* resources = controller->librarySourceListView();
    ASSERT_TRUE(resources);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !resources->grid()->tiles().isEmpty(); }, 5));
    resources->grid()->select(resources->grid()->tiles().front(), false);
    ASSERT_FALSE(resources->grid()->selectedTiles().isEmpty());
    EXPECT_FALSE(resources->canDeleteSelectedFiles()) << "only a stock selection is deleted from here";
    release(Qt::Key_Escape);
    EXPECT_TRUE(resources->grid()->selectedTiles().isEmpty());

    // The effects tab: the same for its list.
    controller->setSourceType(3);
    EffectTypeView* kinds = controller->effectTypeView();
    ASSERT_TRUE(kinds);
    kinds->chooseEffectType(kinds->rowButton(1));
    closeGuide();
    EffectListView* effects = controller->effectListView();
    ASSERT_TRUE(effects && effects->currentList());
    ResourceTileGrid* grid = effects->currentList()->grid();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !grid->tiles().isEmpty(); }, 5));
    grid->select(grid->tiles().front(), false);
    ASSERT_FALSE(grid->selectedTiles().isEmpty());
    release(Qt::Key_Escape);
    EXPECT_TRUE(grid->selectedTiles().isEmpty());
    window->hide();
}

// Space with several bin items selected keeps only the first of them and plays it a moment
// later, once the viewer shows it; with one item it plays at once, and while playing it pauses.
TEST_F(EditorCommands, SpaceWithSeveralBinItemsSelectedPlaysTheFirstAlone)
{
    QTemporaryDir files;
    MediaListView* bin = showBin(files, {"Quay.png", "Harbour.png", "Breakwater.png", "Slipway.png"});
    ASSERT_TRUE(bin);
    QListWidget* grid = bin->listCollectionView();
    // Three of four, the top one left out, so the first selected is not the bin's first.
    for (int row : {1, 2, 3})
        grid->item(row)->setSelected(true);
    ASSERT_EQ(bin->selectMediaSources().size(), 3U);
    const auto first = bin->selectMediaSources().front();
    ASSERT_EQ(first, bin->sourceArrM().at(1));

    viewer->state = 0;
    release(Qt::Key_Space);
    ASSERT_EQ(bin->selectMediaSources().size(), 1U);
    EXPECT_EQ(bin->selectMediaSources().front(), first);
    EXPECT_EQ(grid->selectedItems(), QList<QListWidgetItem*>{grid->item(1)});
    EXPECT_EQ(viewer->plays, 0) << "the play waits for the viewer to show the item";
    testsupport::pumpMainFor(0.25);
    EXPECT_EQ(viewer->plays, 0);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return viewer->plays == 1; }, 2));

    // Playing: Space pauses. With one item selected it plays at once.
    release(Qt::Key_Space);
    EXPECT_EQ(viewer->state, 2);
    release(Qt::Key_Space);
    EXPECT_EQ(viewer->plays, 2);
    testsupport::pumpMainFor(0.4);
    EXPECT_EQ(viewer->plays, 2) << "no delayed play follows";

    // The same in the list display, its rows selected.
    bin->setIsThumbnailMode(false);
    QTableWidget* table = bin->listTableView();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return table->item(3, 0) != nullptr; }, 5));
    table->setSelectionMode(QAbstractItemView::MultiSelection);
    table->selectRow(2);
    table->selectRow(3);
    ASSERT_EQ(bin->selectMediaSources().size(), 2U);
    viewer->state = 2;
    release(Qt::Key_Space);
    ASSERT_EQ(bin->selectMediaSources().size(), 1U);
    EXPECT_EQ(bin->selectMediaSources().front(), bin->sourceArrM().at(2));
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return viewer->plays == 3; }, 2));
}

// With nothing on the timeline selected, Delete (the key and the command) reaches a selection in
// the stock browser's download list, which asks before it deletes; with nothing selected there
// Delete is not offered, and a current clip goes before it.
TEST_F(EditorCommands, DeleteReachesAStockSelectionLast)
{
    ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
    QTemporaryDir root;
    ThirdSourceManager index(root.path(), [](ThirdSourceModel::Kind) { return nullptr; });
    for (const char* id : {"4417", "5120"})
        index.allDownloadInfo.append(ThirdSourceModel::make(ThirdSourceModel::Kind::Pexels, QVariantMap{{"id", id}}));
    controller->editWindow()->show();
    controller->setSourceType(2);
    if (QWidget* guide = controller->guideWindow())
        guide->close();
    LibrarySourceListView* resources = controller->librarySourceListView();
    ASSERT_TRUE(resources);
    resources->setStockSources([](ThirdSourceModel::Kind) { return nullptr; }, &index);
    resources->setSourceListType(8);
    ThirdSourceView* stock = resources->thirdSourceView();
    ASSERT_TRUE(stock);
    EXPECT_FALSE(can("project_deleteAction:")) << "nothing selected anywhere";
    stock->changeShowType(true);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return stock->grid()->tiles().size() == 2; }, 5));
    stock->grid()->select(stock->grid()->tiles().at(1), false);
    ASSERT_TRUE(can("project_deleteAction:"));

    std::vector<int> asked;
    controller->libraryReports()->deleteQuestion = [&](int message) {
        asked.push_back(message);
        return false;
    };
    viewer->state = 1;
    release(Qt::Key_Delete);
    EXPECT_EQ(asked, std::vector<int>{2}) << "the question for items no clip uses";
    EXPECT_EQ(viewer->state, 2);
    EXPECT_EQ(project->allSources().size(), 1U) << "the timeline's clip stays";
    testsupport::pumpMainFor(0.35);
    controller->performCommand(QStringLiteral("project_deleteAction:"));
    EXPECT_EQ(asked.size(), 2U);

    // A clip is current: it goes first, and the stock browser is not asked.
    controller->setCurrentSource(clip);
    testsupport::pumpMainFor(0.35);
    release(Qt::Key_Delete);
    EXPECT_TRUE(project->allSources().empty());
    EXPECT_EQ(asked.size(), 2U);
    controller->libraryReports()->deleteQuestion = nullptr;
}
