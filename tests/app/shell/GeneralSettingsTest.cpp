/*
 * Checks GeneralSettings against a defaults file in a temporary folder, so what counts is what
 * reaches the disk. A test writes through the setters, or puts a raw dictionary under the settings
 * key, then builds another UserDefaults or GeneralSettings over the same store and compares. Hot
 * keys go to a recording backend that replaces the grabbing one. The default locale, Qt's own
 * texts, the hot key backend and the sleep assertion belong to the whole process, so the tests
 * that touch them put them back or start by clearing them.
 */
#include "shell/GeneralSettings.h"

#include "platform/foundation/UserDefaults.h"
#include "shell/HotKey.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

namespace {
// All settings live in one dictionary under this key; the tests seed and inspect that dictionary
// directly, past the accessors.
const QString kInfoKey = QStringLiteral("kGeneralSettingsInfoKey");

// A fresh folder for each test, removed with the object. It is declared before the UserDefaults
// and GeneralSettings that use it, so they are destroyed while the folder still exists.
struct Store {
    QTemporaryDir dir;
    // Only builds the name and creates nothing, so the first UserDefaults opened on it finds no
    // file.
    QString path() const { return dir.path() + QStringLiteral("/defaults.plist"); }
};

// Records registrations instead of grabbing keys.
struct RecordedHotKeys {
    // Pairs of key code and modifier mask in the order they were registered; the tests clear the
    // list between steps so that each check sees only its own registrations.
    QList<std::pair<uint32_t, uint32_t>> grabbed;
    int ungrabbed = 0;
    RecordedHotKeys()
    {
        // Both functions capture `this`, so the backend must not outlive this object; the
        // destructor sees to that.
        HotKey::setBackend(
            [this](uint32_t code, uint32_t mask) {
                grabbed.append({code, mask});
                // The answer must be a real reference rather than null, since a test later tells a
                // filled slot from an empty one by it.
                auto ref = std::make_shared<HotKeyRegistration>();
                ref->keyCode = code;
                ref->modifiers = mask;
                return ref;
            },
            [this](const HotKeyRef&) { ++ungrabbed; });
    }
    ~RecordedHotKeys() { HotKey::setBackend({}, {}); }
};
} // namespace

TEST(GeneralSettings, AFreshStoreWritesNineEntriesAndSurvivesARestart)
{
    Store store;
    {
        // The inner block ends the first settings object and its defaults before the file is
        // opened again, so the second half sees what was written and not what was still in memory.
        foundation::UserDefaults defaults(store.path());
        GeneralSettings settings(defaults);
        // Read before any setter has run: the constructor alone has filled the store, with the
        // version counted among the nine entries.
        const QVariantMap written = defaults.dictionaryForKey(kInfoKey);
        EXPECT_EQ(written.size(), 9);
        EXPECT_EQ(written.value(QStringLiteral("kGeneralSettingsVersionKey")).toInt(), 1);
        // A shortcut is a list of symbols, modifiers first and the key last.
        EXPECT_EQ(settings.pausingCuts(), (QStringList{QStringLiteral("⌘"), QStringLiteral("1")}));
        EXPECT_EQ(settings.stopCuts(), (QStringList{QStringLiteral("⌘"), QStringLiteral("2")}));
        EXPECT_TRUE(settings.showTimerAnimated());
        EXPECT_TRUE(settings.captureMouseClick());
        EXPECT_TRUE(settings.enabledRecordShortCut());
        EXPECT_EQ(settings.recordFileType(), 0);
        EXPECT_EQ(settings.recordQuality(), 1);
        EXPECT_EQ(settings.recordAudioType(), 0u);
        EXPECT_EQ(settings.lastRecordFrame(), QRectF());
        settings.setLastRecordFrame(QRectF(10, 20, 300, 200));
        settings.setRecordQuality(2);
        settings.setScreenRecordDuration(5400);
        settings.setLanguage(QStringLiteral("简体中文"));
        settings.setDefaultProjectPath(store.dir.path());
    }
    foundation::UserDefaults reread(store.path());
    GeneralSettings restarted(reread);
    EXPECT_EQ(restarted.lastRecordFrame(), QRectF(10, 20, 300, 200));
    EXPECT_EQ(restarted.recordQuality(), 2);
    EXPECT_EQ(restarted.screenRecordDuration(), 5400);
    EXPECT_EQ(restarted.language(), QStringLiteral("简体中文"));
    // The project folder is kept in memory only.
    EXPECT_TRUE(restarted.defaultProjectPath().endsWith(QStringLiteral("/Tavlo Editor/Project")));
}

