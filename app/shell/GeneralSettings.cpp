/*
 * Keeps the preferences in one dictionary, settingsInfo_, which is read from the store at
 * construction and written back whole under a single key. Typed getters read an entry and supply a
 * fallback where one is needed; the setters change entries and save. The chosen language decides
 * which translation table localizedString() searches and which translators installLanguageTable()
 * gives to Qt. The shortcut lists are split into modifiers and a key and kept registered through
 * pauseRefs_ and stopRefs_. Device choices are stored by identifier and matched against the lists
 * that setDeviceLists() supplies.
 */
#include "shell/GeneralSettings.h"

#include "Core/Project/NSStringGeometry.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/BundleInfo.h"
#include "shell/KeyCodes.h"
#include "uikit/Localized.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTime>
#include <QCoreApplication>
#include <QTranslator>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// This key names the dictionary in the store; the ones below name entries inside it. Their exact
// spelling is part of the saved format, so a renamed key no longer finds the value saved under the
// old one.
const QString kInfoKey = QStringLiteral("kGeneralSettingsInfoKey");
const QString kVersionKey = QStringLiteral("kGeneralSettingsVersionKey");
const QString kLanguageKey = QStringLiteral("kGeneralSettingsLanguageKey");
const QString kShowTimerKey = QStringLiteral("kGeneralSettingsShowTimerAnimatedKey");
const QString kMouseClickKey = QStringLiteral("kGeneralSettingsCaptureMouseClickKey");
const QString kShortCutEnabledKey = QStringLiteral("kGeneralSettingsEnabledRecordShortCutKey");
const QString kPauseCutsKey = QStringLiteral("kGeneralSettingsRecordPauseCutsKey");
const QString kStopCutsKey = QStringLiteral("kGeneralSettingsRecordStopCutsKey");
const QString kFileTypeKey = QStringLiteral("kGeneralSettingsRecordFileTypeKey");
const QString kQualityKey = QStringLiteral("kGeneralSettingsRecordQualityKey");
const QString kAudioTypeKey = QStringLiteral("kGeneralSettingsRecordAudioTypeKey");
const QString kStartTimerKey = QStringLiteral("kGeneralSettingsScreenStartTimerKey");
const QString kScreenDurationKey = QStringLiteral("kGeneralSettingsScreenRecordDurationKey");
const QString kAudioDurationKey = QStringLiteral("kGeneralSettingsAudioRecordDurationKey");
const QString kAutoAudioKey = QStringLiteral("kGeneralSettingsUseAutoAudioSettingKey");
const QString kInputUIDKey = QStringLiteral("kGeneralSettingsInputAudioUIDKey");
const QString kInputNameKey = QStringLiteral("kGeneralSettingsInputAudioNameKey");
const QString kOutputUIDKey = QStringLiteral("kGeneralSettingsOutputAudioUIDKey");
const QString kOutputNameKey = QStringLiteral("kGeneralSettingsOutputAudioNameKey");
const QString kRememberPositionKey = QStringLiteral("kGeneralSettingsRememberLastRecordPositionKey");
const QString kLastFrameKey = QStringLiteral("kGeneralSettingsLastRecordFrameKey");
const QString kLastScreenKey = QStringLiteral("kGeneralSettingsLastRecordScreenIDKey");
const QString kShotPathKey = QStringLiteral("kGeneralSettingsDefaultScreenShotathKey");
const QString kAudioPathKey = QStringLiteral("kGeneralSettingsDefaultAudioPathKey");
const QString kVideoPathKey = QStringLiteral("kGeneralSettingsDefaultVideoPathKey");
const QString kGifPathKey = QStringLiteral("kGeneralSettingsDefaultGifPathKey");
const QString kMuteRecordingKey = QStringLiteral("kGeneralSettingsProjectMuteRecordingKey");

// These names are both what is stored and what the preferences window offers in its combo box, so
// the two lists must stay identical.
const QString kEnglish = QStringLiteral("English");
const QString kSimplified = QStringLiteral("简体中文");
const QString kTraditional = QStringLiteral("繁體中文");

