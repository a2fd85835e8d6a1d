// The importer of subtitle files into item dictionaries.

#include "Core/Subtitle/VESubtitles.h"

#include "SubtitleTestSupport.h"

#include <gtest/gtest.h>

using namespace subtitletest;

namespace {

using D = VESubtitleDictionary;

// QList::value gives an empty QVariant when i is out of range, so a missing item reads as an empty
// map and the checks fail on values instead of stopping inside Qt.
QVariantMap at(const QVariantList& items, int i)
{
    return items.value(i).toMap();
}

} // namespace

TEST(VESubtitles, LyricItems)
{
    // The tag is well formed, yet a text of a single line yields no item; the next text therefore
    // has a "utf8" line ahead of its first tag.
    EXPECT_TRUE(VESubtitles::lyricInfoForLyricText(QStringLiteral("[00:01.00]only the first line")).isEmpty());
    const QVariantList items = VESubtitles::lyricInfoForLyricText(
        QStringLiteral("utf8\r\n[00:01.50]A\r\nno tag\r\n]odd\r\n[00:04.00]B\r\n[01:02:03.5][00:05.00]C"));
    ASSERT_EQ(items.size(), 3);
    EXPECT_DOUBLE_EQ(D::beginTime(at(items, 0)), 1.5);
    EXPECT_DOUBLE_EQ(D::endTime(at(items, 0)), 4.0);
    EXPECT_EQ(D::string(at(items, 1)).toString(), QStringLiteral("B"));
    // An item ends where the next one starts, and hours are accepted: 01:02:03.5 is 3600 + 120 +
    // 3.5 = 3723.5.
    EXPECT_DOUBLE_EQ(D::endTime(at(items, 1)), 3723.5);
    // The first tag of a line gives the time; the second stays in the text.
    EXPECT_EQ(D::string(at(items, 2)).toString(), QStringLiteral("[00:05.00]C"));
    // With no following item there is no end to take, so the key is left out and the getter reads
    // 0.
    EXPECT_FALSE(at(items, 2).contains("endTime"));
    EXPECT_EQ(D::endTime(at(items, 2)), 0);
    EXPECT_FALSE(at(items, 0).contains("subString"));
    EXPECT_EQ(D::speaker(at(items, 0)), 0u);
}

TEST(VESubtitles, SubRipAndAssItemsWhateverTheLineEnds)
{
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const QString srt = QString::fromLatin1(withLineEnds(
            "1\n00:00:01,000 --> 00:00:02,500\nHello\nWorld\nDropped\n\n2\n00:00:03,000 --> 00:00:04,000\n\n"
            "3\n00:00:05,250 --> 00:00:06,750\nLast\n", end));
        const QVariantList items = VESubtitles::lyricInfoForSRTText(srt);
        // Three cues give two items: the one with an empty text is skipped, so index 1 is cue 3.
        ASSERT_EQ(items.size(), 2) << int(end[0]);
        EXPECT_DOUBLE_EQ(D::beginTime(at(items, 0)), 1.0);
        EXPECT_DOUBLE_EQ(D::endTime(at(items, 0)), 2.5);
        EXPECT_EQ(D::subString(at(items, 0)).toString(), QStringLiteral("World"));
        EXPECT_EQ(D::subString(at(items, 1)).toString(), QStringLiteral(""));
        EXPECT_DOUBLE_EQ(D::endTime(at(items, 1)), 6.75);

        const QString ass = QString::fromLatin1(withLineEnds(
            "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
            "Comment: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,no\n"
            "Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0,,{\\i1}Hi, there\\NSecond\\NThird\n"
            "Dialogue: 0,0:00:01.00,0:00:03.00,Default,,0,0,0\n", end));
        const QVariantList events = VESubtitles::lyricInfoForASSText(ass);
        // The Comment line and the Dialogue that stops before its Text column add no event.
        ASSERT_EQ(events.size(), 1);
        EXPECT_DOUBLE_EQ(D::endTime(at(events, 0)), 3.0);
        // Text is the last of ten columns, so its comma does not split it; the {\i1} override is
        // removed and \N starts the second line.
        EXPECT_EQ(D::string(at(events, 0)).toString(), QStringLiteral("Hi, there"));
        EXPECT_EQ(D::subString(at(events, 0)).toString(), QStringLiteral("Second"));
    }
}

TEST(VESubtitles, FilesByExtension)
{
    const QString srt = writeFile(QStringLiteral("import.SRT"), "1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n");
    EXPECT_EQ(VESubtitles::fetchSubtitlesInfoWithFile(srt).size(), 1);
    // The bytes are those of import.SRT, so the extension alone makes the difference.
    const QString txt = writeFile(QStringLiteral("import.txt"), "1\r\n00:00:01,000 --> 00:00:02,000\r\nx\r\n");
    EXPECT_TRUE(VESubtitles::fetchSubtitlesInfoWithFile(txt).isEmpty());
    EXPECT_TRUE(VESubtitles::fetchSubtitlesInfoWithFile(scratch().path() + QStringLiteral("/missing.lrc")).isEmpty());
    EXPECT_EQ(D::showIndex(QVariantMap{{"showIndex", 4}}), 4u);
}
