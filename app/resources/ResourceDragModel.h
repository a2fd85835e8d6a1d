#pragma once
// A browser's drag payload: one of the media bin's payload kinds
// (media/DragModel.h), held by value for the tiles, the lists' reports and
// the editor. The add buttons hand the same payload to the editor that a
// drag writes to the pasteboard.

#include "media/DragModel.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

class ResourceDragModel {
public:
    ResourceDragModel() = default;
    explicit ResourceDragModel(std::shared_ptr<const DragModel> model) : model_(std::move(model)) {}

    // The payload object itself, for the editor (a TextDragModel, a FilterDragModel, ...).
    const std::shared_ptr<const DragModel>& model() const { return model_; }
    template <class T>
    const T* as() const
    {
        return dynamic_cast<const T*>(model_.get());
    }
    bool isValid() const { return model_ != nullptr; }
    QString className() const { return model_ ? model_->className() : QString(); }
    QVariantMap info() const { return model_ ? model_->info() : QVariantMap(); }
    quint64 dragType() const { return model_ ? model_->dragType : 0; }
    QVariant value(const QString& key) const { return info().value(key); }

    static ResourceDragModel file(qint32 sourceType, const QString& filePath, const QString& mediaSourceID,
                                  bool isThirdSource);
    // A text preset by its "textType".
    static ResourceDragModel text(const QString& textSourceID, qint64 textType);
    static ResourceDragModel sticker(const QString& stickerName, const QString& filePath);
    static ResourceDragModel transition(const QString& transitionName);
    static ResourceDragModel animation(quint64 drynamicType, const QString& animationTypeName);
    static ResourceDragModel filter(qint32 filterType, quint64 filterDragType, const QString& lookupFilePath);
    static ResourceDragModel mask(const QString& imagePath);
    static ResourceDragModel sound(const QString& filePath, const QString& fileName);

    // The pasteboard form and the mime data a drag carries.
    QByteArray pasteboardData() const;
    QMimeData* mimeData() const;
    // A payload read back from its pasteboard form; invalid for anything else.
    static ResourceDragModel fromPasteboardData(const QByteArray& data);

private:
    std::shared_ptr<const DragModel> model_;
};
