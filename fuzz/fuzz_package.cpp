// Feeds arbitrary bytes to the package reader as a ".tvpj" file, unpacks it
// into a scratch folder with small limits and runs the layout repair on it.
#include "projects/ProjectPackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString gPackage;
QString gTarget;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/fuzz-package-XXXXXX"));
    gPackage = scratch.path() + QStringLiteral("/input.tvpj");
    gTarget = scratch.path() + QStringLiteral("/target");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile file(gPackage);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    ProjectPackage::Limits limits;
    limits.maxEntries = 256;
    limits.maxTotalBytes = 4 << 20;
    ProjectPackage::unzipFile(gPackage, gTarget, {}, limits);
    ProjectPackage::repairNestedLayout(gTarget);
    // Everything the reader wrote stays inside the target.
    const QString parent = QDir(gTarget).absolutePath() + QStringLiteral("/..");
    const QStringList outside = QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (outside.size() > 2)
        std::abort();
    QDir(gTarget).removeRecursively();
    return 0;
}
