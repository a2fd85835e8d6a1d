#include "platform/foundation/PlistDictWriter.h"

#include "platform/foundation/XmlPlistWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace foundation {

using xmlplist::detail::Output;
using xmlplist::detail::Writer;

namespace {

// An entry of a dictionary being written: its key, and where its text
// starts. Nothing to let go, so a dictionary's entries are dropped at once
// as it closes (a large document has millions).
struct WrittenEntry {
    QStringView key;
    qsizetype start = 0;
};

} // namespace

// The entries of the dictionaries open on this thread, the innermost last:
// a dictionary's own stay together, since one inside it is closed (and its
// entries let go) before the next entry of the outer comes. A key of the
// source is only looked at; one made at run time is kept, as its caller may
// let it go before the dictionary closes (its units stay where they are as
// the list grows).
struct PlistDictWriter::Entries {
    std::vector<WrittenEntry> open;
    std::vector<QString> kept;
};

PlistDictWriter::Entries& PlistDictWriter::threadEntries()
{
    thread_local Entries entries;
    return entries;
}

PlistDictWriter::PlistDictWriter(PlistDictBuilder& into) : m_builder(&into)
{
}

PlistDictWriter::PlistDictWriter(Writer& writer, int depth) : m_xml(&writer), m_depth(depth)
{
    // Looked up once a document part: the thread's own is reached through a call.
    m_entries = &threadEntries();
    open();
}

PlistDictWriter::PlistDictWriter(PlistDictWriter& parent, const PlistKey* key)
    : m_xml(parent.m_xml), m_entries(parent.m_entries), m_parent(&parent), m_key(key)
{
    if (!m_xml) {
        m_builder = &m_own.emplace();
        return;
    }
    if (key)
        parent.openEntry(*key);
    // A list's dictionaries stand one level inside its line.
    m_depth = parent.m_depth + (key ? 1 : 2);
    open();
}

void PlistDictWriter::open()
{
    m_opened = m_xml->output().size();
    m_firstEntry = m_entries->open.size();
    m_firstKept = m_entries->kept.size();
    if (!m_xml->tooDeep(m_depth))
        m_xml->tag(m_depth, "dict");
}

void PlistDictWriter::close()
{
    if (!m_xml) {
        if (!m_parent)
            return;
        if (m_key)
            m_parent->m_builder->insert(m_key->string(), std::move(*m_own));
        else
            m_parent->m_list.push_back(std::move(*m_own));
        return;
    }
    if (m_entries->open.size() == m_firstEntry) {
        m_xml->output().cut(m_opened);
        m_xml->tag(m_depth, "dict/");
        return;
    }
    if (!m_inOrder)
        sortEntries();
    m_entries->open.resize(m_firstEntry);
    if (m_entries->kept.size() != m_firstKept)
        m_entries->kept.resize(m_firstKept);
    m_xml->tag(m_depth, "/dict");
}

// Put in its callers: every entry of a document starts here.
[[gnu::always_inline]] inline void PlistDictWriter::openEntry(const PlistKey& key)
{
    // The entry's value stands a level in, refused there as the tree's is.
    m_xml->tooDeep(m_depth + 1);
    const QStringView name = key.view();
    if (m_entries->open.size() > m_firstEntry && plistKeyOrder(name, m_entries->open.back().key) <= 0)
        m_inOrder = false;
    m_entries->open.push_back({key.isLiteral() ? name : QStringView(m_entries->kept.emplace_back(key.string())),
                               m_xml->output().size()});
    m_xml->key(m_depth + 1, key);
}

void PlistDictWriter::sortEntries()
{
    WrittenEntry* entries = m_entries->open.data() + m_firstEntry;
    const size_t count = m_entries->open.size() - m_firstEntry;
    Output& out = m_xml->output();
    const qsizetype from = entries[0].start;
    const qsizetype end = out.size();
    const auto stop = [&](size_t i) { return i + 1 < count ? entries[i + 1].start : end; };
    // By insertion, which keeps the order of a key put twice (the last put
    // lands last); a dictionary's entries are few.
    thread_local std::vector<size_t> order;
    order.resize(count);
    size_t* sorted = order.data();
    for (size_t i = 0; i < count; ++i) {
        size_t at = i;
        while (at > 0 && plistKeyOrder(entries[i].key, entries[sorted[at - 1]].key) < 0) {
            sorted[at] = sorted[at - 1];
            --at;
        }
        sorted[at] = i;
    }
    thread_local std::string laid;
    laid.assign(out.at(from), size_t(end - from));
    qsizetype at = from;
    for (size_t k = 0; k < count; ++k) {
        // Of a key put twice, the last put stands.
        if (k + 1 < count && plistKeyOrder(entries[sorted[k]].key, entries[sorted[k + 1]].key) == 0)
            continue;
        const size_t i = sorted[k];
        const qsizetype length = stop(i) - entries[i].start;
        std::memcpy(out.at(at), laid.data() + (entries[i].start - from), size_t(length));
        at += length;
    }
    out.cut(at);
}

