/*
 * Downloads stock items to disk and keeps an index of them in info.plist. Each item stands in its
 * service's list and in a mixed list of all services, both read at construction and written back
 * whole after a change. A download goes to a scratch file, is renamed into place, recorded and
 * saved, and then announced. Running transfers are found in progress_ by kind and id, and the
 * alive_ flag keeps a late completion from touching a destroyed manager.
 */
#include "stock/ThirdSourceManager.h"

#include "stock/GiphyManager.h"
#include "stock/StockServiceClient.h"

#include "shell/RequestServerNet.h"

#include "platform/foundation/FileUtils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <cstdio>

namespace {

const QString kBegin = QStringLiteral("ThirdSourceDownloadBeginNoti");
const QString kFinish = QStringLiteral("ThirdSourceDownloadFinishNoti");

struct ListKey {
    ThirdSourceModel::Kind kind;
    const char* key;
};
// Loading and saving both walk this table. The key texts are the names used in the saved index, so
// a changed key would leave lists already on disk unread.
const ListKey kListKeys[] = {{ThirdSourceModel::Kind::Giphy, "giphyDownloadInfo"},
                             {ThirdSourceModel::Kind::Unsplash, "unSplashDownloadInfo"},
                             {ThirdSourceModel::Kind::Pexels, "pexlesDownloadInfo"},
                             {ThirdSourceModel::Kind::Pixabay, "pixabayDownloadInfo"}};

bool isWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// A key of the running downloads: kind and id text.
QString keyOf(const ThirdSourceModel::Ptr& item)
{
    return item->className() + QLatin1Char('/') + item->sourceIDText();
}

} // namespace

ThirdSourceManager& ThirdSourceManager::manager()
{
    static ThirdSourceManager* shared = new ThirdSourceManager(StockServiceClient::defaultRootFolder());
    return *shared;
}

ThirdSourceManager::ThirdSourceManager(const QString& rootFolder, std::function<StockServiceClient*(Kind)> clients)
    : root_(rootFolder), clients_(std::move(clients))
{
    QDir().mkpath(root_);
    infoPlistPath = root_ + QStringLiteral("/info.plist");
    // The default looks a client up only when it is called, so making the manager does not create
    // the service clients.
    if (!clients_)
        clients_ = [](Kind kind) { return &StockServiceClient::client(kind); };
    loadDownloadInfo();
}

ThirdSourceManager::~ThirdSourceManager()
{
    *alive_ = false;
}

QList<ThirdSourceManager::Ptr>& ThirdSourceManager::downloadInfo(Kind kind)
{
    switch (kind) {
    case Kind::Giphy:
        return giphyDownloadInfo;
    case Kind::Unsplash:
        return unSplashDownloadInfo;
    case Kind::Pexels:
        return pexlesDownloadInfo;
    case Kind::Pixabay:
        break;
    }
    return pixabayDownloadInfo;
}

QString ThirdSourceManager::localFilePathForModel(const Ptr& item) const
{
    if (!item)
        return {};
    // The class name in the middle of the path is what downloadSourceModelWithPath later uses to
    // find the service.
    return QStringLiteral("%1/%2/%3").arg(root_, item->className(), item->downloadFileName());
}

bool ThirdSourceManager::isSourceModelDownloaded(const Ptr& item) const
{
    return item && foundation::isRegularFile(localFilePathForModel(item));
}

std::shared_ptr<DownloadProgress> ThirdSourceManager::progressForModel(const Ptr& item) const
{
    // Null means that no transfer is registered for the item, either because it has not started or
    // because it has ended.
    return item ? progress_.value(keyOf(item)) : nullptr;
}

