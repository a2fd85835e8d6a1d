/*
 * Converts between property-list bytes and QVariant trees, and reads and writes such files.
 * Incoming bytes are told apart by their "bplist00" prefix: binary goes through libplist and the
 * node walk in toVariant, XML goes to xmlplist. Going out, binary is built by fromVariant and
 * serialised by libplist, while XML text comes straight from xmlplist. The file methods add
 * size-limited reading and atomic replacement around these conversions. Failure travels as an
 * empty result plus an optional message, and kMaxDepth bounds the recursion in both directions.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FileUtils.h"
#include "platform/foundation/XmlPropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <memory>

namespace foundation {

namespace {

// Seconds between the Unix epoch and the property-list epoch (2001-01-01 UTC).
constexpr qint64 kPlistEpochOffset = 978307200;

// Lets PlistPtr own a whole libplist tree, so early returns free it. Nodes fetched from inside a
// tree stay plain plist_t, because freeing the root frees them too.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Callers may pass no error pointer, so messages go through here instead of being assigned
// directly.
void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

// Seconds from the property-list epoch that a date node holds. libplist 2.2
// hands dates out as whole seconds cut toward zero plus a fraction without
// its sign, so a date before 2001 with a fraction would read a second late
// (or, within the last second of 2000, as its mirror image after 2001). The
// binary form keeps the raw 8-byte real: the date is written alone and its
// value taken from there.
std::optional<double> rawDateSeconds(plist_t node)
{
    // The copy is detached from its parent, so the date becomes the sole, and therefore first,
    // object in the serialised form and sits right after the 8-byte header.
    PlistPtr copy(plist_copy(node));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(copy.get(), &bytes, &length);
    // Marker 0x33 means a date of 2^3 = 8 bytes. Header, marker and real take 8 + 1 + 8 = 17
    // bytes, hence the length test before bytes 9 to 16 are read.
    std::optional<double> seconds;
    // "bplist00", then the only object: the date marker and a big-endian real.
    if (bytes && length >= 17 && static_cast<uint8_t>(bytes[8]) == 0x33) {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | static_cast<uint8_t>(bytes[9 + i]);
        // The bits are gathered by shifting, which works whatever the byte order of the machine,
        // and memcpy turns them into a double without breaking the aliasing rules.
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinity count as no value, so the caller falls back to libplist's own date
        // fields.
        if (std::isfinite(value))
            seconds = value;
    }
    plist_to_bin_free(bytes);
    return seconds;
}

// Recursive walk from libplist nodes to QVariant. The root is at depth 0, so a value at depth 256
// is still accepted and one at 257 is refused. On failure the error is set and `out` must not be
// used; callers drop their half-filled container. The nodes remain the property of the tree.
bool toVariant(plist_t node, int depth, QVariant& out, QString* error)
{
    if (depth > PropertyList::kMaxDepth) {
        setError(error, QStringLiteral("property list nested too deeply"));
        return false;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        // Without an iterator the dictionary is read as an empty one.
        if (!it) {
            out = map;
            return true;
        }
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null value marks the end of the iteration. The key is a separate allocation that
            // has to be freed on this path as well.
            if (!value) {
                free(key);
                break;
            }
            QVariant v;
            const bool ok = toVariant(value, depth + 1, v, error);
            // A repeated key keeps its last value, since insert replaces the entry. The key text
            // is copied into the map here, so it can be freed straight afterwards whether or not
            // the value converted.
            if (ok)
                map.insert(QString::fromUtf8(key ? key : ""), v);
            free(key);
            if (!ok) {
                // The iterator is malloc'ed memory owned by this function, so both the failing and
                // the normal exit release it.
                free(it);
                return false;
            }
        }
        free(it);
        out = map;
        return true;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        list.reserve(static_cast<qsizetype>(n));
        for (uint32_t i = 0; i < n; ++i) {
            QVariant v;
            plist_t item = plist_array_get_item(node, i);
            // Stopping here keeps the list indexes equal to those in the document; skipping the
            // item would shift the ones after it.
            if (!item) {
                setError(error, QStringLiteral("property list array has a hole"));
                return false;
            }
            if (!toVariant(item, depth + 1, v, error))
                return false;
            list.append(v);
        }
        out = list;
        return true;
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        // The two kinds share a case but differ in ownership: plist_get_key_val hands out a copy
        // to free, while plist_get_string_ptr points into the node and must not be freed.
        if (plist_get_node_type(node) == PLIST_KEY) {
            char* s = nullptr;
            plist_get_key_val(node, &s);
            out = QString::fromUtf8(s ? s : "");
            free(s);
            return true;
        }
        uint64_t length = 0;
        const char* s = plist_get_string_ptr(node, &length);
        out = s ? QString::fromUtf8(s, static_cast<qsizetype>(std::min<uint64_t>(length, INT32_MAX))) : QString();
        return true;
    }
    // The cast restores negative numbers: a stored 0xFFFFFFFFFFFFFFFF comes out as -1. It mirrors
    // the cast in fromVariant.
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        // libplist keeps signed and unsigned values in one 64-bit field.
        out = QVariant::fromValue<qint64>(static_cast<qint64>(u));
        return true;
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        out = d;
        return true;
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        out = b != 0;
        return true;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        // QByteArray sizes are signed, so a length beyond qsizetype would turn negative in the
        // cast below.
        if (length > uint64_t(std::numeric_limits<qsizetype>::max())) {
            free(bytes);
            setError(error, QStringLiteral("property list data too large"));
            return false;
        }
        // Empty data still gives a non-null QByteArray, which keeps it an empty data value rather
        // than a null one.
        out = QByteArray(bytes ? bytes : "", bytes ? static_cast<qsizetype>(length) : 0);
        free(bytes);
        return true;
    }
    case PLIST_DATE: {
        qint64 ms = 0;
        // The bound keeps the product near 1e16 milliseconds at most, well inside qint64. Dates
        // beyond it, or without a raw value, take the coarser path through libplist's seconds and
        // microseconds.
        if (const auto seconds = rawDateSeconds(node); seconds && std::fabs(*seconds) < 1e13) {
            // Rounding undoes the inexact fraction of a double: 0.29 s times 1000 may land just
            // under 290, and truncation would then give 289.
            ms = kPlistEpochOffset * 1000 + qRound64(*seconds * 1000.0);
        } else {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            ms = (qint64(sec) + kPlistEpochOffset) * 1000 + usec / 1000;
        }
        out = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        return true;
    }
    case PLIST_UID: {
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        // The XML form of a keyed-archive reference.
        out = QVariantMap{{QStringLiteral("CF$UID"), QVariant::fromValue<qint64>(static_cast<qint64>(uid))}};
        return true;
    }
    default:
        setError(error, QStringLiteral("property list holds an unknown value"));
        return false;
    }
}

// The reverse of toVariant: builds a new node that the caller owns, or returns null with the error
// set. `where` is the slash-separated path of the value and serves the messages alone, such as
// "/clips/3" for the fourth element of the list "clips"; it is empty at the top, which is shown as
// "/".
plist_t fromVariant(const QVariant& value, int depth, const QString& where, QString* error)
{
    if (depth > PropertyList::kMaxDepth) {
        setError(error, QStringLiteral("value nested too deeply"));
        return nullptr;
    }
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        plist_t dict = plist_new_dict();
        // A hash is turned into a map as well, so its keys are written in sorted order and equal
        // values give the same sequence of entries.
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            plist_t child = fromVariant(it.value(), depth + 1, where + QLatin1Char('/') + it.key(), error);
            if (!child) {
                // Children already added belong to the container, so freeing it releases them too.
                // The failed child is null and needs nothing.
                plist_free(dict);
                return nullptr;
            }
            // The dictionary takes ownership of the child here; from now on it must not be freed
            // on its own.
            plist_dict_set_item(dict, it.key().toUtf8().constData(), child);
        }
        return dict;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        const QVariantList list = value.toList();
        for (qsizetype i = 0; i < list.size(); ++i) {
            plist_t child = fromVariant(list.at(i), depth + 1, where + QLatin1Char('/') + QString::number(i), error);
            if (!child) {
                plist_free(array);
                return nullptr;
            }
            plist_array_append_item(array, child);
        }
        return array;
    }
    case QMetaType::QString:
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        // Negative numbers go in as their two's complement bits, so -1 is stored as
        // 0xFFFFFFFFFFFFFFFF and toVariant casts it back.
        return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid()) {
            setError(error, QStringLiteral("invalid date at %1").arg(where.isEmpty() ? QStringLiteral("/") : where));
            return nullptr;
        }
        // Both epochs are counted in UTC milliseconds, so subtracting the offset gives the time
        // since 2001, negative for earlier dates.
        const qint64 ms = dt.toMSecsSinceEpoch() - kPlistEpochOffset * 1000;
        qint64 sec = ms / 1000;
        qint64 rem = ms % 1000;
        // Division cuts toward zero, but the microseconds must not be negative. Half a second
        // before 2001 is ms = -500, giving sec 0 and rem -500; the correction makes that sec -1
        // and rem 500, which adds up to the same instant.
        if (rem < 0) {
            rem += 1000;
            sec -= 1;
        }
        // libplist takes the seconds as int32_t, which spans about 68 years either side of 2001.
        // The test comes after the borrow above, because that can move sec one lower.
        if (sec < std::numeric_limits<int32_t>::min() || sec > std::numeric_limits<int32_t>::max()) {
            setError(error, QStringLiteral("date out of range at %1").arg(where));
            return nullptr;
        }
        return plist_new_date(static_cast<int32_t>(sec), static_cast<int32_t>(rem * 1000));
    }
    default:
        setError(error, QStringLiteral("value of type %1 at %2 cannot be stored in a property list")
                            .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "invalid"),
                                 where.isEmpty() ? QStringLiteral("/") : where));
        return nullptr;
    }
}

// libplist aborts (an assertion) when a string or key holds a NUL character,
// so such documents are refused before they reach it. In XML a NUL can come
// from a raw byte or from a character reference.
bool xmlHasNulCharacter(const QByteArray& data)
{
    // The raw byte is looked for first because it is the cheaper test. The pattern then takes
    // references made of zeros, such as "&#0;" and "&#x00;", but not "&#10;" or "&#x0A;", where
    // another digit stands before the semicolon.
    if (data.contains('\0'))
        return true;
    static const QRegularExpression nulReference(QStringLiteral("&#([xX]0*|0+);"));
    // Latin-1 maps each byte to one character, so the search works on bytes of whatever encoding,
    // and the pattern itself is plain ASCII.
    return nulReference.match(QString::fromLatin1(data)).hasMatch();
}

// Walks the object table of a binary property list and reports whether any
// ASCII or UTF-16 string object holds a NUL. Structural damage is left to
// libplist, which refuses it.
bool binaryHasNulCharacter(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const uint64_t size = static_cast<uint64_t>(data.size());
    // Eight bytes of header and 32 of trailer are the least a binary list can have; with fewer,
    // the trailer pointer would start inside the header or before the buffer.
    if (size < 8 + 32)
        return false;
    const uint8_t* trailer = bytes + size - 32;
    auto readBE = [](const uint8_t* p, unsigned n) {
        uint64_t v = 0;
        for (unsigned i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    };
    // Trailer layout used here: byte 6 is the width of an offset-table entry, bytes 8 to 15 the
    // number of objects, bytes 24 to 31 where the table starts. The numbers are big-endian.
    const unsigned offsetSize = trailer[6];
    const uint64_t objectCount = readBE(trailer + 8, 8);
    const uint64_t tableOffset = readBE(trailer + 24, 8);
    // Limiting the count to the file size keeps the multiplication that follows from overflowing,
    // and tableOffset < size keeps the subtraction from wrapping.
    if (offsetSize < 1 || offsetSize > 8 || tableOffset >= size || objectCount > size)
        return false;
    if (objectCount * offsetSize > size - tableOffset)
        return false;
    for (uint64_t i = 0; i < objectCount; ++i) {
        const uint64_t offset = readBE(bytes + tableOffset + i * offsetSize, offsetSize);
        if (offset >= size)
            continue;
        const uint8_t marker = bytes[offset];
        const uint8_t kind = marker & 0xF0;
        // The high four bits of a marker give the kind: 0x5 is an ASCII string, 0x6 a UTF-16 one.
        // The low four bits hold the length, with 0xF meaning that it is stored separately.
        if (kind != 0x50 && kind != 0x60)
            continue;
        uint64_t count = marker & 0x0F;
        uint64_t pos = offset + 1;
        if (count == 0x0F) {
            // The length follows as an integer object: 0x1N with 2^N bytes.
            if (pos >= size || (bytes[pos] & 0xF0) != 0x10)
                continue;
            // For the bytes 5F 10 14 the length marker is 0x10, so n = 1 and the count is 0x14 =
            // 20 characters. Widths above 8 would not fit readBE's 64-bit result.
            const unsigned n = 1u << (bytes[pos] & 0x0F);
            if (n > 8 || pos + 1 + n > size)
                continue;
            count = readBE(bytes + pos + 1, n);
            pos += 1 + n;
        }
        // The count is in characters, not bytes. Dividing the remaining room instead of
        // multiplying the count avoids overflow for a huge count.
        const uint64_t unit = kind == 0x60 ? 2 : 1;
        if (count > (size - pos) / unit)
            continue;
        for (uint64_t k = 0; k < count; ++k) {
            const uint8_t* c = bytes + pos + k * unit;
            // A UTF-16 unit is a NUL when both its bytes are zero; one zero byte is normal, as in
            // 00 41 for "A".
            if (unit == 1 ? c[0] == 0 : (c[0] == 0 && c[1] == 0))
                return true;
        }
    }
    return false;
}

// libplist's reader; the bytes were checked to be non-empty and not too large.
std::optional<QVariant> fromLibplist(const QByteArray& data, bool binary, QString* error)
{
    const auto length = static_cast<uint32_t>(data.size());
    // This has to come before the parse, since an assertion inside libplist would end the process
    // instead of returning an error.
    if (binary ? binaryHasNulCharacter(data) : xmlHasNulCharacter(data)) {
        setError(error, QStringLiteral("property list holds a NUL character"));
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(data.constData(), length, &root);
    else
        plist_from_xml(data.constData(), length, &root);
    // The parser fills a raw pointer, so ownership is taken right after it and covers the returns
    // below.
    PlistPtr holder(root);
    if (!root) {
        setError(error, binary ? QStringLiteral("malformed binary property list")
                               : QStringLiteral("malformed XML property list"));
        return std::nullopt;
    }
    QVariant out;
    if (!toVariant(root, 0, out, error))
        return std::nullopt;
    return out;
}

// Shared by the binary writer and the libplist XML form. An empty array means failure, with the
// error set either by fromVariant or below.
QByteArray toLibplist(const QVariant& value, PlistFormat format, QString* error)
{
    PlistPtr root(fromVariant(value, 0, QString(), error));
    if (!root)
        return {};
    char* bytes = nullptr;
    uint32_t length = 0;
    QByteArray out;
    if (format == PlistFormat::Xml) {
        plist_to_xml(root.get(), &bytes, &length);
        if (bytes)
            out = QByteArray(bytes, static_cast<qsizetype>(length));
        plist_to_xml_free(bytes);
    } else {
        plist_to_bin(root.get(), &bytes, &length);
        if (bytes)
            out = QByteArray(bytes, static_cast<qsizetype>(length));
        plist_to_bin_free(bytes);
    }
    if (out.isEmpty())
        setError(error, QStringLiteral("property list could not be serialised"));
    return out;
}

// Bytes that the XML reader takes, rather than refusing them before it.
bool isXmlDocument(const QByteArray& data)
{
    return !data.isEmpty() && data.size() <= qsizetype(std::numeric_limits<int32_t>::max())
        && !data.startsWith("bplist00") && data.left(512).trimmed().startsWith("<");
}

} // namespace

// Chooses the reader from the first bytes. The size limit comes first because libplist is given a
// 32-bit length. `format` is written on success alone, so a caller's value survives a failed read.
std::optional<QVariant> PropertyList::fromData(const QByteArray& data, QString* error, PlistFormat* format)
{
    if (data.isEmpty()) {
        setError(error, QStringLiteral("empty property list"));
        return std::nullopt;
    }
    if (data.size() > qsizetype(std::numeric_limits<int32_t>::max())) {
        setError(error, QStringLiteral("property list too large"));
        return std::nullopt;
    }
    const bool binary = data.startsWith("bplist00");
    std::optional<QVariant> out;
    if (binary) {
        out = fromLibplist(data, true, error);
    } else {
        // The XML reader wants to see a property list document, not just any text.
        if (!data.left(512).trimmed().startsWith("<")) {
            setError(error, QStringLiteral("not a property list"));
            return std::nullopt;
        }
        out = xmlplist::read(data, kMaxDepth, error);
    }
    if (out && format)
        *format = binary ? PlistFormat::Binary : PlistFormat::Xml;
    return out;
}

// Repeats fromData's entry tests because fromLibplist relies on them. Binary bytes are refused
// here: they do not start with "<".
std::optional<QVariant> PropertyList::fromXmlWithLibplist(const QByteArray& data, QString* error)
{
    if (data.isEmpty() || data.size() > qsizetype(std::numeric_limits<int32_t>::max())
        || !data.left(512).trimmed().startsWith("<")) {
        setError(error, QStringLiteral("not a property list"));
        return std::nullopt;
    }
    return fromLibplist(data, false, error);
}

QByteArray PropertyList::toData(const QVariant& value, PlistFormat format, QString* error)
{
    if (format == PlistFormat::Xml)
        return xmlplist::write(value, kMaxDepth, error);
    return toLibplist(value, PlistFormat::Binary, error);
}

std::optional<QVariant> PropertyList::xmlFragment(const QVariant& value, int depth, QString* error)
{
    return xmlplist::fragment(value, depth, kMaxDepth, error);
}

std::optional<QVariant> PropertyList::xmlFragment(const PlistDictBuilder& value, int depth, QString* error)
{
    return xmlplist::fragment(value, depth, kMaxDepth, error);
}

// The fragment records the depth its text was written for, so the text must be placed at that same
// depth in the document.
std::optional<QVariant> PropertyList::xmlFragment(int depth, const std::function<void(PlistDictWriter&)>& fill,
                                                  QString* error)
{
    std::optional<QByteArray> text = PlistDictWriter::xml(depth, kMaxDepth, fill, error);
    if (!text)
        return std::nullopt;
    return QVariant::fromValue(xmlplist::Fragment{std::move(*text), depth});
}

// Takes `earlier` by value so that a caller can move it in; a caller that keeps its own copy also
// keeps a reference to the text. A value that is not a fragment, such as an invalid QVariant,
// leaves `room` empty and the text gets new memory.
std::optional<QVariant> PropertyList::xmlFragment(QVariant earlier, int depth,
                                                  const std::function<void(PlistDictWriter&)>& fill, QString* error)
{
    QByteArray room;
    // The type test must come before the cast, as constData is an untyped pointer.
    if (earlier.metaType() == QMetaType::fromType<xmlplist::Fragment>()) {
        room = static_cast<const xmlplist::Fragment*>(earlier.constData())->text;
        // Copying the text above merely shared its buffer. Dropping the variant gives up that
        // second reference, leaving `room` as the sole holder if nobody else has one, so the
        // buffer can be written over without a copy.
        earlier = QVariant();
    }
    std::optional<QByteArray> text = PlistDictWriter::xml(depth, kMaxDepth, fill, error, &room);
    if (!text)
        return std::nullopt;
    return QVariant::fromValue(xmlplist::Fragment{std::move(*text), depth});
}

QByteArray PropertyList::toXmlWithLibplist(const QVariant& value, QString* error)
{
    return toLibplist(value, PlistFormat::Xml, error);
}

std::optional<QVariant> PropertyList::readFile(const QString& path, QString* error)
{
    const auto bytes = readRegularFile(path, kMaxFileSize, error);
    if (!bytes)
        return std::nullopt;
    return fromData(*bytes, error);
}

// Both forms are complete in memory before the file is touched. An empty result stands for
// failure, since a valid document has at least some bytes.
bool PropertyList::writeFile(const QVariant& value, const QString& path, PlistFormat format, QString* error)
{
    if (format == PlistFormat::Xml) {
        const QByteArrayList parts = xmlplist::writeParts(value, kMaxDepth, error);
        return !parts.isEmpty() && writeFileAtomically(path, parts, error);
    }
    const QByteArray data = toData(value, format, error);
    if (data.isEmpty())
        return false;
    return writeFileAtomically(path, data, error);
}

// Writes the ready text pieces and, in between, the late ones fetched through `part`. Serialising
// comes first, so a value that cannot be written fails before the file is opened, and commit comes
// last, once the final batch is written.
bool PropertyList::writeFile(const QVariant& value, const QString& path,
                             const std::function<QVariant(qsizetype id)>& part, QString* error)
{
    std::vector<xmlplist::LatePlace> late;
    QByteArrayList parts = xmlplist::writeParts(value, kMaxDepth, &late, error);
    if (parts.isEmpty())
        return false;
    AtomicFileWriter file(path);
    if (!file.open(error))
        return false;
    // Handed to the file a megabyte or so at a time, as the late parts come.
    constexpr qsizetype kBatchBytes = qsizetype(1) << 20;
    QByteArrayList batch;
    qsizetype bytes = 0;
    // One forward cursor is enough as long as `late` is in ascending order of part index; a place
    // out of order would not be filled.
    auto next = late.cbegin();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (next != late.cend() && next->part == i) {
            auto text = xmlplist::fragmentText(part(next->late.id), next->late.depth);
            ++next;
            if (!text) {
                setError(error, QStringLiteral("cannot write %1: a part of it could not be made").arg(path));
                return false;
            }
            parts[i] = std::move(*text);
        }
        // The size is read before the move on the next line empties the part. Moving also lets
        // batch.clear() drop the text, so written parts do not pile up in memory.
        bytes += parts.at(i).size();
        batch.append(std::move(parts[i]));
        if (bytes >= kBatchBytes) {
            if (!file.write(batch, error))
                return false;
            batch.clear();
            bytes = 0;
        }
    }
    // The last batch is usually below the limit and would be lost without this write.
    return file.write(batch, error) && file.commit(error);
}

QVariant PropertyList::latePart(int depth, qsizetype id)
{
    return QVariant::fromValue(xmlplist::LatePart{depth, id});
}

std::optional<QVariantMap> PropertyList::readDictionary(const QString& path, QString* error)
{
    // The typed empty function picks the view overload, where a bare {} would be ambiguous. It is
    // not called, because an empty `lists` skips both uses of it.
    return readDictionary(path, {}, std::function<QVariant(int, const PlistValueView&)>(), error);
}

// Adapts a transform on values to the view overload by building the element's value first.
// Capturing by reference works because the call below is finished with the lambda when it returns.
std::optional<QVariantMap> PropertyList::readDictionary(
    const QString& path, const QStringList& lists,
    const std::function<QVariant(int list, const QVariant& element)>& transform, QString* error)
{
    return readDictionary(
        path, lists,
        [&transform](int list, const PlistValueView& element) { return transform(list, element.value()); }, error);
}

// The overload the other two end in. XML documents with named lists are transformed while being
// read; binary ones are read whole and then transformed in the map, with the same result for the
// caller.
std::optional<QVariantMap> PropertyList::readDictionary(
    const QString& path, const QStringList& lists,
    const std::function<QVariant(int list, const PlistValueView& element)>& transform, QString* error)
{
    std::optional<QVariant> value;
    {
        auto bytes = readRegularFile(path, kMaxFileSize, error);
        if (!bytes)
            return std::nullopt;
        if (!lists.isEmpty() && isXmlDocument(*bytes)) {
            value = xmlplist::read(*bytes, kMaxDepth, lists, transform, error);
        } else {
            value = fromData(*bytes, error);
            if (value && !lists.isEmpty() && value->metaType().id() == QMetaType::QVariantMap) {
                QVariantMap map = value->toMap();
                // Lets go of the variant's share of the map, so that transformLists can change it
                // in place instead of detaching a copy of it.
                value.reset();
                xmlplist::transformLists(map, lists, transform);
                value = std::move(map);
            }
        }
        // The bytes are handed off by move whether or not the parse succeeded, and before the type
        // check below.
        releaseLater(std::move(*bytes));
    }
    if (!value)
        return std::nullopt;
    if (value->metaType().id() != QMetaType::QVariantMap) {
        setError(error, QStringLiteral("%1 is not a dictionary").arg(path));
        return std::nullopt;
    }
    return value->toMap();
}

} // namespace foundation
