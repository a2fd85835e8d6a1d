#pragma once
// A disk that fills: runs this test binary again, on the named tests, in a
// mount namespace of its own where a tmpfs of a few hundred kilobytes sits on
// a new folder, so what the child writes there meets "No space left on
// device" as on a real full disk (the user's own disks are never filled). The
// child finds the folder through smallDiskFolder() and checks what it wrote
// itself, as the tmpfs goes with it. As root the namespace is the mount
// namespace alone; any other user gets it inside a user namespace of its own
// (unprivileged user namespaces are on in Debian's kernels).

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace testsupport {

// The child's tmpfs, empty in any other run.
inline QString smallDiskFolder()
{
    return qEnvironmentVariable("TAVLO_SMALL_DISK");
}

// Writes into `path` until its disk holds no more: the disk is then full to
// its last byte, as a real one that filled up.
inline void fillDisk(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(4096, 'z');
    while (file.write(block) == block.size() && file.flush()) {
    }
    // What fits in the last page the system gave the file still goes in.
    while (file.write("z", 1) == 1 && file.flush()) {
    }
}

struct SmallDiskRun {
    bool passed = false; // the child ran its tests on the small disk and they passed
    QByteArray output;
};

// Runs the tests `filter` names in a child whose smallDiskFolder() holds `bytes`.
inline SmallDiskRun runOnSmallDisk(qint64 bytes, const QString& filter, double timeoutSeconds = 120)
{
    SmallDiskRun run;
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty()) {
        run.output = "unshare (util-linux) is not installed";
        return run;
    }
    const QString scratch = makeTempFolder(QStringLiteral("small-disk"));
    const QString mountPoint = QDir(scratch).filePath(QStringLiteral("disk"));
    QDir().mkpath(mountPoint);
    QStringList arguments = {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
    if (::geteuid() != 0)
        arguments << QStringLiteral("--map-root-user");
    arguments << QStringLiteral("--") << QStringLiteral("/bin/sh") << QStringLiteral("-c")
              << QStringLiteral("mount -t tmpfs -o size=\"$1\" tavlo-small-disk \"$2\" || exit 97; "
                                "shift 2; exec \"$@\"")
              << QStringLiteral("sh") << QString::number(bytes) << mountPoint << QCoreApplication::applicationFilePath()
              << QStringLiteral("--gtest_filter=") + filter;
    ChildProcess child;
    const QString log = QDir(scratch).filePath(QStringLiteral("child.log"));
    if (!child.start(unshare, arguments, log, {QStringLiteral("TAVLO_SMALL_DISK=") + mountPoint})) {
        run.output = "unshare cannot be run";
        return run;
    }
    const int code = child.wait(timeoutSeconds);
    run.output = child.output();
    if (code == 97)
        run.output.prepend("the tmpfs cannot be mounted in a namespace of the test's own\n");
    // A child that skipped (it did not see its folder) has not shown anything.
    run.passed = code == 0 && run.output.contains("[  PASSED  ]") && !run.output.contains("[  SKIPPED ]");
    return run;
}

} // namespace testsupport
