#pragma once
// One sound effect of the Resources tab's Sound FX list: an icon, the
// localized name and the length. A sound whose file is not downloaded yet
// is dimmed and offers neither buttons nor dragging; it brightens when its
// file arrives ("SoundDownloadFinishNoti").

#include "resources/ResourceTileItem.h"
#include "resources/SoundModel.h"

#include <memory>

class Resources_SoundItem;

// Every method is optional: a question not answered keeps the add button hidden.
class ResourceSoundItemDelegate {
public:
    virtual ~ResourceSoundItemDelegate() = default;
    virtual std::optional<bool> resourceSoundItemShouldShowAddBtn(Resources_SoundItem*) { return std::nullopt; }
    virtual void resourceSoundItemDidUpdateCollectStatus(Resources_SoundItem*) {}
    virtual void resourceSoundItemDidAdded(Resources_SoundItem*, const ResourceDragModel&) {}
    virtual void resourceSoundItemDidDoubleClicked(Resources_SoundItem*) {}
};

class Resources_SoundItem : public ResourceTileItem {
public:
    explicit Resources_SoundItem(QWidget* parent = nullptr);
    ~Resources_SoundItem() override;

    ResourceSoundItemDelegate* delegate = nullptr;
    const std::shared_ptr<SoundModel>& soundObject() const { return sound_; }
    void setSoundObject(const std::shared_ptr<SoundModel>& sound);
    ResourceDragModel validDragModel() const;
    double contentOpacity() const { return opacity_; }
    QString lengthText() const;

protected:
    void mouseEntered() override;
    void mouseExited() override;
    void collectBtnClicked() override;
    void addFileBtnClicked() override;
    void doubleClicked() override;
    std::optional<ResourceDragModel> dragModelAt(QPointF point) override;
    void dragWillBegin() override;
    void dragDidBegin() override;

private:
    std::shared_ptr<SoundModel> sound_;
    QLabel* time_;
    double opacity_ = 1;
};
