#pragma once
// What a drag onto the timeline carries, read by its kind: one of the eight
// library payloads (the media bin's `DragModel`s, under the application's own
// drag type), or local media files dragged from another program, which read
// as file payloads of the file's kind. Anything else (plain text, an unknown
// kind, a kind its drag type disagrees with, a file of no media kind) reads
// as none.

#include "media/DragModel.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QMimeData;

class TimelineDragPayload {
public:
    // The libraries' kinds, by their pasteboard numbers.
    using Kind = DragModel::Kind;

    // The drag type the libraries write their payloads under.
    static const QString& mimeType();
    static std::optional<TimelineDragPayload> fromMimeData(const QMimeData* data);
    // The kind named by a payload's "MediaDrag_TypeKey"; none for any other name.
    static std::optional<Kind> kindForName(const QString& name);
    static QString nameForKind(Kind kind);
    // A payload of the kind with the fields given, as the libraries write it.
    static TimelineDragPayload make(Kind kind, QVariantMap info = {});
    QByteArray json() const;
    // The library's model of the payload, as the editor adds it.
    const std::shared_ptr<DragModel>& model() const { return m_model; }

    Kind kind() const { return m_kind; }
    // The whole payload dictionary, "MediaDrag_TypeKey" included.
    const QVariantMap& info() const { return m_info; }
    // "SourceType" of a file payload: 1 video, 2 picture, 3 sound, 0 when absent.
    int sourceType() const;
    int filterType() const;
    QString transitionName() const;
    QString filePath() const;

private:
    Kind m_kind = Kind::kFile;
    QVariantMap m_info;
    std::shared_ptr<DragModel> m_model;
};
