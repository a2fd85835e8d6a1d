/*
 * Answers which containers, codecs, sizes and rates can be offered for an export, and converts
 * between bit rates and quality steps. The constructor fills a table of formats and a list of
 * their order, which the const methods read; the other choices are fixed lists picked by name.
 * Order in those lists carries meaning, because the default configuration takes the first codec,
 * the middle size and the last channel layout. For quality, qualityRule picks the rows for a name
 * and codec, stepOf turns a bit rate into a step and rateOf turns a step back into a bit rate.
 */
#include "Core/Export/VEConvertManager.h"

#include "Core/Export/VECodecSession.h"
#include "Core/Project/NSStringGeometry.h"

#include <QFileInfo>

#include <array>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

QStringList sizes(std::initializer_list<std::pair<int, int>> list)
{
    QStringList result;
    for (const auto& [w, h] : list)
        result << NSStringFromSize(QSizeF(w, h));
    return result;
}

QStringList numbers(std::initializer_list<int> list)
{
    QStringList result;
    for (int n : list)
        result << QString::number(n);
    return result;
}

// One row of the quality scale: step thresholds, the bit rate of each step
// and the bit rate of any other step.
struct QualityRow {
    // Inclusive upper bounds in kbps. The step of a bit rate is the index of the first bound it
    // does not exceed, so the four values have to rise.
    std::array<float, 4> thresholds;
    std::array<float, 4> kbps;
    float other;
};

constexpr QualityRow kGeneral{{768, 3600, 12000, 35000}, {768, 3600, 12000, 35000}, 3600};
constexpr QualityRow kMpeg2{{258, 768, 2400, 3600}, {258, 768, 2400, 3600}, 3600};
// Thresholds and rates differ here, so a bit rate is snapped to a preset: 200 is within 256, which
// is step 3 and gives back 224; 30 is step 0 and gives 24.
constexpr QualityRow kAudio{{32, 96, 192, 256}, {24, 96, 192, 224}, 256};

QualityRow low(float other)
{
    return {{258, 768, 2400, 5000}, {258, 768, 2400, 5000}, other};
}

// How a name and codec read the scale: a row for the step and a row for the
// bit rate (which differ for a few containers), or a fixed answer.
struct QualityRule {
    QualityRow step;
    QualityRow rate;
    bool stepIsOne = false;  // every bit rate reads as step 1
    bool rateIsZero = false; // every step gives bit rate 0
};

QualityRule same(const QualityRow& row)
{
    return {row, row};
}

// Names are matched exactly, including the double spaces in some of them. Without a match the
// result is nullopt, and qualityRule goes on to the audio row.
std::optional<QualityRow> deviceRow(const QString& name)
{
    // Some rows give back another rate than the one put in: for "iPhone", 4000 kbps is step 1, and
    // step 1 gives 6000. The map is built once, on the first call.
    static const QMap<QString, QualityRow> rows{
        {"iPhone", {{2000, 4000, 8000, 20000}, {2000, 6000, 10000, 20000}, 6000}},
        {"iPad", {{1500, 4000, 8000, 20000}, {1500, 4000, 8000, 20000}, 4000}},
        {"iPod", {{512, 900, 3000, 4000}, {512, 900, 3000, 4000}, 900}},
        {"Android  Generic", {{1000, 2000, 4000, 8000}, {2000, 2000, 4000, 8000}, 2000}},
        {"Samsung  Galaxy S", {{2000, 6000, 10000, 20000}, {2000, 6000, 10000, 20000}, 6000}},
        {"Apple TV 4K", {{1500, 4000, 8000, 20000}, {1500, 4000, 8000, 20000}, 4000}},
        {"Apple TV", {{1500, 4000, 8000, 20000}, {1200, 2000, 6000, 10000}, 2000}},
        {"LG  1080P", {{2000, 6000, 10000, 20000}, {2000, 6000, 10000, 20000}, 6000}},
        {"LG  4K", {{2000, 6000, 10000, 20000}, {2000, 6000, 10000, 20000}, 6000}},
        {"PSP", {{100, 900, 1500, 4000}, {900, 900, 1500, 4000}, 4000}},
        {"Youtube", {{2000, 10000, 30000, 35000}, {2000, 10000, 30000, 35000}, 10000}},
        {"Vimeo", {{2000, 10000, 30000, 35000}, {2000, 10000, 30000, 35000}, 10000}},
        {"Bilibili", {{2000, 10000, 30000, 35000}, {2000, 10000, 30000, 35000}, 10000}},
    };
    const auto it = rows.constFind(name);
    if (it == rows.constEnd())
        return std::nullopt;
    return *it;
}

