#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace foundation {

UserDefaults& UserDefaults::standardUserDefaults()
{
    static auto* defaults = new UserDefaults(QDir(AppFolders::configuration()).filePath(QStringLiteral("defaults.plist")));
    return *defaults;
}

UserDefaults::UserDefaults(QString filePath) : path_(std::move(filePath))
{
    if (!QFileInfo::exists(path_))
        return;
    QString error;
    if (auto stored = PropertyList::readDictionary(path_, &error)) {
        values_ = *stored;
        return;
    }
    // Keep the damaged file beside the store rather than overwrite it with the
    // next change, so whatever it still holds can be recovered by hand.
    const QString kept = path_ + QStringLiteral(".unreadable");
    QFile::remove(kept);
    QFile::rename(path_, kept);
    log("defaults", QStringLiteral("ignoring unreadable defaults file (kept as %1): %2").arg(kept, error), LogLevel::Error);
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(mutex_);
    return values_.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    const int id = v.metaType().id();
    if (id == QMetaType::QString || id == QMetaType::Double || id == QMetaType::LongLong || id == QMetaType::Int)
        return v.toString();
    return {};
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    return v.toBool();
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    if (v.metaType().id() == QMetaType::Double) {
        // A real out of the integers' range (a hand-edited file's 1e300, nan)
        // reads as the nearest integer, nan as none: converting it as it is
        // has no defined result.
        const double number = v.toDouble();
        if (std::isnan(number))
            return 0;
        if (number >= 9223372036854775807.0)
            return std::numeric_limits<qint64>::max();
        if (number <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(number);
    }
    return v.toLongLong();
}

double UserDefaults::doubleForKey(const QString& key) const
{
    return objectForKey(key).toDouble();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.metaType().id() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.metaType().id() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    return v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    setObjects(QVariantMap{{key, value}});
}

void UserDefaults::setObjects(const QVariantMap& values)
{
    // Refuse what a property list cannot hold, so one bad value never makes
    // the whole store unwritable.
    QVariantMap stored;
    QStringList removed;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (!it->isValid()) {
            removed << it.key();
            continue;
        }
        QString error;
        if (PropertyList::toData(QVariantMap{{it.key(), *it}}, PlistFormat::Binary, &error).isEmpty()) {
            log("defaults", QStringLiteral("not storing %1: %2").arg(it.key(), error), LogLevel::Error);
            continue;
        }
        stored.insert(it.key(), *it);
    }
    std::lock_guard lock(mutex_);
    bool changed = false;
    for (const QString& key : removed)
        changed = values_.remove(key) > 0 || changed;
    // A value the store holds already does not write the file again (a
    // durable write costs a wait on the disk, at every start for some keys).
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        const auto held = values_.constFind(it.key());
        if (held != values_.constEnd() && *held == *it)
            continue;
        values_.insert(it.key(), *it);
        changed = true;
    }
    if (!changed)
        return;
    dirty_ = true;
    writeLocked();
}

void UserDefaults::removeObject(const QString& key)
{
    std::lock_guard lock(mutex_);
    if (values_.remove(key) == 0)
        return;
    dirty_ = true;
    writeLocked();
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    return !dirty_ || writeLocked();
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(mutex_);
    return values_;
}

bool UserDefaults::writeLocked()
{
    // The settings hold the user's own service keys: the file is the user's
    // alone. A file already so keeps that mode through the replacing write.
    const auto keepToOwner = [this] {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        if (QFileInfo::exists(path_) && (QFile::permissions(path_) & others))
            QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    keepToOwner();
    QString error;
    if (!PropertyList::writeFile(values_, path_, PlistFormat::Xml, &error)) {
        log("defaults", QStringLiteral("cannot save defaults: %1").arg(error), LogLevel::Error);
        return false;
    }
    keepToOwner();
    dirty_ = false;
    return true;
}

} // namespace foundation
