/*
 * Turns a drag, from the libraries or from a file manager, into one payload object. `fromMimeData`
 * reads the application's own drag type first and looks at file URLs only when that type is
 * absent; files then go through `make`, the same way a payload is built in code. Each payload
 * holds the field dictionary and the `DragModel` that belongs to it, and the getters read the
 * dictionary.
 */
#include "timeline/TimelineDragPayload.h"

#include "media/DragModel.h"
#include "shell/TLMediaModel.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

#include <array>

namespace {

const QString kTypeKey = QStringLiteral("MediaDrag_TypeKey");

// The order is the numbering: entry i names kind i + 1, so "StickerDragModel" at index 2 is kind
// 3. `kindForName` and `nameForKind` both rely on it.
constexpr std::array<const char*, 8> kNames = {"FileDragModel",   "TextDragModel",      "StickerDragModel",
                                               "TransitionDragModel", "AnimationDragModel", "FilterDragModel",
                                               "MaskFilterDragModel", "SoundDragModel"};

// The media kind of a local file: 1 video, 2 picture, 3 sound, 0 none the editor imports.
int mediaKindOfFile(const QString& path)
{
    const QFileInfo info(path);
    auto& model = TLMediaModel::model();
    const QString suffix = info.suffix().toLower();
    if (!info.isFile() || !model.isSupportedType(suffix))
        return 0;
    // Pictures are settled before the MIME look-up, which goes by file extension alone; a
    // supported file that is neither picture nor audio counts as video.
    if (model.isImageType(suffix))
        return 2;
    const QString mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name();
    return mime.startsWith(QLatin1String("audio/")) ? 3 : 1;
}

} // namespace

const QString& TimelineDragPayload::mimeType()
{
    return DragModel::kPasteboardType;
}

std::optional<TimelineDragPayload::Kind> TimelineDragPayload::kindForName(const QString& name)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i]))
            return Kind(i + 1);
    return std::nullopt;
}

QString TimelineDragPayload::nameForKind(Kind kind)
{
    // The kind must be 1 to 8, as it indexes the table directly.
    return QLatin1String(kNames[size_t(kind) - 1]);
}

TimelineDragPayload TimelineDragPayload::make(Kind kind, QVariantMap info)
{
    TimelineDragPayload payload;
    payload.m_kind = kind;
    // Overwrites a type key or drag type given by the caller, so both agree with the kind. The
    // model is read from `json()`, so `m_info` has to be filled first.
    info.insert(kTypeKey, nameForKind(kind));
    info.insert(QStringLiteral("DragType"), int(kind));
    payload.m_info = std::move(info);
    payload.m_model = DragModel::fromPasteboardData(payload.json());
    return payload;
}

QByteArray TimelineDragPayload::json() const
{
    return QJsonDocument(QJsonObject::fromVariantMap(m_info)).toJson(QJsonDocument::Compact);
}

std::optional<TimelineDragPayload> TimelineDragPayload::fromMimeData(const QMimeData* data)
{
    if (!data)
        return std::nullopt;
    if (DragModel::hasPayload(data)) {
        // The library's own reading: a kind it does not know, or whose drag type disagrees, is none.
        auto model = DragModel::fromMimeData(data);
        const auto kind = model ? kindForName(model->className()) : std::nullopt;
        if (!kind)
            return std::nullopt;
        TimelineDragPayload payload;
        payload.m_kind = *kind;
        // Copied before the model is moved away below.
        payload.m_info = model->info();
        payload.m_info.insert(kTypeKey, model->className());
        payload.m_model = std::move(model);
        return payload;
    }
    // Files from a file manager: the first local file of a media kind.
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // Kind 0 goes on to the next URL: a folder followed by a video gives the video's payload.
        if (const int type = mediaKindOfFile(path))
            return make(Kind::kFile, {{QStringLiteral("SourceType"), type}, {QStringLiteral("FilePath"), path}});
    }
    return std::nullopt;
}

int TimelineDragPayload::sourceType() const
{
    return m_info.value(QStringLiteral("SourceType")).toInt();
}

int TimelineDragPayload::filterType() const
{
    return m_info.value(QStringLiteral("FilterType")).toInt();
}

QString TimelineDragPayload::transitionName() const
{
    return m_info.value(QStringLiteral("TransitionName")).toString();
}

QString TimelineDragPayload::filePath() const
{
    return m_info.value(QStringLiteral("FilePath")).toString();
}
