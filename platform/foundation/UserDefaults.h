#pragma once
// The user-defaults store: property-list values by key, kept in an XML
// property list that is rewritten atomically on every change (setting the
// value a key holds already is none).

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <mutex>

namespace foundation {

class UserDefaults {
public:
    // The application's store, in the XDG configuration folder ("Tavlo Editor/defaults.plist").
    static UserDefaults& standardUserDefaults();
    // A store kept in the given file (loaded now when it exists).
    explicit UserDefaults(QString filePath);

    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;

    // Stores a property-list value; an invalid QVariant removes the key.
    void setObject(const QVariant& value, const QString& key);
    // Several keys at once, each as setObject takes it, with one write of
    // the file for them all.
    void setObjects(const QVariantMap& values);
    void setBool(bool value, const QString& key) { setObject(value, key); }
    void setInteger(qint64 value, const QString& key) { setObject(value, key); }
    void setDouble(double value, const QString& key) { setObject(value, key); }
    void removeObject(const QString& key);

    // Writes any pending change; true when the file on disk matches the store.
    bool synchronize();
    QVariantMap dictionaryRepresentation() const;
    const QString& filePath() const { return path_; }

private:
    bool writeLocked();
    QString path_;
    mutable std::mutex mutex_;
    QVariantMap values_;
    bool dirty_ = false;
};

} // namespace foundation
