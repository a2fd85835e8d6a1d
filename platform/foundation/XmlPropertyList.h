#pragma once
// The XML form of property lists, read with pugixml and written straight
// from the value tree: the fast path behind PropertyList for XML. Values map
// to QVariant exactly as PropertyList describes; binary lists stay with
// libplist.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace foundation::xmlplist {

// The value of an XML property-list document, or nothing (and `error` says
// why) when it is malformed, nested deeper than `maxDepth`, or holds a NUL
// character.
std::optional<QVariant> read(const QByteArray& data, int maxDepth, QString* error = nullptr);

// The XML document of a value; empty, with `error` set, when the value holds
// something a property list cannot carry or is nested deeper than `maxDepth`.
// Dates are written in whole seconds (the second that holds the instant);
// reals in their shortest form that reads back to the same value.
QByteArray write(const QVariant& value, int maxDepth, QString* error = nullptr);

// A value already written as the XML it is at `depth` levels into a
// document: `write` puts its text in place as it stands, so the parts of one
// large document can be written apart (on several threads) and joined into
// the same text as the whole written at once.
struct Fragment {
    QByteArray text;
    int depth = 0;
};

// The fragment of `value` at `depth`, or nothing (and `error` says why) when
// `write` would refuse the value.
std::optional<QVariant> fragment(const QVariant& value, int depth, int maxDepth, QString* error = nullptr);

} // namespace foundation::xmlplist

Q_DECLARE_METATYPE(foundation::xmlplist::Fragment)
