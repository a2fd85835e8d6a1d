// The ASS/SSA, SubRip and LRC readers and writers, case by case.

#include "Core/Subtitle/SubtitleText.h"
#include "Core/Subtitle/YVSubtitleASS.h"
#include "Core/Subtitle/YVSubtitleLyric.h"
#include "Core/Subtitle/YVSubtitleSRT.h"

#include "SubtitleTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using namespace subtitletest;

namespace {

// Fields are matched to these names by position. Text has to stay last, because the last name
// takes the rest of the line, commas included.
const QStringList kEventKeys{QStringLiteral("Layer"),   QStringLiteral("Start"),   QStringLiteral("End"),
                             QStringLiteral("Style"),   QStringLiteral("Name"),    QStringLiteral("MarginL"),
                             QStringLiteral("MarginR"), QStringLiteral("MarginV"), QStringLiteral("Effect"),
                             QStringLiteral("Text")};

// Gives a null pointer for a line that is not a Dialogue line, so a test has to check the result
// before it reads from it.
std::shared_ptr<YVSubtitleItemASS> event(const char* line)
{
    return YVSubtitleASS::itemWithEventLine(QString::fromUtf8(line), kEventKeys);
}

// The ASSERT leaves only this helper, and the calling test goes on with its next check; the label
// tells which colour failed. The alpha tolerance of 0.005 is a little more than one 8-bit step
// (1/255, about 0.0039).
void expectColor(const QColor& color, int r, int g, int b, double alpha, const char* label)
{
    ASSERT_TRUE(color.isValid()) << label;
    EXPECT_EQ(color.red(), r) << label;
    EXPECT_EQ(color.green(), g) << label;
    EXPECT_EQ(color.blue(), b) << label;
    EXPECT_NEAR(color.alphaF(), alpha, 0.005) << label;
}

} // namespace

// ---- ASS ------------------------------------------------------------------------------------

TEST(SubtitleASS, EventLinesKeepCommasSplitLinesAndReadTags)
{
    // Ten names but eleven comma-separated pieces: the split stops at the tenth field, so the text
    // keeps its own comma. The end time is 3600 + 2 * 60 + 3.5 = 3723.5 seconds.
    auto item = event("Dialogue: 3,0:00:01.00,1:02:03.500,Default,Kim,7,8,9,Fade,Hello, world");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->layer(), 3u);
    EXPECT_DOUBLE_EQ(item->start(), 1.0);
    EXPECT_DOUBLE_EQ(item->end(), 3723.5);
    EXPECT_EQ(item->style(), QStringLiteral("Default"));
    EXPECT_EQ(item->name(), QStringLiteral("Kim"));
    EXPECT_EQ(item->marginL(), 7u);
    EXPECT_EQ(item->marginV(), 9u);
    EXPECT_EQ(item->effect(), QStringLiteral("Fade"));
    EXPECT_EQ(item->text(), QStringLiteral("Hello, world"));
    EXPECT_TRUE(item->subText().isEmpty());

    // The first \N parts the text from the second line, and each side has its own tag state. What
    // follows the second \N is dropped, so "Three" appears in neither.
    item = event("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\b1}Bold{\\b0} plain\\N{\\i1\\u1}Two\\NThree");
    EXPECT_EQ(item->text(), QStringLiteral("Bold plain"));
    EXPECT_FALSE(item->bold()); // the later block wins
    EXPECT_EQ(item->subText(), QStringLiteral("Two"));
    EXPECT_TRUE(item->subItalic());
    EXPECT_TRUE(item->subUnderline());

    // Tags are taken out wherever they stand, and the text around them is joined: "x" and "y"
    // become "xy". Tags with no matching check here, \pos and \an8, must still vanish from the
    // text.
    item = event("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\fnDejaVu Sans\\fs20\\b1}x{\\pos(10,20)\\an8}y");
    ASSERT_TRUE(item->textFont());
    EXPECT_EQ(item->textFont()->family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(item->textFont()->pointSizeF(), 20);
    EXPECT_TRUE(item->bold());
    EXPECT_EQ(item->text(), QStringLiteral("xy"));

    // Too few fields: the names without a field keep the defaults.
    item = event("Dialogue: 2,0:00:05.00");
    ASSERT_TRUE(item);
    EXPECT_DOUBLE_EQ(item->start(), 5.0);
    EXPECT_EQ(item->end(), 0);
    EXPECT_EQ(item->name(), QStringLiteral("NTP"));
    // The kind of line is decided by how it begins; the "Dialogue:" inside the text does not make
    // a comment an event.
    EXPECT_FALSE(event("Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Dialogue: no"));
}

