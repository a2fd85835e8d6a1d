#pragma once
// The welcome window of the first launch: a welcome text, "Watch Tutorial"
// and the tutorial movie (resource "ProjectsGuide" of type "mp4") with a play
// and pause button over the picture, shown while the pointer is over the
// movie or while the movie stands. Without the movie the window shows the
// text and the button alone. One window per process, made on first use and
// kept; closing it stops and drops the player, and showing it again makes a
// new one on the tutorial movie.
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class SystemPlayerView;

class ProjectsGuideWindow : public QWidget {
    Q_OBJECT
public:
    static ProjectsGuideWindow* guideWindow();

    // The pointer tracking over the whole panel.
    void addArea();
    void removeArea();
    bool hasTrackingArea() const { return m_tracking; }

    void playBtnClicked();
    void thanksBtnClicked();
    // Pointer reports; `windowPosition` is in the window's coordinates.
    void mouseMoved(const QPoint& windowPosition);
    void mouseExited();
    // Stops and drops the player; always allows closing.
    bool windowShouldClose();

    SystemPlayerView* systemPlayView() const { return m_systemPlayView; }
    QWidget* contendView() const { return m_contendView; }
    QWidget* playContendView() const { return m_playContendView; }
    QLabel* desInfoLbl() const { return m_desInfoLbl; }
    QPushButton* thanksBtn() const { return m_thanksBtn; }
    QToolButton* playBtn() const { return m_playBtn; }
    QLabel* thumbImg() const { return m_thumbImg; }

    // Loads a movie other than the resource (the tutorial movie on first use).
    void loadMovie(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProjectsGuideWindow();
    ~ProjectsGuideWindow() override;
    void makePlayer();
    void updateLanguage();
    void showPlayImage(bool playing);
    void playStateChanged(bool playing, double progress);

    QWidget* m_contendView = nullptr;
    QWidget* m_playContendView = nullptr;
    QLabel* m_desInfoLbl = nullptr;
    QPushButton* m_thanksBtn = nullptr;
    QToolButton* m_playBtn = nullptr;
    QLabel* m_thumbImg = nullptr;
    SystemPlayerView* m_systemPlayView = nullptr;
    bool m_tracking = false;
};
