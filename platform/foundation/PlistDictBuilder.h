#pragma once
// A property list's dictionary as its writers make it: entries put in any
// order, as into a map, and either turned into that map or written straight
// to XML (in the map's key order, so the text is the map's text). Written
// straight, no tree of maps is built and let go for each record of a large
// project.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <utility>
#include <vector>

namespace foundation {

class PlistDictBuilder {
public:
    PlistDictBuilder() = default;
    PlistDictBuilder(std::initializer_list<std::pair<QString, QVariant>> entries);
    // The entries of a map made already.
    static PlistDictBuilder fromMap(const QVariantMap& map);

    // As the map's `insert`: a key put twice keeps its last value.
    void insert(const QString& key, QVariant value);
    void insert(const QString& key, PlistDictBuilder dictionary);
    void insert(const QString& key, std::vector<PlistDictBuilder> dictionaries);

    bool isEmpty() const { return m_entries.empty(); }
    // The map these entries stand for.
    QVariantMap toMap() const;

    struct Entry {
        enum Kind { Value, Dictionary, Dictionaries };
        QString key;
        Kind kind = Value;
        QVariant value;
        std::vector<PlistDictBuilder> dictionaries; // one for a dictionary
    };
    // The entries in the map's order, a key put twice once (its last value).
    std::vector<const Entry*> sorted() const;

private:
    std::vector<Entry> m_entries;
};

} // namespace foundation
