/*
 * Shows the application's smaller windows for real, works their controls and checks what they
 * store, open or report. Several of them are single objects that outlive a test, as are the stored
 * defaults and the bundle information, so tests clear or restore the entries they depend on.
 * Choices that would need a user or another program go through replaceable hooks: a folder chooser
 * that answers at once, a URL opener that collects addresses and a local HTTP stub. Most tests
 * also grab a picture of their window, which fails the test when nothing can be rendered.
 */
#include "shell/APPGuideManager.h"
#include "shell/AppActions.h"
#include "shell/APPGuideWindow.h"
#include "shell/BundleInfo.h"
#include "shell/GeneralSettingWindow.h"
#include "shell/StockServiceSettings.h"
#include "shell/GeneralSettings.h"
#include "shell/HelpWindow.h"
#include "shell/RateWindow.h"
#include "shell/TavloStatusBar.h"
#include "shell/UserConnectWindow.h"

#include "HttpStub.h"
#include "support/TestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "uikit/APPGuideTypeView.h"
#include "uikit/Localized.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

namespace {
// Catches what would open in the browser or the mail program.
struct UrlCatcher {
    // The installed opener holds this object's address, so a catcher must stay where it was made
    // and not be copied. It has to exist before the code that might open something.
    UrlCatcher()
    {
        AppActions::setURLOpener([this](const QUrl& url) { opened.append(url); });
    }
    // Takes the opener off before the list it writes to is gone.
    ~UrlCatcher() { AppActions::setURLOpener({}); }
    QList<QUrl> opened;
};

// Saves a picture of the window when TAVLO_SHOT_DIR names a folder.
void shoot(QWidget* window, const char* name)
{
    // Without the variable no file is written, but the picture is still taken, so the call remains
    // a check that the widget renders.
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    // Layouts and repaints are posted as events, and handling one may post another. A few rounds
    // let the window settle before it is grabbed.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    window->repaint();
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(image.isNull()) << name;
    if (!dir.isEmpty())
        image.save(QString::fromUtf8(dir) + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png"));
}
} // namespace

// Goes through the preferences window as a user would: cancel a chosen folder, save one, change
// the language, then close the window by its button.
TEST(PreferencesWindow, CancelKeepsTheStoreAndSaveWritesFoldersAndLanguage)
{
    QTemporaryDir dir;
    GeneralSettings& settings = GeneralSettings::defaults();
    // The sound folder is set inside the scratch folder below. Asking for it makes it again, so it goes back before
    // the scratch folder is removed, or a later ask would leave it behind in the system's temporary folder.
    const QString oldAudio = settings.defaultAudioPath();
    // Locals are destroyed in reverse order, so this guard, declared after the scratch folder,
    // puts the path back while that folder still exists.
    const auto restoreAudio = qScopeGuard([&settings, oldAudio] { settings.setDefaultAudioPath(oldAudio); });
    GeneralSettingWindow* window = GeneralSettingWindow::window();
    window->show();
    shoot(window, "preferences-general");
    const QString oldVideo = settings.defaultVideoPath();
    const QString newVideo = dir.path() + QStringLiteral("/video");
    // Answers in place of a folder dialog, and before the click returns, so the row can be checked
    // right away.
    window->setFolderChooser([&newVideo](const QString&, std::function<void(const QUrl&)> done) {
        done(QUrl::fromLocalFile(newVideo));
    });
    // Row 3 is the video folder, row 2 the sound folder and row 1 the screenshots. The choice
    // stays in the window's working copy until it is saved.
    window->chooseBtnClicked(window->chooseButton(3));
    EXPECT_EQ(window->workingPath(3), newVideo);
    window->cancelAction();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settings.defaultVideoPath(), oldVideo);
    // Cancelling also puts the working copy back to the stored path, so the next showing does not
    // start from the discarded choice.
    EXPECT_EQ(window->workingPath(3), oldVideo);

