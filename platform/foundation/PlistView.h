#pragma once
// A property list's dictionary as its readers ask it: a value tree, or the
// dictionary's element in its XML document, read in place. A reader written
// against the view reads both the same way; in place, no tree is built for
// what it reads key by key (a large project's clips are millions of small
// values), and only what it takes as a whole becomes one.
//
// A view in place stays valid while its document does: it is handed out
// during a read and must not be kept.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace foundation {

// An element of an XML document as a compact record of its values, made and
// checked once, which views read from; private to the XML reader.
struct PlistElement;

class PlistDictView;

// One value: of a list, or a whole document's element.
class PlistValueView {
public:
    PlistValueView() = default;
    explicit PlistValueView(QVariant value) : m_value(std::move(value)) {}

    // The value as the tree reader gives it.
    QVariant value() const;
    // The dictionary, or none when the value is not one.
    std::optional<PlistDictView> dict() const;

private:
    friend class PlistDictView;
    friend struct PlistViewAccess;
    QVariant m_value;
    // In place: the element's record and the value's place in it.
    const PlistElement* m_element = nullptr;
    uint32_t m_index = 0;
};

class PlistDictView {
public:
    PlistDictView() = default;
    // Taken in place of the map wherever a reader is handed one.
    PlistDictView(QVariantMap map) : m_map(std::move(map)) {}

    // As the map's `value` and `contains`: a key given twice in a document
    // reads as its last value, as the tree reader keeps it.
    QVariant value(const QString& key) const;
    QVariant value(QLatin1String key) const;
    bool contains(const QString& key) const;
    bool contains(QLatin1String key) const;
    // The value at `key` when it is a dictionary.
    std::optional<PlistDictView> dict(const QString& key) const;
    std::optional<PlistDictView> dict(QLatin1String key) const;
    // The elements of the list at `key` (none when it is not a list).
    std::vector<PlistValueView> list(const QString& key) const;
    std::vector<PlistValueView> list(QLatin1String key) const;
    // The whole dictionary as a tree.
    QVariantMap toMap() const;
    // The text at `key` as it lies in a read element, in UTF-8 (valid while
    // the element is), empty where the value is not a text or there is none;
    // false for a view of a map, whose value is asked of it instead.
    bool textInPlace(const QString& key, std::string_view& utf8) const;
    // The number at `key` as it lies in a read element: an integer's value
    // (1 or 0 for true and false, as the tree's values convert), a real's,
    // or neither where there is no value or one of another kind. False for a
    // text, whose reading as a number is its reader's, and for a view of a
    // map: their value is asked of them instead.
    struct Number {
        enum Kind : uint8_t { Neither, Integer, Real } kind = Neither;
        qint64 integer = 0;
        double real = 0;
    };
    bool numberInPlace(QLatin1String key, Number& number) const;

private:
    friend class PlistValueView;
    friend struct PlistViewAccess;
    // In place: the value of `key`'s entry (its place in the record), or 0.
    // `site` names the asker's key where it stays put (a literal), so where
    // it was found last is tried first.
    uint32_t find(std::string_view key, const void* site = nullptr) const;
    uint32_t find(const QString& key) const;
    uint32_t find(QLatin1String key) const;
    PlistValueView at(uint32_t index) const;
    // The elements of the list at `index` in place (none where it is not one).
    std::vector<PlistValueView> list(uint32_t index) const;

    QVariantMap m_map;
    const PlistElement* m_element = nullptr;
    uint32_t m_index = 0;
};

} // namespace foundation
