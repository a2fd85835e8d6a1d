#pragma once
// The clip cells by kind: a bordered block with curved corners in the
// kind's colours, a footer naming the clip and a row of effect badges; the
// video cell adds a thumbnail strip. Hidden clips and clips on hidden or
// locked tracks show at half opacity. A media clip whose file is missing
// shows the grey fallback colours.
//
// VETrackSourceKindCell holds what the seven kinds share; each kind only
// says when its own colours apply and which they are.

#include "Core/Timeline/VETrackTableViewCell.h"

#include <QColor>

class VESourceCellBottomView;
class VESourceCellEffectButtonView;
class VEThumbView;

class VETrackSourceKindCell : public VETrackTableViewSourceCell {
public:
    explicit VETrackSourceKindCell(QWidget* parent = nullptr);

    VESourceCellBottomView* bottomView() const { return m_bottomView; }
    VESourceCellEffectButtonView* effectButtonView() const { return m_effectButtonView; }

    void setSource(const std::shared_ptr<VESource>& source) override;
    void setSelected(bool selected) override;
    void setCellVisible(bool visible) override;
    void setLock(bool lock) override;
    void reloadData() override;
    void updateBackgroundColor() override;
    void updateAlphaValue();
    virtual void updateFrameWithZoom(double, int64_t) {}
    void setFrame(const QRectF& frame) override;

    // The colours shown now.
    QColor backgroundColour() const;
    QColor borderColour() const;

protected:
    // Whether the clip takes the kind's colours, and which they are.
    virtual bool usesKindColours(const VESource& source) const = 0;
    virtual QColor kindBackground() const = 0;
    virtual QColor kindBorder() const = 0;
    void layoutParts();
    // Asked after the clip was given to the footer and the badges.
    virtual void sourceDidChange() {}

private:
    VESourceCellBottomView* m_bottomView = nullptr;
    VESourceCellEffectButtonView* m_effectButtonView = nullptr;
};

class VETrackVideoSourceCell : public VETrackSourceKindCell {
public:
    explicit VETrackVideoSourceCell(QWidget* parent = nullptr);
    VEThumbView* thumbView() const { return m_thumbView; }
    double updateTime() const { return m_updateTime; }
    void setUpdateTime(double value) { m_updateTime = value; }

    void setWidthOfSeconds(double value) override;
    void setFrame(const QRectF& frame) override;
    void reloadData() override;
    void updateFrameWithZoom(double zoom, int64_t state) override;
    void updateFrame(int64_t state);
    void updateThumbWithState(int64_t state);

protected:
    bool usesKindColours(const VESource& source) const override;
    QColor kindBackground() const override;
    QColor kindBorder() const override;
    void sourceDidChange() override;
    VETrackTableViewCell* newCell() const override { return new VETrackVideoSourceCell; }

private:
    VEThumbView* m_thumbView = nullptr;
    double m_updateTime = 0;
};

#define VE_SOURCE_KIND_CELL(Name)                                                                                     \
    class Name : public VETrackSourceKindCell {                                                                       \
    public:                                                                                                           \
        using VETrackSourceKindCell::VETrackSourceKindCell;                                                           \
                                                                                                                      \
    protected:                                                                                                        \
        bool usesKindColours(const VESource& source) const override;                                                  \
        QColor kindBackground() const override;                                                                       \
        QColor kindBorder() const override;                                                                           \
        VETrackTableViewCell* newCell() const override { return new Name; }                                           \
    };

VE_SOURCE_KIND_CELL(VETrackImageSourceCell)
VE_SOURCE_KIND_CELL(VETrackStickerSourceCell)
VE_SOURCE_KIND_CELL(VETrackAudioSourceCell)
VE_SOURCE_KIND_CELL(VETrackTextSourceCell)
VE_SOURCE_KIND_CELL(VETrackMosaicSourceCell)
VE_SOURCE_KIND_CELL(VETrackFilterSourceCell)

#undef VE_SOURCE_KIND_CELL
