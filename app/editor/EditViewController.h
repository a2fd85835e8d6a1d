#pragma once
// The controller of the editor window and the one way into the editor: at
// most one editor is open. It opens an editor (after the open one's
// save-or-discard flow), binds a project to the panes, lays out the middle
// band and the timeline, and closes through the save-or-discard flow and a
// teardown that may run any number of times.
//
// Panes that are not built yet (timeline, viewer, inspector, side panels,
// top bar, edit tool bar) are plain labelled stand-ins.

#include "shell/BaseViewController.h"

#include <QDateTime>
#include <QPointer>

#include <functional>
#include <memory>

class EditCloseServices;
class EditWindow;
class PercentageSliderView;
class QLabel;
class QWidget;
class VEProject;

class EditViewController : public BaseViewController {
    Q_OBJECT
public:
    // The controller owns its window; after `close` both go in a later turn.
    EditViewController();
    ~EditViewController() override;

    // Closes the open editor through its flow first; true when none was open.
    // The new editor is made and shown in a later turn of the main queue and
    // handed to `completion`; when the open one stays, nothing more happens.
    static bool editComplention(std::function<void(EditViewController*)> completion);
    static EditViewController* currentEditViewController();
    // The services every new editor gets; none restores the application's.
    static void setDefaultCloseServices(std::shared_ptr<EditCloseServices> services);

    EditWindow* editWindow() const { return window_; }
    std::shared_ptr<VEProject> project() const { return project_; }
    void setProject(const std::shared_ptr<VEProject>& project);
    void setCloseHandle(std::function<void()> handle) { closeHandle_ = std::move(handle); }
    void setCloseServices(std::shared_ptr<EditCloseServices> services) { services_ = std::move(services); }

    double currentTime() const { return currentTime_; }
    void setCurrentTime(double seconds) { currentTime_ = seconds; }

    // The save-or-discard flow: `completion` learns whether the editor closed
    // (or, after a cancelled save panel, whether the caller may go on).
    void closeWindowWithComplention(std::function<void(bool)> completion) override;
    // The teardown; harmless the second time.
    void close();
    bool isClosed() const { return closed_; }
    // Set while the user is asked; cleared by " Cancel ".
    bool needTerminate() const { return needTerminate_; }
    void setNeedTerminate(bool value) { needTerminate_ = value; }

    // The side panel shown (0 none, 1 media, 2 resources, 3 effects) and the inspector switch.
    int sourceType() const { return sourceType_; }
    void setSourceType(int type);
    bool isExpand() const { return isExpand_; }
    void setIsExpand(bool expand);
    // Lays out the middle band for the panel and inspector shown.
    void refreshContendViewUI();
    // A drag of a timeline line: `offset`'s vertical part, state 1 begin, 2 change, 3 end.
    void updateTrackManagerViewHeightConstraint(QPointF offset, int state);
    int timelineHeight() const;
    // The timeline's length and the scroll bar's page from the project's duration.
    void updateProjectTotalTime();
    double timelineLength() const { return timelineLength_; }

    QWidget* middleBand() const { return band_; }
    QWidget* viewerPane() const { return viewer_; }
    QWidget* inspectorPane() const { return inspector_; }
    QWidget* panelColumn(int sourceType) const;
    QWidget* panelList(int sourceType) const;
    PercentageSliderView* scrollBar() const { return scrollBar_; }

private:
    void buildViews();
    void updateWindowInfo();
    // Packs the project; on failure the user is told and the editor stays.
    bool packOrReport(const std::function<void(bool)>& completion);
    void finish(const std::function<void(bool)>& completion);
    void askToSave(const std::function<void(bool)>& completion);
    void saveAs(const std::function<void(bool)>& completion);

    QPointer<EditWindow> window_;
    QWidget* band_ = nullptr;
    QWidget* viewer_ = nullptr;
    QWidget* inspector_ = nullptr;
    QWidget* panelColumns_[3] = {};
    QWidget* panelLists_[3] = {};
    QWidget* timeline_ = nullptr;
    PercentageSliderView* scrollBar_ = nullptr;

    std::shared_ptr<VEProject> project_;
    std::shared_ptr<EditCloseServices> services_;
    std::function<void()> closeHandle_;
    QDateTime beginEditDate_;
    double currentTime_ = 0;
    int sourceType_ = 1;
    bool isExpand_ = false;
    int startHeight_ = 0;
    double timelineLength_ = 0;
    bool deciding_ = false;
    bool needTerminate_ = false;
    bool closed_ = false;
};
