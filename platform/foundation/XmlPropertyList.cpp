#include "platform/foundation/XmlPropertyList.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PlistElement.h"
#include "platform/foundation/XmlPlistWriter.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#include <pugixml.hpp>

#include <clocale>
#include <locale.h>
#include <stdlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <atomic>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace foundation::xmlplist {

using detail::Output;
using detail::Writer;

namespace {

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// "YYYY-MM-DDTHH:MM:SSZ" as seconds since 1970.
std::optional<int64_t> parseDate(std::string_view text)
{
    text = trimmed(text);
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':'
        || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto field = [&](size_t at, size_t length, unsigned& out) {
        const char* end = text.data() + at + length;
        const auto result = std::from_chars(text.data() + at, end, out);
        return result.ec == std::errc() && result.ptr == end;
    };
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!field(0, 4, year) || !field(5, 2, month) || !field(8, 2, day) || !field(11, 2, hour) || !field(14, 2, minute)
        || !field(17, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// A NUL in the bytes from `from` to `to`, or in a character reference that
// starts there (read on to its end, which may lie past `to`).
bool hasNulCharacterIn(const QByteArray& data, qsizetype from, qsizetype to)
{
    const char* const text = data.constData();
    const size_t length = static_cast<size_t>(to - from);
    if (std::memchr(text + from, 0, length))
        return true;
    // References are rare: found by their '&', the fastest scan there is.
    const char* const stop = text + to;
    for (const char* amp = static_cast<const char*>(std::memchr(text + from, '&', length)); amp;
         amp = static_cast<const char*>(std::memchr(amp + 1, '&', size_t(stop - (amp + 1))))) {
        qsizetype i = (amp - text) + 1;
        if (i >= data.size() || data[i] != '#')
            continue;
        ++i;
        const bool hex = i < data.size() && (data[i] == 'x' || data[i] == 'X');
        if (hex)
            ++i;
        const qsizetype digits = i;
        while (i < data.size() && data[i] == '0')
            ++i;
        if (i < data.size() && data[i] == ';' && (i > digits))
            return true;
    }
    return false;
}

// A NUL can only come from a raw byte or a character reference; both are
// refused, as the binary reader refuses them. A large document is scanned
// in slices on several threads, before any of it is read.
bool hasNulCharacter(const QByteArray& data)
{
    constexpr qsizetype kSlice = qsizetype(1) << 20;
    const qsizetype size = data.size();
    if (size < 4 * kSlice)
        return hasNulCharacterIn(data, 0, size);
    std::atomic<bool> found{false};
    apply(size_t((size + kSlice - 1) / kSlice), [&](size_t i) {
        const qsizetype from = qsizetype(i) * kSlice;
        if (!found.load(std::memory_order_relaxed) && hasNulCharacterIn(data, from, std::min(size, from + kSlice)))
            found.store(true, std::memory_order_relaxed);
    });
    return found.load();
}

class Reader {
public:
    Reader(int maxDepth, QString* error) : m_maxDepth(maxDepth), m_error(error) {}

    bool value(const pugi::xml_node& node, int depth, QVariant& out)
    {
        if (depth > m_maxDepth)
            return fail(QStringLiteral("property list nested too deeply"));
        const std::string_view name = node.name();
        if (name == "dict") {
            QVariantMap map;
            if (!entries(node, depth, map))
                return false;
            out = map;
            return true;
        }
        if (name == "array")
            return array(node, depth, out);
        std::string_view content;
        QByteArray joined;
        if (!text(node, content, joined))
            return false;
        return leaf(name, content, out);
    }

    // A leaf element's value from its name and text.
    bool leaf(std::string_view name, std::string_view content, QVariant& out)
    {
        if (name == "string" || name == "key") {
            out = QString::fromUtf8(content.data(), static_cast<qsizetype>(content.size()));
        } else if (name == "integer") {
            out = QVariant::fromValue<qint64>(integer(content));
        } else if (name == "real") {
            out = real(content);
        } else if (name == "true" || name == "false") {
            out = name == "true";
        } else if (name == "data") {
            out = QByteArray::fromBase64(QByteArray::fromRawData(content.data(), static_cast<qsizetype>(content.size())));
        } else if (name == "date") {
            const auto seconds = parseDate(content);
            if (!seconds)
                return fail(QStringLiteral("malformed date in XML property list"));
            out = QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
        } else {
            return fail(QStringLiteral("malformed XML property list: unknown element <%1>")
                            .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
        }
        return true;
    }

private:
    bool fail(const QString& message)
    {
        setError(m_error, message);
        return false;
    }

    // The character data of a leaf element (text and CDATA sections joined);
    // a leaf holding elements is malformed.
    bool text(const pugi::xml_node& node, std::string_view& content, QByteArray& joined)
    {
        const pugi::xml_node first = node.first_child();
        if (!first)
            return true;
        if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata)) {
            content = first.value();
            return true;
        }
        for (pugi::xml_node child = first; child; child = child.next_sibling()) {
            if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
                return fail(QStringLiteral("malformed XML property list: <%1> holds elements")
                                .arg(QString::fromUtf8(node.name())));
            joined.append(child.value());
        }
        content = std::string_view(joined.constData(), static_cast<size_t>(joined.size()));
        return true;
    }

    // The value element that follows the key element `child` of a dictionary.
    bool entryOf(const pugi::xml_node& child, pugi::xml_node& entry)
    {
        if (std::string_view(child.name()) != "key")
            return fail(QStringLiteral("malformed XML property list: a dictionary entry without a key"));
        entry = child.next_sibling();
        while (entry && entry.type() != pugi::node_element)
            entry = entry.next_sibling();
        if (!entry)
            return fail(QStringLiteral("malformed XML property list: a key without a value"));
        return true;
    }

    bool entries(const pugi::xml_node& node, int depth, QVariantMap& map)
    {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            pugi::xml_node entry;
            if (!entryOf(child, entry))
                return false;
            std::string_view name;
            QByteArray joined;
            if (!text(child, name, joined))
                return false;
            QVariant v;
            if (!value(entry, depth + 1, v))
                return false;
            // Written dictionaries list their keys in order: each goes in at
            // the end without a search (a key out of order still finds its place).
            map.insert(map.cend(), key(name), std::move(v));
            child = entry;
        }
        return true;
    }

    bool array(const pugi::xml_node& node, int depth, QVariant& out)
    {
        QVariantList list;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            QVariant v;
            if (!value(child, depth + 1, v))
                return false;
            list.append(std::move(v));
        }
        out = list;
        return true;
    }

public:
    // Dictionaries repeat the same few keys: one shared text each, kept by
    // the thread from document to document (a large document is read in
    // many pieces, each by a reader of its own), so its count is only ever
    // moved by the thread that reads with it.
    static QString key(std::string_view name)
    {
        thread_local std::unordered_map<std::string, QString, KeyHash, KeyEqual> keys;
        const auto it = keys.find(name);
        if (it != keys.end())
            return it->second;
        QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        // Bounded, so what a thread keeps stays small whatever it read.
        if (keys.size() < 4096 && name.size() <= 64)
            keys.emplace(std::string(name), text);
        return text;
    }

