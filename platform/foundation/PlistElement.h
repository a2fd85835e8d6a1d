#pragma once
// Inside the XML property-list reader: an element read into a compact record
// that `PlistDictView` and `PlistValueView` answer from in place. Only the
// reader's sources include this.

#include "platform/foundation/PlistView.h"

#include <pugixml.hpp>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The record an element is read into: its values in document order (a
// value's own values follow it, up to `end`), and each dictionary's entries
// in a run of their own. Texts point into the parsed document.
struct PlistElement {
    enum Kind : uint8_t { Dict, Array, String, Integer, Real, True, False, Data, Date };
    struct Node {
        Kind kind = Dict;
        bool sorted = true;   // a dictionary's keys in order: searched by halves
        uint32_t end = 0;     // past this value's own values
        const char* text = "";
        uint32_t length = 0;  // of a leaf's text; of a dictionary's or list's entries
        uint32_t entries = 0; // a dictionary's first entry
    };
    struct Entry {
        const char* key;
        uint32_t length;
        uint32_t value;
    };
    std::vector<Node> nodes;
    std::vector<Entry> entries;
};

// Reads an element into its record, refusing what the tree reader refuses
// (so a damaged element fails the read either way). `plain` is cleared where
// a text is not one run (text and character sections mixed): such an element
// is read as a tree instead.
class PlistElementReader {
public:
    PlistElementReader(PlistElement& out, int maxDepth) : m_out(out), m_maxDepth(maxDepth) {}
    bool read(const pugi::xml_node& node, int depth, bool& plain);

private:
    bool value(const pugi::xml_node& node, int depth, bool& plain);

    PlistElement& m_out;
    int m_maxDepth;
    // The entries of the dictionaries being read, innermost last.
    std::vector<PlistElement::Entry> m_scratch;
};

// Reads the elements of a run of a writer's text into records straight from
// its bytes, without a document tree. It takes only the plain form of the
// format (elements without attributes, the five named references, blanks
// between elements) and gives up on anything else (a comment, a character
// section, a numeric reference, damage), so the run is then read through
// the document tree, which decides; what it takes it reads as that reading
// would. The records point into the run, which is never written, and into
// the reader: both outlive the element read last.
class PlistTextReader {
public:
    enum class Next { Element, End, GiveUp };
    PlistTextReader(const char* text, size_t length, int maxDepth);
    // The next element of the run, read into `out` at `depth`.
    Next next(PlistElement& out, int depth);
    // Where the element last asked for starts in the run (what is left to
    // read another way when it was given up).
    size_t elementStart() const { return m_start; }

private:
    bool value(PlistElement& out, int depth);
    bool startTag(std::string_view& name, bool& empty);
    bool endTag(std::string_view name);
    bool leafText(const char*& text, uint32_t& length);
    void skipBlanks();

    const char* m_begin; // the run, read where it lies
    const char* m_p;
    const char* m_end;
    // Texts that held references, unescaped; each stays where it is while
    // more are added, as the records point at them.
    std::deque<std::string> m_unescaped;
    int m_maxDepth;
    size_t m_start = 0;
    std::vector<PlistElement::Entry> m_scratch;
};

// The view of a record's top value.
PlistValueView viewOf(const PlistElement& element);

namespace xmlplist {

// Leaves' values as the tree reader reads them (XmlPropertyList.cpp).
QString keyText(std::string_view name);
qint64 integerText(std::string_view text);
double realText(std::string_view text);
std::optional<int64_t> dateText(std::string_view text);

} // namespace xmlplist

} // namespace foundation