// A table loaded once under its name; null when `load` finds none.
QTranslator* cachedTable(const QString& name, const std::function<bool(QTranslator&)>& load)
{
    // The tables stay in this static map, so the plain pointers handed out remain valid after the
    // lock is released. The mutex is held while load runs and is not recursive, so load must not
    // call cachedTable() itself.
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<QTranslator>> tables;
    std::lock_guard lock(mutex);
    auto found = tables.find(name);
    if (found == tables.end()) {
        auto translator = std::make_shared<QTranslator>();
        // A failed load is remembered as null as well, so a missing file is looked for once and
        // not at each text.
        if (!load(*translator))
            translator.reset();
        found = tables.insert(name, translator);
    }
    return found->get();
}

// The "Localizable" table of one language folder.
QTranslator* tableOfFolder(const QString& folder)
{
    return cachedTable(folder, [&](QTranslator& table) {
        // For the folder "zh-Hans" this asks for the resource "zh-Hans.lproj/Localizable" of type
        // "qm". An empty path makes the load fail, and the cache then holds null.
        const QString path = foundation::Resources::pathForResource(folder + QStringLiteral(".lproj/Localizable"),
                                                                    QStringLiteral("qm"));
        return !path.isEmpty() && table.load(path);
    });
}

// Qt's own texts in that language (its file and colour dialogs, standard buttons), from the system's Qt
// translations; English needs none.
QTranslator* qtTableOfFolder(const QString& folder)
{
    const QString locale = folder == QLatin1String("zh-Hans")   ? QStringLiteral("zh_CN")
                           : folder == QLatin1String("zh-Hant") ? QStringLiteral("zh_TW")
                                                                : QString();
    if (locale.isEmpty())
        return nullptr;
    // The "qtbase_" prefix keeps these entries apart from the application's own tables, which
    // share the cache under their bare folder names.
    return cachedTable(QStringLiteral("qtbase_") + locale, [&](QTranslator& table) {
        return table.load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    });
}

QString lookUp(const QString& folder, const QString& key)
{
    // A table that lacks the key, or a folder that is missing, shows the English text.
    const QTranslator* table = tableOfFolder(folder);
    // The context "Localizable" must be the one the tables were built with, or no key is found. An
    // empty translation counts as none.
    const QString text = table ? table->translate("Localizable", key.toUtf8().constData()) : QString();
    return text.isEmpty() ? key : text;
}

// A name that is neither of the two Chinese ones, an unknown one included, gives the English
// folder.
QString languageFolder(const QString& name)
{
    return name == kSimplified    ? QStringLiteral("zh-Hans")
           : name == kTraditional ? QStringLiteral("zh-Hant")
                                  : QStringLiteral("en");
}

// The language folder the system's preferred languages choose among the three.
QString systemFolder()
{
    // The first language that matches wins: for "fr-FR", "zh-TW", "en-US" the French entry is
    // passed over and "zh-TW" gives zh-Hant, before English is reached. A list with neither
    // Chinese nor English ends in English.
    for (const QString& name : QLocale().uiLanguages()) {
        const QString lower = name.toLower();
        if (lower.startsWith(QLatin1String("zh"))) {
            // Chinese is taken as traditional by its script or region mark: "zh-TW" contains "tw"
            // and gives zh-Hant, while "zh-CN" has none of the marks and gives zh-Hans.
            const bool traditional = lower.contains(QLatin1String("hant")) || lower.contains(QLatin1String("tw")) ||
                                     lower.contains(QLatin1String("hk")) || lower.contains(QLatin1String("mo"));
            return traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
        }
        if (lower.startsWith(QLatin1String("en")))
            return QStringLiteral("en");
    }
    return QStringLiteral("en");
}

// Zero means that no assertion is held, which is why the numbering below starts at 1.
std::atomic<quint32> sleepAssertion{0};
std::atomic<quint32> nextSleepAssertion{1};