    // A cancelled panel keeps the row.
    window->setFolderChooser([](const QString&, std::function<void(const QUrl&)> done) { done(QUrl()); });
    // The chooser now answers with an empty URL, which must not be taken for an empty path.
    window->chooseBtnClicked(window->chooseButton(2));
    EXPECT_EQ(window->workingPath(2), settings.defaultAudioPath());

    int posted = 0;
    auto& center = foundation::NotificationCenter::defaultCenter();
    const auto token = center.addObserver(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
                                          [&posted](const foundation::Notification&) { ++posted; });
    // The center outlives the test, and the count goes with it.
    const auto stopCounting = qScopeGuard([&center, token] { center.removeObserver(token); });
    const QString newAudio = dir.path() + QStringLiteral("/audio");
    window->setWorkingPath(2, newAudio);
    int hidden = 0;
    window->setDisapperHander([&hidden](GeneralSettingWindow*) { ++hidden; });
    // Saving stores the sound folder and hides the window, which calls the handler once.
    window->doneAction(); // language unchanged: no notification
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(settings.defaultAudioPath(), newAudio);
    EXPECT_EQ(hidden, 1);

    window->show();
    window->setType(1);
    EXPECT_TRUE(window->fileLocationView()->isVisible());
    EXPECT_FALSE(window->generalSettingView()->isVisible());
    EXPECT_TRUE(window->settingMenu()->itemViews()[1]->selected());
    shoot(window->fileLocationView(), "preferences-file-location");
    // A path longer than its row shows both ends: the folder's own name stays in sight.
    const QString deep = dir.path() + QStringLiteral("/a/long/way/down/through/many/nested/folders/of/the/archive/Stills of the quay");
    // The path is cut in the middle to fit its row, and the checks below fix both ends, the
    // shorter text and the width in pixels. The tooltip keeps the full path.
    window->setWorkingPath(1, deep);
    QLabel* value = window->valueLabel(1);
    EXPECT_TRUE(value->text().startsWith(dir.path().left(5)) && value->text().endsWith(QStringLiteral("/Stills of the quay")))
        << value->text().toStdString();
    EXPECT_LT(value->text().size(), deep.size());
    EXPECT_LE(value->fontMetrics().horizontalAdvance(value->text()), value->width());
    EXPECT_EQ(value->toolTip(), deep);
    // Puts the real folder back before the save below, which would otherwise store the long path
    // as the screenshot folder.
    window->setWorkingPath(1, settings.defaultScreenShotPath());
    window->languagePopView()->setCurrentIndex(1);
    window->doneAction();
    // One save with a changed language posts exactly one notification, and the window's own menu
    // and button relabel on it.
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(settings.language(), QStringLiteral("简体中文"));
    EXPECT_EQ(window->settingMenu()->itemViews()[1]->title(), QStringLiteral("文件位置"));
    EXPECT_EQ(window->doneBtn()->text(), QStringLiteral("保存"));

    // The close button behaves as Cancel and keeps the window.
    window->show();
    // Closing must hide the window and not destroy it, since window() has to return the same
    // object afterwards.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(GeneralSettingWindow::window(), window);
    // A stored language that is not in the list selects 繁體中文. The views read the setting again on
    // the call below.
    settings.setLanguage(QStringLiteral("Klingon"));
    window->loadGeneralSettingViews();
    EXPECT_EQ(window->languagePopView()->currentText(), QStringLiteral("繁體中文"));
    settings.setLanguage(QString());
    // Every view that relabelled for the test goes back to the default language.
    foundation::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
}

