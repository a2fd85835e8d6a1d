// The preferences, as a user sets them: opened from the application menu;
// on its File Location page a folder chosen for snapshots through the folder
// dialog and saved, and one chosen for video recordings but cancelled, which
// the next opening no longer shows. The viewer's snapshot then lands in the
// chosen folder. On the General page another interface language saved: the
// start window and the menu bar speak it at once, and again after a quit and
// a new start; set back the same way, they speak English again. With a
// project opened in Chinese, the editor's tool bar takes English saved at
// once, each button's longer name whole, and Chinese again.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>

using namespace journey;

class Preferences : public JourneyTest {
protected:
    // The start window of a new user's first start, its welcome window closed.
    void startWindow()
    {
        waitFor(QStringLiteral("the start window"), isA(QStringLiteral("CreateProjectItem")));
        steps::closeWelcomeWindow(*this);
    }

    // The preferences window, opened from the application menu (its title in the current language).
    Widget open(const QString& application, const QString& item)
    {
        chooseMenu({application, item});
        return waitFor(QStringLiteral("the preferences window"), steps::shownWindow(QStringLiteral("GeneralSettingWindow")));
    }

    // A page of the window, by its side menu's entry.
    void page(const Widget& window, const QString& title)
    {
        const std::vector<Widget> entries = widgets().inside(window, isA(QStringLiteral("GeneralSettingMenuItem")) && shown());
        for (const Widget& entry : entries) {
            if (!widgets().inside(entry, hasText(title)).empty()) {
                click(entry);
                settle(300);
                return;
            }
        }
        fail(QStringLiteral("no entry \"%1\" in the preferences' side menu").arg(title));
    }

    // The File Location page's rows top to bottom: Project, Snapshot, Audio Recording, Video Recording.
    // A row's label shows its folder as far as it fits; its tool tip holds the whole path.
    struct LocationRow {
        Widget value, choose;
        QString shown, path;
    };
    std::vector<LocationRow> locationRows(const Widget& window)
    {
        const Widgets now = widgets();
        auto byTop = [](std::vector<Widget> list) {
            std::sort(list.begin(), list.end(), [](const Widget& a, const Widget& b) { return a.rect().top() < b.rect().top(); });
            return list;
        };
        const std::vector<Widget> choose = byTop(now.inside(window, isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("…")) && shown()));
        std::vector<Widget> values;
        for (const Widget& label : now.inside(window, isA(QStringLiteral("QLabel")) && shown())) {
            if (label.text().startsWith(QLatin1Char('/')))
                values.push_back(label);
        }
        values = byTop(values);
        std::vector<LocationRow> rows;
        for (size_t i = 0; i < choose.size() && i < values.size(); ++i)
            rows.push_back({values[i], choose[i], values[i].text(), values[i].toolTip()});
        return rows;
    }


    void press(const Widget& window, const QString& text)
    {
        click(waitFor(text, [&](const Widget& w) {
            return w.visible() && w.is(QStringLiteral("QPushButton")) && w.text() == text && widgets().within(w, window);
        }));
        waitGone(QStringLiteral("the preferences to hide after ") + text, steps::shownWindow(QStringLiteral("GeneralSettingWindow")));
    }

    // The language choice of the General page: `language` picked from its list.
    void pickLanguage(const Widget& window, const QString& language)
    {
        click(waitFor(QStringLiteral("the language choice"), [&](const Widget& w) {
            return w.visible() && w.is(QStringLiteral("QComboBox")) && widgets().within(w, window);
        }));
        // The list's rows, once it has come to show the language (under load
        // the list can be in sight before its rows are).
        std::optional<Entry> target;
        const bool listed = eventually([&] {
            for (const Widget& list : widgets().all(isA(QStringLiteral("QAbstractItemView")) && shown()))
                for (const Entry& row : list.items())
                    if (row.text() == language)
                        target = row;
            return target.has_value();
        }, 5);
        if (!listed)
            fail(QStringLiteral("no language \"%1\" to pick").arg(language));
        click(*target);
        settle(300);
    }

    // The start window and the menu bar speak `language`: their texts, waited for.
    void speaks(const QString& what, const QStringList& texts)
    {
        for (const QString& text : texts) {
            waitUntil(what + QStringLiteral(": \"") + text + QLatin1Char('"'), [&] {
                const Widgets now = widgets();
                if (now.first(hasText(text)))
                    return true;
                for (const Widget& bar : now.all(isA(QStringLiteral("QMenuBar")) && shown())) {
                    for (const Entry& entry : bar.actions()) {
                        if (entry.text() == text)
                            return true;
                    }
                }
                return false;
            });
        }
    }
};

