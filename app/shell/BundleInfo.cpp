/*
 * Builds the process's BundleInfo on first use, taking both versions from TAVLO_VERSION, or 0.1
 * without it.
 */
#include "shell/BundleInfo.h"

#ifndef TAVLO_VERSION
#define TAVLO_VERSION "0.1"
#endif

BundleInfo& BundleInfo::main()
{
    static BundleInfo info = [] {
        BundleInfo made;
        made.shortVersion = QStringLiteral(TAVLO_VERSION);
        made.bundleVersion = QStringLiteral(TAVLO_VERSION);
        return made;
    }();
    return info;
}
