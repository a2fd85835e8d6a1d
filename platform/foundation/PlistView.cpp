#include "platform/foundation/PlistView.h"

#include "platform/foundation/PlistElement.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace foundation {

namespace {

int compareKeys(const char* a, uint32_t aLength, const char* b, uint32_t bLength)
{
    // Ordered as unsigned bytes, as the keys are sorted. Keys are a few
    // bytes: compared eight at a time in place, as big-endian words order
    // as their bytes do, without a call to the library's memcmp for each.
    const uint32_t common = std::min(aLength, bLength);
    uint32_t i = 0;
    for (; i + 8 <= common; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                x = __builtin_bswap64(x);
                y = __builtin_bswap64(y);
            }
            return x < y ? -1 : 1;
        }
    }
    for (; i < common; ++i)
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

// The kind an element's name gives, or none for a name the format does not
// have ("key" reads as a text, as the tree reader reads it).
std::optional<PlistElement::Kind> kindOf(std::string_view name)
{
    using K = PlistElement::Kind;
    // Told apart by length and first letter, then checked whole.
    static constexpr struct {
        std::string_view name;
        K kind;
    } kNames[] = {{"dict", K::Dict},     {"data", K::Data},       {"date", K::Date},  {"array", K::Array},
                  {"string", K::String}, {"key", K::String},      {"integer", K::Integer},
                  {"real", K::Real},     {"true", K::True},       {"false", K::False}};
    if (name.empty())
        return std::nullopt;
    for (const auto& known : kNames)
        if (known.name.size() == name.size() && known.name[0] == name[0] && known.name == name)
            return known.kind;
    return std::nullopt;
}

