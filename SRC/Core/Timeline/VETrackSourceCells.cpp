/*
 * Draws the clips of a track as coloured blocks, with the shared work in VETrackSourceKindCell and
 * the choice of colours in its subclasses. A new clip enters through setSource, which passes it to
 * the child views and then calls reloadData to refresh border, colours and footer. Colours go
 * through updateBackgroundColor, which asks the subclass whether its own pair applies. The video
 * cell also keeps a thumbnail strip in step with the clip, the time scale and the frame.
 */
#include "Core/Timeline/VETrackSourceCells.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEThumbView.h"
#include "Core/Project/VESource.h"
#include "Core/Timeline/VESourceCellBottomView.h"
#include "Core/Timeline/VESourceCellEffectButtonView.h"

namespace {
// Used when the cell has no clip or when usesKindColours turns the clip down.
const QColor kFallbackBackground(0x40, 0x40, 0x40);
const QColor kFallbackBorder(0x66, 0x66, 0x66);
VEColorConfig& colours()
{
    return VEColorConfig::config();
}
} // namespace

// ---- Shared ---------------------------------------------------------------------------------------

VETrackSourceKindCell::VETrackSourceKindCell(QWidget* parent) : VETrackTableViewSourceCell(parent)
{
    m_bottomView = new VESourceCellBottomView(QRectF(), contentView());
    // Mouse events pass through the footer to what lies beneath it, so a press on the title still
    // reaches the cell. The badge row does not get this attribute.
    m_bottomView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_bottomView->addTitleLabel();
    m_bottomView->addSpeedView();
    m_bottomView->show();
    m_effectButtonView = new VESourceCellEffectButtonView(QRectF(), contentView());
    m_effectButtonView->show();
    layoutParts();
}

// The footer takes 2 to 22 and the badges start 22 below the full height: with a content height of
// 76 they run from 54 to 72. The max keeps the badge row from starting below 0 when the content is
// lower than 22.
void VETrackSourceKindCell::layoutParts()
{
    const QRectF b = contentView()->bounds();
    m_bottomView->setFrame(QRectF(0, 2, b.width(), 20));
    m_effectButtonView->setFrame(QRectF(0, std::max(0.0, b.height() - 22), b.width(), 18));
}

void VETrackSourceKindCell::setFrame(const QRectF& frame)
{
    VETrackTableViewSourceCell::setFrame(frame);
    layoutParts();
}

// The base call comes first because sourceDidChange in the video cell reads source(). reloadData
// comes last, so the footer, the badges and the thumbnail strip already hold the new clip when
// they are refreshed.
void VETrackSourceKindCell::setSource(const std::shared_ptr<VESource>& source)
{
    VETrackTableViewSourceCell::setSource(source);
    sourceDidChange();
    m_bottomView->setSource(source);
    m_effectButtonView->setSource(source);
    reloadData();
}

void VETrackSourceKindCell::setSelected(bool selected)
{
    VETrackTableViewSourceCell::setSelected(selected);
    updateBorderWidth();
}

void VETrackSourceKindCell::setCellVisible(bool visible)
{
    VETrackTableViewSourceCell::setCellVisible(visible);
    updateAlphaValue();
}

void VETrackSourceKindCell::setLock(bool lock)
{
    VETrackTableViewSourceCell::setLock(lock);
    setCanEdit(!lock);
    updateAlphaValue();
}

void VETrackSourceKindCell::updateAlphaValue()
{
    setAlphaValue(isLock() ? 0.5 : (isCellVisible() ? 1.0 : 0.5));
}

void VETrackSourceKindCell::reloadData()
{
    VETrackTableViewSourceCell::reloadData();
    updateBorderWidth();
    updateBackgroundColor();
    m_bottomView->reloadData();
}

void VETrackSourceKindCell::updateBackgroundColor()
{
    // The null test must stay in front, since usesKindColours takes the clip by reference.
    const bool own = source() && usesKindColours(*source());
    contentView()->setBackgroundColor(own ? kindBackground() : kFallbackBackground);
    contentView()->setBorderColor(own ? kindBorder() : kFallbackBorder);
    VETrackTableViewSourceCell::updateBackgroundColor();
}

// Read back from the content view, as the cell keeps no copy of its own; this is the colour left
// after the base class has had its turn in updateBackgroundColor.
QColor VETrackSourceKindCell::backgroundColour() const
{
    return contentView()->backgroundColor();
}

QColor VETrackSourceKindCell::borderColour() const
{
    return contentView()->borderColor();
}

// ---- Video ------------------------------------------------------------------------------------------

VETrackVideoSourceCell::VETrackVideoSourceCell(QWidget* parent) : VETrackSourceKindCell(parent)
{
    m_thumbView = new VEThumbView(QRectF(), contentView());
    // The base constructor has already made the footer and the badges; lowering the strip puts it
    // beneath them.
    m_thumbView->lower();
    m_thumbView->show();
}