TEST_F(Preferences, FoldersAndTheInterfaceLanguage)
{
    const QString stills = scratch() + QStringLiteral("/Stills of the quay");
    const QString films = scratch() + QStringLiteral("/Films");
    ASSERT_TRUE(QDir().mkpath(stills) && QDir().mkpath(films));
    mediafixture::Options clip;
    clip.width = 640;
    clip.height = 360;
    clip.fps = 25;
    clip.frames = 50;
    const QString clipPath = scratch() + QStringLiteral("/Quay.mp4");
    ASSERT_TRUE(mediafixture::write(clipPath, clip));

    startEditor();
    startWindow();
    Widget window = open(QStringLiteral("Tavlo Editor"), QStringLiteral("Preferences..."));
    page(window, QStringLiteral("File Location"));
    std::vector<LocationRow> rows = locationRows(window);
    ASSERT_EQ(rows.size(), 4u) << widgets().describe().toStdString();
    const QString videoBefore = rows[3].path;

    // A snapshot folder chosen and saved; the row shows it before the save.
    steps::chooseFolder(*this, rows[1].choose, stills);
    EXPECT_TRUE(eventually([&] { return locationRows(window).size() == 4 && locationRows(window)[1].path == stills; }))
        << "the snapshot row holds " << locationRows(window)[1].path.toStdString();
    EXPECT_TRUE(locationRows(window)[1].shown.endsWith(QStringLiteral("/Stills of the quay")))
        << "the snapshot row shows " << locationRows(window)[1].shown.toStdString();
    shot(QStringLiteral("snapshot-folder-chosen"));
    press(window, QStringLiteral("Save"));

    // A video folder chosen, then Cancel: the next opening shows the folder of before, and the saved snapshot folder.
    window = open(QStringLiteral("Tavlo Editor"), QStringLiteral("Preferences..."));
    page(window, QStringLiteral("File Location"));
    steps::chooseFolder(*this, locationRows(window)[3].choose, films);
    EXPECT_TRUE(eventually([&] { return locationRows(window)[3].path == films; }));
    press(window, QStringLiteral("Cancel"));
    window = open(QStringLiteral("Tavlo Editor"), QStringLiteral("Preferences..."));
    page(window, QStringLiteral("File Location"));
    rows = locationRows(window);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].path, videoBefore) << "the cancelled video folder stays";
    EXPECT_EQ(rows[1].path, stills) << "the saved snapshot folder";
    shot(QStringLiteral("after-cancel"));
    press(window, QStringLiteral("Cancel"));

    // The viewer's snapshot lands in the chosen folder.
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), clipPath);
    steps::placeMatchedClip(*this, clipPath, 0);
    click(waitFor(QStringLiteral("the viewer's snapshot button"),
                  [](const Widget& w) { return w.visible() && w.toolTip().startsWith(QLatin1String("Snapshot")); }));
    waitUntil(QStringLiteral("a snapshot in the chosen folder"),
              [&] { return !QDir(stills).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty(); });
    shot(QStringLiteral("snapshot"));
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    click(waitFor(QStringLiteral("the save question"), steps::shownButton(QStringLiteral("Don't Save"))));
    waitGone(QStringLiteral("the editor to close"), steps::shownWindow(QStringLiteral("EditWindow")), 20);

    // Another language, saved: the start window and the menu bar speak it at once.
    window = open(QStringLiteral("Tavlo Editor"), QStringLiteral("Preferences..."));
    page(window, QStringLiteral("General"));
    pickLanguage(window, QStringLiteral("简体中文"));
    press(window, QStringLiteral("Save"));
    speaks(QStringLiteral("the start window in Chinese"), {QStringLiteral("新建项目"), QStringLiteral("打开项目"), QStringLiteral("文件")});
    shot(QStringLiteral("chinese"));

    // After a quit and a new start, still.
    steps::quitEditor(*this);
    startEditor();
    speaks(QStringLiteral("the new start in Chinese"), {QStringLiteral("新建项目"), QStringLiteral("文件")});

    // Set back to English the same way.
    window = open(QStringLiteral("Tavlo Editor"), QStringLiteral("偏好设置..."));
    page(window, QStringLiteral("通用"));
    pickLanguage(window, QStringLiteral("English"));
    press(window, QStringLiteral("保存"));
    speaks(QStringLiteral("the start window in English again"), {QStringLiteral("Create New Project"), QStringLiteral("File")});
    shot(QStringLiteral("english"));
}

