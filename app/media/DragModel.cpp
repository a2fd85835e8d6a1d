/*
 * Turns drag models into tagged JSON and back. On the way out the virtual info() and className()
 * supply the fields and the tag; on the way in the tag selects a builder from a table, the builder
 * reads the map, and the model is kept only if its kind number fits its class. The value readers
 * at the end serve the kinds' constructors, so that odd JSON values become plain numbers instead
 * of errors.
 */
#include "media/DragModel.h"

#include "media/AnimationDragModel.h"
#include "media/FileDragModel.h"
#include "media/FilterDragModel.h"
#include "media/MaskFilterDragModel.h"
#include "media/SoundDragModel.h"
#include "media/StickerDragModel.h"
#include "media/TextDragModel.h"
#include "media/TransitionDragModel.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

const QString kDragType = QStringLiteral("DragType");

using Builder = std::function<std::shared_ptr<DragModel>(const QVariantMap&)>;

// The key comes from a default-made Kind's className(), the same function that writes the tag, so
// the two cannot drift apart. Kind needs a default constructor and one taking the map.
template <class Kind> std::pair<QString, Builder> builder()
{
    return { Kind().className(), [](const QVariantMap& info) { return std::make_shared<Kind>(info); } };
}

const QHash<QString, Builder>& builders()
{
    // Built on first use. A kind not listed here can be dragged out, but its payload is rebuilt as
    // an empty pointer.
    static const QHash<QString, Builder> table { builder<FileDragModel>(), builder<TextDragModel>(),
        builder<StickerDragModel>(), builder<TransitionDragModel>(), builder<AnimationDragModel>(),
        builder<FilterDragModel>(), builder<MaskFilterDragModel>(), builder<SoundDragModel>() };
    return table;
}

} // namespace

// A negative number wraps to a huge unsigned one, which matches no kind.
DragModel::DragModel(const QVariantMap& info) : dragType(uint64_t(integerValue(info.value(kDragType)))) { }

QVariantMap DragModel::info() const
{
    return { { kDragType, QVariant::fromValue<qulonglong>(dragType) } };
}

QByteArray DragModel::pasteboardData() const
{
    QVariantMap dictionary = info();
    dictionary.insert(kTypeKey, className());
    return QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson(QJsonDocument::Indented);
}

QMimeData* DragModel::mimeData() const
{
    auto* data = new QMimeData;
    data->setData(kPasteboardType, pasteboardData());
    return data;
}

bool DragModel::hasPayload(const QMimeData* data)
{
    return data && data->hasFormat(kPasteboardType);
}

std::shared_ptr<DragModel> DragModel::fromPasteboardData(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return {};
    const QVariantMap dictionary = document.object().toVariantMap();
    const auto found = builders().constFind(dictionary.value(kTypeKey).toString());
    if (found == builders().constEnd())
        return {};
    std::shared_ptr<DragModel> model = (*found)(dictionary);
    // The editor acts on the kind number, so a payload claiming one class and
    // another number would be handled as something it is not.
    if (model->dragType != model->kindNumber())
        return {};
    return model;
}

std::shared_ptr<DragModel> DragModel::fromMimeData(const QMimeData* data)
{
    if (!hasPayload(data))
        return {};
    return fromPasteboardData(data->data(kPasteboardType));
}

int64_t DragModel::integerValue(const QVariant& value, int64_t absent)
{
    // Only a missing or null value gives `absent`; an unreadable one gives 0.
    if (!value.isValid() || value.isNull())
        return absent;
    if (value.typeId() == QMetaType::QString) {
        // A digit text reads as its leading integer, as numbers written by
        // hand into a payload do.
        const QString text = value.toString().trimmed();
        // "42px" stops at end 2 and gives 42; "px" leaves no digits and a number too long for 64
        // bits fails to convert, so both give 0.
        qsizetype end = 0;
        if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
            ++end;
        while (end < text.size() && text[end].isDigit())
            ++end;
        bool ok = false;
        const qlonglong number = text.left(end).toLongLong(&ok);
        return ok ? number : 0;
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Integers skip the double path below, which would round values beyond 2^53.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::UInt) {
        const qulonglong number = value.toULongLong();
        return number > qulonglong(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                        : int64_t(number);
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || std::isnan(number))
        return 0;
    // Converting a double beyond the int64 range is undefined, so the limits, set just inside
    // 2^63, are tested before the cast; infinities end here too.
    if (number >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (number <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(std::trunc(number));
}

int32_t DragModel::int32Value(const QVariant& value, int32_t absent)
{
    const int64_t number = integerValue(value, absent);
    return int32_t(
        std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool DragModel::boolValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        // The first character decides: "yes", "True" and "1" are true, "0", "no" and "-1" are
        // false.
        const QChar c = text.at(0);
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    // The second test is for fractions such as 0.5, which integerValue cuts to 0.
    return integerValue(value) != 0 || (value.typeId() == QMetaType::Double && value.toDouble() != 0);
}
