/*
 * Works out what the export drop-downs offer and brings a preset into line with it. videoRow and
 * audioRow fetch each list from the catalogue, and choose picks the preset's own value or falls
 * back to the last entry. The pick is written back, so building a row can change the preset.
 * Encoders are settled first because later lists depend on them. The quality and size functions
 * only read the preset, turning its bit rates into a step or a text range.
 */
#include "export/ExportChoices.h"

#include "Core/Export/VEConvertManager.h"
#include "projects/EditorExportParams.h"
#include "projects/TavloEditorExport.h"
#include "shell/GeneralSettings.h"

#include <algorithm>

namespace exportchoices {

namespace {

std::shared_ptr<VEConvertManager> catalogue()
{
    return VEConvertManager::defaultManager();
}

QString first(const QStringList& list)
{
    return list.isEmpty() ? QString() : list.first();
}

QStringList suffixed(const QStringList& items, const char* suffix)
{
    QStringList out;
    for (const QString& i : items)
        out << i + QLatin1String(suffix);
    return out;
}

// Selects `index` (the last entry when it is -1) and writes the selected
// entry back through `store`, so the shown value is the exported one.
Choice choose(QStringList items, QStringList shown, int index, QString& value)
{
    Choice c{std::move(items), std::move(shown), index};
    // With nothing to offer, the preset's value stays as it was and the index is returned as
    // passed in.
    if (c.items.isEmpty())
        return c;
    // Items "24" and "30" with index -1 select index 1, and the preset then holds "30".
    if (c.selected < 0)
        c.selected = int(c.items.size()) - 1;
    value = c.items.at(c.selected);
    return c;
}

// Gives -1 for a value that is not in the list, which choose takes as a request for the last
// entry.
int indexOf(const QStringList& items, const QString& value)
{
    return int(items.indexOf(value));
}

QString localizedChannel(const QString& name)
{
    return GeneralSettings::defaults().localizedString(name);
}

QStringList localizedChannels(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << localizedChannel(n);
    return out;
}

} // namespace

// Finds the step, 0 to 3, that the preset's bit rate falls in, reading the audio or the video
// fields by export type.
int qualityStep(const EditorExportParams& set)
{
    const auto c = catalogue();
    const bool audio = set.exportType == QLatin1String("Audio");
    const QString codec = audio ? set.audio_codes : set.video_codes;
    const float kbps = (audio ? set.audio_bitrates : set.video_bitrates).toFloat();
    int step = c->qualityWithFormatType(set.videoFormart, kbps, codec);
    const float top = c->KbpsFromQuality(3, set.videoFormart, codec);
    // A bit rate above the top step's still counts as step 3. A top of 0 or less says nothing
    // about the rate, so it is not compared.
    if (top > 0 && kbps > top)
        step = 3;
    // Keeps the result in range whatever the catalogue returns, as sizeRange asks for the rates of
    // this step and the one below it.
    return std::clamp(step, 0, 3);
}

// Written without decimals, in the same form as the whole-number texts the bit rate lists are
// searched for.
QString bitRateOfStep(const EditorExportParams& set, int step)
{
    return QString::number(double(catalogue()->KbpsFromQuality(step, set.videoFormart, set.video_codes)), 'f', 0);
}

QString sizeText(double megabytes)
{
    // Strictly above 1024: 1024 itself reads "1024.00MB", while 1536 reads "1.50GB".
    if (megabytes > 1024)
        return QStringLiteral("%1GB").arg(megabytes / 1024, 0, 'f', 2);
    return QStringLiteral("%1MB").arg(megabytes, 0, 'f', 2);
}

// Takes the preset's step as the upper end and the step below it as the lower: at step 2 the range
// runs from the rate of step 1 to that of step 2.
QString sizeRange(const EditorExportParams& set, double duration)
{
    const auto c = catalogue();
    const int q = qualityStep(set);
    const auto kbps = [&](int i) { return bitRateOfStep(set, i).toDouble(); };
    const double audio = set.audio_bitrates.toDouble();
    double low = 0, high = 0;
    // Step 0 has no step below it, so the lower end is the first listed video bit rate, or 0 for
    // an audio export.
    if (q == 0) {
        low = set.exportType == QLatin1String("Audio") ? 0 : first(c->videoBitRates(set.video_codes, set.videoFormart)).toDouble();
        high = kbps(0);
    } else {
        low = kbps(q - 1);
        high = kbps(q);
    }
    // The two ends are written low first; keep them in order whatever the tables give.
    if (low > high)
        std::swap(low, high);
    // The same audio rate goes into both ends, so only the video rate makes the range wide.
    const auto mb = [&](double video) {
        return double(c->caculateExportingFileSizeWithVideoBiteRate(float(video), float(audio), float(duration)));
    };
    return sizeText(mb(low)) + QLatin1Char('-') + sizeText(mb(high));
}

// Spans the whole lists and not the preset's own step: first video and audio rates for the low
// end, last ones for the high end. This relies on the lists running from low to high, as the ends
// are not swapped here.
QString shareSizeRange(const EditorExportParams& set, double duration)
{
    const auto c = catalogue();
    const QStringList video = c->videoBitRates(set.video_codes, set.videoFormart);
    const QStringList audio = c->audioBitRates();
    const auto mb = [&](const QString& v, const QString& a) {
        return double(c->caculateExportingFileSizeWithVideoBiteRate(v.toFloat(), a.toFloat(), float(duration)));
    };
    const QString low = sizeText(mb(first(video), first(audio)));
    const QString high = sizeText(mb(video.isEmpty() ? QString() : video.last(), audio.isEmpty() ? QString() : audio.last()));
    return low + QLatin1Char('-') + high;
}

// The order of the steps matters: each choose may rewrite the preset, and the later lists are
// looked up with the values it leaves there.
VideoRow videoRow(EditorExportParams& set, const QString& container, bool isDevice)
{
    const auto c = catalogue();
    const auto& settings = GeneralSettings::defaults();
    VideoRow row;
    const QString device = set.deviceNameString;

    const QStringList videoCodecs = isDevice ? c->videoCodeCWithDeviceName(device) : c->videoCodecWithFormat(container);
    // An empty encoder takes the first entry here. Left to choose, it would count as not found and
    // get the last one.
    if (set.video_codes.isEmpty() && !videoCodecs.isEmpty())
        set.video_codes = videoCodecs.first();
    row.videoCodec = choose(videoCodecs, videoCodecs, indexOf(videoCodecs, set.video_codes), set.video_codes);

    const QStringList resolutions = isDevice ? TavloEditorExport::videoQualitySizeWithDevcieName(device)
                                             : TavloEditorExport::videoQualitySizesWithCodec(set.video_codes, set.videoFormart);
    // Only this copy is translated; the preset keeps "Original" as its stored value.
    QStringList shownResolutions = resolutions;
    const QString original = QStringLiteral("Original");
    for (QString& r : shownResolutions)
        if (r == original)
            r = settings.localizedString(original);
    row.resolution = choose(resolutions, shownResolutions, indexOf(resolutions, set.resolutions), set.resolutions);

    // The rates follow the encoder the set holds: an MPEG-2 encoder in a
    // container whose first encoder is H.264 only offers what MPEG-2 takes.
    const QStringList rates = isDevice ? c->videoFPSWithDevcieName(device) : c->videoFrameRates(set.video_codes);
    // Rates are compared as numbers, so "30" matches "30.00". An empty rate would count as 0 and
    // is therefore ruled out. If several entries are equal, the last one wins.
    int rateIndex = -1;
    for (int i = 0; i < rates.size(); ++i)
        if (rates.at(i).toDouble() == set.frame_rates.toDouble() && !set.frame_rates.isEmpty())
            rateIndex = i;
    row.frameRate = choose(rates, suffixed(rates, " fps"), rateIndex, set.frame_rates);

    const QStringList videoRates = isDevice ? c->videoKbpsWithDevcieName(device) : c->videoBitRates(set.video_codes, container);
    // The preset's text is first turned into a whole number, so "08000" finds "8000". The unit is
    // added only to the shown text and is never stored.
    row.videoBitRate = choose(videoRates, suffixed(videoRates, " kbps"),
                              indexOf(videoRates, QString::number(set.video_bitrates.toInt())), set.video_bitrates);

    const QStringList audioCodecs = isDevice ? c->audioCodeCWithDevcieName(device) : c->audioCodecWithFormat(container);
    if (set.audio_codes.isEmpty() && !audioCodecs.isEmpty())
        set.audio_codes = audioCodecs.first();
    row.audioCodec = choose(audioCodecs, audioCodecs, indexOf(audioCodecs, set.audio_codes), set.audio_codes);

    // Looked up after the audio encoder has been chosen, as the channels on offer depend on it.
    const QStringList channels = c->channels(set.audio_codes);
    row.channels = choose(channels, localizedChannels(channels), indexOf(channels, set.channels), set.channels);

    const QStringList samples = isDevice ? c->audioSampleRateWithDevcieName(device)
                                         : c->sampleRateWithAudioCodec(set.audio_codes, container);
    row.sampleRate = choose(samples, samples, indexOf(samples, set.sample_rates), set.sample_rates);

    const QStringList audioRates = isDevice ? c->audioKbpsWithDevcieName(device) : c->audioBitRates();
    row.audioBitRate = choose(audioRates, suffixed(audioRates, " kbps"),
                              indexOf(audioRates, QString::number(set.audio_bitrates.toInt())), set.audio_bitrates);
    return row;
}

// Like videoRow, this corrects the preset as it goes, so the caller's object may differ
// afterwards.
AudioRow audioRow(EditorExportParams& set, const QString& format)
{
    const auto c = catalogue();
    AudioRow row;
    if (set.audio_codes.isEmpty())
        set.audio_codes = format;
    // The format is the only encoder offered, so a preset holding another one is not found and
    // ends up with the format.
    const QStringList codecs{format};
    row.codec = choose(codecs, codecs, indexOf(codecs, set.audio_codes), set.audio_codes);
    const QStringList channels = c->channels(set.audio_codes);
    // An empty channel or sample rate starts at the first entry, while a value the encoder does
    // not offer falls to the last.
    if (set.channels.isEmpty() && !channels.isEmpty())
        set.channels = channels.first();
    row.channels = choose(channels, localizedChannels(channels), indexOf(channels, set.channels), set.channels);
    const QStringList samples = c->sampleRateWithAudioCodec(set.audio_codes, format);
    if (set.sample_rates.isEmpty() && !samples.isEmpty())
        set.sample_rates = samples.first();
    row.sampleRate = choose(samples, samples, indexOf(samples, set.sample_rates), set.sample_rates);
    const QStringList rates = c->audioBitRates();
    // The bit rate has no such first-entry step: one that is not in the list becomes the last
    // entry.
    row.bitRate = choose(rates, suffixed(rates, " kbps"), indexOf(rates, QString::number(set.audio_bitrates.toInt())),
                         set.audio_bitrates);
    return row;
}

// Matches the text exactly, so "16 : 9" with blanks gives 0, as does a ratio not listed here, such
// as "3:4". The numbers do not follow the order of the ratios, which is why each pair is spelled
// out.
qint64 ratioTypeOfScale(const QString& scale)
{
    if (scale == QLatin1String("16:9"))
        return 2;
    if (scale == QLatin1String("1:1"))
        return 1;
    if (scale == QLatin1String("9:16"))
        return 3;
    if (scale == QLatin1String("4:3"))
        return 4;
    if (scale == QLatin1String("21:9"))
        return 10;
    return 0;
}

} // namespace exportchoices
