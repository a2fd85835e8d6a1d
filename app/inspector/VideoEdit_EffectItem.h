#pragma once
// The expandable row of the Effects tab: which kind of item it shows
// (EffectType numbers), the clip it belongs to, whether its value area is
// open, and the three callbacks every row has (expand toggled, delete,
// visibility toggled), each given the row.

#include <QWidget>

#include <functional>
#include <memory>

class VESource;

class VideoEdit_EffectItem : public QWidget {
    Q_OBJECT
public:
    // The kinds of row.
    enum EffectType : unsigned {
        EffectTypeHeadTransition = 1,
        EffectTypeTailTransition = 2,
        EffectTypeInAnimation = 3,
        EffectTypeOutAnimation = 4,
        EffectTypeCycleAnimation = 5,
        EffectTypeFilter = 6,
        EffectTypeSpecialEffect = 7,
        EffectTypeMask = 9,
    };

    explicit VideoEdit_EffectItem(QWidget* parent = nullptr);

    virtual void setEffectType(unsigned type) { effectType_ = type; }
    unsigned effectType() const { return effectType_; }
    virtual void setSource(std::shared_ptr<VESource> source) { source_ = std::move(source); }
    const std::shared_ptr<VESource>& source() const { return source_; }
    virtual void setIsExpand(bool expand) { isExpand_ = expand; }
    bool isExpand() const { return isExpand_; }

    using RowHandle = std::function<void(VideoEdit_EffectItem*)>;
    void setExpandUpdateHandle(RowHandle handle) { expandUpdateHandle_ = std::move(handle); }
    void setDeleteHandle(RowHandle handle) { deleteHandle_ = std::move(handle); }
    void setVisiableUpdateHandle(RowHandle handle) { visiableUpdateHandle_ = std::move(handle); }

protected:
    void callExpandUpdate() { if (expandUpdateHandle_) expandUpdateHandle_(this); }
    void callDelete() { if (deleteHandle_) deleteHandle_(this); }
    void callVisiableUpdate() { if (visiableUpdateHandle_) visiableUpdateHandle_(this); }

private:
    unsigned effectType_ = 0;
    std::shared_ptr<VESource> source_;
    bool isExpand_ = false;
    RowHandle expandUpdateHandle_, deleteHandle_, visiableUpdateHandle_;
};
