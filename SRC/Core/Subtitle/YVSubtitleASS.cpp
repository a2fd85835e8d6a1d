/*
 * Turns ASS/SSA script text into header records and dialogue items, and writes them back as script
 * text with CRLF line ends. A whole file and an incremental feed share two steps: parseHeader
 * fills the records and the field names in m_keys, then itemWithEventLine assigns the
 * comma-separated fields of an event line by those names. The header therefore has to come first,
 * since no event line gives an item while m_keys is missing or empty. Writing does not consult
 * m_keys: eventsHeader and eventLine use one fixed list of ten fields and must agree on its order.
 * The inline style tags are read by styledLine and produced again by linePrefix, so a change to
 * one usually needs the other.
 */
#include "Core/Subtitle/YVSubtitleASS.h"

#include "Core/Subtitle/SubtitleFonts.h"
#include "Core/Subtitle/SubtitleText.h"

#include <algorithm>
#include <cmath>

using namespace subtitletext;

namespace {

const QString kAssLineEnd = QStringLiteral("\r\n");

// Removes every occurrence of the prefix the line begins with.
QString valueAfter(const QString& line, const QString& prefix)
{
    return QString(line).remove(prefix);
}

// Negative numbers become 0 before the cast; a "-1" cast directly would wrap to the largest 64-bit
// value.
uint64_t unsignedField(const QString& text)
{
    return static_cast<uint64_t>(std::max<int64_t>(0, leadingInteger(text)));
}

// The styles and text of one line of an event's text field.
struct StyledLine {
    QString text;
    // Set only when a \fn tag names a family; a size tag alone leaves it empty.
    std::optional<QFont> font;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Starts as an invalid QColor, which stands for "no colour tag"; linePrefix then writes none.
    QColor color;
};

// For a flag tag: "\x0" wins over "\x1"; neither leaves the flag.
void readFlag(const QString& block, QChar letter, bool* flag)
{
    if (block.contains(QStringLiteral("\\") + letter + u'0'))
        *flag = false;
    else if (block.contains(QStringLiteral("\\") + letter + u'1'))
        *flag = true;
}

// Splitting at "{" leaves pieces of the form "tags}text". "{\b1}Hi {\i1}you" gives "", "\b1}Hi "
// and "\i1}you": the text becomes "Hi you", and bold and italic are both set. The styles belong to
// the line as a whole, not to runs of characters, so a tag in a later block overrides the same tag
// in an earlier one.
StyledLine styledLine(const QString& field)
{
    StyledLine line;
    std::optional<QString> fontName;
    std::optional<QString> sizeText;
    const QStringList pieces = field.split(u'{');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        const qsizetype close = piece.indexOf(u'}');
        // Text before the first "{" is plain text; so is a piece without "}".
        if (i == 0 || close < 0) {
            // The split has swallowed the "{", so it is put back for a piece that never closes:
            // "a{b" stays "a{b".
            line.text += i == 0 ? piece : QStringLiteral("{") + piece;
            continue;
        }
        const QString block = piece.left(close);
        line.text += piece.mid(close + 1);
        // The name runs to the next backslash or the end of the block: "\fnArial\fs20" gives
        // "Arial".
        if (qsizetype at = block.indexOf(QLatin1String("\\fn")); at >= 0) {
            QString name = block.mid(at + 3);
            if (qsizetype cut = name.indexOf(u'\\'); cut >= 0)
                name = name.left(cut);
            fontName = name;
        }
        if (qsizetype at = block.indexOf(QLatin1String("\\fs")); at >= 0)
            sizeText = block.mid(at + 3);
        readFlag(block, u'b', &line.bold);
        readFlag(block, u'i', &line.italic);
        readFlag(block, u'u', &line.underline);
        // The digits between "\c&H" and the next "&" are blue, green, red: "\c&H0000FF&" passes on
        // "0000FF", which is red.
        if (qsizetype at = block.indexOf(QLatin1String("\\c&H")); at >= 0) {
            QString code = block.mid(at + 4);
            if (qsizetype cut = code.indexOf(u'&'); cut >= 0)
                code = code.left(cut);
            line.color = YVSubtitleASSStyles::colorWithHexString(code);
        }
    }
    // The font is resolved only after every block has been read, because a bold or italic tag may
    // follow the name in a later block.
    if (fontName && !fontName->isEmpty()) {
        QString name = *fontName;
        if (line.bold || line.italic) {
            for (const subtitlefonts::Face& face : subtitlefonts::facesOfFamily(name)) {
                // Both properties must agree, so bold without italic does not pick a "Bold Italic"
                // face. When no face agrees, the family name is used as it stands.
                if (face.styleName.contains(QLatin1String("Bold")) == line.bold
                    && face.styleName.contains(QLatin1String("Italic")) == line.italic) {
                    name = face.fullName;
                    break;
                }
            }
        }
        line.font = subtitlefonts::fontWithName(name, sizeText ? decimalValue(*sizeText) : 0);
    }
    return line;
}

