#pragma once
// One filter of the Effects tab's filter grid: the sample picture run
// through the filter (a look-up-table filter through its table image), or,
// for the animated video effects, the sample picture that plays the effect
// while the pointer is over it; the favourite star, the add button and a
// drag carrying the filter.

#include "resources/ResourceTileItem.h"

#include <QVariantMap>

#include <memory>

class FilterItemView;
class QTimer;

// Every method is optional: a question not answered keeps the add button hidden.
class FilterItemViewDelegate {
public:
    virtual ~FilterItemViewDelegate() = default;
    virtual std::optional<bool> filterItemCanAddToProject(FilterItemView*) { return std::nullopt; }
    virtual void filterItemViewDidAddToProject(FilterItemView*, const ResourceDragModel&) {}
    virtual void filterItemViewDidUpdateCollectStatus(FilterItemView*) {}
    virtual void filterItemViewDidDoubleClicked(FilterItemView*) {}
};

class FilterItemView : public ResourceTileItem {
public:
    explicit FilterItemView(QWidget* parent = nullptr);
    ~FilterItemView() override;

    FilterItemViewDelegate* delegate = nullptr;
    bool isFullSizeMode = false;
    const QVariantMap& infoDict() const { return infoDict_; }
    void setInfoDict(const QVariantMap& info);
    QString title() const;
    bool isAnimatedEffect() const;
    // Built-in filters carry the engine's number; a look-up filter carries
    // 46 and the per-user copy of its table image.
    ResourceDragModel validDragModel() const;
    QString sampleName() const;

    // The animated preview's clock.
    bool isTimerRunning() const;
    double currentTime() const { return currentTime_; }
    void startTimer();
    void stopTimer();
    void timerAction();

protected:
    void mouseEntered() override;
    void mouseExited() override;
    void collectBtnClicked() override;
    void addFileBtnClicked() override;
    void doubleClicked() override;
    std::optional<ResourceDragModel> dragModelAt(QPointF) override { return validDragModel(); }

private:
    void showPreview(const QImage& image);

    QVariantMap infoDict_;
    QTimer* timer_ = nullptr;
    double currentTime_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
