#include "platform/foundation/PlistView.h"

#include "platform/foundation/PlistElement.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace foundation {

namespace {

int compareKeys(const char* a, uint32_t aLength, const char* b, uint32_t bLength)
{
    const uint32_t n = std::min(aLength, bLength);
    for (uint32_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

// The kind an element's name gives, or none for a name the format does not
// have ("key" reads as a text, as the tree reader reads it).
std::optional<PlistElement::Kind> kindOf(const char* name)
{
    using K = PlistElement::Kind;
    switch (name[0]) {
    case 'd':
        if (!std::strcmp(name, "dict")) return K::Dict;
        if (!std::strcmp(name, "data")) return K::Data;
        if (!std::strcmp(name, "date")) return K::Date;
        break;
    case 'a': if (!std::strcmp(name, "array")) return K::Array; break;
    case 's': if (!std::strcmp(name, "string")) return K::String; break;
    case 'k': if (!std::strcmp(name, "key")) return K::String; break;
    case 'i': if (!std::strcmp(name, "integer")) return K::Integer; break;
    case 'r': if (!std::strcmp(name, "real")) return K::Real; break;
    case 't': if (!std::strcmp(name, "true")) return K::True; break;
    case 'f': if (!std::strcmp(name, "false")) return K::False; break;
    default: break;
    }
    return std::nullopt;
}

// One run of text, or none where the element holds several; false where
// it holds an element.
bool textOf(const pugi::xml_node& node, const char*& text, uint32_t& length, bool& plain)
{
    const pugi::xml_node first = node.first_child();
    if (!first)
        return true;
    for (pugi::xml_node child = first; child; child = child.next_sibling())
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
            return false;
    if (first.next_sibling()) {
        plain = false;
        return true;
    }
    text = first.value();
    length = uint32_t(std::strlen(text));
    return true;
}

} // namespace

bool PlistElementReader::read(const pugi::xml_node& node, int depth, bool& plain)
{
    m_out.nodes.clear();
    m_out.entries.clear();
    m_scratch.clear();
    return value(node, depth, plain);
}

bool PlistElementReader::value(const pugi::xml_node& node, int depth, bool& plain)
{
    if (depth > m_maxDepth)
        return false;
    const auto kind = kindOf(node.name());
    const uint32_t index = uint32_t(m_out.nodes.size());
    m_out.nodes.emplace_back();
    if (!kind) {
        // Refused either way: as a leaf holding elements, or as a name unknown.
        return false;
    }
    m_out.nodes[index].kind = *kind;
    if (*kind == PlistElement::Dict) {
        const size_t first = m_scratch.size();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (std::strcmp(child.name(), "key") != 0)
                return false;
            pugi::xml_node entry = child.next_sibling();
            while (entry && entry.type() != pugi::node_element)
                entry = entry.next_sibling();
            if (!entry)
                return false;
            PlistElement::Entry e{"", 0, uint32_t(m_out.nodes.size())};
            if (!textOf(child, e.key, e.length, plain) || !value(entry, depth + 1, plain))
                return false;
            m_scratch.push_back(e);
            child = entry;
        }
        PlistElement::Node& n = m_out.nodes[index];
        n.entries = uint32_t(m_out.entries.size());
        n.length = uint32_t(m_scratch.size() - first);
        for (size_t i = first + 1; i < m_scratch.size() && n.sorted; ++i)
            n.sorted = compareKeys(m_scratch[i - 1].key, m_scratch[i - 1].length, m_scratch[i].key,
                                   m_scratch[i].length) <= 0;
        m_out.entries.insert(m_out.entries.end(), m_scratch.begin() + qsizetype(first), m_scratch.end());
        m_scratch.resize(first);
    } else if (*kind == PlistElement::Array) {
        uint32_t count = 0;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (!value(child, depth + 1, plain))
                return false;
            ++count;
        }
        m_out.nodes[index].length = count;
    } else {
        PlistElement::Node& n = m_out.nodes[index];
        if (!textOf(node, n.text, n.length, plain))
            return false;
        if (n.kind == PlistElement::Date && plain && !xmlplist::dateText(std::string_view(n.text, n.length)))
            return false;
    }
    m_out.nodes[index].end = uint32_t(m_out.nodes.size());
    return true;
}

struct PlistViewAccess {
    static PlistValueView value(const PlistElement* element, uint32_t index)
    {
        PlistValueView view;
        view.m_element = element;
        view.m_index = index;
        return view;
    }

    static PlistDictView dict(const PlistElement* element, uint32_t index)
    {
        PlistDictView view;
        view.m_element = element;
        view.m_index = index;
        return view;
    }

