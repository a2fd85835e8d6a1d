/*
 * Shows one filter's name, its intensity as a bar with a per cent read-out, and a delete button.
 * setFilterSource fills the view from a shared filter and keeps a reference to it; user input goes
 * the other way, out through updateHandle and deleteHandle, and the filter itself is not written
 * to here. The read-out follows the bar's current value, both on loading and on the bar's reports.
 */
#include "inspector/Track_FilterPopView.h"

#include "inspector/InspectorButtons.h"
#include "resources/EffectCatalog.h"

#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterSource.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// A filter of this type is titled after its look-up file; other types get their name from
// VEEffectManager.
constexpr int32_t kFilterPopLookupFilterType = 46;

QLabel* label(QWidget* parent, const QFont& font, const QString& color)
{
    auto* result = new QLabel(parent);
    result->setFont(font);
    // A parent's style sheet without a selector also reaches its children, so the label states its
    // own transparent background. Otherwise the tint of stressValueView_ would be painted a second
    // time behind the text.
    result->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color));
    return result;
}

const QString kWhite87 = QStringLiteral("rgba(255, 255, 255, 222)");

} // namespace

Track_FilterPopView::Track_FilterPopView(QWidget* parent)
    : QWidget(parent)
    , titleLbl_(label(this, SystemFontManager::systemFontManager().subTitle2(),
                      SystemColorManager::systemColorManager().previewAspectTitleColor().name(QColor::HexArgb)))
    , stressLbl_(label(this, uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 12, QFont::Normal), kWhite87))
    , stressValueView_(new QWidget(this))
    , progressView_(new ProgressView(this))
    , stressValueLbl_(label(stressValueView_, uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal),
                            kWhite87))
    , percentLbl_(label(stressValueView_, uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 12, QFont::Normal),
                        kWhite87))
    , deleteBtn_(inspectorbuttons::imageButton(this, QStringLiteral("ic_inspector_delete")))
{
    resize(200, 92);
    stressValueView_->setAttribute(Qt::WA_StyledBackground);
    stressValueView_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 41); border-radius: 4px;"));
    stressValueLbl_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stressLbl_->setText(uikit::localizedString(QStringLiteral("Intensity")));
    percentLbl_->setText(QStringLiteral("%"));
    // The bar's states 0, 1 and 2 go out as 1, 2 and 3, and another state goes out as 0; a drag,
    // 1, is reported as 2. The text is updated before the host is called.
    progressView_->setValueHander([this](int state, float value) {
        stressValueLbl_->setText(QString::asprintf("%.0f", double(progressView_->currentValue()) * 100));
        if (updateHandle)
            updateHandle(this, state >= 0 && state <= 2 ? state + 1 : 0, double(value));
    });
    connect(deleteBtn_, &QPushButton::clicked, this, [this] { deleteBtnClicked(); });
}

// Works on the path's text: the folder and the last suffix go, so "a/b.c.png" yields "b.c" before
// the ending is looked at.
QString Track_FilterPopView::lookupTitle(const QString& path)
{
    // Only a real "_lookup" ending goes; a short name such as "Sepia" stays whole.
    return EffectCatalog::shownFilterName(QFileInfo(path).completeBaseName());
}

void Track_FilterPopView::setFilterSource(const std::shared_ptr<VEFilterSource>& filter)
{
    // A null filter clears the reference and leaves the title, bar and read-out as they were.
    filter_ = filter;
    if (!filter)
        return;
    progressView_->setCurrentValue(filter->intensity());
    // Read back from the bar, so text and thumb agree; 0.456 shows as "46".
    stressValueLbl_->setText(QString::asprintf("%.0f", double(progressView_->currentValue()) * 100));
    const int32_t type = filter->filterType();
    if (type == kFilterPopLookupFilterType) {
        // Without a look-up picture the title stays as it was.
        const auto* lookup = dynamic_cast<const VECustomLookupFilter*>(filter.get());
        // The cast gives null when the object is of another class, which is handled like an empty
        // path.
        if (lookup && !lookup->wannaLookUpPath().isEmpty())
            setTitleStr(uikit::localizedString(lookupTitle(lookup->wannaLookUpPath())));
    } else {
        setTitleStr(uikit::localizedString(VEEffectManager::defaultManager().filterNameFromFilterType(type)));
    }
    const bool intensity = VEEffectManager::defaultManager().supportIntensityArray().contains(type);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* part : {static_cast<QWidget*>(progressView_), stressValueView_, static_cast<QWidget*>(stressLbl_)})
        part->setVisible(intensity);
}

void Track_FilterPopView::setTitleStr(const QString& title)
{
    titleStr_ = title;
    titleLbl_->setText(title);
}

void Track_FilterPopView::deleteBtnClicked()
{
    if (deleteHandle)
        deleteHandle(this);
}

void Track_FilterPopView::resizeEvent(QResizeEvent* event)
{
    // Positions are fixed offsets from the width: at 200 the read-out box spans 136 to 192, ending
    // level with the bar and the delete button. The number and the per cent sign are placed inside
    // that box, in its own coordinates.
    QWidget::resizeEvent(event);
    const int w = width();
    titleLbl_->setGeometry(10, 6, w - 44, 20);
    deleteBtn_->setGeometry(w - 30, 4, 22, 22);
    stressLbl_->setGeometry(10, 32, 70, 20);
    stressValueView_->setGeometry(w - 64, 32, 56, 20);
    stressValueLbl_->setGeometry(2, 0, 36, 20);
    percentLbl_->setGeometry(40, 0, 14, 20);
    progressView_->setGeometry(8, 60, w - 16, 22);
}
