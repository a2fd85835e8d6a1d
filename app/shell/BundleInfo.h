#pragma once
// What the application knows about itself: its names, identifier and
// versions, and the few addresses of the maker that are settings. Each value
// can be replaced (tests do, and a build of another edition would).

#include <QString>

struct BundleInfo {
    QString displayName = QStringLiteral("Tavlo Editor"); // "CFBundleDisplayName"
    QString bundleName = QStringLiteral("Tavlo Editor");  // "CFBundleName"
    QString identifier = QStringLiteral("com.tavlo.editor"); // "CFBundleIdentifier"
    QString shortVersion;                                 // "CFBundleShortVersionString"
    QString bundleVersion;                                // "CFBundleVersion"
    QString editionMark = QStringLiteral("(Linux)");
    // The maker's addresses; all of them are https.
    QString productSite = QStringLiteral("https://www.tavlo.com");
    QString storeApiBase = QStringLiteral("https://api.tavlo.com:443/");
    QString contentServerBase = QStringLiteral("https://content.tavlo.com");
    QString supportAddress = QStringLiteral("support@tavlo.com");
    QString productPage = QStringLiteral("https://www.tavlo.com/tavloeditor");
    QString surveyChinese = QStringLiteral("https://survey.tavlo.com/zh/tavloeditor");
    QString surveyOther = QStringLiteral("https://forms.tavlo.com/tavloeditor");

    // The process's values; the versions come from the build.
    static BundleInfo& main();
    // The short version, or the bundle version when there is none.
    QString versionForRecords() const { return shortVersion.isEmpty() ? bundleVersion : shortVersion; }
};
