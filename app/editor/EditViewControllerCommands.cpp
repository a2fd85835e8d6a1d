// The editor's menu commands, their availability and its keyboard shortcuts.
#include "editor/EditViewController.h"

#include "editor/EditCloseServices.h"
#include "editor/EditInspectorPane.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditToolBar.h"
#include "editor/EditToolRules.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"
#include "editing/ProjectEditManager.h"
#include "editing/ToolUsage.h"
#include "editing/VEUndoRedoManager.h"
#include "media/MediaListView.h"
#include "projects/TLMediaSource.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectInfo_ZipModel.h"
#include "projects/ProjectSettingWindow.h"
#include "projects/RenameWindow.h"
#include "recorders/screen/ScreenRecorderWindow.h"
#include "resources/EffectListView.h"
#include "resources/LibrarySourceListView.h"
#include "shell/AppDelegate.h"
#include "shell/MainWindow.h"
#include "shell/TLTrackEventManager.h"
#include "timeline/EditorSelectManager.h"
#include "projects/TrackMarkManager.h"
#include "uikit/Localized.h"
#include "uikit/OpenOutside.h"
#include "uikit/TimeMarker.h"

#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcutEvent>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <map>

namespace {

// How long, in milliseconds, releases are swallowed after a command calls pauseKeyMonitor. It has
// to outlast the usual gap between pressing a menu key and letting it go, or the release would run
// the same command a second time.
constexpr int kKeyMonitorPauseMs = 300;

// A null widget, meaning nothing has focus, counts as no text input, since qobject_cast of null
// gives null.
bool isTextInput(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

// Hands every key release over the editor window to the controller once: Qt sends an
// unhandled key event on to the parents, so only the first receiver counts. The release of a
// key whose press ran a menu shortcut (Ctrl+S, Ctrl+B, Ctrl+9, ...) has done its work already.
class KeyMonitor : public QObject {
public:
    // The controller is both parent and target, so the monitor is deleted along with it and needs
    // no owner of its own.
    explicit KeyMonitor(EditViewController* controller) : QObject(controller), controller_(controller) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Modifier tracking comes before any of the early returns below, so it also follows keys
        // and clicks that go to other windows of the program. One event may pass here several
        // times on its way through the parents; that is harmless, as each pass sets the same
        // flags.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            keepModifiers(static_cast<QKeyEvent*>(event));
        else if (event->type() == QEvent::MouseButtonPress)
            // A key let go in another program's window is not seen here: a press says what is held.
            holdModifiers(static_cast<QMouseEvent*>(event)->modifiers());
        else if (event->type() == QEvent::ApplicationDeactivate)
            holdModifiers({});
        // Everything that is not a key release is only observed here and passed on. Releases go
        // further down, and there the result decides whether the widget still receives them.
        switch (event->type()) {
        case QEvent::Shortcut:
            // The key kept is the last one of the sequence, without its modifiers: Ctrl+S stores
            // S. When S is released the check further down recognises it and drops it. A shortcut
            // with an empty sequence stores 0, which stands for no key.
            if (qobject_cast<QAction*>(watched)) {
                const QKeySequence keys = static_cast<QShortcutEvent*>(event)->key();
                shortcutKey_ = keys.isEmpty() ? 0 : keys[keys.count() - 1].key();
            }
            return QObject::eventFilter(watched, event);
        case QEvent::KeyPress: {
            // A press that reaches a widget ran no shortcut.
            shortcutKey_ = 0;
            // Auto-repeated presses are left out so that the modifiers of the first press stay on
            // record. If Delete goes down alone and Shift joins while it is held, the repeats must
            // not turn it into Shift+Delete.
            const auto* press = static_cast<QKeyEvent*>(event);
            if (!press->isAutoRepeat())
                pressedWith_[press->key()] = press->modifiers();
            return QObject::eventFilter(watched, event);
        }
        case QEvent::KeyRelease: break;
        default: return QObject::eventFilter(watched, event);
        }
        // Qt delivers a key event to the native window object before the widgets. Skipping
        // receivers that are not widgets keeps that first delivery from counting as a second
        // release.
        if (!watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        // The first receiver is the focus widget if it lies in the same window as this one,
        // otherwise the window itself. Deliveries to the parents of the focus widget fail this
        // test, and so do releases in windows other than the editor's.
        const bool first = focus && focus->window() == widget->window() ? widget == focus : widget == widget->window();
        if (!first || widget->window() != controller_->editWindow())
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeated releases of a held shortcut key are swallowed too, but the key stays
        // remembered until the real release arrives. Clearing it earlier would let that last
        // release run the command again.
        if (shortcutKey_ && key->key() == shortcutKey_) {
            if (!key->isAutoRepeat())
                shortcutKey_ = 0;
            return true;
        }
        // The command is the one of the keys as they were pressed: Shift let go
        // before Delete still makes Shift+Delete a ripple delete, not a plain one.
        const auto pressed = pressedWith_.find(key->key());
        // No press is on record if, for instance, the key went down before the monitor was
        // installed. The release is then taken with the modifiers it carries itself. The
        // controller's answer becomes the filter's: true stops the release here, false lets the
        // widget have it.
        if (pressed == pressedWith_.end())
            return controller_->self_keyUp(key);
        // A copy of the release that differs in its modifiers only. It has to be built before the
        // entry is erased, because it reads them through the iterator. Example: Shift+Delete with
        // Shift let go first arrives as a plain Delete and is handed on with Shift set.
        QKeyEvent asPressed(QEvent::KeyRelease, key->key(), pressed->second, key->nativeScanCode(),
                            key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat());
        if (!key->isAutoRepeat())
            pressedWith_.erase(pressed);
        return controller_->self_keyUp(&asPressed);
    }

private:
    // The timeline's multi-selection reads whether Ctrl (the Command key here) or Shift is held
    // as a clip is clicked; the flags follow those keys as they go down and up.
    static void keepModifiers(const QKeyEvent* key)
    {
        // Left unset on purpose until the switch assigns it; keys other than Ctrl and Shift return
        // before it is read.
        Qt::KeyboardModifier changed;
        switch (key->key()) {
        case Qt::Key_Control: changed = Qt::ControlModifier; break;
        case Qt::Key_Shift: changed = Qt::ShiftModifier; break;
        default: return;
        }
        // The bit of the key that changed is forced on or off, so the result does not depend on
        // whether the event's own modifiers already count that key. Pressing Shift with Ctrl held
        // gives both flags, and releasing it leaves Ctrl.
        Qt::KeyboardModifiers held = key->modifiers();
        if (key->type() == QEvent::KeyPress)
            held |= changed;
        else
            held &= ~Qt::KeyboardModifiers(changed);
        holdModifiers(held);
    }

    // Writes both flags each time, so an empty set clears them together. That is what happens when
    // the program loses focus, since the releases may then go to another program. self_keyUp reads
    // the Ctrl flag back through holdCommand.
    static void holdModifiers(Qt::KeyboardModifiers held)
    {
        VESourceMultiSelectManager& selection = VESourceMultiSelectManager::sourceMultiSelectManager();
        selection.setHoldCommand(held.testFlag(Qt::ControlModifier));
        selection.setHoldShift(held.testFlag(Qt::ShiftModifier));
    }

    // Not owned. It is also this object's parent and so outlives it.
    EditViewController* controller_;
    // The key of the last menu shortcut whose release is still expected, or 0 if there is none.
    int shortcutKey_ = 0;
    // The modifiers held as each key still down was pressed.
    std::map<int, Qt::KeyboardModifiers> pressedWith_;
};

} // namespace

// ---- Availability ----

struct EditViewController::Command {
    // The lookup key, compared exactly and with its trailing colon. A name that is not in the
    // table counts as unavailable.
    QString name;
    // Gets the controller as const, because menus may ask at any time: a rule answers from the
    // present state and changes nothing.
    std::function<bool(const EditViewController&)> available;
    // Called through performCommand after the rule has said yes, so a handler may rely on what its
    // own rule has checked. The sender need not hold a QAction; reading it as one then gives null.
    std::function<void(EditViewController&, const QVariant& sender)> run;