// The first matching name wins: containers, then devices, then the audio row for everything else,
// such as "MP3". An unlisted codec is no failure; it only selects a different rule.
QualityRule qualityRule(const QString& name, const QString& codec)
{
    const bool mp4Codec = codec == "H264" || codec == "H265" || codec == "MPEG-4";
    if (name == "WMV")
        return same(low(2400));
    if (name == "TS" || name == "VOB")
        return same(codec == "MPEG2" ? low(768) : kGeneral);
    if (name == "MTS")
        return same(codec == "H264" ? low(768) : kGeneral);
    if (name == "M4V" || name == "MP4") {
        if (mp4Codec)
            return same(kGeneral);
        // With any other codec the step is still read from the general row, but no bit rate comes
        // back: 5000 kbps is step 2, and step 2 gives 0.
        QualityRule rule = same(kGeneral);
        rule.rateIsZero = true;
        return rule;
    }
    if (name == "AVI")
        return same(codec == "MPEG-4" ? low(5000) : kGeneral);
    if (name == "MPEG-2")
        return same(codec == "MPEG2" ? kMpeg2 : kGeneral);
    if (name == "SWF") {
        if (codec == "FLV1")
            return same(low(5000));
        if (codec == "MJPEG")
            return same(low(768));
        // Neither direction depends on the number passed in: each bit rate is step 1 and each step
        // gives 0. The general row is filled in but not consulted.
        QualityRule rule = same(kGeneral);
        rule.stepIsOne = true;
        rule.rateIsZero = true;
        return rule;
    }
    if (name == "MPG") {
        if (codec == "MPEG1VIDEO" || codec == "MPEG2VIDEO")
            return same(low(5000));
        // The one case with two different rows: 3000 kbps is step 1 on the general row, and step 1
        // then gives 768 from the low row.
        return {kGeneral, low(5000)};
    }
    if (name == "FLV" || name == "Apple ProRes" || name == "MKV" || name == "F4V" || name == "MOV" || name == "3GP" ||
        name == "MPEG-2 H263")
        return same(kGeneral);
    if (const auto row = deviceRow(name))
        return same(*row);
    return same(kAudio);
}

// A bound belongs to its own step: on the general row 3600 is step 1 and 3601 is step 2. Zero and
// negative rates give step 0.
int stepOf(const QualityRow& row, float kbps)
{
    for (int i = 0; i < 4; ++i)
        if (kbps <= row.thresholds[i])
            return i;
    return 1; // above the top, or not a number
}

float rateOf(const QualityRow& row, int quality)
{
    return quality >= 0 && quality <= 3 ? row.kbps[quality] : row.other;
}

} // namespace

VEConvertManager::VEConvertManager()
{
    // Each entry goes into both members: m_formatDict answers lookups by name, and m_order keeps
    // the sequence that videoFormat() returns. A name missing from m_order would be found but
    // never listed.
    const auto add = [this](const QString& name, QStringList video, QStringList audio, const QString& extension) {
        m_formatDict.insert(name, {std::move(video), std::move(audio), extension});
        m_order << name;
    };
    // Order inside the lists matters, because defalutConfigurationInfoWithFormat takes the first
    // codec of each as the default. The names are also compared as plain text in qualityRule and
    // the methods below, so a renamed codec must be changed there too.
    add("MP4", {"H264", "H265", "MPEG-4"}, {"AAC"}, "mp4");
    add("MOV", {"H264", "H265", "MPEG-4"}, {"AAC", "MP3"}, "mov");
    add("M4V", {"H264", "H265", "MPEG-4"}, {"AAC"}, "m4v");
    add("MKV", {"H264", "MPEG-4"}, {"AAC", "AC-3", "MP3"}, "mkv");
    add("WMV", {"WMV2"}, {"WMAV2", "WMAV1"}, "wmv");
    add("AVI", {"H264", "MPEG-4"}, {"MPEG Audio"}, "avi");
    add("FLV", {"FLV1", "H264"}, {"AAC"}, "flv");
    add("F4V", {"H264"}, {"AAC"}, "f4v");
    add("TS", {"H264", "MPEG2"}, {"MPEG Audio"}, "ts");
    add("MPEG-2", {"MPEG2"}, {"MPEG Audio"}, "mpeg");
    add("MPEG-2 H263", {"H263"}, {"AAC"}, "avi");
    // Shares "mov" with MOV, so an extension alone does not identify a format;
    // fetchVideoFormatWithPath uses the codec name to tell these two apart.
    add("Apple ProRes", {"Apple ProRes 422", "Apple ProRes 422 HQ", "Apple ProRes 422 LT", "Apple ProRes 422 Proxy"},
        {"Linear PCM"}, "mov");
    add("3GP", {"H263", "MPEG-4"}, {"AAC"}, "3gp");
    add("VOB", {"MPEG2"}, {"AC3"}, "vob");
    add("SWF", {"FLV1", "MJPEG"}, {"MP3"}, "swf");
    add("MPG", {"MPEG1VIDEO", "MPEG2VIDEO"}, {"MP2"}, "mpg");
    add("MTS", {"H264"}, {"AC3"}, "mts");
}

