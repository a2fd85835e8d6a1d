/*
 * Builds a fixed column of flat buttons from one table and keeps the chosen type in step with
 * their colours. A click runs through chooseType, which finds the button in rows_, restyles the
 * column through setResourceListType and then reports to the delegate. A language notification
 * runs updateLanguage, which changes texts and leaves the choice alone.
 */
#include "resources/LibrarySourceView.h"

#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"

#include <QLabel>
#include <QPushButton>

namespace {

struct LibraryRow {
    quint64 type;
    const char* label;
};
// The on-screen order; the type numbers are the list's.
const LibraryRow kLibraryRows[] = {{1, "Text"}, {2, "Sound FX"}, {4, "Stickers"}, {6, "GIPHY"},
                     {7, "Unsplash"}, {8, "Pexels"}, {9, "Pixabay"}};

} // namespace

LibrarySourceView::LibrarySourceView(QWidget* parent) : CustomCornerView(parent)
{
    auto* title = new QLabel(this);
    title->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153); font-weight: bold;"));
    title->setGeometry(16, 10, 180, 20);
    title_ = title;
    // Rows are 28 high and step by 32, so the seventh starts at 40 + 6 x 32 = 232 and ends at 260.
    int y = 40;
    for (const LibraryRow& row : kLibraryRows) {
        auto* button = new QPushButton(this);
        button->setFlat(true);
        button->setGeometry(10, y, 180, 28);
        connect(button, &QPushButton::clicked, this, [this, button] { chooseType(button); });
        rows_.insert(row.type, button);
        y += 32;
    }
    // Has to follow the loop: updateLanguage dereferences title_ and the button of each table row.
    updateLanguage();
    setResourceListType(1);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

LibrarySourceView::~LibrarySourceView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void LibrarySourceView::updateLanguage()
{
    static_cast<QLabel*>(title_)->setText(uikit::localizedString(QStringLiteral("Resources")));
    for (const LibraryRow& row : kLibraryRows)
        rows_.value(row.type)->setText(uikit::localizedString(QString::fromLatin1(row.label)));
}

void LibrarySourceView::setResourceListType(quint64 type)
{
    // The type is stored even when it has no row: after 3, resourceListType() gives 3 and every
    // button is transparent.
    resourceListType_ = type;
    for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it)
        it.value()->setStyleSheet(it.key() == type
                                      ? QStringLiteral("QPushButton { background: #C04CF8; border-radius: 4px; color: white; text-align: left; padding-left: 8px; }")
                                      : QStringLiteral("QPushButton { background: transparent; color: rgba(255, 255, 255, 222); text-align: left; padding-left: 8px; }"));
}

void LibrarySourceView::chooseType(QPushButton* sender)
{
    // The button is matched by pointer, as it does not carry its type. A sender not in rows_
    // leaves the choice as it was, and the delegate is then told the current type.
    for (auto it = rows_.constBegin(); it != rows_.constEnd(); ++it)
        if (it.value() == sender)
            setResourceListType(it.key());
    if (delegate)
        delegate->librarySourceViewDidSelectListType(this, resourceListType_);
}
