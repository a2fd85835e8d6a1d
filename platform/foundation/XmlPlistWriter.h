#pragma once
// The writer of XML property lists, shared by the value tree's writer
// (XmlPropertyList) and the dictionaries written as they are made
// (PlistDictWriter), so both give the same text for the same values.

#include "platform/foundation/DecimalText.h"
#include "platform/foundation/PlistDictBuilder.h"
#include "platform/foundation/PlistKey.h"
#include "platform/foundation/XmlPropertyList.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

namespace foundation::xmlplist::detail {

// Seconds between the Unix epoch and the property-list epoch (2001-01-01 UTC).
constexpr qint64 kPlistEpochOffset = 978307200;

// The civil date of a day counted from 1970-01-01 (proleptic Gregorian).
inline void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

// Where a value lies in the tree being written; turned into a text only for
// an error message.
struct Place {
    const Place* parent = nullptr;
    const QString* key = nullptr;
    qsizetype index = -1;

    QString text() const
    {
        QString out;
        for (const Place* p = this; p && p->parent; p = p->parent)
            out.prepend(QLatin1Char('/') + (p->key ? *p->key : QString::number(p->index)));
        return out.isEmpty() ? QStringLiteral("/") : out;
    }
};

// The document being written: appends are inline copies into room grown by
// doubling, since a large project's text is millions of short appends.
class Output {
public:
    void append(const char* text, qsizetype length)
    {
        // Nothing to copy (no indent at the top): a new output has no room yet.
        if (length == 0)
            return;
        char* at = room(length);
        std::memcpy(at, text, size_t(length));
        m_used += length;
    }
    void append(const char* text) { append(text, qsizetype(std::strlen(text))); }
    void append(const QByteArray& text) { append(text.constData(), text.size()); }
    Output& append(char c)
    {
        *room(1) = c;
        ++m_used;
        return *this;
    }
    // Room for `length` more bytes, written by the caller and then counted
    // with `commit`.
    char* room(qsizetype length)
    {
        if (m_used + length > m_text.size())
            grow(length);
        return m_data + m_used;
    }
    void commit(qsizetype length) { m_used += length; }
    // The same, up to `end` (a place in the room asked for).
    void commitTo(const char* end) { m_used = end - m_data; }
    // The text from `from` on, to be laid anew, and the end of the text set
    // back to `used` (never past it).
    char* at(qsizetype from) { return m_data + from; }
    void cut(qsizetype used) { m_used = used; }
    void reserve(qsizetype length)
    {
        if (length > m_text.size())
            grow(length - m_used);
    }
    qsizetype size() const { return m_used; }
    bool isEmpty() const { return m_used == 0; }
    // The text so far in a block of its own size, the room kept for the next.
    QByteArray copy()
    {
        QByteArray out(m_data, m_used);
        m_used = 0;
        return out;
    }
    // The text so far, its block cut to its size where it lies (nothing is
    // copied), and fresh room of the same size for the next text (up to a
    // size the allocator keeps in its own free lists, not one mapped anew).
    QByteArray handOver()
    {
        const qsizetype room = std::min<qsizetype>(m_text.size(), 64 * 1024);
        QByteArray out = take();
        cutRoom(out);
        m_text = QByteArray(room, Qt::Uninitialized);
        m_data = m_text.data();
        return out;
    }
    // Writes from the start of `block`'s room where nothing else holds it
    // (a text let go as its successor is made), else keeps its own.
    bool adopt(QByteArray&& block)
    {
        if (block.capacity() == 0 || !block.isDetached())
            return false;
        m_text = std::move(block);
        m_text.resize(m_text.capacity());
        m_data = m_text.data();
        m_used = 0;
        return true;
    }
    // The text so far, in its room cut to its size only where much of the
    // room would stay unused.
    QByteArray fitted()
    {
        QByteArray out = take();
        if (out.capacity() - out.size() > out.size() / 8 + kSpareRoom)
            cutRoom(out);
        return out;
    }
    QByteArray take()
    {
        m_text.truncate(m_used);
        QByteArray out = std::move(m_text);
        m_text = QByteArray();
        m_data = nullptr;
        m_used = 0;
        return out;
    }

private:
    // What a text's room keeps past its end: a line asks for more room than
    // it takes (a run of indent, a number's longest), so a text written
    // again in the room of one as long would otherwise outgrow it.
    static constexpr qsizetype kSpareRoom = 256;

    // `text`'s room cut to its size and a little spare, where it lies.
    static void cutRoom(QByteArray& text)
    {
        const qsizetype size = text.size();
        text.resize(size + kSpareRoom);
        text.squeeze();
        text.truncate(size);
    }

