// The preferences past the language and the snapshot folder, as a user sets
// them.
//
// A stock service's key: the photo-and-video service on 127.0.0.1 is
// installed without its key, so its browser says that the key is entered in
// the preferences, and asks nothing. Its key typed on the Stock Services
// page (opened from the editor's menu) and saved: the settings file holds it
// at once, the browser opened again lists what the service gave for that
// key, and the key went to the service. The key cleared and the window
// cancelled: the next opening still holds it. After a quit and a new start
// the settings file and the page still hold the key.
//
// The recording folders: another audio and another video folder chosen
// through the folder dialog and saved: the settings file holds both at once,
// and after a quit and a new start the File Location page shows both. An
// audio recording then made from the bin lands in the chosen audio folder,
// with the sound server's sine in it.
//
// The project folder: one chosen and the window closed by its title bar's
// close button is not kept; another chosen and saved is where the save
// dialog puts a new project saved by name.

#include "Journey.h"
#include "Steps.h"
#include "StubService.h"

#include "app/stock/StockServerStub.h"
#include "platform/foundation/PropertyList.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

using namespace journey;

namespace {

const QString kKey = QStringLiteral("quay-7f3a-91");

} // namespace

class PreferencesMore : public JourneyTest {
protected:
    QString settingsFile() const { return home() + QStringLiteral("/.config/Tavlo Editor/defaults.plist"); }

    // What the settings file holds now.
    QVariantMap stored() const
    {
        const std::optional<QVariant> read = foundation::PropertyList::readFile(settingsFile());
        return read ? read->toMap() : QVariantMap();
    }

    // The preferences window, from the application menu of the window in front.
    Widget open()
    {
        chooseMenu({QStringLiteral("Tavlo Editor"), QStringLiteral("Preferences...")});
        const Widget window = waitFor(QStringLiteral("the preferences window"), steps::shownWindow(QStringLiteral("GeneralSettingWindow")));
        waitUntil(QStringLiteral("the preferences on top"), [&] { return onTop(window); });
        return window;
    }

    // A page of the window, by its side menu's entry.
    void page(const Widget& window, const QString& title)
    {
        for (const Widget& entry : widgets().inside(window, isA(QStringLiteral("GeneralSettingMenuItem")) && shown())) {
            if (!widgets().inside(entry, hasText(title)).empty()) {
                click(entry);
                settle(300);
                return;
            }
        }
        fail(QStringLiteral("no entry \"%1\" in the preferences' side menu").arg(title));
    }

    void press(const Widget& window, const QString& text)
    {
        click(waitFor(text, [&](const Widget& w) {
            return w.visible() && w.is(QStringLiteral("QPushButton")) && w.text() == text && widgets().within(w, window);
        }));
        waitGone(QStringLiteral("the preferences to hide after ") + text, steps::shownWindow(QStringLiteral("GeneralSettingWindow")));
    }

    // The Stock Services page's key field of a service, the one under its caption.
    Widget keyField(const Widget& window, const QString& caption)
    {
        const Widget label = waitFor(caption, [&](const Widget& w) {
            return w.visible() && w.is(QStringLiteral("QLabel")) && w.text() == caption && widgets().within(w, window);
        });
        std::optional<Widget> below;
        for (const Widget& field : widgets().inside(window, isA(QStringLiteral("QLineEdit")) && shown())) {
            if (field.rect().top() >= label.rect().bottom() && (!below || field.rect().top() < below->rect().top()))
                below = field;
        }
        if (!below)
            fail(QStringLiteral("no field under \"%1\"").arg(caption));
        return *below;
    }

    // The File Location page's value label of a row by its caption: the label below it whose tool tip is a path.
    QString shownFolder(const Widget& window, const QString& caption)
    {
        const Widget label = waitFor(caption, [&](const Widget& w) {
            return w.visible() && w.is(QStringLiteral("QLabel")) && w.text() == caption && widgets().within(w, window);
        });
        std::optional<Widget> below;
        for (const Widget& value : widgets().inside(window, isA(QStringLiteral("QLabel")) && shown())) {
            if (value.text().startsWith(QLatin1Char('/')) && value.rect().top() >= label.rect().bottom() &&
                (!below || value.rect().top() < below->rect().top()))
                below = value;
        }
        return below ? below->toolTip() : QString();
    }

