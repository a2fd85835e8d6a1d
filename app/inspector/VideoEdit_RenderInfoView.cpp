/*
 * Stacks one row per render type under a header and relays what the rows report. A row's value
 * change or reset goes to the panel's callback with that row's render type, and the panel itself
 * applies neither to the clip. setSource is the one place that writes to the clip: it sets the
 * support switches at once and hands the source to the rows on a later event loop turn.
 */
#include "inspector/VideoEdit_RenderInfoView.h"

#include "inspector/Edit_RenderItem.h"

#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kRenderInfoRowHeight = 36;
constexpr int kTitleWidth = 86;

} // namespace

VideoEdit_RenderInfoView::VideoEdit_RenderInfoView(QWidget* parent)
    : QWidget(parent)
    , titleLbl_(new QLabel(this))
    , renderRebackBtn_(new QPushButton(this))
{
    // Comes before the rows are built because their first geometry uses width().
    resize(300, kOwnHeight);
    titleLbl_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 13, QFont::Bold));
    titleLbl_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222); background: transparent;"));
    renderRebackBtn_->setFlat(true);
    renderRebackBtn_->setIconSize(QSize(16, 16));
    renderRebackBtn_->setIcon(QIcon(ui::imageNamed(QStringLiteral("ic_inspector_reset"))));
    renderRebackBtn_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Rows start at type 2, so the 1 sent here cannot be mistaken for a single row's reset.
    connect(renderRebackBtn_, &QPushButton::clicked, this, [this] {
        if (rebackBlock_)
            rebackBlock_(this, 1);
    });

    int offset = kHeaderHeight;
    for (unsigned type = 2; type <= 9; ++type) {
        auto* row = new Edit_RenderItem(this);
        row->setRenderType(type);
        // A title that wraps at the title width makes its row taller.
        QLabel* title = row->titleLbl();
        const int titleHeight = title->heightForWidth(kTitleWidth);
        // A title 16 high gives a row of 36, one 32 high a row of 52; the title sits 10 from the
        // top in both. The height is settled here and resizeEvent keeps it.
        const int height = titleHeight > 20 ? titleHeight + 20 : kRenderInfoRowHeight;
        row->setGeometry(0, offset, width(), height);
        title->setGeometry(18, (height - std::max(titleHeight, 16)) / 2, kTitleWidth, std::max(titleHeight, 16));
        row->setValueUpdateHandle([this](Edit_RenderItem* r, int state, double fraction) {
            if (valueUpdateHandle_)
                valueUpdateHandle_(this, r->renderType(), state, fraction);
        });
        row->setRebackUpdateHandle([this](Edit_RenderItem* r) {
            if (rebackBlock_)
                rebackBlock_(this, r->renderType());
        });
        // The list only borrows the rows; the panel owns them as their Qt parent.
        rows_.push_back(row);
        offset += height;
    }
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
}

VideoEdit_RenderInfoView::~VideoEdit_RenderInfoView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void VideoEdit_RenderInfoView::setSource(std::shared_ptr<VESource> source)
{
    source_ = std::move(source);
    // A null source or one without parameters skips the switches, but the rows are still given the
    // source below, null included.
    if (auto parameter = source_ ? source_->renderParameter() : nullptr) {
        // Saturation is drawn together with hue and brightness, under the hue switch.
        parameter->setIsSupportHue(true);
        parameter->setIsSupportLightness(true);
        parameter->setIsSupportBrightness(true);
        parameter->setIsSupportContrast(true);
        parameter->setIsSupportSharpen(true);
        parameter->setIsSupportShadow(true);
        parameter->setIsSupportHighlight(true);
        parameter->setIsSupportColorTemp(1);
        parameter->setIsSupportTint(true);
    }
    // The lambda reads source_ when it runs, so after two quick calls both turns hand over the
    // latest clip. With this as context the call is dropped if the panel is destroyed first. Until
    // it runs, source() is already the new clip while the rows have not yet received it.
    QTimer::singleShot(0, this, [this] {
        for (Edit_RenderItem* row : rows_)
            row->setSource(source_);
    });
}

void VideoEdit_RenderInfoView::updateLanguage()
{
    titleLbl_->setText(uikit::localizedString(QStringLiteral("Color")));
    renderRebackBtn_->setToolTip(uikit::localizedString(QStringLiteral("Reset All")));
}

void VideoEdit_RenderInfoView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A click on the background ends typing in a row's field.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void VideoEdit_RenderInfoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    titleLbl_->setGeometry(14, 16, std::max(0, width() - 60), 20);
    // At width 300 the button starts at 266, and the title, 240 wide, ends at 254.
    renderRebackBtn_->setGeometry(width() - 14 - 20, 16, 20, 20);
    // Only the width follows the panel; the offsets stacked in the constructor stay valid because
    // no row changes height here.
    for (Edit_RenderItem* row : rows_)
        row->resize(width(), row->height());
}