// The static local is set up once even if first calls come from several threads, which matters
// because VEConvert also calls this from its probe queue.
std::shared_ptr<VEConvertManager> VEConvertManager::deafultManager()
{
    static const auto manager = std::make_shared<VEConvertManager>();
    return manager;
}

std::shared_ptr<VEConvertManager> VEConvertManager::defaultManager()
{
    static const auto manager = std::make_shared<VEConvertManager>();
    return manager;
}

// ---- Containers ------------------------------------------------------------------------

QStringList VEConvertManager::videoFormat() const
{
    return m_order;
}

// Lookups are case-sensitive. An unknown name yields a default entry, so the extension is empty,
// and so are the codec lists from the two methods below.
QString VEConvertManager::videoExtension(const QString& format) const
{
    return m_formatDict.value(format).extension;
}

QStringList VEConvertManager::videoCodecWithFormat(const QString& format) const
{
    return m_formatDict.value(format).videoCodecs;
}

QStringList VEConvertManager::audioCodecWithFormat(const QString& format) const
{
    return m_formatDict.value(format).audioCodecs;
}

QStringList VEConvertManager::audioFormat() const
{
    return {"MP3", "WMA", "FLAC", "AAC", "M4A", "OGG", "MP2", "WAV", "AMR", "AU", "M4B", "AIFF", "WavPack", "caf"};
}

QString VEConvertManager::audioExtension(const QString& format) const
{
    return format == "WavPack" ? QStringLiteral("wv") : format.toLower();
}

QStringList VEConvertManager::imageFormat() const
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif")};
}

// The entries are lower case, so a caller has to lower the suffix before looking it up. Formats
// that share an extension make it appear more than once.
QStringList VEConvertManager::supportVideoExtensions() const
{
    QStringList list;
    for (const QString& name : m_order)
        list << m_formatDict.value(name).extension;
    for (const char* extra : {"rm", "mkv"})
        if (!list.contains(QLatin1String(extra)))
            list << QLatin1String(extra);
    list << QStringLiteral("rmvb") << QStringLiteral("webm") << QStringLiteral("asf") << QStringLiteral("dat");
    return list;
}

QStringList VEConvertManager::supportAudioExtensions() const
{
    QStringList list;
    for (const QString& name : audioFormat())
        list << audioExtension(name);
    return list;
}

// ---- Export options ----------------------------------------------------------------------

bool VEConvertManager::canSupportCustomSize(const QString& videoCodec) const
{
    return videoCodec != "H263";
}

QStringList VEConvertManager::videoSizes(const QString& videoCodec, const QString& format) const
{
    if (videoCodec == "H263") {
        if (format == "3GP")
            return sizes({{128, 96}, {176, 144}});
        return sizes({{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}});
    }
    QStringList list = sizes({{720, 1280}, {1280, 720}, {1080, 1920}, {1920, 1080}, {2160, 3840}, {3840, 2160}});
    // The two small sizes go in front and so move the middle entry that the default configuration
    // picks: index 4 of 8 is 1080 x 1920, while without them index 3 of 6 is 1920 x 1080.
    if (format != "SWF" && format != "MPG")
        list = sizes({{320, 480}, {480, 320}}) + list;
    return list;
}

bool VEConvertManager::canSupportCustomFrameRate(const QString& videoCodec) const
{
    return videoCodec != "MPEG1VIDEO" && videoCodec != "MPEG2VIDEO";
}