    // The choose button on the row under a caption.
    Widget chooseButton(const Widget& window, const QString& caption)
    {
        const Widget label = waitFor(caption, [&](const Widget& w) {
            return w.visible() && w.is(QStringLiteral("QLabel")) && w.text() == caption && widgets().within(w, window);
        });
        std::optional<Widget> below;
        for (const Widget& button : widgets().inside(window, isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("…")) && shown())) {
            if (button.rect().top() >= label.rect().bottom() && (!below || button.rect().top() < below->rect().top()))
                below = button;
        }
        if (!below)
            fail(QStringLiteral("no choose button under \"%1\"").arg(caption));
        return *below;
    }


    // The Resources tab's Pexels row: the stock browser.
    Widget openBrowser()
    {
        click(waitFor(QStringLiteral("the Pexels row"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Pexels")) && shown()));
        return waitFor(QStringLiteral("the stock browser"), isA(QStringLiteral("ThirdSourceView")) && shown());
    }

    size_t tiles() { return widgets().all(isA(QStringLiteral("ThirdSourceItem")) && shown()).size(); }
};

TEST_F(PreferencesMore, AStockServiceKeySavedCancelledAndKept)
{
    StubService service([](StockServerStub& stub, const QString& base) {
        stub.route("/thumb.png", StockStubReply{200, "image/png", stockStubPng(QColor(90, 90, 200), QSize(160, 90))});
        // Five photos on the first trending page, nothing after it.
        stub.route("/v1/curated", [base](const StockStubRequest& request) {
            QJsonArray photos;
            for (int i = 0; i < 5 && request.query("page") == QLatin1String("1"); ++i)
                photos.append(QJsonObject{{"id", 9100 + i}, {"width", 640}, {"height", 360},
                                          {"src", QJsonObject{{"small", base + "/thumb.png"}, {"large", base + "/thumb.png"}}}});
            StockStubReply reply;
            reply.body = QJsonDocument(QJsonObject{{"photos", photos}}).toJson();
            return reply;
        });
    });
    // The installation names the service's address; the key is the user's own.
    ASSERT_TRUE(QDir().mkpath(home() + QStringLiteral("/.config/Tavlo Editor")));
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{QStringLiteral("StockPexelsBaseURL"), service.url()}}, settingsFile()));

    startEditor();
    steps::newProjectOnResourcesTab(*this);
    openBrowser();
    waitFor(QStringLiteral("the browser's word on the missing key"), textContains(QStringLiteral("Enter it in Preferences, under Stock Services")) && shown());
    EXPECT_TRUE(service.asked(QStringLiteral("/v1/curated")).isEmpty()) << "asked without a key";

    // The key typed and saved: in the settings file at once.
    Widget window = open();
    page(window, QStringLiteral("Stock Services"));
    click(keyField(window, QStringLiteral("Pexels API Key")));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(kKey);
    settle(200);
    shot(QStringLiteral("key-typed"));
    press(window, QStringLiteral("Save"));
    EXPECT_TRUE(eventually([&] { return stored().value(QStringLiteral("StockPexelsAPIKey")).toString() == kKey; }))
        << "the settings file holds \"" << stored().value(QStringLiteral("StockPexelsAPIKey")).toString().toStdString() << '"';

    // The Pexels row again: the service asked with the key, its photos listed.
    openBrowser();
    EXPECT_TRUE(eventually([&] { return tiles() == 5; }, 15))
        << "asked " << service.asked(QStringLiteral("/v1/curated")).size() << " times; " << tiles() << " tiles";
    const QList<StockStubRequest> asked = service.asked(QStringLiteral("/v1/curated"));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(QString::fromUtf8(asked.front().headers.value("authorization")), kKey);
    shot(QStringLiteral("listed"));

    // The key cleared, then Cancel: the next opening holds it still.
    window = open();
    page(window, QStringLiteral("Stock Services"));
    click(keyField(window, QStringLiteral("Pexels API Key")));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().key(QStringLiteral("BackSpace"));
    waitUntil(QStringLiteral("the field cleared"), [&] { return keyField(window, QStringLiteral("Pexels API Key")).text().isEmpty(); });
    press(window, QStringLiteral("Cancel"));
    window = open();
    page(window, QStringLiteral("Stock Services"));
    EXPECT_EQ(keyField(window, QStringLiteral("Pexels API Key")).text(), kKey) << "the cancelled clearing took";
    EXPECT_EQ(stored().value(QStringLiteral("StockPexelsAPIKey")).toString(), kKey);
    press(window, QStringLiteral("Cancel"));

    // After a quit and a new start: the file and the page.
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    std::optional<Widget> question;
    if (eventually([&] { return (question = widgets().first(steps::shownButton(QStringLiteral("Don't Save")))).has_value(); }, 3))
        click(*question);
    waitGone(QStringLiteral("the editor to close"), steps::shownWindow(QStringLiteral("EditWindow")), 20);
    steps::quitEditor(*this);
    EXPECT_EQ(stored().value(QStringLiteral("StockPexelsAPIKey")).toString(), kKey);
    startEditor();
    waitFor(QStringLiteral("the start window"), isA(QStringLiteral("CreateProjectItem")));
    window = open();
    page(window, QStringLiteral("Stock Services"));
    const Widget field = keyField(window, QStringLiteral("Pexels API Key"));
    EXPECT_EQ(field.text(), kKey);
    shot(QStringLiteral("key-after-new-start"));
    press(window, QStringLiteral("Cancel"));
}

