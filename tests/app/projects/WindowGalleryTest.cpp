// Every window of the projects area opens and paints; with TAVLO_SHOT_DIR set
// each picture is saved there as PNG (run under an X server for real windows).
#include "editor/EditViewController.h"
#include "projects/CreateProjectView.h"
#include "projects/EditorProjectManager.h"
#include "projects/EditorProjectStoreLink.h"
#include "projects/ImportMediaAlertWindow.h"
#include "projects/ProjectInfoWindow.h"
#include "projects/ProjectSettingWindow.h"
#include "projects/ProjectShorcutWindow.h"
#include "projects/ProjectsView.h"
#include "projects/RenameWindow.h"
#include "media/MediaFolderView.h"
#include "projects/TLMediaSource.h"
#include "shell/BundleInfo.h"
#include "shell/EditorLink.h"
#include "shell/GeneralSettingWindow.h"
#include "shell/GeneralSettings.h"
#include "shell/RateWindow.h"
#include "shell/UserConnectWindow.h"
#include "shell/MainWindow.h"
#include "shell/ViewController.h"

#include "support/TestSupport.h"

#include "Core/Project/VEProject.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Pumps briefly so that pending layout and paint events run, then renders the widget into an
// image. The folder is read from the environment at each call; unset or empty means no file is
// written. The image is returned either way, so a caller can check it or use the call just to
// settle the window.
QImage shoot(QWidget* window, const char* name)
{
    testsupport::pumpMainFor(0.05);
    window->repaint();
    const QImage image = window->grab().toImage();
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        image.save(QString::fromUtf8(dir) + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png"));
    return image;
}

// Not one flat colour: something was drawn.
bool showsSomething(const QImage& image)
{
    if (image.isNull())
        return false;
    // The corner pixel is the reference colour; one sampled pixel that differs is enough.
    const QRgb first = image.pixel(0, 0);
    // Looks at every third pixel in both directions, which is enough for text and controls: 1180
    // by 720 means at most 394 x 240 = 94,560 samples instead of 849,600. A lone mark that falls
    // between the samples is not noticed.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

// Every text a person sees in the window: labels, buttons, tool tips, fields' hints,
// pop-up entries, list headers, menu rows and the window's title.
QStringList shownTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    // findChildren goes through all levels but leaves out the window itself, so it is put in front
    // to have its own tool tip read as well.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        // isVisibleTo asks whether the child would show if the window did, so hidden pages and
        // controls are skipped even when the window is not on screen.
        if (w != window && !w->isVisibleTo(window))
            continue;
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* field = qobject_cast<QLineEdit*>(w))
            texts << field->placeholderText();
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            // Takes every entry, not only the current one, since the others appear as soon as the
            // pop-up opens.
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        }
        // A view may have no model yet. Only horizontal headers are read; cell contents are left
        // out.
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << view->model()->headerData(c, Qt::Horizontal).toString();
        }
        // Goes one level down: the bar's titles and the visible rows of each menu. Rows of a
        // submenu inside those menus are not collected.
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* action : bar->actions()) {
                texts << action->text();
                if (action->menu())
                    for (QAction* row : action->menu()->actions())
                        if (row->isVisible())
                            texts << row->text();
            }
        }
    }
    return texts;
}

