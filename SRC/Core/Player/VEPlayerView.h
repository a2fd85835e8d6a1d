#pragma once
// The engine's plain player: a project's picture and sound with play, pause
// and seek, no clip handles. The picture sits fitted into the view or
// centred at a scale; the player reports the time to its delegate.
//
// Made for a single media file, it builds a project of its own around the
// file in the engine's project library, with the file's own picture size as
// canvas, and removes that project's folder again when it goes away. A file
// without a picture (sound only) gets an empty canvas and no picture.
//
// Frames are bottom-left frames of the parent (the platform's helper turns
// them into widget rectangles). Main thread only.

#include "Core/Player/VEPlayerRenderView.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>

class VEProject;
class VEPlayerView;

class VEPlayerViewDelegate {
public:
    virtual ~VEPlayerViewDelegate() = default;
    virtual void playerViewPlayAtTime(VEPlayerView* view, double time, bool isEnd) = 0;
};

class VEPlayerView : public QWidget, public VEPlayerRenderViewDelegate {
public:
    explicit VEPlayerView(QWidget* parent = nullptr);
    explicit VEPlayerView(const std::shared_ptr<VEProject>& project, QWidget* parent = nullptr);
    ~VEPlayerView() override;

    static VEPlayerView* initWithProject(const std::shared_ptr<VEProject>& project, QWidget* parent = nullptr);
    // A player of a project made for the file; without a project when the
    // library could not make one.
    static VEPlayerView* initWithFilePath(const QString& path, QWidget* parent = nullptr);

    std::shared_ptr<VEProject> project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project);
    VEPlayerRenderView* playerRenderView() const { return m_playerRenderView; }
    // Not owned; cleared by the owner before it goes away.
    VEPlayerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VEPlayerViewDelegate* delegate) { m_delegate = delegate; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    // 2 fitted; 0 or 1 centred at the scale; any other value no picture.
    int64_t postionType() const { return m_postionType; }
    double currentTime() const { return m_currentTime; }
    // Stored only; the surface's own rate drives playback.
    double rate() const { return m_rate; }
    void setRate(double rate) { m_rate = rate; }
    double duration() const;
    int64_t playState() const;
    // The folder of the project made for a file, removed with the player.
    QString ownedProjectPath() const { return m_ownedProjectPath; }

    // Places the view (bottom-left, in its parent) and the picture fitted again.
    void setFrame(const QRectF& frame);
    double updatePreviewWithPositionType(int64_t type);
    void updateFrameWithScale(double scale, int64_t type);

    void play();
    void pause();
    void stop();
    void reset();
    void seekToTime(double time, int64_t state);

    // VEPlayerRenderViewDelegate
    void playerRenderViewPlayAtTime(VEPlayerRenderView* view, double time, bool isEnd) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setup();
    void addPlayerRenderView();
    static std::shared_ptr<VEProject> projectForFile(const QString& path);

    std::shared_ptr<VEProject> m_project;
    VEPlayerRenderView* m_playerRenderView = nullptr;
    VEPlayerViewDelegate* m_delegate = nullptr;
    double m_scale = 1;
    int64_t m_postionType = 0;
    double m_currentTime = 0;
    double m_rate = 1;
    QString m_ownedProjectPath;
};