TEST(GeneralSettings, VersionZeroKeepsLanguageAndFoldersAndResetsTheRecorderChoices)
{
    Store store;
    {
        foundation::UserDefaults defaults(store.path());
        // File type 7 and quality 0 both differ from the defaults 0 and 1, so a reset shows in
        // both. Language and audio folder also differ from what a fresh store would give, so
        // keeping them shows too.
        defaults.setObject(QVariantMap{{QStringLiteral("kGeneralSettingsVersionKey"), 0},
                                       {QStringLiteral("kGeneralSettingsLanguageKey"), QStringLiteral("繁體中文")},
                                       {QStringLiteral("kGeneralSettingsDefaultAudioPathKey"), store.dir.path() + QStringLiteral("/a")},
                                       {QStringLiteral("kGeneralSettingsRecordFileTypeKey"), 7},
                                       {QStringLiteral("kGeneralSettingsRecordQualityKey"), 0}},
                           kInfoKey);
        defaults.synchronize();
    }
    foundation::UserDefaults defaults(store.path());
    GeneralSettings settings(defaults);
    EXPECT_EQ(settings.language(), QStringLiteral("繁體中文"));
    EXPECT_EQ(settings.defaultAudioPath(), store.dir.path() + QStringLiteral("/a"));
    // Saved at once: a second reader of the file sees the migration.
    foundation::UserDefaults reread(store.path());
    const QVariantMap stored = reread.dictionaryForKey(kInfoKey);
    EXPECT_EQ(stored.value(QStringLiteral("kGeneralSettingsVersionKey")).toInt(), 1);
    EXPECT_EQ(stored.value(QStringLiteral("kGeneralSettingsRecordFileTypeKey")).toInt(), 0);
    EXPECT_EQ(stored.value(QStringLiteral("kGeneralSettingsRecordQualityKey")).toInt(), 1);
    // The five seeded entries are still the only ones: the migration changes values in place and
    // does not fill the dictionary up to the nine of a fresh store.
    EXPECT_EQ(stored.size(), 5);
}

TEST(GeneralSettings, ACorruptStoreStartsFromTheDefaultsAndWrongKindsConvert)
{
    Store store;
    {
        foundation::UserDefaults defaults(store.path());
        // A text where the dictionary should be. The constructor treats it like an empty store and
        // writes the nine defaults over it.
        defaults.setObject(QStringLiteral("not a dictionary"), kInfoKey);
        defaults.synchronize();
    }
    foundation::UserDefaults defaults(store.path());
    GeneralSettings settings(defaults);
    EXPECT_EQ(defaults.dictionaryForKey(kInfoKey).size(), 9);
    // A shortcut stored as a text reads as no shortcut, a quality stored as a text converts.
    defaults.setObject(QVariantMap{{QStringLiteral("kGeneralSettingsVersionKey"), 1},
                                   {QStringLiteral("kGeneralSettingsRecordPauseCutsKey"), QStringLiteral("⌘1")},
                                   {QStringLiteral("kGeneralSettingsRecordQualityKey"), QStringLiteral("2")}},
                       kInfoKey);
    // Built over the same defaults object, so it reads the dictionary just replaced. With version
    // 1 no migration runs, and the text "2" arrives as 2 instead of the default 1.
    GeneralSettings reloaded(defaults);
    EXPECT_TRUE(reloaded.pausingCuts().isEmpty());
    EXPECT_EQ(reloaded.recordQuality(), 2);
}

TEST(GeneralSettings, LanguageResolutionAndLookups)
{
    Store store;
    foundation::UserDefaults defaults(store.path());
    GeneralSettings settings(defaults);
    // Qt compares a null and an empty string as equal, so this check alone would let a null answer
    // pass; the next one rules it out.
    EXPECT_EQ(settings.localizedString(QString()), QString(QLatin1String("")));
    EXPECT_FALSE(settings.localizedString(QString()).isNull());

    // A default-constructed QLocale copies the current default. It is kept to be put back below,
    // because the default holds for the whole process.
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("zh_TW")));
    // Until setLanguage is called, language() follows the default locale at each call: the same
    // object answers differently after each change, and a locale that is not Chinese, such as
    // de_DE, gives English.
    EXPECT_EQ(settings.language(), QStringLiteral("繁體中文"));
    EXPECT_EQ(settings.localizedString(QStringLiteral("Save")), QStringLiteral("儲存"));
    QLocale::setDefault(QLocale(QStringLiteral("zh_CN")));
    EXPECT_EQ(settings.language(), QStringLiteral("简体中文"));
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(settings.language(), QStringLiteral("English"));
    QLocale::setDefault(saved);

    const struct {
        const char* language;
        const char* text;
    } cases[] = {{"简体中文", "保存"}, {"繁體中文", "儲存"}, {"English", "Save"}, {"Deutsch", "Save"}};
    for (const auto& c : cases) {
        settings.setLanguage(QString::fromUtf8(c.language));
        EXPECT_EQ(settings.localizedString(QStringLiteral("Save")), QString::fromUtf8(c.text)) << c.language;
    }
    // A key the table lacks shows the English text.
    EXPECT_EQ(settings.localizedString(QStringLiteral("No Such Text 4711")), QStringLiteral("No Such Text 4711"));
}

