/*
 * Builds, stores and reloads the default export records, and turns a record's resolution choice
 * into a pixel size. Construction either reads the presets file or runs the four loaders, which
 * fill the lists from the format catalogue, and then saves them. A flag in the user defaults and
 * the presence of the file together decide which path is taken, so the two have to stay in step.
 * The loaders and the reader append to the lists, so they expect them empty. Sizing is separate:
 * it reads the record and the project and leaves the lists and the file alone.
 */
#include "export/ExportParamsManager.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEProject.h"
#include "export/ExportChoices.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "projects/TavloEditorExport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace {

// Holds "YES" once the defaults have been built; the constructor reads the file only while this is
// set.
const QString kSavedFlag = QStringLiteral("videoParamsSaveKey");
// The four list keys are shared by saveData and readData. Renaming one makes that list load empty
// from files already written, because a missing key reads as an empty list.
const QString kVideoKey = QStringLiteral("videoParamsKey");
const QString kAudioKey = QStringLiteral("audioParamsKey");
const QString kDeviceKey = QStringLiteral("deviceParamsKey");
const QString kShareKey = QStringLiteral("shareParamsKey");

// The given text when the list holds it, else the list's first entry.
QString preferred(const QStringList& list, const QString& value)
{
    if (list.contains(value))
        return value;
    // An empty list gives an empty string, not the wanted value, so a record can end up with a
    // blank field.
    return list.isEmpty() ? QString() : list.first();
}

QString first(const QStringList& list)
{
    // QStringList::first() must not be called on an empty list, hence the check.
    return list.isEmpty() ? QString() : list.first();
}

QString wholeNumber(double value)
{
    // Fixed notation with no decimals rounds and avoids an exponent: 2500.6 becomes "2501", and
    // 12000000 stays in plain digits.
    return QString::number(value, 'f', 0);
}

// "128" when offered, else the entry in the middle of the list.
QString audioRate(const QStringList& rates)
{
    if (rates.contains(QStringLiteral("128")))
        return QStringLiteral("128");
    // With an even count the upper of the two middle entries is taken: four rates give index 2,
    // the third one.
    return rates.isEmpty() ? QString() : rates.at(rates.size() / 2);
}

// Common start of a default record. The type set here is what updateParamsSize later branches on,
// so it has to be one of the words tested there for the record to get a size.
std::shared_ptr<EditorExportParams> preset(const QString& type)
{
    auto p = std::make_shared<EditorExportParams>();
    p->exportType = type;
    p->paramsCreateType = QStringLiteral("Default");
    return p;
}

QVariantList infos(const ExportParamsManager::Records& records)
{
    QVariantList list;
    for (const auto& r : records)
        list << r->info();
    return list;
}

// Counterpart of infos: each stored map becomes a new record behind those already in the list.
void append(ExportParamsManager::Records& records, const QVariantMap& root, const QString& key)
{
    for (const QVariant& v : root.value(key).toList())
        records.push_back(std::make_shared<EditorExportParams>(v.toMap()));
}

} // namespace

ExportParamsManager& ExportParamsManager::defaultManager()
{
    static std::once_flag once;
    // Held by a plain pointer that is not deleted, so references to the store stay valid while
    // other statics are destroyed at exit.
    static ExportParamsManager* store = nullptr;
    std::call_once(once, [] {
        store = new ExportParamsManager(foundation::AppFolders::applicationSupport(),
                                        foundation::UserDefaults::standardUserDefaults());
    });
    return *store;
}

// Keeps a reference to `defaults`, which therefore has to outlive the store.
ExportParamsManager::ExportParamsManager(QString supportFolder, foundation::UserDefaults& defaults)
    : m_folder(std::move(supportFolder)), m_defaults(defaults)
{
    const QString path = videoParamsSavePath();
    // A leftover flag without its file must go first: readData counts a missing file as success,
    // so the constructor would return with four empty lists.
    if (!QFileInfo::exists(path)) {
        m_defaults.removeObject(kSavedFlag);
        m_defaults.synchronize();
    }
    // The flag is needed as well as the file. A file found without it is not read; the defaults
    // are built and saved in its place.
    if (m_defaults.stringForKey(kSavedFlag) == QLatin1String("YES")) {
        if (readData())
            return;
        // A file that cannot be read would leave every list empty and the
        // dialog with nothing to export: keep it aside for whoever wants to
        // look at it and start again from the defaults.
        m_video.clear();
        m_audio.clear();
        m_device.clear();
        m_share.clear();
        m_setAside = path + QStringLiteral(".unreadable-") +
                     QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // QFile::rename does not overwrite an existing target. After a failed move the name is
        // cleared, so setAsideFile() names a file only when one was really moved.
        if (!QFile::rename(path, m_setAside))
            m_setAside.clear();
        foundation::log("export", QStringLiteral("presets \"%1\" could not be read; kept as \"%2\", defaults rebuilt").arg(path, m_setAside),
                        foundation::LogLevel::Error);
    }
    buildDefaults();
}

