/*
 * Builds a tool strip from a fixed list of items and stretches it over the whole bar, with a label
 * on top for the missing sound device. The bar handles no item events itself: setDelegate passes
 * the receiver down to the strip. Item positions are fixed numbers, so a resize changes the
 * strip's size and the label's width but not the items' places. The label starts past the last
 * item, which ties its left edge to the frames set in fetchItems.
 */
#include "Core/Player/VEPreviewPlayerToolView.h"

#include "Core/Player/VEEditPreviewView.h"
#include "Core/Player/VEEditToolButtonItem.h"
#include "Core/Player/VEEditToolPopButtonItem.h"
#include "Core/Player/VEEditToolVolumeItem.h"

#include "platform/ui/BottomLeftFrame.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEFontConfig.h"

#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

namespace {

// One row for all items: 20 high with its y at 10; callers choose x and width.
QRectF itemFrame(double x, double width)
{
    return QRectF(x, 10, width, 20);
}

// Pop-up items are 80 wide; selected is a zero-based index into entries.
std::shared_ptr<VEEditToolItem> popItem(int64_t tag, double x, const QStringList& entries, int64_t selected)
{
    auto item = std::make_shared<VEEditToolPopButtonItem>();
    item->setTag(tag);
    item->setFrame(itemFrame(x, 80));
    item->setItems(entries);
    item->setSelectIndex(selected);
    return item;
}

std::shared_ptr<VEEditToolItem> buttonItem(int64_t tag, double x, const char* image, const char* selectImage = nullptr)
{
    auto item = std::make_shared<VEEditToolButtonItem>();
    item->setTag(tag);
    item->setFrame(itemFrame(x, 20));
    item->setImage(ui::imageNamed(QString::fromLatin1(image)));
    // Without a second picture the item's select image is left unset.
    if (selectImage)
        item->setSelectImage(ui::imageNamed(QString::fromLatin1(selectImage)));
    return item;
}

} // namespace

VEPreviewPlayerToolView::VEPreviewPlayerToolView(QWidget* parent) : QWidget(parent)
{
    // Created before the label, so the label starts above the strip among the children.
    m_toolView = new VEEditToolView(fetchItems(), this);
    m_toolView->setGeometry(rect());
    // Still null here; the real receiver arrives through setDelegate.
    m_toolView->setDelegate(m_delegate);
    m_soundNotice = new QLabel(QCoreApplication::translate("Localizable", "No sound device is available"), this);
    m_soundNotice->setObjectName(QStringLiteral("VEPreviewSoundNotice"));
    m_soundNotice->setFont(VEFontConfig::config().subTitle2());
    QPalette palette = m_soundNotice->palette();
    palette.setColor(QPalette::WindowText, VEColorConfig::config().titleColor2());
    m_soundNotice->setPalette(palette);
    m_soundNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_soundNotice->hide();
}

void VEPreviewPlayerToolView::setSoundDeviceAvailable(bool available)
{
    m_soundNotice->setVisible(!available);
    // The strip covers the whole bar, so the label has to lie above it to be seen.
    if (!available)
        m_soundNotice->raise();
}

void VEPreviewPlayerToolView::setDelegate(VEEditToolViewDelegate* delegate)
{
    // Kept as well as forwarded, so that delegate() can answer without asking the strip.
    m_delegate = delegate;
    m_toolView->setDelegate(delegate);
}

void VEPreviewPlayerToolView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_toolView->setGeometry(rect());
    // Right of the last item (the volume button ends at 492).
    const int left = 500;
    // Leaves 12 free at the right: a bar 700 wide gives the label 188. Below 512 the difference
    // turns negative and is held at 0.
    m_soundNotice->setGeometry(left, 0, std::max(0, width() - left - 12), height());
}

// The x values leave a gap of 8 between neighbours: the first list ends at 8 + 80 = 88 and the
// next item starts at 96, that one ends at 116 and the next starts at 124. Changing a width means
// moving the items after it, and the label's left edge in resizeEvent too.
VEEditToolView::Items VEPreviewPlayerToolView::fetchItems()
{
    VEEditToolView::Items items;
    // Through the interface's string tables, so each language shows its own words.
    items.push_back(popItem(0, 8, {VEEditPreviewView::moveModeText(), VEEditPreviewView::cropModeText()}, 0));
    items.push_back(buttonItem(1, 96, "ic_palyer_play_nor", "ic_palyer_stop_sel"));
    items.push_back(buttonItem(2, 124, "ic_player_slowput_nor"));
    items.push_back(buttonItem(3, 152, "ic_playrer_quickput_nor"));
    QStringList rates;
    for (const char* rate : {"0.1", "0.25", "0.5", "0.75", "1", "2", "4", "8", "16"})
        rates << QCoreApplication::translate("Localizable", "%1x").arg(QLatin1String(rate));
    // Index 4 preselects the rate 1, so inserting a rate before it needs a new index.
    items.push_back(popItem(4, 180, rates, 4));
    // Index 3 is 100%.
    items.push_back(popItem(5, 268,
                            {QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
                             QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")},
                            3));
    // Index 1 is 16:9.
    items.push_back(popItem(6, 356,
                            {QStringLiteral("1:1"), QStringLiteral("16:9"), QStringLiteral("9:16"),
                             QStringLiteral("4:3"), QStringLiteral("3:4")},
                            1));
    items.push_back(buttonItem(7, 444, "ic_play_screenshot_nor"));
    auto volume = std::make_shared<VEEditToolVolumeItem>();
    volume->setTag(8);
    volume->setFrame(itemFrame(472, 20));
    volume->setImage(ui::imageNamed(QStringLiteral("ic_axis_sound_on")));
    volume->setMuteImage(ui::imageNamed(QStringLiteral("ic_axis_sound_off")));
    volume->setVolume(1.0f);
    items.push_back(volume);
    return items;
}