TEST_F(Preferences, TheEditorsToolBarSpeaksTheLanguageSavedWithEveryNameWhole)
{
    // Chinese first, saved on the start window: the editor opens with the
    // tool bar's buttons as wide as its shorter names.
    startEditor();
    startWindow();
    Widget window = open(QStringLiteral("Tavlo Editor"), QStringLiteral("Preferences..."));
    page(window, QStringLiteral("General"));
    pickLanguage(window, QStringLiteral("简体中文"));
    press(window, QStringLiteral("Save"));
    speaks(QStringLiteral("the start window in Chinese"), {QStringLiteral("新建项目")});
    const Widget tile = waitFor(QStringLiteral("the start window's 16:9 tile"),
                                isA(QStringLiteral("CreateProjectItem")) &&
                                    [](const Widget& w) { return w.toolTip().contains(QLatin1String("16:9")); });
    click(tile);
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    // The tool bar's buttons that show a name (their pictures are missing).
    const auto namedButtons = [this] {
        const Widgets now = widgets();
        const std::optional<Widget> bar = now.first(isA(QStringLiteral("EditToolBar")));
        if (!bar)
            fail(QStringLiteral("the editor shows no tool bar"));
        std::vector<Widget> buttons;
        for (const Widget& w : now.inside(*bar, isA(QStringLiteral("QToolButton")) && shown()))
            if (w.text().size() > 1)
                buttons.push_back(w);
        return buttons;
    };
    const auto expectWhole = [this](const std::vector<Widget>& buttons, const char* where) {
        const QImage screen = desktop().grab();
        for (const Widget& button : buttons) {
            const QRect r = button.rect();
            const int ground = qGray(media::meanColour(screen, QRect(r.left(), r.top(), r.width(), 2)));
            int left = r.right() + 1, right = r.left() - 1;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(screen.pixel(x, y)) > ground + 25) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            // The name stands clear of the button's padding on both sides.
            EXPECT_TRUE(left - r.left() >= 4 && r.right() - right >= 4)
                << where << ": the name \"" << button.text().toStdString() << "\" lights " << left - r.left() << " to "
                << right - r.left() << " of its button's " << r.width() << " px";
        }
    };
    const auto speaksInBar = [&](const QStringList& names, const char* where) {
        std::vector<Widget> buttons;
        waitUntil(QString::fromLatin1(where), [&] {
            buttons = namedButtons();
            QStringList shown;
            for (const Widget& b : buttons)
                shown << b.text();
            return std::all_of(names.begin(), names.end(), [&](const QString& n) { return shown.contains(n); });
        });
        settle(300);
        shot(QString::fromLatin1(where));
        expectWhole(namedButtons(), where);
    };
    speaksInBar({QStringLiteral("删除"), QStringLiteral("动画"), QStringLiteral("背景")}, "the tool bar in Chinese");

    // English, saved with the editor open: its longer names, each whole.
    window = open(QStringLiteral("Tavlo Editor"), QStringLiteral("偏好设置..."));
    page(window, QStringLiteral("通用"));
    pickLanguage(window, QStringLiteral("English"));
    press(window, QStringLiteral("保存"));
    speaksInBar({QStringLiteral("Delete"), QStringLiteral("Animation"), QStringLiteral("Background")}, "the tool bar in English");

    // And Chinese again.
    window = open(QStringLiteral("Tavlo Editor"), QStringLiteral("Preferences..."));
    page(window, QStringLiteral("General"));
    pickLanguage(window, QStringLiteral("简体中文"));
    press(window, QStringLiteral("Save"));
    speaksInBar({QStringLiteral("删除"), QStringLiteral("动画"), QStringLiteral("背景")}, "the tool bar in Chinese again");
}