void ExportParamsManager::buildDefaults()
{
    loadDefaultVideoInfo();
    loadDefaultAudioInfo();
    loadDefaultDeviceInfo();
    loadDefaultShareInfo();
    saveData();
    // Set whether or not the save worked. If the write left no file behind, the next start finds
    // none, drops the flag and builds again.
    m_defaults.setObject(QStringLiteral("YES"), kSavedFlag);
    m_defaults.synchronize();
}

QString ExportParamsManager::videoParamsSavePath() const
{
    const QString folder = m_folder + QStringLiteral("/exportParams");
    // Does nothing when the folder exists, so asking for the path repeatedly is fine.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/videoParams.plist");
}

// Fields are filled in dependency order: the codec comes first because resolutions, bitrate and
// frame rates are looked up by it, and the audio codec precedes its sample rates and channels.
void ExportParamsManager::loadDefaultVideoInfo()
{
    const auto catalogue = VEConvertManager::defaultManager();
    static const char* const kFormats[] = {"MP4", "MOV", "MKV", "M4V", "AVI", "WMV",  "MPEG-2", "MPEG-2 H263", "Apple ProRes",
                                           "VOB", "MPG", "3GP", "FLV", "F4V", "SWF", "TS", "MTS"};
    for (const char* name : kFormats) {
        const QString format = QString::fromLatin1(name);
        auto p = preset(QStringLiteral("Video"));
        p->videoFormart = format;
        p->video_codes = first(catalogue->videoCodecWithFormat(format));
        const QStringList resolutions = TavloEditorExport::videoQualitySizesWithCodec(p->video_codes, format);
        // The fallback is a word baseLength knows, so updateParamsSize can still work out a size.
        p->resolutions = resolutions.isEmpty() ? QStringLiteral("720P") : resolutions.first();
        p->video_bitrates = wholeNumber(catalogue->KbpsFromQuality(2, format, p->video_codes));
        p->frame_rates = preferred(catalogue->videoFrameRates(p->video_codes), QStringLiteral("30"));
        p->audio_codes = first(catalogue->audioCodecWithFormat(format));
        p->sample_rates = preferred(catalogue->sampleRateWithAudioCodec(p->audio_codes, format), QStringLiteral("44100"));
        p->audio_bitrates = audioRate(catalogue->audioBitRates());
        p->channels = preferred(catalogue->channels(p->audio_codes), QStringLiteral("Stereo"));
        m_video.push_back(p);
    }
}

void ExportParamsManager::loadDefaultAudioInfo()
{
    const auto catalogue = VEConvertManager::defaultManager();
    for (const QString& format : catalogue->audioFormat()) {
        auto p = preset(QStringLiteral("Audio"));
        p->videoFormart = format;
        // For sound the format name doubles as the codec name, which is why the lookups below pass
        // it for both.
        p->audio_codes = format;
        p->sample_rates = preferred(catalogue->sampleRateWithAudioCodec(format, format), QStringLiteral("44100"));
        p->audio_bitrates = wholeNumber(catalogue->KbpsFromQuality(2, format, format));
        p->channels = preferred(catalogue->channels(format), QStringLiteral("Stereo"));
        m_audio.push_back(p);
    }
}

