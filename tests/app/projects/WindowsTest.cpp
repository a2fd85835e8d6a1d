/*
 * Drives the project dialogs and the new-project view through their accessors, slots and synthetic
 * clicks, then checks labels, callbacks, stored settings and undo steps. Handlers append to local
 * variables, and the tests pump the main event loop wherever a result, a timer or a pause needs
 * time to pass. Several pieces of state are shared by the whole process: the project store, the
 * default project path, the user defaults, the undo history and the shared windows. Tests
 * therefore clear lists and counters before they rely on exact counts, and tidy up at their end.
 */
#include "projects/ProjectShorcutWindow.h"
#include "projects/RenameWindow.h"

#include "support/TestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// The dialog reports to one handler that takes the text and a flag, true for Done and false for
// Cancel. The test clicks real buttons, so the wiring from button to handler is covered as well as
// the labels.
TEST(RenameWindow, HandsTheTextAndTheButtonToItsOwner)
{
    std::unique_ptr<RenameWindow> window(RenameWindow::window());
    window->show();
    EXPECT_EQ(window->nameTitleTF()->text(), "Project Name");
    window->setRenameType(1);
    EXPECT_EQ(window->nameTitleTF()->text(), "Folder Name");
    // Coming from type 1, the unlisted type 7 must still show the folder title, neither blank nor
    // back at the project one.
    window->setRenameType(7);
    EXPECT_EQ(window->nameTitleTF()->text(), "Folder Name");
    EXPECT_EQ(window->cancelBtn()->text(), "Cancel");
    EXPECT_EQ(window->doneBtn()->text(), "Done");

    std::vector<std::pair<QString, bool>> calls;
    // No handler is set yet, so this click has nobody to tell. It must pass quietly, because an
    // empty std::function throws when it is called.
    window->cancelBtn()->click();
    EXPECT_TRUE(calls.empty());
    window->setHander([&](const QString& text, bool done) { calls.emplace_back(text, done); });
    // An empty name is still handed over with Done; rejecting it is left to the owner. QString
    // compares null and empty as equal, so the check below accepts either.
    window->setName(QString());
    window->doneBtn()->click();
    window->setName(QStringLiteral("Trip"));
    window->cancelBtn()->click();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(QString(), true));
    EXPECT_EQ(calls[1], std::make_pair(QStringLiteral("Trip"), false));
    // Neither button hides the dialog by itself. Both have been clicked by now and it is still up,
    // so whoever sets the handler must also close it.
    EXPECT_TRUE(window->isVisible());

    // A long name wraps: the field grows down from the title's top edge.
    const int shortHeight = window->nameTF()->height();
    // Twelve blanks are each replaced by a twelve-character phrase, which gives 144 characters,
    // enough to force the wrap. The inserted text's own spaces are not replaced again.
    window->setName(QString(12, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("Summer trip ")));
    EXPECT_GT(window->nameTF()->height(), shortHeight);
    EXPECT_EQ(window->nameTF()->y(), window->nameTitleTF()->y());
    EXPECT_FALSE(window->grab().isNull());
}

// The name field takes the focus a second after the dialog is made. A click
// on Cancel or Done that spans that moment (a slow hand, a busy machine)
// still counts: a press that took the focus lost it to the field before the
// release, and the click did nothing.
TEST(RenameWindow, AClickThatSpansTheFieldsLateFocusStillCounts)
{
    // The two 1.3 s holds cross the one-second mark at which the field takes the focus, one for
    // each button. The 0.1 s hold ends before it and serves as the ordinary click to compare with.
    struct Case {
        bool done;
        double held; // seconds between press and release
    } cases[] = {{false, 1.3}, {true, 1.3}, {false, 0.1}};
    for (const Case& c : cases) {
        QWidget editor;
        editor.resize(640, 420);
        editor.show();
        // Declared after the editor so that it is destroyed first. In the other order an editor
        // owning the dialog as a child would delete it, and the unique_ptr would then delete it
        // again.
        std::unique_ptr<RenameWindow> window(RenameWindow::window(&editor));
        window->setName(QStringLiteral("Harbour at dusk"));
        std::vector<bool> calls;
        window->setHander([&](const QString&, bool done) { calls.push_back(done); });
        window->beginSheet(&editor);
        // Focus moves between widgets of the active window, so the press has to wait for
        // activation or the late focus change would not be exercised.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QPushButton* button = c.done ? window->doneBtn() : window->cancelBtn();
        const QPoint middle = button->rect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, middle);
        // The event loop runs while the button is down. This is what lets the focus timer fire
        // between press and release; a plain sleep would hold the timer back until after the
        // release.
        testsupport::pumpMainFor(c.held);
        QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
        EXPECT_EQ(calls, std::vector<bool>{c.done}) << (c.done ? "Done" : "Cancel") << " held " << c.held << " s";
    }
    // Left alone, the field has the focus a second on.
    std::unique_ptr<RenameWindow> window(RenameWindow::window());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // 1.2 s leaves a margin of 0.2 s past the timer. This half guards the other side: protecting
    // the click must not cost the field its focus when no button is touched.
    testsupport::pumpMainFor(1.2);
    EXPECT_EQ(window->focusWidget(), window->nameTF());
}