    // Decimal, or hexadecimal after "0x"; a leading sign; what follows the
    // digits is ignored; a value above the signed range wraps, as it does in
    // the binary reader.
    static qint64 integer(std::string_view text)
    {
        text = trimmed(text);
        bool negative = false;
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            negative = text.front() == '-';
            text.remove_prefix(1);
        }
        int base = 10;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            text.remove_prefix(2);
        }
        uint64_t magnitude = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
        if (result.ec == std::errc::result_out_of_range)
            magnitude = std::numeric_limits<uint64_t>::max();
        return static_cast<qint64>(negative ? uint64_t(0) - magnitude : magnitude);
    }

    static double real(std::string_view text)
    {
        text = trimmed(text);
        if (!text.empty() && text.front() == '+')
            text.remove_prefix(1);
        double number = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
        if (result.ec == std::errc::result_out_of_range) {
            // Beyond the range, or below the normal range: the C reader
            // gives the infinity, the subnormal value or zero.
            static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
            const std::string copy(text);
            return strtod_l(copy.c_str(), nullptr, c);
        }
        return result.ec == std::errc() ? number : 0.0;
    }

private:
    // Keys are short names: FNV-1a over their bytes.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const
        {
            uint64_t h = 14695981039346656037ull;
            for (const char c : s)
                h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return size_t(h);
        }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };

    int m_maxDepth;
    QString* m_error;
};


