#pragma once
// Property lists (XML and binary) read and written through libplist and seen
// as QVariant values:
//   dictionary <-> QVariantMap     array <-> QVariantList    string <-> QString
//   integer    <-> qint64 (any integral QVariant is written as one)
//   real       <-> double (float too)  boolean <-> bool      data <-> QByteArray
//   date       <-> QDateTime (UTC)
// Reading refuses malformed input with an error and never returns a partial value.

#include <QByteArray>
#include <QString>
#include <QVariant>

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

    static std::optional<QVariant> readFile(const QString& path, QString* error = nullptr);
    // Serialises first, then replaces the file atomically: on any failure the
    // old file, if any, is untouched.
    static bool writeFile(const QVariant& value, const QString& path, PlistFormat format = PlistFormat::Xml,
                          QString* error = nullptr);

    // Dictionary read from a file, or nothing when the file is missing,
    // unreadable or not a dictionary.
    static std::optional<QVariantMap> readDictionary(const QString& path, QString* error = nullptr);

    // Deepest nesting accepted when reading.
    static constexpr int kMaxDepth = 256;
};

} // namespace foundation
