/*
 * Fetches catalogues and files through RequestServerNet and returns each result through a
 * completion. A catalogue request that fails is answered from the bundled JSON, whereas a failed
 * download leaves the target file untouched. The base address and the default scheme are read anew
 * for each call, so a changed setting counts from the next request on.
 */
#include "resources/ResourceContentClient.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/BundleInfo.h"
#include "shell/RequestServerNet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QUuid>

#include <cstdio>

namespace {

// Process-wide and empty at the start; empty means no override, so setBaseAddress with an empty
// string brings the stored setting back into play.
QString& baseOverride()
{
    static QString base;
    return base;
}

} // namespace

QString ResourceContentClient::baseAddress()
{
    // The installation's setting, when it has one, stands before the maker's address.
    QString base = baseOverride();
    if (base.isEmpty())
        base = foundation::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("ContentServerBaseURL"));
    if (base.isEmpty())
        base = BundleInfo::main().contentServerBase;
    // fetchCatalogue appends a path that starts with a slash, so one left here would be doubled.
    // The loop takes off several: "host//" becomes "host".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

void ResourceContentClient::setBaseAddress(const QString& address)
{
    baseOverride() = address;
}

QString ResourceContentClient::defaultScheme()
{
    const QString scheme =
        foundation::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("ResourceDownloadScheme"));
    return scheme.isEmpty() ? QStringLiteral("http://") : scheme;
}

QString ResourceContentClient::addressWithScheme(const QString& address)
{
    // This lets "https" through as well. Anything else is joined to the scheme as it stands, so
    // the "ResourceDownloadScheme" setting must include its "://".
    if (address.startsWith(QLatin1String("http")))
        return address;
    return defaultScheme() + address;
}

bool ResourceContentClient::isSafeComponent(const QString& name)
{
    return foundation::isSafeFileName(name) && !name.contains(QLatin1Char('\\'));
}

QVariant ResourceContentClient::builtInCatalogue(const QString& builtInName)
{
    // The name becomes part of a path, so one with a separator is refused before it could point
    // outside catalogues/.
    if (!isSafeComponent(builtInName))
        return {};
    const QString path =
        foundation::Resources::pathForResource(QStringLiteral("catalogues/") + builtInName, QStringLiteral("json"));
    if (path.isEmpty())
        return {};
    // The second argument is 16 x 1,048,576 = 16,777,216 bytes.
    const auto bytes = foundation::readRegularFile(path, qint64(16) << 20);
    if (!bytes)
        return {};
    // Text that does not parse gives an invalid QVariant, the same result as a missing catalogue.
    return QJsonDocument::fromJson(*bytes).toVariant();
}

void ResourceContentClient::fetchCatalogue(const QString& path, const QString& builtInName,
                                           CatalogueCompletion completion)
{
    RequestServerNet::requestServer().startAppendRequestWithURL(
        baseAddress() + path, QStringLiteral("GET"), {},
        [builtInName, completion](const RequestTask&, const QVariant& response,
                                  const std::optional<RequestError>& error) {
            Answer answer;
            // An answer without an error but also without a decoded value counts as failed too.
            if (!error && response.isValid()) {
                answer.response = response;
                answer.fromServer = true;
            } else {
                // failed stays true even when the built-in copy is found, so a caller has to look
                // at response to learn whether there is anything to show.
                answer.failed = true;
                answer.response = builtInCatalogue(builtInName);
            }
            if (completion)
                completion(answer);
        });
}

void ResourceContentClient::downloadFile(const QString& address, const QString& filePath,
                                         DownloadCompletion completion)
{
    const QFileInfo target(filePath);
    QDir().mkpath(target.absolutePath());
    // A hidden name in the same folder, so the rename stays on one file system.
    const QString scratch = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                            QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    RequestServerNet::requestServer().downLoadWithURL(
        addressWithScheme(address), scratch, nullptr,
        [scratch, filePath, completion](const RequestTask& task, const QUrl&, const std::optional<RequestError>& error) {
            // The status is tested besides the error so that the body of a 404 page is never
            // renamed over the target.
            bool ok = !error && task.statusCode >= 200 && task.statusCode <= 299 && QFileInfo::exists(scratch);
            // rename(2) replaces the old file in one step.
            if (ok)
                ok = std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(filePath).constData()) == 0;
            // Also reached when the rename fails. The scratch file is removed before the
            // completion runs, so the caller finds either the new file or the previous state.
            if (!ok)
                QFile::remove(scratch);
            if (completion)
                completion(ok);
        });
}