// Writes the tags styledLine reads, each in its own braces, and only for what is set, so a plain
// line gets an empty prefix. Bold in red gives "{\b1}{\c&H0000FF&}".
QString linePrefix(const std::optional<QFont>& font, bool bold, bool italic, bool underline, const QColor& color)
{
    QString prefix;
    // Name and size are written as a pair, the size rounded to a whole number: 20.4 points become
    // "\fs20".
    if (font)
        prefix += QStringLiteral("{\\fn%1}").arg(subtitlefonts::familyName(*font))
            + QString::asprintf("{\\fs%.0f}", font->pointSizeF());
    if (bold)
        prefix += QStringLiteral("{\\b1}");
    if (italic)
        prefix += QStringLiteral("{\\i1}");
    if (underline)
        prefix += QStringLiteral("{\\u1}");
    // The check is needed because stringWithColor answers white for an invalid colour, which would
    // put a colour tag on lines that have none. Its result already starts with "&H", so only the
    // closing "&" is added here.
    if (color.isValid())
        prefix += QStringLiteral("{\\c%1&}").arg(YVSubtitleASSStyles::stringWithColor(color));
    return prefix;
}

// A text of one event line: line ends inside it become ASS's own break.
QString eventText(const QString& text)
{
    // A raw line end would cut the event in two, and the second half, lacking "Dialogue:", would
    // be skipped on reading.
    return withLineBreaks(text, QStringLiteral("\\N"));
}

// A field before the text: no line end, and no comma that would shift the fields after it.
QString eventField(const QString& text)
{
    // A name "Smith, John" is written as "Smith; John"; with its comma kept, "John" would land in
    // MarginL. The semicolon is not turned back on reading.
    return withLineBreaks(text, QStringLiteral(" ")).replace(u',', u';');
}

} // namespace

// The item must not be null, since a failed cast goes straight on to read its fields. The event
// made for another kind of item is separate from the document: it is not put into the list, and
// later changes to the original do not reach it.
std::shared_ptr<const YVSubtitleItemASS> asASSItem(const YVSubtitleItemPtr& item)
{
    if (auto ass = std::dynamic_pointer_cast<const YVSubtitleItemASS>(item))
        return ass;
    auto copy = std::make_shared<YVSubtitleItemASS>();
    copy->setLayer(item->layer());
    copy->setStart(item->start());
    copy->setEnd(item->end());
    copy->setText(item->text());
    copy->setSubText(item->subText());
    return copy;
}

// ---- Header records ---------------------------------------------------------------------------