void VETrackVideoSourceCell::sourceDidChange()
{
    m_thumbView->setSource(source());
}

// Only passes the scale on. New pictures are asked for by a change of size, by reloadData or by
// updateFrameWithZoom.
void VETrackVideoSourceCell::setWidthOfSeconds(double value)
{
    VETrackSourceKindCell::setWidthOfSeconds(value);
    m_thumbView->setWidthOfSeconds(value);
}

void VETrackVideoSourceCell::setFrame(const QRectF& frame)
{
    // Compared before the base call, which replaces the old frame. A cell that only moves keeps
    // its pictures; one that goes from 200 to 240 wide asks for new ones.
    const bool resized = frame.size() != this->frame().size();
    VETrackSourceKindCell::setFrame(frame);
    const QRectF b = contentView()->bounds();
    // The strip fills the space between footer and badges: at a content height of 76 it is 32
    // high, from 22 to 54. At 44 or less its height is 0.
    m_thumbView->setFrame(QRectF(0, 22, b.width(), std::max(0.0, b.height() - 44)));
    // Asked for once the strip has its new frame: the pictures are those of the part now shown.
    if (resized)
        updateThumbWithState(3);
}

void VETrackVideoSourceCell::reloadData()
{
    VETrackSourceKindCell::reloadData();
    updateFrame(3);
}

// The zoom value is not used here, because the scale arrives through setWidthOfSeconds.
void VETrackVideoSourceCell::updateFrameWithZoom(double, int64_t state)
{
    updateFrame(state);
}

void VETrackVideoSourceCell::updateFrame(int64_t state)
{
    updateThumbWithState(state);
}

// Every thumbnail request of this cell comes through here. While widthOfSeconds is 0 there is no
// scale to lay pictures out by, so the request is dropped.
void VETrackVideoSourceCell::updateThumbWithState(int64_t state)
{
    if (widthOfSeconds() != 0 && m_thumbView)
        m_thumbView->updateImageWithState(state);
}

bool VETrackVideoSourceCell::usesKindColours(const VESource& s) const
{
    return s.sourceType() == VESourceTypeVideo && s.isFileExist();
}
QColor VETrackVideoSourceCell::kindBackground() const { return colours().trackVideoBG(); }
QColor VETrackVideoSourceCell::kindBorder() const { return colours().trackVideoLine(); }

// ---- The other kinds ----------------------------------------------------------------------------------

bool VETrackImageSourceCell::usesKindColours(const VESource& s) const
{
    return s.sourceType() == VESourceTypeImage && s.isFileExist() && s.subType() == VESourceSubTypeImage;
}
QColor VETrackImageSourceCell::kindBackground() const { return colours().trackPictureBG(); }
QColor VETrackImageSourceCell::kindBorder() const { return colours().trackPictureLine(); }

bool VETrackStickerSourceCell::usesKindColours(const VESource& s) const
{
    return s.sourceType() == VESourceTypeImage && s.isFileExist() && s.subType() == VESourceSubTypeGif;
}
QColor VETrackStickerSourceCell::kindBackground() const { return colours().trackStickerBG(); }
QColor VETrackStickerSourceCell::kindBorder() const { return colours().trackStickerLine(); }

bool VETrackAudioSourceCell::usesKindColours(const VESource& s) const
{
    return s.sourceType() == VESourceTypeAudio && s.isFileExist();
}
QColor VETrackAudioSourceCell::kindBackground() const { return colours().trackAudioBG(); }
QColor VETrackAudioSourceCell::kindBorder() const { return colours().trackAudioLine(); }

// Text has no file test, unlike the media kinds, so a text clip keeps its colours whatever
// isFileExist would say.
bool VETrackTextSourceCell::usesKindColours(const VESource& s) const
{
    return s.sourceType() == VESourceTypeText;
}
QColor VETrackTextSourceCell::kindBackground() const { return colours().trackTextBG(); }
QColor VETrackTextSourceCell::kindBorder() const { return colours().trackTextLine(); }

// The test and the colours are the same as in VETrackFilterSourceCell, so the two kinds are
// coloured alike.
bool VETrackMosaicSourceCell::usesKindColours(const VESource& s) const
{
    return s.sourceType() == VESourceTypeFilter;
}
QColor VETrackMosaicSourceCell::kindBackground() const { return colours().trackFilterBG(); }
QColor VETrackMosaicSourceCell::kindBorder() const { return colours().trackFilterLine(); }

bool VETrackFilterSourceCell::usesKindColours(const VESource& s) const
{
    return s.sourceType() == VESourceTypeFilter;
}
QColor VETrackFilterSourceCell::kindBackground() const { return colours().trackFilterBG(); }
QColor VETrackFilterSourceCell::kindBorder() const { return colours().trackFilterLine(); }
