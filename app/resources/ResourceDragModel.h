#pragma once
// The drag payloads of the resource and effect browsers: a kind's class name
// and its dictionary form, written to the pasteboard as pretty-printed JSON
// with "MediaDrag_TypeKey" added. The add buttons hand the same payload to
// the editor without a pasteboard.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class QMimeData;

class ResourceDragModel {
public:
    QString className;
    QVariantMap info;

    quint64 dragType() const { return info.value(QStringLiteral("DragType")).toULongLong(); }
    QVariant value(const QString& key) const { return info.value(key); }

    // A text preset by its "textType": 0 no animation, 1 to 13 a base
    // animation in and out, above 13 a special text animation.
    static ResourceDragModel file(qint32 sourceType, const QString& filePath, const QString& mediaSourceID,
                                  bool isThirdSource);
    static ResourceDragModel text(const QString& textSourceID, qint64 textType);
    static ResourceDragModel sticker(const QString& stickerName, const QString& filePath);
    static ResourceDragModel transition(const QString& transitionName);
    static ResourceDragModel animation(quint64 drynamicType, const QString& animationTypeName);
    static ResourceDragModel filter(qint32 filterType, quint64 filterDragType, const QString& lookupFilePath);
    static ResourceDragModel mask(const QString& imagePath);
    static ResourceDragModel sound(const QString& filePath, const QString& fileName);

    // The info with "MediaDrag_TypeKey", as pretty-printed JSON.
    QByteArray pasteboardData() const;
    // The payload under the plain-text type.
    QMimeData* mimeData() const;
    // A payload read back from pasteboard text; an empty class name when the text is none.
    static ResourceDragModel fromPasteboardData(const QByteArray& data);
};