void PlistDictWriter::openList(const PlistKey& key, size_t count)
{
    if (!m_xml) {
        m_list.clear();
        m_list.reserve(count);
        return;
    }
    openEntry(key);
    if (!m_xml->tooDeep(m_depth + 1))
        m_xml->tag(m_depth + 1, count == 0 ? "array/" : "array");
}

void PlistDictWriter::closeList(const PlistKey& key, size_t count)
{
    if (!m_xml) {
        m_builder->insert(key.string(), std::move(m_list));
        m_list = {};
        return;
    }
    if (count > 0)
        m_xml->tag(m_depth + 1, "/array");
}

template <typename Value, typename Write>
void PlistDictWriter::put(const PlistKey& key, const Value& value, Write write)
{
    if (!m_xml) {
        m_builder->insert(key.string(), value);
        return;
    }
    openEntry(key);
    write(*m_xml, m_depth + 1, value);
}

void PlistDictWriter::insert(const PlistKey& key, const QVariant& value)
{
    put(key, value, [](Writer& w, int depth, const QVariant& v) { w.value(v, depth); });
}

void PlistDictWriter::insert(const PlistKey& key, const QString& value)
{
    put(key, value, [](Writer& w, int depth, const QString& v) { w.string(depth, v); });
}

void PlistDictWriter::insert(const PlistKey& key, double value)
{
    put(key, value, [](Writer& w, int depth, double v) { w.real(depth, v); });
}

void PlistDictWriter::insert(const PlistKey& key, float value)
{
    // The map keeps the float; its text is the double's, as the tree's writer gives it.
    put(key, value, [](Writer& w, int depth, float v) { w.real(depth, double(v)); });
}

void PlistDictWriter::insert(const PlistKey& key, int value)
{
    put(key, value, [](Writer& w, int depth, int v) { w.integer(depth, v); });
}

void PlistDictWriter::insert(const PlistKey& key, qlonglong value)
{
    put(key, value, [](Writer& w, int depth, qlonglong v) { w.integer(depth, v); });
}

void PlistDictWriter::insert(const PlistKey& key, qulonglong value)
{
    put(key, value, [](Writer& w, int depth, qulonglong v) { w.unsignedInteger(depth, v); });
}

void PlistDictWriter::insert(const PlistKey& key, bool value)
{
    put(key, value, [](Writer& w, int depth, bool v) { w.boolean(depth, v); });
}

void PlistDictWriter::insert(const PlistKey& key, QLatin1StringView value)
{
    if (!m_xml) {
        m_builder->insert(key.string(), QString(value));
        return;
    }
    openEntry(key);
    m_xml->string(m_depth + 1, value);
}

template <typename Whole>
void PlistDictWriter::insertWhole(const PlistKey& key, const Whole& value, std::string_view emptyLine)
{
    if (!m_xml || !value.isEmpty()) {
        insert(key, QVariant(value));
        return;
    }
    openEntry(key);
    m_xml->tag(m_depth + 1, emptyLine);
}

void PlistDictWriter::insert(const PlistKey& key, const QVariantList& value)
{
    insertWhole(key, value, "array/");
}

void PlistDictWriter::insert(const PlistKey& key, const QVariantMap& value)
{
    insertWhole(key, value, "dict/");
}

std::optional<QByteArray> PlistDictWriter::xml(int depth, int maxDepth, const std::function<void(PlistDictWriter&)>& fill,
                                               QString* error, QByteArray* room)
{
    // As a fragment of the value tree's writer: each text keeps only its own
    // room, cut to its size, and this thread's next starts in room as large.
    static thread_local Output threadRoom;
    // Or the room of the text this one replaces, often of the same size: no
    // room is taken and none let go.
    Output given;
    const bool reusing = room && given.adopt(std::move(*room));
    Writer writer(maxDepth, error, nullptr, reusing ? &given : &threadRoom);
    {
        PlistDictWriter top(writer, depth);
        fill(top);
        top.close();
    }
    if (writer.failed()) {
        writer.copy();
        return std::nullopt;
    }
    return reusing ? writer.fitted() : writer.handOver();
}

} // namespace foundation