// Accepts a list of variants or of strings; a value of another kind, such as a single string,
// gives an empty list, so a damaged entry reads as no shortcut.
QStringList textList(const QVariant& value)
{
    QStringList list;
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return list;
    for (const QVariant& item : value.toList())
        list.append(item.toString());
    return list;
}

} // namespace

// Returns whether the folder is there afterwards. An empty path is false at once, an existing
// folder true without further work, and otherwise the missing parents are created too. A failure
// is logged, so callers may ignore the result.
bool ensureFolder(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return !path.isEmpty();
    if (QDir().mkpath(path))
        return true;
    foundation::log("settings", QStringLiteral("cannot create the folder %1").arg(path), foundation::LogLevel::Error);
    return false;
}

// The object is made once, at the first call, and is not deleted, so the string provider can hold
// a plain pointer to it. Nothing the constructor runs may call defaults(), because the static
// would then be entered again while it is still being initialised.
GeneralSettings& GeneralSettings::defaults()
{
    static GeneralSettings* shared = [] {
        auto* settings = new GeneralSettings(foundation::UserDefaults::standardUserDefaults());
        uikit::setLocalizedStringProvider(
            [settings](const QString& key, const QString& desc) { return settings->localizedString(key, desc); });
        return settings;
    }();
    return *shared;
}

// Keeps a reference to the store, which must therefore outlive this object. loadSettings() comes
// last and may already register hot keys.
GeneralSettings::GeneralSettings(foundation::UserDefaults& store) : store_(store)
{
    // arg() applies to the literal alone, before the joining, so a "%1" in the videos path itself
    // would be left untouched.
    projectPath_ = foundation::AppFolders::videos() + QStringLiteral("/%1/Project").arg(BundleInfo::main().displayName);
    if (!QFileInfo::exists(projectPath_))
        ensureFolder(projectPath_);
    loadSettings();
}

// Gives back the registered hot keys, so that none stays registered after the object that holds
// their references is gone.
GeneralSettings::~GeneralSettings()
{
    for (HotKeyRef& ref : pauseRefs_)
        HotKey::unregistHotKey(ref);
    for (HotKeyRef& ref : stopRefs_)
        HotKey::unregistHotKey(ref);
}

// Replaces the whole dictionary, so entries not listed here are dropped. The language is among
// them: without an entry, language() follows the system. Version 1 keeps the migration in
// loadSettings() from running on these values.
void GeneralSettings::loadDefaultSettings()
{
    settingsInfo_ = QVariantMap{
        {kVersionKey, 1},
        {kShowTimerKey, true},
        {kMouseClickKey, true},
        {kShortCutEnabledKey, true},
        {kPauseCutsKey, QVariantList{QStringLiteral("⌘"), QStringLiteral("1")}},
        {kStopCutsKey, QVariantList{QStringLiteral("⌘"), QStringLiteral("2")}},
        {kFileTypeKey, 0},
        {kQualityKey, 1},
        {kAudioTypeKey, 0},
    };
    saveSettings();
}

void GeneralSettings::loadSettings()
{
    // A value of another kind than a dictionary (a damaged store) counts as none.
    const QVariant stored = store_.objectForKey(kInfoKey);
    if (stored.typeId() == QMetaType::QVariantMap)
        settingsInfo_ = stored.toMap();
    else
        loadDefaultSettings();
    bool migrated = false;
    // An absent version reads as 0. A dictionary without one and with quality 3 gets version 1,
    // file type 0 and quality 1, and keeps its other entries.
    if (value(kVersionKey).toLongLong() <= 0) {
        settingsInfo_.insert(kVersionKey, 1);
        settingsInfo_.insert(kFileTypeKey, 0);
        settingsInfo_.insert(kQualityKey, 1);
        migrated = true;
    }
    // Runs after the defaults and the migration are in place, because the shortcuts are read from
    // the dictionary.
    if (enabledRecordShortCut()) {
        registerHotKeyForShortInfo(pausingCuts(), pauseRefs_);
        registerHotKeyForShortInfo(stopCuts(), stopRefs_);
    }
    if (migrated)
        saveSettings();
}

