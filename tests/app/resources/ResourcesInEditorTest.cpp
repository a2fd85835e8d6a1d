// The browsers beside the editor: each pane and tab shows its items with
// their pictures, and a text preset, a sticker, a sound, a filter and a
// mask added from their tiles land in the project through the editor's drop
// handling. With TAVLO_SHOT_DIR set every pane and tab is saved there
// ("resources-text.png", "effects-filter.png", ...).
#include "resources/EffectListView.h"
#include "resources/EffectTypeView.h"
#include "resources/LibrarySourceListView.h"
#include "resources/LibrarySourceView.h"
#include "resources/ResourceContentClient.h"
#include "resources/ResourceTileGrid.h"
#include "resources/SoundManager.h"
#include "resources/TextureManager.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "editing/VEUndoRedoManager.h"
#include "media/DragModel.h"
#include "editor/EditViewController.h"
#include "editor/EditWindow.h"
#include "timeline/TimelineDragPayload.h"
#include "timeline/TimelineGeometry.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackManagerView.h"
#include "timeline/TrackTransitionView.h"
#include "timeline/TrackView.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"
#include "media/TLDataManager.h"
#include "projects/EditorProjectManager.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The editor takes a browser's payload as the media bin's drag model it carries.
const DragModel& editModelOf(const ResourceDragModel& payload)
{
    // The pointer is dereferenced unchecked, so a payload passed here must carry a model.
    return *payload.model();
}

// One object is the delegate of both the source lists and the effect pane, so added holds the
// models in click order: text, sound, sticker, mask. Later checks index into it by that order.
// Filters are missing from it because the pane reports them through addFilterTypeHandle instead.
struct Adds : LibrarySourceListViewDelegate, EffectListViewDelegate {
    std::vector<ResourceDragModel> added;
    std::optional<bool> librarySourceListViewShouldShowTextAddBtn(LibrarySourceListView*) override { return true; }
    std::optional<bool> librarySourceListViewShouldShowSoundAddBtn(LibrarySourceListView*) override { return true; }
    std::optional<bool> librarySourceListViewShouldShowStickerAddBtn(LibrarySourceListView*) override { return true; }
    // The callbacks store a copy of the model, so the entries stay usable after the callback's
    // reference has gone.
    void librarySourceListViewDidAddText(LibrarySourceListView*, const ResourceDragModel& m) override { added.push_back(m); }
    void librarySourceListViewDidAddSound(LibrarySourceListView*, const ResourceDragModel& m) override { added.push_back(m); }
    void librarySourceListViewDidAddSticker(LibrarySourceListView*, const ResourceDragModel& m) override { added.push_back(m); }
    std::optional<bool> effectListViewCanAddFilter(EffectListView*) override { return true; }
    std::optional<bool> effectListViewShouldShowMaskItemAddedBtn(EffectListView*) override { return true; }
    void effectListViewDidAddedMaskFilter(EffectListView*, const ResourceDragModel& m) override { added.push_back(m); }
};