    void grow(qsizetype length)
    {
        m_text.resize(std::max<qsizetype>({m_used + length, 2 * m_text.size(), 256}));
        m_data = m_text.data();
    }

    QByteArray m_text;
    char* m_data = nullptr;
    qsizetype m_used = 0;
};

class Writer {
public:
    // With `parts`, fragments are handed out as parts of the document between
    // the writer's own texts instead of being copied into it.
    // With `into`, the text goes to that output rather than the writer's own.
    // With `late` as well, late parts leave an empty part in their place.
    Writer(int maxDepth, QString* error, QByteArrayList* parts = nullptr, Output* into = nullptr,
           std::vector<LatePlace>* late = nullptr)
        : m_maxDepth(maxDepth), m_error(error), m_parts(parts), m_late(late), m_out(into ? *into : m_own)
    {
    }

    bool document(const QVariant& value)
    {
        m_out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                     "<plist version=\"1.0\">\n");
        const Place root;
        if (!write(value, 0, root))
            return false;
        m_out.append("</plist>\n");
        if (m_parts)
            m_parts->append(take());
        return true;
    }

    QByteArray take() { return m_out.take(); }
    // What was written, in a block of its own size; the room stays with the
    // output for its next writer.
    QByteArray copy() { return m_out.copy(); }
    QByteArray handOver() { return m_out.handOver(); }
    QByteArray fitted() { return m_out.fitted(); }

    bool value(const QVariant& value, int depth) { return write(value, depth, Place()); }
    bool value(const PlistDictBuilder& value, int depth) { return dictionary(value, depth, Place()); }

    // The lines of values of known kinds, as `value` writes them.
    // Numbers go straight into the document's room: a large document holds
    // millions, each a line of its own.
    void integer(int depth, qlonglong value) { number(depth, kInteger, value); }
    void unsignedInteger(int depth, qulonglong value) { number(depth, kInteger, value); }
    void real(int depth, double value)
    {
        if (std::isnan(value))
            leaf(depth, kReal, "nan");
        else if (std::isinf(value))
            leaf(depth, kReal, value > 0 ? "+infinity" : "-infinity");
        else
            number(depth, kReal, value);
    }
    void boolean(int depth, bool value)
    {
        const std::string_view text = value ? std::string_view("<true/>\n") : std::string_view("<false/>\n");
        char* out = startLine(depth, qsizetype(text.size()));
        std::memcpy(out, text.data(), text.size());
        m_out.commitTo(out + text.size());
    }
    void string(int depth, const QString& text) { stringElement(depth, kString, text); }
    // A Latin-1 text: its bytes copied where they stand for themselves,
    // else written as its string is.
    void string(int depth, QLatin1StringView text)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const qsizetype length = text.size();
        unsigned special = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const unsigned c = bytes[i];
            special |= unsigned(c - 0x20u >= 0x60u) | unsigned(c == '&') | unsigned(c == '<') | unsigned(c == '>');
        }
        if (special != 0) {
            stringElement(depth, kString, QString(text));
            return;
        }
        char* out = openTag(startLine(depth, 2 * qsizetype(kString.size()) + 6 + length), kString);
        copyShort(out, text.data(), size_t(length));
        m_out.commitTo(closeTag(out + length, kString));
    }
    void key(int depth, const QString& key) { keyElement(depth, key); }
    // A key of the source goes in as the line the compiler made for it.
    // Put in its caller: every entry of a document starts with one.
    [[gnu::always_inline]] void key(int depth, const PlistKey& key)
    {
        const std::string_view line = key.line();
        if (line.empty()) {
            keyElement(depth, key.view());
            return;
        }
        char* out = startLine(depth, qsizetype(line.size()));
        copyShort(out, line.data(), line.size());
        m_out.commitTo(out + line.size());
    }
    // An element's opening or closing line ("dict", "/dict", "dict/" ...).
    void tag(int depth, std::string_view line)
    {
        char* out = startLine(depth, qsizetype(line.size()) + 3);
        *out++ = '<';
        std::memcpy(out, line.data(), line.size());
        out += line.size();
        std::memcpy(out, ">\n", 2);
        m_out.commitTo(out + 2);
    }
    // Refused, and the writer failed, past the deepest nesting allowed.
    bool tooDeep(int depth)
    {
        if (depth <= m_maxDepth)
            return false;
        fail(QStringLiteral("value nested too deeply"));
        return true;
    }
    Output& output() { return m_out; }
    bool failed() const { return m_failed; }

