#include "resources/ResourceDragModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace {

ResourceDragModel make(const char* className, quint64 dragType, QVariantMap fields)
{
    fields.insert(QStringLiteral("DragType"), dragType);
    return {QString::fromLatin1(className), fields};
}

} // namespace

ResourceDragModel ResourceDragModel::file(qint32 sourceType, const QString& filePath, const QString& mediaSourceID,
                                          bool isThirdSource)
{
    return make("FileDragModel", 1,
                {{QStringLiteral("SourceType"), sourceType},
                 {QStringLiteral("FilePath"), filePath},
                 {QStringLiteral("MediaSourceID"), mediaSourceID},
                 {QStringLiteral("isThirdSource"), isThirdSource}});
}

ResourceDragModel ResourceDragModel::text(const QString& textSourceID, qint64 textType)
{
    qint64 animationType = 0, inBase = 0, outBase = 0, special = 0;
    if (textType >= 1 && textType <= 13) {
        animationType = 1;
        inBase = outBase = textType;
    } else if (textType > 13) {
        animationType = 3;
        special = textType;
    }
    return make("TextDragModel", 2,
                {{QStringLiteral("TextSourceID"), textSourceID},
                 {QStringLiteral("AnimationType"), animationType},
                 {QStringLiteral("InAnimationTypeBaseType"), inBase},
                 {QStringLiteral("OutAnimationTypeBaseType"), outBase},
                 {QStringLiteral("SpecialTextType"), special}});
}

ResourceDragModel ResourceDragModel::sticker(const QString& stickerName, const QString& filePath)
{
    return make("StickerDragModel", 3,
                {{QStringLiteral("StickerName"), stickerName}, {QStringLiteral("FilePath"), filePath}});
}

ResourceDragModel ResourceDragModel::transition(const QString& transitionName)
{
    return make("TransitionDragModel", 4, {{QStringLiteral("TransitionName"), transitionName}});
}

ResourceDragModel ResourceDragModel::animation(quint64 drynamicType, const QString& animationTypeName)
{
    return make("AnimationDragModel", 5,
                {{QStringLiteral("DrynamicListType"), drynamicType},
                 {QStringLiteral("AnimationTypeName"), animationTypeName}});
}

ResourceDragModel ResourceDragModel::filter(qint32 filterType, quint64 filterDragType, const QString& lookupFilePath)
{
    return make("FilterDragModel", 6,
                {{QStringLiteral("FilterType"), filterType},
                 {QStringLiteral("FilterDragType"), filterDragType},
                 {QStringLiteral("LookupFilePath"), lookupFilePath}});
}

ResourceDragModel ResourceDragModel::mask(const QString& imagePath)
{
    return make("MaskFilterDragModel", 7, {{QStringLiteral("ImagePath"), imagePath}});
}

ResourceDragModel ResourceDragModel::sound(const QString& filePath, const QString& fileName)
{
    return make("SoundDragModel", 8,
                {{QStringLiteral("SourceType"), 3},
                 {QStringLiteral("FilePath"), filePath},
                 {QStringLiteral("FileName"), fileName}});
}

QByteArray ResourceDragModel::pasteboardData() const
{
    QVariantMap payload = info;
    payload.insert(QStringLiteral("MediaDrag_TypeKey"), className);
    return QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Indented);
}

QMimeData* ResourceDragModel::mimeData() const
{
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), pasteboardData());
    return data;
}

ResourceDragModel ResourceDragModel::fromPasteboardData(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return {};
    QVariantMap info = document.object().toVariantMap();
    const QString className = info.take(QStringLiteral("MediaDrag_TypeKey")).toString();
    return {className, info};
}
