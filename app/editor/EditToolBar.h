#pragma once
// The strip of buttons between the viewer and the timeline: each button is
// one operation number, shown normal (0), selected (1) or disabled (below
// 0), and a click reports one command number to the editor; the zoom slider
// reports its value with the value at mouse-down. The bar judges which
// commands its clip allows and decides nothing about the project.
//
// One bar serves the process: each editor takes it into its window and lets
// go of it (and of its project and clip) when it closes.

#include <QWidget>

#include <functional>
#include <memory>

class ProgressView;
class QToolButton;
class VEProject;
class VESmallAuidoTableView;
class VESource;

class EditToolBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    static constexpr double kZoomStep = 1.0 / 11.0;

    // The process-wide bar, made on first use.
    static EditToolBar* toolBar();
    explicit EditToolBar(QWidget* parent = nullptr);
    ~EditToolBar() override;

    // The base of an operation's image names; "nor", "sel" or "ash" follows by state.
    static QString imageNameWithOperation(int operation);
    // The suffix of a state's image.
    static QString imageSuffixForState(int state);

    void setOperation(int operation, int state);
    // The state last set on an operation's button (-1 for an operation without one).
    int operationState(int operation) const;
    // 11: whether the background button shows its selected image; 17: whether the marker button is enabled.
    bool isOperationEditing(int operation) const;
    QToolButton* button(int operation) const;
    ProgressView* timelineSliderView() const { return slider_; }

    std::function<void(unsigned command)> clickHandle;
    std::function<void(double value, double startValue, int state)> sliderHandle;

    double timeSliderValue() const { return timeSliderValue_; }
    void setTimeSliderValue(double value);
    double startSliderValue() const { return startSliderValue_; }
    bool undoEnabled() const { return undoEnabled_; }
    void setUndoEnabled(bool enabled);
    bool redoEnabled() const { return redoEnabled_; }
    void setRedoEnabled(bool enabled);
    bool isShowAudio() const { return isShowAudio_; }
    double currentTime() const { return currentTime_; }
    void setCurrentTime(double seconds);
    std::shared_ptr<VESource> source() const { return source_; }
    void setSource(const std::shared_ptr<VESource>& source);
    std::shared_ptr<VEProject> project() const { return project_.lock(); }
    void setProject(const std::shared_ptr<VEProject>& project) { project_ = project; }

    // Operations 12-15, 17 and the slider follow whether the project has any clip.
    void projectSourcesUpdated();
    // Undo and redo from the history, leaving the stored flags alone.
    void updateUndoRedoStatus();
    // The small level meter drops to silence.
    void resetDBValue();
    VESmallAuidoTableView* audioDBView() const { return audioDBView_; }
    void updateLanguage();

    // A click on an operation's button (what the buttons call).
    void buttonClicked(int operation);
    // A report of the zoom slider: 0 mouse-down, 1 drag, 2 mouse-up.
    void sliderChanged(double value, int state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutButtons();
    void updateSplitState();

    QToolButton* buttons_[18] = {};
    int states_[18] = {};
    ProgressView* slider_ = nullptr;
    QWidget* seplineView_ = nullptr;
    QWidget* smallAudioContentView_ = nullptr;
    VESmallAuidoTableView* audioDBView_ = nullptr;
    double timeSliderValue_ = 0.5;
    double startSliderValue_ = 0;
    bool undoEnabled_ = false;
    bool redoEnabled_ = false;
    bool isShowAudio_ = false;
    double currentTime_ = -1;
    std::shared_ptr<VESource> source_;
    std::weak_ptr<VEProject> project_;
};
