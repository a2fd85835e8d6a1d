#pragma once
// One stock item: the JSON object its service returned, or the dictionary
// read back from a property list, held by a model of the service's kind.
// Everything else (id, addresses, size, file name) is read from that object
// on every call, so an item from a saved list behaves like a fresh one. Items
// are the same item only when kind and id text agree.

#include "shell/StockServiceSettings.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class ThirdSourceModel {
public:
    using Kind = StockServiceSettings::Service;
    using Ptr = std::shared_ptr<ThirdSourceModel>;

    virtual ~ThirdSourceModel() = default;

    // An item of `kind` over `dict`, its flag (GIF or video) read from the
    // dictionary. Nothing when the id is missing or not a plain file-name id,
    // so no item of a service can name a path outside its kind's folder.
    static Ptr make(Kind kind, const QVariantMap& dict);
    // The same with the flag set as the request asked.
    static Ptr make(Kind kind, const QVariantMap& dict, bool flag);
    // The kind a stored "className" names, tried in the stored order.
    static std::optional<Kind> kindForClassName(const QString& className);
    static QString className(Kind kind);
    // Letters, digits, "_" and "-" only, and not empty.
    static bool isPlainID(const QString& idText);

    virtual Kind kind() const = 0;
    QString className() const { return className(kind()); }
    const QVariantMap& infoDict() const { return infoDict_; }

    // The "id" value as the object holds it (text or number).
    QVariant sourceID() const { return infoDict_.value(QStringLiteral("id")); }
    // The id as text: the number 12345 and the text "12345" agree.
    QString sourceIDText() const { return idText(sourceID()); }
    // An id value as text: whole JSON numbers without a fraction.
    static QString idText(const QVariant& id);
    bool isSameItem(const ThirdSourceModel& other) const
    {
        return kind() == other.kind() && sourceIDText() == other.sourceIDText();
    }

    virtual QString name() const { return {}; }
    virtual QString previewImageURLString() const = 0;
    virtual QString imageURLString() const = 0;
    // The video file's address; empty for pictures.
    virtual QString videoURL() const { return {}; }
    virtual QSizeF imageSize() const = 0;
    // The id's text and the kind's extension.
    QString downloadFileName() const { return sourceIDText() + QLatin1Char('.') + extension(); }
    // The GIF service's GIF (true) or sticker; photo-and-video services' video (true) or photo.
    bool flag() const { return flag_; }
    void setFlag(bool flag) { flag_ = flag; }
    bool isGIF() const { return kind() == Kind::Giphy && flag_; }
    bool isVideo() const { return (kind() == Kind::Pexels || kind() == Kind::Pixabay) && flag_; }

    // What the index and the caches store: the object without JSON nulls
    // (a property list cannot hold them), with "className" and the flag.
    QVariantMap saveDict() const;

    // Bytes of a GIF's animated preview, in memory only.
    QByteArray previewGIFData;

protected:
    explicit ThirdSourceModel(const QVariantMap& dict) : infoDict_(dict) {}
    virtual QString extension() const = 0;
    // The flag's stored key ("isGIF", "isVideo"), empty for a kind without one.
    virtual QString flagKey() const { return {}; }
    // The text at a path of nested dictionaries, empty when any step is missing.
    QString textAt(std::initializer_list<const char*> path) const;
    bool has(std::initializer_list<const char*> path) const;
    // A size read as single-precision floats of numbers or numeric texts, 0 when missing.
    QSizeF sizeAt(std::initializer_list<const char*> widthPath, std::initializer_list<const char*> heightPath) const;

private:
    QVariant valueAt(std::initializer_list<const char*> path) const;

    QVariantMap infoDict_;
    bool flag_ = false;
};