// Does nothing when the variable is unset or empty. The result of the write is not checked, so a
// folder that can't be written leaves no picture and doesn't fail the test.
void save(QWidget* widget, const QString& name)
{
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

// A tile counts when its picture view holds either a pixmap or a text, so tiles drawn as plain
// text count too. A tile with both still counts once.
int tilesWithPictures(ResourceTileGrid* grid)
{
    int count = 0;
    for (ResourceTileItem* tile : grid->tiles())
        if (!tile->pictureView()->pixmap().isNull() || !tile->pictureView()->text().isEmpty())
            ++count;
    return count;
}

// Runs as one sequence on shared state: items are added from the panes first, then handed to the
// editor, and the transition dragged out of the effects pane is dropped on the timeline last.
// Adding a click earlier in the test shifts the counts and indexes checked further down.
TEST(ResourcesInEditor, EachPaneShowsItsItemsAndAddedItemsLandInTheProject)
{
    // Port 9 on the loopback address keeps requests on this machine, so the test doesn't depend on
    // a real server. It is set before the managers and lists are created.
    ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
    QTemporaryDir dir;
    auto& store = TLDataManager::defaultManager();
    // The manager is shared by the whole process, so favourites left by an earlier test could
    // otherwise appear here.
    store.favoriteStickerSources.clear();

    // A sound on disk and a sticker picture, as downloads would leave them.
    SoundManager sounds(dir.path() + "/EditorSound", false);
    mediafixture::Options tone;
    // Without video the fixture is a sound-only file. Its base name must match the slug "chime" in
    // the catalogue below.
    tone.video = false;
    tone.frames = 50;
    ASSERT_TRUE(mediafixture::write(dir.path() + "/EditorSound/chime.mp3", tone));
    // Two sounds are listed but only "chime" has a file in the folder. The sound list is expected
    // to show both, while the add further down uses the first, whose file exists.
    sounds.applyCatalogue(
        QVariantMap{{"data", QVariantList{QVariantMap{{"slug", "chime"}, {"duration", 2}, {"url_path", "127.0.0.1:9/c"}},
                                          QVariantMap{{"slug", "thunder"}, {"duration", 9.5}, {"url_path", "127.0.0.1:9/t"}}}}},
        false);
    // The queue and the busy flag are reset by hand, so no download counts as waiting or running
    // while the panes are tested.
    sounds.needDownloadsArrM.clear();
    sounds.isDownloading = false;
    TextureManager stickers(dir.path() + "/Texture", false);
    ASSERT_TRUE(stickers.setUpDataWithInfo(ResourceContentClient::builtInCatalogue("pictures")));

    // The editor with a project of one picture clip.
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Browsers"));
    ASSERT_TRUE(project);
    // The undo manager is shared as well; actions kept from another project must not be mixed with
    // this one's.
    VEUndoRedoManager::shareInstance().clearActions();
    // The controller has no parent here, so the test deletes it itself at the end.
    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1400, 900);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.3);

    // The Resources tab: the type column and the lists beside it.
    QWidget resources;
    resources.resize(570, 560);
    // The child widgets live on the stack and are declared after their parent. They are therefore
    // destroyed first and detach themselves; in the opposite order the parent's destructor would
    // try to delete stack objects.
    LibrarySourceView types(&resources);
    types.setGeometry(20, 0, 200, 560);
    LibrarySourceListView lists(&sounds, &stickers, &resources);
    lists.setGeometry(240, 0, 330, 560);
    Adds adds;
    lists.delegate = &adds;
    resources.show();
    testsupport::pumpMainFor(0.2);

    lists.setSourceListType(1);
    // List type 1 is the text presets; all 15 tiles must have something to show.
    EXPECT_EQ(tilesWithPictures(lists.grid()), 15);
    save(&resources, "resources-text");
    // The cast is unchecked and holds only while list type 1 is showing, since each list type has
    // its own tile class.
    auto* fade = static_cast<Resources_TextItem*>(lists.grid()->tiles().value(1));
    fade->simulateEnter();
    testsupport::pumpMainFor(0.4); // the hover preview renders
    save(&resources, "resources-text-hover");
    fade->clickAdd();
    fade->simulateExit();

    lists.setSourceListType(2);
    ASSERT_EQ(lists.grid()->tiles().size(), 2);
    save(&resources, "resources-sound");
    // The pointer enters before the click, as it would with a real mouse.
    static_cast<Resources_SoundItem*>(lists.grid()->tiles().value(0))->simulateEnter();
    static_cast<Resources_SoundItem*>(lists.grid()->tiles().value(0))->clickAdd();

    types.setResourceListType(4);
    lists.setSourceListType(4);
    TextureListView* stickerList = lists.textureListView();
    ASSERT_NE(stickerList, nullptr);
    ASSERT_FALSE(stickerList->grid()->tiles().isEmpty());
    auto* sticker = static_cast<Sources_TextureItem*>(stickerList->grid()->tiles().value(0));
    QImage picture(64, 48, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before use.
    picture.fill(QColor(240, 120, 40));
    // The picture is handed straight to the tile in place of a finished download, so the saved
    // shot shows a sticker without any network.
    sticker->pictureLoaded(picture);
    save(&resources, "resources-stickers");
    sticker->simulateEnter();
    sticker->clickAdd();

    // The Effects tab: the category bar and the pane, every kind.
    QWidget effects;
    effects.resize(696, 560);
    EffectTypeView kinds(&effects);
    kinds.setGeometry(20, 0, 200, 560);
    kinds.setShowEffectViews({2, 3, 1, 4, 5});
    EffectListView pane(&effects);
    pane.setGeometry(240, 0, 456, 560);
    pane.delegate = &adds;
    std::vector<ResourceDragModel> filters;
    // Filters are collected separately from the delegate's list, which is why the two sizes are
    // checked apart below.
    pane.addFilterTypeHandle = [&filters](const ResourceDragModel& m) { filters.push_back(m); };
    effects.show();
    const struct {
        quint64 kind;
        const char* name;
    } pages[] = {{2, "effects-transitions"}, {3, "effects-animations"}, {1, "effects-filters"},
                 {4, "effects-special"}, {5, "effects-masks"}};
    // The category bar and the pane are both set for each kind, so the saved picture shows the
    // matching category selected.
    for (const auto& page : pages) {
        kinds.setEffectViewType(page.kind);
        pane.setEffectViewType(page.kind);
        ResourceEffectList* list = pane.currentList();
        ASSERT_NE(list, nullptr) << page.name;
        // Filter previews are rendered off the main thread and arrive on it.
        testsupport::pumpMainUntil([&] { return tilesWithPictures(list->grid()) == list->grid()->tiles().size(); }, 20);
        // The wait can also end by running out of time, so the condition is tested again here.
        EXPECT_EQ(tilesWithPictures(list->grid()), list->grid()->tiles().size()) << page.name;
        // An empty list passes the comparison above as 0 == 0, so having at least one tile is
        // checked separately.
        EXPECT_GT(list->grid()->tiles().size(), 0) << page.name;
        save(&effects, QString::fromLatin1(page.name));
    }
    pane.setEffectViewType(1);
    pane.filterListView()->itemAt(0)->simulateEnter();
    pane.filterListView()->itemAt(0)->clickAdd();
    pane.setEffectViewType(5);
    pane.maskListView()->itemAt(1)->simulateEnter();
    pane.maskListView()->itemAt(1)->clickAdd();
    pane.setEffectViewType(2);
    TransitionItemView* blend = pane.transitionListView()->itemAt(2);
    // The pointer moves 20 pixels to the right. The drag leaves its payload in lastDragModel,
    // which is read here and used again for the drop on the timeline.
    ASSERT_TRUE(blend->simulateDrag({10, 10}, {30, 10}));
    // The payload goes through its pasteboard bytes and back, so the name is checked as a receiver
    // would decode it.
    const auto transition = ResourceDragModel::fromPasteboardData(blend->lastDragModel()->pasteboardData());
    EXPECT_EQ(transition.value("TransitionName").toString(), QStringLiteral("Cross"));

    // What the editor does with them: the text, the sticker and the sound
    // become clips, the filter a filter clip.
    ASSERT_EQ(adds.added.size(), 4u);
    // Both size checks are fatal because filters[0] and added[3] are read without a bounds check
    // afterwards.
    ASSERT_EQ(filters.size(), 1u);
    const size_t before = project->annotations().size();
    for (const ResourceDragModel& m : adds.added) {
        if (m.dragType() == 7)
            continue; // a mask needs a selected clip; checked by the payload below
        controller->sourceViewDragObjectHandle({}, nullptr, editModelOf(m), 0, nullptr);
    }
    controller->sourceViewDragObjectHandle({}, nullptr, editModelOf(filters[0]), 0, nullptr);
    testsupport::pumpMainFor(0.3);
    // Four models were collected and the mask was skipped, which leaves 4 - 1 = 3 new annotations.
    // The filter is counted in filterSources and must not raise this number.
    EXPECT_EQ(project->annotations().size(), before + 3);
    EXPECT_EQ(project->filterSources().size(), 1u);
    QStringList kindsAdded;
    QStringList filesAdded;
    for (const auto& clip : project->annotations()) {
        kindsAdded << QString::number(clip->sourceType());
        filesAdded << QFileInfo(clip->filePath()).fileName();
    }
    // The clips read the files the downloads left, not the catalogue's names.
    EXPECT_TRUE(filesAdded.contains("chime.mp3")) << filesAdded.join(",").toStdString();
    // The editor copies a sticker into the project under a dated name.
    EXPECT_EQ(filesAdded.filter(QRegularExpression("^gift\\.png")).size(), 1) << filesAdded.join(",").toStdString();
    // These are clip source types, not the browser's list types: text is list type 1 but clip type
    // 4, and sound is list type 2 but clip type 3.
    EXPECT_TRUE(kindsAdded.contains("4")) << kindsAdded.join(",").toStdString(); // text
    EXPECT_TRUE(kindsAdded.contains("3")) << kindsAdded.join(",").toStdString(); // sound
    // Index 3 is the mask, the last of the four clicks, taken from the second mask tile.
    EXPECT_EQ(adds.added[3].value("ImagePath").toString(), QStringLiteral("mask_02"));

    // A transition dropped on the timeline's slot between two pictures becomes that slot's transition.
    QImage still(160, 90, QImage::Format_ARGB32);
    still.fill(QColor(20, 90, 160));
    const QString stillPath = dir.path() + "/still.png";
    ASSERT_TRUE(still.save(stillPath));
    // The first picture is added without a row; the row it landed on is looked up afterwards so
    // that the second can join it.
    controller->timelineEdits().addSourceFilePath(stillPath, 1, nullptr, 0);
    testsupport::pumpMainFor(0.2);
    ASSERT_FALSE(project->assetClips().empty());
    const auto first = project->assetClips().back();
    std::shared_ptr<VETrackItem> row;
    for (const auto& track : project->tracks())
        if (track->trackIndex() == first->trackIndex())
            row = track;
    // The second picture starts exactly where the first ends, on the same row, so that the two
    // share a slot.
    controller->timelineEdits().addSourceFilePath(stillPath, 1, row, first->startTime() + first->duration());
    testsupport::pumpMainFor(0.3);
    TrackContentView* content = controller->trackManagerView()->trackView()->trackContentView();
    ASSERT_NE(content, nullptr);
    testsupport::pumpMainUntil([&] { return !content->transitionViewsArray().empty(); }, 5);
    ASSERT_FALSE(content->transitionViewsArray().empty());
    // The slot between the two pictures.
    TrackTransitionView* slot = nullptr;
    // A slot can have fewer than two sources; only one with a clip on both sides is the slot
    // wanted here.
    for (TrackTransitionView* view : content->transitionViewsArray())
        if (view->trackTransition() && view->trackTransition()->transitionSources.size() == 2)
            slot = view;
    ASSERT_NE(slot, nullptr);
    // The point is the middle of the slot across and the middle of its row down: for track index 1
    // that is 1.5 row heights.
    const QPointF at(slot->frame().center().x(), timeline::kRowHeight * (double(slot->trackIndex()) + 0.5));
    // The hit test must find this slot first, otherwise the drop below would be testing another
    // place.
    ASSERT_EQ(content->fetchTrackTransitionViewWithPoint(at), slot);
    // The transition is held on its own, so the check after the drop doesn't need the slot's view
    // to still exist.
    const std::shared_ptr<VETrackTransition> between = slot->trackTransition();
    // No QDrag takes over the mime data here, so the test owns it.
    std::unique_ptr<QMimeData> mime(blend->lastDragModel()->mimeData());
    const auto dropped = TimelineDragPayload::fromMimeData(mime.get());
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(content->allowAccept(*dropped, at));
    EXPECT_TRUE(content->addSourceWithPoint(at, *dropped));
    EXPECT_EQ(between->transitionType, 3); // "Blend" is the engine's "Cross"

    save(controller->editWindow(), "editor-after-adds");
    // Deleted before the locals go out of scope, so the editor is gone before the temporary folder
    // with its media is removed.
    delete controller;
}

} // namespace