TEST(SubtitleASS, ColourCodesOfThreeToEightDigits)
{
    // Six and eight digits are read as blue, green, red, but three digits as red, green, blue with
    // each digit doubled: F0A becomes FF, 00, AA, or 255, 0, 170. Five digits, seven digits and an
    // empty code give transparent black, which is still a valid QColor, as expectColor demands.
    struct Case {
        const char* code;
        int r, g, b;
        double alpha;
    } cases[] = {
        {"&H0000FF", 255, 0, 0, 1},   // ASS order: the last pair is red
        {"&H00FF00", 0, 255, 0, 1},
        {"&HFF0000", 0, 0, 255, 1},
        {"&H80102030", 0x30, 0x20, 0x10, 1 - 0x80 / 255.0}, // leading transparency
        {"&H00FFFFFF", 255, 255, 255, 1},
        {"F00", 255, 0, 0, 1},
        {"xF0A", 255, 0, 170, 1},
        {"12345", 0, 0, 0, 0},
        {"&H1234567", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        expectColor(YVSubtitleASSStyles::colorWithHexString(QString::fromLatin1(c.code)), c.r, c.g, c.b, c.alpha, c.code);
    // An invalid colour is written as white. A valid one is written as six digits with the pairs
    // reversed, and its alpha is lost: 12 34 56 with alpha 10 gives 563412.
    EXPECT_EQ(YVSubtitleASSStyles::stringWithColor(QColor()), QStringLiteral("&HFFFFFF"));
    EXPECT_EQ(YVSubtitleASSStyles::stringWithColor(QColor(255, 0, 0)), QStringLiteral("&H0000FF"));
    EXPECT_EQ(YVSubtitleASSStyles::stringWithColor(QColor(0x12, 0x34, 0x56, 10)), QStringLiteral("&H563412"));
    auto item = event("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\c&H0000FF&}x");
    EXPECT_EQ(item->text(), QStringLiteral("x"));
    expectColor(item->textColor(), 255, 0, 0, 1, "tag");
}

TEST(SubtitleASS, StylesSectionReadsTheLastStyleByItsFormat)
{
    // Two styles are given with different values, so each check below also shows that the later
    // line replaced the earlier one. ScaleX is 90 and ScaleY 110, which would expose fields
    // shifted by one.
    const auto styles = YVSubtitleASSStyles::stylesWithString(QStringLiteral(
        "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
        "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
        "MarginL, MarginR, MarginV, Encoding\r\n"
        "Style: First,Arial,10,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,2,2,10,10,10,1\r\n"
        "Style: Sub,Liberation Sans,20.5,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,-1,0,0,0,90,110,0,0,1,2,2,7,10,12,14,1\r\n"));
    EXPECT_EQ(styles.name, QStringLiteral("Sub"));
    ASSERT_TRUE(styles.font);
    EXPECT_EQ(styles.font->family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(styles.font->pointSizeF(), 20.5);
    expectColor(styles.primaryColour, 255, 255, 255, 1, "primary");
    expectColor(styles.secondaryColour, 255, 0, 0, 1, "secondary");
    EXPECT_TRUE(styles.bold); // "-1" is true
    EXPECT_EQ(styles.scaleY, 110);
    EXPECT_EQ(styles.alignment, 7);
    EXPECT_EQ(styles.marginR, 12);
    EXPECT_EQ(styles.encoding, 1);

    // Without a Format line the fields of a Style line have no names, so even the name "X" is
    // ignored and the defaults stay.
    const auto defaults = YVSubtitleASSStyles::stylesWithString(QStringLiteral("[V4+ Styles]\r\nStyle: X,Arial,20"));
    EXPECT_EQ(defaults.name, QStringLiteral("Default"));
    EXPECT_EQ(defaults.encoding, 134);
    // Only the tail is compared, from the primary colour to the encoding; the fields before it are
    // left open. The text closes with an empty line, which parts the section from the one after
    // it.
    EXPECT_TRUE(defaults.description().endsWith(
        QStringLiteral(",&HFFFFFF,&H000000,&H000000,&HFFFFFF,0,0,0,0,100,100,0,0,1,2,1,2,5,5,2,134\r\n\r\n")));
}

TEST(SubtitleASS, SsaScriptsReadByTheSameRules)
{
    // The older format differs in its section name, "[V4 Styles]", in its decimal colours and in
    // having Marked where the newer one has Layer. The fields are found through the file's own
    // Format lines, so the same reader serves both.
    const QString path = writeFile(QStringLiteral("old.ssa"),
        "[Script Info]\r\nTitle: Old\r\nScriptType: v4.00\r\n\r\n[V4 Styles]\r\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, BackColour, Bold\r\n"
        "Style: Default,Arial,24,16777215,65535,65535,-2147483640,-1\r\n\r\n"
        "[Events]\r\nFormat: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
        "Dialogue: Marked=0,0:00:01.50,0:00:04.25,Default,NTP,0000,0000,0000,!Effect,Old, school\r\n");
    const auto document = YVSubtitleASS::subtitleInfoWithASSFilePath(path);
    EXPECT_EQ(document->title(), QStringLiteral("Old"));
    ASSERT_TRUE(document->stylesInfo());
    EXPECT_TRUE(document->stylesInfo()->bold);
    ASSERT_EQ(document->itemList().size(), 1);
    const auto& item = document->itemList()[0];
    EXPECT_EQ(item->layer(), 0u); // no "Layer" field
    EXPECT_DOUBLE_EQ(item->start(), 1.5);
    EXPECT_DOUBLE_EQ(item->end(), 4.25);
    EXPECT_EQ(item->text(), QStringLiteral("Old, school"));
}

TEST(SubtitleASS, WritingEventsAndHeaders)
{
    YVSubtitleASS document;
    auto item = std::make_shared<YVSubtitleItemASS>();
    // 3723.5 is 1 h 2 min 3.5 s and is expected as 1:02:03.50. Only the second line is made bold,
    // so the {\b1} tag must come after the \N.
    item->setStart(3723.5);
    item->setEnd(3725.25);
    item->setText(QStringLiteral("A"));
    item->setSubText(QStringLiteral("B"));
    item->setSubBold(true);
    auto rounded = std::make_shared<YVSubtitleItemASS>();
    rounded->setStart(1.9996);   // rounds to hundredths, the field ASS readers take: never "0:00:01.100"
    // Rounding must carry into the minutes: 59.99951 becomes 0:01:00.00, not 0:00:60.00.
    rounded->setEnd(59.99951);
    // Line ends in a text become ASS's own break and cannot start an event line.
    rounded->setText(QStringLiteral("one\nDialogue: 0,0:00:00.00,9:00:00.00,,,0,0,0,,forged\r\ntwo"));
    document.setItems(QList<YVSubtitleItemPtr>{item, rounded});

    // Style and name were not set on the item, so "*Default" and "NTP" are what an item writes by
    // default.
    EXPECT_EQ(document.stringForIndex(0), QStringLiteral("Dialogue: 0,1:02:03.50,1:02:05.25,*Default,NTP,0,0,0,,A\\N{\\b1}B"));
    EXPECT_EQ(document.stringForIndex(1), QStringLiteral("Dialogue: 0,0:00:02.00,0:01:00.00,*Default,NTP,0,0,0,,"
                                                         "one\\NDialogue: 0,0:00:00.00,9:00:00.00,,,0,0,0,,forged\\Ntwo"));
    // With two items, index 2 is just past the end and gives an empty string.
    EXPECT_EQ(document.stringForIndex(2), QStringLiteral(""));

    const QString text = document.assString();
    // All three header sections, even with no records stored.
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Script Info]\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[Aegisub Project Garbage]\r\nScroll Position: 0\r\nActive Line: 0\r\n")));
    // The timer matches the end of the last item in the list, 59.99951 cut to four decimals, and
    // not the largest end, which is 3725.25.
    EXPECT_TRUE(text.contains(QStringLiteral("Timer: 59.9995\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[V4+ Styles]\r\n")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // After the split each entry is one line, so the pattern counts only lines that begin with an
    // event. The forged text stays inside the second event; a real line break there would make the
    // count 3.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Dialogue: "))).size(), 2);

    // Written and read again: the items come back.
    const auto back = YVSubtitleASS::subtitleInfoWithASSFilePath(writeFile(QStringLiteral("written.ass"), document.assData()));
    ASSERT_EQ(back->itemList().size(), 2);
    auto first = std::dynamic_pointer_cast<YVSubtitleItemASS>(back->itemList()[0]);
    EXPECT_EQ(first->subText(), QStringLiteral("B"));
    EXPECT_TRUE(first->subBold());
    // The line breaks were written as \N, so reading splits the text there and only "one" is left
    // as the first line.
    EXPECT_EQ(back->itemList()[1]->text(), QStringLiteral("one"));
}

TEST(SubtitleASS, IncrementalReadingSkipsARepeatedLine)
{
    YVSubtitleASS document;
    const QString line = QStringLiteral("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hi");
    // Event fields can't be named before a Format line is known, so the line is refused. It is not
    // kept for later either: the same line is accepted as new once the header has been added.
    EXPECT_FALSE(document.appendItemWithString(line)); // no format line yet
    document.appendHeadInfoWithString(QStringLiteral(
        "[Script Info]\r\nTitle: Live\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
        "MarginV, Effect, Text\r\n"));
    EXPECT_EQ(document.title(), QStringLiteral("Live"));
    EXPECT_TRUE(document.appendItemWithString(line));
    // The repeat is refused, while the next line, with the same times and another text, is
    // accepted. Equal times alone therefore don't make a repeat.
    EXPECT_FALSE(document.appendItemWithString(line));
    EXPECT_TRUE(document.appendItemWithString(QStringLiteral("Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Other")));
    EXPECT_EQ(document.itemList().size(), 2);
    // The header was passed in with a closing line end, and it comes back without one.
    EXPECT_TRUE(document.headInfoString().endsWith(QStringLiteral("Effect, Text")));
}

TEST(SubtitleASS, UnreadableAndBrokenScripts)
{
    // A file that can't be opened still gives a document with all three header sections and the
    // default title. Its item list is null rather than empty, which is also the result for events
    // without a Format line.
    const auto missing = YVSubtitleASS::subtitleInfoWithASSFilePath(scratch().path() + QStringLiteral("/none.ass"));
    EXPECT_TRUE(missing->scriptInfo() && missing->apgInfo() && missing->stylesInfo());
    EXPECT_EQ(missing->title(), YVSubtitleASSScriptInfo::defaultTitle());
    EXPECT_FALSE(missing->items());

    const auto noFormat = YVSubtitleASS::subtitleInfoWithASSFilePath(
        writeFile(QStringLiteral("noformat.ass"), "[Events]\r\nDialogue: 0,0:00:01.00,0:00:02.00,,,0,0,0,,x\r\n"));
    EXPECT_FALSE(noFormat->items());
}

// ---- SubRip ---------------------------------------------------------------------------------

TEST(SubtitleSRT, BlocksOfThreeToFiveLines)
{
    // A block is a number, a time line and one or two lines of text; a third line of text is
    // dropped. Blocks 3 and 4 are skipped without ending the reading, so three of the five remain
    // and items[2] is block 5.
    const QString path = writeFile(QStringLiteral("blocks.srt"),
        "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n"
        "2\r\n00:00:03,000 --> 00:00:04,000\r\nTop\r\nBottom\r\nDropped\r\n\r\n"
        "3\r\n00:00:05,000 --> 00:00:06,000\r\n\r\n"                      // no text: skipped
        "4\r\nnot a time line\r\nText\r\n\r\n"                            // skipped
        "5\r\n00:01,500 --> 00:02,000 X1:10 X2:20\r\nTwo parts\r\n\r\n"); // minutes and seconds only
    const auto document = YVSubtitleSRT::subtitleInfoWithSRTFilePath(path);
    // SubRip has no title field, so the title is the file name without its extension.
    EXPECT_EQ(document->title(), QStringLiteral("blocks"));
    const auto items = document->itemList();
    ASSERT_EQ(items.size(), 3);
    EXPECT_DOUBLE_EQ(items[0]->end(), 2.5);
    EXPECT_EQ(items[0]->subText(), QStringLiteral(""));
    // Callers can rely on a string that is empty but not null when a block has only one line of
    // text.
    EXPECT_FALSE(items[0]->subText().isNull());
    EXPECT_EQ(items[1]->subText(), QStringLiteral("Bottom"));
    // With two parts the time is minutes and seconds, so 00:01,500 is 1.5 s. The coordinates after
    // the end time don't disturb it.
    EXPECT_DOUBLE_EQ(items[2]->start(), 1.5);
    EXPECT_DOUBLE_EQ(items[2]->end(), 2.0);

    const auto missing = YVSubtitleSRT::subtitleInfoWithSRTFilePath(scratch().path() + QStringLiteral("/gone.srt"));
    // Unlike the ASS reader, this one gives an empty list, not a null one, for a file that is not
    // there.
    ASSERT_TRUE(missing->items());
    EXPECT_TRUE(missing->items()->isEmpty());
}

TEST(SubtitleSRT, WritingTimesAndTexts)
{
    auto make = [](double start, double end, const QString& text, const QString& sub = {}) {
        auto item = std::make_shared<YVSubtitleItemSRT>();
        item->setStart(start);
        item->setEnd(end);
        item->setText(text);
        item->setSubText(sub);
        return item;
    };
    YVSubtitleSRT document;
    EXPECT_EQ(document.srtString(), QStringLiteral(""));
    // Each item tests one thing: plain times, a second line, a text that imitates a whole block,
    // and a second line that imitates a time line. In the third, 1.9996 rounds up to 2.000, so its
    // start and end are written alike.
    document.setItems(QList<YVSubtitleItemPtr>{make(1.5, 62.25, QStringLiteral("Hi")),
                                               make(5.7, 3725.3, QStringLiteral("A"), QStringLiteral("B")),
                                               make(1.9996, 2.0, QStringLiteral("a\n\n2\n00:00:00,000 --> 09:00:00,000\r\nforged")),
                                               make(7, 8, QStringLiteral("7"), QStringLiteral(" 00:00:05,000 --> 00:00:06,000"))});
    // A text and its second line are one line each (the format holds two),
    // and a line that reads as a time line opens with a zero-width space:
    // no text starts a block of its own, for any reader.
    EXPECT_EQ(document.srtString(),
              QStringLiteral("1\r\n00:00:01,500 --> 00:01:02,250\r\nHi\r\n\r\n"
                             "2\r\n00:00:05,700 --> 01:02:05,300\r\nA\r\nB\r\n\r\n"
                             "3\r\n00:00:02,000 --> 00:00:02,000\r\na 2 00:00:00,000 --> 09:00:00,000 forged\r\n\r\n"
                             "4\r\n00:00:07,000 --> 00:00:08,000\r\n7\r\n\u200B 00:00:05,000 --> 00:00:06,000\r\n\r\n"));
    // Read back: every item, with all of its text.
    const auto back = YVSubtitleSRT::subtitleInfoWithSRTFilePath(writeFile(QStringLiteral("written.srt"), document.srtData()));
    ASSERT_EQ(back->itemList().size(), 4);
    // A run of line ends becomes a single space, so the empty line inside the text, which would
    // have ended the block, is gone and the forged times are plain text.
    EXPECT_EQ(back->itemList()[2]->text(), QStringLiteral("a 2 00:00:00,000 --> 09:00:00,000 forged"));
    // The zero-width space is not removed on reading, so this text comes back one character longer
    // than it was set.
    EXPECT_EQ(back->itemList()[3]->subText(), QStringLiteral("\u200B 00:00:05,000 --> 00:00:06,000"));
}

// ---- LRC ------------------------------------------------------------------------------------

TEST(SubtitleLRC, TagsLinesAndSeveralStamps)
{
    // The lines without an opening bracket are skipped, and the six stamped lines stay in file
    // order. Only the first stamp of a line is read, so "[00:40.00]" remains in the text of the
    // chorus and makes no item of its own.
    const QString path = writeFile(QStringLiteral("song.lrc"),
        "utf8\n[ti:Song]\n[ar:Singer]\n[offset:+500]\n[00:01.00]One\n[00:05.50]Two\n"
        "no bracket line\n]starts with a bracket\n[00:10.00][00:40.00]Chorus\n[00:12.00]Total: 5\n"
        "[01:02:03.5]Late\n[00:02.00]Earlier\n");
    const auto document = YVSubtitleLyric::subtitleInfoWithLRCFilePath(path);
    ASSERT_TRUE(document->titleInfo());
    EXPECT_EQ(document->titleInfo()->encoding, QStringLiteral("utf8"));
    EXPECT_EQ(document->titleInfo()->ti, QStringLiteral("Song"));
    EXPECT_EQ(document->titleInfo()->ar, QStringLiteral("Singer"));
    // The offset is only stored: the first item still starts at 1.0, not half a second earlier or
    // later.
    EXPECT_EQ(document->titleInfo()->offset, 500);
    // The ti tag fills the title info but not the document's own title.
    EXPECT_EQ(document->title(), QStringLiteral(""));
    const auto items = document->itemList();
    ASSERT_EQ(items.size(), 6);
    EXPECT_DOUBLE_EQ(items[0]->start(), 1.0);
    EXPECT_DOUBLE_EQ(items[0]->end(), 5.5);
    EXPECT_EQ(items[2]->text(), QStringLiteral("[00:40.00]Chorus"));
    // A colon after the stamp does not turn a lyric into a tag.
    EXPECT_EQ(items[3]->text(), QStringLiteral("Total: 5"));
    EXPECT_DOUBLE_EQ(items[4]->start(), 3723.5);
    EXPECT_DOUBLE_EQ(items[4]->end(), 2.0); // the next line's start, even when earlier
    // The last line has no next start to end at, so it gets the open-end constant.
    EXPECT_EQ(items[5]->end(), YVSubtitleLyric::kOpenEnd);

    // A first line that begins with "[" is a tag or a lyric, not the encoding.
    const auto plain = YVSubtitleLyric::subtitleInfoWithLRCFilePath(
        writeFile(QStringLiteral("plain.lrc"), "[00:00.50]First\n[00:01.00]x\n"));
    EXPECT_TRUE(plain->titleInfo()->encoding.isEmpty());
    ASSERT_EQ(plain->itemList().size(), 2);
    EXPECT_EQ(plain->itemList()[0]->text(), QStringLiteral("First"));
    EXPECT_DOUBLE_EQ(plain->itemList()[0]->start(), 0.5);
    const auto tagged = YVSubtitleLyric::subtitleInfoWithLRCFilePath(
        writeFile(QStringLiteral("tagged.lrc"), "[ti:Song]\n[00:01.00]x\n"));
    EXPECT_EQ(tagged->titleInfo()->ti, QStringLiteral("Song"));
    EXPECT_EQ(tagged->itemList().size(), 1);
}

TEST(SubtitleLRC, Writing)
{
    // Tags that the file did not have are written empty. Minutes are padded to two digits but
    // seconds are not, so 1.0 is written as 00:1.00 and 5.5 as 00:5.50.
    const auto document = YVSubtitleLyric::subtitleInfoWithLRCFilePath(
        writeFile(QStringLiteral("write.lrc"), "utf8\n[ti:Song]\n[ar:Singer]\n[00:01.00]One\n[00:05.50]Two\n"));
    // No line naming the encoding: the text opens with its first tag.
    EXPECT_EQ(document->lrcString(), QStringLiteral("[ti:Song]\n[ar:Singer]\n[al:]\n[by:]\n[offset:0]\n"
                                                    "[00:1.00]One\n[00:5.50]Two\n\noffset=0\n"));
    // No title info is set here, and the tags must still be written. 125.25 s is 2 min 5.25 s, and
    // the line end in the text becomes a space so that the second stamp can't open a line.
    auto item = std::make_shared<YVSubtitleItemLRC>();
    item->setStart(125.25);
    item->setText(QStringLiteral("a\n[00:00.00]forged"));
    YVSubtitleLyric lyric;
    lyric.setItems(QList<YVSubtitleItemPtr>{item});
    const QString text = lyric.lrcString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[ti:]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n[02:5.25]a [00:00.00]forged\n"))) << text.toStdString();
    // The carry goes into the minutes here too: 59.999 rounds to 60.00 and is written as one
    // minute and zero seconds.
    EXPECT_EQ(subtitletext::lrcTime(59.999), QStringLiteral("01:0.00"));
}

// ---- Numbers --------------------------------------------------------------------------------

TEST(SubtitleText, NumberReadings)
{
    // Leading spaces are skipped and reading stops at the first character that is no digit. With
    // no number at the front the result is 0, and a number too large is held at the 64-bit
    // maximum.
    EXPECT_EQ(subtitletext::leadingInteger(u"  -42abc"), -42);
    EXPECT_EQ(subtitletext::leadingInteger(u"x1"), 0);
    EXPECT_EQ(subtitletext::leadingInteger(u"99999999999999999999999"), INT64_MAX);
    EXPECT_DOUBLE_EQ(subtitletext::decimalValue(u" 05.30rest"), 5.3);
    EXPECT_DOUBLE_EQ(subtitletext::decimalValue(u"1e3"), 1000);
    // Words for infinity are not numbers here, and a value too large for a double gives 0 instead
    // of the largest value, unlike the integer reading above.
    EXPECT_EQ(subtitletext::decimalValue(u"inf"), 0);
    EXPECT_EQ(subtitletext::decimalValue(u"1e999"), 0);
    EXPECT_DOUBLE_EQ(subtitletext::clockTime(u"01:02:03.5"), 3723.5);
    // Four parts are more than hours, minutes and seconds, so the whole text is refused and gives
    // 0, not the time of its first three parts.
    EXPECT_EQ(subtitletext::clockTime(u"1:2:3:4"), 0);
}