QStringList VEConvertManager::videoFrameRates(const QString& videoCodec) const
{
    if (videoCodec.isEmpty())
        return {};
    if (videoCodec == "MPEG1VIDEO" || videoCodec == "MPEG2VIDEO" || videoCodec == "MPEG2")
        return numbers({24, 25, 30});
    return numbers({16, 20, 24, 25, 27, 28, 30});
}

// The last entry also serves as the ceiling for the default bit rate: 5000 for WMV2, MPEG2, SWF
// and MPG, 35000 for the rest. The format is compared without regard to case, the codec is not.
QStringList VEConvertManager::videoBitRates(const QString& videoCodec, const QString& format) const
{
    QStringList list = numbers({128, 258, 384, 512, 768, 1200, 1600, 2400, 3600, 5000});
    const QString upper = format.toUpper();
    if (videoCodec != "WMV2" && videoCodec != "MPEG2" && upper != "SWF" && upper != "MPG")
        list << numbers({7500, 10000, 12000, 16000, 20000, 28000, 35000});
    return list;
}

QStringList VEConvertManager::audioBitRates() const
{
    return numbers({24, 32, 64, 96, 128, 192, 224, 256});
}

QStringList VEConvertManager::sampleRates(const QString& audioCodec) const
{
    if (audioCodec.isEmpty())
        return {};
    if (audioCodec == "MP2")
        return {"44100"};
    if (audioCodec == "AMR_NB" || audioCodec == "AMR_WB" || audioCodec == "AMR")
        return {"8000"};
    return numbers({16000, 22050, 32000, 44100, 48000});
}

// The container outranks the codec: FLV and SWF get 44100 even with an empty codec, for which
// sampleRates returns nothing.
QStringList VEConvertManager::sampleRateWithAudioCodec(const QString& audioCodec, const QString& format) const
{
    const QString upper = format.toUpper();
    if (upper == "FLV" || upper == "SWF")
        return {"44100"};
    return sampleRates(audioCodec);
}

QStringList VEConvertManager::channels(const QString& audioCodec) const
{
    if (audioCodec.isEmpty())
        return {};
    if (audioCodec == "AMR_NB" || audioCodec == "AMR_WB" || audioCodec == "AMR")
        return {"Mono"};
    if (audioCodec == "MP2")
        return {"Stereo"};
    return {"Mono", "Stereo"};
}

// Two things make this false: a name that maps to no codec id, or an id for which the linked
// FFmpeg build has no encoder. Being able to decode it is not enough.
bool VEConvertManager::isCodecAvailable(const QString& codecName)
{
    const int id = codec_display_name(codecName.toUtf8().constData());
    return id != AV_CODEC_ID_NONE && avcodec_find_encoder(static_cast<AVCodecID>(id)) != nullptr;
}

// ---- Derived values ----------------------------------------------------------------------

QString VEConvertManager::fetchVideoFormatWithPath(const QString& path, const QString& videoCodec) const
{
    // The upper-case suffix is the answer unless the codec points to a more exact format, so
    // "song.mp3" gives "MP3" and a file without a suffix can give an empty string.
    const QString e = QFileInfo(path).suffix().toUpper();
    if (videoCodec == "H264" || videoCodec == "MPEG-4")
        return e;
    // The length check asks for text beyond the bare name: "Apple ProRes 422" matches, while
    // "Apple ProRes" falls through to the suffix.
    if (videoCodec.size() > QStringLiteral("Apple ProRes").size() && videoCodec.contains("Apple ProRes"))
        return QStringLiteral("Apple ProRes");
    if (e == "MPEG") {
        if (videoCodec == "MPEG1")
            return QStringLiteral("MPG");
        if (videoCodec == "MPEG2")
            return QStringLiteral("MPEG-2");
        return e;
    }
    if (e == "AVI" && videoCodec == "H263")
        return QStringLiteral("MPEG-2");
    return e;
}

// Scales with pixels per second and truncates after each step. For 1920 x 1080 at 24 fps the base
// is 14929; quality 1 takes it to 5971 and the last factor to 4478. Quality 0 ends at 2238, and a
// value other than 0 or 1 keeps the whole base and ends at 11196.
qint64 VEConvertManager::videoBitRateWithExportSize(const QSizeF& size, float fps, int quailty) const
{
    double base = std::trunc(size.width() * size.height() * double(fps) * 24 / 1000 / 80);
    if (quailty == 0)
        base = std::trunc(base * 0.2);
    else if (quailty == 1)
        base = std::trunc(base * 0.4);
    return static_cast<qint64>(std::trunc(base * 0.75));
}