// Writes the complete dictionary at each change, so a setter that touches several entries should
// change them all first and call this once.
void GeneralSettings::saveSettings()
{
    store_.setObject(settingsInfo_, kInfoKey);
    store_.synchronize();
}

// An invalid variant removes the entry, which is how a setting returns to its fallback; storing it
// would leave an entry without a value.
void GeneralSettings::setValue(const QString& key, const QVariant& value)
{
    if (value.isValid())
        settingsInfo_.insert(key, value);
    else
        settingsInfo_.remove(key);
    saveSettings();
}

// Without a stored choice the system's table is asked for "LanguageMark". If that table is missing
// or lacks the key, lookUp() returns "LanguageMark" itself, which matches neither comparison, and
// the result is English.
QString GeneralSettings::language() const
{
    const QString stored = value(kLanguageKey).toString();
    if (!stored.isEmpty())
        return stored;
    const QString mark = lookUp(systemFolder(), QStringLiteral("LanguageMark"));
    if (mark == QLatin1String("Simplified"))
        return kSimplified;
    if (mark == QLatin1String("Traditional"))
        return kTraditional;
    return kEnglish;
}

// A null name removes the choice, so the language follows the system again. The value is saved
// first because installLanguageTable() reads it through language(). No notification is posted
// here; GeneralSettingWindow::doneAction() does that after its call.
void GeneralSettings::setLanguage(const QString& language)
{
    setValue(kLanguageKey, language.isNull() ? QVariant() : QVariant(language));
    installLanguageTable();
}

// Searches the table of the chosen language; the second argument is not used. A null key gives an
// empty string that is not null, so it does not reach the lookup.
QString GeneralSettings::localizedString(const QString& key, const QString&) const
{
    if (key.isNull())
        return QString(QLatin1String(""));
    return lookUp(languageFolder(language()), key);
}

void GeneralSettings::installLanguageTable() const
{
    // The engine's views look their texts up through Qt's own translation, as Qt's dialogs do theirs.
    static QTranslator* installed[2] = {nullptr, nullptr};
    // Translators can only be installed into an existing application object. Without one nothing
    // is recorded in installed, so a later call still does the work.
    if (!QCoreApplication::instance())
        return;
    const QString folder = languageFolder(language());
    // Slot 0 is the application's table and slot 1 Qt's own. Since the tables are cached, the same
    // language gives the same pointers and the loop leaves them alone. Going from zh-Hans to
    // English removes the translator in slot 1 and installs none, as English has no table there.
    QTranslator* const wanted[2] = {tableOfFolder(folder), qtTableOfFolder(folder)};
    for (int i = 0; i < 2; ++i) {
        if (wanted[i] == installed[i])
            continue;
        if (installed[i])
            QCoreApplication::removeTranslator(installed[i]);
        if (wanted[i])
            QCoreApplication::installTranslator(wanted[i]);
        installed[i] = wanted[i];
    }
}

// Follows the system's languages and not the one chosen in the preferences, so its result can
// differ from that of localizedString().
QString GeneralSettings::bundleLocalizedString(const QString& key)
{
    return lookUp(systemFolder(), key);
}

// An entry that is absent reads as an invalid variant, so the plain getters from here on give
// false or 0 for it.
bool GeneralSettings::showTimerAnimated() const { return value(kShowTimerKey).toBool(); }
void GeneralSettings::setShowTimerAnimated(bool v) { setValue(kShowTimerKey, v); }
bool GeneralSettings::captureMouseClick() const { return value(kMouseClickKey).toBool(); }
void GeneralSettings::setCaptureMouseClick(bool v) { setValue(kMouseClickKey, v); }
bool GeneralSettings::enabledRecordShortCut() const { return value(kShortCutEnabledKey).toBool(); }
void GeneralSettings::setEnabledRecordShortCut(bool v) { setValue(kShortCutEnabledKey, v); }
int GeneralSettings::recordFileType() const { return value(kFileTypeKey).toInt(); }
void GeneralSettings::setRecordFileType(int v) { setValue(kFileTypeKey, v); }
int GeneralSettings::recordQuality() const { return value(kQualityKey).toInt(); }
void GeneralSettings::setRecordQuality(int v) { setValue(kQualityKey, v); }
quint64 GeneralSettings::recordAudioType() const { return value(kAudioTypeKey).toULongLong(); }
void GeneralSettings::setRecordAudioType(quint64 v) { setValue(kAudioTypeKey, qint64(v)); }

