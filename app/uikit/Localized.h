#pragma once
// Every visible text of the kit goes through here with its English text as
// the key. The settings store installs the lookup of the chosen interface
// language; until it does, the English text is shown.

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace uikit {

using LocalizedStringProvider = std::function<QString(const QString& key, const QString& desc)>;

QString localizedString(const QString& key, const QString& desc = {});
void setLocalizedStringProvider(LocalizedStringProvider provider);

// `text` as a menu entry takes it: an "&" in a name or a translation shows as
// itself instead of marking the next letter as the entry's keyboard mnemonic.
inline QString menuLabel(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A warning whose one button reads "OK" in the interface language (Qt's own
// standard buttons are not in the string tables); it deletes itself when closed.
QMessageBox* warningBox(const QString& title, const QString& text, QWidget* parent);

// The notification posted when the interface language changes.
inline const char* const kLocalizedLanguageUpdateNotificationKey = "kLocalizedLanguageUpdateNotificationKey";

} // namespace uikit