// The names in the table are the lookup keys handed to the catalogue, double blanks included, so a
// changed spelling asks for another device. The container is fixed to MP4; the choices come from
// the device's own lists.
void ExportParamsManager::loadDefaultDeviceInfo()
{
    const auto catalogue = VEConvertManager::defaultManager();
    static const char* const kDevices[] = {"iPhone",  "iPad",      "iPod",   "Android  Generic", "Samsung  Galaxy S",
                                           "Apple TV 4K", "Apple TV", "LG  1080P", "LG  4K", "PSP",
                                           "Xbox One", "Playstation"};
    // Written by the same helper that formats sizes elsewhere, since the test below compares text,
    // not numbers.
    const QString fullHd = VideoAndAudioParams::stringFromSize(QSizeF(1920, 1080));
    for (const char* n : kDevices) {
        const QString name = QString::fromLatin1(n);
        auto p = preset(QStringLiteral("Device"));
        p->deviceNameString = name;
        p->videoFormart = QStringLiteral("MP4");
        p->video_codes = first(catalogue->videoCodeCWithDeviceName(name));
        const QStringList sizes = TavloEditorExport::videoQualitySizeWithDevcieName(name);
        p->resolutions = sizes.contains(fullHd) ? fullHd : first(sizes);
        const double kbps = catalogue->KbpsFromQuality(2, name, p->video_codes);
        // Devices without a step table of their own fall through to the
        // catalogue's audio rates (192 kbit/s), far too little for a full-HD
        // picture: they take the middle of the rates the device offers.
        const QStringList offered = catalogue->videoKbpsWithDevcieName(name);
        // With offered rates 1000, 2000 and 3000, a figure of 192 is below the first and is
        // replaced by 2000, while 1500 would be kept. A device offering no rates keeps the
        // catalogue's figure.
        if (!offered.isEmpty() && kbps < offered.first().toDouble())
            p->video_bitrates = offered.at(offered.size() / 2);
        else
            p->video_bitrates = wholeNumber(kbps);
        p->frame_rates = preferred(catalogue->videoFPSWithDevcieName(name), QStringLiteral("30"));
        p->audio_codes = first(catalogue->audioCodeCWithDevcieName(name));
        p->sample_rates = preferred(catalogue->audioSampleRateWithDevcieName(name), QStringLiteral("44100"));
        p->audio_bitrates = audioRate(catalogue->audioKbpsWithDevcieName(name));
        p->channels = preferred(catalogue->channels(p->audio_codes), QStringLiteral("Stereo"));
        m_device.push_back(p);
    }
}

// Platform names go through the same device-named lookups as the devices, but the video codec and
// bitrate follow the MP4 container instead of the platform.
void ExportParamsManager::loadDefaultShareInfo()
{
    const auto catalogue = VEConvertManager::defaultManager();
    static const char* const kPlatforms[] = {"Youtube", "Vimeo", "Facebook", "Instagram", "Twitter", "Tiktok"};
    for (const char* n : kPlatforms) {
        const QString name = QString::fromLatin1(n);
        auto p = preset(QStringLiteral("Share"));
        p->deviceNameString = name;
        p->videoFormart = QStringLiteral("MP4");
        const QStringList resolutions = TavloEditorExport::videoQualitySizeWithSharePlatName(name, QString::fromLatin1(""));
        p->video_codes = first(catalogue->videoCodecWithFormat(p->videoFormart));
        p->resolutions = resolutions.contains(QStringLiteral("720P")) ? QStringLiteral("720P") : first(resolutions);
        p->video_bitrates = wholeNumber(catalogue->KbpsFromQuality(2, p->videoFormart, p->video_codes));
        p->frame_rates = preferred(catalogue->videoFPSWithDevcieName(name), QStringLiteral("30"));
        p->audio_codes = first(catalogue->audioCodeCWithDevcieName(name));
        p->sample_rates = preferred(catalogue->audioSampleRateWithDevcieName(name), QStringLiteral("44100"));
        p->audio_bitrates = audioRate(catalogue->audioKbpsWithDevcieName(name));
        p->channels = preferred(catalogue->channels(p->audio_codes), QStringLiteral("Stereo"));
        m_share.push_back(p);
    }
}

bool ExportParamsManager::saveData()
{
    // Taken from the live records at the moment of the call; later edits in the dialog need
    // another save.
    const QVariantMap root{{kVideoKey, infos(m_video)},
                           {kAudioKey, infos(m_audio)},
                           {kDeviceKey, infos(m_device)},
                           {kShareKey, infos(m_share)}};
    QString error;
    if (foundation::PropertyList::writeFile(root, videoParamsSavePath(), foundation::PlistFormat::Xml, &error))
        return true;
    // A failed write is logged and reported, but the lists in memory stay usable for this run.
    foundation::log("export", QStringLiteral("could not write the presets \"%1\": %2").arg(videoParamsSavePath(), error),
                    foundation::LogLevel::Error);
    return false;
}