// Without a stored value the present time of day counts, in seconds since midnight: 14:30:05 gives
// 50400 + 1800 + 5 = 52205. It is not saved, so a later call returns a later number.
qint64 GeneralSettings::screenStartTimer() const
{
    const QVariant stored = value(kStartTimerKey);
    if (stored.isValid())
        return stored.toLongLong();
    const QTime now = QTime::currentTime();
    return now.hour() * 3600 + now.minute() * 60 + now.second();
}

void GeneralSettings::setScreenStartTimer(qint64 v) { setValue(kStartTimerKey, v); }
qint64 GeneralSettings::screenRecordDuration() const { return value(kScreenDurationKey).toLongLong(); }
void GeneralSettings::setScreenRecordDuration(qint64 v) { setValue(kScreenDurationKey, v); }
qint64 GeneralSettings::audioRecordDuration() const { return value(kAudioDurationKey).toLongLong(); }
void GeneralSettings::setAudioRecordDuration(qint64 v) { setValue(kAudioDurationKey, v); }
bool GeneralSettings::useAutoAudioSetting() const { return value(kAutoAudioKey).toBool(); }
void GeneralSettings::setUseAutoAudioSetting(bool v) { setValue(kAutoAudioKey, v); }
bool GeneralSettings::rememberLastRecordPosition() const { return value(kRememberPositionKey).toBool(); }
void GeneralSettings::setRememberLastRecordPosition(bool v) { setValue(kRememberPositionKey, v); }

// The frame is kept as text; with none stored the result is a null rectangle, which callers can
// tell apart with isNull().
QRectF GeneralSettings::lastRecordFrame() const
{
    const QString text = value(kLastFrameKey).toString();
    return text.isEmpty() ? QRectF() : rectValue(text);
}

void GeneralSettings::setLastRecordFrame(const QRectF& frame) { setValue(kLastFrameKey, stringFromRect(frame)); }
quint32 GeneralSettings::lastRecordScreenID() const { return value(kLastScreenKey).toUInt(); }
// The widening to a signed 64-bit number keeps the full unsigned range: 4294967295 stays positive
// and is read back unchanged.
void GeneralSettings::setLastRecordScreenID(quint32 v) { setValue(kLastScreenKey, qint64(v)); }
bool GeneralSettings::isProjectMuteRecording() const { return value(kMuteRecordingKey).toBool(); }
void GeneralSettings::setIsProjectMuteRecording(bool v) { setValue(kMuteRecordingKey, v); }

QString GeneralSettings::appName() const
{
    return BundleInfo::main().bundleName;
}

// The suffix carries "%1" for the application name: with the name "Demo", "/%1/Record/Audio"
// becomes "/Demo/Record/Audio" below the videos folder. Reading the setting creates the folder if
// needed, and the path is returned even when that fails.
QString GeneralSettings::folderSetting(const QString& key, const QString& fallbackSuffix) const
{
    QString path = value(key).toString();
    if (path.isEmpty())
        path = foundation::AppFolders::videos() + fallbackSuffix.arg(appName());
    ensureFolder(path);
    return path;
}

QString GeneralSettings::defaultScreenShotPath() const
{
    // The folder the user chose is the one snapshots go to.
    QString path = value(kShotPathKey).toString();
    // The fallback lies under application support and not under the videos folder, so
    // folderSetting() cannot be used here.
    if (path.isEmpty())
        path = foundation::AppFolders::applicationSupport() + QStringLiteral("/ScreenShots");
    ensureFolder(path);
    return path;
}