// A dictionary's entries, read since `first` into `scratch`, moved into
// their run of the record.
void closeDictionary(PlistElement& out, uint32_t index, std::vector<PlistElement::Entry>& scratch, size_t first)
{
    PlistElement::Node& n = out.nodes[index];
    n.entries = uint32_t(out.entries.size());
    n.length = uint32_t(scratch.size() - first);
    for (size_t i = first + 1; i < scratch.size() && n.sorted; ++i)
        n.sorted = compareKeys(scratch[i - 1].key, scratch[i - 1].length, scratch[i].key, scratch[i].length) <= 0;
    out.entries.insert(out.entries.end(), scratch.begin() + ptrdiff_t(first), scratch.end());
    scratch.resize(first);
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
    const auto kind = kindOf(std::string_view(node.name()));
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
        closeDictionary(m_out, index, m_scratch, first);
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

PlistTextReader::PlistTextReader(const char* text, size_t length, int maxDepth)
    : m_begin(text), m_p(text), m_end(text + length), m_maxDepth(maxDepth)
{
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// The scans below walk a pointer of their own and leave it in m_p once: a
// byte read may be any object's as far as the compiler knows, so a member
// stepped a byte at a time was written back before every read.
void PlistTextReader::skipBlanks()
{
    const char* p = m_p;
    const char* const end = m_end;
    while (p < end && isBlank(*p))
        ++p;
    m_p = p;
}

PlistTextReader::Next PlistTextReader::next(PlistElement& out, int depth)
{
    skipBlanks();
    m_start = size_t(m_p - m_begin);
    if (m_p == m_end)
        return Next::End;
    out.nodes.clear();
    out.entries.clear();
    m_scratch.clear();
    m_unescaped.clear(); // the last element's, whose record is remade here
    return value(out, depth) ? Next::Element : Next::GiveUp;
}

// At "<": a start tag without attributes, `empty` when it closes itself.
bool PlistTextReader::startTag(std::string_view& name, bool& empty)
{
    const char* p = m_p;
    const char* const end = m_end;
    if (p == end || *p != '<')
        return false;
    const char* begin = ++p;
    while (p < end && *p >= 'a' && *p <= 'z')
        ++p;
    name = std::string_view(begin, size_t(p - begin));
    if (name.empty() || p == end)
        return false;
    empty = *p == '/';
    if (empty && (++p == end || *p != '>'))
        return false;
    if (*p != '>')
        return false;
    m_p = p + 1;
    return true;
}

bool PlistTextReader::endTag(std::string_view name)
{
    if (size_t(m_end - m_p) < name.size() + 3 || m_p[0] != '<' || m_p[1] != '/'
        || std::memcmp(m_p + 2, name.data(), name.size()) != 0 || m_p[2 + name.size()] != '>')
        return false;
    m_p += name.size() + 3;
    return true;
}

// A leaf's text up to the next "<": where it lies, or with its references
// unescaped in a text of the reader's own.
bool PlistTextReader::leafText(const char*& text, uint32_t& length)
{
    // Most texts are a few bytes (a number, a rectangle) and hold no
    // reference: looked through in one pass for both, a long one by the
    // library's search; they stay where they are.
    const char* lt = m_p;
    bool reference = false;
    for (const char* stop = std::min(m_end, m_p + 48); lt < stop && *lt != '<'; ++lt)
        reference |= *lt == '&';
    if (lt == m_end)
        return false;
    if (*lt != '<') {
        lt = static_cast<const char*>(std::memchr(lt, '<', size_t(m_end - lt)));
        if (!lt)
            return false;
        reference = std::memchr(m_p, '&', size_t(lt - m_p)) != nullptr;
    }
    if (!reference) {
        text = m_p;
        length = uint32_t(lt - m_p);
        m_p = lt;
        return true;
    }
    std::string& out = m_unescaped.emplace_back();
    out.reserve(size_t(lt - m_p));
    while (m_p < m_end && *m_p != '<') {
        if (*m_p != '&') {
            out.push_back(*m_p++);
            continue;
        }
        static constexpr struct {
            std::string_view name;
            char c;
        } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        const std::string_view rest(m_p, size_t(m_end - m_p));
        bool known = false;
        for (const auto& named : kNamed) {
            if (rest.substr(0, named.name.size()) == named.name) {
                out.push_back(named.c);
                m_p += named.name.size();
                known = true;
                break;
            }
        }
        if (!known)
            return false;
    }
    text = out.data();
    length = uint32_t(out.size());
    return m_p < m_end;
}

bool PlistTextReader::value(PlistElement& out, int depth)
{
    std::string_view name;
    bool empty = false;
    if (depth > m_maxDepth || !startTag(name, empty))
        return false;
    const auto kind = kindOf(name);
    if (!kind)
        return false;
    const uint32_t index = uint32_t(out.nodes.size());
    out.nodes.emplace_back();
    out.nodes[index].kind = *kind;
    if (*kind == PlistElement::Dict) {
        const size_t first = m_scratch.size();
        for (;;) {
            skipBlanks();
            if (empty || endTag(name))
                break;
            std::string_view key;
            bool emptyKey = false;
            if (!startTag(key, emptyKey) || key != "key")
                return false;
            PlistElement::Entry e{"", 0, 0};
            if (!emptyKey && (!leafText(e.key, e.length) || !endTag(key)))
                return false;
            skipBlanks();
            e.value = uint32_t(out.nodes.size());
            if (!value(out, depth + 1))
                return false;
            m_scratch.push_back(e);
        }
        closeDictionary(out, index, m_scratch, first);
    } else if (*kind == PlistElement::Array) {
        uint32_t count = 0;
        for (;;) {
            skipBlanks();
            if (empty || endTag(name))
                break;
            if (!value(out, depth + 1))
                return false;
            ++count;
        }
        out.nodes[index].length = count;
    } else if (!empty) {
        PlistElement::Node& n = out.nodes[index];
        if (!leafText(n.text, n.length) || !endTag(name))
            return false;
    }
    const PlistElement::Node& n = out.nodes[index];
    if (n.kind == PlistElement::Date && !xmlplist::dateText(std::string_view(n.text, n.length)))
        return false;
    out.nodes[index].end = uint32_t(out.nodes.size());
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

namespace {

// Where a call site's key was found lately, per thread: readers ask the same
// keys of every clip of a kind, whose dictionaries hold them in the same
// places, so the entries found lately are tried first. A few places are
// kept, as the clips of several kinds (and those with an optional key more)
// hold a key each at a place of its own, and a project mixes them. A guess
// only: one is taken where it holds the key, else the dictionary is searched.
struct FindHint {
    static constexpr int kPlaces = 4;
    const void* site = nullptr;
    uint32_t at[kPlaces] = {};
};
// Two hints to a set, so two sites that share a set both keep theirs (a
// project's readers ask some hundreds of sites, which a table of one hint
// to a place had a few dozen pairs of share, each then missing every time).
constexpr size_t kHintSets = 1024;
thread_local FindHint tFindHints[kHintSets][2];

FindHint* hintSetFor(const void* site)
{
    const auto v = uint64_t(reinterpret_cast<uintptr_t>(site));
    return tFindHints[(v * 0x9E3779B97F4A7C15ull) >> 54];
}

const FindHint* findHintFor(const void* site)
{
    FindHint* set = hintSetFor(site);
    return set[0].site == site ? &set[0] : set[1].site == site ? &set[1] : nullptr;
}

// Keeps `at` as the place tried first, the others after it in the order
// they were found; a site new to its set takes the place of the one asked
// least lately.
void rememberPlace(const void* site, uint32_t at)
{
    FindHint* set = hintSetFor(site);
    if (set[0].site != site) {
        if (set[1].site != site)
            set[1] = FindHint{site, {at, at, at, at}};
        std::swap(set[0], set[1]);
    }
    FindHint& hint = set[0];
    int i = 0;
    while (i + 1 < FindHint::kPlaces && hint.at[i] != at)
        ++i;
    for (; i > 0; --i)
        hint.at[i] = hint.at[i - 1];
    hint.at[0] = at;
}

bool isKey(const PlistElement::Entry& e, std::string_view key)
{
    return e.length == key.size() && compareKeys(e.key, e.length, key.data(), uint32_t(key.size())) == 0;
}

// Whether an entry's key is `key`, a text of ASCII letters: compared as it
// is, without making its UTF-8 first (a key not ASCII is never taken here).
bool isAsciiKey(const PlistElement::Entry& e, const QString& key)
{
    if (e.length != uint32_t(key.size()))
        return false;
    const char16_t* chars = reinterpret_cast<const char16_t*>(key.constData());
    for (uint32_t i = 0; i < e.length; ++i)
        if (chars[i] != static_cast<unsigned char>(e.key[i]) || chars[i] >= 0x80)
            return false;
    return true;
}

bool isAsciiKey(const PlistElement::Entry& e, QLatin1String key)
{
    if (e.length != uint32_t(key.size()))
        return false;
    for (uint32_t i = 0; i < e.length; ++i)
        if (key.data()[i] != e.key[i] || static_cast<unsigned char>(key.data()[i]) >= 0x80)
            return false;
    return true;
}

// How an entry's key orders against `key` (below 0, 0, above 0, as their
// UTF-8 bytes do), or kUntold where the first unit that tells is not ASCII.
constexpr int kUntold = 2;

template <typename Unit>
int asciiOrder(const PlistElement::Entry& e, const Unit* key, uint32_t length)
{
    const uint32_t common = std::min(e.length, length);
    for (uint32_t i = 0; i < common; ++i) {
        const auto unit = static_cast<std::make_unsigned_t<Unit>>(key[i]);
        if (unit >= 0x80)
            return kUntold;
        const auto byte = static_cast<unsigned char>(e.key[i]);
        if (byte != unit)
            return byte < unit ? -1 : 1;
    }
    return e.length == length ? 0 : (e.length < length ? -1 : 1);
}

int asciiOrder(const PlistElement::Entry& e, const QString& key)
{
    return asciiOrder(e, reinterpret_cast<const char16_t*>(key.constData()), uint32_t(key.size()));
}

int asciiOrder(const PlistElement::Entry& e, QLatin1String key)
{
    return asciiOrder(e, key.data(), uint32_t(key.size()));
}

// A place kept for a key a dictionary did not hold: where it would stand.
constexpr uint32_t kGap = 0x80000000u;

// What the places a reader's key was found at lately tell of it in this
// dictionary: the value of its entry where one holds the key (and, as a key
// given twice stands beside itself in a dictionary in order, the entry after
// it is another), 0 where the key would stand between two others, as it
// did in a dictionary before; none where no place tells.
template <typename Text>
std::optional<uint32_t> hintedValue(const PlistElement& element, const PlistElement::Node& node, const Text& key)
{
    if (!node.sorted)
        return std::nullopt;
    const FindHint* hint = findHintFor(key.data());
    if (!hint)
        return std::nullopt;
    const PlistElement::Entry* first = element.entries.data() + node.entries;
    for (const uint32_t at : hint->at) {
        if (at & kGap) {
            const uint32_t gap = at & ~kGap;
            if (gap <= node.length && (gap == 0 || asciiOrder(first[gap - 1], key) == -1)
                && (gap == node.length || asciiOrder(first[gap], key) == 1))
                return 0;
            continue;
        }
        if (at >= node.length)
            continue;
        const PlistElement::Entry* e = first + at;
        if (!isAsciiKey(*e, key))
            continue;
        if (at + 1 < node.length && isAsciiKey(e[1], key))
            return std::nullopt;
        return e->value;
    }
    return std::nullopt;
}

} // namespace

uint32_t PlistDictView::find(std::string_view key, const void* site) const
{
    const PlistElement::Node& node = m_element->nodes[m_index];
    const PlistElement::Entry* first = m_element->entries.data() + node.entries;
    const PlistElement::Entry* last = first + node.length;
    const auto k = uint32_t(key.size());
    const auto keyBefore = [k](std::string_view wanted, const PlistElement::Entry& e) {
        return compareKeys(wanted.data(), k, e.key, e.length) < 0;
    };
    // A key given twice reads as its last value. A few entries are looked
    // through; more, searched by halves when they are in order.
    const PlistElement::Entry* found = nullptr;
    if (!node.sorted || node.length <= 8) {
        for (const PlistElement::Entry* e = first; e != last; ++e)
            if (isKey(*e, key))
                found = e;
    } else {
        const PlistElement::Entry* after = std::upper_bound(first, last, key, keyBefore);
        if (after != first && isKey(after[-1], key))
            found = after - 1;
    }
    if (site && node.sorted) {
        // Where it was, or where it would stand: many readers ask keys that
        // most dictionaries of a kind do not hold.
        if (found) {
            rememberPlace(site, uint32_t(found - first));
        } else {
            const PlistElement::Entry* after = std::upper_bound(first, last, key, keyBefore);
            rememberPlace(site, kGap | uint32_t(after - first));
        }
    }
    return found ? found->value : 0;
}

uint32_t PlistDictView::find(const QString& key) const
{
    if (const auto hinted = hintedValue(*m_element, m_element->nodes[m_index], key))
        return *hinted;
    return findKey(key, [this, site = static_cast<const void*>(key.data())](std::string_view k) { return find(k, site); });
}

uint32_t PlistDictView::find(QLatin1String key) const
{
    if (const auto hinted = hintedValue(*m_element, m_element->nodes[m_index], key))
        return *hinted;
    // An ASCII key's Latin-1 bytes are its UTF-8 already: searched as they are.
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    if (std::none_of(bytes, bytes + key.size(), [](unsigned char c) { return c >= 0x80; }))
        return find(std::string_view(key.data(), size_t(key.size())), key.data());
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

bool PlistDictView::textInPlace(const QString& key, std::string_view& utf8) const
{
    if (!m_element)
        return false;
    utf8 = {};
    if (const uint32_t index = find(key)) {
        const PlistElement::Node& node = m_element->nodes[index];
        if (node.kind == PlistElement::String)
            utf8 = std::string_view(node.text, node.length);
    }
    return true;
}

bool PlistDictView::numberInPlace(QLatin1String key, Number& number) const
{
    if (!m_element)
        return false;
    number = Number();
    const uint32_t index = find(key);
    if (!index)
        return true;
    const PlistElement::Node& node = m_element->nodes[index];
    const std::string_view text(node.text, node.length);
    switch (node.kind) {
    case PlistElement::String: return false;
    case PlistElement::Integer: number = {Number::Integer, xmlplist::integerText(text), 0}; break;
    case PlistElement::Real: number = {Number::Real, 0, xmlplist::realText(text)}; break;
    case PlistElement::True: number = {Number::Integer, 1, 0}; break;
    case PlistElement::False: number = {Number::Integer, 0, 0}; break;
    default: break;
    }
    return true;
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

std::vector<PlistValueView> PlistDictView::list(uint32_t index) const
{
    std::vector<PlistValueView> out;
    if (!index || m_element->nodes[index].kind != PlistElement::Array)
        return out;
    const PlistElement::Node& node = m_element->nodes[index];
    out.reserve(node.length);
    for (uint32_t i = index + 1; i < node.end; i = m_element->nodes[i].end)
        out.push_back(PlistViewAccess::value(m_element, i));
    return out;
}

std::vector<PlistValueView> PlistDictView::list(const QString& key) const
{
    if (m_element)
        return list(find(key));
    std::vector<PlistValueView> out;
    const QVariant v = m_map.value(key);
    if (v.typeId() == QMetaType::QVariantList)
        for (const QVariant& element : v.toList())
            out.emplace_back(element);
    return out;
}

std::vector<PlistValueView> PlistDictView::list(QLatin1String key) const
{
    // In place, looked up by the key as it is: a text made of it for each
    // look-up stood somewhere new every time, so where it was found last
    // was never known.
    return m_element ? list(find(key)) : list(QString(key));
}

QVariantMap PlistDictView::toMap() const
{
    return m_element ? PlistViewAccess::tree(*m_element, m_index).toMap() : m_map;
}

} // namespace foundation