// Checks the shortcut sheet's columns, its texts for single item types, and which of a row's three
// key displays is showing after the rows are rebuilt.
TEST(ProjectShorcutWindow, FourColumnsOfFixedRows)
{
    // The same pointer comes back on a second call, so this is a shared window. The test closes it
    // at the end and does not delete it.
    ProjectShorcutWindow* window = ProjectShorcutWindow::window();
    EXPECT_EQ(window, ProjectShorcutWindow::window());
    window->show();
    EXPECT_EQ(window->windowTitle(), "Keyboard Shortcuts");
    auto columns = window->columns();
    ASSERT_EQ(columns.size(), 4u);
    // The counts add up to 11 + 8 + 7 + 11 = 37, the total the row count must still reach after
    // relabelling. Adding a shortcut means changing both numbers.
    const std::vector<size_t> counts = {11, 8, 7, 11};
    const QStringList headings = {"File", "Edit", "Tools", "View"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(columns[i]->itemTypes().size(), counts[i]);
        EXPECT_EQ(columns[i]->typeLbl()->text(), headings[int(i)]);
    }
    EXPECT_EQ(columns[0]->width() + columns[1]->width() + columns[2]->width() + columns[3]->width() + 3, 1217);

    EXPECT_EQ(ProjectShortcutItem::shortcutStringFromType(12), QStringLiteral("⌘ Z"));
    EXPECT_EQ(ProjectShortcutItem::shortcutStringFromType(13), QStringLiteral("⇧ ⌘ Z"));
    // U+2212 is the real minus sign, not the ASCII hyphen, so a label typed with "-" would fail
    // here.
    EXPECT_TRUE(ProjectShortcutItem::shortcutStringFromType(32).contains(QChar(0x2212)));
    EXPECT_EQ(ProjectShortcutItem::stringFromType(40), "Link / Remove Link");

    // Relabelling rebuilds the rows without duplicating them.
    window->updateLanguage();
    // The second call is the one that finds leftovers from the first. No event loop turn follows,
    // so old rows still attached and waiting for a deferred delete would be counted too, taking
    // the total past 37.
    window->updateLanguage();
    int rows = 0;
    for (auto* column : window->columns()) {
        for (auto* item : column->contendView()->findChildren<ProjectShortcutItem*>()) {
            ++rows;
            // One of three displays is on in each row: the picture for types 28 and 29, the view
            // for 27, the text label for the rest. isVisibleTo asks about the row itself, whatever
            // the state of the window around it.
            const bool picture = item->itemType() == 28 || item->itemType() == 29;
            EXPECT_EQ(item->keyInfoImg()->isVisibleTo(item), picture) << item->itemType();
            EXPECT_EQ(item->keyInfoView()->isVisibleTo(item), item->itemType() == 27) << item->itemType();
            EXPECT_EQ(item->keyInfoLbl()->isVisibleTo(item), !picture && item->itemType() != 27) << item->itemType();
        }
    }
    EXPECT_EQ(rows, 37);
    EXPECT_FALSE(window->grab().isNull());
    window->close();
}

#include "projects/ImportMediaAlertWindow.h"
#include "projects/ProjectSettingWindow.h"

