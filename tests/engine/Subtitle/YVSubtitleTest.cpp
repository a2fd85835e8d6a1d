// The document model: kinds by extension, the item at a time, writers and
// converters by number, line ends, encodings and round trips between formats.

#include "Core/Subtitle/YVSubtitle.h"
#include "Core/Subtitle/YVSubtitleASS.h"
#include "Core/Subtitle/YVSubtitleLyric.h"
#include "Core/Subtitle/YVSubtitleSRT.h"

#include "SubtitleTestSupport.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <vector>

using namespace subtitletest;

namespace {

const QByteArray kSrtText = "1\n00:00:01,000 --> 00:00:02,500\nHello\n\n"
                        "2\n00:00:03,250 --> 00:00:04,750\nTop\nBottom\n\n";
const QByteArray kAss = "[Script Info]\nTitle: Demo\nScriptType: v4.00+\n\n"
                        "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour\nStyle: Default,Arial,20,&H00FFFFFF\n\n"
                        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                        "Dialogue: 0,0:00:01.00,0:00:02.50,Default,,0,0,0,,Hello\n"
                        "Dialogue: 1,0:00:03.25,0:00:04.75,Default,,0,0,0,,Top\\NBottom\n";
// The second tag closes "Hello" at 3.25; nothing follows "Top", so its end has no source in the
// file.
const QByteArray kLrc = "utf8\n[ti:Song]\n[00:01.00]Hello\n[00:03.25]Top\n";

std::shared_ptr<YVSubtitleItem> makeItem(double start, double end, const QString& text, const QString& sub = {})
{
    auto item = std::make_shared<YVSubtitleItem>();
    item->setStart(start);
    item->setEnd(end);
    item->setText(text);
    item->setSubText(sub);
    return item;
}

// Plain copies of an item's values, so readings of several documents can be kept and compared
// after the documents are gone.
struct Timed {
    double start;
    double end;
    QString text;
    QString sub;
};

std::vector<Timed> timed(const std::shared_ptr<YVSubtitle>& document)
{
    std::vector<Timed> out;
    for (const auto& item : document->itemList())
        out.push_back({item->start(), item->end(), item->text(), item->subText()});
    return out;
}

// The text in a legacy charset, through ICU's converter.
QByteArray encoded(const QString& text, const char* charset)
{
    // ICU calls do nothing once the status holds a failure, so an unknown charset passes through
    // the conversion and the close, and is caught by the one check at the end.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset, &status);
    // Four bytes for each UTF-16 unit plus 16 spare. A text that still did not fit would set a
    // failing status and come back as an empty array, not cut short.
    std::vector<char> out(size_t(text.size()) * 4 + 16);
    const int32_t n = ucnv_fromUChars(converter, out.data(), int32_t(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
    ucnv_close(converter);
    // U_SUCCESS also accepts ICU's warnings, such as a missing terminator, which does no harm
    // because n gives the length. An empty array means failure, and callers have to test for it.
    return U_SUCCESS(status) ? QByteArray(out.data(), n) : QByteArray();
}

} // namespace

TEST(YVSubtitle, KindFollowsTheExtensionInAnyCase)
{
    struct Case {
        const char* name;
        int32_t type; // 0: no document
    } cases[] = {
        {"a.SRT", 2}, {"b.Ass", 1}, {"c.ssa", 1}, {"d.lrc", 3}, {"e.lrcx", 3}, {"f.txt", 0}, {"noextension", 0},
        {"dir.srt/file", 0},
    };
    for (const Case& c : cases) {
        // This test writes none of these files: the name is enough to get a document or null. In
        // "dir.srt/file" the dot belongs to the folder, so it does not count as an extension.
        const QString path = scratch().path() + u'/' + QString::fromLatin1(c.name);
        const auto document = YVSubtitle::subtitleInfoWithFilePath(path);
        ASSERT_EQ(document != nullptr, c.type != 0) << c.name;
        if (document)
            EXPECT_EQ(document->type(), c.type) << c.name;
    }
    // The content decides nothing: SubRip text in a ".ass" file yields no ASS items.
    const auto misnamed = YVSubtitle::subtitleInfoWithFilePath(writeFile(QStringLiteral("srt-inside.ass"), kSrtText));
    ASSERT_TRUE(misnamed);
    // The kind stays 1 (ASS), and the reader finds no events in the SubRip text, which gives an
    // empty document and not a null one.
    EXPECT_EQ(misnamed->type(), 1);
    EXPECT_TRUE(misnamed->itemList().isEmpty());
}

TEST(YVSubtitle, ItemForTimeTakesTheFirstItemWithBothBoundsInclusive)
{
    YVSubtitle document;
    // A document without items answers null for any time, here before setItems has been called.
    EXPECT_EQ(document.itemForTime(1), nullptr);
    auto a = makeItem(1.5, 2.5, QStringLiteral("a"));
    auto b = makeItem(2.0, 4.0, QStringLiteral("b"));
    document.setItems(QList<YVSubtitleItemPtr>{a, b});
    // The float arguments are halves and quarters, which binary floats hold exactly, so the
    // comparisons at 1.5 and 2.5 really hit the bounds and not a rounded neighbour.
    EXPECT_EQ(document.itemForTime(1.0f), nullptr);
    EXPECT_EQ(document.itemForTime(1.5f), a);
    EXPECT_EQ(document.itemForTime(2.25f), a); // overlap: the earlier in the list
    EXPECT_EQ(document.itemForTime(2.5f), a);  // exactly at the end
    // At 3.0 the first item is over (it ends at 2.5), so the search goes on to b, which runs from
    // 2.0 to 4.0.
    EXPECT_EQ(document.itemForTime(3.0f), b);
    EXPECT_EQ(document.itemForTime(4.5f), nullptr);
}

TEST(YVSubtitle, DispatchByNumberAndConversion)
{
    auto base = std::make_shared<YVSubtitle>();
    // The formats are 1 (ASS), 2 (SubRip) and 3 (LRC). For 0 the writer gives a null string, while
    // the converter hands back the document itself, as it does for 4.
    EXPECT_TRUE(base->stringForType(0).isNull());
    EXPECT_EQ(base->subtitleForType(0), base);
    EXPECT_EQ(base->subtitleForType(4), base);

    const auto srt = YVSubtitleSRT::subtitleInfoWithSRTFilePath(writeFile(QStringLiteral("dispatch.srt"), kSrtText));
    // Conversion to the format a document already has returns the same object, not a copy, so
    // changes to the result would show in the source.
    EXPECT_EQ(srt->srtSubtitle(), srt);
    // Writers do not convert: ASS text of a SubRip document is the generic one.
    EXPECT_EQ(srt->stringForType(1), srt->YVSubtitle::assString());
    EXPECT_EQ(srt->dataForType(2), srt->srtString().toUtf8());

    const auto ass = YVSubtitleASS::subtitleInfoWithASSFilePath(writeFile(QStringLiteral("dispatch.ass"), kAss));
    const auto converted = ass->subtitleForType(2);
    // A change of format builds a second document whose items are of the target's own item class.
    ASSERT_NE(converted, ass);
    EXPECT_EQ(converted->type(), 2);
    ASSERT_EQ(converted->itemList().size(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<YVSubtitleItemSRT>(converted->itemList()[1]));
    EXPECT_EQ(converted->itemList()[1]->subText(), QStringLiteral("Bottom"));
    // The layer comes from the second Dialogue line of kAss. SubRip text has no place for it, but
    // the converted item still carries it.
    EXPECT_EQ(converted->itemList()[1]->layer(), 1u);
    EXPECT_EQ(ass->itemList().size(), 2); // the source keeps its items

    // The source is a temporary that dies at the end of this statement, so everything checked
    // below must belong to the result. Even without items it has a script info, with the timer at
    // 0.
    const auto empty = std::make_shared<YVSubtitleSRT>()->assSubtitle();
    auto* emptyAss = dynamic_cast<YVSubtitleASS*>(empty.get());
    ASSERT_TRUE(emptyAss && emptyAss->scriptInfo());
    EXPECT_EQ(emptyAss->scriptInfo()->timer, 0);

    const auto lyric = srt->lrcSubtitle();
    auto* lrc = dynamic_cast<YVSubtitleLyric*>(lyric.get());
    ASSERT_TRUE(lrc && lrc->titleInfo());
    // SubRip text holds no title; this one is the source file's name without its extension,
    // "dispatch" from dispatch.srt.
    EXPECT_EQ(lrc->titleInfo()->ti, QStringLiteral("dispatch"));
    EXPECT_EQ(lrc->titleInfo()->encoding, QStringLiteral("utf8"));
}

TEST(YVSubtitle, EveryReaderTakesLfCrLfAndCrLineEnds)
{
    struct Format {
        const char* extension;
        QByteArray text;
    } formats[] = {{"srt", kSrtText}, {"ass", kAss}, {"lrc", kLrc}};
    for (const Format& format : formats) {
        // Filled by the first line end, CR LF; the LF and CR readings of the same format are then
        // compared with it.
        std::vector<Timed> reference;
        for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
            // The size is part of the name because CR LF and CR both start with code 13: the srt
            // files are ends-2-13, ends-1-10 and ends-1-13.
            const QString name = QStringLiteral("ends-%1-%2.%3").arg(end.size()).arg(int(end[0])).arg(format.extension);
            const auto document = YVSubtitle::subtitleInfoWithFilePath(writeFile(name, withLineEnds(format.text, end)));
            ASSERT_TRUE(document);
            const std::vector<Timed> items = timed(document);
            // Stops the test on a wrong count, which also keeps index i valid in both lists
            // further down.
            ASSERT_EQ(items.size(), 2u) << name.toStdString();
            for (const Timed& t : items) {
                // A reader that split at LF alone would leave a CR at the end of each text from a
                // CR LF file.
                EXPECT_FALSE(t.text.contains(u'\r')) << name.toStdString();
                EXPECT_FALSE(t.sub.contains(u'\r')) << name.toStdString();
            }
            if (reference.empty()) {
                reference = items;
                continue;
            }
            for (size_t i = 0; i < items.size(); ++i) {
                EXPECT_DOUBLE_EQ(items[i].start, reference[i].start) << name.toStdString();
                EXPECT_DOUBLE_EQ(items[i].end, reference[i].end) << name.toStdString();
                EXPECT_EQ(items[i].text, reference[i].text) << name.toStdString();
            }
        }
    }
}

TEST(YVSubtitle, EncodingsAreDetectedAndDecoded)
{
    // All the accented letters exist in Latin-1, so toLatin1() loses nothing. The same letter
    // still differs in bytes: "é" is E9 there and C3 A9 in UTF-8.
    const QString text = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,500\r\nÇa été très élégant, déjà à côté\r\n\r\n");
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"utf8.srt", text.toUtf8()},
        {"utf8bom.srt", "\xEF\xBB\xBF" + text.toUtf8()},
        {"utf16le.srt", QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringConverter::Utf16LE)(text)},
        {"utf16be.srt", QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringConverter::Utf16BE)(text)},
        {"latin1.srt", text.toLatin1()},
    };
    for (const Case& c : cases) {
        const auto document = YVSubtitle::subtitleInfoWithFilePath(writeFile(QString::fromLatin1(c.name), c.bytes));
        ASSERT_EQ(document->itemList().size(), 1) << c.name;
        EXPECT_EQ(document->itemList()[0]->text(), QStringLiteral("Ça été très élégant, déjà à côté")) << c.name;
        // Every writer produces UTF-8 without a byte-order mark.
        EXPECT_FALSE(document->data().startsWith("\xEF\xBB\xBF")) << c.name;
    }

    // Files as users' programs save them: the legacy Chinese, Japanese and
    // Western charsets and UTF-16 without a mark, for short cues (which the
    // charset statistics cannot tell apart) and longer ones.
    struct Legacy {
        const char* charset;
        QString text;
    } legacy[] = {
        {"GBK", QStringLiteral("字幕")},
        {"GBK", QStringLiteral("你好世界")},
        {"GBK", QStringLiteral("你好，世界。这是一个测试字幕，我们明天见。")},
        {"Big5", QStringLiteral("字幕測試")},
        {"Big5", QStringLiteral("謝謝你們")},
        {"Big5", QStringLiteral("這是一個測試字幕，謝謝你們，我們明天見。")},
        {"Shift_JIS", QStringLiteral("字幕です")},
        {"Shift_JIS", QStringLiteral("こんにちは、これはテストの字幕です。")},
        {"ISO-8859-1", QStringLiteral("Größe")},
        {"ISO-8859-1", QStringLiteral("déjà vu")},
        {"UTF-16LE", QStringLiteral("你好，世界")},
        {"UTF-16BE", QStringLiteral("Ça été très élégant")},
    };
    for (const Legacy& c : legacy) {
        // The text under test sits in an ASCII frame of numbers, times and a second cue. In GBK
        // "字幕" leaves just four bytes outside ASCII for the detection to work with.
        const QString file = QStringLiteral("1\r\n00:00:01,000 --> 00:00:02,500\r\n%1\r\n\r\n"
                                            "2\r\n00:00:03,000 --> 00:00:04,000\r\nEnd\r\n\r\n")
                                 .arg(c.text);
        const QByteArray bytes = encoded(file, c.charset);
        // Without this check a failed conversion would hand the reader an empty file and look like
        // a fault of the detection.
        ASSERT_FALSE(bytes.isEmpty()) << c.charset;
        const auto document = YVSubtitle::subtitleInfoWithFilePath(writeFile(QStringLiteral("legacy.srt"), bytes));
        // Both cues have to be found, so the time lines must decode as well, which in UTF-16 take
        // two bytes for each character.
        ASSERT_EQ(document->itemList().size(), 2) << c.charset << " " << c.text.toStdString();
        EXPECT_EQ(document->itemList()[0]->text(), c.text) << c.charset;
    }

    // Lyric files are UTF-8 only: anything else reads as no items.
    const auto lyric = YVSubtitle::subtitleInfoWithFilePath(
        writeFile(QStringLiteral("latin1.lrc"), QStringLiteral("utf8\n[00:01.00]déjà\n").toLatin1()));
    // In Latin-1 "é" is the byte E9, and the "j" after it cannot continue a UTF-8 sequence. The
    // whole file is refused, although its tag is plain ASCII.
    EXPECT_TRUE(lyric->itemList().isEmpty());
}

