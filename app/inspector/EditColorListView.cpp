/*
 * Lays out fixed swatches and a picker button by hand, and passes colours from both to one
 * callback. The picker is a single shared panel, so the row takes it over when its button is
 * clicked and releases it on destruction.
 */
#include "inspector/EditColorListView.h"

#include "inspector/SharedColorPanel.h"

#include <QPushButton>

namespace {

constexpr int kSwatch = 18;
// Distance between the left edges of neighbouring swatches, leaving gaps of 8. The last swatch
// starts at 6 + 5 * 26 = 136 and ends at 154, the separator stands at 162, and the picker button
// spans 170 to 188 of the 196 wide row.
constexpr int kStep = 26;

} // namespace

const std::array<QColor, 6>& EditColorListView::swatchColors()
{
    static const std::array<QColor, 6> colors{QColor(Qt::transparent), QColor(0x00, 0x00, 0x00),
                                              QColor(0xFF, 0xFF, 0xFF), QColor(0xEF, 0x33, 0x33),
                                              QColor(0xF2, 0xC9, 0x4C), QColor(0x11, 0xA1, 0xF2)};
    return colors;
}

EditColorListView::EditColorListView(QWidget* parent)
    : QWidget(parent)
    , selectColorBtn_(new QPushButton(this))
    , seplineView_(new QWidget(this))
{
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("EditColorListView { background: #262626; }"));
    resize(196, 44);
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(this);
        // Only the clear colour has zero alpha. The others are opaque, so the #RRGGBB text from
        // name() loses nothing.
        const QColor color = swatchColors()[size_t(i)];
        // A clear swatch is drawn as a struck-through box.
        button->setStyleSheet(
            color.alpha() == 0
                ? QStringLiteral("QPushButton { border: 1px solid rgba(255,255,255,100); border-radius: 4px;"
                                 " background: qlineargradient(x1:0, y1:1, x2:1, y2:0, stop:0 transparent,"
                                 " stop:0.45 transparent, stop:0.5 #EF3333, stop:0.55 transparent, stop:1 transparent); }")
                : QStringLiteral("QPushButton { border: none; border-radius: 4px; background: %1; }")
                      .arg(color.name()));
        button->setGeometry(6 + i * kStep, (44 - kSwatch) / 2, kSwatch, kSwatch);
        connect(button, &QPushButton::clicked, this, [this, i] { selectSwatch(i); });
        colorBtns_[size_t(i)] = button;
    }
    seplineView_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 41);"));
    seplineView_->setGeometry(6 + 6 * kStep, 12, 1, 20);
    selectColorBtn_->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; border-radius: 9px; background: qconicalgradient(cx:0.5, cy:0.5, angle:0,"
        " stop:0 #FF0000, stop:0.33 #00FF00, stop:0.66 #0000FF, stop:1 #FF0000); }"));
    selectColorBtn_->setGeometry(14 + 6 * kStep, (44 - kSwatch) / 2, kSwatch, kSwatch);
    connect(selectColorBtn_, &QPushButton::clicked, this, [this] { openColorPanel(); });
}

EditColorListView::~EditColorListView()
{
    // The callback given to the panel captures this row, so it must be withdrawn before the row is
    // gone.
    disconnectColorPanel();
}

// The index must be 0 to 5, as the array access is unchecked. The colour is stored before the
// callback runs, so color() already returns it there.
void EditColorListView::selectSwatch(int index)
{
    color_ = swatchColors()[size_t(index)];
    if (selectHandle_)
        selectHandle_(color_);
}

void EditColorListView::openColorPanel()
{
    // The row passes itself as the panel's user, and release() later names the same pointer.
    SharedColorPanel::panel().takeOver(this, color_, [this](const QColor& picked) {
        if (selectHandle_)
            selectHandle_(picked);
    });
}

void EditColorListView::disconnectColorPanel()
{
    SharedColorPanel::panel().release(this);
}
