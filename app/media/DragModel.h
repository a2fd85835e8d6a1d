#pragma once
// What the user drags inside the editor: a media item, a stock file, a text
// preset, a sticker, a transition, an animation, a filter, a mask or a sound
// effect. Each kind derives from `DragModel` and writes its fields into its
// dictionary form (`info`); on the drag pasteboard that dictionary travels as
// JSON under this program's own MIME type, tagged with the kind's class name,
// and the drop target rebuilds the model from it. The add buttons hand the
// same models to the editor directly. Main thread only.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class QMimeData;

struct DragModel {
    // The kinds, by the numbers "DragType" carries on the pasteboard.
    enum Kind : uint64_t {
        kFile = 1,
        kText = 2,
        kSticker = 3,
        kTransition = 4,
        kAnimation = 5,
        kFilter = 6,
        kMaskFilter = 7,
        kSound = 8,
    };

    // The kind number (a `Kind`); 0 for the base.
    uint64_t dragType = 0;

    DragModel() = default;
    // Reads "DragType" (0 when absent); each kind then reads its own keys.
    explicit DragModel(const QVariantMap& info);
    virtual ~DragModel() = default;

    virtual QVariantMap info() const;
    // The text under "MediaDrag_TypeKey" that tells a drop target the kind.
    virtual QString className() const { return QStringLiteral("DragModel"); }
    // The number a payload of this class is made with.
    virtual uint64_t kindNumber() const { return 0; }

    // The pasteboard form: `info` plus "MediaDrag_TypeKey", pretty-printed JSON.
    QByteArray pasteboardData() const;
    // A new mime object holding the pasteboard form under `kPasteboardType`;
    // the caller (usually a QDrag) owns it.
    QMimeData* mimeData() const;

    // True when the mime data offers a payload; drop targets accept the drag
    // on this alone.
    static bool hasPayload(const QMimeData* data);
    // Rebuilds the payload by its "MediaDrag_TypeKey". Empty for text that is
    // not a JSON object, an unknown class name, or a payload whose "DragType"
    // disagrees with its class (only a mask is always `kMaskFilter`).
    static std::shared_ptr<DragModel> fromPasteboardData(const QByteArray& data);
    static std::shared_ptr<DragModel> fromMimeData(const QMimeData* data);

    static inline const QString kPasteboardType = QStringLiteral("application/x-tavlo-drag-payload");
    static inline const QString kTypeKey = QStringLiteral("MediaDrag_TypeKey");
    // The keys of a file's kind and path, which the file and sound payloads share.
    static inline const QString kSourceTypeKey = QStringLiteral("SourceType");
    static inline const QString kFilePathKey = QStringLiteral("FilePath");

protected:
    explicit DragModel(uint64_t kind) : dragType(kind) { }
    // Numbers are read by their integer value (fractions dropped, out-of-range
    // values clamped, digit texts read as numbers); truth by its value.
    static int64_t integerValue(const QVariant& value, int64_t absent = 0);
    static int32_t int32Value(const QVariant& value, int32_t absent = 0);
    static bool boolValue(const QVariant& value);
};