TEST(YVSubtitle, RoundTripThroughEveryFormat)
{
    // Times on exact halves and quarters survive every format's precision.
    auto document = std::make_shared<YVSubtitleSRT>();
    document->setTitle(QStringLiteral("trip"));
    // The first item ends exactly where the second starts, at 3.25. LRC takes an end from the next
    // start, so that end comes back right on all nine routes.
    document->setItems(QList<YVSubtitleItemPtr>{makeItem(1.5, 3.25, QStringLiteral("One, two")),
                                                makeItem(3.25, 7.75, QStringLiteral("Three"), QStringLiteral("Four"))});
    const char* extensions[] = {"ass", "srt", "lrc"};
    for (const char* from : extensions) {
        for (const char* to : extensions) {
            const int32_t fromType = QByteArray(from) == "ass" ? 1 : QByteArray(from) == "srt" ? 2 : 3;
            const int32_t toType = QByteArray(to) == "ass" ? 1 : QByteArray(to) == "srt" ? 2 : 3;
            // Writing does not convert, so the one SubRip document serves as the source for each
            // starting format.
            const QString first = writeFile(QStringLiteral("trip1.%1").arg(from), document->dataForType(fromType));
            const auto read = YVSubtitle::subtitleInfoWithFilePath(first);
            // The conversion happens here, on the document read back: data() then writes in the
            // new document's own format. The names trip1 and trip2 keep the two files apart when
            // both formats are the same.
            const QString second = writeFile(QStringLiteral("trip2.%1").arg(to), read->subtitleForType(toType)->data());
            const auto back = YVSubtitle::subtitleInfoWithFilePath(second);
            const std::string label = std::string(from) + " -> " + to;
            const std::vector<Timed> items = timed(back);
            ASSERT_EQ(items.size(), 2u) << label;
            EXPECT_DOUBLE_EQ(items[0].start, 1.5) << label;
            EXPECT_DOUBLE_EQ(items[1].start, 3.25) << label;
            // The comma checks that the ASS reader does not cut the Text column at it.
            EXPECT_EQ(items[0].text, QStringLiteral("One, two")) << label;
            EXPECT_EQ(items[1].text, QStringLiteral("Three")) << label;
            // LRC keeps no ends of its own and no second lines.
            const bool lrcOnTheWay = QByteArray(from) == "lrc" || QByteArray(to) == "lrc";
            EXPECT_DOUBLE_EQ(items[0].end, 3.25) << label;
            // Once LRC is on the route the last end and the second line are lost, so these two
            // checks run for four of the nine pairs: ASS and SubRip in either order or twice.
            if (!lrcOnTheWay) {
                EXPECT_DOUBLE_EQ(items[1].end, 7.75) << label;
                EXPECT_EQ(items[1].sub, QStringLiteral("Four")) << label;
            }
        }
    }
}
