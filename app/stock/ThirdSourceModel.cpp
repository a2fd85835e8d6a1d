/*
 * Builds stock items from a service's dictionary and answers questions about them by walking that
 * dictionary by key path. make picks the subclass for the kind, refuses ids that are not plain and
 * sets the flag; the subclasses then read texts and sizes through textAt, has and sizeAt, which
 * all go through valueAt. saveDict is the way back: its "className" gives the kind through
 * kindForClassName, and make with that kind and dictionary restores the item and its flag.
 */
#include "stock/ThirdSourceModel.h"

#include "stock/GIPHYModel.h"
#include "stock/PexelsModel.h"
#include "stock/PixabayModel.h"
#include "stock/UnsplashModel.h"

#include <QRegularExpression>
#include <QVariantList>

namespace {

// Copies a value and drops null and invalid entries from maps and lists at every depth. In a list
// the later entries move up, so [1, null, 2] becomes [1, 2]. A null passed in directly comes back
// unchanged.
QVariant withoutNulls(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap out;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isNull() && it.value().typeId() != QMetaType::Nullptr)
                out.insert(it.key(), withoutNulls(it.value()));
        }
        return out;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList out;
        for (const QVariant& item : value.toList()) {
            if (!item.isNull() && item.typeId() != QMetaType::Nullptr)
                out.append(withoutNulls(item));
        }
        return out;
    }
    return value;
}

} // namespace

ThirdSourceModel::Ptr ThirdSourceModel::make(Kind kind, const QVariantMap& dict)
{
    Ptr made;
    switch (kind) {
    case Kind::Giphy:
        made.reset(new GIPHYModel(dict));
        break;
    case Kind::Unsplash:
        made.reset(new UnsplashModel(dict));
        break;
    case Kind::Pexels:
        made.reset(new PexelsModel(dict));
        break;
    case Kind::Pixabay:
        made.reset(new PixabayModel(dict));
        break;
    }
    // The id is read through the model just built, so a number such as 1.5 becomes "1.5" and is
    // refused for its dot. A kind that matches no case leaves made empty and ends here too.
    if (!made || !isPlainID(made->sourceIDText()))
        return nullptr;
    if (!made->flagKey().isEmpty())
        made->flag_ = dict.value(made->flagKey()).toBool();
    return made;
}

// The argument wins over the flag the dictionary stores; a kind with an empty flagKey stays at
// false.
ThirdSourceModel::Ptr ThirdSourceModel::make(Kind kind, const QVariantMap& dict, bool flag)
{
    Ptr made = make(kind, dict);
    if (made && !made->flagKey().isEmpty())
        made->flag_ = flag;
    return made;
}

std::optional<ThirdSourceModel::Kind> ThirdSourceModel::kindForClassName(const QString& name)
{
    for (Kind kind : {Kind::Giphy, Kind::Unsplash, Kind::Pexels, Kind::Pixabay}) {
        if (className(kind) == name)
            return kind;
    }
    return std::nullopt;
}

QString ThirdSourceModel::className(Kind kind)
{
    switch (kind) {
    case Kind::Giphy:
        return QStringLiteral("GIPHYModel");
    case Kind::Unsplash:
        return QStringLiteral("UnsplashModel");
    case Kind::Pexels:
        return QStringLiteral("PexelsModel");
    case Kind::Pixabay:
        return QStringLiteral("PixabayModel");
    }
    return {};
}

bool ThirdSourceModel::isPlainID(const QString& idText)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(idText).hasMatch();
}

QString ThirdSourceModel::idText(const QVariant& id)
{
    switch (id.typeId()) {
    case QMetaType::QString:
        return id.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        // A JSON number: whole numbers print without a fraction. One beyond
        // the 64-bit range (the answer's to choose) is not made one.
        const double number = id.toDouble();
        // The range is tested first because converting a double outside qint64 is undefined.
        // 12345.0 gives "12345", while 1e20 falls through to "1e+20", which isPlainID refuses for
        // its plus sign.
        if (number >= -0x1p63 && number < 0x1p63 && number == double(qint64(number)))
            return QString::number(qint64(number));
        return QString::number(number, 'g', 17);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(id.toLongLong());
    default:
        return {};
    }
}

QVariantMap ThirdSourceModel::saveDict() const
{
    QVariantMap saved = withoutNulls(infoDict_).toMap();
    if (!flagKey().isEmpty())
        saved.insert(flagKey(), flag_);
    // Inserted last, so it replaces any "className" the service's own object holds.
    saved.insert(QStringLiteral("className"), className());
    return saved;
}

QVariant ThirdSourceModel::valueAt(std::initializer_list<const char*> path) const
{
    QVariant value = infoDict_;
    for (const char* key : path) {
        if (value.typeId() != QMetaType::QVariantMap)
            return {};
        // The iterator below points into this named copy; a temporary from toMap() would be gone
        // before it is read.
        const QVariantMap map = value.toMap();
        const auto found = map.find(QString::fromLatin1(key));
        if (found == map.end())
            return {};
        value = *found;
    }
    return value;
}

// Numbers are not converted: anything but a string gives empty text.
QString ThirdSourceModel::textAt(std::initializer_list<const char*> path) const
{
    const QVariant value = valueAt(path);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool ThirdSourceModel::has(std::initializer_list<const char*> path) const
{
    return valueAt(path).isValid();
}

QSizeF ThirdSourceModel::sizeAt(std::initializer_list<const char*> widthPath,
                                std::initializer_list<const char*> heightPath) const
{
    auto number = [this](std::initializer_list<const char*> path) {
        // Going through text lets the number 4000 and the text "4000" both give 4000; a missing or
        // non-numeric value gives 0.
        return double(valueAt(path).toString().toFloat());
    };
    return {number(widthPath), number(heightPath)};
}