// A scan of XML markup that follows elements, comments, processing
// instructions, CDATA sections and a document type without an internal
// subset, and nothing else: what it cannot follow ends the scan (`Bad`),
// never a guess.
class Scanner {
public:
    // Skipped: a comment, a processing instruction or the document type.
    enum class Kind { Text, Start, End, Empty, Skipped, Cdata, Finished, Bad };
    struct Item {
        Kind kind = Kind::Bad;
        std::string_view name; // of a start, end or empty tag
        const char* begin = nullptr;
        const char* end = nullptr;
    };

    Scanner(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    const char* at() const { return m_p; }
    void seek(const char* p) { m_p = p; }

    Item next()
    {
        Item item;
        item.begin = m_p;
        if (m_p == m_end) {
            item.kind = Kind::Finished;
            return item;
        }
        if (*m_p != '<') {
            const void* lt = std::memchr(m_p, '<', size_t(m_end - m_p));
            m_p = lt ? static_cast<const char*>(lt) : m_end;
            item.kind = Kind::Text;
        } else if (startsWith("<!--")) {
            item.kind = skipPast("-->") ? Kind::Skipped : Kind::Bad;
        } else if (startsWith("<?")) {
            item.kind = skipPast("?>") ? Kind::Skipped : Kind::Bad;
        } else if (startsWith("<![CDATA[")) {
            item.kind = skipPast("]]>") ? Kind::Cdata : Kind::Bad;
        } else if (startsWith("<!DOCTYPE")) {
            const void* gt = std::memchr(m_p, '>', size_t(m_end - m_p));
            const char* close = gt ? static_cast<const char*>(gt) : m_end;
            // An internal subset may declare entities: not followed.
            if (!gt || std::memchr(m_p, '[', size_t(close - m_p)))
                return bad(item);
            m_p = close + 1;
            item.kind = Kind::Skipped;
        } else if (startsWith("<!")) {
            return bad(item);
        } else {
            tag(item);
        }
        item.end = m_p;
        return item;
    }

private:
    static bool nameChar(char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '>' && c != '/'; }
    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    bool startsWith(std::string_view text) const
    {
        return size_t(m_end - m_p) >= text.size() && std::memcmp(m_p, text.data(), text.size()) == 0;
    }

    bool skipPast(std::string_view close)
    {
        const std::string_view rest(m_p, size_t(m_end - m_p));
        const size_t at = rest.find(close, 2);
        if (at == std::string_view::npos)
            return false;
        m_p += at + close.size();
        return true;
    }

    Item& bad(Item& item)
    {
        item.kind = Kind::Bad;
        m_p = m_end;
        return item;
    }

    void tag(Item& item)
    {
        const char* p = m_p + 1;
        const bool closing = p < m_end && *p == '/';
        if (closing)
            ++p;
        const char* name = p;
        while (p < m_end && nameChar(*p) && *p != '<' && *p != '"' && *p != '\'' && *p != '=')
            ++p;
        if (p == name || p == m_end) {
            bad(item);
            return;
        }
        item.name = std::string_view(name, size_t(p - name));
        // Attributes: a quoted value may hold '>', never '<'.
        for (;;) {
            while (p < m_end && blank(*p))
                ++p;
            if (p == m_end || *p == '<') {
                bad(item);
                return;
            }
            if (*p == '>') {
                item.kind = closing ? Kind::End : Kind::Start;
                m_p = p + 1;
                return;
            }
            if (*p == '/' && !closing && p + 1 < m_end && p[1] == '>') {
                item.kind = Kind::Empty;
                m_p = p + 2;
                return;
            }
            if (closing) {
                bad(item);
                return;
            }
            while (p < m_end && *p != '=' && *p != '>' && *p != '<')
                ++p;
            if (p == m_end || *p != '=') {
                bad(item);
                return;
            }
            ++p;
            while (p < m_end && blank(*p))
                ++p;
            if (p == m_end || (*p != '"' && *p != '\'')) {
                bad(item);
                return;
            }
            const void* close = std::memchr(p + 1, *p, size_t(m_end - p - 1));
            if (!close) {
                bad(item);
                return;
            }
            const char* after = static_cast<const char*>(close) + 1;
            if (std::memchr(p, '<', size_t(after - p))) {
                bad(item);
                return;
            }
            p = after;
        }
    }

    const char* m_p;
    const char* m_end;
};

bool isBlank(std::string_view text)
{
    return trimmed(text).empty();
}

// The next item that is not blank text, a comment or a processing
// instruction (what a reader skips between elements).
Scanner::Item nextMarkup(Scanner& scan)
{
    for (;;) {
        Scanner::Item item = scan.next();
        if (item.kind == Scanner::Kind::Text && isBlank(std::string_view(item.begin, size_t(item.end - item.begin))))
            continue;
        if (item.kind == Scanner::Kind::Skipped)
            continue;
        return item;
    }
}

// Past the end of the element whose start tag was just read.
bool skipElement(Scanner& scan)
{
    for (int depth = 1; depth > 0;) {
        const Scanner::Item item = scan.next();
        switch (item.kind) {
        case Scanner::Kind::Start: ++depth; break;
        case Scanner::Kind::End: --depth; break;
        case Scanner::Kind::Finished:
        case Scanner::Kind::Bad: return false;
        default: break;
        }
    }
    return true;
}

const unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata_single;

} // namespace