TEST_F(PreferencesMore, RecordingFoldersKeptAndTheRecordingLandsThere)
{
    const QString takes = home() + QStringLiteral("/Takes of the quay");
    const QString films = home() + QStringLiteral("/Films/Quay");
    ASSERT_TRUE(QDir().mkpath(takes) && QDir().mkpath(films));

    startEditor();
    waitFor(QStringLiteral("the start window"), isA(QStringLiteral("CreateProjectItem")));
    steps::closeWelcomeWindow(*this);
    Widget window = open();
    page(window, QStringLiteral("File Location"));
    steps::chooseFolder(*this, chooseButton(window, QStringLiteral("Audio Recording")), takes);
    steps::chooseFolder(*this, chooseButton(window, QStringLiteral("Video Recording")), films);
    waitUntil(QStringLiteral("the two rows showing the chosen folders"), [&] {
        return shownFolder(window, QStringLiteral("Audio Recording")) == takes && shownFolder(window, QStringLiteral("Video Recording")) == films;
    });
    press(window, QStringLiteral("Save"));
    const auto storedFolder = [&](const QString& key) {
        return stored().value(QStringLiteral("kGeneralSettingsInfoKey")).toMap().value(key).toString();
    };
    EXPECT_TRUE(eventually([&] {
        return storedFolder(QStringLiteral("kGeneralSettingsDefaultAudioPathKey")) == takes &&
               storedFolder(QStringLiteral("kGeneralSettingsDefaultVideoPathKey")) == films;
    })) << "the settings file holds " << storedFolder(QStringLiteral("kGeneralSettingsDefaultAudioPathKey")).toStdString()
        << " and " << storedFolder(QStringLiteral("kGeneralSettingsDefaultVideoPathKey")).toStdString();

    // After a quit and a new start, the page shows both.
    steps::quitEditor(*this);
    startEditor();
    waitFor(QStringLiteral("the start window"), isA(QStringLiteral("CreateProjectItem")));
    window = open();
    page(window, QStringLiteral("File Location"));
    EXPECT_EQ(shownFolder(window, QStringLiteral("Audio Recording")), takes);
    EXPECT_EQ(shownFolder(window, QStringLiteral("Video Recording")), films);
    shot(QStringLiteral("folders-after-new-start"));
    press(window, QStringLiteral("Cancel"));

    // An audio recording from the empty bin's Audio tile lands in the chosen folder.
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    click(waitFor(QStringLiteral("the media bin's Audio tile"), isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Audio")) && shown()));
    waitFor(QStringLiteral("the audio recorder"), steps::shownWindow(QStringLiteral("AudioRecorderWindow")));
    const auto inRecorder = [&](const QString& what, const WidgetTest& test, double seconds) {
        std::optional<Widget> found;
        waitUntil(what, [&] {
            const Widgets now = widgets();
            const std::optional<Widget> window = now.first(steps::shownWindow(QStringLiteral("AudioRecorderWindow")));
            const std::vector<Widget> list = window ? now.inside(*window, test) : std::vector<Widget>();
            if (!list.empty())
                found = list.front();
            return found.has_value();
        }, seconds);
        return *found;
    };
    click(inRecorder(QStringLiteral("the recorder's Record button, enabled"),
                     steps::shownButton(QStringLiteral("Record")) && [](const Widget& w) { return w.enabled(); }, 20));
    const Widget stop = inRecorder(QStringLiteral("the recorder's Stop button"), steps::shownButton(QStringLiteral("Stop")), 10);
    inRecorder(QStringLiteral("the recorder's clock at two seconds"), isA(QStringLiteral("QLabel")) && [](const Widget& w) {
        return QRegularExpression(QStringLiteral("^00:00:0[2-9]$")).match(w.text()).hasMatch();
    }, 15);
    click(stop);
    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"),
                                            QRegularExpression(QStringLiteral("^\\d{14}(-\\d+)?\\.m4a$")), 30);
    shot(QStringLiteral("recorded"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), takes);
    steps::expectServerSine(path);
}

TEST_F(PreferencesMore, AProjectFolderClosedAwayThenSavedTakesTheSavedProject)
{
    const QString projects = home() + QStringLiteral("/Projects of the quay");
    const QString elsewhere = home() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(QDir().mkpath(projects) && QDir().mkpath(elsewhere));

    startEditor();
    waitFor(QStringLiteral("the start window"), isA(QStringLiteral("CreateProjectItem")));
    steps::closeWelcomeWindow(*this);

    // A folder chosen, then the window closed by its title bar's close button: the next opening shows the folder of before.
    Widget window = open();
    page(window, QStringLiteral("File Location"));
    const QString before = shownFolder(window, QStringLiteral("Project"));
    steps::chooseFolder(*this, chooseButton(window, QStringLiteral("Project")), elsewhere);
    waitUntil(QStringLiteral("the project row showing the chosen folder"), [&] { return shownFolder(window, QStringLiteral("Project")) == elsewhere; });
    {
        const Widget bar = waitFor(QStringLiteral("the preferences' title bar"), [&] {
            return [&](const Widget& w) { return w.visible() && w.name() == QStringLiteral("titleBarView") && widgets().within(w, window); };
        }());
        std::vector<Widget> buttons = widgets().inside(bar, isA(QStringLiteral("QToolButton")) && shown());
        ASSERT_FALSE(buttons.empty()) << "no close button on the preferences' title bar";
        std::sort(buttons.begin(), buttons.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        click(buttons.front());
    }
    waitGone(QStringLiteral("the preferences to hide"), steps::shownWindow(QStringLiteral("GeneralSettingWindow")));
    window = open();
    page(window, QStringLiteral("File Location"));
    EXPECT_EQ(shownFolder(window, QStringLiteral("Project")), before) << "the folder of a window closed away was kept";

    // Another chosen and saved: a new project's save lands there.
    steps::chooseFolder(*this, chooseButton(window, QStringLiteral("Project")), projects);
    waitUntil(QStringLiteral("the project row showing the chosen folder"), [&] { return shownFolder(window, QStringLiteral("Project")) == projects; });
    press(window, QStringLiteral("Save"));
    mediafixture::Options clip;
    clip.width = 320;
    clip.height = 180;
    clip.fps = 25;
    clip.frames = 25;
    const QString clipPath = scratch() + QStringLiteral("/Quay.mp4");
    ASSERT_TRUE(mediafixture::write(clipPath, clip));
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), clipPath);
    waitUntil(QStringLiteral("the editor with the keyboard"), [&] { return desktop().activeWindow() == steps::editorWindow(*this).xid(); });
    desktop().key(QStringLiteral("ctrl+s"));
    const Widget dialog = waitFor(QStringLiteral("the save dialog"), isA(QStringLiteral("QFileDialog")) && [](const Widget& w) { return w.isWindow(); });
    click(waitFor(QStringLiteral("the save dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Harbour cut"));
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the save dialog to close"), [id = dialog.id()](const Widget& w) { return w.id() == id; });
    if (!eventually([&] { return QFileInfo::exists(projects + QStringLiteral("/Harbour cut.tvpj")); })) {
        QStringList found;
        QDirIterator files(home(), {QStringLiteral("*.tvpj")}, QDir::Files | QDir::Dirs, QDirIterator::Subdirectories);
        while (files.hasNext())
            found << files.next();
        ADD_FAILURE() << "the saved project is not in the chosen folder; packages: " << found.join(QStringLiteral(", ")).toStdString();
    }
    shot(QStringLiteral("saved"));
}
