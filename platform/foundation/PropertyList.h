#pragma once
// Property lists seen as QVariant values: XML read with pugixml and written
// straight from the value tree (XmlPropertyList), binary through libplist:
//   dictionary <-> QVariantMap     array <-> QVariantList    string <-> QString
//   integer    <-> qint64 (any integral QVariant is written as one)
//   real       <-> double (float too)  boolean <-> bool      data <-> QByteArray
//   date       <-> QDateTime (UTC)
// Reading refuses malformed input with an error and never returns a partial value.

#include "platform/foundation/PlistDictBuilder.h"
#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace foundation {

enum class PlistFormat { Xml, Binary };

class PropertyList {
public:
    // Parses XML or binary (detected from the bytes). On failure returns
    // nothing and, when `error` is given, says why.
    static std::optional<QVariant> fromData(const QByteArray& data, QString* error = nullptr,
                                            PlistFormat* format = nullptr);
    // Serialises; returns an empty array and sets `error` when the value holds
    // something a property list cannot carry.
    static QByteArray toData(const QVariant& value, PlistFormat format, QString* error = nullptr);

    // Reads only a regular file of at most kMaxFileSize bytes: a folder, a
    // device or a FIFO under the name is refused without blocking.
    static std::optional<QVariant> readFile(const QString& path, QString* error = nullptr);
    // Serialises first, then replaces the file atomically: on any failure the
    // old file, if any, is untouched.
    static bool writeFile(const QVariant& value, const QString& path, PlistFormat format = PlistFormat::Xml,
                          QString* error = nullptr);

    // writeFile in the XML form of a value holding late parts, for a large
    // document whose bulk is made while it is written: the text goes to the
    // file as it comes, and `part(id)` is asked, in document order and on
    // the calling thread, for each late part's `xmlFragment`, waiting until
    // it is made. Anything else from it (it could not be made) fails the write.
    static bool writeFile(const QVariant& value, const QString& path, const std::function<QVariant(qsizetype id)>& part,
                          QString* error = nullptr);
    // The stand-in for a late part at `depth`, named `id` to writeFile.
    static QVariant latePart(int depth, qsizetype id);

    // The XML text of `value` as it stands `depth` levels into a document
    // (the top value at 0, its entries at 1 ...), as a value that `toData`
    // and `writeFile` put in place as it is, in the XML form only: a large
    // document's parts can be written on several threads. Nothing when the
    // value cannot be written.
    static std::optional<QVariant> xmlFragment(const QVariant& value, int depth, QString* error = nullptr);
    static std::optional<QVariant> xmlFragment(const PlistDictBuilder& value, int depth, QString* error = nullptr);
    // The same of the dictionary `fill` puts, written as it is put.
    static std::optional<QVariant> xmlFragment(int depth, const std::function<void(PlistDictWriter&)>& fill,
                                               QString* error = nullptr);
    // The same, written in the room of `earlier` (a fragment made before,
    // let go here) where nothing else holds its text: a large project's save
    // then takes no new room for each clip and frees none of the last save's.
    static std::optional<QVariant> xmlFragment(QVariant earlier, int depth,
                                               const std::function<void(PlistDictWriter&)>& fill,
                                               QString* error = nullptr);
    // Dictionary read from a file, or nothing when the file is missing,
    // unreadable or not a dictionary.
    static std::optional<QVariantMap> readDictionary(const QString& path, QString* error = nullptr);

    // `readDictionary`, except that each element of the top dictionary's
    // lists named in `lists` is handed to `transform` as it is read, on
    // several threads at once, and the value it gives stands in the list in
    // its place: a large file's elements are never all held as values at
    // once. `transform` may see an element twice (it only builds a value).
    static std::optional<QVariantMap> readDictionary(
        const QString& path, const QStringList& lists,
        const std::function<QVariant(int list, const QVariant& element)>& transform, QString* error = nullptr);
    // The same, each element handed as a view: in place in the XML document
    // where it reads there, so a reader of the view builds no value tree of
    // the element (the view lasts only for the call).
    static std::optional<QVariantMap> readDictionary(
        const QString& path, const QStringList& lists,
        const std::function<QVariant(int list, const PlistValueView& element)>& transform, QString* error = nullptr);

    // The XML form through libplist's reader and writer. Not used by the
    // system: kept so tests and the fuzz target can check the fast path
    // against it.
    static std::optional<QVariant> fromXmlWithLibplist(const QByteArray& data, QString* error = nullptr);
    static QByteArray toXmlWithLibplist(const QVariant& value, QString* error = nullptr);

    // Deepest nesting accepted when reading.
    static constexpr int kMaxDepth = 256;
    // Largest file `readFile` takes (a project of tens of thousands of clips).
    static constexpr qint64 kMaxFileSize = qint64(512) << 20;
};

} // namespace foundation
