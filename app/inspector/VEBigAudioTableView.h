#pragma once
// The editor's large level meter: "Audio Table", a scale of eight marks and
// two bars that follow the project's sound while it plays. Levels arrive with
// "DBDataNotification" on the audio render thread; the meter keeps only the
// latest level of each channel there and moves at most one update at a time
// to the main thread, so a burst of levels costs one redraw. The left
// channel's bar is on the left; a level above 0 dB fills its bar. The scale
// is the small meter's, so both read alike.

#include <QWidget>

#include <array>
#include <atomic>
#include <memory>

class QLabel;

class VEBigAudioTableView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 90;

    explicit VEBigAudioTableView(QWidget* parent = nullptr);
    ~VEBigAudioTableView() override;

    // Empties both bars and ignores levels for one second.
    void resetDBValue();
    void updateFrame();
    // A level's bar height on the scale's height.
    double valueWithDB(float db) const;
    bool isObserving() const { return observer_ != 0; }

    QWidget* leftDBView() const { return leftDBView_; }
    QWidget* rightDBView() const { return rightDBView_; }
    QWidget* backImg() const { return backImg_; }
    QLabel* titleLbl() const { return titleLbl_; }

    void updateLanguage();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the render thread leaves for the main thread: the latest level per
    // channel and whether an update is already on its way.
    struct Levels {
        std::array<std::atomic<float>, 2> db{};
        std::array<std::atomic<bool>, 2> fresh{};
        std::atomic<bool> queued{false};
    };

    void observe();
    void stopObserving();
    void applyLevels();
    void setBarHeight(QWidget* bar, double height);

    std::shared_ptr<Levels> levels_ = std::make_shared<Levels>();
    quint64 observer_ = 0;
    unsigned resetGeneration_ = 0;
    QLabel* titleLbl_;
    QWidget* backImg_;
    QWidget* leftDBView_;
    QWidget* rightDBView_;
    std::array<QLabel*, 8> volumeLbls_{};
};
