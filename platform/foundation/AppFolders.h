#pragma once
// Where the application keeps its files, derived from the XDG places so a
// test that points them elsewhere never touches the user's folders.

#include <QString>

namespace foundation {

class AppFolders {
public:
    // The application-support folder "Tavlo Editor" in the XDG data folder; created on demand.
    static QString applicationSupport();
    // The system's temporary folder.
    static QString temporary();
    // The user's videos folder (XDG videos), falling back to the home folder.
    static QString videos();
    // The user's documents folder.
    static QString documents();
    // The folder that stands for the user's Library: the XDG data folder.
    static QString userLibrary();
    // The XDG configuration folder of the application ("Tavlo Editor"); created on demand.
    static QString configuration();
};

// Resources loaded by name at run time: resources/ beside the executable
// (or one level up), an installed copy's share/tavlo-editor/resources, then
// the build tree, then the source tree; an installed copy (its share folder
// exists) searches no further than its own folders.
class Resources {
public:
    // Full path of the resource, or an empty string when none is found.
    // `name` may hold sub-folders ("lut/film.png"); `extension` is added with a dot when given.
    static QString pathForResource(const QString& name, const QString& extension = {});
    // The folders searched, in order.
    static QStringList searchFolders();
};

} // namespace foundation
