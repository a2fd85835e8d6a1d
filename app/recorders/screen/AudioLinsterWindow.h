#pragma once
// "Audio Detection": a small panel over a window that shows, for up to two
// sound inputs, the kind of input, the device's name and a live level bar, so
// the user can see whether each input picks up sound. One panel is shown at a
// time in the process; "Done" or the close button dismisses it and calls the
// handler. Main thread only.

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace audio {
class AudioCaptureStream;
}

class AudioLinsterWindow : public QWidget {
public:
    // One input: the kind shown above the name ("Microphone"), its name, and
    // the sound server's source (empty: nothing is listened to).
    struct Entry {
        QString kind;
        QString name;
        QString source;
    };

    static AudioLinsterWindow* window();
    AudioLinsterWindow();
    ~AudioLinsterWindow() override;

    // Over the view's window: centred, its top on the window's top, or its
    // bottom on the window's bottom when the screen has no room below.
    void showForView(QWidget* view);
    void setAudiosInfo(const QList<Entry>& entries);
    const QList<Entry>& audiosInfo() const { return m_entries; }
    void setHander(std::function<void()> hander) { m_hander = std::move(hander); }
    // Stops listening and closes, without the handler.
    void hidden();
    void doneAction();
    static AudioLinsterWindow* shownWindow();

    // A level from 0 to 1 as the bar's width: 263 points in steps of 18, ties to even.
    static int barWidth(float level);
    // The panel's height for `count` entries (two rows at most).
    static int panelHeight(int count);
    // Where the panel goes over a window frame on a screen's usable area (top-left coordinates).
    static QPoint placement(const QRect& window, const QRect& screen, const QSize& panel);
    void setLevel(int row, float level);
    int barWidthOfRow(int row) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row;
    void fillRow(int row, const Entry* entry);

    QList<Entry> m_entries;
    std::function<void()> m_hander;
    QLabel* m_title = nullptr;
    QPushButton* m_done = nullptr;
    std::unique_ptr<Row> m_rows[2];
    bool m_hiding = false;
};