// Covers the third page of the preferences: reaching it by a click, its layout, and how keys are
// loaded, discarded, saved and removed.
TEST(PreferencesWindow, EachStockServicesKeyIsSetOnItsOwnPage)
{
    using Service = StockServiceSettings::Service;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    const Service services[4] = {Service::Giphy, Service::Unsplash, Service::Pexels, Service::Pixabay};
    // One key is stored beforehand and another surely absent, so the page has both a filled and an
    // empty field to show. Field 1 belongs to Unsplash, 2 to Pexels and 3 to Pixabay.
    defaults.setObject(QStringLiteral("old-unsplash-id"), StockServiceSettings::apiKeyKey(Service::Unsplash));
    defaults.removeObject(StockServiceSettings::apiKeyKey(Service::Pexels));
    GeneralSettingWindow* window = GeneralSettingWindow::window();
    // The window lives on between tests: nothing an earlier one installed is called.
    window->setDisapperHander({});
    window->setFolderChooser({});
    window->cancelAction(); // as shown afresh: the fields hold the keys as set
    window->show();
    // The side menu's third entry, as a click on it, shows the page.
    GeneralSettingMenuItem* entry = window->settingMenu()->itemViews().value(2);
    // value(2) gives a null pointer when the list is shorter, so a missing entry stops the test
    // here instead of crashing it.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->title(), QStringLiteral("Stock Services"));
    // The entry gets a definite size first, so its middle is a meaningful point to look for inside
    // the button.
    entry->resize(150, 36);
    EXPECT_TRUE(entry->menuItemBtn()->geometry().contains(entry->rect().center())) << "the entry's middle takes no click";
    entry->menuItemBtn()->click();
    EXPECT_TRUE(window->stockServicesView()->isVisible());
    EXPECT_FALSE(window->fileLocationView()->isVisible());
    // Every page, once shown, fills the space beside the menu and its fields can be typed into.
    QApplication::processEvents();
    EXPECT_GT(window->stockServicesView()->height(), 200);
    EXPECT_GT(window->stockKeyField(2)->height(), 10);
    // Changes the page in both directions and ends on page 2, whose field height is measured
    // again. A page that collapsed while hidden would show there.
    for (int page : {1, 0, 2}) {
        window->setType(page);
        QApplication::processEvents();
        QWidget* shown = page == 0 ? window->generalSettingView() : page == 1 ? window->fileLocationView()
                                                                          : window->stockServicesView();
        EXPECT_GT(shown->width(), 300) << page;
        EXPECT_GT(shown->height(), 200) << page;
    }
    EXPECT_GT(window->stockKeyField(2)->height(), 10);
    shoot(window, "preferences-stock-services");
    EXPECT_EQ(window->stockKeyField(1)->text(), QStringLiteral("old-unsplash-id"));
    EXPECT_TRUE(window->stockKeyField(2)->text().isEmpty());
    // This echo mode shows characters just while they are typed and masks them otherwise, so a
    // stored key is not readable when the page opens.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window->stockKeyField(i)->echoMode(), QLineEdit::PasswordEchoOnEdit) << "the key shows in the clear";

    // Cancel keeps what was set; Save writes each field, and an emptied one leaves its service without a key.
    window->stockKeyField(2)->setText(QStringLiteral("563492ad6f91"));
    window->cancelAction();
    EXPECT_TRUE(StockServiceSettings::apiKey(Service::Pexels).isEmpty());
    EXPECT_TRUE(window->stockKeyField(2)->text().isEmpty());
    window->show();
    // The spaces around the key must not be stored: the value read back below is trimmed.
    window->stockKeyField(2)->setText(QStringLiteral("  563492ad6f91 "));
    window->stockKeyField(1)->clear();
    window->stockKeyField(3)->setText(QStringLiteral("1234567-89ab"));
    window->doneAction();
    EXPECT_EQ(StockServiceSettings::apiKey(Service::Pexels), QStringLiteral("563492ad6f91"));
    EXPECT_TRUE(StockServiceSettings::apiKey(Service::Unsplash).isEmpty());
    // An emptied field removes the stored entry altogether. An empty string left in its place
    // would still be a valid object.
    EXPECT_FALSE(defaults.objectForKey(StockServiceSettings::apiKeyKey(Service::Unsplash)).isValid());
    EXPECT_EQ(StockServiceSettings::apiKey(Service::Pixabay), QStringLiteral("1234567-89ab"));
    for (Service service : services)
        defaults.removeObject(StockServiceSettings::apiKeyKey(service));
    // With the keys gone from the store, cancelling loads empty fields into the shared window, and
    // page 0 is where it opens next.
    window->cancelAction();
    window->setType(0);
}

