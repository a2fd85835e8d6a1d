#include "platform/foundation/PlistDictBuilder.h"

#include <QVariantList>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <type_traits>

namespace foundation {

namespace {

thread_local bool tAsMap = false;

} // namespace

PlistDictBuilder::AsMap::AsMap() : m_was(tAsMap)
{
    tAsMap = true;
}

PlistDictBuilder::AsMap::~AsMap()
{
    tAsMap = m_was;
}

PlistDictBuilder::PlistDictBuilder() : m_asMap(tAsMap)
{
}

PlistDictBuilder::PlistDictBuilder(std::initializer_list<std::pair<QString, QVariant>> entries) : PlistDictBuilder()
{
    // With the usual room as well: most records made so go on with a few more.
    if (!m_asMap)
        m_entries.reserve(std::max<size_t>(entries.size(), 16));
    for (const auto& entry : entries)
        insert(entry.first, entry.second);
}

PlistDictBuilder PlistDictBuilder::fromMap(const QVariantMap& map)
{
    PlistDictBuilder out;
    if (out.m_asMap) {
        out.m_map = map;
        return out;
    }
    out.m_entries.reserve(size_t(map.size()));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

void PlistDictBuilder::insert(const QString& key, QVariant value)
{
    if (m_asMap) {
        m_map.insert(key, value);
        return;
    }
    // Room for a record's few keys at the first, unless the count was known
    // and reserved (a second reserve would move every entry made so far).
    if (m_entries.capacity() == 0)
        m_entries.reserve(16);
    m_entries.push_back({key, Entry::Value, std::move(value), {}});
}

void PlistDictBuilder::insert(const QString& key, PlistDictBuilder dictionary)
{
    if (m_asMap) {
        m_map.insert(key, std::move(dictionary).toMap());
        return;
    }
    Entry entry{key, Entry::Dictionary, {}, {}};
    entry.dictionaries.push_back(std::move(dictionary));
    m_entries.push_back(std::move(entry));
}

void PlistDictBuilder::insert(const QString& key, std::vector<PlistDictBuilder> dictionaries)
{
    if (m_asMap) {
        QVariantList list;
        list.reserve(qsizetype(dictionaries.size()));
        for (PlistDictBuilder& d : dictionaries)
            list.append(std::move(d).toMap());
        m_map.insert(key, list);
        return;
    }
    m_entries.push_back({key, Entry::Dictionaries, {}, std::move(dictionaries)});
}

namespace {

// A writer's dictionaries are made by a few places in the code, each putting
// the same keys in the same order every time: the orders found last are kept
// by where the keys' texts lie, and one found again is taken once it checks
// as strictly in order (one comparison an entry, where a sort takes many).
// A wrong guess fails the check and is sorted as any other.
struct KeyOrders {
    static constexpr size_t kSlots = 64;
    static constexpr size_t kMost = 48;
    struct Slot {
        size_t hash = 0;
        size_t count = 0;
        uint8_t order[kMost];
    };
    Slot kept[kSlots];
};

thread_local KeyOrders tOrders;

size_t keysHash(const std::vector<PlistDictBuilder::Entry>& entries)
{
    size_t h = entries.size();
    for (const PlistDictBuilder::Entry& entry : entries) {
        h ^= reinterpret_cast<uintptr_t>(entry.key.constData()) + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
        h ^= size_t(entry.key.size()) + (h << 6) + (h >> 2);
    }
    return h;
}

} // namespace

PlistDictBuilder::Sorted::Sorted(const PlistDictBuilder& d)
{
    const std::vector<Entry>& entries = d.m_entries;
    if (entries.size() > std::size(m_stack))
        m_heap.resize(entries.size());
    m_at = m_heap.empty() ? m_stack : m_heap.data();
    static_assert(KeyOrders::kMost <= sizeof m_stack / sizeof *m_stack);
    const bool cached = entries.size() >= 2 && entries.size() <= KeyOrders::kMost;
    const size_t hash = cached ? keysHash(entries) : 0;
    KeyOrders::Slot& slot = tOrders.kept[hash % KeyOrders::kSlots];
    if (cached && slot.count == entries.size() && slot.hash == hash) {
        bool ordered = true;
        for (size_t i = 1; i < entries.size() && ordered; ++i)
            ordered = plistKeyOrder(entries[slot.order[i - 1]].key, entries[slot.order[i]].key) < 0;
        if (ordered) {
            for (size_t i = 0; i < entries.size(); ++i)
                m_at[i] = &entries[slot.order[i]];
            m_count = entries.size();
            return;
        }
    }
    // By insertion, which keeps the order of a key put twice (the last put
    // lands last); a record's entries are few.
    size_t n = 0;
    for (const Entry& entry : entries) {
        size_t at = n;
        while (at > 0 && plistKeyOrder(entry.key, m_at[at - 1]->key) < 0)
            --at;
        std::memmove(m_at + at + 1, m_at + at, (n - at) * sizeof *m_at);
        m_at[at] = &entry;
        ++n;
    }
    // Of a key put twice, the last put stands.
    for (size_t i = 0; i < n; ++i) {
        if (m_count > 0 && plistKeyOrder(m_at[m_count - 1]->key, m_at[i]->key) == 0)
            m_at[m_count - 1] = m_at[i];
        else
            m_at[m_count++] = m_at[i];
    }
    // Kept only where every key is once: its order then checks as strict.
    if (cached && m_count == n) {
        slot.hash = hash;
        slot.count = n;
        for (size_t i = 0; i < n; ++i)
            slot.order[i] = uint8_t(m_at[i] - entries.data());
    }
}

template <typename Self>
QVariantMap PlistDictBuilder::mapOf(Self& self)
{
    constexpr bool moving = !std::is_const_v<Self>;
    if (self.m_asMap)
        return self.m_map;
    // In key order, each entry goes in at the end without a search.
    std::map<QString, QVariant> map;
    for (const Entry* sortedEntry : self.sorted()) {
        auto& entry = const_cast<std::conditional_t<moving, Entry&, const Entry&>>(*sortedEntry);
        const auto take = [](auto& value) -> decltype(auto) {
            if constexpr (moving)
                return std::move(value);
            else
                return value;
        };
        switch (entry.kind) {
        case Entry::Value: map.emplace_hint(map.end(), entry.key, take(entry.value)); break;
        case Entry::Dictionary: map.emplace_hint(map.end(), entry.key, take(entry.dictionaries.front()).toMap()); break;
        case Entry::Dictionaries: {
            QVariantList list;
            list.reserve(qsizetype(entry.dictionaries.size()));
            for (auto& d : entry.dictionaries)
                list.append(take(d).toMap());
            map.emplace_hint(map.end(), entry.key, std::move(list));
            break;
        }
        }
    }
    return QVariantMap(std::move(map));
}

QVariantMap PlistDictBuilder::toMap() const&
{
    return mapOf(*this);
}

QVariantMap PlistDictBuilder::toMap() &&
{
    return mapOf(*this);
}

} // namespace foundation
