#pragma once
// One animation preset of the Effects tab (entrance, exit or cycle): its
// icon and name; while the pointer is over it the engine plays the preset
// on the icon. The favourite star (by "dynamciID"), the add button and a
// drag carrying the kind and the engine name.

#include "resources/ResourceTileItem.h"

#include <QVariantMap>

#include <memory>

class DrynamicItem;
class ResourcePreviewRender;
class QTimer;
class VEImageSource;

// Every method is optional: a question not answered keeps the add button hidden.
class DrynamicItemDelegate {
public:
    virtual ~DrynamicItemDelegate() = default;
    virtual std::optional<bool> drynamicItemCanAddto(DrynamicItem*) { return std::nullopt; }
    virtual void drynamicItemDidAddToProject(DrynamicItem*, const ResourceDragModel&) {}
    virtual void drynamicItemDidUpdateCollectStatus(DrynamicItem*) {}
};

class DrynamicItem : public ResourceTileItem {
public:
    explicit DrynamicItem(QWidget* parent = nullptr);
    ~DrynamicItem() override;

    DrynamicItemDelegate* delegate = nullptr;
    quint64 drynamicType = 0;
    void setDrynamicType(quint64 type) { drynamicType = type; }
    const QVariantMap& infoDict() const { return infoDict_; }
    void setInfoDict(const QVariantMap& info);
    ResourceDragModel validDragModel() const;
    // The icon of a list kind and "type".
    static QString iconName(quint64 kind, qint64 type);

    double currentTime() const { return currentTime_; }
    // The time the last tick rendered.
    double renderedTime() const { return renderedTime_; }
    void startTimer();
    void stopTimer();
    void timerAction();
    bool isPreviewShown() const { return previewShown_; }

protected:
    void mouseEntered() override;
    void mouseExited() override;
    void collectBtnClicked() override;
    void addFileBtnClicked() override;
    std::optional<ResourceDragModel> dragModelAt(QPointF) override { return validDragModel(); }
    QPixmap dragPixmap() override;

private:
    void reloadData();

    QVariantMap infoDict_;
    QPixmap icon_;
    std::shared_ptr<VEImageSource> source_;
    std::unique_ptr<ResourcePreviewRender> render_;
    QTimer* timer_ = nullptr;
    double currentTime_ = 0;
    double renderedTime_ = 0;
    bool previewShown_ = false;
};