// Takes one guide window through three kinds of guide, checking the geometry worked out from the
// delegate's rectangles and the steps of the two-part one.
TEST(GuideWindow, GuidesBuildTheirPanelsAndClose)
{
    EXPECT_TRUE(APPGuideManager::manager().guideForKey(QStringLiteral("Guide_Preview_TransformKey")));
    EXPECT_FALSE(APPGuideManager::manager().guideForKey(QString()));

    // The rectangles are measured from the bottom left, and the expected positions below follow
    // from them.
    struct Rects : APPGuideWindowDelegate {
        QRectF guideWindowDidGetTrackCropRect(APPGuideWindow*) override { return {40, 30, 700, 150}; }
        QRectF guideWindowDidGetTopbarCropRect(APPGuideWindow*) override { return {400, 520, 60, 30}; }
        QRectF guideWindowDidGetSourceListCropRect(APPGuideWindow*) override { return {20, 400, 260, 54}; }
        QRectF guideWindowDidGetSourceTypeCropRect(APPGuideWindow*) override { return {10, 300, 90, 40}; }
    } rects;
    APPGuideWindow* guide = APPGuideWindow::guideWindow();
    guide->setGuideDelegate(&rects);
    int closed = 0;
    guide->setCloseHander([&closed](APPGuideWindow*) { ++closed; });
    guide->resize(900, 600);
    guide->show();
    guide->setGuideTypeStr(QStringLiteral("Edit_ResourcesKey"));
    EXPECT_TRUE(guide->hasMonitor());
    // The line's x is the middle of the list, 20 + 260 / 2 = 150. It starts 10 below the list's
    // lower edge at 400, so at 390, and ends at 230, 50 above the tracks' upper edge of 30 + 150 =
    // 180.
    EXPECT_EQ(guide->guideTypeView()->cropRectStrArr().size(), 3);
    // The line runs from below the list to above the tracks.
    EXPECT_EQ(guide->guideTypeView()->linePointStrArr(),
              (QStringList{QStringLiteral("{150, 390}"), QStringLiteral("{150, 230}")}));
    EXPECT_EQ(guide->bottomLeftFrame(guide->guideDesField()).x(), 172);
    shoot(guide, "guide-description");

    guide->setGuideTypeStr(QStringLiteral("Edit_ViewerKey"));
    // Switching from a description guide to an arrow guide has to take the click monitor away
    // again, since this kind is not closed by a press anywhere.
    EXPECT_FALSE(guide->hasMonitor());
    const QRectF panel = guide->bottomLeftFrame(guide->arrowGuideView());
    // The panel is centred under the top bar's rectangle: its middle is 400 + 60 / 2 = 430, less
    // half of the panel's width of 210. Its upper edge touches the rectangle's lower edge at 520.
    EXPECT_EQ(panel.x(), 430 - 105);
    EXPECT_EQ(panel.width(), 210);
    EXPECT_EQ(panel.y() + panel.height(), 520 - 0); // top of the panel at minY(R)
    shoot(guide, "guide-arrow");

    guide->setGuideTypeStr(QStringLiteral("Edit_Effect_TransitionsKey"));
    EXPECT_EQ(guide->bottomLeftFrame(guide->transitionView()), QRectF(112, 28, 345, 312));
    EXPECT_EQ(guide->transitionSkipBtn()->text(), QStringLiteral("Skip (1/2)"));
    EXPECT_EQ(guide->transitionOKBtn()->text(), QStringLiteral("Next Step"));
    shoot(guide, "guide-transitions");
    // The same button serves both steps. On the first it moves on to the second, and on the second
    // it closes the guide.
    guide->transitionBtnClicked(guide->transitionOKBtn());
    EXPECT_EQ(guide->transitionSkipBtn()->text(), QStringLiteral("Skip (2/2)"));
    EXPECT_EQ(guide->transitionOKBtn()->text(), QStringLiteral("Close"));
    // Relabelling for a new language must not send the user back to the first step.
    guide->updateLanguage();
    EXPECT_EQ(guide->transitionStepIndex(), 2);
    guide->transitionBtnClicked(guide->transitionOKBtn());
    EXPECT_EQ(closed, 1);
    // A guide window can still be had after the close.
    EXPECT_NE(APPGuideWindow::guideWindow(), nullptr);
}