    // The value as the tree reader builds it from the same element.
    static QVariant tree(const PlistElement& element, uint32_t index)
    {
                const PlistElement::Node& node = element.nodes[index];
        const std::string_view text(node.text, node.length);
        switch (node.kind) {
        case PlistElement::Dict: {
            QVariantMap map;
            for (uint32_t i = 0; i < node.length; ++i) {
                const PlistElement::Entry& e = element.entries[node.entries + i];
                map.insert(map.cend(), xmlplist::keyText(std::string_view(e.key, e.length)), tree(element, e.value));
            }
            return map;
        }
        case PlistElement::Array: {
            QVariantList list;
            list.reserve(node.length);
            for (uint32_t i = index + 1; i < node.end; i = element.nodes[i].end)
                list.append(tree(element, i));
            return list;
        }
        case PlistElement::String: return QString::fromUtf8(text.data(), qsizetype(text.size()));
        case PlistElement::Integer: return QVariant::fromValue<qint64>(xmlplist::integerText(text));
        case PlistElement::Real: return xmlplist::realText(text);
        case PlistElement::True: return true;
        case PlistElement::False: return false;
        case PlistElement::Data:
            return QByteArray::fromBase64(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
        case PlistElement::Date:
            return QDateTime::fromSecsSinceEpoch(xmlplist::dateText(text).value_or(0), Qt::UTC);
        }
        return {};
    }
};

PlistValueView viewOf(const PlistElement& element)
{
    return PlistViewAccess::value(&element, 0);
}


namespace {

// A key's UTF-8 where it is ASCII (every key a reader asks for), without
// making a copy; else made.
template <typename Text, typename Find>
uint32_t findKey(const Text& key, const Find& find)
{
    char ascii[64];
    const qsizetype size = key.size();
    bool plain = size <= qsizetype(sizeof ascii);
    for (qsizetype i = 0; plain && i < size; ++i) {
        const auto c = static_cast<char16_t>(key[i].unicode());
        plain = c < 0x80;
        ascii[i] = char(c);
    }
    if (plain)
        return find(std::string_view(ascii, size_t(size)));
    const QByteArray utf8 = QString(key).toUtf8();
    return find(std::string_view(utf8.constData(), size_t(utf8.size())));
}

} // namespace

QVariant PlistValueView::value() const
{
    return m_element ? PlistViewAccess::tree(*m_element, m_index) : m_value;
}

std::optional<PlistDictView> PlistValueView::dict() const
{
    if (m_element) {
        if (m_element->nodes[m_index].kind != PlistElement::Dict)
            return std::nullopt;
        return PlistViewAccess::dict(m_element, m_index);
    }
    if (m_value.typeId() == QMetaType::QVariantMap)
        return PlistDictView(m_value.toMap());
    return std::nullopt;
}

uint32_t PlistDictView::find(std::string_view key) const
{
    const PlistElement::Node& node = m_element->nodes[m_index];
    const PlistElement::Entry* first = m_element->entries.data() + node.entries;
    const PlistElement::Entry* last = first + node.length;
    const auto k = uint32_t(key.size());
    // A key given twice reads as its last value.
    if (!node.sorted) {
        uint32_t found = 0;
        for (const PlistElement::Entry* e = first; e != last; ++e)
            if (compareKeys(e->key, e->length, key.data(), k) == 0)
                found = e->value;
        return found;
    }
    const PlistElement::Entry* after = std::upper_bound(first, last, key, [k](std::string_view wanted, const PlistElement::Entry& e) {
        return compareKeys(wanted.data(), k, e.key, e.length) < 0;
    });
    if (after == first || compareKeys(after[-1].key, after[-1].length, key.data(), k) != 0)
        return 0;
    return after[-1].value;
}

uint32_t PlistDictView::find(const QString& key) const
{
    return findKey(key, [this](std::string_view k) { return find(k); });
}

uint32_t PlistDictView::find(QLatin1String key) const
{
    return findKey(key, [this](std::string_view k) { return find(k); });
}

PlistValueView PlistDictView::at(uint32_t index) const
{
    return index ? PlistViewAccess::value(m_element, index) : PlistValueView();
}

QVariant PlistDictView::value(const QString& key) const
{
    return m_element ? at(find(key)).value() : m_map.value(key);
}

QVariant PlistDictView::value(QLatin1String key) const
{
    return m_element ? at(find(key)).value() : m_map.value(key);
}

bool PlistDictView::contains(const QString& key) const
{
    return m_element ? find(key) != 0 : m_map.contains(key);
}

bool PlistDictView::contains(QLatin1String key) const
{
    return m_element ? find(key) != 0 : m_map.contains(key);
}

std::optional<PlistDictView> PlistDictView::dict(const QString& key) const
{
    return m_element ? at(find(key)).dict() : PlistValueView(m_map.value(key)).dict();
}

std::optional<PlistDictView> PlistDictView::dict(QLatin1String key) const
{
    return m_element ? at(find(key)).dict() : PlistValueView(m_map.value(key)).dict();
}

std::vector<PlistValueView> PlistDictView::list(const QString& key) const
{
    std::vector<PlistValueView> out;
    if (!m_element) {
        const QVariant v = m_map.value(key);
        if (v.typeId() == QMetaType::QVariantList)
            for (const QVariant& element : v.toList())
                out.emplace_back(element);
        return out;
    }
    const uint32_t index = find(key);
    if (!index || m_element->nodes[index].kind != PlistElement::Array)
        return out;
    const PlistElement::Node& node = m_element->nodes[index];
    out.reserve(node.length);
    for (uint32_t i = index + 1; i < node.end; i = m_element->nodes[i].end)
        out.push_back(PlistViewAccess::value(m_element, i));
    return out;
}

std::vector<PlistValueView> PlistDictView::list(QLatin1String key) const
{
    return list(QString(key));
}

QVariantMap PlistDictView::toMap() const
{
    return m_element ? PlistViewAccess::tree(*m_element, m_index).toMap() : m_map;
}

} // namespace foundation
