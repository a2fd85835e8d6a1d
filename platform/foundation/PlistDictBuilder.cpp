#include "platform/foundation/PlistDictBuilder.h"

#include <QVariantList>

#include <algorithm>

namespace foundation {

PlistDictBuilder::PlistDictBuilder(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    m_entries.reserve(entries.size());
    for (const auto& entry : entries)
        insert(entry.first, entry.second);
}

PlistDictBuilder PlistDictBuilder::fromMap(const QVariantMap& map)
{
    PlistDictBuilder out;
    out.m_entries.reserve(size_t(map.size()));
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

void PlistDictBuilder::insert(const QString& key, QVariant value)
{
    if (m_entries.empty())
        m_entries.reserve(8);
    m_entries.push_back({key, Entry::Value, std::move(value), {}});
}

void PlistDictBuilder::insert(const QString& key, PlistDictBuilder dictionary)
{
    Entry entry{key, Entry::Dictionary, {}, {}};
    entry.dictionaries.push_back(std::move(dictionary));
    m_entries.push_back(std::move(entry));
}

void PlistDictBuilder::insert(const QString& key, std::vector<PlistDictBuilder> dictionaries)
{
    m_entries.push_back({key, Entry::Dictionaries, {}, std::move(dictionaries)});
}

namespace {

// The map's order of keys (by UTF-16 unit, as QString's `<`), compared in
// place: keys are short, and a record's are sorted every time it is written.
int compareKeys(const QString& a, const QString& b)
{
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::vector<const PlistDictBuilder::Entry*> PlistDictBuilder::sorted() const
{
    std::vector<const Entry*> out;
    out.reserve(m_entries.size());
    // By insertion, which keeps the order of a key put twice (the last put
    // lands last) and needs no room of its own for a record's few entries.
    for (const Entry& entry : m_entries) {
        auto at = out.end();
        while (at != out.begin() && compareKeys(entry.key, (*(at - 1))->key) < 0)
            --at;
        out.insert(at, &entry);
    }
    // Of a key put twice, the last put stands.
    auto last = out.begin();
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (it != out.begin() && compareKeys((*(last))->key, (*it)->key) == 0)
            *last = *it;
        else
            *(it == out.begin() ? last : ++last) = *it;
    }
    if (!out.empty())
        out.erase(last + 1, out.end());
    return out;
}

QVariantMap PlistDictBuilder::toMap() const
{
    // In key order, each entry goes in at the end without a search.
    QVariantMap map;
    for (const Entry* entry : sorted()) {
        switch (entry->kind) {
        case Entry::Value: map.insert(map.cend(), entry->key, entry->value); break;
        case Entry::Dictionary: map.insert(map.cend(), entry->key, entry->dictionaries.front().toMap()); break;
        case Entry::Dictionaries: {
            QVariantList list;
            list.reserve(qsizetype(entry->dictionaries.size()));
            for (const PlistDictBuilder& d : entry->dictionaries)
                list.append(d.toMap());
            map.insert(map.cend(), entry->key, list);
            break;
        }
        }
    }
    return map;
}

} // namespace foundation
