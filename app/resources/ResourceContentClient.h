#pragma once
// The browsers' one way to the content server: a catalogue request and a file
// download. The stock media client will stand behind these two calls; until
// then they are this small client. A catalogue that cannot be fetched comes
// from the built-in copy in resources/ ("catalogues/<name>.json"), so the
// lists are never empty for want of a network.

#include <QString>
#include <QVariant>

#include <functional>

class ResourceContentClient {
public:
    // The answer's decoded JSON, whether it came from the server (false: the
    // built-in copy, or nothing when there is none), and whether the request failed.
    struct Answer {
        QVariant response;
        bool fromServer = false;
        bool failed = false;
    };
    using CatalogueCompletion = std::function<void(const Answer& answer)>;
    // `ok` is true only when a 2xx answer's whole body now lies at the path.
    using DownloadCompletion = std::function<void(bool ok)>;

    // GET base address + `path` ("/api/audios"); on failure the built-in
    // catalogue `builtInName` answers instead. The completion runs on the main queue.
    static void fetchCatalogue(const QString& path, const QString& builtInName, CatalogueCompletion completion);
    // The built-in catalogue of that name, or nothing.
    static QVariant builtInCatalogue(const QString& builtInName);
    // Downloads into a temporary file beside `filePath` and renames it into
    // place only after a complete 2xx answer; the old file stays otherwise.
    static void downloadFile(const QString& address, const QString& filePath, DownloadCompletion completion);

    // The content server's base address, without a trailing slash: the one
    // set here (a test points it at 127.0.0.1), else the installation's
    // setting "ContentServerBaseURL", else the maker's.
    static QString baseAddress();
    static void setBaseAddress(const QString& address);
    // The scheme put in front of an address that lacks one: the user default
    // "ResourceDownloadScheme", "http://" when unset.
    static QString defaultScheme();
    static QString addressWithScheme(const QString& address);
    // True when a name from the server can be used as one plain path
    // component: not empty, not "." or "..", without "/", "\" or NUL.
    static bool isSafeComponent(const QString& name);
};