// Texts holding a word of English: two or more Latin letters in a row,
// apart from the program's name, format names and units that stay as they are
// and the language pop-up's "English", which names itself as each language does.
QStringList englishIn(const QStringList& texts)
{
    // Static, so the patterns are built once and shared by the many calls. Tags are taken out
    // first, or the markup of a rich text label would count as English words.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    // Compared with a whole run of letters and by exact case: "USB" passes, "usb" is reported.
    static const QStringList kept{"Tavlo", "Editor", "iOS", "USB", "H264", "AAC", "HEVC", "MP4", "MOV", "fps", "tvpj",
                                  "Ctrl", "Shift", "Alt", "Meta", "Esc", "Space", "kHz", "Hz", "px", "kB", "KB", "MB", "GB", "English"};
    QStringList found;
    // Each text is a copy, because the removals below change it. The reported text is therefore
    // the stripped one.
    for (QString text : texts) {
        // Paths and names are the user's own.
        if (text.startsWith(QLatin1Char('/')))
            continue;
        text.remove(tags);
        // A shortcut mark inside a word would split it: "U&SB" would leave the run "SB", which is
        // not in the kept list. A literal ampersand goes as well.
        text.remove(QLatin1Char('&'));
        auto matches = word.globalMatch(text);
        while (matches.hasNext()) {
            if (!kept.contains(matches.next().captured())) {
                found << text;
                // One foreign word is enough to report the text, so the rest of its words are not
                // looked at. "导出 MOV" passes, "Export MOV" is reported for "Export".
                break;
            }
        }
    }
    // Several widgets can carry the same text; the failure message names it once.
    found.removeDuplicates();
    return found;
}

// A store whose index holds only saved projects of these names.
bool saveProjects(std::initializer_list<const char*> names)
{
    // Both lists are emptied first, so the first record in the index belongs to the first name
    // given. Stops at the first project that cannot be made or saved and returns false, leaving it
    // to the caller to assert.
    auto& store = EditorProjectManager::manager();
    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
    for (const char* name : names) {
        auto project = store.zip_CreateProjectWithName(QString::fromUtf8(name));
        if (!project || !store.zip_SaveProject(project, true))
            return false;
        project->clear();
    }
    return true;
}

// Turns the texts into one std::string that gtest can print after a failed check.
std::string listed(const QStringList& texts)
{
    return texts.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

TEST(ProjectsWindows, EveryWindowOpensAndPaints)
{
    // Set before any window exists, so banner requests started by the controller stay on this
    // machine.
    BundleInfo::main().contentServerBase = QStringLiteral("http://127.0.0.1:9");
    const QString folder = testsupport::makeTempFolder(QStringLiteral("gallery"));
    GeneralSettings::defaults().setDefaultProjectPath(folder);
    auto& store = EditorProjectManager::manager();
    ASSERT_TRUE(saveProjects({"Holiday", "Interview", "Clip"}));
    ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());
    {
        // The inner scope destroys the window and its controller before the real store link is
        // replaced at the end of the test.
        MainWindow window;
        ViewController controller(&window);
        window.resize(1180, 720);
        window.show();
        auto* browser = window.findChild<ProjectsView*>();
        ASSERT_TRUE(browser);
        // The browser has two layouts, a grid and a list; each is switched on and reloaded before
        // its picture, so both are painted with the three saved projects.
        browser->setIsThumbnailMode(true);
        browser->reloadData();
        EXPECT_TRUE(showsSomething(shoot(&window, "start-window-grid")));
        browser->setIsThumbnailMode(false);
        browser->reloadData();
        EXPECT_TRUE(showsSomething(shoot(&window, "start-window-list")));
        browser->setIsThumbnailMode(true);

        // This window is owned by the test through a unique_ptr, as is the import prompt below.
        // The shortcut, info and settings windows are held by plain pointers and are only closed
        // or hidden here, so the test must not delete them.
        std::unique_ptr<RenameWindow> rename(RenameWindow::window());
        rename->setName(QStringLiteral("Holiday 1"));
        rename->show();
        EXPECT_TRUE(showsSomething(shoot(rename.get(), "rename")));
        rename->close();

        ProjectShorcutWindow* shortcuts = ProjectShorcutWindow::window();
        shortcuts->show();
        EXPECT_TRUE(showsSomething(shoot(shortcuts, "keyboard-shortcuts")));
        shortcuts->close();

        ProjectInfoWindow* info = ProjectInfoWindow::infoWindow();
        info->setProject_zipModel(store.N_Version_ProjectsInfo().front());
        info->showInWindow(&window);
        EXPECT_TRUE(showsSomething(shoot(info, "project-info")));
        info->close();
        ProjectInfoWindow* media = ProjectInfoWindow::infoWindow();
        // The source is filled in by hand and no beach.mov is created in the folder, so the window
        // has to paint without the file being there.
        auto clip = std::make_shared<TLMediaSource>();
        clip->fileName = QStringLiteral("beach.mov");
        clip->filePath = folder + QStringLiteral("/beach.mov");
        clip->sourceType = 1;
        clip->sourceDuration = 12.5;
        clip->sourceSize = QSizeF(1920, 1080);
        clip->fps = 29.97;
        media->setMediaSource(clip);
        media->showInWindow(&window);
        EXPECT_TRUE(showsSomething(shoot(media, "media-info")));
        media->close();

        // This project does not come from the store, so it adds no record and no package. The
        // settings window is hidden before the project is cleared, so it is not on screen over an
        // emptied project.
        auto project = VEProject::init();
        project->setFps(25);
        ProjectSettingWindow* settings = ProjectSettingWindow::window();
        settings->setProject(project);
        settings->showInWindow(&window);
        EXPECT_TRUE(showsSomething(shoot(settings, "project-settings")));
        settings->hidden();
        project->clear();

        std::unique_ptr<ImportMediaAlertWindow> prompt(ImportMediaAlertWindow::alertWindow());
        // The two descriptions differ in size and frame rate, the case the prompt is for: the
        // project's 1920 x 1080 at 25 against a video's 1280 x 720 at 29.97.
        prompt->setKeepSettingStr(ImportMediaAlertWindow::descriptionOf(QSizeF(1920, 1080), 25));
        prompt->setMatchVideoStr(ImportMediaAlertWindow::descriptionOf(QSizeF(1280, 720), 29.97));
        prompt->show();
        EXPECT_TRUE(showsSomething(shoot(prompt.get(), "import-mismatch")));
        prompt->close();
        // Lets events left by the closed windows run while the main window still exists.
        testsupport::pumpMainFor(0.05);
    }
    // The store and the link outlive the test, so the in-memory link is put back and the lists are
    // emptied for the tests that follow.
    ProjectStoreLink::install(std::make_unique<MemoryProjectStoreLink>());
    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
}