YVSubtitleASSScriptInfo YVSubtitleASSScriptInfo::scriptInfoWithString(const QString& text)
{
    // Fields without a line in the section keep the record's defaults, and when a line repeats,
    // the last one counts. The blank after the colon is part of each prefix, so a line without it
    // is passed over.
    YVSubtitleASSScriptInfo info;
    for (const QString& line : splitLines(text)) {
        if (line.startsWith(QLatin1String("Title: ")))
            info.title = valueAfter(line, QStringLiteral("Title: "));
        else if (line.startsWith(QLatin1String("Original Script: ")))
            info.originalScript = valueAfter(line, QStringLiteral("Original Script: "));
        else if (line.startsWith(QLatin1String("Synch Point: ")))
            info.synchPoint = leadingInteger(valueAfter(line, QStringLiteral("Synch Point: ")));
        else if (line.startsWith(QLatin1String("ScriptType: ")))
            info.scriptType = valueAfter(line, QStringLiteral("ScriptType: "));
        else if (line.startsWith(QLatin1String("Timer: ")))
            info.timer = decimalValue(valueAfter(line, QStringLiteral("Timer: ")));
    }
    return info;
}

QString YVSubtitleASSScriptInfo::description() const
{
    // A line end inside a value would start a new line in the section and could be read back as
    // another field.
    auto oneLine = [](const QString& text) { return withLineBreaks(text, QStringLiteral(" ")); };
    // A null script type falls back to "v4.00+", while an empty one is written empty. The timer
    // gets four decimals, 12.5 giving "12.5000", and the blank line after it closes the section.
    return QStringLiteral("[Script Info]\r\n; Script generated by Aegisub 3.2.2\r\n; http://www.aegisub.org/\r\n")
        + QStringLiteral("Title: ") + oneLine(title) + kAssLineEnd
        + QStringLiteral("Original Script: ") + oneLine(originalScript) + kAssLineEnd
        + QString::asprintf("Synch Point: %lld\r\n", static_cast<long long>(synchPoint))
        + QStringLiteral("ScriptType: ") + (scriptType.isNull() ? QStringLiteral("v4.00+") : oneLine(scriptType)) + kAssLineEnd
        + QString::asprintf("Timer: %.4f\r\n\r\n", timer);
}

YVSubtitleASSAegisubProjectGarbage YVSubtitleASSAegisubProjectGarbage::apgWithString(const QString& text)
{
    YVSubtitleASSAegisubProjectGarbage apg;
    for (const QString& line : splitLines(text)) {
        if (line.startsWith(QLatin1String("Scroll Position: ")))
            apg.scrollPosition = leadingInteger(valueAfter(line, QStringLiteral("Scroll Position: ")));
        else if (line.startsWith(QLatin1String("Active Line: ")))
            apg.activeLine = leadingInteger(valueAfter(line, QStringLiteral("Active Line: ")));
    }
    return apg;
}

QString YVSubtitleASSAegisubProjectGarbage::description() const
{
    return QString::asprintf("[Aegisub Project Garbage]\r\nScroll Position: %lld\r\nActive Line: %lld\r\n\r\n",
                             static_cast<long long>(scrollPosition), static_cast<long long>(activeLine));
}

// ---- Reading ------------------------------------------------------------------------------------

std::shared_ptr<YVSubtitleASS> YVSubtitleASS::subtitleInfoWithASSFilePath(const QString& path)
{
    auto document = std::make_shared<YVSubtitleASS>();
    document->initWithASSFilePath(path);
    return document;
}

void YVSubtitleASS::initWithASSFilePath(const QString& path)
{
    m_assFilePath = path;
    decodeAss();
}

void YVSubtitleASS::decodeAss()
{
    const std::optional<QString> text = readTextDetectingEncoding(m_assFilePath);
    if (!text) {
        // An unreadable file still answers with the three records.
        m_scriptInfo = YVSubtitleASSScriptInfo();
        m_apgInfo = YVSubtitleASSAegisubProjectGarbage();
        m_stylesInfo = YVSubtitleASSStyles();
        setTitle(m_scriptInfo->title);
        // The item list is not touched, so a new document still answers items() with none rather
        // than with an empty list.
        return;
    }
    decodeAssText(*text);
}