// Keys are set only where there is something to give, and an unknown format returns an empty map.
// Size and frame rate, when present, are lists of the allowed values; the other entries are single
// strings, numbers included.
QVariantMap VEConvertManager::defalutConfigurationInfoWithFormat(const QString& format) const
{
    QVariantMap info;
    const auto addAudio = [&](const QString& codec) {
        info.insert(EncodeInfoAudioCodec, codec);
        info.insert(EncodeInfoAudioBitRate, QStringLiteral("128"));
        // 44100 is preferred where the codec offers it, and the last listed rate is the fallback,
        // so AMR ends with 8000. Taking the last channel layout gives Stereo, or Mono for AMR.
        const QStringList rates = sampleRates(codec);
        if (rates.contains("44100"))
            info.insert(EncodeInfoSample, QStringLiteral("44100"));
        else if (!rates.isEmpty())
            info.insert(EncodeInfoSample, rates.last());
        const QStringList layouts = channels(codec);
        if (!layouts.isEmpty())
            info.insert(EncodeInfoChannels, layouts.last());
    };

    const QStringList videoCodecs = videoCodecWithFormat(format);
    if (!videoCodecs.isEmpty()) {
        const QString v = videoCodecs.first();
        info.insert(EncodeInfoVideoCodec, v);
        const QStringList s = videoSizes(v, format);
        if (!canSupportCustomSize(v))
            info.insert(EncodeInfoVideoSize, s);
        if (!s.isEmpty()) {
            // The estimate for the middle size at 24 fps and quality 1 is capped by the largest
            // rate on offer. For MP4 that size is 1080 x 1920, so 4478 against 35000 gives "4478".
            const QSizeF middle = NSSizeFromString(s.at(s.size() / 2));
            const qint64 m = videoBitRates(v, format).last().toLongLong();
            const qint64 r = videoBitRateWithExportSize(middle, 24, 1);
            info.insert(EncodeInfoVideoBitRate, QString::number(std::min(m, r)));
        }
        if (!canSupportCustomFrameRate(v))
            info.insert(EncodeInfoFrameRate, videoFrameRates(v));
        const QStringList audioCodecs = audioCodecWithFormat(format);
        if (!audioCodecs.isEmpty())
            addAudio(audioCodecs.first());
        info.insert(EncodeInfoFileExtension, videoExtension(format));
    } else if (audioFormat().contains(format)) {
        addAudio(format);
        info.insert(EncodeInfoFileExtension, audioExtension(format));
    }
    return info;
}

// ---- Device and share-site presets -----------------------------------------------------------

QStringList VEConvertManager::deviceClassArray() const
{
    return {"Mobile", "TV", "Other"};
}

// Some names contain two spaces. The same spelling is the key in deviceRow and in the preset
// methods below, so a change has to be made in all of them at once.
QStringList VEConvertManager::mobileDevices() const
{
    return {"iPhone", "iPad", "iPod", "Android  Generic", "Samsung  Galaxy S"};
}

QStringList VEConvertManager::desktopDevices() const
{
    return {"Apple TV 4K", "Apple TV", "LG  1080P", "LG  4K"};
}

QStringList VEConvertManager::otherDevcies() const
{
    return {"PSP", "Xbox One", "Playstation"};
}

QStringList VEConvertManager::supportDevicesWithClassName(const QString& className) const
{
    if (className == "Mobile")
        return mobileDevices();
    if (className == "TV")
        return desktopDevices();
    if (className == "Other")
        return otherDevcies();
    return {};
}

// Goes through the classes in the order of deviceClassArray() and returns the first that lists the
// device. A name in no class, such as "Youtube", gives an empty string.
QString VEConvertManager::classNameForDevcieName(const QString& deviceName) const
{
    for (const QString& className : deviceClassArray())
        if (supportDevicesWithClassName(className).contains(deviceName))
            return className;
    return {};
}

QStringList VEConvertManager::videoCodeCWithDeviceName(const QString& name) const
{
    if (name == "Vimeo")
        return {"H264", "Apple ProRes 422 HQ", "H265"};
    return {"H264"};
}

QStringList VEConvertManager::audioCodeCWithDevcieName(const QString&) const
{
    return {"AAC"};
}