TEST(ProjectsWindows, InChineseNoWindowShowsEnglish)
{
    BundleInfo::main().contentServerBase = QStringLiteral("http://127.0.0.1:9");
    const QString folder = testsupport::makeTempFolder(QStringLiteral("chinese"));
    GeneralSettings::defaults().setDefaultProjectPath(folder);
    // As the preferences window does: the setting, then the notification every view relabels on.
    auto chooseLanguage = [](const QString& language) {
        // The setting is changed before the post, so views that relabel on the notification read
        // the new language. Setting it alone would leave existing views with their old texts.
        GeneralSettings::defaults().setLanguage(language);
        foundation::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
    };
    // Chosen before any window of this test is built, so the windows take their first texts in
    // Chinese. The language is shared by the whole program and is set back at the end.
    chooseLanguage(QStringLiteral("简体中文"));
    auto& store = EditorProjectManager::manager();
    // Project names show up in window texts, so they are Chinese too: a project called "Holiday"
    // would be reported as English.
    ASSERT_TRUE(saveProjects({"假日", "采访"}));
    ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());
    {
        MainWindow window;
        ViewController controller(&window);
        window.resize(1180, 720);
        window.show();
        auto* browser = window.findChild<ProjectsView*>();
        ASSERT_TRUE(browser);
        browser->setIsThumbnailMode(true);
        browser->reloadData();
        // The returned image is not used in this test; the call settles the layout before the
        // texts are read and saves the picture when asked.
        shoot(&window, "zh-start-window-grid");
        // The texts are collected again for the message, but gtest evaluates that part only when
        // the check fails.
        EXPECT_TRUE(englishIn(shownTexts(&window)).isEmpty()) << "start window" << ": " << listed(englishIn(shownTexts(&window)));
        // Each create tile under the pointer, its platform icons shown with their tips.
        for (CreateProjectItem* tile : window.findChildren<CreateProjectItem*>()) {
            tile->setIsMouseIn(true);
            EXPECT_TRUE(englishIn(shownTexts(&window)).isEmpty())
                << "tile " << tile->ratioType() << ": " << listed(englishIn(shownTexts(&window)));
            // Switched off again, so each round adds the texts of one tile and a failure names the
            // right ratio type.
            tile->setIsMouseIn(false);
        }
        browser->setIsThumbnailMode(false);
        browser->reloadData();
        shoot(&window, "zh-start-window-list");
        EXPECT_TRUE(englishIn(shownTexts(&window)).isEmpty()) << "list" << ": " << listed(englishIn(shownTexts(&window)));

        QMenu* menu = nullptr;
        for (QAbstractItemView* view : browser->findChildren<QAbstractItemView*>()) {
            // The browser may hold a view for each layout; only the one on screen counts, and the
            // first found is kept. The menu is asked for at the centre of the first item, which
            // exists because two projects were saved.
            if (view->isVisible() && !menu)
                menu = browser->contextMenuAt(view->visualRect(view->model()->index(0, 0)).center());
        }
        ASSERT_TRUE(menu);
        QStringList rows;
        // Reads the actions without popping the menu up, so no menu has to be closed afterwards.
        for (QAction* action : menu->actions())
            rows << action->text();
        EXPECT_TRUE(englishIn(rows).isEmpty()) << "context menu" << ": " << listed(englishIn(rows));

        std::unique_ptr<RenameWindow> rename(RenameWindow::window());
        rename->setName(QStringLiteral("假日 1"));
        rename->show();
        shoot(rename.get(), "zh-rename");
        EXPECT_TRUE(englishIn(shownTexts(rename.get())).isEmpty()) << "rename" << ": " << listed(englishIn(shownTexts(rename.get())));
        rename->close();

        ProjectShorcutWindow* shortcuts = ProjectShorcutWindow::window();
        shortcuts->show();
        shoot(shortcuts, "zh-keyboard-shortcuts");
        EXPECT_TRUE(englishIn(shownTexts(shortcuts)).isEmpty()) << "shortcuts" << ": " << listed(englishIn(shownTexts(shortcuts)));
        shortcuts->close();

        ProjectInfoWindow* info = ProjectInfoWindow::infoWindow();
        // The first record is the project saved as "假日", so the name in the window adds no Latin
        // letters.
        info->setProject_zipModel(store.N_Version_ProjectsInfo().front());
        info->showInWindow(&window);
        shoot(info, "zh-project-info");
        EXPECT_TRUE(englishIn(shownTexts(info)).isEmpty()) << "project info" << ": " << listed(englishIn(shownTexts(info)));
        info->close();

        auto project = VEProject::init();
        project->setFps(25);
        ProjectSettingWindow* settings = ProjectSettingWindow::window();
        settings->setProject(project);
        settings->showInWindow(&window);
        shoot(settings, "zh-project-settings");
        EXPECT_TRUE(englishIn(shownTexts(settings)).isEmpty()) << "project settings" << ": " << listed(englishIn(shownTexts(settings)));
        settings->hidden();
        project->clear();

        std::unique_ptr<ImportMediaAlertWindow> prompt(ImportMediaAlertWindow::alertWindow());
        prompt->setKeepSettingStr(ImportMediaAlertWindow::descriptionOf(QSizeF(1920, 1080), 25));
        prompt->setMatchVideoStr(ImportMediaAlertWindow::descriptionOf(QSizeF(1280, 720), 29.97));
        prompt->show();
        shoot(prompt.get(), "zh-import-mismatch");
        EXPECT_TRUE(englishIn(shownTexts(prompt.get())).isEmpty()) << "import prompt" << ": " << listed(englishIn(shownTexts(prompt.get())));
        prompt->close();

        // These three windows come from static accessors and are hidden, not closed or deleted.
        // They may have been built earlier in another language, in which case the notification has
        // to have relabelled them.
        for (QWidget* other : std::initializer_list<QWidget*>{GeneralSettingWindow::window(), UserConnectWindow::window(),
                                                              RateWindow::window()}) {
            other->show();
            const QByteArray name = other->metaObject()->className();
            // The joined name is a temporary that lives until the call ends, long enough for
            // shoot, which does not keep the pointer.
            shoot(other, ("zh-" + name).constData());
            EXPECT_TRUE(englishIn(shownTexts(other)).isEmpty()) << name.constData() << ": "
                                                                << listed(englishIn(shownTexts(other)));
            other->hide();
        }

        // A tile opens the editor window on a new project, as in the program.
        EditViewController::installAsShellEditor();
        // Goes through the controller, so the tiles' pause of a second between creations plays no
        // part. The editor arrives through the event loop, hence the wait after it.
        controller.createProject(3);
        testsupport::pumpMainUntil([] { return EditorLink::currentEditViewController() != nullptr; });
        if (EditorWindow* editor = EditorLink::currentEditViewController()) {
            editor->resize(1280, 760);
            shoot(editor, "zh-editor");
            EXPECT_TRUE(englishIn(shownTexts(editor)).isEmpty()) << "editor: " << listed(englishIn(shownTexts(editor)));
            // The folder column paints its rows' names itself; its menu is the right click's.
            QStringList folders;
            // shownTexts reads label, button and header texts, so names painted by the column
            // itself would be missed. They are asked for directly and checked as a separate list.
            for (QWidget* child : editor->findChildren<QWidget*>()) {
                auto* column = dynamic_cast<MediaFolderView*>(child);
                if (!column)
                    continue;
                // Row -1 asks for the menu outside any folder, so n folders give n + 1 menus and
                // even an empty column gives one. The cast to int matters: compared with an
                // unsigned size, -1 would become a huge number and the loop would not run at all.
                for (int row = -1; row < int(column->foldersArr().size()); ++row) {
                    if (row >= 0)
                        folders << MediaFolderView::displayName(*column->foldersArr()[size_t(row)]);
                    folders << column->menuTitlesForRow(row);
                    // Each menu that was asked for is reported closed before the next row's, as
                    // happens after a right click.
                    column->menuDidClose(false);
                }
            }
            // An empty list would pass the language check without testing anything, so this makes
            // sure that a folder column was found.
            EXPECT_FALSE(folders.isEmpty());
            EXPECT_TRUE(englishIn(folders).isEmpty()) << "media folders: " << listed(englishIn(folders));
            // Closes with an empty completion callback; the pump after it lets the closing finish
            // before the factory is taken away.
            editor->closeWindowWithComplention({});
            testsupport::pumpMainFor(0.1);
        }
        // The factory is shared by the whole program; clearing it keeps later tests from getting
        // this editor.
        EditorLink::setFactory({});

        // The welcome window comes from the installed store link, so it must be fetched and closed
        // before the in-memory link takes over below.
        QWidget* welcome = ProjectStoreLink::current().welcomeWindow();
        welcome->show();
        shoot(welcome, "zh-welcome");
        EXPECT_TRUE(englishIn(shownTexts(welcome)).isEmpty()) << "welcome" << ": " << listed(englishIn(shownTexts(welcome)));
        welcome->close();
        testsupport::pumpMainFor(0.05);
    }
    // Goes through the same setting and notification, so windows that outlive this test return to
    // English along with the setting.
    chooseLanguage(QStringLiteral("English"));
    ProjectStoreLink::install(std::make_unique<MemoryProjectStoreLink>());
    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
}