bool YVSubtitleASS::parseHeader(const QString& text, QString* eventsSection)
{
    // The styles heading differs between script versions, for example "[V4 Styles]" and "[V4+
    // Styles]", so the first line holding " Styles]" serves as the heading. If there is no such
    // line, the search for this fallback finds nothing and the styles are skipped.
    QString stylesHeader = QStringLiteral(" Styles]");
    const QStringList lines = splitLines(text);
    for (const QString& line : lines) {
        if (line.contains(QLatin1String(" Styles]"))) {
            stylesHeader = line;
            break;
        }
    }
    const QString headers[4] = {QStringLiteral("[Script Info]"), QStringLiteral("[Aegisub Project Garbage]"),
                                stylesHeader, QStringLiteral("[Events]")};
    qsizetype starts[4];
    for (int i = 0; i < 4; ++i)
        starts[i] = text.indexOf(headers[i]);
    // A section runs to the nearest heading that starts after it, so the sections may come in any
    // order. With starts 0, -1, 120 and 400, the styles take the characters 120 to 399; a missing
    // heading, being -1, never cuts another section short. A section under some other heading
    // stays part of the one before it.
    auto section = [&](int i) {
        qsizetype end = text.size();
        for (int j = 0; j < 4; ++j)
            if (j != i && starts[j] > starts[i])
                end = std::min(end, starts[j]);
        return text.mid(starts[i], end - starts[i]);
    };
    // A record whose section is absent is left as it was; in a new document that means none, and
    // the writers then use a default record.
    if (starts[0] >= 0) {
        m_scriptInfo = YVSubtitleASSScriptInfo::scriptInfoWithString(section(0));
        setTitle(m_scriptInfo->title);
    }
    if (starts[1] >= 0)
        m_apgInfo = YVSubtitleASSAegisubProjectGarbage::apgWithString(section(1));
    if (starts[2] >= 0)
        m_stylesInfo = YVSubtitleASSStyles::stylesWithString(section(2));
    if (starts[3] < 0)
        return false;
    *eventsSection = section(3);
    // Only the events section is searched, because the styles section has a "Format: " line of its
    // own.
    for (const QString& line : splitLines(*eventsSection)) {
        if (line.startsWith(QLatin1String("Format: "))) {
            QStringList keys = QString(line).remove(QStringLiteral("Format: ")).split(QStringLiteral(", "));
            for (QString& key : keys)
                key = key.trimmed();
            m_keys = keys;
            return true;
        }
    }
    // Without a format line the names of an earlier header must not be applied to these events, so
    // they are dropped. The result is still true: the section exists, but its lines cannot be
    // read.
    m_keys.reset();
    return true;
}

void YVSubtitleASS::decodeAssText(const QString& text)
{
    QString events;
    // Leaving here keeps m_items as it was, so a new document without usable events has no list at
    // all.
    if (!parseHeader(text, &events) || !m_keys || m_keys->isEmpty())
        return;
    QList<YVSubtitleItemPtr> items;
    // The heading, the format line, comments and blank lines give no item and drop out here.
    for (const QString& line : splitLines(events))
        if (auto item = itemWithEventLine(line, *m_keys))
            items.append(item);
    // Set even when no dialogue was found: an events section with a format line but no events
    // gives an empty list, not none.
    m_items = items;
}