// Checks the guide as a layer over a host window: what shows through it, and that one press closes
// it once and frees it.
TEST(GuideWindow, AFirstClickClosesADescriptionGuideThatDimsOnlyItsWindow)
{
    // A window of its own colour with a control under the guide; rectangles from the bottom left.
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, QColor(250, 250, 250));
    host.setPalette(palette);
    host.resize(700, 460);
    auto* under = new QPushButton(QStringLiteral("Under"), &host);
    under->setGeometry(600, 20, 80, 30);
    host.show();

    struct Rects : APPGuideWindowDelegate {
        QRectF guideWindowDidGetTrackCropRect(APPGuideWindow*) override { return {30, 20, 500, 110}; }
        QRectF guideWindowDidGetTopbarCropRect(APPGuideWindow*) override { return {300, 410, 50, 30}; }
        // The source type rectangle is not overridden here, so the delegate's own default answers
        // if it is asked for.
        QRectF guideWindowDidGetSourceListCropRect(APPGuideWindow*) override { return {20, 300, 210, 60}; }
    } rects;
    // The QPointer turns null when the window is destroyed, which is how the end of its life is
    // observed further down.
    QPointer<APPGuideWindow> guide = APPGuideWindow::guideWindow();
    int closed = 0;
    guide->setGuideDelegate(&rects);
    guide->setCloseHander([&closed](APPGuideWindow*) { ++closed; });
    guide->attachTo(&host);
    guide->show();
    guide->setGuideTypeStr(QStringLiteral("Edit_ResourcesKey"));
    EXPECT_EQ(guide->parentWidget(), &host);
    EXPECT_EQ(guide->geometry(), host.rect());
    EXPECT_EQ(guide->window(), &host) << "a window of its own shows black without a compositor";

    // The window's own pixels show through, dimmed to a quarter outside the highlighted areas.
    const QImage seen = host.grab().toImage();
    // Picture rows count from the top, so (650, 300) lies 160 above the bottom and outside the
    // three rectangles. A background of 250 dimmed to a quarter gives about 62.
    const QColor dimmed = seen.pixelColor(650, 300);
    EXPECT_NEAR(dimmed.red(), 250 / 4, 3);
    // The delegate's y is turned into a picture row by subtracting it from the height of 460. Row
    // 390 is 70 from the bottom, inside the tracks' 20 to 130, and on the next line row 35 is 425
    // from the bottom, inside the bar's 410 to 440.
    EXPECT_NEAR(seen.pixelColor(100, 460 - 20 - 50).red(), 250, 1) << "inside the tracks' area";
    EXPECT_NEAR(seen.pixelColor(320, 460 - 410 - 15).red(), 250, 1) << "inside the top bar's area";

    // A left press anywhere closes the guide; the monitor that saw it is gone before the release.
    const QPoint at(640, 35);
    QMouseEvent press(QEvent::MouseButtonPress, at, under->mapToGlobal(at - under->pos()), Qt::LeftButton,
                      Qt::LeftButton, {});
    // The press goes to the button beneath and not to the guide, so the guide has to notice events
    // meant for other widgets.
    QApplication::sendEvent(under, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, under->mapToGlobal(at - under->pos()), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(under, &release);
    // The release that follows must not count as a second close.
    EXPECT_EQ(closed, 1);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        // Deferred deletions are not carried out by simply processing events at this level, so
        // they are sent explicitly on each turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return guide.isNull();
    }));
    // The next guide is a new one, with a monitor of its own.
    APPGuideWindow* next = APPGuideWindow::guideWindow();
    EXPECT_TRUE(next->hasMonitor());
    next->skipAction();
    // Lets a deletion left by the skip run now, so that this guide does not reach into a later
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Steps a made-up clock through the schedule. The times are in seconds and passed in, so nothing
// waits or depends on the real date.
TEST(RateWindow, ScheduleTable)
{
    BundleInfo::main().shortVersion = QStringLiteral("2.3.1");
    RateWindow* window = RateWindow::window();
    // The window lives for the process: it starts from nothing stored, as at a first start.
    foundation::UserDefaults::standardUserDefaults().removeObject(QStringLiteral("kAppStoreRateInfoKey"));
    // Reads the store again, which drops what an earlier use left in the window's memory.
    window->loadData();
    const double day = 86400;
    const double t0 = 1.8e9;
    // The count goes up when the window is shown. The second showing needs 5 days after the first,
    // so 4.9 is too early. The next two need 10 days after the one before: day 14 is 9 days after
    // day 5, while day 15 and day 25 are just enough. After four showings even day 200 adds none.
    const struct {
        double at;
        qint64 count;
    } steps[] = {{t0, 1}, {t0 + 4.9 * day, 1}, {t0 + 5 * day, 2}, {t0 + 14 * day, 2},
                 {t0 + 15 * day, 3}, {t0 + 25 * day, 4}, {t0 + 200 * day, 4}};
    for (const auto& step : steps) {
        window->checkAndShowAt(step.at);
        EXPECT_EQ(window->info().value(QStringLiteral("kAppStoreRatePopVersionCountKey")).toLongLong(), step.count)
            << step.at - t0;
    }
    shoot(window, "rate");
    EXPECT_EQ(window->info().value(QStringLiteral("kAppStoreRatePopCountKey")).toLongLong(), 4);
    // A newer minor version starts again; the total goes on.
    BundleInfo::main().shortVersion = QStringLiteral("2.4");
    // Going from 2.3 to 2.4 allows a new round one day after the last check: the count for the
    // version restarts at 1 while the total rises from 4 to 5.
    window->checkAndShowAt(t0 + 201 * day);
    EXPECT_EQ(window->info().value(QStringLiteral("kAppStoreRatePopVersionCountKey")).toLongLong(), 1);
    EXPECT_EQ(window->info().value(QStringLiteral("kAppStoreRatePopCountKey")).toLongLong(), 5);
    UrlCatcher urls;
    window->rateAction();
    // Nearly 200 days later the second showing would be long due. The count stays at 1 because the
    // user has chosen to rate.
    window->checkAndShowAt(t0 + 400 * day);
    EXPECT_EQ(window->info().value(QStringLiteral("kAppStoreRatePopVersionCountKey")).toLongLong(), 1);
    // value(0) gives an empty URL when nothing was opened, so a missing page fails the comparison
    // without reading past the list.
    EXPECT_EQ(urls.opened.value(0), QUrl(BundleInfo::main().productPage));
    window->hide();
}