// Qt's own dialogs and standard buttons speak the chosen language too.
TEST(GeneralSettings, QtsOwnTextsFollowTheChosenLanguage)
{
    Store store;
    foundation::UserDefaults defaults(store.path());
    GeneralSettings settings(defaults);
    const struct {
        const char* language;
        const char* open;
    } cases[] = {{"简体中文", "打开"}, {"繁體中文", "開啟"}, {"English", "Open"}};
    for (const auto& c : cases) {
        settings.setLanguage(QString::fromUtf8(c.language));
        // A new button box for each language, so its text is looked up after the change.
        QDialogButtonBox buttons(QDialogButtonBox::Open);
        // The text may carry an ampersand that marks the mnemonic, depending on the platform, so
        // it is taken out before comparing.
        EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QString::fromUtf8(c.open))
            << c.language;
    }
    // The button boxes above never saw the settings object, so the choice acts on the whole
    // application; it is cleared here for the tests that follow.
    settings.setLanguage(QString());
}

TEST(GeneralSettings, FoldersHonourTheStoredChoicesAndReportFailures)
{
    Store store;
    foundation::UserDefaults defaults(store.path());
    GeneralSettings settings(defaults);
    EXPECT_TRUE(settings.defaultScreenShotPath().endsWith(QStringLiteral("/Tavlo Editor/ScreenShots")));
    // Neither "shots" nor "deeper" exists yet, so the missing parent has to be created as well.
    const QString shots = store.dir.path() + QStringLiteral("/shots/deeper");
    settings.setDefaultScreenShotPath(shots);
    EXPECT_EQ(settings.defaultScreenShotPath(), shots);
    EXPECT_TRUE(QDir(shots).exists());
    EXPECT_TRUE(settings.defaultVideoPath().endsWith(QStringLiteral("/Tavlo Editor/Record/Video")));
    // Unlike the other folders, the one for GIFs has no default and stays empty until it is
    // chosen.
    EXPECT_TRUE(settings.defaultGIFPath().isEmpty());

    // A folder below a plain file cannot be made: the path is answered and the failure reported.
    QFile blocker(store.dir.path() + QStringLiteral("/file"));
    // Opening for writing creates the empty file that blocks the folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(ensureFolder(blocker.fileName() + QStringLiteral("/sub")));
    settings.setDefaultAudioPath(blocker.fileName() + QStringLiteral("/sub"));
    EXPECT_EQ(settings.defaultAudioPath(), blocker.fileName() + QStringLiteral("/sub"));
}

TEST(GeneralSettings, DevicesAndScheduledStart)
{
    Store store;
    foundation::UserDefaults defaults(store.path());
    GeneralSettings settings(defaults);
    // Connected devices are asked for through functions. Here one microphone is connected and no
    // output, so a stored output cannot be found among them.
    settings.setDeviceLists([] { return QList<AudioDeviceRecord>{{QStringLiteral("mic-7"), QStringLiteral("Desk Mic")}}; },
                            [] { return QList<AudioDeviceRecord>{}; });
    settings.setInputDevice(AudioDeviceRecord{QStringLiteral("mic-7"), QStringLiteral("Desk Mic")});
    ASSERT_TRUE(settings.inputDevice().has_value());
    EXPECT_EQ(settings.inputDeviceName(), QStringLiteral("Desk Mic"));
    settings.setOutputDevice(AudioDeviceRecord{QStringLiteral("out-3"), QStringLiteral("Speakers")});
    EXPECT_FALSE(settings.outputDevice().has_value()); // not connected
    // Clearing the device removes both of its entries from the dictionary instead of storing empty
    // texts.
    settings.setInputDevice(std::nullopt);
    EXPECT_FALSE(defaults.dictionaryForKey(kInfoKey).contains(QStringLiteral("kGeneralSettingsInputAudioUIDKey")));
    EXPECT_FALSE(defaults.dictionaryForKey(kInfoKey).contains(QStringLiteral("kGeneralSettingsInputAudioNameKey")));

    // With no start time set the answer is taken from the present moment, so only its range can be
    // checked: 0 up to, but not including, the 86400 seconds of a day.
    const qint64 now = settings.screenStartTimer();
    EXPECT_GE(now, 0);
    EXPECT_LT(now, 86400);
    settings.setScreenStartTimer(50709);
    EXPECT_EQ(settings.screenStartTimer(), 50709);

    // The assertion ID is static and shared by all settings objects, so anything an earlier test
    // left is released first; 0 means none is held.
    settings.stopPreventSystemSleep();
    EXPECT_EQ(GeneralSettings::sleepAssertionID(), 0u);
    settings.setDisableSystemSleep(true);
    EXPECT_NE(GeneralSettings::sleepAssertionID(), 0u);
    settings.setDisableSystemSleep(false);
    EXPECT_EQ(GeneralSettings::sleepAssertionID(), 0u);
}

