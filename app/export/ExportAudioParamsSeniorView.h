#pragma once
// The advanced row of the Audio tab: encoder (the format itself), sound
// track, sample rate and bit rate, written straight into the tab's preset.

#include <QWidget>

#include <functional>
#include <memory>

class BasePopView;
class EditorExportParams;
class QLabel;

class ExportAudioParamsSeniorView : public QWidget {
    Q_OBJECT
public:
    enum Pop { Encode, Channel, SampleRate, BitRate };

    explicit ExportAudioParamsSeniorView(QWidget* parent = nullptr);
    ~ExportAudioParamsSeniorView() override;

    void setParams(std::shared_ptr<EditorExportParams> params) { m_params = std::move(params); }
    void updateVideoParamsWithVideoType(const QString& format);
    void setFinishHandle(std::function<void()> handle) { m_finish = std::move(handle); }
    void pick(Pop pop, int index);
    BasePopView* popView(Pop pop) const { return m_pops[pop]; }
    void updateLanguage();

private:
    std::shared_ptr<EditorExportParams> m_params;
    QString m_format;
    std::function<void()> m_finish;
    QStringList m_items[4];
    BasePopView* m_pops[4] = {};
    QLabel* m_labels[4] = {};
};
