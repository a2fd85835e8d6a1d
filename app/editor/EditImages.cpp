/*
 * Looks for the svg before the png and makes the icon from the first path found; an empty name
 * skips the search.
 */
#include "editor/EditImages.h"

#include "platform/foundation/AppFolders.h"

namespace editimages {
QIcon named(const QString& name)
{
    if (name.isEmpty())
        return QIcon();
    for (const char* extension : {"svg", "png"}) {
        const QString path =
            foundation::Resources::pathForResource(QStringLiteral("Images/") + name, QString::fromLatin1(extension));
        if (!path.isEmpty())
            return QIcon(path);
    }
    return QIcon();
}
} // namespace editimages
