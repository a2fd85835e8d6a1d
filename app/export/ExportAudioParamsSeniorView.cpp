/*
 * Shows four captioned drop-downs for a preset's audio values and stores each pick in that preset.
 * setParams only keeps the pointer, so updateVideoParamsWithVideoType has to follow it to fill the
 * lists. Filling goes through audioRow, which may itself correct the preset. The raw items are
 * kept in m_items, because the pops report an index and may show a different text.
 */
#include "export/ExportAudioParamsSeniorView.h"

#include "export/ExportChoices.h"
#include "export/ExportRowKit.h"
#include "projects/EditorExportParams.h"
#include "shell/GeneralSettings.h"
#include "uikit/BasePopView.h"
#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"

#include <QLabel>

ExportAudioParamsSeniorView::ExportAudioParamsSeniorView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ExportAudioParamsSeniorView { background: #1F1F1F; }"));
    for (int i = 0; i < 4; ++i) {
        // Lays the four out two by two: i = 3 gives x = 250 and y = 74, with its pop 24 lower at y
        // = 98.
        const int x = 20 + (i % 2) * 230;
        const int y = 10 + (i / 2) * 64;
        m_labels[i] = exportrowkit::caption(this, x, y);
        m_pops[i] = exportrowkit::choicePop(this, x, y + 24, 200, [this, i](int index) { pick(Pop(i), index); });
    }
    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

ExportAudioParamsSeniorView::~ExportAudioParamsSeniorView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void ExportAudioParamsSeniorView::updateVideoParamsWithVideoType(const QString& format)
{
    // Remembered even without a preset, because pick fills the lists again with this format.
    m_format = format;
    if (!m_params)
        return;
    const exportchoices::AudioRow row = exportchoices::audioRow(*m_params, format);
    // The order must follow the Pop enum, since m_items and m_pops are indexed by it.
    const exportchoices::Choice* choices[4] = {&row.codec, &row.channels, &row.sampleRate, &row.bitRate};
    for (int i = 0; i < 4; ++i) {
        m_items[i] = choices[i]->items;
        exportrowkit::fillChoice(m_pops[i], *choices[i]);
    }
}

void ExportAudioParamsSeniorView::pick(Pop pop, int index)
{
    // Drops a pick made before a preset is set, and an index outside the list last filled in, such
    // as -1.
    if (!m_params || index < 0 || index >= m_items[pop].size())
        return;
    const QString item = m_items[pop].at(index);
    switch (pop) {
    case Encode:
        // Another encoder may take other sample rates: fill the lists again
        // so that nothing shown is a value it refuses.
        m_params->audio_codes = item;
        updateVideoParamsWithVideoType(m_format);
        break;
    case Channel: m_params->channels = item; break;
    case SampleRate: m_params->sample_rates = item; break;
    case BitRate:
        // Stored as a whole number without a unit: "128" stays "128". Of the four pops, only this
        // one calls the finish handle.
        m_params->audio_bitrates = QString::number(item.toDouble(), 'f', 0);
        if (m_finish)
            m_finish();
        break;
    }
}

void ExportAudioParamsSeniorView::updateLanguage()
{
    const auto& s = GeneralSettings::defaults();
    static const char* const kLabels[] = {"Audio Encoder", "Sound Track", "Sample Rate", "Bit Rate"};
    for (int i = 0; i < 4; ++i)
        m_labels[i]->setText(s.localizedString(QString::fromLatin1(kLabels[i])) + QLatin1Char(':'));
    // Channel names are the only entries shown translated, so only that list needs new texts.
    if (m_params)
        exportrowkit::relabelChannels(m_pops[Channel], m_items[Channel], m_params->channels);
}