void ThirdSourceManager::loadDownloadInfo()
{
    // All lists are emptied first, so loading again does not double the entries, and a missing or
    // unreadable index leaves them empty.
    allDownloadInfo.clear();
    for (const ListKey& list : kListKeys)
        downloadInfo(list.kind).clear();
    const QVariantMap index = foundation::PropertyList::readDictionary(infoPlistPath).value_or(QVariantMap());
    for (const ListKey& list : kListKeys) {
        for (const QVariant& saved : index.value(QString::fromLatin1(list.key)).toList()) {
            if (Ptr item = ThirdSourceModel::make(list.kind, saved.toMap()))
                downloadInfo(list.kind).append(item);
        }
    }
    for (const QVariant& saved : index.value(QStringLiteral("allDownloadInfo")).toList()) {
        const QVariantMap dict = saved.toMap();
        // The mixed list has no service in its key, so each entry must name its class; entries
        // with an unknown name are skipped.
        const auto kind = ThirdSourceModel::kindForClassName(dict.value(QStringLiteral("className")).toString());
        if (!kind)
            continue;
        // This makes an object separate from the one in the service's list, so items have to be
        // compared with isSameItem and not by pointer.
        if (Ptr item = ThirdSourceModel::make(*kind, dict))
            allDownloadInfo.append(item);
    }
}

void ThirdSourceManager::saveDownloadInfo() const
{
    QVariantMap index;
    for (const ListKey& list : kListKeys) {
        QVariantList saved;
        // The cast is needed because downloadInfo is not const; the list is only read here.
        for (const Ptr& item : const_cast<ThirdSourceManager*>(this)->downloadInfo(list.kind))
            saved.append(item->saveDict());
        if (!saved.isEmpty())
            index.insert(QString::fromLatin1(list.key), saved);
    }
    // The mixed list once per service and id: two services may share an id's text.
    QVariantList mixed;
    // The first of several equal entries is kept. As record puts new items in front, that is the
    // latest one.
    QSet<QString> written;
    for (const Ptr& item : allDownloadInfo) {
        const QString key = keyOf(item);
        if (written.contains(key))
            continue;
        written.insert(key);
        mixed.append(item->saveDict());
    }
    if (!mixed.isEmpty())
        index.insert(QStringLiteral("allDownloadInfo"), mixed);
    foundation::PropertyList::writeFile(index, infoPlistPath);
}

// Puts a new item at the front of both lists, or changes neither when the service's list already
// has it. The caller has to save the index afterwards.
void ThirdSourceManager::record(const Ptr& item)
{
    QList<Ptr>& list = downloadInfo(item->kind());
    const bool known =
        std::any_of(list.begin(), list.end(), [&](const Ptr& other) { return other->isSameItem(*item); });
    if (!known) {
        list.prepend(item);
        allDownloadInfo.prepend(item);
    }
}

void ThirdSourceManager::postFinish(const QVariantMap& object)
{
    foundation::NotificationCenter::defaultCenter().post(kFinish, object);
}