QStringList VEConvertManager::audioChannelWithDevcieName(const QString& name) const
{
    if (name == "PSP")
        return {"Stereo"};
    return {"Stereo", "Mono"};
}

QStringList VEConvertManager::propertionFromName(const QString& name) const
{
    if (name == "Instagram" || name == "Tiktok")
        return {"9:16", "16:9"};
    return {"4:3", "16:9"};
}

QStringList VEConvertManager::videoSizeWithDevcieName(const QString& name) const
{
    if (name == "iPhone" || name == "Samsung  Galaxy S")
        return sizes({{320, 240}, {480, 360}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080},
                      {1920, 1080}, {3840, 2160}});
    if (name == "iPad" || name == "Apple TV")
        return sizes({{320, 240}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080},
                      {3840, 2160}});
    if (name == "iPod")
        return sizes({{320, 240}, {640, 480}});
    if (name == "Android  Generic")
        return sizes({{320, 240}, {480, 360}, {640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}});
    if (name == "Apple TV 4K")
        return sizes({{640, 480}, {720, 480}, {970, 540}, {1280, 720}, {1440, 1080}, {1920, 1080}, {3840, 2160}});
    if (name == "LG  1080P")
        return sizes({{320, 240}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080}});
    if (name == "LG  4K")
        return sizes({{320, 240}, {640, 480}, {720, 480}, {970, 540}, {1280, 720}, {1440, 1080}, {1920, 1080},
                      {3840, 2160}});
    if (name == "PSP")
        return sizes({{320, 240}, {352, 240}, {480, 272}, {720, 480}, {1280, 720}});
    if (name == "Xbox One")
        return sizes({{320, 240}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080}});
    if (name == "Playstation")
        return sizes({{720, 480}, {1280, 720}, {1920, 1080}});
    if (name == "Vimeo")
        return sizes({{640, 480}, {640, 360}, {1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}});
    if (name == "Youtube" || name == "Instagram")
        return sizes({{640, 480}, {1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}});
    if (name == "Bilibili")
        return sizes({{640, 480}, {1280, 720}, {1920, 1080}});
    if (name == "Facebook")
        return sizes({{640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}});
    if (name == "Twitter")
        return sizes({{720, 1280}, {1280, 720}, {1280, 720}});
    if (name == "Tiktok")
        return sizes({{1080, 1920}, {1280, 720}});
    return sizes({{1280, 720}});
}

QStringList VEConvertManager::videoFPSWithDevcieName(const QString& name) const
{
    static const QStringList twentyToThirty{"iPhone",   "Android  Generic", "Samsung  Galaxy S", "LG  1080P",
                                            "LG  4K",   "Xbox One",         "Bilibili",          "Facebook",
                                            "Twitter",  "Tiktok"};
    if (twentyToThirty.contains(name)) {
        QStringList list;
        // Both ends are included, so the list has 11 entries, from 20 to 30.
        for (int fps = 20; fps <= 30; ++fps)
            list << QString::number(fps);
        return list;
    }
    if (name == "iPad" || name == "Apple TV 4K")
        return numbers({24, 25, 30, 50, 60});
    if (name == "iPod" || name == "Apple TV" || name == "PSP")
        return numbers({24, 30});
    // Written out as text because numbers() takes integers, and 23.98, 29.97 and 59.94 would lose
    // their fractions.
    if (name == "Vimeo")
        return {"23.98", "24", "25", "29.97", "30", "50", "59.94", "60"};
    if (name == "Youtube")
        return numbers({24, 25, 30});
    if (name == "Instagram")
        return {"30"};
    return {"24"}; // "Playstation" and any other name
}

QStringList VEConvertManager::videoKbpsWithDevcieName(const QString& name) const
{
    if (name == "iPhone" || name == "LG  1080P" || name == "LG  4K" || name == "Xbox One")
        return numbers({2000, 4000, 6000, 8000, 10000, 20000});
    if (name == "Samsung  Galaxy S")
        return numbers({2000, 4000, 6000, 8000, 10000, 200000});
    if (name == "iPad" || name == "Apple TV 4K")
        return numbers({1200, 1500, 2000, 4000, 6000, 8000, 10000, 20000});
    if (name == "Apple TV")
        return numbers({900, 1200, 1500, 2000, 4000, 6000, 8000, 10000});
    if (name == "iPod")
        return numbers({512, 900, 1500, 3000, 4000});
    if (name == "Android  Generic")
        return numbers({2000, 4000, 8000});
    if (name == "PSP")
        return numbers({900, 1500, 4000});
    if (name == "Vimeo" || name == "Youtube" || name == "Bilibili" || name == "Instagram" || name == "Facebook" ||
        name == "Tiktok")
        return numbers({2000, 5000, 10000, 20000, 30000, 35000});
    if (name == "Twitter")
        return numbers({5000, 10000, 20000, 30000, 35000});
    return numbers({2000, 4000, 6000}); // "Playstation" and any other name
}