TEST(RateWindow, VersionsCompareAsPairsAndSurveysByRegion)
{
    // Major numbers are compared first, then minor ones, as numbers: 10.0 is newer than 9.9, and
    // 2.5 is older than 3.1 despite its larger minor part. A third part is ignored, a missing
    // minor part counts as 0, and with nothing recorded the running version is newer.
    const struct {
        const char* running;
        const char* recorded;
        bool newer;
    } cases[] = {{"2.5", "3.1", false}, {"3.0", "2.4", true}, {"2.4", "2.3", true}, {"2.3.9", "2.3.1", false},
                 {"10.0", "9.9", true}, {"2", "2.0", false}, {"2.1", "", true}};
    for (const auto& c : cases)
        EXPECT_EQ(RateWindow::isNewerVersion(QString::fromLatin1(c.running), QString::fromLatin1(c.recorded)), c.newer)
            << c.running << " " << c.recorded;
    // The region decides and not the language: en_TW is an English locale and still gets the
    // Chinese survey.
    for (const char* name : {"zh_CN", "zh_HK", "en_TW"})
        EXPECT_EQ(RateWindow::questionnaireFor(QString::fromLatin1(name)), BundleInfo::main().surveyChinese);
    for (const char* name : {"en_US", "de_DE"})
        EXPECT_EQ(RateWindow::questionnaireFor(QString::fromLatin1(name)), BundleInfo::main().surveyOther);
}

