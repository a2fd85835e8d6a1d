#pragma once
// The volume view of the clip pop-over: the clip's volume on a bar, in per
// cent, with a reset to the media's own level. It shows and reports; the host
// applies.

#include <QWidget>

#include <functional>

class ProgressView;
class QLabel;
class QPushButton;

class Track_VolumnPopView : public QWidget {
    Q_OBJECT
public:
    explicit Track_VolumnPopView(QWidget* parent = nullptr);

    // Held to 0 … 1; shown in per cent. Reports nothing.
    void setVolume(double volume);
    double volume() const { return volume_; }
    // Kept for the host.
    void setOldVolume(double volume) { oldVolume_ = volume; }
    double oldVolume() const { return oldVolume_; }
    // Back to 1, as one gesture that begins with the volume from before.
    void rebackBtnClicked();

    // (state, volume): the bar's states 0 press (the volume from before), 1 drag, 2 release.
    std::function<void(int, double)> updateHandle;

    ProgressView* volumeProgressView() const { return volumeProgressView_; }
    QLabel* valueLbl() const { return valueLbl_; }
    QPushButton* rebackBtn() const { return rebackBtn_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double volume_ = 1;
    double oldVolume_ = 1;
    QLabel* titleLbl_;
    QWidget* valueBGView_;
    ProgressView* volumeProgressView_;
    QLabel* valueLbl_;
    QLabel* percentLbl_;
    QPushButton* rebackBtn_;
};