QString keyText(std::string_view name)
{
    return Reader::key(name);
}

qint64 integerText(std::string_view text)
{
    return Reader::integer(text);
}

double realText(std::string_view text)
{
    return Reader::real(text);
}

std::optional<int64_t> dateText(std::string_view text)
{
    return parseDate(text);
}

std::optional<QVariant> read(const QByteArray& data, int maxDepth, QString* error)
{
    if (hasNulCharacter(data)) {
        setError(error, QStringLiteral("property list holds a NUL character"));
        return std::nullopt;
    }
    pugi::xml_document document;
    // Whitespace-only text is kept where it is an element's only content:
    // a string of blanks is a value, the indentation between elements is not.
    // Line ends are taken as they stand (no normalisation), as files written
    // before always were read: a text's carriage returns stay.
    const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result parsed =
        document.load_buffer(data.constData(), static_cast<size_t>(data.size()), options, pugi::encoding_utf8);
    if (!parsed) {
        setError(error, QStringLiteral("malformed XML property list: %1 at byte %2")
                            .arg(QString::fromUtf8(parsed.description()))
                            .arg(parsed.offset));
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    if (root && std::string_view(root.name()) == "plist") {
        pugi::xml_node first = root.first_child();
        while (first && first.type() != pugi::node_element)
            first = first.next_sibling();
        root = first;
    }
    if (!root) {
        setError(error, QStringLiteral("malformed XML property list: no value"));
        return std::nullopt;
    }
    Reader reader(maxDepth, error);
    QVariant out;
    if (!reader.value(root, 0, out))
        return std::nullopt;
    return out;
}

QByteArray write(const QVariant& value, int maxDepth, QString* error)
{
    Writer writer(maxDepth, error);
    if (!writer.document(value))
        return {};
    return writer.take();
}

QByteArrayList writeParts(const QVariant& value, int maxDepth, QString* error)
{
    return writeParts(value, maxDepth, nullptr, error);
}

QByteArrayList writeParts(const QVariant& value, int maxDepth, std::vector<LatePlace>* late,
                          QString* error)
{
    QByteArrayList parts;
    Writer writer(maxDepth, error, &parts, nullptr, late);
    if (!writer.document(value)) {
        if (late)
            late->clear();
        return {};
    }
    return parts;
}

namespace {

template <typename Value>
std::optional<QVariant> fragmentOf(const Value& value, int depth, int maxDepth, QString* error)
{
    // A large document holds many fragments at once: each keeps only its
    // text, in the room it was written in cut to its size; this thread's next
    // fragment starts in room as large.
    static thread_local Output room;
    Writer writer(maxDepth, error, nullptr, &room);
    const bool written = writer.value(value, depth);
    QByteArray text = written ? writer.handOver() : writer.copy();
    if (!written)
        return std::nullopt;
    return QVariant::fromValue(Fragment{std::move(text), depth});
}

} // namespace

std::optional<QVariant> fragment(const QVariant& value, int depth, int maxDepth, QString* error)
{
    return fragmentOf(value, depth, maxDepth, error);
}

std::optional<QVariant> fragment(const PlistDictBuilder& value, int depth, int maxDepth, QString* error)
{
    return fragmentOf(value, depth, maxDepth, error);
}

std::optional<QByteArray> fragmentText(const QVariant& value, int depth)
{
    if (value.metaType() != QMetaType::fromType<Fragment>())
        return std::nullopt;
    const Fragment& part = *static_cast<const Fragment*>(value.constData());
    if (part.depth != depth)
        return std::nullopt;
    return part.text;
}

namespace {

// The place of `needle` in `text` within `length` bytes from `from`. The
// needles are lines' starts ("\n", tabs, then markup), searched through
// tens of megabytes: candidates are where the newline and the first byte
// after the tabs both stand, sixteen places at a time, each then checked whole.
size_t findIn(std::string_view text, size_t from, size_t length, std::string_view needle)
{
    const char* const base = text.data();
    const char* p = base + from;
    const char* const end = p + length;
#if defined(__SSE2__)
    const size_t n = needle.size();
    const size_t anchor = std::min(needle.find_first_not_of("\n\t"), n - 1);
    if (n >= 2 && length >= n) {
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i second = _mm_set1_epi8(needle[anchor]);
        // Whole blocks whose anchored bytes stay inside the range.
        for (; p + anchor + 16 <= end; p += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + anchor));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, second))));
            while (mask) {
                const char* at = p + __builtin_ctz(mask);
                if (at + n > end)
                    return std::string_view::npos;
                if (std::memcmp(at, needle.data(), n) == 0)
                    return size_t(at - base);
                mask &= mask - 1;
            }
        }
    }
