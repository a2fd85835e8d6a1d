#pragma once
// A property list's dictionary as its writers make it: entries put in any
// order, as into a map, and either turned into that map or written straight
// to XML (in the map's key order, so the text is the map's text). Written
// straight, no tree of maps is built and let go for each record of a large
// project.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace foundation {

// The map's order of keys (by UTF-16 unit, as QString's `<`), compared in
// place: negative, zero or positive. Keys are short, and a record's are
// ordered every time it is written.
inline int plistKeyOrder(QStringView a, QStringView b)
{
    const char16_t* x = reinterpret_cast<const char16_t*>(a.utf16());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.utf16());
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    // Most keys differ in their first four units: those compared at once,
    // as one number whose digits are the units, the first the highest.
    if (std::endian::native == std::endian::little && n >= 4) {
        uint64_t p = 0, q = 0;
        std::memcpy(&p, x, sizeof p);
        std::memcpy(&q, y, sizeof q);
        if (p != q) {
            const auto inOrder = [](uint64_t v) {
                v = (v << 32) | (v >> 32);
                return ((v & 0x0000ffff0000ffffull) << 16) | ((v >> 16) & 0x0000ffff0000ffffull);
            };
            return inOrder(p) < inOrder(q) ? -1 : 1;
        }
        i = 4;
    }
    for (; i < n; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

class PlistDictBuilder {
public:
    // While one lives on a thread, the dictionaries made there are their maps
    // from the start (for a reader of the map, who would gain nothing from
    // making it in two steps).
    class AsMap {
    public:
        AsMap();
        ~AsMap();
        AsMap(const AsMap&) = delete;
        AsMap& operator=(const AsMap&) = delete;

    private:
        bool m_was;
    };

    PlistDictBuilder();
    PlistDictBuilder(std::initializer_list<std::pair<QString, QVariant>> entries);
    // The entries of a map made already.
    static PlistDictBuilder fromMap(const QVariantMap& map);

    // As the map's `insert`: a key put twice keeps its last value.
    void insert(const QString& key, QVariant value);
    void insert(const QString& key, PlistDictBuilder dictionary);
    void insert(const QString& key, std::vector<PlistDictBuilder> dictionaries);

    bool isEmpty() const { return m_asMap ? m_map.isEmpty() : m_entries.empty(); }
    // Made as its map (under `AsMap`): `toMap` holds it whole, there are no entries.
    bool isMap() const { return m_asMap; }
    // The map these entries stand for; from a dictionary no longer needed,
    // its values are moved into the map.
    QVariantMap toMap() const&;
    QVariantMap toMap() &&;

    struct Entry {
        enum Kind { Value, Dictionary, Dictionaries };
        QString key;
        Kind kind = Value;
        QVariant value;
        std::vector<PlistDictBuilder> dictionaries; // one for a dictionary
    };
    // The entries in the map's order, a key put twice once (its last value):
    // a record's few in room of the caller's stack.
    class Sorted {
    public:
        explicit Sorted(const PlistDictBuilder& d);
        const Entry* const* begin() const { return m_at; }
        const Entry* const* end() const { return m_at + m_count; }

        Sorted(const Sorted&) = delete;
        Sorted& operator=(const Sorted&) = delete;

    private:
        const Entry* m_stack[48];
        std::vector<const Entry*> m_heap;
        const Entry** m_at;
        size_t m_count = 0;
    };
    Sorted sorted() const { return Sorted(*this); }

private:
    template <typename Self>
    static QVariantMap mapOf(Self& self);

    bool m_asMap;
    QVariantMap m_map;
    std::vector<Entry> m_entries;
};

} // namespace foundation
