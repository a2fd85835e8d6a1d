#pragma once
// One built-in text preset of the Resources tab's Text list: the word "TEXT"
// with the preset's localized name; while the pointer is over it the engine
// renders a text clip with the preset's animation about 24 times a second.
// The favourite star, the add button, a double click and a drag carrying
// the preset.

#include "resources/ResourceTileItem.h"

#include <QVariantMap>

#include <memory>

class Resources_TextItem;
class ResourcePreviewRender;
class QTimer;
class VETextSource;

// Every method is optional: a question not answered keeps the add button hidden.
class ResourceTextItemDelegate {
public:
    virtual ~ResourceTextItemDelegate() = default;
    virtual std::optional<bool> resourceTextItemShouldShowAddBtn(Resources_TextItem*) { return std::nullopt; }
    virtual void resourceTextItemDidUpdateCollectStatus(Resources_TextItem*) {}
    virtual void resourceTextItemDidDrag(Resources_TextItem*) {}
    virtual void resourceTextItemDidAdded(Resources_TextItem*, const ResourceDragModel&) {}
    virtual void resourceTextItemDidDoubleClicked(Resources_TextItem*) {}
};

class Resources_TextItem : public ResourceTileItem {
public:
    explicit Resources_TextItem(QWidget* parent = nullptr);
    ~Resources_TextItem() override;

    ResourceTextItemDelegate* delegate = nullptr;
    const QVariantMap& dataDic() const { return dataDic_; }
    void setDataDic(const QVariantMap& preset);
    qint64 animationType() const { return animationType_; }
    ResourceDragModel validTextDragModel() const;
    void updateLanguage() { setDataDic(dataDic_); }

    double currentTime() const { return currentTime_; }
    double renderedTime() const { return renderedTime_; }
    bool isTimerRunning() const { return timer_ != nullptr; }
    bool hasRender() const { return render_ != nullptr; }
    void timerAction();

protected:
    void mouseEntered() override;
    void mouseExited() override;
    void collectBtnClicked() override;
    void addFileBtnClicked() override;
    void doubleClicked() override;
    void dragEventSeen() override;
    std::optional<ResourceDragModel> dragModelAt(QPointF) override { return validTextDragModel(); }

private:
    void reloadData();
    void startTimer();
    void stopTimer();

    QVariantMap dataDic_;
    qint64 animationType_ = 0;
    std::shared_ptr<VETextSource> source_;
    std::unique_ptr<ResourcePreviewRender> render_;
    QTimer* timer_ = nullptr;
    double currentTime_ = 0;
    double renderedTime_ = 0;
};
