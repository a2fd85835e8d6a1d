/*
 * Each factory fills one concrete payload class and hands it to wrap, which stores it behind a
 * shared pointer to const. Copies of a ResourceDragModel therefore share one payload that no
 * longer changes. Reading back from the pasteboard ends in the same wrapper, and the concrete kind
 * is recovered with as<T>().
 */
#include "resources/ResourceDragModel.h"

#include "media/AnimationDragModel.h"
#include "media/FileDragModel.h"
#include "media/FilterDragModel.h"
#include "media/MaskFilterDragModel.h"
#include "media/SoundDragModel.h"
#include "media/StickerDragModel.h"
#include "media/TextDragModel.h"
#include "media/TransitionDragModel.h"

#include <QMimeData>

namespace {

// T must derive from DragModel, or the pointer does not convert to the wrapper's constructor
// argument.
template <class T>
ResourceDragModel wrap(T model)
{
    return ResourceDragModel(std::make_shared<const T>(std::move(model)));
}

} // namespace

ResourceDragModel ResourceDragModel::file(qint32 sourceType, const QString& filePath, const QString& mediaSourceID,
                                          bool isThirdSource)
{
    FileDragModel model;
    model.sourceType = sourceType;
    model.filePath = filePath;
    model.mediaSourceID = mediaSourceID;
    model.isThirdSource = isThirdSource;
    return wrap(model);
}

// The only factory that leaves the filling to the payload class, which builds the model from the
// type number.
ResourceDragModel ResourceDragModel::text(const QString& textSourceID, qint64 textType)
{
    return wrap(TextDragModel::modelFromTextType(textSourceID, textType));
}

// The name comes first here but the path comes first in sound; both are QStrings, so swapped
// arguments still compile.
ResourceDragModel ResourceDragModel::sticker(const QString& stickerName, const QString& filePath)
{
    StickerDragModel model;
    model.stickerName = stickerName;
    model.filePath = filePath;
    return wrap(model);
}

ResourceDragModel ResourceDragModel::transition(const QString& transitionName)
{
    TransitionDragModel model;
    model.transitionName = transitionName;
    return wrap(model);
}

ResourceDragModel ResourceDragModel::animation(quint64 drynamicType, const QString& animationTypeName)
{
    AnimationDragModel model;
    model.drynamicType = drynamicType;
    model.animationTypeName = animationTypeName;
    return wrap(model);
}

// Two separate numbers of integer type: exchanging them compiles without an error, so check the
// order at each call.
ResourceDragModel ResourceDragModel::filter(qint32 filterType, quint64 filterDragType, const QString& lookupFilePath)
{
    FilterDragModel model;
    model.filterType = filterType;
    model.filterDragType = filterDragType;
    model.lookupFilePath = lookupFilePath;
    return wrap(model);
}

// MasklistItem passes a bare image name such as "mask_07" here, not a full path.
ResourceDragModel ResourceDragModel::mask(const QString& imagePath)
{
    MaskFilterDragModel model;
    model.imagePath = imagePath;
    return wrap(model);
}

ResourceDragModel ResourceDragModel::sound(const QString& filePath, const QString& fileName)
{
    SoundDragModel model;
    // Fixed for payloads made here, while file() takes the source type from its caller.
    model.sourceType = 3;
    model.filePath = filePath;
    model.fileName = fileName;
    return wrap(model);
}

QByteArray ResourceDragModel::pasteboardData() const
{
    return model_ ? model_->pasteboardData() : QByteArray();
}

QMimeData* ResourceDragModel::mimeData() const
{
    // Without a payload the caller still gets a new, empty object to own, not a null pointer.
    return model_ ? model_->mimeData() : new QMimeData;
}

ResourceDragModel ResourceDragModel::fromPasteboardData(const QByteArray& data)
{
    // A null result from DragModel gives an invalid wrapper: isValid() is false, className() empty
    // and dragType() 0.
    return ResourceDragModel(DragModel::fromPasteboardData(data));
}