#endif
    const void* hit = memmem(p, size_t(end - p), needle.data(), needle.size());
    return hit ? size_t(static_cast<const char*>(hit) - base) : std::string_view::npos;
}

// The first place of `needle` in `text`: a long text is searched in slices
// on several threads, a batch of slices at a time.
size_t findFirst(std::string_view text, std::string_view needle)
{
    constexpr size_t kSlice = size_t(1) << 20;
    if (text.size() <= 2 * kSlice)
        return findIn(text, 0, text.size(), needle);
    const size_t batch = std::max(2u, std::thread::hardware_concurrency());
    std::vector<size_t> hits(batch);
    for (size_t first = 0; first < text.size(); first += batch * kSlice) {
        std::fill(hits.begin(), hits.end(), std::string_view::npos);
        apply(batch, [&](size_t i) {
            const size_t from = first + i * kSlice;
            // A slice's hits all start within it, before the next slice's.
            if (from < text.size())
                hits[i] = findIn(text, from, std::min(kSlice + needle.size() - 1, text.size() - from), needle);
        });
        for (size_t hit : hits)
            if (hit != std::string_view::npos)
                return hit;
    }
    return std::string_view::npos;
}

// Where an element's line starts in `body` at `from` or after.
size_t findElementStart(std::string_view body, size_t from, std::string_view start)
{
    for (size_t at = from; at < body.size(); ++at) {
        at = findIn(body, at, body.size() - at, start);
        if (at == std::string_view::npos)
            break;
        const char next = at + start.size() < body.size() ? body[at + start.size()] : '/';
        if (next != '/' && next != '!' && next != '?')
            return at;
    }
    return std::string_view::npos;
}

} // namespace

