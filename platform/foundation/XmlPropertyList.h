#pragma once
// The XML form of property lists, read with pugixml and written straight
// from the value tree: the fast path behind PropertyList for XML. Values map
// to QVariant exactly as PropertyList describes; binary lists stay with
// libplist.

#include "platform/foundation/PlistDictBuilder.h"
#include "platform/foundation/PlistView.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

// `write`'s document as the parts it is made of, in order: the text between
// fragments and the fragments' own texts, which are not copied. Empty, with
// `error` set, where `write` fails.
QByteArrayList writeParts(const QVariant& value, int maxDepth, QString* error = nullptr);

// A part of a document whose text is made while the document is written: it
// stands in the value for a fragment at `depth` that is not made yet.
struct LatePart {
    int depth = 0;
    qsizetype id = 0;
};

// Where `writeParts` left a late part: its place in the parts.
struct LatePlace {
    qsizetype part = 0;
    LatePart late;
};

// `writeParts` of a document holding late parts: each leaves an empty part in
// its place, and `late` gets where, in document order.
QByteArrayList writeParts(const QVariant& value, int maxDepth, std::vector<LatePlace>* late,
                          QString* error = nullptr);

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
// The same of a dictionary being made: the text of the map it stands for,
// written without making the map.
std::optional<QVariant> fragment(const PlistDictBuilder& value, int depth, int maxDepth, QString* error = nullptr);

// The text of a fragment made for `depth`; nothing when `value` is something else.
std::optional<QByteArray> fragmentText(const QVariant& value, int depth);

// What a large document's reading hands out as it goes: the element at
// `position` of the top dictionary's list named `lists[list]`, and the value
// that stands for it in the result. Called on several threads at once, and
// possibly twice for one element when the document turns out not to fit the
// split below: it only builds a value.
using ElementTransform = std::function<QVariant(int list, const QVariant& element)>;
// The same, handed each element as a view: in place in its piece of the
// document where it reads there (no value tree is built for it), else over
// its value tree. The view is valid only during the call.
using ElementViewTransform = std::function<QVariant(int list, const PlistValueView& element)>;

// `read`, except that the elements of the top dictionary's lists named in
// `lists` are each handed to `transform` as they are read, on several
// threads, and its values stand in the result's lists in their place (in
// order). A large project's clips are then never held as one value tree.
std::optional<QVariant> read(const QByteArray& data, int maxDepth, const QStringList& lists,
                             const ElementTransform& transform, QString* error = nullptr);
std::optional<QVariant> read(const QByteArray& data, int maxDepth, const QStringList& lists,
                             const ElementViewTransform& transform, QString* error = nullptr);

// Each element of the map's lists named in `lists` replaced by its
// `transform`, on several threads: what `read` with lists gives for a
// document it reads whole.
void transformLists(QVariantMap& map, const QStringList& lists, const ElementTransform& transform);
void transformLists(QVariantMap& map, const QStringList& lists, const ElementViewTransform& transform);

// The parts of a document that `read` with lists takes apart: the text with
// the named lists' content cut out (the skeleton), and each list's content as
// pieces of about `pieceBytes` that start where an element starts, found from
// the lines' indents as `write` lays them out. The cut is checked by reading the parts; the
// pieces' starts are only where reading may begin. Nothing when the document
// is not laid out so (no top dictionary, a list named twice, an indent that
// is not the writer's, markup the scan does not follow): it is read whole.
struct Split {
    using Range = std::pair<qsizetype, qsizetype>;
    struct List {
        int name = 0;               // index into the names
        std::vector<Range> pieces;  // in document order
    };
    QByteArray skeleton;
    std::vector<List> lists;
};
std::optional<Split> split(const QByteArray& data, const QStringList& lists, qsizetype pieceBytes = 64 * 1024);

} // namespace foundation::xmlplist

Q_DECLARE_METATYPE(foundation::xmlplist::Fragment)
Q_DECLARE_METATYPE(foundation::xmlplist::LatePart)
