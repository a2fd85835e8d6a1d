#pragma once
// A property list's dictionary as its writers put it: into a PlistDictBuilder
// (for its map, or a text made later), or straight into the XML text of a
// document at its place there, so a large project's clips are written without
// a tree of values built and let go for each. Entries come in any order; the
// text is the map's, in its key order, a key put twice written once with its
// last value, byte for byte what the builder's map writes.

#include "platform/foundation/PlistDictBuilder.h"
#include "platform/foundation/PlistKey.h"

#include <QLatin1StringView>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

namespace xmlplist::detail {
class Writer;
}

class PlistDictWriter {
public:
    // Entries put go into `into`.
    explicit PlistDictWriter(PlistDictBuilder& into);

    PlistDictWriter(const PlistDictWriter&) = delete;
    PlistDictWriter& operator=(const PlistDictWriter&) = delete;

    // Each as the builder's `insert` of the same value. A key is a QString
    // or, quicker to write, one of the source ("name"_plistKey).
    void insert(const PlistKey& key, const QVariant& value);
    void insert(const PlistKey& key, const QString& value);
    void insert(const PlistKey& key, double value);
    void insert(const PlistKey& key, float value);
    void insert(const PlistKey& key, int value);
    void insert(const PlistKey& key, qlonglong value);
    void insert(const PlistKey& key, qulonglong value);
    void insert(const PlistKey& key, bool value);
    // The string of a Latin-1 text, written from its bytes.
    void insert(const PlistKey& key, QLatin1StringView value);
    // A list or a map as its value would be; an empty one (most clips' own
    // settings and filters) goes in as its line, not through a value.
    void insert(const PlistKey& key, const QVariantList& value);
    void insert(const PlistKey& key, const QVariantMap& value);
    // A text put as a literal would be taken for a flag.
    void insert(const PlistKey& key, const char* value) = delete;

    // The dictionary under `key`, its entries put by `fill(PlistDictWriter&)`.
    template <typename Fill>
    void insertDictionary(const PlistKey& key, Fill&& fill)
    {
        PlistDictWriter child(*this, &key);
        fill(child);
        child.close();
    }
    // A list of `count` dictionaries under `key`, the i-th put by
    // `fill(i, PlistDictWriter&)`.
    template <typename Fill>
    void insertDictionaries(const PlistKey& key, size_t count, Fill&& fill)
    {
        openList(key, count);
        for (size_t i = 0; i < count; ++i) {
            PlistDictWriter child(*this, nullptr);
            fill(i, child);
            child.close();
        }
        closeList(key, count);
    }

    // What `fill(PlistDictWriter&)` puts, as a builder, or as its map.
    template <typename Fill>
    static PlistDictBuilder built(Fill&& fill)
    {
        PlistDictBuilder d;
        PlistDictWriter writer(d);
        fill(writer);
        return d;
    }
    template <typename Fill>
    static QVariantMap map(Fill&& fill)
    {
        const PlistDictBuilder::AsMap asMap;
        return built(std::forward<Fill>(fill)).toMap();
    }

    // The XML text of the dictionary `fill` puts, as it stands `depth`
    // levels into a document: the text the writer of values gives for its
    // map. Nothing, with `error` set, where that writer would refuse a value.
    // With `room`, a text no longer wanted, written in its room where
    // nothing else holds it.
    static std::optional<QByteArray> xml(int depth, int maxDepth, const std::function<void(PlistDictWriter&)>& fill,
                                         QString* error = nullptr, QByteArray* room = nullptr);

private:
    // Written into the XML of `writer`, the dictionary's own line at `depth`.
    PlistDictWriter(xmlplist::detail::Writer& writer, int depth);
    // A dictionary under `key` of `parent`, or its list's next one without.
    PlistDictWriter(PlistDictWriter& parent, const PlistKey* key);

    // Into the builder, or the entry's key and `write` of its value.
    template <typename Value, typename Write>
    void put(const PlistKey& key, const Value& value, Write write);
    // A list or a map: an empty one as its line (`emptyLine`), else as a value.
    template <typename Whole>
    void insertWhole(const PlistKey& key, const Whole& value, std::string_view emptyLine);
    // XML: the key's line, where its entry starts.
    void openEntry(const PlistKey& key);
    void open();
    void close();
    void openList(const PlistKey& key, size_t count);
    void closeList(const PlistKey& key, size_t count);
    // XML: the entries laid in key order where they came in another (the
    // dictionary's text between `from` and the end).
    void sortEntries();

    struct Entries;
    static Entries& threadEntries();

    xmlplist::detail::Writer* m_xml = nullptr;
    Entries* m_entries = nullptr; // the thread's open entries, in XML
    PlistDictWriter* m_parent = nullptr;
    const PlistKey* m_key = nullptr; // under its parent's key, else in its list
    int m_depth = 0;
    qsizetype m_opened = 0;   // where the dictionary's line starts
    size_t m_firstEntry = 0;  // its entries' place in the thread's stack of them
    size_t m_firstKept = 0;   // and of the keys it keeps
    bool m_inOrder = true;
    // Into a builder: the caller's, or this one's own for its parent (made
    // only then: a large document's XML has hundreds of thousands of these).
    PlistDictBuilder* m_builder = nullptr;
    std::optional<PlistDictBuilder> m_own;
    std::vector<PlistDictBuilder> m_list; // the list being put
};

} // namespace foundation
