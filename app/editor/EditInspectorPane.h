#pragma once
// What the editor window asks of the clip inspector while it is open: which
// panels it offers, which one it shows, the clip it edits. The inspector
// itself comes with its own pane; until then the window has none and every
// call that needs it is skipped.

#include <cstdint>
#include <memory>

class VESource;

class EditInspectorPane {
public:
    virtual ~EditInspectorPane() = default;

    virtual bool offersPanel(int panel) const = 0;
    virtual int selViewType() const = 0;
    virtual void changeEditViewsType(int panel) = 0;
    virtual std::shared_ptr<VESource> source() const = 0;
    virtual void setSource(const std::shared_ptr<VESource>& source) = 0;
    virtual void updateSourceState(int state) = 0;
    virtual void finishEditing() = 0;
};