QStringList VEConvertManager::audioSampleRateWithDevcieName(const QString& name) const
{
    if (name == "Vimeo")
        return {"48000"};
    if (name == "Youtube" || name == "Bilibili" || name == "Instagram" || name == "Facebook" || name == "Twitter" ||
        name == "Tiktok")
        return {"44100"};
    return numbers({22050, 32000, 44100, 48000});
}

QStringList VEConvertManager::audioKbpsWithDevcieName(const QString& name) const
{
    static const QStringList wide{"iPhone", "iPad",     "Samsung  Galaxy S", "Apple TV 4K", "Apple TV", "LG  1080P",
                                  "LG  4K", "Xbox One", "Bilibili",          "Tiktok",      "Twitter"};
    if (wide.contains(name))
        return numbers({96, 128, 160, 192, 256, 320});
    if (name == "iPod")
        return numbers({64, 80, 96, 128, 160, 192});
    if (name == "Android  Generic" || name == "PSP" || name == "Playstation")
        return numbers({96, 128, 160, 192});
    if (name == "Vimeo")
        return {"320"};
    if (name == "Youtube")
        return numbers({128, 160, 256});
    if (name == "Facebook")
        return numbers({128, 160, 192, 256, 320});
    return numbers({96, 128, 160, 192, 256});
}

// ---- Quality rules -------------------------------------------------------------------------------

int VEConvertManager::qualityWithFormatType(const QString& name, float kbps, const QString& codec) const
{
    // Steps run from 0 to 3. Passing the result to KbpsFromQuality with the same name and codec
    // gives the preset rate: "Apple TV" at 3000 kbps is step 1, which gives 2000.
    const QualityRule rule = qualityRule(name, codec);
    if (rule.stepIsOne)
        return 1;
    return stepOf(rule.step, kbps);
}

float VEConvertManager::KbpsFromQuality(int quality, const QString& name, const QString& codec) const
{
    const QualityRule rule = qualityRule(name, codec);
    if (rule.rateIsZero)
        return 0;
    return rateOf(rule.rate, quality);
}

// Without a codec the name alone picks the row, so answers can differ from the overload above:
// "MPG" at quality 1 gives 3600 here and 768 there.
float VEConvertManager::KbpsFromQuality(int quality, const QString& name) const
{
    if (name == "WMV")
        return rateOf(low(2400), quality);
    if (name == "MPEG-2")
        return rateOf(kMpeg2, quality);
    // A container added to the constructor has to be named here and in qualityRule as well;
    // otherwise its quality is read on the audio row.
    static const QStringList general{"FLV", "TS",  "VOB", "MTS", "Apple ProRes", "M4V", "MKV",        "AVI",
                                     "F4V", "SWF", "MOV", "MPG", "MP4",          "3GP", "MPEG-2 H263"};
    if (general.contains(name))
        return rateOf(kGeneral, quality);
    return rateOf(kAudio, quality);
}

// The result is in megabytes of a million bytes: dividing by 1000 makes megabits, and 0.125 turns
// bits into bytes. 4000 and 128 kbps over 60 seconds give 4.128 * 60 * 0.125 = 30.96.
float VEConvertManager::caculateExportingFileSizeWithVideoBiteRate(float videoKbps, float audioKbps,
                                                                   float duration) const
{
    const float sum = videoKbps + audioKbps;
    return static_cast<float>(double(sum) / 1000 * double(duration) * 0.125);
}

// The reverse of the size formula: 30.96 megabytes over 60 seconds is 4128 kbps in total, and
// taking off 128 for audio leaves 4000. The duration must not be 0. The result goes negative when
// audio alone exceeds the budget: 1 megabyte over 100 seconds gives 80 - 128 = -48.
float VEConvertManager::recommendBitRateWithTotalSize(float megabytes, float duration, float audioKbps) const
{
    return megabytes * 8.0f / duration * 1000.0f - audioKbps;
}
