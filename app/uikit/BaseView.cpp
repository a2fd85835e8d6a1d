/*
 * Keeps each view registered with the notification centre from construction to destruction, and
 * hands mouse releases to an optional callback once QWidget has handled them.
 */
#include "uikit/BaseView.h"

#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"

#include <QMouseEvent>

BaseView::BaseView(QWidget* parent) : QWidget(parent)
{
    addNotification();
}

BaseView::~BaseView()
{
    removeNotification();
}

void BaseView::addNotification()
{
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

void BaseView::removeNotification()
{
    // The observer's lambda captures this, so the registration has to go before the view does.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void BaseView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (eventUpBlock_)
        eventUpBlock_(this, event);
}