// An empty path removes the entry, and the getter then returns its fallback folder again. The
// audio, video and GIF setters do the same.
void GeneralSettings::setDefaultScreenShotPath(const QString& path)
{
    setValue(kShotPathKey, path.isEmpty() ? QVariant() : QVariant(path));
}

QString GeneralSettings::defaultAudioPath() const
{
    return folderSetting(kAudioPathKey, QStringLiteral("/%1/Record/Audio"));
}

void GeneralSettings::setDefaultAudioPath(const QString& path)
{
    setValue(kAudioPathKey, path.isEmpty() ? QVariant() : QVariant(path));
}

QString GeneralSettings::defaultVideoPath() const
{
    return folderSetting(kVideoPathKey, QStringLiteral("/%1/Record/Video"));
}

void GeneralSettings::setDefaultVideoPath(const QString& path)
{
    setValue(kVideoPathKey, path.isEmpty() ? QVariant() : QVariant(path));
}

// Unlike the other folder getters here, this one has no fallback and creates nothing: an unset
// folder comes back as an empty string, which callers have to handle.
QString GeneralSettings::defaultGIFPath() const { return value(kGifPathKey).toString(); }

void GeneralSettings::setDefaultGIFPath(const QString& path)
{
    setValue(kGifPathKey, path.isEmpty() ? QVariant() : QVariant(path));
}

// Takes functions and not finished lists, so each lookup asks for the devices anew. Until they are
// set, inputDevice() and outputDevice() find nothing.
void GeneralSettings::setDeviceLists(DeviceList inputs, DeviceList outputs)
{
    inputDevices_ = std::move(inputs);
    outputDevices_ = std::move(outputs);
}

namespace {
// Matches by identifier, not by name, and returns a copy, since the list lives only as long as the
// loop. A missing list function, an empty identifier and a device that is no longer listed all
// give nullopt.
std::optional<AudioDeviceRecord> findDevice(const GeneralSettings::DeviceList& list, const QString& uid)
{
    if (!list || uid.isEmpty())
        return std::nullopt;
    for (const AudioDeviceRecord& device : list()) {
        if (device.uid == uid)
            return device;
    }
    return std::nullopt;
}
} // namespace

std::optional<AudioDeviceRecord> GeneralSettings::inputDevice() const
{
    return findDevice(inputDevices_, value(kInputUIDKey).toString());
}

// Name and identifier are changed together and saved once; two calls of setValue() would write the
// dictionary twice and store a mixed pair in between.
void GeneralSettings::setInputDevice(const std::optional<AudioDeviceRecord>& device)
{
    if (device) {
        settingsInfo_.insert(kInputNameKey, device->name);
        settingsInfo_.insert(kInputUIDKey, device->uid);
    } else {
        settingsInfo_.remove(kInputNameKey);
        settingsInfo_.remove(kInputUIDKey);
    }
    saveSettings();
}

// Reads the name saved with the choice, so it is still available when the device is not in the
// list and inputDevice() returns nullopt.
QString GeneralSettings::inputDeviceName() const { return value(kInputNameKey).toString(); }

std::optional<AudioDeviceRecord> GeneralSettings::outputDevice() const
{
    return findDevice(outputDevices_, value(kOutputUIDKey).toString());
}

void GeneralSettings::setOutputDevice(const std::optional<AudioDeviceRecord>& device)
{
    if (device) {
        settingsInfo_.insert(kOutputNameKey, device->name);
        settingsInfo_.insert(kOutputUIDKey, device->uid);
    } else {
        settingsInfo_.remove(kOutputNameKey);
        settingsInfo_.remove(kOutputUIDKey);
    }
    saveSettings();
}

QString GeneralSettings::outputDeviceName() const { return value(kOutputNameKey).toString(); }

// The flag is kept in this object only and is not written to the store. Inside this method the
// parameter hides the member function value().
void GeneralSettings::setDisableSystemSleep(bool value)
{
    disableSystemSleep_ = value;
    if (value)
        preventSystemSleep();
    else
        stopPreventSystemSleep();
}

