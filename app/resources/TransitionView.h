#pragma once
// The transitions page of the Effects tab: the eleven transitions, all or
// the favourites, narrowed by the search text. An add request becomes the
// engine's transition number for the add callback.

#include "resources/ResourceEffectList.h"
#include "resources/TransitionItemView.h"

#include <QVariantList>

#include <functional>

class TransitionView;

// The browser checks each answer; a question not answered is taken as no.
class TransitionViewDelegate {
public:
    virtual ~TransitionViewDelegate() = default;
    virtual std::optional<bool> transitionViewCanAddTransion(TransitionView*) { return std::nullopt; }
    virtual void transitionViewDidSelected(TransitionView*, const QVariantList&) {}
    virtual void transitionViewDidDoubleClicked(TransitionView*, const QVariantMap&) {}
};

class TransitionView : public ResourceEffectList, private TransitionItemDelegate {
public:
    explicit TransitionView(QWidget* parent = nullptr);

    TransitionViewDelegate* delegate = nullptr;
    std::function<void(quint64 transitionType)> addTransitionHandle;
    void setAddTransitionHandle(std::function<void(quint64)> handle) { addTransitionHandle = std::move(handle); }
    const QVariantList& sourceArrM() const { return sourceArrM_; }
    void reloadData() override;
    // The tile showing the entry at `index`.
    TransitionItemView* itemAt(int index) const;

private:
    std::optional<bool> transitionItemCanAddto(TransitionItemView*) override;
    void transitionItemDidUpdateCollectStatus(TransitionItemView* item) override;
    void transitionItemDidAddToProject(TransitionItemView* item) override;
    void transitionItemDidDoubleClicked(TransitionItemView* item) override;
    TransitionItemView* makeItem(const QVariantMap& entry);

    QVariantList sourceArrM_;
};
