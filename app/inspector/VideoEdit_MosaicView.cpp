/*
 * Keeps the type tiles, the slider and the number field in step and turns user changes into
 * callbacks. A tile click moves the mark through setMosaicType and then calls the type callback; a
 * slider or field change updates the other control and then goes through report. setMosaicFilter
 * loads values the other way and calls neither callback itself. The tiles are looked up as
 * children of typeBGView_ whenever they are needed, not kept in a list.
 */
#include "inspector/VideoEdit_MosaicView.h"

#include "inspector/EditViewsType.h"
#include "inspector/MosaicItemView.h"

#include "Core/Parameters/VEMosaicFilter.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int kMosaicMargin = 14;
constexpr int kTilesTop = 44;
// Types are not tile positions: the fourth tile carries type 4, and a filter of type 3 would mark
// no tile.
constexpr int32_t kTileTypes[] = {0, 1, 2, 4};

QLabel* mosaicLabel(QWidget* parent, bool title)
{
    auto* result = new QLabel(parent);
    result->setFont(uikit::fontWithNameOrSystem(title ? QStringLiteral("SFProText-Bold") : QStringLiteral("SFProText-Regular"),
                                                13, title ? QFont::Bold : QFont::Normal));
    result->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(title ? 222 : 153));
    return result;
}

} // namespace

VideoEdit_MosaicView::VideoEdit_MosaicView(QWidget* parent)
    : QWidget(parent)
    , mosaicTitleLbl_(mosaicLabel(this, true))
    , typeBGView_(new QWidget(this))
    , blurTitleLbl_(mosaicLabel(this, false))
    , blurProgressView_(new ProgressView(this))
    , blurInputView_(new SizeInputView(this))
{
    resize(300, kOwnHeight);
    updateMosaicInfoView();
    // The slider works in fractions and the field in 0 to 100: a value of 0.35 puts 35 in the
    // field and reports 35.
    blurProgressView_->setValueHander([this](int phase, float value) {
        const float strength = value * 100.f;
        blurInputView_->setSize(strength);
        report(strength, dragStateFromPhase(phase));
    });
    blurInputView_->setValueFormat(1);
    blurInputView_->setMinSize(0);
    blurInputView_->setMaxSize(100);
    // The reverse path: a field size of 35 moves the slider to 0.35, while the report takes the
    // field's own number, not one read back from the slider.
    blurInputView_->setValueHandle([this](SizeInputView* field, unsigned phase) {
        blurProgressView_->setCurrentValue(float(field->size() / 100.0));
        report(field->size(), dragStateFromPhase(phase));
    });
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
}

VideoEdit_MosaicView::~VideoEdit_MosaicView()
{
    // The language observer holds a raw this, so it has to go before the panel does.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void VideoEdit_MosaicView::updateMosaicInfoView()
{
    // Deletes at once, not deferred, so this must not run from a tile's own select handler.
    qDeleteAll(typeBGView_->findChildren<MosaicItemView*>(Qt::FindDirectChildrenOnly));
    constexpr int count = int(std::size(kTileTypes));
    for (int i = 0; i < count; ++i) {
        auto* tile = new MosaicItemView(typeBGView_);
        // Three a row, 96 apart, rows 93 apart, the first row on top.
        tile->setGeometry(20 + 96 * (i % 3), 93 * (i / 3), 80, 77);
        tile->setMosaicType(kTileTypes[i]);
        tile->setSelectHandle([this](MosaicItemView* clicked) {
            if (clicked->mosaicType() == mosaicType_)
                return;
            // The panel's type and the mark change before the callback runs, so a receiver that
            // reads mosaicType() already sees the new type.
            setMosaicType(clicked->mosaicType());
            if (mosaicTypeUpdateHandle_)
                mosaicTypeUpdateHandle_(this, clicked->mosaicType());
        });
    }
}

std::vector<MosaicItemView*> VideoEdit_MosaicView::tiles() const
{
    auto found = typeBGView_->findChildren<MosaicItemView*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

void VideoEdit_MosaicView::setMosaicType(int32_t type)
{
    mosaicType_ = type;
    for (MosaicItemView* tile : tiles())
        tile->setIsMosaicSelected(tile->mosaicType() == type);
}

void VideoEdit_MosaicView::setMosaicFilter(std::shared_ptr<VEMosaicFilter> filter)
{
    mosaicFilter_ = std::move(filter);
    // With no filter the tiles and both strength controls keep what they last showed.
    if (!mosaicFilter_)
        return;
    setMosaicType(mosaicFilter_->mosaicType());
    blurProgressView_->setCurrentValue(mosaicFilter_->strength() / 100.f);
    blurInputView_->setSize(mosaicFilter_->strength());
    blurInputView_->setEditOptions(30);
}

void VideoEdit_MosaicView::report(double strength, int state)
{
    if (strengthUpdateHandle_)
        strengthUpdateHandle_(this, strength, state);
}

void VideoEdit_MosaicView::updateLanguage()
{
    mosaicTitleLbl_->setText(uikit::localizedString(QStringLiteral("Mosaic")));
    // Each tile gets its own type again, which leaves mosaicType_ as it is.
    for (MosaicItemView* tile : tiles())
        tile->setMosaicType(tile->mosaicType());
    blurTitleLbl_->setText(uikit::localizedString(QStringLiteral("Blurriness")));
}

void VideoEdit_MosaicView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inner = std::max(0, width() - 2 * kMosaicMargin);
    mosaicTitleLbl_->setGeometry(kMosaicMargin, kMosaicMargin, inner, 20);
    typeBGView_->setGeometry(0, kTilesTop, width(), 93 + 77);
    // Works out to 234, which is 20 below the tile area.
    const int y = kTilesTop + 93 + 77 + 20;
    blurTitleLbl_->setGeometry(kMosaicMargin, y, 80, 24);
    blurInputView_->setGeometry(width() - kMosaicMargin - 60, y, 60, 24);
    // The slider fills the gap between title and field: at width 300 it runs from 100 to 218 and
    // the field starts at 226. At 182 or less its width is held at 0.
    blurProgressView_->setGeometry(kMosaicMargin + 86, y + 2, std::max(0, width() - 2 * kMosaicMargin - 86 - 68), 20);
}
