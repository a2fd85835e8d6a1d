#pragma once
// The editor window's clip inspector: the inspector view behind the pane
// interface. Made when the inspector opens and dropped when it closes.

#include "editor/EditInspectorPane.h"

#include <QPointer>

class QWidget;
class VEProject;
class VideoEditsView;

class VideoEditsPane : public EditInspectorPane {
public:
    explicit VideoEditsPane(QWidget* parent);
    ~VideoEditsPane() override;

    VideoEditsView* view() const;
    void setProject(const std::shared_ptr<VEProject>& project);
    void setCurrentTime(double seconds);

    bool offersPanel(int panel) const override;
    int selViewType() const override;
    void changeEditViewsType(int panel) override;
    std::shared_ptr<VESource> source() const override;
    void setSource(const std::shared_ptr<VESource>& source) override;
    void updateSourceState(int state) override;
    void finishEditing() override;

private:
    QPointer<VideoEditsView> m_view;
};
