#pragma once
// The advanced row of the Video and Device tabs: video encoder, resolution,
// frame rate and bit rate, audio encoder, channels, sample rate and bit
// rate, each a pop-up filled from the catalogue (by container, or by device
// in the Device tab) and written straight into the tab's preset.

#include <QWidget>

#include <functional>
#include <memory>

class BasePopView;
class EditorExportParams;
class QLabel;
class VEProject;

class ExportVideoParamsSeniorView : public QWidget {
    Q_OBJECT
public:
    enum Pop { VideoEncode, VideoSize, VideoFPS, VideoBitRate, AudioEncode, AudioChannel, AudioSampleRate, AudioBitRate };

    explicit ExportVideoParamsSeniorView(QWidget* parent = nullptr);
    ~ExportVideoParamsSeniorView() override;

    void setProject(std::shared_ptr<VEProject> project) { m_project = std::move(project); }
    void setParams(std::shared_ptr<EditorExportParams> params) { m_params = std::move(params); }
    const std::shared_ptr<EditorExportParams>& params() const { return m_params; }
    // Fills and selects the eight pop-ups for the container.
    void updateVideoParamsWithVideoType(const QString& container, bool isDevice);
    void setFinishHandle(std::function<void()> handle) { m_finish = std::move(handle); }
    bool isDevice() const { return m_isDevice; }

    // A pick of entry `index` in one pop-up, as the user makes it.
    void pick(Pop pop, int index);
    BasePopView* popView(Pop pop) const { return m_pops[pop]; }
    void updateLanguage();

private:
    void configWithVideo(const QString& container);

    std::shared_ptr<VEProject> m_project;
    std::shared_ptr<EditorExportParams> m_params;
    bool m_isDevice = false;
    QString m_container;
    std::function<void()> m_finish;
    QStringList m_items[8];
    BasePopView* m_pops[8] = {};
    QLabel* m_labels[8] = {};
    QLabel* m_videoTitle = nullptr;
    QLabel* m_audioTitle = nullptr;
};