#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "platform/foundation/UserDefaults.h"

#include <QComboBox>

// Opens the settings for projects with unusual rates and an aspect ratio the list lacks, then
// confirms. What is shown may differ from what the project holds, and the stored rate may change
// only if the user changed something.
TEST(ProjectSettingWindow, RatesSnapAndMissingValuesShowNoEntry)
{
    struct Case {
        double projectFps;
        bool pick;
        QString shown;
        double savedFps;
    };
    // A rate of 23.98 is shown as 23.976 but stays 23.98 when nothing was picked; with a pick the
    // shown rate is written. 29.5 snaps to 29.97 in the same way. 50 matches no entry, so the box
    // is blank and the project keeps 50.
    const std::vector<Case> cases = {
        {23.98, false, "23.976fps", 23.98},
        {23.98, true, "23.976fps", 23.976},
        {50, true, "", 50},
        {29.5, true, "29.97fps", 29.97},
    };
    for (const Case& c : cases) {
        auto project = VEProject::init();
        project->setFps(c.projectFps);
        project->aspectRatio()->setAspectRatioType(5);
        ProjectSettingWindow* window = ProjectSettingWindow::window();
        window->setProject(project);
        window->showInWindow(nullptr);
        EXPECT_EQ(window->fpsPopView()->currentText(), c.shown) << c.projectFps;
        // "3:4" has no entry in the list: none is shown.
        EXPECT_EQ(window->aspectRadioPopView()->currentIndex(), -1);
        // Starts at -1 because both real answers, 0 for cancel and 1 for done, must be told apart
        // from a handler that was not called.
        int flag = -1;
        int64_t aspect = -1;
        window->setHander([&](ProjectSettingWindow*, int saved, int64_t a, int64_t) {
            flag = saved;
            aspect = a;
        });
        // QComboBox sends activated for a user's choice, not for a change made in code. Emitting
        // it by hand runs the window's reaction to a pick without opening the popup.
        if (c.pick) {
            // Picking an aspect entry counts as a change, and the rate is written.
            emit window->aspectRadioPopView()->activated(0);
        }
        window->doneAction();
        EXPECT_EQ(flag, 1);
        // Without a pick the project's own type 5 is passed on, even though the list has no entry
        // for it. Picking entry 0 gives 12, the type "Custom" maps to.
        EXPECT_EQ(aspect, c.pick ? 12 : 5);
        EXPECT_DOUBLE_EQ(project->fps(), c.savedFps) << c.projectFps;
        // Done gives up the shared window, so asking again yields another one. That new window is
        // hidden straight away, as this round has no use for it.
        EXPECT_NE(ProjectSettingWindow::window(), window);
        ProjectSettingWindow::window()->hidden();
        // A short pump lets work queued for a later turn run before the project is cleared.
        testsupport::pumpMainFor(0.01);
        project->clear();
    }
    EXPECT_EQ(ProjectSettingWindow::aspectTypeFromString("21:9"), 10);
    EXPECT_EQ(ProjectSettingWindow::aspectTypeFromString("Custom"), 12);
    // An unlisted ratio gives 0, and in the other direction an unlisted type gives an empty
    // string, so callers must expect both.
    EXPECT_EQ(ProjectSettingWindow::aspectTypeFromString("7:5"), 0);
    EXPECT_EQ(ProjectSettingWindow::stringWithAspectType(5), "3:4");
    EXPECT_EQ(ProjectSettingWindow::stringWithAspectType(6), "");

    ProjectSettingWindow* window = ProjectSettingWindow::window();
    // The click is stored in the user defaults at once, without waiting for Done. Cancel therefore
    // reports 0 but does not take it back, and the next window starts with the option on.
    window->aspectMediaBtn()->click();
    EXPECT_TRUE(foundation::UserDefaults::standardUserDefaults().boolForKey(ProjectSettingWindow::kAdjustMediaKey));
    int flag = -1;
    window->setHander([&](ProjectSettingWindow*, int saved, int64_t, int64_t) { flag = saved; });
    window->cancelAction();
    EXPECT_EQ(flag, 0);
    ProjectSettingWindow* again = ProjectSettingWindow::window();
    EXPECT_TRUE(again->adjustMedia());
    again->setAdjustMedia(false);
    EXPECT_FALSE(again->grab().isNull());
    again->hidden();
    testsupport::pumpMainFor(0.01);
}

