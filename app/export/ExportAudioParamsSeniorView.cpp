#include "export/ExportAudioParamsSeniorView.h"

#include "export/EditorExportParams.h"
#include "export/ExportChoices.h"
#include "export/ExportRowKit.h"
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
        const int x = 20 + (i % 2) * 230;
        const int y = 10 + (i / 2) * 64;
        m_labels[i] = exportrowkit::caption(this, x, y);
        m_pops[i] = new BasePopView(this);
        m_pops[i]->setGeometry(x, y + 24, 200, 28);
        m_pops[i]->setBoardColor(QColor(255, 255, 255, 41));
        m_pops[i]->setHander([this, i](quint64 index) { pick(Pop(i), int(index)); });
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
    if (!m_params)
        return;
    const exportchoices::AudioRow row = exportchoices::audioRow(*m_params, format);
    const exportchoices::Choice* choices[4] = {&row.codec, &row.channels, &row.sampleRate, &row.bitRate};
    for (int i = 0; i < 4; ++i) {
        m_items[i] = choices[i]->items;
        m_pops[i]->setItems(choices[i]->shown);
        m_pops[i]->setEnabled(!choices[i]->items.isEmpty());
        if (choices[i]->selected >= 0)
            m_pops[i]->setIndexOfSelected(quint64(choices[i]->selected));
    }
}

void ExportAudioParamsSeniorView::pick(Pop pop, int index)
{
    if (!m_params || index < 0 || index >= m_items[pop].size())
        return;
    const QString item = m_items[pop].at(index);
    switch (pop) {
    case Encode: m_params->audio_codes = item; break;
    case Channel: m_params->channels = item; break;
    case SampleRate: m_params->sample_rates = item; break;
    case BitRate:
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
    if (m_params && !m_items[Channel].isEmpty()) {
        QStringList shown;
        for (const QString& c : m_items[Channel])
            shown << s.localizedString(c);
        m_pops[Channel]->setItems(shown);
        const int at = int(m_items[Channel].indexOf(m_params->channels));
        if (at >= 0)
            m_pops[Channel]->setIndexOfSelected(quint64(at));
    }
}