std::optional<Split> split(const QByteArray& data, const QStringList& lists, qsizetype pieceBytes)
{
    const char* const begin = data.constData();
    const char* const end = begin + data.size();
    Scanner scan(begin, end);
    using Kind = Scanner::Kind;

    // The prolog, the plist element, and the top dictionary's start.
    Scanner::Item item = nextMarkup(scan);
    if (item.kind == Kind::Start && item.name == "plist")
        item = nextMarkup(scan);
    if (item.kind != Kind::Start || item.name != "dict")
        return std::nullopt;

    Split out;
    std::vector<Split::Range> cuts;
    std::vector<int> seen; // the named keys met so far
    for (;;) {
        item = nextMarkup(scan);
        if (item.kind == Kind::End)
            break; // the top dictionary's end: the rest is read with the skeleton
        if (item.kind == Kind::Text)
            continue; // stray text between entries, which a reader skips
        if (item.kind == Kind::Empty && item.name == "key") {
        } else if (item.kind != Kind::Start || item.name != "key") {
            return std::nullopt;
        }
        int name = -1;
        if (item.kind == Kind::Start) {
            const Scanner::Item text = scan.next();
            std::string_view key;
            if (text.kind == Kind::Text) {
                key = std::string_view(text.begin, size_t(text.end - text.begin));
                if (scan.next().kind != Kind::End)
                    return std::nullopt;
            } else if (text.kind != Kind::End) {
                return std::nullopt;
            }
            // A key with references or character sections may read as one of
            // the names: not followed.
            if (key.find('&') != std::string_view::npos)
                return std::nullopt;
            for (int i = 0; i < lists.size(); ++i)
                if (lists.at(i).toUtf8() == QByteArray::fromRawData(key.data(), qsizetype(key.size())))
                    name = i;
        }
        // A named key given twice: the last one counts, whatever its value.
        if (name >= 0 && std::find(seen.begin(), seen.end(), name) != seen.end())
            return std::nullopt;
        if (name >= 0)
            seen.push_back(name);
        const Scanner::Item value = nextMarkup(scan);
        if (value.kind == Kind::Empty)
            continue;
        if (value.kind != Kind::Start)
            return std::nullopt;
        if (name < 0 || value.name != "array") {
            if (!skipElement(scan))
                return std::nullopt;
            continue;
        }

        // The list's own line indent: its end is the first "</array>" on a
        // line with that indent, its elements start on lines one tab deeper.
        const char* line = value.begin;
        while (line > begin && line[-1] != '\n')
            --line;
        const std::string_view indent(line, size_t(value.begin - line));
        if (line == begin || !std::all_of(indent.begin(), indent.end(), [](char c) { return c == '\t'; }))
            return std::nullopt;
        const std::string close = "\n" + std::string(indent) + "</array>";
        const std::string start = "\n" + std::string(indent) + "\t<";
        const char* const content = scan.at();
        const std::string_view rest(content, size_t(end - content));
        const size_t closeAt = findFirst(rest, close);
        if (closeAt == std::string_view::npos)
            return std::nullopt;
        const std::string_view body = rest.substr(0, closeAt);
        Split::List list;
        list.name = name;
        qsizetype from = content - begin;
        const size_t step = size_t(std::max<qsizetype>(1, pieceBytes));
        for (size_t at = findElementStart(body, step, start); at != std::string_view::npos;
             at = findElementStart(body, at + step, start)) {
            const qsizetype to = qsizetype(content - begin) + qsizetype(at);
            list.pieces.emplace_back(from, to);
            from = to;
        }
        const qsizetype bodyEnd = qsizetype(content - begin) + qsizetype(closeAt);
        if (bodyEnd > from)
            list.pieces.emplace_back(from, bodyEnd);
        cuts.emplace_back(qsizetype(content - begin), bodyEnd);
        out.lists.push_back(std::move(list));
        scan.seek(content + closeAt);
        if (nextMarkup(scan).kind != Kind::End)
            return std::nullopt;
    }
    if (out.lists.empty())
        return std::nullopt;
    qsizetype kept = 0;
    out.skeleton.reserve(data.size() - std::accumulate(cuts.begin(), cuts.end(), qsizetype(0), [](qsizetype n, const Split::Range& r) {
        return n + r.second - r.first;
    }));
    for (const Split::Range& cut : cuts) {
        out.skeleton.append(begin + kept, cut.first - kept);
        kept = cut.second;
    }
    out.skeleton.append(begin + kept, data.size() - kept);
    return out;
}

namespace {

ElementViewTransform treeTransform(const ElementTransform& transform)
{
    return [&transform](int list, const PlistValueView& element) { return transform(list, element.value()); };
}

// The elements of one piece of a list, read at `depth` and transformed;
// nothing when the piece is not a run of whole elements.
std::optional<std::vector<QVariant>> readPiece(const char* text, size_t length, int depth, int maxDepth, int list,
                                               const ElementViewTransform& transform)
{
    std::vector<QVariant> out;
    if (isBlank(std::string_view(text, length)))
        return out;
    PlistElement element;
    // Room for a large project's clip (some hundreds of values) from the
    // start: grown a step at a time in every piece, the record's growth was
    // a tenth of reading the list.
    element.nodes.reserve(1024);
    element.entries.reserve(512);
    {
        // The writer's plain text is read straight from its bytes; from the
        // first element that is not plain on, through the document tree.
        PlistTextReader plain(text, length, maxDepth);
        for (;;) {
            const PlistTextReader::Next next = plain.next(element, depth);
            if (next == PlistTextReader::Next::End)
                return out;
            if (next == PlistTextReader::Next::GiveUp)
                break;
            out.push_back(transform(list, viewOf(element)));
        }
        text += plain.elementStart();
        length -= plain.elementStart();
    }
    // A document type is only allowed before the top element. The plain
    // reading gives up at any, so one can only stand in what is left.
    if (memmem(text, length, "<!DOCTYPE", 9))
        return std::nullopt;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text, length, kParseOptions, pugi::encoding_utf8);
    if (parsed.status == pugi::status_no_document_element)
        return out;
    if (!parsed)
        return std::nullopt;
    Reader reader(maxDepth, nullptr);
    PlistElementReader builder(element, maxDepth);
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        // Read into its record first, whole, so a damaged element fails the
        // read as the tree reader fails it, before its transform sees any of it.
        bool plain = true;
        if (!builder.read(node, depth, plain))
            return std::nullopt;
        if (plain) {
            out.push_back(transform(list, viewOf(element)));
            continue;
        }
        QVariant value;
        if (!reader.value(node, depth, value))
            return std::nullopt;
        out.push_back(transform(list, PlistValueView(std::move(value))));
    }
    return out;
}