private:
    bool fail(const QString& message)
    {
        m_failed = true;
        if (m_error)
            *m_error = message;
        return false;
    }

    // `n` bytes, as two copies of a size known here where a key's line or a
    // short text is 16 to 32 bytes long (most are), not a call a line.
    static void copyShort(char* out, const char* from, size_t n)
    {
        if (n >= 16 && n <= 32) {
            char head[16], tail[16];
            std::memcpy(head, from, 16);
            std::memcpy(tail, from + n - 16, 16);
            std::memcpy(out, head, 16);
            std::memcpy(out + n - 16, tail, 16);
            return;
        }
        std::memcpy(out, from, n);
    }

    static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    static constexpr int kTabRun = int(sizeof kTabs) - 1;

    void indent(int depth)
    {
        for (; depth > kTabRun; depth -= kTabRun)
            m_out.append(kTabs, kTabRun);
        m_out.append(kTabs, depth);
    }

    // Room for a line's `depth` tabs and `rest` bytes after them, the tabs
    // written: the place after them, where the caller writes the rest and
    // commits. A whole run of tabs is copied, of a size known here, and the
    // line's own taken of it.
    char* startLine(int depth, qsizetype rest)
    {
        if (depth > kTabRun) {
            indent(depth);
            depth = 0;
        }
        char* out = m_out.room(kTabRun + rest);
        std::memcpy(out, kTabs, kTabRun);
        return out + depth;
    }

    // Element names, their lengths known where they are written.
    static constexpr std::string_view kInteger = "integer";
    static constexpr std::string_view kReal = "real";
    static constexpr std::string_view kString = "string";
    static constexpr std::string_view kKey = "key";
    // The longest of the numbers written (a double's shortest form is 24).
    static constexpr qsizetype kNumberRoom = 32;

    static char* openTag(char* out, std::string_view tag)
    {
        *out++ = '<';
        std::memcpy(out, tag.data(), tag.size());
        out += tag.size();
        *out++ = '>';
        return out;
    }
    static char* closeTag(char* out, std::string_view tag)
    {
        std::memcpy(out, "</", 2);
        out += 2;
        std::memcpy(out, tag.data(), tag.size());
        out += tag.size();
        std::memcpy(out, ">\n", 2);
        return out + 2;
    }

    void leaf(int depth, std::string_view tag, std::string_view content)
    {
        char* out = startLine(depth, 2 * qsizetype(tag.size()) + 6 + qsizetype(content.size()));
        out = openTag(out, tag);
        std::memcpy(out, content.data(), content.size());
        m_out.commitTo(closeTag(out + content.size(), tag));
    }

    template <typename Number>
    void number(int depth, std::string_view tag, Number value)
    {
        char* out = openTag(startLine(depth, 2 * qsizetype(tag.size()) + 6 + kNumberRoom), tag);
        if constexpr (std::is_floating_point_v<Number>)
            out = decimal::shortest(out, out + kNumberRoom, value);
        else
            out = std::to_chars(out, out + kNumberRoom, value).ptr;
        m_out.commitTo(closeTag(out, tag));
    }

    // The units, one byte each, at `out` (room for `length`), and whether
    // each goes into the document as it stands: no markup character, no
    // control character, nothing past ASCII. Where one does not, what was
    // written there is not the text. One pass, without a branch a unit.
    static bool narrowPlain(char* out, const char16_t* units, qsizetype length)
    {
#if defined(__SSE2__)
        if (length >= 8) {
            const __m128i low = _mm_set1_epi16(0x20);
            const __m128i span = _mm_set1_epi16(0x5f);
            const __m128i amp = _mm_set1_epi16('&');
            const __m128i lt = _mm_set1_epi16('<');
            const __m128i gt = _mm_set1_epi16('>');
            __m128i special = _mm_setzero_si128();
            const auto step = [&](qsizetype at) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
                // Below 0x20 or from 0x80 on: past 0x5f once 0x20 is taken off (wrapping).
                special = _mm_or_si128(special, _mm_subs_epu16(_mm_sub_epi16(v, low), span));
                special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi16(v, amp),
                                                             _mm_or_si128(_mm_cmpeq_epi16(v, lt), _mm_cmpeq_epi16(v, gt))));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(v, v));
            };
            qsizetype i = 0;
            for (; i + 8 <= length; i += 8)
                step(i);
            // The last units in a step of their own that overlaps the one before.
            if (i < length)
                step(length - 8);
            return _mm_movemask_epi8(_mm_cmpeq_epi8(special, _mm_setzero_si128())) == 0xffff;
        }
