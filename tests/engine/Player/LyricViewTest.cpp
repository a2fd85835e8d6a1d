// The lyric view: which line a time shows, fonts, colours, width and placement.

#include "Core/Player/LyricView.h"
#include "Core/Subtitle/YVSubtitleSRT.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Spans = std::vector<std::pair<double, double>>;

QVariantList lyrics(const Spans& spans)
{
    QVariantList items;
    int n = 0;
    for (const auto& [begin, end] : spans)
        items.append(QVariantMap{{"beginTime", begin}, {"endTime", end}, {"string", QStringLiteral("line %1").arg(++n)},
                                 {"subString", QStringLiteral("sub %1").arg(n)}});
    return items;
}

} // namespace

TEST(LyricView, LineForATimeRunsAheadWithATolerance)
{
    struct Case {
        Spans spans;
        double time;
        int expected;
    } cases[] = {
        {{{1.0, 2.0}}, 0.85, 0},                    // t = 1.05
        {{{1.0, 2.0}, {2.0, 3.0}}, 1.8, 1},         // both hold t = 2.0: the later wins
        {{{1.0, 2.0}, {5.0, 6.0}}, 3.0, -1},
        {{{2.0, 3.0}}, 1.72, 0},                    // the second pass: hi 2.02
        {{{0.25, 0.8}}, 0, -1},                     // the second pass needs an end of at least 1
        {{{1.5, 4.0}, {4.0, 0}}, 99.5, 1},          // an open end stays shown
        {{{3.0, 3.05}, {3.2, 3.3}}, 2.97, 1},       // t = 3.17: only the second is within the tolerance
        {{{2.0, 3.11}, {3.25, 3.3}}, 2.97, 0},       // both within it: the nearer end wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(LyricView::indexForTime(c.spans, c.time), c.expected) << c.time;
}

TEST(LyricView, ShowsLyricsOrTheSubtitleWhichWins)
{
    auto view = LyricView::view();
    view->setLyrics(lyrics({{1.0, 2.0}, {2.0, 3.5}}));
    view->setCurrentTime(2.5);
    EXPECT_EQ(view->lbl01()->text(), QStringLiteral("line 2"));
    EXPECT_EQ(view->lbl02()->text(), QStringLiteral("sub 2"));
    view->setCurrentTime(10);
    EXPECT_EQ(view->lbl01()->text(), QString());
    EXPECT_FALSE(view->lyric());

    auto document = std::make_shared<YVSubtitleSRT>();
    auto item = std::make_shared<YVSubtitleItemSRT>();
    item->setStart(9.5);
    item->setEnd(11);
    item->setText(QStringLiteral("from the document"));
    document->setItems(QList<YVSubtitleItemPtr>{item});
    view->setSubtitle(document);
    view->setCurrentTime(2.5);
    EXPECT_EQ(view->lbl01()->text(), QString()); // only the document counts now
    view->setCurrentTime(10);
    EXPECT_EQ(view->subtitleItem(), item);
    EXPECT_EQ(view->lbl01()->text(), QStringLiteral("from the document"));
}

TEST(LyricView, FontsColoursWidthAndPlacement)
{
    auto view = LyricView::view();
    view->setScale(2);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20);
    view->setFont(font);
    EXPECT_EQ(view->font().pointSizeF(), 40);
    view->setSubFont(std::nullopt);
    EXPECT_EQ(view->subFont().pointSizeF(), 40);
    view->setColor(QColor(200, 10, 30));
    EXPECT_EQ(view->lbl02()->palette().color(QPalette::WindowText), QColor(200, 10, 30));
    view->changeWidth(300);
    EXPECT_EQ(view->widthConstr(), 280);
    EXPECT_EQ(view->labelHeightWithText(QString(), font), 0);
    EXPECT_GT(view->labelHeightWithText(QStringLiteral("Hello"), font), 0);

    QWidget parent;
    parent.resize(400, 300);
    view->setParent(&parent);
    view->setGeometry(10, 7, 320, 160);
    const int h = view->height();
    view->setAlignmentType(0);
    EXPECT_EQ(view->geometry().top(), 0); // at the top
    view->setAlignmentType(1);
    EXPECT_EQ(view->geometry().top(), (300 - h) / 2); // in the middle
    view->setAlignmentType(2);
    EXPECT_EQ(view->geometry().top(), 300 - h); // at the bottom
    EXPECT_EQ(view->geometry().left(), 10);
    EXPECT_EQ(view->height(), h);
    view->setAlignmentType(5);
    EXPECT_EQ(view->geometry().top(), 300 - h); // left where it is
    view->setParent(nullptr);
}