TEST(ImportMediaAlertWindow, RatesDescriptionsAndAnswers)
{
    // In these pairs a clip rate between two project rates goes to the higher one: 20 to 23.976,
    // 24.5 to 25, 59.94 to 60. Rates below 15 give 15. 120 lies beyond 60 and gives 30, as does
    // NaN, which compares false with everything.
    const std::pair<double, double> rates[] = {{10, 15},    {15, 15},     {20, 23.976}, {23.976, 23.976}, {23.99, 24},
                                               {24.5, 25},  {29.97, 29.97}, {29.99, 30}, {59.94, 60},      {120, 30},
                                               {std::nan(""), 30}};
    for (const auto& [clip, project] : rates)
        EXPECT_DOUBLE_EQ(ImportMediaAlertWindow::projectRateForClipRate(clip), project) << clip;
    EXPECT_EQ(ImportMediaAlertWindow::descriptionOf(QSizeF(1920, 1080), 25), "1920 x 1080 25.00fps");

    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // A missing key means the window should be shown, so absence must not be read as false. The
    // key is removed again afterwards, leaving the shared defaults as a first run has them.
    defaults.removeObject("needShowImportWindow");
    EXPECT_TRUE(ImportMediaAlertWindow::needShowImportWindow());
    defaults.setBool(false, "needShowImportWindow");
    EXPECT_FALSE(ImportMediaAlertWindow::needShowImportWindow());
    defaults.removeObject("needShowImportWindow");

    std::unique_ptr<ImportMediaAlertWindow> window(ImportMediaAlertWindow::alertWindow());
    window->setKeepSettingStr(ImportMediaAlertWindow::descriptionOf(QSizeF(1280, 720), 30));
    EXPECT_EQ(window->keepInfoLbl()->text(), "1280 x 720 30.00fps");
    std::vector<double> heights;
    window->setHeightHandle([&](double h) { heights.push_back(h); });
    std::vector<int> answers;
    window->show();
    // Answers before a click handler is set, which must do no harm. The window is shown again for
    // the second answer, and that one alone lands in the list.
    window->keepBtnClicked();
    window->setClickHandle([&](int answer) { answers.push_back(answer); });
    window->show();
    window->matchBtnClicked();
    EXPECT_EQ(answers, std::vector<int>{ImportMediaAlertWindow::kMatch});
    EXPECT_FALSE(window->isVisible());
    // The height is reported on a later turn of the event loop, hence a wait of up to two seconds
    // instead of a direct check.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !heights.empty(); }, 2));
    EXPECT_DOUBLE_EQ(heights.front(), 38);
}

#include "projects/EditorProjectManager.h"
#include "shell/GeneralSettings.h"
#include "projects/ProjectInfoWindow.h"

#include <QFileInfo>
#include <QLineEdit>