TEST(UserConnectWindow, SubscribesOnlyValidAddressesOverHttps)
{
    HttpStub stub;
    UserConnectWindow* prompt = UserConnectWindow::window();
    prompt->checkAndShow();
    shoot(prompt, "newsletter");
    int closed = 0;
    prompt->setCloseHandle([&closed] { ++closed; });
    // An address that is not https is never used.
    TavloServerManager::manager().setBaseAddress(stub.url(QString()));
    // The first two fail as addresses, being empty and without a dot in the domain. The third is
    // well formed, so there just the base address can hold the request back.
    for (const char* address : {"", "someone@nodot", "reader@tavlo.example"}) {
        prompt->emailField()->setText(QString::fromLatin1(address));
        prompt->subscribtnClicked();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(stub.requests().isEmpty());
    // A refused attempt leaves the prompt open, so the user can correct the address.
    EXPECT_TRUE(prompt->isVisible());
    prompt->close();
    EXPECT_EQ(closed, 1);
    // Closing does not free the prompt, so the test does. Its close handler refers to a local
    // counter and must not outlive it.
    delete prompt;
}

TEST(HelpWindow, OneWindowAtATimeOpeningItsPageInTheBrowser)
{
    // In place before the first page is loaded, so no real browser is started.
    UrlCatcher urls;
    HelpWindow* first = HelpWindow::window();
    first->loadURLString(QStringLiteral("https://www.tavlo.com/tavloeditor/faq"));
    first->show();
    // Asked for while the first window is still showing, which makes the second one the current
    // window.
    HelpWindow* second = HelpWindow::window();
    second->loadURLString(QStringLiteral("https://www.tavlo.com/tavloeditor/faq?editor=9"));
    second->show();
    shoot(second, "help");
    QCoreApplication::processEvents();
    EXPECT_EQ(HelpWindow::current(), second);
    EXPECT_TRUE(second->windowTitle().endsWith(QStringLiteral("User Guide")));
    // Two windows give two addresses, so neither page was opened twice or left out.
    EXPECT_EQ(urls.opened.size(), 2);
    second->close();
}

// Opens the tray menu directly and then through the signal of the tray item, which needs no tray
// on the desktop.
TEST(TrayItem, MenuAndRecordingLookOpen)
{
    TavloStatusBar& bar = TavloStatusBar::statusBar();
    bar.setRecordtype(2);
    // popup returns at once, unlike exec, so the test can go on to look at the open menu.
    bar.menu()->popup(QPoint(40, 40));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.menu()->isVisible());
    shoot(bar.menu(), "tray-menu");
    bar.menu()->hide();
    // A left click is all many trays report: it opens the same menu.
    emit bar.mainItem()->activated(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.menu()->isVisible());
    bar.menu()->hide();
    // The menu was hidden just before, so it stays closed unless a double click opens it, which
    // must not happen.
    emit bar.mainItem()->activated(QSystemTrayIcon::DoubleClick);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar.menu()->isVisible());
    bar.setRecordtype(1);
    bar.setScreenRecording(true);
    bar.updateRecordTime(3725, 1);
    // The control view is grabbed on its own, after the recording state and time are set, to check
    // that it renders with them.
    shoot(bar.mainControlView(), "tray-recording");
    // The bar is shared by the whole process, so it is left at type 0 and not in the type used for
    // recording.
    bar.setRecordtype(0);
}

