/*
 * Looks texts up through one replaceable function shared by the whole program, and builds warning
 * boxes whose button text uses that lookup.
 */
#include "uikit/Localized.h"

#include <QMessageBox>

namespace uikit {

namespace {
LocalizedStringProvider& provider()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static LocalizedStringProvider current;
    return current;
}
} // namespace

QString localizedString(const QString& key, const QString& desc)
{
    const LocalizedStringProvider& lookup = provider();
    return lookup ? lookup(key, desc) : key;
}

void setLocalizedStringProvider(LocalizedStringProvider lookup)
{
    provider() = std::move(lookup);
}

QMessageBox* warningBox(const QString& title, const QString& text, QWidget* parent)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box->addButton(localizedString(QStringLiteral("OK")), QMessageBox::AcceptRole);
    // The caller still has to show the box, and must not use the pointer once it has closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace uikit