// Follows one window over a saved project and another over a media clip. Project renames must
// reach the file on disk, while the clip is checked through its in-memory name.
TEST(ProjectInfoWindow, ProjectRowsRenamesAndMediaNames)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("info"));
    GeneralSettings::defaults().setDefaultProjectPath(folder);
    auto& store = EditorProjectManager::manager();
    // With the list emptied first, back() below is sure to be the record of the project saved
    // here.
    store.N_Version_ProjectsInfo().clear();
    // The store adds a number to the requested name, so "Info" is saved as "Info 1.tvpj".
    auto project = store.zip_CreateProjectWithName(QStringLiteral("Info"));
    ASSERT_TRUE(store.zip_SaveProject(project, true));
    project->clear();
    auto record = store.N_Version_ProjectsInfo().back();

    ProjectInfoWindow* first = ProjectInfoWindow::infoWindow();
    first->setProject_zipModel(record);
    first->showInWindow(nullptr);
    EXPECT_EQ(first->title(), "Project Info");
    EXPECT_EQ(first->nameField()->text(), "Info 1.tvpj");
    ASSERT_EQ(first->rows().size(), 10u);
    EXPECT_EQ(first->rows()[0]->titleLbl()->text(), "Project Duration:");
    EXPECT_EQ(first->rows()[2]->valueLbl()->text(), "30.00");
    EXPECT_EQ(first->rows()[3]->valueLbl()->text(), "H264");
    EXPECT_FALSE(first->rows()[9]->valueLbl()->text().isEmpty());
    EXPECT_EQ(MediaInfoItemView::titleForType(9, true), "Sample Rate:");
    EXPECT_EQ(MediaInfoItemView::titleForType(15, true), "--");

    // Its own name, with or without the extension, renames nothing.
    for (const QString& text : {QStringLiteral("Info 1"), QStringLiteral("Info 1.tvpj"), QString()}) {
        first->editName();
        first->nameField()->setText(text);
        first->applyEditedName();
        EXPECT_TRUE(first->lastMessage().isEmpty());
        EXPECT_EQ(first->nameField()->text(), "Info 1.tvpj");
    }
    // The typed extension is dropped from the record's name but kept for the file and the field,
    // so the result is not "Renamed.tvpj.tvpj".
    first->editName();
    first->nameField()->setText(QStringLiteral("Renamed.tvpj"));
    first->applyEditedName();
    EXPECT_EQ(first->lastMessage(), "Renamed Successfully");
    EXPECT_EQ(record->projectName, "Renamed");
    EXPECT_TRUE(QFileInfo::exists(folder + "/Renamed.tvpj"));
    EXPECT_EQ(first->nameField()->text(), "Renamed.tvpj");

    // A second window hides the first.
    ProjectInfoWindow* second = ProjectInfoWindow::infoWindow();
    // No such clip is written to the folder, so there is nothing to probe, and the duration row
    // must show the "--" placeholder.
    auto clip = std::make_shared<TLMediaSource>();
    clip->fileName = QStringLiteral("clip.mov");
    clip->filePath = folder + "/clip.mov";
    second->setMediaSource(clip);
    second->showInWindow(nullptr);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(ProjectInfoWindow::current(), second);
    EXPECT_EQ(second->title(), "Media Info");
    ASSERT_EQ(second->rows().size(), 8u);
    EXPECT_EQ(second->rows()[0]->valueLbl()->text(), "--");
    EXPECT_EQ(second->rows()[0]->titleLbl()->text(), "Media Duration:");
    QStringList revealed;
    // The handler receives the path to reveal, which is the folder holding the clip and not the
    // clip itself.
    second->setRevealHandler([&](const QString& path) { revealed << path; });
    second->showFilePath();
    EXPECT_EQ(revealed, QStringList{folder});

    struct Case {
        const char* old;
        const char* text;
        const char* result;
    };
    // The extension comes from the old name's last dot: "clip.tar.gz" edited to "x" gives "x.gz".
    // It is not doubled if typed, and a trailing dot is absorbed. An old name without an extension
    // takes the text unchanged, dot included.
    const Case cases[] = {{"clip.mov", "holiday", "holiday.mov"},
                          {"clip.mov", "holiday.mov", "holiday.mov"},
                          {"clip", "holiday", "holiday"},
                          {"clip", "holiday.", "holiday."},
                          {"clip.mov", "holiday.", "holiday.mov"},
                          {"clip.tar.gz", "x", "x.gz"}};
    for (const Case& c : cases)
        EXPECT_EQ(ProjectInfoWindow::mediaFileNameForEdit(c.old, c.text), c.result) << c.old << " " << c.text;
    second->editName();
    second->nameField()->setText(QString());
    second->applyEditedName();
    EXPECT_EQ(clip->fileName, "clip.mov");
    second->editName();
    second->nameField()->setText(QStringLiteral("holiday"));
    second->applyEditedName();
    EXPECT_EQ(clip->fileName, "holiday.mov");
    EXPECT_FALSE(second->grab().isNull());
    first->close();
    second->close();
    // Both lists outlive the test, and their records would point into its temporary folder.
    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
}

#include "editing/VEUndoRedoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "projects/TLMediaSource.h"