bool ExportParamsManager::readData()
{
    const QString path = videoParamsSavePath();
    if (!QFileInfo::exists(path))
        return true;
    const auto root = foundation::PropertyList::readDictionary(path);
    // Leaves before anything is appended, so a failed read does not change the lists.
    if (!root)
        return false;
    // Nothing is cleared first: a second call would double the records.
    append(m_audio, *root, kAudioKey);
    append(m_video, *root, kVideoKey);
    append(m_device, *root, kDeviceKey);
    append(m_share, *root, kShareKey);
    return true;
}

namespace {

// The short side of a resolution word; 0 when the text is not one.
double baseLength(const QString& resolution)
{
    if (resolution == QLatin1String("320P"))
        return 320;
    if (resolution == QLatin1String("480P"))
        return 480;
    if (resolution == QLatin1String("720P"))
        return 720;
    if (resolution == QLatin1String("1080P"))
        return 1080;
    if (resolution == QLatin1String("4K"))
        return 2160;
    // The match is exact, so "720p" or a text such as a width and height gives 0 and the caller
    // treats it as something other than a resolution word.
    return 0;
}

// A platform ratio the share row does not know is exported as 4:3.
qint64 shareRatioType(const QString& scale)
{
    const qint64 type = exportchoices::ratioTypeOfScale(scale);
    // With 720P and an unknown scale the result is 960 x 720.
    return type ? type : 4;
}

} // namespace

// Video and device records accept a resolution word, "Original" or a written size; share records
// accept only a word and otherwise keep the size they had. Audio records are left untouched.
void ExportParamsManager::updateParamsSize(EditorExportParams& params, const VEProject& project) const
{
    const double length = baseLength(params.resolutions);
    if (params.exportType == QLatin1String("Video") || params.exportType == QLatin1String("Device")) {
        if (length > 0) {
            // A project without a ratio object counts as type 0, which takes its shape from the
            // canvas.
            const qint64 type = project.aspectRatio() ? project.aspectRatio()->aspectRatioType() : 0;
            params.videoSize = fetchVideoSizeWithWidth(length, type, project);
        } else if (params.resolutions == QLatin1String("Original")) {
            params.videoSize = project.videoSize();
        } else {
            // A written size is used as it stands and is not fitted to the project's ratio.
            params.videoSize = VideoAndAudioParams::sizeFromString(params.resolutions);
        }
    } else if (params.exportType == QLatin1String("Share")) {
        if (length > 0)
            params.videoSize = fetchVideoSizeWithWidth(length, shareRatioType(params.sharePlatScale), project);
    }
}

QSizeF ExportParamsManager::fetchVideoSizeWithWidth(double x, qint64 ratioType, const VEProject& project)
{
    switch (ratioType) {
    case 0:
    case 12: {
        // Without a custom size the shape is the canvas's own (a project
        // always has one).
        QSizeF shape = project.aspectRatio() ? project.aspectRatio()->customVideoSize() : QSizeF();
        // Negated comparisons also catch a NaN side, which `<= 0` would let through.
        if (!(shape.width() > 0) || !(shape.height() > 0))
            shape = project.videoSize();
        // The resolution is the short side here too: "1080P" of a project
        // matched to a 1920 x 1080 clip is 1920 x 1080, not 1080 x 607.5.
        if (shape.width() >= shape.height())
            return QSizeF(x * shape.width() / shape.height(), x);
        // Portrait shape: the width is the short side, so 1080 x 1350 at 720 gives 720 x 900.
        return QSizeF(x, x * shape.height() / shape.width());
    }
    // Landscape types put `x` in the height and portrait ones in the width: 1080 gives 1920 x 1080
    // for type 2 and 1080 x 1920 for type 3.
    case 2: return QSizeF(x / 9 * 16, x);
    case 3: return QSizeF(x, x / 9 * 16);
    case 4: return QSizeF(x / 3 * 4, x);
    case 5: return QSizeF(x, x / 3 * 4);
    case 6: return QSizeF(x, x * 1.5);
    case 8: return QSizeF(x, x * 1.25);
    case 10: return QSizeF(x / 9 * 21, x);
    case 11: return QSizeF(x, x / 9 * 21);
    // Any type not listed above comes out square.
    default: return QSizeF(x, x);
    }
}
