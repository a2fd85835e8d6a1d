#pragma once
// One transition of the Effects tab's transition grid: its still thumbnail
// and name, the favourite star (by the engine name) and the add button, and
// a drag that carries the engine name.

#include "resources/ResourceTileItem.h"

#include <QVariantMap>

class TransitionItemView;

// Every method is optional: a question not answered is taken as no.
class TransitionItemDelegate {
public:
    virtual ~TransitionItemDelegate() = default;
    virtual std::optional<bool> transitionItemCanAddto(TransitionItemView*) { return std::nullopt; }
    virtual void transitionItemDidUpdateCollectStatus(TransitionItemView*) {}
    virtual void transitionItemDidAddToProject(TransitionItemView*) {}
    virtual void transitionItemDidDoubleClicked(TransitionItemView*) {}
};

class TransitionItemView : public ResourceTileItem {
public:
    explicit TransitionItemView(QWidget* parent = nullptr);

    TransitionItemDelegate* delegate = nullptr;
    const QVariantMap& infoDict() const { return infoDict_; }
    void setInfoDict(const QVariantMap& info);

protected:
    void mouseEntered() override;
    void mouseExited() override;
    void collectBtnClicked() override;
    void addFileBtnClicked() override;
    void doubleClicked() override;
    std::optional<ResourceDragModel> dragModelAt(QPointF point) override;
    QPixmap dragPixmap() override;

private:
    QVariantMap infoDict_;
};