// Each kind of rename in the info window is one step of the undo history; refusals and no-ops are none.
TEST(ProjectInfoWindow, RenameOutcomesAreOneUndoStepEach)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("infoundo"));
    GeneralSettings::defaults().setDefaultProjectPath(folder);
    auto& store = EditorProjectManager::manager();
    store.N_Version_ProjectsInfo().clear();
    auto project = store.zip_CreateProjectWithName(QStringLiteral("Step"));
    ASSERT_TRUE(store.zip_SaveProject(project, true));
    project->clear();
    auto record = store.N_Version_ProjectsInfo().back();
    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    // undoCount is compared with exact totals, so steps left by earlier tests have to go first.
    history.clearActions();

    ProjectInfoWindow* window = ProjectInfoWindow::infoWindow();
    window->setProject_zipModel(record);
    window->showInWindow(nullptr);
    // steps is the total in the history after the row, not an increase. The rows share one
    // history, so the successful rename comes last; a refusal placed after it would have to expect
    // 1.
    struct Case {
        const char* text;
        int steps;
        const char* name;
    };
    const Case projectCases[] = {
        {"", 0, "Step 1"}, {"Step 1.tvpj", 0, "Step 1"}, {"bad:name", 0, "Step 1"}, {"Walk", 1, "Walk"}};
    for (const Case& c : projectCases) {
        window->editName();
        window->nameField()->setText(QString::fromUtf8(c.text));
        window->applyEditedName();
        EXPECT_EQ(history.undoCount(), c.steps) << c.text;
        EXPECT_EQ(record->projectName, c.name) << c.text;
    }
    // Undo and redo must move the record and the file together, so the name and the disk are both
    // checked after each.
    history.undo();
    EXPECT_EQ(record->projectName, "Step 1");
    EXPECT_TRUE(QFileInfo::exists(folder + "/Step 1.tvpj"));
    history.redo();
    EXPECT_EQ(record->projectName, "Walk");
    EXPECT_TRUE(QFileInfo::exists(folder + "/Walk.tvpj"));
    window->close();

    // Drops the project's step so that the media rows count from zero again.
    history.clearActions();
    auto clip = std::make_shared<TLMediaSource>();
    clip->fileName = QStringLiteral("clip.mov");
    clip->filePath = folder + "/clip.mov";
    window = ProjectInfoWindow::infoWindow();
    window->setMediaSource(clip);
    window->showInWindow(nullptr);
    const Case mediaCases[] = {{"", 0, "clip.mov"}, {"clip.mov", 0, "clip.mov"}, {"holiday", 1, "holiday.mov"}};
    for (const Case& c : mediaCases) {
        window->editName();
        window->nameField()->setText(QString::fromUtf8(c.text));
        window->applyEditedName();
        EXPECT_EQ(history.undoCount(), c.steps) << c.text;
        EXPECT_EQ(clip->fileName, c.name) << c.text;
    }
    // Holds copies of the models taken during delivery, so the checks do not depend on the
    // notification's object still being there.
    std::vector<VEUndoRedoModel> posted;
    // The address of posted doubles as the owner token. Removal by that token has to happen before
    // the vector goes out of scope, or a later undo would call a lambda holding a dead reference.
    foundation::NotificationCenter::defaultCenter().addObserver(
        VEUndoRedoManager::kUndoRedoNotification,
        [&posted](const foundation::Notification& note) { posted.push_back(*note.objectAs<VEUndoRedoModel>()); },
        nullptr, &posted);
    history.undo();
    EXPECT_EQ(clip->fileName, "clip.mov");
    history.redo();
    EXPECT_EQ(clip->fileName, "holiday.mov");
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(&posted);
    // One notification for the undo and one for the redo, in that order; state 1 marks the first
    // and 2 the second.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].undoRedoState, 1);
    EXPECT_EQ(posted[1].undoRedoState, 2);
    EXPECT_EQ(posted[1].undoRedoModelType, 3);
    EXPECT_EQ(posted[1].undoRedoModelProjectHandleType, 2);
    window->close();
    history.clearActions();
    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
}

#include "projects/CreateProjectView.h"