    // What the availability rules ask of the editor.
    static bool hasEditorFocus(const EditViewController& c);
    static bool mediaBinHasOneSelected(const EditViewController& c);
    static bool showsClipForMarks(const EditViewController& c);
    static bool hasAnyClip(const EditViewController& c);
    static bool hasSelectedKeyframes(const EditViewController& c);

    // The commands' own handlers.
    static void showMediaTab(EditViewController& c);
    static void toggleInspector(EditViewController& c);
    static void revealFile(EditViewController& c, const QString& path);
    static void deleteSelectedMark(EditViewController& c);
    static void project_deleteAction(EditViewController& c);
    static void project_deleteKeyFrameAction(EditViewController& c);
    static void project_splitAction(EditViewController& c);
    static void project_playAction(EditViewController& c);
    static void project_renameAction(EditViewController& c);
    static void project_settingAction(EditViewController& c);
    static void askPackagePath(EditViewController& c, bool asNewProject);
    // Ignores key releases for a moment after a command a menu key may have run.
    static void pauseKeyMonitor(EditViewController& c);
    static const std::vector<Command>& table();
};

// True while the editor window is the active one and the focus is not in a text field. Cut, copy,
// paste and frame stepping depend on it, so that those keys keep their usual meaning while text is
// being typed.
bool EditViewController::Command::hasEditorFocus(const EditViewController& c)
{
    if (!c.window_ || QApplication::activeWindow() != c.window_)
        return false;
    return !isTextInput(QApplication::focusWidget());
}

// Exactly one selected item counts; none or several give false. Both the frame step commands and
// the arrow keys stand back in that case.
bool EditViewController::Command::mediaBinHasOneSelected(const EditViewController& c)
{
    return c.mediaListView_ && c.mediaListView_->selectMediaSources().size() == 1;
}

bool EditViewController::Command::showsClipForMarks(const EditViewController& c)
{
    // The marks need a viewer in edit model 2 and a video or audio clip. The test includes the
    // viewer pane itself, which lets the I, O and X keys use viewerPane_ without a check of their
    // own once this has passed.
    return c.currentSource_ && c.viewerPane_ && c.viewerPane_->editModelType() == 2 &&
           (c.currentSource_->sourceType() == VESourceTypeVideo || c.currentSource_->sourceType() == VESourceTypeAudio);
}

bool EditViewController::Command::hasAnyClip(const EditViewController& c)
{
    // Annotations count as well as asset clips, so a project holding nothing but annotations can
    // still be captured and fitted to the timeline.
    return c.project_ && (!c.project_->assetClips().empty() || !c.project_->annotations().empty());
}

std::shared_ptr<VETrackItem> EditViewController::selectedTrack() const
{
    // Null both without a timeline pane and without a current track. A result that is not null
    // therefore proves that the pane exists.
    return timelinePane_ ? timelinePane_->currentTrackItem() : nullptr;
}

bool EditViewController::Command::hasSelectedKeyframes(const EditViewController& c)
{
    return c.timelinePane_ && !c.timelinePane_->currentKeyframePoints().empty();
}

// The table is built on the first call and shared by all controllers, which is why rules and
// handlers take the controller as an argument. The small factories below capture plain numbers by
// value, so the stored functions stay valid after their locals are gone.
const std::vector<EditViewController::Command>& EditViewController::Command::table()
{
    using C = const EditViewController&;
    auto always = [](C) { return true; };
    auto hasProject = [](C c) { return c.project_ != nullptr; };
    // Media in the bin is enough to make a project worth saving, even with an empty timeline.
    auto savable = [](C c) {
        return c.project_ &&
            (!ProjectEditorState::of(*c.project_).mediaSources.empty() || !c.project_->allSources().empty());
    };
    auto marks = [](C c) { return Command::showsClipForMarks(c); };
    // Makes one handler per mark operation; the entries below use 1 and 2 to set in and out, 3 and
    // 4 to clear them and 5 to clear both. The keys pass the same numbers to the viewer.
    auto mark = [](int64_t type) {
        return [type](EditViewController& c, const QVariant&) {
            if (c.viewerPane_)
                c.viewerPane_->markInOutWithType(type);
        };
    };
    auto nothing = [](EditViewController&, const QVariant&) {};
    auto frameStep = [](C c) { return Command::hasEditorFocus(c) && !Command::mediaBinHasOneSelected(c); };
    auto record = [](int type) {
        return [type](EditViewController& c, const QVariant&) {
            c.mediaListViewDidChooseRecordWithType(c.mediaListView_, type, {});
        };
    };
    // Sends the item number to the handler of tool bar clicks, so a menu command and its button
    // take the same path.
    auto toolBar = [](unsigned item) {
        return [item](EditViewController& c, const QVariant&) { c.editToolBarClicked(item); };
    };
    auto trackFlag = [](int type) {
        return [type](EditViewController& c, const QVariant&) {
            // Type 4 toggles the lock by sending the opposite of the present state. Type 8 sends
            // whether the track is visible now, which is the new hidden value: a visible track
            // sends true and becomes hidden. The L and H keys make the same two calls.
            if (const auto track = c.selectedTrack())
                c.trackItemInfoChange(track, type, type == 4 ? !track->isLock() : track->isVisible());
            Command::pauseKeyMonitor(c);
        };
    };

    static const std::vector<Command> table = {
        {QStringLiteral("project_importAction:"), always,
         [](EditViewController& c, const QVariant&) {
             Command::showMediaTab(c);
             if (c.mediaListView_)
                 c.mediaListView_->importFile();
         }},
        {QStringLiteral("project_recordAction:"),
         [](C c) {
             // The parent entry is available as soon as one of its four recording kinds is. Asking
             // through respondsToSelector keeps their rules in one place, and it cannot loop
             // because this entry's own name is not in the list.
             for (const char* name : {"project_recordScreenAction:", "project_recordiOSAction:",
                                      "project_recordAudioAction:", "project_recordCameraAction:"})
                 if (c.respondsToSelector(QString::fromLatin1(name)))
                     return true;
             return false;
         },
         nothing},
        {QStringLiteral("project_recordScreenAction:"), [](C c) { return !c.screenRecordWindow(); }, record(1)},
        {QStringLiteral("project_recordiOSAction:"),
         [](C c) {
             // recodeType_ is a set of bits, one for each kind of recording that is running. With
             // the value 6, bits 4 and 2 are set: this command and the camera are unavailable,
             // while audio, bit 8, can still start.
             return !(c.recodeType_ & 4) && !c.deviceRecordWindow() && (c.airDevice_ != nullptr || !c.devices().isEmpty());
         },
         [](EditViewController& c, const QVariant& sender) { c.recordiOSAction(sender.value<QAction*>()); }},
        {QStringLiteral("project_recordAudioAction:"), [](C c) { return !(c.recodeType_ & 8); }, record(8)},
        {QStringLiteral("project_recordCameraAction:"), [](C c) { return !(c.recodeType_ & 2); }, record(2)},
        {QStringLiteral("file_saveAction:"), savable, [](EditViewController& c, const QVariant&) { c.file_saveAction(); }},
        {QStringLiteral("file_saveAsAction:"), savable,
         [](EditViewController& c, const QVariant&) { c.file_saveAsAction(); }},
        {QStringLiteral("project_renameAction:"), hasProject,
         [](EditViewController& c, const QVariant&) { Command::project_renameAction(c); }},
        {QStringLiteral("project_exportAction:"),
         [](C c) { return c.project_ && c.topBar_ && c.topBar_->exportEnabled() && canExport(*c.project_); },
         [](EditViewController& c, const QVariant&) { c.showExportWindow(); }},
        {QStringLiteral("file_revertToSaveAction:"), always, nothing},
        {QStringLiteral("file_showInFinderAction:"),
         [](C c) { return c.project_ && !ProjectEditorState::of(*c.project_).didSaved.isEmpty(); },
         [](EditViewController& c, const QVariant&) {
             // Saves first, so that the package on disk holds the present edits, and reveals it
             // only if that worked. The rule requires an earlier save, so no path has to be asked
             // for here.
             if (c.savePackage())
                 Command::revealFile(c, ProjectEditorState::of(*c.project_).zipPath);
         }},
        {QStringLiteral("project_settingAction:"), hasProject,
         [](EditViewController& c, const QVariant&) { Command::project_settingAction(c); }},
        {QStringLiteral("project_managerAction:"), always,
         [](EditViewController& c, const QVariant&) {
             // An opener set from outside replaces the default of bringing up the shared projects
             // window.
             if (c.projectsWindowOpener) {
                 c.projectsWindowOpener();
             } else if (QWidget* projects = AppDelegate::shared().window()) {
                 // Back from the Dock, shown, and in front; the editor stays open.
                 if (projects->isMinimized())
                     projects->showNormal();
                 projects->show();
                 projects->raise();
                 projects->activateWindow();
             }
         }},
        {QStringLiteral("project_closeAction:"), always,
         [](EditViewController& c, const QVariant&) {
             // A running recording keeps the editor open.
             if (!c.recodeType_)
                 c.closeWindowWithComplention(nullptr);
         }},
        {QStringLiteral("project_cutAction:"), [](C c) { return Command::hasEditorFocus(c) && c.currentSource_; },
         [](EditViewController& c, const QVariant&) { c.shortcutsShear(); }},
        {QStringLiteral("project_copyAction:"),
         [](C c) { return Command::hasEditorFocus(c) && !c.selectSources_.empty(); },
         [](EditViewController& c, const QVariant&) { c.shortcutsCopy(); }},
        {QStringLiteral("project_pasteAction:"),
         [](C c) { return Command::hasEditorFocus(c) && !c.pasteSources().empty(); },
         [](EditViewController& c, const QVariant&) { c.shortcutsPaste({}, c.currentTime_, -1); }},
        {QStringLiteral("project_deleteAction:"),
         [](C c) {
             // Selected keyframes have a delete command of their own, and this refusal keeps the
             // two from being offered together. The Delete key is not affected: it calls the
             // handler directly, which looks at keyframes first.
             if (Command::hasSelectedKeyframes(c))
                 return false;
             // The conditions cover the targets that the handler tries in turn. A new kind of
             // target has to be added in both places, or it would be either offered without effect
             // or not reachable from the menu.
             return c.currentSource_ || c.rippleSource_ ||
                 !VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources().empty() ||
                 c.selectedTrack() || (c.mediaListView_ && c.mediaListView_->canDeleteSelectedFiles()) ||
                 (c.librarySourceListView_ && c.librarySourceListView_->canDeleteSelectedFiles());
         },
         [](EditViewController& c, const QVariant&) { Command::project_deleteAction(c); }},
        {QStringLiteral("project_rippleDeleteAction:"),
         [](C c) {
             // The ripple source goes before the current clip. The handler below chooses in the
             // same way, so the clip that was tested is the clip that gets deleted.
             const auto target = c.rippleSource_ ? c.rippleSource_ : c.currentSource_;
             return target && ProjectEditManager::projectEditManager().canRippleDeleteWithSource(target, nullptr);
         },
         [](EditViewController& c, const QVariant&) {
             if (const auto target = c.rippleSource_ ? c.rippleSource_ : c.currentSource_)
                 c.rippleDeleteWithSource(target);
             // The release of the Delete key would otherwise come back through self_keyUp and
             // ripple-delete the next clip as well.
             Command::pauseKeyMonitor(c);
         }},
        {QStringLiteral("project_selectAllAction:"), always,
         [](EditViewController& c, const QVariant&) {
             // The command is offered on each tab but acts only while source type 1, the media
             // tab, is shown.
             if (c.sourceType_ == 1 && c.mediaListView_)
                 c.mediaListView_->selectAllFiles();
         }},
        {QStringLiteral("project_unselectAllAction:"), always,
         [](EditViewController& c, const QVariant&) {
             if (c.sourceType_ == 1 && c.mediaListView_)
                 c.mediaListView_->cancelSelectFiles();
         }},
        {QStringLiteral("project_splitAction:"),
         [](C c) {
             // Both comparisons are strict, because a cut at an edge would leave one part empty.
             // For a clip from 2 to 5 a playhead at 3 can split, while one at 2 or 5 cannot.
             return c.currentSource_ && c.currentSource_->startTime() < c.currentTime_ &&
                 c.currentTime_ < c.currentSource_->endTime();
         },
         [](EditViewController& c, const QVariant&) { Command::project_splitAction(c); }},
        {QStringLiteral("project_markInAction:"), marks, mark(1)},
        {QStringLiteral("project_markOutAction:"), marks, mark(2)},
        {QStringLiteral("project_clearMarkInAction:"), marks, mark(3)},
        {QStringLiteral("project_clearMarkOutAction:"), marks, mark(4)},
        {QStringLiteral("project_clearMarkAllAction:"), marks, mark(5)},
        {QStringLiteral("project_addKeyFrameAction:"), always, nothing},
        {QStringLiteral("project_deleteKeyFrameAction:"), [](C c) { return Command::hasSelectedKeyframes(c); },
         [](EditViewController& c, const QVariant&) { Command::project_deleteKeyFrameAction(c); }},
        {QStringLiteral("project_deleteAllKeyFrameAction:"),
         [](C c) {
             // Without a current clip the parameter is taken as null, and the clip's own parameter
             // may be null too, so both cases end in unavailable.
             const auto keys = c.currentSource_ ? c.currentSource_->keyFramesParameter() : nullptr;
             return keys && !keys->keyframePoints().empty();
         },
         [](EditViewController& c, const QVariant&) {
             c.timelineEdits().removeAllKeyframeWithSource(c.currentSource_);
             if (c.project_)
                 c.project_->save();
         }},
        {QStringLiteral("project_separateMediaAction:"),
         [](C c) {
             // Needs a current clip whose file is still present, on top of the tool rules' own
             // answer.
             return c.currentSource_ && c.currentSource_->isFileExist() &&
                 EditToolRules::canSeparateAudio(*c.currentSource_);
         },
         [](EditViewController& c, const QVariant&) { c.separateVideoSource(c.currentSource_); }},
        {QStringLiteral("project_sourceLinkAction:"), [](C c) { return c.editToolbarLinkSourceBtnState() != -1; },
         toolBar(6)},
        {QStringLiteral("project_playAction:"), always,
         [](EditViewController& c, const QVariant&) { Command::project_playAction(c); }},
        {QStringLiteral("project_reserveAction:"), always, nothing},
        {QStringLiteral("project_replayAction:"), always, nothing},
        {QStringLiteral("project_playInFullScreenAction:"), always,
         [](EditViewController& c, const QVariant&) {
             // The flag notes whether playback was running when the mode was switched. It is
             // cleared first so that an old value cannot survive, and set only after the pause,
             // just before the switch.
             c.actionAutoPlay_ = false;
             if (c.viewerPane_ && c.viewerPane_->playerState() == 1) {
                 c.previewViewPause();
                 c.actionAutoPlay_ = true;
             }
             c.toggleFullScreen();
         }},
        {QStringLiteral("project_screenCaptureAction:"), [](C c) { return Command::hasAnyClip(c); },
         [](EditViewController& c, const QVariant&) { c.project_screenCaptureAction(); }},
        {QStringLiteral("project_changeAspectRadioAction:"), always, nothing},
        {QStringLiteral("project_changeScaleAction:"), always,
         [](EditViewController& c, const QVariant& sender) {
             // The zoom level comes from the menu item, so a call without a QAction as sender does
             // nothing.
             auto* item = sender.value<QAction*>();
             if (!item || !c.viewerPane_)
                 return;
             // The item stores a percentage and the viewer takes a factor: 50 becomes 0.5.
             c.viewerPane_->updateScale(item->data().toInt() * 0.01);
             // One zoom level is ticked: the one chosen.
             if (QMenu* menu = qobject_cast<QMenu*>(item->parent()))
                 for (QAction* other : menu->actions())
                     other->setChecked(other == item);
         }},
        {QStringLiteral("project_toPreFrameAction:"), frameStep,
         [](EditViewController& c, const QVariant&) {
             if (c.viewerPane_)
                 c.viewerPane_->preFrames();
             // The arrow keys also step on release, so without the pause one press would move two
             // frames.
             Command::pauseKeyMonitor(c);
         }},
        {QStringLiteral("project_toNextFrameAction:"), frameStep,
         [](EditViewController& c, const QVariant&) {
             if (c.viewerPane_)
                 c.viewerPane_->nextFrames();
             Command::pauseKeyMonitor(c);
         }},
        {QStringLiteral("project_timeLineZoomInAction:"), always, toolBar(15)},
        {QStringLiteral("project_timeLineZoomOutAction:"), always, toolBar(14)},
        {QStringLiteral("project_timeLineZoomAutoAction:"), [](C c) { return Command::hasAnyClip(c); },
         [](EditViewController& c, const QVariant&) { c.trackAutoFit(true); }},
        {QStringLiteral("project_showViewAction:"), always,
         [](EditViewController& c, const QVariant&) { Command::toggleInspector(c); }},
        {QStringLiteral("project_showAudioListAction:"), always,
         [](EditViewController& c, const QVariant&) {
             // Through the tool bar's own meter button while it agrees, so its highlight follows.
             if (c.editToolBar_ && c.editToolBar_->isShowAudio() == bool(c.audioTableView_))
                 c.editToolBar_->buttonClicked(16);
             else if (c.audioTableView_)
                 c.removeAudioTableView();
             else
                 c.editToolBarClicked(16);
         }},
        {QStringLiteral("project_lockTrackAction:"), [](C c) { return c.selectedTrack() != nullptr; }, trackFlag(4)},
        {QStringLiteral("project_hiddenTrackAction:"), [](C c) { return c.selectedTrack() != nullptr; }, trackFlag(8)},
        {QStringLiteral("project_deleteAllTrackMarkAction:"),
         [](C c) {
             if (!c.project_)
                 return false;
             // The marker manager may be null, which counts as having no markers.
             const auto& marks = ProjectEditorState::of(*c.project_).trackMarkManager;
             return marks && !marks->allMarks().empty();
         },
         [](EditViewController& c, const QVariant&) {
             // The project is used without a check because the rule above has refused the command
             // when there is none.
             if (const auto& marks = ProjectEditorState::of(*c.project_).trackMarkManager)
                 marks->deleteAllTrackMark();
             if (c.timelinePane_)
                 c.timelinePane_->updateTimeLineView();
         }},
        // Removes the selected marker, as Delete does.
        {QStringLiteral("project_deleteTrackMarkAction:"),
         [](C) {
             // Asks the shared selection, not the controller: the command is there exactly while
             // the selected thing is a timeline marker.
             return std::holds_alternative<std::shared_ptr<TrackMark>>(EditorSelectManager::manager().selectedData());
         },
         [](EditViewController& c, const QVariant&) { Command::deleteSelectedMark(c); }},
        {QStringLiteral("project_addTrackMarkAction:"),
         [](C c) { return c.editToolBar_ && c.editToolBar_->isOperationEditing(17); }, toolBar(17)},
    };
    return table;
}

bool EditViewController::respondsToSelector(const QString& command) const
{
    // While an export runs the editor answers nothing, not even the panes' own questions.
    if (isExporting() || closed_)
        return false;
    // A plain search by name, in which the first match decides. Handlers also call this function
    // to learn whether another command would apply, so the stop during an export or after closing
    // reaches them too.
    for (const Command& entry : Command::table())
        if (entry.name == command)
            return entry.available(*this);
    return false;
}

// The availability is asked again at the moment of the call, so a menu item that was enabled
// earlier cannot run a command that no longer applies. True means that the handler was called, not
// that it changed something.
bool EditViewController::performCommand(const QString& command, const QVariant& sender)
{
    if (!respondsToSelector(command))
        return false;
    for (const Command& entry : Command::table())
        if (entry.name == command) {
            entry.run(*this, sender);
            return true;
        }
    return false;
}

// ---- Handlers that decide something ----

void EditViewController::Command::showMediaTab(EditViewController& c)
{
    // Nothing is announced if the tab is already open, so callers can use this freely before an
    // import.
    if (c.sourceType_ == 1)
        return;
    // The controller switches first, then the top bar follows, and the bar's callback is called
    // last, when both already agree on the new tab.
    c.setSourceType(1);
    if (c.topBar_) {
        c.topBar_->setSourceType(1);
        if (c.topBar_->sourceHander)
            c.topBar_->sourceHander(1, false);
    }
}

void EditViewController::Command::toggleInspector(EditViewController& c)
{
    // isExpand_ is read again after the call, so the top bar and its callback get the state the
    // controller really took on.
    c.setIsExpand(!c.isExpand_);
    if (c.topBar_) {
        c.topBar_->setIsExpand(c.isExpand_);
        if (c.topBar_->checkHander)
            c.topBar_->checkHander(c.isExpand_);
    }
}

void EditViewController::Command::revealFile(EditViewController& c, const QString& path)
{
    // Without a handler the folder that contains the file is opened, not the file itself: for a
    // package /a/b/c the folder is /a/b.
    if (c.revealHandler)
        c.revealHandler(path);
    else
        uikit::openOutside(QUrl::fromLocalFile(QFileInfo(path).absolutePath()), c.window_);
}

void EditViewController::Command::deleteSelectedMark(EditViewController& c)
{
    // Points into the selection manager's own variant and is null if something other than a marker
    // is selected. The pointer must not be used once the selection has been replaced at the end.
    const auto* mark = std::get_if<std::shared_ptr<TrackMark>>(&EditorSelectManager::manager().selectedData());
    if (!mark || !*mark || !c.project_)
        return;
    const auto& marks = ProjectEditorState::of(*c.project_).trackMarkManager;
    // A copy of the shared pointer keeps the marker alive through its removal, and the undo entry
    // needs it as well.
    const std::shared_ptr<TrackMark> removed = *mark;
    // The undo step is recorded only if the manager reports a removal, so a marker it did not
    // delete leaves no undo step behind.
    if (marks && marks->deleteTrackMark(removed)) {
        VEUndoRedoManager::shareInstance().removeTrackMarks({removed}, c.project_);
        if (c.timelinePane_)
            c.timelinePane_->updateTimeLineView();
        if (c.editToolBar_)
            c.editToolBar_->updateUndoRedoStatus();
    }
    // Cleared whether or not the removal succeeded, so that no later Delete works on the same
    // marker.
    EditorSelectManager::manager().setSelectedData(std::monostate{});
}

void EditViewController::Command::project_deleteAction(EditViewController& c)
{
    // One target is deleted per call, in a fixed order: keyframes, then the shared selection of
    // marker, transition or effects, then clips, ripple source, track, and last the files of the
    // media bin or the library. The more specific selection wins, so a selected keyframe is
    // removed and its clip stays.
    if (c.respondsToSelector(QStringLiteral("project_deleteKeyFrameAction:"))) {
        project_deleteKeyFrameAction(c);
    } else if (!std::holds_alternative<std::monostate>(EditorSelectManager::manager().selectedData())) {
        // A reference into the manager's variant, valid until the selection is reset below; the
        // branches use it before that.
        const auto& selected = EditorSelectManager::manager().selectedData();
        if (std::holds_alternative<std::shared_ptr<TrackMark>>(selected)) {
            deleteSelectedMark(c);
        } else if (const auto* transition = std::get_if<std::shared_ptr<VETrackTransition>>(&selected)) {
            c.inspectorEdits_->videoEditsViewDidDeleteTransition(*transition);
        } else if (const auto* effects = std::get_if<EffectButtonSelection>(&selected)) {
            c.timelineEdits_->removeSourceEffects(effects->source);
        }
        // The deleted object must not stay selected. Setting the inspector's source to the one it
        // already has makes it show the clip anew, without the removed transition or effect.
        EditorSelectManager::manager().setSelectedData(std::monostate{});
        if (c.inspectorPane_)
            c.inspectorPane_->setSource(c.inspectorPane_->source());
    } else if (c.respondsToSelector(QStringLiteral("project_deleteAction:"))) {
        // Taken as a copy, since deleting clips may change the selection while the list is still
        // in use.
        const SourceList selection = VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources();
        if (!selection.empty()) {
            c.deleteSources(selection, true);
        } else if (c.currentSource_) {
            c.deleteSources({c.currentSource_}, true);
        } else if (c.rippleSource_) {
            c.deleteRippleSource(c.rippleSource_, true);
        } else if (const auto track = c.selectedTrack()) {
            // A track that may not be deleted ends the search here; the file lists further down
            // are not tried in its place.
            if (c.isTrackItemCanDelete(track)) {
                // The timeline lets go of the track before it is deleted, so it does not keep a
                // removed track as its current one. The pane exists, because selectedTrack found a
                // track through it.
                c.timelinePane_->setCurrentTrackItem(nullptr);
                c.deleteTracks({track}, true);
            }
        } else if (c.mediaListView_ && c.mediaListView_->canDeleteSelectedFiles()) {
            // Playback stops before the files go, as the viewer may be showing one of them.
            c.previewViewPause();
            c.mediaListView_->deleteSelectFiles();
        } else if (c.librarySourceListView_ && c.librarySourceListView_->canDeleteSelectedFiles()) {
            c.previewViewPause();
            c.librarySourceListView_->deleteSelectFiles();
        }
    }
    // Reached after each of the branches, even if nothing was deleted, so Delete also stops the
    // viewer.
    if (c.viewerPane_)
        c.viewerPane_->pause();
    Command::pauseKeyMonitor(c);
}

void EditViewController::Command::project_deleteKeyFrameAction(EditViewController& c)
{
    if (!c.timelinePane_ || !c.currentSource_)
        return;
    const auto keys = c.currentSource_->keyFramesParameter();
    const auto points = c.timelinePane_->currentKeyframePoints();
    if (!keys || points.empty())
        return;
    // The selected points are held in a list of their own, which both the undo entry and the
    // removal loop use. Changes to the timeline's selection do not touch it.
    const std::vector<std::shared_ptr<VEKeyFramesPoint>> removed(points.begin(), points.end());
    // The undo step is recorded while the keyframes are still in place, before the loop takes them
    // out.
    VEUndoRedoManager::shareInstance().removeKeyframe(c.currentSource_, removed);
    {
        // The lock covers just the removal. It is released at the closing brace, before the panes
        // are refreshed and the project is saved.
        VEProject::EditLock lock(*c.project_);
        for (const auto& point : removed)
            keys->removeKeyframePoint(point);
    }
    // The views follow once the data has changed: first the clip in the timeline, then the frame
    // at the playhead, the inspector and the undo buttons.
    c.timelinePane_->updateSources({c.currentSource_});
    c.seekViewerToPlayhead();
    if (c.inspectorPane_)
        c.inspectorPane_->updateSourceState(3);
    if (c.editToolBar_)
        c.editToolBar_->updateUndoRedoStatus();
    c.project_->save();
}

void EditViewController::Command::project_splitAction(EditViewController& c)
{
    trackTool(QStringLiteral("Split"));
    // Two splits within a second (a held key, a double press) split once.
    const QString mark = QStringLiteral("project_splitAction");
    // A refused call leaves the mark alone, so the second counts from the last accepted one. With
    // calls at 0, 0.6 and 1.1 seconds the first and the third go through, and 0.6 does not push
    // the limit further.
    if (TimeMarker::shareTimeMarker().timeIntervalSinceLastMark(mark) < 1)
        return;
    TimeMarker::shareTimeMarker().markWithKey(mark);
    // The same test as in the command's rule is needed again because Ctrl+B reaches this handler
    // without asking the rule.
    if (c.currentSource_ && c.currentSource_->startTime() < c.currentTime_ &&
        c.currentTime_ < c.currentSource_->endTime())
        c.cutSource(c.currentSource_, c.currentTime_);
}

void EditViewController::Command::project_playAction(EditViewController& c)
{
    if (c.isExporting() || !c.viewerPane_)
        return;
    // State 1 is the playing state, so the command pauses in that state and plays in the others.
    if (c.viewerPane_->playerState() == 1) {
        c.previewViewPause();
    } else {
        c.previewViewPlay();
    }
    // Space toggles on release too; without the pause a menu shortcut would start playback and its
    // release would stop it again.
    Command::pauseKeyMonitor(c);
}

void EditViewController::project_screenCaptureAction()
{
    if (!viewerPane_)
        return;
    // The screenshot is delivered through a callback, and the editor may be gone by then. The
    // guarded pointer turns null in that case.
    QPointer<EditViewController> self(this);
    viewerPane_->screenshotComplention([self](const QString& path) {
        if (!self || path.isEmpty())
            return;
        Command::showMediaTab(*self);
        // The import waits for the next pass of the event loop, after the switch to the media tab
        // has been handled. The pointer is tested again because the editor could go away in
        // between.
        QTimer::singleShot(0, self, [self, path] {
            if (!self)
                return;
            self->mediaListViewDidImportFiles(self->mediaListView_, {QUrl::fromLocalFile(path)});
        });
    });
}

// ---- Project settings ----

void EditViewController::Command::project_settingAction(EditViewController& c)
{
    if (!c.project_ || !c.window_)
        return;
    ProjectSettingWindow* settings = ProjectSettingWindow::window();
    settings->setProject(c.project_);
    // The settings window can outlast the editor, so its handler holds a guarded pointer and not a
    // plain reference.
    QPointer<EditViewController> self(&c);
    // Only a done value of 1 applies the choice; with other values the aspect and resolution stay
    // as they are.
    settings->setHander([self](ProjectSettingWindow*, int done, int64_t aspectType, int64_t resolutionType) {
        if (self && done == 1)
            self->projectSettingDidFinish(aspectType, resolutionType);
    });
    settings->showInWindow(c.window_);
}

void EditViewController::projectSettingDidFinish(int64_t aspectType, int64_t resolutionType)
{
    if (!project_ || !project_->aspectRatio())
        return;
    // The window has written a new frame rate into the project already.
    if (timelinePane_)
        timelinePane_->projectFPSDidChanged();
    // A reference to the project's own ratio object, so the setters below change the project
    // directly.
    const auto& ratio = project_->aspectRatio();
    bool changed = false;
    {
        // Held from reading the old size until the clips have been adapted, so that the new ratio
        // and the old layout do not show up together elsewhere.
        VEProject::EditLock lock(*project_);
        // Has to be read before the ratio is changed. videoSize gives the new size afterwards, and
        // updateProject needs both.
        const QSizeF old = project_->videoSize();
        if (resolutionType != ratio->resolutionType()) {
            ratio->setResolutionType(resolutionType);
            changed = true;
        }
        if (aspectType != ratio->aspectRatioType()) {
            ratio->setAspectRatioType(aspectType);
            // The custom flag follows the type, so going from a custom size to a fixed ratio
            // clears it.
            ratio->setIsCustomVideoSize(aspectType == TopBarView::kCustom);
            changed = true;
        }
        if (changed)
            updateProject(project_, project_->videoSize(), old);
    }
    // The views are refreshed after the lock is released, and only if the aspect or the resolution
    // is a different one.
    if (changed) {
        if (topBar_)
            topBar_->setAspectType(aspectType);
        if (viewerPane_)
            viewerPane_->setProject(project_);
        seekViewerToPlayhead();
    }
    // Done even without a change in size, because a new frame rate alone can alter what the
    // inspector shows.
    if (inspectorPane_)
        inspectorPane_->setSource(inspectorPane_->source());
}

// ---- Save, save as, rename ----

bool EditViewController::savePackage()
{
    if (!project_)
        return false;
    // The editing time is brought up to date first, so that it is counted before the project is
    // packed.
    addEditTime();
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    // Kept for the failure case. The flag is set ahead of the save and put back if it fails, so a
    // project that was never saved does not pass for a saved one.
    const QString didSaved = state.didSaved;
    state.didSaved = QStringLiteral("YES");
    if (!services_->savePackage(project_)) {
        state.didSaved = didSaved;
        services_->reportSaveFailure(window_);
        return false;
    }
    // The snapshot of the saved state is taken only after success; after a failure the earlier one
    // stays.
    savedDictionary_ = project_->projectDictionary();
    TLTrackEventManager::manager().trackOnceEvent(QStringLiteral("Project"),
                                                  QVariantMap{{QStringLiteral("Project"), QStringLiteral("Save")}});
    return true;
}

void EditViewController::file_saveAction()
{
    // An empty project is not saved: without clips, filters and bin media the call ends here,
    // before a path is asked for.
    if (!project_ || (project_->allSources().empty() && project_->filterSources().empty() &&
                      ProjectEditorState::of(*project_).mediaSources.empty()))
        return;
    const ProjectEditorState& state = ProjectEditorState::of(*project_);
    // The menu's Ctrl+S and the key's release are one save.
    Command::pauseKeyMonitor(*this);
    // A direct save needs an earlier save, a known path and a package that still exists there. If
    // the package has been moved or deleted, the user is asked for a path instead.
    if (!state.didSaved.isEmpty() && !state.zipPath.isEmpty() && QFileInfo::exists(state.zipPath))
        savePackage();
    else
        Command::askPackagePath(*this, false);
    // Once more from the end of the save: a save that took longer than the
    // pause (a large project, a busy machine) left the release to save again.
    Command::pauseKeyMonitor(*this);
}

void EditViewController::file_saveAsAction()
{
    if (!project_ || (project_->allSources().empty() && ProjectEditorState::of(*project_).mediaSources.empty()))
        return;
    // The true asks for a new project ID, so the copy gets its own record and the record of the
    // original stays.
    Command::askPackagePath(*this, true);
}

void EditViewController::Command::askPackagePath(EditViewController& c, bool asNewProject)
{
    ProjectEditorState& state = ProjectEditorState::of(*c.project_);
    // The package name is suggested if there is one, otherwise the project's own name.
    const QString suggested = state.zip_projectName.isEmpty() ? c.project_->projectName() : state.zip_projectName;
    QPointer<EditViewController> self(&c);
    // The answer comes through a callback and may arrive when the editor is closed or gone, hence
    // the tests on self, closed_ and project_. A cancelled dialog gives no value; that and an
    // empty path leave the project as it was.
    c.services_->askSavePath(c.window_, c.services_->defaultProjectPath(), suggested,
                             [self, asNewProject](std::optional<QString> chosen) {
                                 if (self && !self->closed_ && self->project_ && chosen && !chosen->isEmpty())
                                     self->saveToPackagePath(*chosen, asNewProject);
                             });
}

bool EditViewController::saveToPackagePath(QString path, bool asNewProject)
{
    const QString suffix = QStringLiteral(".") + EditorProjectManager::kPackageExtension;
    // The extension is added only if it is missing, whatever its case, so a name typed with it
    // does not get it twice.
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    const QFileInfo target(path);
    // The name becomes one path component of the package: no "/" and no "..".
    if (!EditorProjectManager::isValidProjectName(target.completeBaseName())) {
        services_->reportSaveFailure(window_);
        return false;
    }
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    // A full copy, not a reference: the lines below change the state, and a failed save has to
    // bring back the old name and path.
    const ProjectEditorState before = state;
    const QString projectID = project_->projectID();
    // Another project's record is never taken away here; a package at this very path is the store's.
    if (asNewProject)
        project_->setProjectID(EditorProjectManager::manager().validProjectID());
    // savePackage takes no path, so the name and the target must be in the project's state before
    // the call.
    state.zip_projectName = target.completeBaseName();
    state.zipPath = target.absoluteFilePath();
    if (!savePackage()) {
        // On failure the name, the path and the ID go back together; savePackage has already
        // restored the saved flag and told the user. If the ID was not changed, setting it again
        // has no effect.
        state.zip_projectName = before.zip_projectName;
        state.zipPath = before.zipPath;
        project_->setProjectID(projectID);
        return false;
    }
    // The folder is remembered for the next dialog only once a package has been written there.
    services_->setDefaultProjectPath(target.absolutePath());
    updateWindowInfo();
    return true;
}

// Returns the refusal as text for the user. An empty string means that the project was renamed or
// that there was nothing to do, as with no project or a blank name.
QString EditViewController::renameProject(const QString& name)
{
    if (!project_)
        return {};
    // Spaces at both ends are dropped before any test, so "  Trip " is checked and stored as
    // "Trip".
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (!EditorProjectManager::isValidProjectName(trimmed))
        return uikit::localizedString(QStringLiteral("The name '%1' cannot be used.")).arg(trimmed);
    auto& store = EditorProjectManager::manager();
    const QString projectID = project_->projectID();
    // The project's own record is left out by its ID, so confirming the present name is not
    // refused as taken. The comparison respects case: "trip" and "Trip" are two names.
    for (const auto& record : store.N_Version_ProjectsInfo())
        if (record && record->projectName == trimmed && record->projectID != projectID)
            return uikit::localizedString(
                       QStringLiteral("The name '%1' is already taken. Please choose a different name."))
                .arg(trimmed);
    ProjectEditorState& state = ProjectEditorState::of(*project_);
    // The project keeps its place in the index under the new name; the package follows at the next pack.
    for (const auto& record : store.N_Version_ProjectsInfo())
        if (record && record->projectID == projectID && record->projectName == state.zip_projectName)
            record->projectName = trimmed;
    // Changed after the loop, which finds the record by the old name. Set earlier, the old name
    // would no longer match and the index would keep it.
    state.zip_projectName = trimmed;
    store.save();
    updateWindowInfo();
    return {};
}

void EditViewController::Command::project_renameAction(EditViewController& c)
{
    if (!c.project_ || !c.window_)
        return;
    RenameWindow* dialog = RenameWindow::window(c.window_);
    dialog->setRenameType(0);
    dialog->setName(ProjectEditorState::of(*c.project_).zip_projectName);
    QPointer<EditViewController> self(&c);
    // The handler can be called after either the editor or the dialog has gone, so each has its
    // own guarded pointer.
    QPointer<RenameWindow> shown(dialog);
    dialog->setHander([self, shown](const QString& text, bool confirmed) {
        if (!self || !shown)
            return;
        if (confirmed) {
            // An empty text counts as no refusal, so a confirmed blank name closes the dialog and
            // leaves the project name unchanged.
            const QString refusal = self->renameProject(text);
            if (!refusal.isEmpty()) {
                // The dialog stays for another name.
                self->timelineEdits().showToast(refusal);
                return;
            }
        }
        shown->close();
        // The handler is called from the dialog itself, so the deletion is put off until control
        // is back in the event loop.
        shown->deleteLater();
    });
    dialog->beginSheet(c.window_);
}

// ---- Keyboard shortcuts ----

void EditViewController::installKeyMonitor()
{
    // There is one monitor per controller. Installing the same filter again makes no second one;
    // Qt just moves it to the front. On the application object it sees the events of all windows,
    // which is why it checks the window itself.
    if (!keyMonitor_)
        keyMonitor_ = new KeyMonitor(this);
    qApp->installEventFilter(keyMonitor_);
}

void EditViewController::Command::pauseKeyMonitor(EditViewController& c)
{
    // A command run from a menu key is not run again by the release of that key.
    c.keyMonitorPaused_ = true;
    // The timer is created on first use and belongs to the controller, so it cannot fire after the
    // controller is gone.
    if (!c.keyMonitorTimer_) {
        c.keyMonitorTimer_ = new QTimer(&c);
        c.keyMonitorTimer_->setSingleShot(true);
        connect(c.keyMonitorTimer_, &QTimer::timeout, &c, [&c] { c.keyMonitorPaused_ = false; });
    }
    // Starting a running timer begins the period anew: a second command after 200 ms extends the
    // pause to 500 ms from the first.
    c.keyMonitorTimer_->start(kKeyMonitorPauseMs);
}

// Runs the editor's single-key commands when a key is released. True tells the monitor to keep the
// release from the widget, false lets it through.
bool EditViewController::self_keyUp(QKeyEvent* event)
{
    if (!event || closed_ || isExporting() || !window_ || isTextInput(QApplication::focusWidget()))
        return false;
    // A held key repeats its releases on X11; a release is one press's.
    if (event->isAutoRepeat())
        return true;
    // Swallowed, not passed on: the command has run already from the menu.
    if (keyMonitorPaused_)
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Also true if the tracked flag says that Ctrl is held, even if this event does not carry the
    // modifier.
    const bool command = (mods & Qt::ControlModifier) || VESourceMultiSelectManager::sourceMultiSelectManager().holdCommand();
    const bool option = mods & Qt::AltModifier;
    const bool shift = mods & Qt::ShiftModifier;
    auto can = [this](const char* name) { return respondsToSelector(QString::fromLatin1(name)); };
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape leaves full screen first. Only a further press resets the preview and clears the
        // selection of the open list.
        if (viewerPane_ && viewerPane_->isFullScreenMode()) {
            exitFullScreenPreviewMode();
        } else {
            restorePreviewEditModel();
            if (sourceType_ == 1 && mediaListView_)
                mediaListView_->cancelSelectFiles();
            else if (sourceType_ == 2 && librarySourceListView_)
                librarySourceListView_->deSelectFiles();
            else if (sourceType_ == 3 && effectListView_)
                effectListView_->cancelSelectFiles();
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Renames in the media list and needs the editor to be the active window. Playback is
        // paused before the name can be edited.
        if (window_->isActiveWindow() && mediaListView_ && mediaListView_->canRename()) {
            previewViewPause();
            mediaListView_->reName();
        }
        break;
    case Qt::Key_I:
        if (can(option ? "project_clearMarkInAction:" : "project_markInAction:"))
            viewerPane_->markInOutWithType(option ? 3 : 1);
        break;
    case Qt::Key_O:
        if (can(option ? "project_clearMarkOutAction:" : "project_markOutAction:"))
            viewerPane_->markInOutWithType(option ? 4 : 2);
        break;
    case Qt::Key_X:
        if (option && can("project_clearMarkAllAction:"))
            viewerPane_->markInOutWithType(5);
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // The modifiers are those of the press, so Shift let go a moment before Delete still leads
        // here.
        if (shift) {
            if (can("project_rippleDeleteAction:"))
                performCommand(QStringLiteral("project_rippleDeleteAction:"));
        } else {
            // Called directly and not through performCommand, because the menu rule refuses while
            // keyframes are selected and does not look at markers, transitions or effects. The
            // handler sorts out these cases itself.
            Command::project_deleteAction(*this);
        }
        break;
    case Qt::Key_Space:
        if (!viewerPane_)
            break;
        if (viewerPane_->playerState() == 1) {
            previewViewPause();
        } else if (mediaListView_ && mediaListView_->selectMediaSources().size() >= 2) {
            // Several bin items: the first alone is shown, and it plays once the viewer has it.
            mediaListView_->selectFiles({mediaListView_->selectMediaSources().front()->filePath});
            // The controller is the timer's context, so the call is dropped if the controller is
            // destroyed within the 350 ms. The pane is tested again because it may have gone by
            // then.
            QTimer::singleShot(350, this, [this] {
                if (viewerPane_)
                    viewerPane_->play();
            });
        } else {
            previewViewPlay();
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // With a single bin item selected the arrows do not step the viewer, as in the rule of the
        // menu commands.
        if (viewerPane_ && !Command::mediaBinHasOneSelected(*this)) {
            if (event->key() == Qt::Key_Left)
                viewerPane_->preFrames();
            else
                viewerPane_->nextFrames();
        }
        break;
    case Qt::Key_L:
        if (command) {
            // Ctrl+L acts on the selected clips and needs a link state of 0 or more; the menu rule
            // treats -1 as unavailable. Without Ctrl the same key locks or unlocks the current
            // track.
            if (editToolbarLinkSourceBtnState() >= 0)
                addSourceLink(selectSources_);
        } else if (const auto track = selectedTrack(); track && can("project_lockTrackAction:")) {
            trackItemInfoChange(track, 4, !track->isLock());
        }
        break;
    case Qt::Key_H:
        if (const auto track = selectedTrack(); track && can("project_hiddenTrackAction:"))
            trackItemInfoChange(track, 8, track->isVisible());
        break;
    case Qt::Key_S:
        if (command)
            file_saveAction();
        break;
    case Qt::Key_Z:
        // Ctrl is excluded so that Ctrl+Shift+Z does not also fit the timeline.
        if (shift && !(mods & Qt::ControlModifier))
            trackAutoFit(false);
        break;
    case Qt::Key_B:
        // Exactly one selected clip is required here. Whether the playhead lies inside it is left
        // to the split handler.
        if (command && VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources().size() == 1)
            Command::project_splitAction(*this);
        break;
    case Qt::Key_9:
        if (mods & Qt::ControlModifier)
            Command::toggleInspector(*this);
        break;
    case Qt::Key_M:
        // Plain M adds a marker; with Ctrl or Alt held the key is left alone. The tool bar decides
        // whether the marker tool is usable, just as for the menu command.
        if (!(mods & Qt::ControlModifier) && !option && editToolBar_ && editToolBar_->isOperationEditing(17))
            editToolBarClicked(17);
        break;
    default:
        break;
    }
    // Keys without a case are consumed as well, so outside text fields a release handled here goes
    // no further than the first receiver.
    return true;
}
