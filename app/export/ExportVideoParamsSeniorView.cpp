/*
 * Offers the encoder settings in eight pop-ups, video in the left column and audio in the right,
 * and writes each pick into the shared parameter set. `updateVideoParamsWithVideoType` fetches the
 * lists for a container or device; `pick` then reads the value at the chosen index from those same
 * lists. Setting the parameters alone refreshes nothing, so that fill call must follow. The order
 * of the `Pop` enum is the index into the pop-ups, labels and value lists alike.
 */
#include "export/ExportVideoParamsSeniorView.h"

#include "export/ExportChoices.h"
#include "export/ExportRowKit.h"
#include "projects/EditorExportParams.h"
#include "shell/GeneralSettings.h"
#include "uikit/BasePopView.h"
#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"

#include <QLabel>

constexpr int kColumnWidth = 230;

ExportVideoParamsSeniorView::ExportVideoParamsSeniorView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ExportVideoParamsSeniorView { background: #1F1F1F; }"));
    m_videoTitle = exportrowkit::value(this, 20, 10, 200);
    m_audioTitle = exportrowkit::value(this, 20 + kColumnWidth, 10, 200);
    for (int i = 0; i < 8; ++i) {
        // Four entries to a column: index 6 gives column 1 and row 2, so x is 20 + 230 = 250 and y
        // is 44 + 160 = 204.
        const int x = 20 + (i / 4) * kColumnWidth;
        const int y = 44 + (i % 4) * 80;
        m_labels[i] = exportrowkit::caption(this, x, y);
        m_pops[i] = exportrowkit::choicePop(this, x, y + 24, kColumnWidth - 30, [this, i](int index) { pick(Pop(i), index); });
    }
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

// Removes the language observer, whose lambda holds a bare `this`.
ExportVideoParamsSeniorView::~ExportVideoParamsSeniorView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ExportVideoParamsSeniorView::updateVideoParamsWithVideoType(const QString& container, bool isDevice)
{
    m_isDevice = isDevice;
    configWithVideo(container);
}

void ExportVideoParamsSeniorView::configWithVideo(const QString& container)
{
    // Remembered even without a set, since a new encoder refills the lists for the same container
    // later.
    m_container = container;
    if (!m_params)
        return;
    const exportchoices::VideoRow row = exportchoices::videoRow(*m_params, container, m_isDevice);
    // Must stay in the order of `Pop`; a swapped pair would make `pick` write a value into the
    // wrong field.
    const exportchoices::Choice* choices[8] = {&row.videoCodec, &row.resolution,   &row.frameRate,  &row.videoBitRate,
                                               &row.audioCodec, &row.channels, &row.sampleRate, &row.audioBitRate};
    for (int i = 0; i < 8; ++i) {
        m_items[i] = choices[i]->items;
        exportrowkit::fillChoice(m_pops[i], *choices[i]);
    }
}

// Before the first fill the lists are empty, so every index is refused and the set stays
// untouched.
void ExportVideoParamsSeniorView::pick(Pop pop, int index)
{
    if (!m_params || index < 0 || index >= m_items[pop].size())
        return;
    const QString item = m_items[pop].at(index);
    switch (pop) {
    case VideoEncode: m_params->video_codes = item; break;
    case VideoSize: m_params->resolutions = item; break;
    // Frame rates are stored with six decimals: "29.97" becomes "29.970000".
    case VideoFPS: m_params->frame_rates = QString::number(item.toDouble(), 'f', 6); break;
    // Entries must be plain whole numbers, because `toInt` turns other text into 0.
    case VideoBitRate: m_params->video_bitrates = QString::number(item.toInt()); break;
    case AudioEncode: m_params->audio_codes = item; break;
    case AudioChannel: m_params->channels = item; break;
    case AudioSampleRate: m_params->sample_rates = item; break;
    case AudioBitRate: m_params->audio_bitrates = item; break;
    }
    // A new encoder changes what the other lists may offer: fill them again
    // so that nothing shown is a value the encoder refuses.
    if (pop == VideoEncode || pop == AudioEncode)
        configWithVideo(m_container);
    // Only these three picks are reported; the others change the set silently. The report comes
    // after the refill, so the handler finds the lists up to date.
    if ((pop == VideoSize || pop == VideoBitRate || pop == VideoEncode) && m_finish)
        m_finish();
}

void ExportVideoParamsSeniorView::updateLanguage()
{
    const auto& s = GeneralSettings::defaults();
    static const char* const kLabels[] = {"Video Encoder", "Resolution",  "Frame Rate", "Bit Rate",
                                          "Audio Encoder", "Sound Track", "Sample Rate", "Bit Rate"};
    m_videoTitle->setText(s.localizedString(QStringLiteral("Video")));
    m_audioTitle->setText(s.localizedString(QStringLiteral("Audio")));
    for (int i = 0; i < 8; ++i)
        m_labels[i]->setText(s.localizedString(QString::fromLatin1(kLabels[i])) + QLatin1Char(':'));
    // Of the pop-ups only the channel entries are translated here; the others keep their texts
    // from the last fill.
    if (m_params)
        exportrowkit::relabelChannels(m_pops[AudioChannel], m_items[AudioChannel], m_params->channels);
}