std::shared_ptr<YVSubtitleItemASS> YVSubtitleASS::itemWithEventLine(const QString& line, const QStringList& keys)
{
    // Only event lines proper: a comment event or a text that merely holds
    // the word is not a dialogue.
    static const QString kPrefix = QStringLiteral("Dialogue:");
    // The views point into the caller's line without copying it; each field becomes a string of
    // its own only when it is stored in the item.
    QStringView rest = QStringView(line).trimmed();
    if (keys.isEmpty() || !rest.startsWith(kPrefix))
        return nullptr;
    rest = rest.mid(kPrefix.size());
    // At most one blank after the colon is dropped, so "Dialogue:0" and "Dialogue: 0" read alike.
    if (rest.startsWith(u' '))
        rest = rest.mid(1);

    // The last field keeps its commas.
    QList<QStringView> fields;
    // With k names at most k - 1 commas are cut. For Start, End, Text and
    // "0:00:01.00,0:00:02.00,Hi, you" that makes two cuts and leaves "Hi, you" whole. A line with
    // too few commas ends the loop early and gives fewer fields than names.
    const qsizetype k = keys.size();
    while (fields.size() < k - 1) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0)
            break;
        fields.append(rest.left(comma));
        rest = rest.mid(comma + 1);
    }
    fields.append(rest);

    auto item = std::make_shared<YVSubtitleItemASS>();
    // Fields are found by name, so a script may order them differently from the writer. A name
    // missing from the format line, or lying beyond the end of a short line, gives none, and the
    // item keeps its default.
    auto field = [&](const char* name) -> std::optional<QString> {
        const qsizetype at = keys.indexOf(QLatin1String(name));
        if (at < 0 || at >= fields.size())
            return std::nullopt;
        return fields[at].toString();
    };
    if (auto v = field("Layer"))
        item->setLayer(unsignedField(*v));
    if (auto v = field("Start"))
        item->setStart(clockTime(*v));
    if (auto v = field("End"))
        item->setEnd(clockTime(*v));
    if (auto v = field("Style"))
        item->setStyle(*v);
    if (auto v = field("Name"))
        item->setName(*v);
    if (auto v = field("MarginL"))
        item->setMarginL(unsignedField(*v));
    if (auto v = field("MarginR"))
        item->setMarginR(unsignedField(*v));
    if (auto v = field("MarginV"))
        item->setMarginV(unsignedField(*v));
    if (auto v = field("Effect"))
        item->setEffect(*v);
    if (auto v = field("Text")) {
        // split gives at least one part even for an empty text, so parts[0] exists. The first part
        // is the main text and the second the sub text, each read with its own styles, just as
        // eventLine writes a separate prefix for each.
        const QStringList parts = v->split(QStringLiteral("\\N"));
        const StyledLine first = styledLine(parts[0]);
        item->setText(first.text);
        item->setTextFont(first.font);
        item->setBold(first.bold);
        item->setItalic(first.italic);
        item->setUnderline(first.underline);
        item->setTextColor(first.color);
        if (parts.size() >= 2) {
            const StyledLine second = styledLine(parts[1]);
            item->setSubText(second.text);
            item->setSubTextFont(second.font);
            item->setSubBold(second.bold);
            item->setSubItalic(second.italic);
            item->setSubUnderline(second.underline);
            item->setSubTextColor(second.color);
        }
    }
    return item;
}

QList<QStringList> YVSubtitleASS::fontNamesWithFamilyName(const QString& family)
{
    QList<QStringList> names;
    for (const subtitlefonts::Face& face : subtitlefonts::facesOfFamily(family))
        names.append(QStringList{face.fullName, face.styleName});
    return names;
}

// ---- Writing ------------------------------------------------------------------------------------

QString YVSubtitleASS::eventsHeader()
{
    // The order here must match the placeholders in eventLine. There is no final line end;
    // assString adds it.
    return QStringLiteral("[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text");
}

YVSubtitleASSScriptInfo YVSubtitleASS::raisedScriptInfo() const
{
    YVSubtitleASSScriptInfo info = m_scriptInfo.value_or(YVSubtitleASSScriptInfo());
    // The timer only ever grows: a stored 90 stays 90 when the last item ends at 75.5, and becomes
    // 120 when it ends at 120.
    info.timer = std::max(info.timer, lastItemEnd());
    // Writing the script thus changes what scriptInfo() answers afterwards, which is why the
    // member is mutable. A document without a record does not gain one.
    if (m_scriptInfo)
        m_scriptInfo->timer = info.timer;
    return info;
}

