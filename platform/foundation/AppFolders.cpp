/*
 * Turns the standard locations Qt reports into the application's own folders, and finds resource
 * files by trying a list of folders in order. The data and configuration folders pass through
 * ensured(), so asking for one also creates it, while the videos, documents and temporary folders
 * are only named. pathForResource() builds the folder list anew on each call, so a changed
 * environment variable takes effect at once.
 */
#include "platform/foundation/AppFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace foundation {

namespace {

const QString kAppFolderName = QStringLiteral("Tavlo Editor");

// Makes missing parent folders too, and is content with a folder that exists. The path is returned
// whatever mkpath answers.
QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

} // namespace

QString AppFolders::applicationSupport()
{
    return ensured(QDir(userLibrary()).filePath(kAppFolderName));
}

QString AppFolders::temporary()
{
    return QDir::tempPath();
}

QString AppFolders::videos()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (path.isEmpty())
        path = QDir::homePath();
    return path;
}

QString AppFolders::documents()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath();
    return path;
}

QString AppFolders::userLibrary()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString AppFolders::configuration()
{
    return ensured(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(kAppFolderName));
}

QStringList Resources::searchFolders()
{
    QStringList folders;
    // Placed first, so this folder wins even over an installed copy's resources.
    const QString env = qEnvironmentVariable("TAVLO_RESOURCE_DIR");
    if (!env.isEmpty())
        folders << env;
    // applicationDirPath() needs an application object; without one the folders beside the
    // executable are left out.
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        // An executable in /usr/bin gives /usr/share/tavlo-editor/resources.
        const QString installed = QDir::cleanPath(appDir + QStringLiteral("/../share/tavlo-editor/resources"));
        folders << appDir + QStringLiteral("/resources") << appDir + QStringLiteral("/../resources") << installed;
        // An installed copy reads what it installed and nothing else: a build
        // or source tree left where it was made must not stand in for a
        // resource the installation lacks.
        if (QFileInfo(installed).isDir()) {
            // The first of two equal entries stays, so the order of precedence is kept.
            folders.removeDuplicates();
            return folders;
        }
    }
#ifdef TAVLO_BUILD_RESOURCES_DIR
    folders << QStringLiteral(TAVLO_BUILD_RESOURCES_DIR);
#endif
#ifdef TAVLO_SOURCE_RESOURCES_DIR
    folders << QStringLiteral(TAVLO_SOURCE_RESOURCES_DIR);
#endif
    folders.removeDuplicates();
    return folders;
}

QString Resources::pathForResource(const QString& name, const QString& extension)
{
    if (name.isEmpty())
        return {};
    const QString file = extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
    for (const QString& folder : searchFolders()) {
        const QString candidate = QDir(folder).filePath(file);
        // The first folder that has the file wins. Cleaning turns a hit such as
        // /opt/x/bin/../resources/a.png into /opt/x/resources/a.png.
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return {};
}

} // namespace foundation
