/*
 * Shows a localized title in a child label and reports left clicks on it. The untranslated title
 * is kept, so a new title and the language notification both end in the same label update. A click
 * only calls selectHandle; the owner must answer with setIsSelected for the look to change.
 */
#include "stock/SelectItemView.h"

#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"

#include <QLabel>
#include <QMouseEvent>

SelectItemView::SelectItemView(QWidget* parent) : QWidget(parent), label_(new QLabel(this))
{
    label_->setAlignment(Qt::AlignCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIsSelected(false);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

SelectItemView::~SelectItemView()
{
    // The observer's lambda captures this object, so it has to be gone before the object is.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void SelectItemView::setTitle(const QString& title)
{
    title_ = title;
    updateLanguage();
}

void SelectItemView::updateLanguage()
{
    label_->setText(uikit::localizedString(title_));
}

void SelectItemView::setIsSelected(bool selected)
{
    selected_ = selected;
    QFont font = label_->font();
    font.setPixelSize(12);
    font.setBold(selected);
    label_->setFont(font);
    label_->setStyleSheet(selected ? QStringLiteral("color: #C04CF8;") : QStringLiteral("color: rgba(255, 255, 255, 102);"));
}

void SelectItemView::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the option and released outside selects nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && selectHandle)
        selectHandle(this);
}

void SelectItemView::resizeEvent(QResizeEvent*)
{
    label_->setGeometry(rect());
}
