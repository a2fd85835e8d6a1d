/*
 * Shows a colour on a button and lets the user change it, either through a pop-up swatch row or
 * directly through the shared colour picker. Both routes end in the same private step, which
 * stores and draws the colour before calling the handler. Disabling the well, a scroll
 * notification and destruction all close the pop-up.
 */
#include "inspector/Text_ColorEditView.h"

#include "inspector/EditColorListView.h"
#include "inspector/SharedColorPanel.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewOpacity.h"

#include <QPushButton>

Text_ColorEditView::Text_ColorEditView(QWidget* parent)
    : QWidget(parent)
    , colorBtn_(new QPushButton(this))
{
    resize(64, 20);
    colorBtn_->setGeometry(rect());
    connect(colorBtn_, &QPushButton::clicked, this, [this] {
        // togglePopup checks the enabled flag itself; the direct route has to check it here.
        if (!directShowColorPanel_) {
            togglePopup();
        } else if (enabled_) {
            SharedColorPanel::panel().takeOver(this, color_, [this](const QColor& color) { picked(color); });
        }
    });
    foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("VideoEditsViewScrollViewDidScrollNoti"),
        [this](const foundation::Notification&) { hidePopup(); }, nullptr, this);
    applyLook();
}

Text_ColorEditView::~Text_ColorEditView()
{
    // Both registrations captured this object, so they are withdrawn before it goes.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    SharedColorPanel::panel().release(this);
    hidePopup();
    // The pop-up is a top-level window without a parent, so Qt does not delete it with the well;
    // its swatch row goes with it as its child.
    delete popup_;
}

// Does not call the handler, so a colour set from code is not reported back as a pick.
void Text_ColorEditView::setColor(const QColor& color)
{
    color_ = color;
    applyLook();
}

void Text_ColorEditView::setEnabled(bool enabled)
{
    enabled_ = enabled;
    colorBtn_->setEnabled(enabled);
    ui::setViewOpacity(this, enabled ? 1.0 : 0.4);
    if (!enabled)
        hidePopup();
}

void Text_ColorEditView::applyLook()
{
    // An invalid colour is drawn like a clear one. The limit catches only alpha 0 among 8-bit
    // values, as 1/255 is about 0.004.
    colorBtn_->setStyleSheet(
        !color_.isValid() || color_.alphaF() < 0.001
            ? QStringLiteral("QPushButton { border: 1px solid rgba(255,255,255,100); border-radius: 4px;"
                             " background: qlineargradient(x1:0, y1:1, x2:1, y2:0, stop:0 transparent,"
                             " stop:0.47 transparent, stop:0.5 #EF3333, stop:0.53 transparent, stop:1 transparent); }")
            : QStringLiteral("QPushButton { border: 1px solid rgba(255,255,255,40); border-radius: 4px; background: %1; }")
                  .arg(color_.name(QColor::HexArgb)));
}

void Text_ColorEditView::togglePopup()
{
    if (isPopupShown()) {
        hidePopup();
        return;
    }
    // Tested after the closing branch, so an open pop-up can be closed in any state.
    if (!enabled_)
        return;
    if (!popup_) {
        popup_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        popup_->resize(196, 44);
        colorListView_ = new EditColorListView(popup_);
    }
    colorListView_->setColor(color_);
    colorListView_->setSelectHandle([this](const QColor& color) { picked(color); });
    // Opens 4 points right of the well and centred on it: for a height of 20 the offset is (20 -
    // 44) / 2 = -12.
    popup_->move(mapToGlobal(QPoint(width() + 4, (height() - 44) / 2)));
    popup_->show();
}

void Text_ColorEditView::hidePopup()
{
    if (!popup_)
        return;
    // The swatch row is created together with the pop-up, so the check above covers both pointers.
    colorListView_->disconnectColorPanel();
    popup_->hide();
}

bool Text_ColorEditView::isPopupShown() const
{
    return popup_ && popup_->isVisible();
}

void Text_ColorEditView::picked(const QColor& color)
{
    // Stored first, so a handler that reads color() sees the new value.
    setColor(color);
    if (selectHandle_)
        selectHandle_(color);
}