std::optional<QVariant> readSplit(const QByteArray& data, const Split& parts, int maxDepth, const QStringList& lists,
                                  const ElementViewTransform& transform)
{
    auto top = read(parts.skeleton, maxDepth, nullptr);
    if (!top || top->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap map = top->toMap();
    top.reset();
    struct Piece {
        int list;
        Split::Range range;
        std::vector<QVariant> values;
    };
    std::vector<Piece> pieces;
    for (const Split::List& list : parts.lists) {
        // The cut list reads as an empty list of the top dictionary, or the
        // cut was not where the scan took it to be.
        const QVariant left = map.value(lists.at(list.name));
        if (left.metaType().id() != QMetaType::QVariantList || !left.toList().isEmpty())
            return std::nullopt;
        for (const Split::Range& range : list.pieces)
            pieces.push_back({list.name, range, {}});
    }
    std::atomic<bool> failed{false};
    apply(pieces.size(), [&](size_t i) {
        if (failed.load(std::memory_order_relaxed))
            return;
        Piece& piece = pieces[i];
        auto values = readPiece(data.constData() + piece.range.first, size_t(piece.range.second - piece.range.first),
                                2, maxDepth, piece.list, transform);
        if (!values)
            failed.store(true);
        else
            piece.values = std::move(*values);
    });
    if (failed.load())
        return std::nullopt;
    for (const Split::List& list : parts.lists) {
        QVariantList values;
        for (Piece& piece : pieces) {
            if (piece.list != list.name)
                continue;
            for (QVariant& value : piece.values)
                values.append(std::move(value));
        }
        map.insert(lists.at(list.name), values);
    }
    return QVariant(std::move(map));
}

} // namespace

std::optional<QVariant> read(const QByteArray& data, int maxDepth, const QStringList& lists,
                             const ElementTransform& transform, QString* error)
{
    return read(data, maxDepth, lists, treeTransform(transform), error);
}

void transformLists(QVariantMap& map, const QStringList& lists, const ElementTransform& transform)
{
    transformLists(map, lists, treeTransform(transform));
}

std::optional<QVariant> read(const QByteArray& data, int maxDepth, const QStringList& lists,
                             const ElementViewTransform& transform, QString* error)
{
    if (hasNulCharacter(data)) {
        setError(error, QStringLiteral("property list holds a NUL character"));
        return std::nullopt;
    }
    // Pieces of half a megabyte: enough of them to keep every thread busy
    // on a large file, few enough that each one's set-up (its record's
    // first large allocation, which has the allocator sort every small
    // block freed since) is not paid for every few clips.
    if (auto parts = split(data, lists, qsizetype(512) << 10))
        if (auto out = readSplit(data, *parts, maxDepth, lists, transform))
            return out;
    // Read whole (or to say why it cannot be read).
    auto out = read(data, maxDepth, error);
    if (!out || out->metaType().id() != QMetaType::QVariantMap)
        return out;
    QVariantMap map = out->toMap();
    out.reset();
    transformLists(map, lists, transform);
    return QVariant(std::move(map));
}

void transformLists(QVariantMap& map, const QStringList& lists, const ElementViewTransform& transform)
{
    for (int name = 0; name < lists.size(); ++name) {
        const auto it = map.find(lists.at(name));
        if (it == map.end() || it->metaType().id() != QMetaType::QVariantList)
            continue;
        QVariantList elements = it->toList();
        *it = QVariant();
        QVariant* cells = elements.data(); // unshared now: written in place by index
        apply(size_t(elements.size()), [&](size_t i) { cells[i] = transform(name, PlistValueView(cells[i])); });
        *it = std::move(elements);
    }
}

} // namespace foundation::xmlplist