void ThirdSourceManager::downloadSourceModel(const Ptr& item)
{
    // An item without a plain id is turned away before a path is built from it, and nothing is
    // posted.
    if (!item || !ThirdSourceModel::isPlainID(item->sourceIDText()))
        return;
    const QString path = localFilePathForModel(item);
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    // A file already in place is not fetched again and posts neither notification. If the index
    // lacks it, as after info.plist was lost, the item is entered again.
    if (QFileInfo::exists(path)) {
        const QList<Ptr>& list = downloadInfo(item->kind());
        if (std::none_of(list.begin(), list.end(), [&](const Ptr& other) { return other->isSameItem(*item); })) {
            record(item);
            saveDownloadInfo();
        }
        return;
    }
    const QString key = keyOf(item);
    const QVariantMap object{{QStringLiteral("ID"), item->sourceID()}, {QStringLiteral("filePath"), path}};
    std::weak_ptr<bool> alive = alive_;
    // Begin is posted through the main queue: it arrives after this call returned.
    QTimer::singleShot(0, QCoreApplication::instance(), [alive, object] {
        if (const auto live = alive.lock(); live && *live)
            foundation::NotificationCenter::defaultCenter().post(kBegin, object);
    });
    const QString address = item->isVideo() ? item->videoURL() : item->imageURLString();
    if (!isWebAddress(address)) {
        // Finish is queued as well, so an unusable address is also reported only after this call
        // has returned.
        QTimer::singleShot(0, QCoreApplication::instance(), [alive, object] {
            if (const auto live = alive.lock(); live && *live)
                foundation::NotificationCenter::defaultCenter().post(kFinish, object);
        });
        return;
    }
    // A hidden scratch name in the kind's folder, so the rename stays on one file system.
    const QString scratch = folder + QStringLiteral("/.") + item->downloadFileName() + QLatin1Char('.') +
                            QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    // While the transfer writes under the scratch name, isSourceModelDownloaded stays false. The
    // random part of the name keeps two transfers of one item from writing to the same file.
    RequestServerNet::requestServer().downLoadWithURL(
        address, scratch,
        [this, key](const std::shared_ptr<DownloadProgress>& progress) { progress_.insert(key, progress); },
        [this, alive, item, key, scratch, path, object](const RequestTask& task, const QUrl&,
                                                         const std::optional<RequestError>& error) {
            const auto live = alive.lock();
            if (!live || !*live) {
                QFile::remove(scratch);
                return;
            }
            // The entry goes before Finish is posted, so observers no longer find a running
            // transfer for the item.
            progress_.remove(key);
            // A transfer can end without an error and still bring a 404 page, so the status must
            // be 200 to 299 and the scratch file must exist.
            bool ok = !error && task.statusCode >= 200 && task.statusCode <= 299 && foundation::isRegularFile(scratch);
            // rename(2) puts the whole file in place in one step.
            if (ok)
                ok = std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(path).constData()) == 0;
            // A failure posts the same object as a success. The object carries no result, so an
            // observer has to look for the file at filePath.
            if (!ok) {
                QFile::remove(scratch);
                postFinish(object);
                return;
            }
            // The item is recorded and saved before Finish is posted, so an observer that reads
            // the lists finds it there.
            record(item);
            saveDownloadInfo();
            postFinish(object);
        },
        StockServiceSettings::requestTimeout());
}

void ThirdSourceManager::downloadSourceModelWithPath(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    std::optional<Kind> kind;
    for (Kind candidate : {Kind::Giphy, Kind::Unsplash, Kind::Pexels, Kind::Pixabay}) {
        // The class name may stand anywhere in the path; when several match, the first in this
        // order wins.
        if (path.contains(ThirdSourceModel::className(candidate))) {
            kind = candidate;
            break;
        }
    }
    if (!kind)
        return;
    StockServiceClient* client = clients_(*kind);
    if (!client)
        return;
    // The file name is the path's last component, compared whole.
    const QString fileName = QFileInfo(path).fileName();
    // Only items the client holds at this moment can be found. When none has the file name, the
    // call ends without a download or a notification.
    for (const QList<Ptr>* list : {&client->defaultImages, &client->defaultVideos, &client->searchDatas}) {
        for (const Ptr& item : *list) {
            if (item->downloadFileName() == fileName) {
                downloadSourceModel(item);
                return;
            }
        }
    }
}

// The list is taken by value, so a caller can pass one of this manager's own lists although the
// loop removes entries from it.
void ThirdSourceManager::removeDownloadSourceModels(QList<Ptr> items)
{
    for (const Ptr& item : items) {
        if (!item)
            continue;
        // The result is not checked: the entries leave the lists even when the file was already
        // gone.
        QFile::remove(localFilePathForModel(item));
        downloadInfo(item->kind()).removeIf([&](const Ptr& other) { return other->isSameItem(*item); });
        allDownloadInfo.removeIf([&](const Ptr& other) { return other->isSameItem(*item); });
    }
    // The index is written once for the whole batch, before the notification, which is posted even
    // for an empty batch.
    saveDownloadInfo();
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("ThirdSourceDidRemoveNoti"));
}