// Checks the tiles' order and positions, and that the view reports at most one choice in a second
// however the choice is made.
TEST(CreateProjectView, TilesReportTheirTypeOncePerSecond)
{
    CreateProjectView view;
    view.show();
    std::vector<int64_t> reported;
    view.setCreateHander([&](int64_t type) { reported.push_back(type); });
    ASSERT_EQ(view.items().size(), 5u);
    std::vector<int64_t> types;
    std::vector<int> xs;
    for (auto* item : view.items()) {
        types.push_back(item->ratioType());
        xs.push_back(item->x());
    }
    EXPECT_EQ(types, (std::vector<int64_t>{2, 3, 1, 4, 10}));
    // The tiles stand 128 apart starting at 158: 158 + 4 * 128 = 670 for the last.
    EXPECT_EQ(xs, (std::vector<int>{158, 286, 414, 542, 670}));

    // The first click reports type 3 and starts the pause. The click on another tile and
    // createDefault both fall inside it and are dropped, so the pause belongs to the view and not
    // to a single tile.
    view.items()[1]->click();
    view.items()[2]->click();
    view.createDefault();
    EXPECT_EQ(reported, std::vector<int64_t>{3});
    testsupport::pumpMainFor(1.1);
    // A platform button inside a tile reports the tile's own type, here 10, once the pause has run
    // out.
    view.items()[4]->subTypeClicked(view.items()[4]->typeButtons()[0]);
    EXPECT_EQ(reported, (std::vector<int64_t>{3, 10}));

    // "ic_pm_in" is the beginning of "ic_pm_ins" yet has its own number, so a loose prefix match
    // would mix them up. A name without the "pm" part gives 0.
    EXPECT_EQ(CreateProjectItem::platformNumberOfImageName("ic_pm_ins"), 3);
    EXPECT_EQ(CreateProjectItem::platformNumberOfImageName("ic_pm_in"), 5);
    EXPECT_EQ(CreateProjectItem::platformNumberOfImageName("ic_vimeo"), 0);
    EXPECT_EQ(CreateProjectItem::platformNumberOfImageName("ic_pm_imovie"), 8);
    EXPECT_EQ(CreateProjectItem::tooltipOfType(10), "Create 21:9 Project(Movie)");
    EXPECT_EQ(CreateProjectItem::tooltipOfType(4), "Create 4:3 Project");
    int visible = 0;
    // isHidden tells whether a button itself was hidden. isVisible would be false for all of them
    // while the panel around them is closed.
    for (auto* button : view.items()[2]->typeButtons())
        visible += button->isHidden() ? 0 : 1;
    EXPECT_EQ(visible, 4);
    view.items()[0]->setIsMouseIn(true);
    EXPECT_TRUE(view.items()[0]->subTypeView()->isVisibleTo(view.items()[0]));
    EXPECT_FALSE(view.grab().isNull());
    // Lets the pause begun by the last report run out while the view and the list it writes to
    // still exist.
    testsupport::pumpMainFor(1.1);
}

TEST(CreateProjectView, EachTilePicturesItsCanvasShape)
{
    // The outline's bounding box in the 60-point picture, drawn at twice the density.
    auto outline = [](const QImage& image) {
        // A default QRect is empty, and uniting it with a pixel gives that pixel, so a blank image
        // leaves the box empty. The alpha limit of 150 skips faint antialiased edges that would
        // widen it.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 150)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const struct {
        int64_t type;
        double ratio;
    } cases[] = {{2, 16.0 / 9}, {3, 9.0 / 16}, {1, 1.0}, {4, 4.0 / 3}, {10, 21.0 / 9}};
    for (const auto& c : cases) {
        const QImage image = CreateProjectItem::ratioPreview(c.type, 2);
        ASSERT_EQ(image.size(), QSize(120, 120)) << c.type;
        const QRect box = outline(image);
        // Must stop the test here, since the ratio below divides by the box's height.
        ASSERT_FALSE(box.isEmpty()) << c.type;
        // The tolerance is 8 percent of the expected ratio, so wide and tall shapes are judged
        // alike: about 0.14 for 16:9 and 0.045 for 9:16.
        EXPECT_NEAR(double(box.width()) / box.height(), c.ratio, 0.08 * c.ratio) << c.type;
        // The longer side nearly fills the picture, centred.
        EXPECT_GE(std::max(box.width(), box.height()), 104) << c.type;
        EXPECT_NEAR(box.center().x(), 60, 2) << c.type;
        EXPECT_NEAR(box.center().y(), 60, 2) << c.type;
    }
}
