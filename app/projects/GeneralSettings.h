#pragma once
// The application's settings, as far as the project store and the projects
// window use them: the interface language, the text lookup and the folder
// for new packages.
#include <QString>

class GeneralSettings {
public:
    static GeneralSettings& defaults();

    // The interface-language name: the stored "kGeneralSettingsLanguageKey",
    // else "English".
    QString language() const;
    // The key's text in the interface language; the English text is the key.
    // A nil key gives the empty text, a key without a translation the key.
    QString localizedString(const QString& key, const QString& desc = {}) const;

    // The folder for new packages: "Project" in the application's folder of
    // the user's videos folder, created on first use. A change lasts for the run.
    QString defaultProjectPath();
    void setDefaultProjectPath(const QString& path) { m_defaultProjectPath = path; }

private:
    QString m_defaultProjectPath;
};