void GeneralSettings::preventSystemSleep()
{
    // The assertion "Record Video" is held by this process while the slot is set.
    if (sleepAssertion == 0)
        sleepAssertion = nextSleepAssertion++;
}

// Harmless when nothing is held. The counter is not reset, so an assertion numbered 1 is followed
// by 2 after a stop.
void GeneralSettings::stopPreventSystemSleep()
{
    sleepAssertion = 0;
}

quint32 GeneralSettings::sleepAssertionID()
{
    return sleepAssertion;
}

QStringList GeneralSettings::pausingCuts() const { return textList(value(kPauseCutsKey)); }
QStringList GeneralSettings::stopCuts() const { return textList(value(kStopCutsKey)); }

// Registers first and saves afterwards. The list is stored as a list of variants, the same form
// the defaults use, and textList() turns it back into strings.
void GeneralSettings::setPausingCuts(const QStringList& cuts)
{
    settingsInfo_.insert(kPauseCutsKey, QVariant(cuts).toList());
    registerHotKeyForShortInfo(cuts, pauseRefs_);
    saveSettings();
}

void GeneralSettings::setStopCuts(const QStringList& cuts)
{
    settingsInfo_.insert(kStopCutsKey, QVariant(cuts).toList());
    registerHotKeyForShortInfo(cuts, stopRefs_);
    saveSettings();
}

void GeneralSettings::resetShortCuts()
{
    settingsInfo_.insert(kShortCutEnabledKey, true);
    settingsInfo_.insert(kPauseCutsKey, QVariantList{QStringLiteral("⌘"), QStringLiteral("1")});
    settingsInfo_.insert(kStopCutsKey, QVariantList{QStringLiteral("⌘"), QStringLiteral("2")});
    registerHotKeyForShortInfo(pausingCuts(), pauseRefs_);
    registerHotKeyForShortInfo(stopCuts(), stopRefs_);
}

// The flag has to be set before the two calls, which read it: with false they only release the hot
// keys, with true they release and register them again from the stored lists.
void GeneralSettings::setRegistShortCuts(bool value)
{
    registShortCuts_ = value;
    registerHotKeyForShortInfo(stopCuts(), stopRefs_);
    registerHotKeyForShortInfo(pausingCuts(), pauseRefs_);
}

// Splits the list into a modifier mask and keys, then replaces what refs holds. For "⌘" and "1"
// the first gives a non-zero bit for the mask and the second is taken as the key; a further key in
// the list is ignored.
void GeneralSettings::registerHotKeyForShortInfo(const QStringList& shortcut, HotKeyRefs& refs)
{
    uint32_t mask = 0;
    QStringList keys;
    for (const QString& element : shortcut) {
        const uint32_t bit = keycodes::maskOfModifierSymbol(element);
        if (bit)
            mask |= bit;
        else
            keys.append(element);
    }
    // The old registrations go before the early returns below, so switching off or setting an
    // unknown key leaves no previous shortcut active.
    for (HotKeyRef& ref : refs) {
        HotKey::unregistHotKey(ref);
        ref.reset();
    }
    if (!registShortCuts_)
        return;
    // value(0) gives an empty string when the list holds modifiers only or nothing, where indexing
    // would fail.
    const QString key = keys.value(0);
    // A symbol the key table does not know would grab the key at code 0 ("a").
    if (!keycodes::isKnownKeySymbol(key)) {
        foundation::log("hotkeys", QStringLiteral("the shortcut key \"%1\" is not a known key; nothing is registered").arg(key),
                        foundation::LogLevel::Error);
        return;
    }
    size_t slot = 0;
    // One symbol can stand for several key codes, and each gets its own registration with the same
    // mask. Codes beyond the number of slots in refs are left out, because there would be no
    // reference to release them by.
    for (uint16_t code : keycodes::keyCodesFormKeyString(key)) {
        if (slot >= refs.size())
            break;
        refs[slot++] = HotKey::registGobleHotKey(code, mask);
    }
}