TEST(GeneralSettings, ShortcutRegistrationFollowsTheSwitch)
{
    // Declared before the settings, so the recording backend is in place when they are built and
    // still there when they are destroyed.
    RecordedHotKeys keys;
    Store store;
    foundation::UserDefaults defaults(store.path());
    GeneralSettings settings(defaults);
    EXPECT_TRUE(keys.grabbed.isEmpty()); // registration starts switched off
    // The default cuts are ⌘1 for pause and ⌘2 for stop. "2" has the codes 19 and 84, "1" has 18
    // and 83, and ⌘ alone is mask 256, which makes four registrations.
    settings.setRegistShortCuts(true);
    // Stop first, then pause; each digit on the main row and the keypad.
    EXPECT_EQ(keys.grabbed, (QList<std::pair<uint32_t, uint32_t>>{{19, 256}, {84, 256}, {18, 256}, {83, 256}}));
    keys.grabbed.clear();
    // With the switch on, a new cut is registered at once, and the stop cut is not registered
    // again. The mask is 4096 for ⌃ plus 512 for ⇧, 4608; F5 has the single code 96, so the second
    // slot stays empty.
    settings.setPausingCuts({QStringLiteral("⌃"), QStringLiteral("⇧"), QStringLiteral("F5")});
    EXPECT_EQ(keys.grabbed, (QList<std::pair<uint32_t, uint32_t>>{{96, 4608}}));
    ASSERT_TRUE(settings.pauseHotKeyRefs()[0]);
    EXPECT_FALSE(settings.pauseHotKeyRefs()[1]);

    // An unknown key symbol registers nothing (it would grab "a").
    keys.grabbed.clear();
    settings.setStopCuts({QStringLiteral("⌘"), QStringLiteral("Q")});
    EXPECT_TRUE(keys.grabbed.isEmpty());

    settings.setRegistShortCuts(false);
    for (const HotKeyRef& ref : settings.pauseHotKeyRefs())
        EXPECT_FALSE(ref);
    for (const HotKeyRef& ref : settings.stopHotKeyRefs())
        EXPECT_FALSE(ref);
}

// Rows that once shared one entry of the tables (the first text of each was lost), and texts the views look up
// that the tables once lacked (a key kept padded or broken over lines included): each shows its own translation.
TEST(GeneralSettings, EveryLookedUpTextHasItsOwnRowInBothChineseTables)
{
    Store store;
    foundation::UserDefaults defaults(store.path());
    GeneralSettings settings(defaults);
    // Keys are matched exactly: " Cancel " needs its outer blanks, the sound card text its line
    // break, and "%1" comes back unfilled for the caller to replace.
    const struct {
        const char* key;
        const char* simplified;
        const char* traditional;
    } cases[] = {
        {"Select Area", "选择区域", "選擇區域"},
        {"Advanced", "高级", "進階"},
        {"Audio Detection", "音频检测", "音訊偵測"},
        {"Transform", "变换", "變換"},
        {"The name '%1' is already taken. Please choose a different name.", "名称“%1”已被使用，请换一个名称。",
         "名稱「%1」已被使用，請換一個名稱。"},
        {"Remove the color", "删除颜色", "刪除顏色"},
        {"Brightness", "亮度", "亮度"},
        {"Kodak 5218", "柯达 5218", "柯達 5218"},
        {"Delete (⌫)", "删除 (⌫)", "刪除 (⌫)"},
        {"Mask", "蒙版", "遮罩"},
        {" Cancel ", " 取消 ", " 取消 "},
        {"No sound card detected. It will cause to sound\nrecording failure. Do you want to fix it?",
         "未检测到声卡，这将导致声音\n录制失败。是否立即修复？", "未偵測到音效卡，這將導致聲音\n錄製失敗。是否立即修復？"},
    };
    // The language changes twice for each row, so a lookup that held on to the previous table
    // would fail.
    for (const auto& c : cases) {
        settings.setLanguage(QStringLiteral("简体中文"));
        EXPECT_EQ(settings.localizedString(QString::fromUtf8(c.key)), QString::fromUtf8(c.simplified)) << c.key;
        settings.setLanguage(QStringLiteral("繁體中文"));
        EXPECT_EQ(settings.localizedString(QString::fromUtf8(c.key)), QString::fromUtf8(c.traditional)) << c.key;
    }
}
