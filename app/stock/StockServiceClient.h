#pragma once
// What the four stock service clients share: the trending lists (photos or
// the GIF service's stickers, and videos or its GIFs), the search results the
// browser keeps here, the page number and page size sent with each request,
// and the cache of each trending list's first page in "default.plist" of the
// kind's folder, refreshed once from the service when the client is made.
// Requests are GETs through the shell's request service with the stock
// time-out; an answer without its item array is a failure. Main thread only.

#include "stock/ThirdSourceModel.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class RequestBuilder;

class StockServiceClient {
public:
    using Ptr = ThirdSourceModel::Ptr;
    using Kind = ThirdSourceModel::Kind;

    // One answer: the items made from its array (those without a plain id
    // left out), or the failure's text (no answer, an error status, not JSON,
    // or no item array). `message` is what the user is to be told when the
    // failure is one a retry does not mend (no key set, an answer too
    // large); empty for the others.
    struct Page {
        QList<Ptr> items;
        std::optional<QString> error;
        QString message;
    };
    using Completion = std::function<void(const Page& page)>;

    virtual ~StockServiceClient();

    // The process's client of a service, made on first use in
    // "ThirdSourceDownload" of the application-support folder; it refreshes
    // its trending lists then when it has a cache.
    static StockServiceClient& client(Kind kind);
    static QString defaultRootFolder();

    Kind kind() const { return kind_; }
    // The service has a second list (videos, or the GIF service's GIFs).
    bool hasSecondList() const { return kind_ != Kind::Unsplash; }

    QList<Ptr> defaultImages;
    QList<Ptr> defaultVideos;
    QList<Ptr> searchDatas;
    qint64 pageIndex = 1;
    int countPerPage = 24;
    QString defaultDataPath;

    QList<Ptr>& trendingList(bool second) { return second && hasSecondList() ? defaultVideos : defaultImages; }
    // The cache key of a list: "defaultImages", "defaultVideos" or, for the GIF service, "defaultGIFs".
    QString listKey(bool second) const;
    // Posted with no object after the refresh at creation replaced a list.
    QString notificationName() const;
    const QString& folder() const { return folder_; }

    // One page of trending items or of search results at `pageIndex`:
    // `second` asks for videos or GIFs. The completion runs once, on the main thread.
    void fetchTrendingSources(bool second, Completion completion);
    void searchSources(bool second, const QString& text, Completion completion);
    // The page a service's decoded answer makes: the items of its array (those
    // without a plain id left out), or the failure "answer without items".
    Page pageOfAnswer(const QVariant& answer, bool second, bool search) const;

    // Reads the cache into the lists and, when `refresh`, asks for fresh
    // trending lists; no cache means no request.
    void loadDefaultData(bool refresh = true);
    // Writes the first `countPerPage` items of each non-empty list.
    void saveDefaultData() const;

    // What the user is told when the service's key is not set: that it needs
    // one and where it is set.
    QString missingKeyMessage() const;

    // The text as a query value: "cats & dogs" becomes "cats%20%26%20dogs".
    static QString encoded(const QString& text);

protected:
    StockServiceClient(Kind kind, const QString& rootFolder, qint64 firstPage);

    virtual QString trendingURL(bool second) const = 0;
    virtual QString searchURL(bool second, const QString& text) const = 0;
    // The item array of an answer, or nothing when it has none.
    virtual std::optional<QVariantList> itemsOf(const QVariant& answer, bool second, bool search) const = 0;
    // Header fields of every request (the header-keyed service's key).
    virtual void addHeaders(RequestBuilder&) const {}
    // After the refresh at creation replaced a list.
    virtual void didRefresh(bool) {}

    QString apiKey() const;
    QString baseURL() const;

private:
    void request(const QString& url, bool second, bool search, Completion completion) const;
    void refreshList(bool second, std::function<void()> then);

    Kind kind_;
    QString folder_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
