#pragma once
// What the media bin tells the editor. Every message has a default that
// does nothing (or answers yes), so an editor overrides only what it uses.
#include "shell/ShellServices.h"

#include <QList>
#include <QUrl>

#include <optional>

#include <memory>
#include <vector>

class MediaListView;
struct FileDragModel;
struct TLMediaSource;

// The device the iOS recorder is to record: the AirPlay sender or one USB
// device; neither for the other recorders.
struct MediaRecordDevice {
    std::shared_ptr<AirDevice> airDevice;
    std::optional<CaptureDevice> usbDevice;
};

class MediaListViewDelegate {
public:
    using Sources = std::vector<std::shared_ptr<TLMediaSource>>;
    virtual ~MediaListViewDelegate() = default;

    // No: the display stays as it is (the editor's viewer is full screen).
    virtual bool mediaListViewCanReloadData(MediaListView*) { return true; }
    virtual void mediaListViewDidUnSelectedFiles(MediaListView*) {}
    virtual void mediaListViewDidSelectSources(MediaListView*, const Sources&) {}
    virtual void mediaListViewDidDoubleClicked(MediaListView*, const std::shared_ptr<TLMediaSource>&) {}
    // An inline rename changed the item's name (it holds the new one already).
    virtual void mediaListViewDidRenameFinish(MediaListView*, const std::shared_ptr<TLMediaSource>&,
                                              const QString& /*originalName*/)
    {
    }
    virtual bool mediaListViewShouldShowAddBtn(MediaListView*, const std::shared_ptr<TLMediaSource>&) { return true; }
    // A tile's add button: the item at `time`, -1 for the playhead.
    virtual void mediaListViewDidAddSourceToProject(MediaListView*, const FileDragModel&, double /*time*/) {}
    // The context menu's "Add to Beginning": the item at the head of a track of its kind.
    virtual void mediaListViewDidAddSourceAtHead(MediaListView*, const FileDragModel&) {}
    // Just before the bin's context menu opens (the editor pauses its viewer).
    virtual void mediaListViewDidRightMouseDown(MediaListView*) {}
    virtual void mediaListViewDidImportFiles(MediaListView*, const QList<QUrl>&) {}
    // A stock browser's tile dropped on the bin: its file joins the bin once it is downloaded.
    virtual void mediaListViewDidDropStockFile(MediaListView*, const FileDragModel&) {}
    // 1 screen, 2 camera, 4 iOS device, 8 audio.
    virtual void mediaListViewDidChooseRecordWithType(MediaListView*, int /*type*/, const MediaRecordDevice&) {}
    // "Learn More" in the alert that no iOS device is connected.
    virtual void mediaListViewDidShowIOSecordMoreDetailInfo(MediaListView*) {}
    // The items are out of the media list; with `deleteProjectSource` their
    // clips leave the timeline too, which is the editor's to do and undo.
    // A relocated file: every clip of `oldPath` is to use `newPath` (an
    // image item, or a path only clips know).
    virtual void mediaListViewDidReconnect(MediaListView*, const QString& /*oldPath*/, const QString& /*newPath*/) {}
    // A relocated video or sound item, already holding its new path: the
    // editor probes it again, then points the clips of `oldPath` at it.
    virtual void mediaListViewDidReloadMediaSourceInfo(MediaListView*, const std::shared_ptr<TLMediaSource>&,
                                                       const QString& /*oldPath*/)
    {
    }
    virtual void mediaListViewDidDeleteMediaSources(MediaListView*, const Sources&, bool /*needUndo*/,
                                                    bool /*deleteProjectSource*/)
    {
    }
};
