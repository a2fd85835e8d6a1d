#pragma once
// The stock items the user downloaded: each file in its kind's folder of
// "ThirdSourceDownload", one list per service and one mixed list, newest
// first, kept in "info.plist" and rewritten whole after every change. A
// download runs at most once per item and lands through a scratch file renamed
// into place after a complete 2xx answer from an http or https address;
// "ThirdSourceDownloadBeginNoti" and "ThirdSourceDownloadFinishNoti" (object:
// "ID" and "filePath") frame it, and "ThirdSourceDidRemoveNoti" follows a
// removal. Main thread only.

#include "stock/ThirdSourceModel.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class DownloadProgress;
class StockServiceClient;

class ThirdSourceManager {
public:
    using Ptr = ThirdSourceModel::Ptr;
    using Kind = ThirdSourceModel::Kind;

    static ThirdSourceManager& manager();
    // An index kept in `rootFolder` (tests); the service clients searched by
    // `downloadSourceModelWithPath` are the process's own unless given.
    explicit ThirdSourceManager(const QString& rootFolder,
                                std::function<StockServiceClient*(Kind)> clients = nullptr);
    ~ThirdSourceManager();

    QList<Ptr> allDownloadInfo;
    QList<Ptr> giphyDownloadInfo;
    QList<Ptr> unSplashDownloadInfo;
    QList<Ptr> pexlesDownloadInfo;
    QList<Ptr> pixabayDownloadInfo;
    QString infoPlistPath;
    const QString& rootFolder() const { return root_; }

    QList<Ptr>& downloadInfo(Kind kind);
    QString localFilePathForModel(const Ptr& item) const;
    bool isSourceModelDownloaded(const Ptr& item) const;
    void downloadSourceModel(const Ptr& item);
    // Fetches again the item of the service lists whose file the missing `path` names.
    void downloadSourceModelWithPath(const QString& path);
    // Takes its own copy: the list given may be one of the lists it changes.
    void removeDownloadSourceModels(QList<Ptr> items);
    void removeDownloadSourceModel(const Ptr& item) { removeDownloadSourceModels({item}); }
    // The progress of the item's download while it runs, else none.
    std::shared_ptr<DownloadProgress> progressForModel(const Ptr& item) const;

    void loadDownloadInfo();
    void saveDownloadInfo() const;

private:
    void record(const Ptr& item);
    void postFinish(const QVariantMap& object);

    QString root_;
    std::function<StockServiceClient*(Kind)> clients_;
    QHash<QString, std::shared_ptr<DownloadProgress>> progress_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