QString YVSubtitleASS::headInfoString() const
{
    return raisedScriptInfo().description()
        + m_apgInfo.value_or(YVSubtitleASSAegisubProjectGarbage()).description()
        + m_stylesInfo.value_or(YVSubtitleASSStyles()).description() + eventsHeader();
}

QString YVSubtitleASS::assString() const
{
    QString text = headInfoString() + kAssLineEnd;
    for (const YVSubtitleItemPtr& item : itemList()) {
        // The pointer from asASSItem may be the sole owner of a converted event; it lives until
        // the end of this statement, long enough for eventLine to use the reference.
        text += eventLine(*asASSItem(item)) + kAssLineEnd;
    }
    return text;
}

QString YVSubtitleASS::eventLine(const YVSubtitleItemASS& item)
{
    // Each arg call fills the lowest-numbered placeholders left, so the calls must follow the
    // order of the format line. A null style becomes "*Default", an empty one stays empty.
    QString line = QStringLiteral("Dialogue: %1,%2,%3,%4,%5,%6,%7,%8,%9,")
                       .arg(item.layer())
                       .arg(assTime(item.start()), assTime(item.end()),
                            eventField(item.style().isNull() ? QStringLiteral("*Default") : item.style()),
                            eventField(item.name()))
                       .arg(item.marginL())
                       .arg(item.marginR())
                       .arg(item.marginV())
                       .arg(eventField(item.effect()));
    // The text comes last, so its commas may stay as they are.
    line += linePrefix(item.textFont(), item.bold(), item.italic(), item.underline(), item.textColor())
        + eventText(item.text());
    // "Hello" with the sub text "Bonjour" and no styles ends in "Hello\NBonjour". An empty sub
    // text drops the break together with its style tags.
    if (!item.subText().isEmpty())
        line += QStringLiteral("\\N")
            + linePrefix(item.subTextFont(), item.subBold(), item.subItalic(), item.subUnderline(), item.subTextColor())
            + eventText(item.subText());
    return line;
}

QString YVSubtitleASS::stringForItem(const YVSubtitleItemASS& item) const
{
    return eventLine(item);
}

QString YVSubtitleASS::stringForIndex(uint64_t index) const
{
    const QList<YVSubtitleItemPtr> items = itemList();
    // Compared as unsigned before the cast, so that a huge index cannot turn into a negative list
    // position.
    if (index >= static_cast<uint64_t>(items.size()))
        return QStringLiteral("");
    return stringForItem(*asASSItem(items[static_cast<qsizetype>(index)]));
}

// ---- Incremental reading ------------------------------------------------------------------------

void YVSubtitleASS::appendHeadInfoWithString(const QString& text)
{
    QString events;
    // Only the header is taken from the text: dialogue lines it may already hold are not read and
    // have to be passed to appendItemWithString. A text without an events section leaves the
    // present items alone.
    if (parseHeader(text, &events))
        m_items = QList<YVSubtitleItemPtr>();
}

std::shared_ptr<YVSubtitleItemASS> YVSubtitleASS::appendItemWithString(const QString& line)
{
    // The field names must have been set by an earlier header or by setKeys; until then every line
    // is refused.
    if (!m_keys || m_keys->isEmpty() || !line.contains(QLatin1String("Dialogue: ")))
        return nullptr;
    auto item = itemWithEventLine(line, *m_keys);
    if (!item)
        return nullptr;
    // itemList() is empty when there is no list yet, so the first item added also creates the
    // list.
    QList<YVSubtitleItemPtr> items = itemList();
    if (!items.isEmpty()) {
        const YVSubtitleItemPtr& last = items.last();
        // Only the last item is compared, by start, end and main text. After "Hi" at 1.00 to 2.50,
        // another "Hi" at 1.005 to 2.50 is a repeat, while one starting at 1.02 is new. The same
        // event further back in the list does not count.
        if (std::abs(last->start() - item->start()) < 0.01 && std::abs(last->end() - item->end()) < 0.01
            && last->text() == item->text())
            return nullptr;
    }
    items.append(item);
    m_items = items;
    return item;
}
