/*
 * Turns lyric and subtitle text into a flat list of dictionaries. The file readers only load and
 * decode, then hand the text to the matching text reader, so parsing changes belong in the latter.
 * Times of the three formats pass through timeOfText. Each format cuts lines its own way, but at
 * most two text lines per entry survive.
 */
#include "Core/Subtitle/VESubtitles.h"

#include "Core/Project/VEPlistValue.h"
#include "Core/Subtitle/SubtitleText.h"

#include <QFileInfo>

#include <algorithm>

using namespace subtitletext;

namespace {

// Hours and minutes as 32-bit integers, seconds as a decimal.
double timeOfText(QStringView text)
{
    // Two parts are minutes and seconds, three add hours: "01:30.5" gives 90.5 and "00:01:02.50"
    // gives 62.5. Any other number of parts gives 0, not an error.
    const QList<QStringView> parts = text.split(u':');
    auto int32 = [](QStringView part) {
        return static_cast<double>(std::clamp<int64_t>(leadingInteger(part), INT32_MIN, INT32_MAX));
    };
    if (parts.size() == 2)
        return int32(parts[0]) * 60 + decimalValue(parts[1]);
    if (parts.size() == 3)
        return int32(parts[0]) * 3600 + int32(parts[1]) * 60 + decimalValue(parts[2]);
    return 0;
}

QVariantMap item(double begin, double end, const QString& string, const QString& subString)
{
    // The speaker is stored as text, and both text keys are present even when there is no second
    // line.
    return QVariantMap{{QStringLiteral("beginTime"), begin},
                       {QStringLiteral("endTime"), end},
                       {QStringLiteral("string"), string},
                       {QStringLiteral("subString"), subString},
                       {QStringLiteral("speaker"), QStringLiteral("0")}};
}

} // namespace

QVariantList VESubtitles::fetchSubtitlesInfoWithFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"lrc")
        return lyricInfoForLyricFile(path);
    if (extension == u"srt")
        return lyricInfoForSRTFile(path);
    if (extension == u"ass" || extension == u"ssa")
        return lyricInfoForASSFile(path);
    return {};
}

QVariantList VESubtitles::lyricInfoForLyricFile(const QString& path)
{
    const std::optional<QString> text = readUtf8Text(path);
    return text ? lyricInfoForLyricText(*text) : QVariantList();
}

QVariantList VESubtitles::lyricInfoForSRTFile(const QString& path)
{
    const std::optional<QString> text = readTextDetectingEncoding(path);
    return text ? lyricInfoForSRTText(*text) : QVariantList();
}

QVariantList VESubtitles::lyricInfoForASSFile(const QString& path)
{
    const std::optional<QString> text = readTextDetectingEncoding(path);
    return text ? lyricInfoForASSText(*text) : QVariantList();
}

QVariantList VESubtitles::lyricInfoForLyricText(const QString& text)
{
    QVariantList items;
    const QStringList lines = splitLines(text);
    // The loop starts at the second line, so a text of one line has nothing to give.
    if (lines.size() < 2)
        return items;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype close = line.indexOf(u']');
        // A line without a tag, or one that opens with "]", gives nothing.
        if (close <= 0)
            continue;
        // Takes what lies between the first character and the bracket. In "[01:05.20]Hello" the
        // bracket is at 9, so the eight characters from 1 give 65.2 and the words start at 10.
        const double time = timeOfText(QStringView(line).mid(1, close - 1));
        // LRC stores only starts, so each line ends where the next tagged one begins. The list
        // holds its maps by value inside variants, so the map is taken out, changed and put back.
        if (!items.isEmpty()) {
            QVariantMap previous = items.last().toMap();
            previous.insert(QStringLiteral("endTime"), time);
            items.last() = previous;
        }
        // Unlike the items of the other formats, these have no "subString" key.
        items.append(QVariantMap{{QStringLiteral("beginTime"), time},
                                 {QStringLiteral("string"), line.mid(close + 1)},
                                 {QStringLiteral("speaker"), QStringLiteral("0")}});
    }
    return items;
}