#endif
        unsigned special = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const unsigned c = units[i];
            special |= unsigned(c - 0x20u >= 0x60u) | unsigned(c == '&') | unsigned(c == '<') | unsigned(c == '>');
            out[i] = static_cast<char>(c);
        }
        return special == 0;
    }

    // Character data: the markup characters escaped, and carriage returns and
    // other control characters as references, so no conforming reader's
    // line-end normalisation changes them.
    void escaped(QStringView text)
    {
        // Most texts are ASCII without markup characters: those go straight
        // into the document, one unit a byte.
        const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype length = text.size();
        char* out = m_out.room(length);
        if (narrowPlain(out, units, length)) {
            m_out.commit(length);
            return;
        }
        qsizetype plain = 0;
        for (; plain < length; ++plain) {
            const char16_t c = units[plain];
            if (c >= 0x80 || c < 0x20 || c == '&' || c == '<' || c == '>')
                break;
            out[plain] = static_cast<char>(c);
        }
        m_out.commit(plain);
        if (plain == length)
            return;
        const QByteArray utf8 = QStringView(units + plain, length - plain).toUtf8();
        escapedUtf8(utf8.constData(), utf8.constData() + utf8.size());
    }

    void escapedUtf8(const char* p, const char* end)
    {
        const char* run = p;
        auto flush = [&](const char* at) {
            m_out.append(run, static_cast<qsizetype>(at - run));
        };
        for (; p < end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            const char* replacement = nullptr;
            char reference[8];
            if (c == '&')
                replacement = "&amp;";
            else if (c == '<')
                replacement = "&lt;";
            else if (c == '>')
                replacement = "&gt;";
            else if (c < 0x20 && c != '\t' && c != '\n') {
                std::snprintf(reference, sizeof reference, "&#%u;", unsigned(c));
                replacement = reference;
            }
            if (!replacement)
                continue;
            flush(p);
            m_out.append(replacement);
            run = p + 1;
        }
        flush(end);
    }

    void stringElement(int depth, std::string_view tag, QStringView text)
    {
        const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype length = text.size();
        const qsizetype tags = 2 * qsizetype(tag.size()) + 6;
        // Most texts are plain: one room for the whole line. A deep line's
        // indent is written before its room is asked for, so the line is
        // started again from where it began.
        const qsizetype start = m_out.size();
        char* out = openTag(startLine(depth, tags + length), tag);
        if (narrowPlain(out, units, length)) {
            m_out.commitTo(closeTag(out + length, tag));
            return;
        }
        m_out.cut(start);
        m_out.commitTo(openTag(startLine(depth, tags), tag));
        escaped(text);
        m_out.commitTo(closeTag(m_out.room(qsizetype(tag.size()) + 4), tag));
    }

    // A dictionary's key: one room for its whole line where it is plain
    // ASCII, as a writer's own keys are (a large document is mostly keys).
    void keyElement(int depth, QStringView key) { stringElement(depth, kKey, key); }

    // A dictionary being made, written as the map it stands for is.
    bool dictionary(const PlistDictBuilder& d, int depth, const Place& place)
    {
        if (d.isMap())
            return write(d.toMap(), depth, place);
        if (depth > m_maxDepth)
            return fail(QStringLiteral("value nested too deeply"));
        indent(depth);
        if (d.isEmpty()) {
            m_out.append("<dict/>\n");
            return true;
        }
        m_out.append("<dict>\n");
        for (const PlistDictBuilder::Entry* entry : d.sorted()) {
            keyElement(depth + 1, entry->key);
            const Place child{&place, &entry->key, -1};
            bool written = false;
            switch (entry->kind) {
            case PlistDictBuilder::Entry::Value: written = write(entry->value, depth + 1, child); break;
            case PlistDictBuilder::Entry::Dictionary:
                written = dictionary(entry->dictionaries.front(), depth + 1, child);
                break;
            case PlistDictBuilder::Entry::Dictionaries: written = dictionaries(entry->dictionaries, depth + 1, child); break;
            }
            if (!written)
                return false;
        }
        indent(depth);
        m_out.append("</dict>\n");
        return true;
    }

    bool dictionaries(const std::vector<PlistDictBuilder>& list, int depth, const Place& place)
    {
        if (depth > m_maxDepth)
            return fail(QStringLiteral("value nested too deeply"));
        indent(depth);
        if (list.empty()) {
            m_out.append("<array/>\n");
            return true;
        }
        m_out.append("<array>\n");
        for (size_t i = 0; i < list.size(); ++i)
            if (!dictionary(list[i], depth + 1, Place{&place, nullptr, qsizetype(i)}))
                return false;
        indent(depth);
        m_out.append("</array>\n");
        return true;
    }

    bool write(const QVariant& value, int depth, const Place& place)
    {
        if (depth > m_maxDepth)
            return fail(QStringLiteral("value nested too deeply"));
        if (value.metaType() == QMetaType::fromType<Fragment>()) {
            const Fragment& part = *static_cast<const Fragment*>(value.constData());
            if (part.depth != depth)
                return fail(QStringLiteral("a part written for another depth at %1").arg(place.text()));
            if (!m_parts) {
                m_out.append(part.text);
            } else {
                if (!m_out.isEmpty())
                    m_parts->append(take());
                m_parts->append(part.text);
            }
            return true;
        }
        if (value.metaType() == QMetaType::fromType<LatePart>()) {
            const LatePart& part = *static_cast<const LatePart*>(value.constData());
            if (!m_late)
                return fail(QStringLiteral("a part not made yet at %1").arg(place.text()));
            if (part.depth != depth)
                return fail(QStringLiteral("a part written for another depth at %1").arg(place.text()));
            if (!m_out.isEmpty())
                m_parts->append(take());
            m_late->push_back({m_parts->size(), part});
            m_parts->append(QByteArray());
            return true;
        }
        switch (value.metaType().id()) {
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: {
            const QVariantMap map = value.toMap();
            indent(depth);
            if (map.isEmpty()) {
                m_out.append("<dict/>\n");
                return true;
            }
            m_out.append("<dict>\n");
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                keyElement(depth + 1, it.key());
                const Place child{&place, &it.key(), -1};
                if (!write(it.value(), depth + 1, child))
                    return false;
            }
            indent(depth);
            m_out.append("</dict>\n");
            return true;
        }
        case QMetaType::QVariantList:
        case QMetaType::QStringList: {
            const QVariantList list = value.toList();
            indent(depth);
            if (list.isEmpty()) {
                m_out.append("<array/>\n");
                return true;
            }
            m_out.append("<array>\n");
            // A list of parts written apart (a large document's bulk) is
            // copied in one room made for all of it.
            qsizetype parts = 0;
            for (const QVariant& entry : list)
                if (entry.metaType() == QMetaType::fromType<Fragment>())
                    parts += static_cast<const Fragment*>(entry.constData())->text.size();
            if (parts > 0 && !m_parts)
                m_out.reserve(m_out.size() + parts + 64 * 1024);
            for (qsizetype i = 0; i < list.size(); ++i) {
                const Place child{&place, nullptr, i};
                if (!write(list.at(i), depth + 1, child))
                    return false;
            }
            indent(depth);
            m_out.append("</array>\n");
            return true;
        }
        case QMetaType::QString:
            stringElement(depth, kString, value.toString());
            return true;
        case QMetaType::Bool:
            boolean(depth, value.toBool());
            return true;
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::Char:
            integer(depth, value.toLongLong());
            return true;
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            unsignedInteger(depth, value.toULongLong());
            return true;
        case QMetaType::Double:
        case QMetaType::Float:
            real(depth, value.toDouble());
            return true;
        case QMetaType::QByteArray: {
            const QByteArray encoded = value.toByteArray().toBase64();
            leaf(depth, "data", std::string_view(encoded.constData(), size_t(encoded.size())));
            return true;
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            const QDateTime dt = value.toDateTime();
            if (!dt.isValid())
                return fail(QStringLiteral("invalid date at %1").arg(place.text()));
            const qint64 ms = dt.toMSecsSinceEpoch();
            const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
            const qint64 fromEpoch = seconds - kPlistEpochOffset;
            if (fromEpoch < std::numeric_limits<int32_t>::min() || fromEpoch > std::numeric_limits<int32_t>::max())
                return fail(QStringLiteral("date out of range at %1").arg(place.text()));
            const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
            const qint64 rest = seconds - days * 86400;
            int64_t y = 0;
            unsigned m = 0, d = 0;
            civilFromDays(days, y, m, d);
            char date[64];
            std::snprintf(date, sizeof date, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(y), m, d,
                          static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                          static_cast<long long>(rest % 60));
            leaf(depth, "date", date);
            return true;
        }
        default:
            return fail(QStringLiteral("value of type %1 at %2 cannot be stored in a property list")
                            .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "invalid"), place.text()));
        }
    }

    int m_maxDepth;
    bool m_failed = false;
    QString* m_error;
    QByteArrayList* m_parts;
    std::vector<LatePlace>* m_late;
    Output m_own;
    Output& m_out;
};

} // namespace foundation::xmlplist::detail