QVariantList VESubtitles::lyricInfoForSRTText(const QString& text)
{
    QVariantList items;
    QStringList block;
    // A block is a counter line, a time line and the text. The counter's content is not checked,
    // and text lines after the second are dropped. The block is cleared even when refused, so its
    // lines cannot run into the next one.
    auto takeBlock = [&] {
        if (block.size() >= 3 && block[1].contains(QLatin1String(" --> "))) {
            // SubRip writes decimals with a comma, and timeOfText is given a point. Only the first
            // word after the arrow is the end time, so in "00:00:04,000 X1:10" the position is cut
            // off.
            const QStringList times = QString(block[1]).replace(u',', u'.').split(QStringLiteral(" --> "));
            items.append(item(timeOfText(times.first()), timeOfText(times.last().trimmed().section(u' ', 0, 0)),
                              block[2], block.size() >= 4 ? block[3] : QStringLiteral("")));
        }
        block.clear();
    };
    for (const QString& line : splitLines(text)) {
        if (line.trimmed().isEmpty())
            takeBlock();
        else
            block.append(line);
    }
    // The last block may end with the text instead of a blank line. If it was already taken, the
    // block is empty and this adds nothing.
    takeBlock();
    return items;
}

QVariantList VESubtitles::lyricInfoForASSText(const QString& text)
{
    QVariantList items;
    for (const QString& line : splitLines(text))
        if (std::optional<QVariantMap> one = subtitleInfoWithAss(line))
            items.append(*one);
    return items;
}

std::optional<QVariantMap> VESubtitles::subtitleInfoWithAss(const QString& line)
{
    static const QString kPrefix = QStringLiteral("Dialogue: ");
    // Only lines that are dialogue events, with all ten fields.
    if (!line.startsWith(kPrefix) || line.count(u',') < 9)
        return std::nullopt;
    QStringView rest = QStringView(line).mid(kPrefix.size());
    QList<QStringView> fields;
    // Only the first nine commas separate fields; the rest belong to the text, so "Well, yes"
    // stays whole. Fields 1 and 2 are the start and the end.
    for (int i = 0; i < 9; ++i) {
        const qsizetype comma = rest.indexOf(u',');
        fields.append(rest.left(comma));
        rest = rest.mid(comma + 1);
    }
    QString plain;
    // Removes override blocks in braces. The first piece comes before any brace, and a piece that
    // never closes gets its brace back as plain text: "{\i1}Hi{\i0} there" becomes "Hi there".
    const QList<QStringView> pieces = rest.split(u'{');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const qsizetype close = pieces[i].indexOf(u'}');
        if (i == 0 || close < 0)
            plain += (i == 0 ? QString() : QStringLiteral("{")) + pieces[i].toString();
        else
            plain += pieces[i].mid(close + 1).toString();
    }
    // The first two lines become the main and second text, and further ones are dropped. Only the
    // capital form breaks a line here; "\n" stays in the text.
    const QStringList parts = plain.split(QStringLiteral("\\N"));
    return item(timeOfText(fields[1]), timeOfText(fields[2]), parts.value(0, QStringLiteral("")),
                parts.size() >= 2 ? parts[1] : QStringLiteral(""));
}

double VESubtitleDictionary::beginTime(const QVariantMap& item)
{
    return veplist::doubleValue(item.value(QStringLiteral("beginTime")));
}

double VESubtitleDictionary::endTime(const QVariantMap& item)
{
    return veplist::doubleValue(item.value(QStringLiteral("endTime")));
}

uint64_t VESubtitleDictionary::speaker(const QVariantMap& item)
{
    // Going through 32 unsigned bits keeps a negative number from filling the upper half: -1 gives
    // 4294967295.
    return static_cast<uint64_t>(static_cast<uint32_t>(veplist::intAt(item, "speaker")));
}

uint64_t VESubtitleDictionary::showIndex(const QVariantMap& item)
{
    // Negative indexes are raised to 0 before the unsigned cast, which would otherwise make them
    // huge.
    return static_cast<uint64_t>(std::max<int64_t>(0, veplist::int64At(item, "showIndex")));
}
