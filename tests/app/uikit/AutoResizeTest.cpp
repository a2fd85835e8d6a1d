/*
 * Checks frame accessors that count y upwards from the parent's bottom edge, the fitting of a
 * widget to its content under an autoresizing mask, and the measuring of text. Qt counts y
 * downwards, so the height of the parent enters each vertical value, and the tests size the parent
 * before they place a child. The fitting tests set a mask and a frame, call autoSizeFit and read
 * the frame back through the same accessors.
 */
#include "uikit/AutoResize.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextEdit>

using namespace uikit;

TEST(AutoResize, FrameAccessorsAreYUp)
{
    QWidget parent;
    parent.resize(400, 250);
    QWidget view(&parent);
    // The bottom edge is 250 - 170 - 40 = 40 and the top edge 40 + 40 = 80. The odd width puts the
    // middle at 10 + 31 / 2 = 25.5, which shows that the accessors do not round to whole pixels.
    view.setGeometry(10, 170, 31, 40); // y up: bottom edge at 40
    EXPECT_FLOAT_EQ(ar_minX(&view), 10);
    EXPECT_FLOAT_EQ(ar_maxX(&view), 41);
    EXPECT_FLOAT_EQ(ar_minY(&view), 40);
    EXPECT_FLOAT_EQ(ar_maxY(&view), 80);
    EXPECT_FLOAT_EQ(ar_width(&view), 31);
    EXPECT_FLOAT_EQ(ar_height(&view), 40);
    EXPECT_FLOAT_EQ(ar_midX(&view), 25.5);
    EXPECT_FLOAT_EQ(ar_midY(&view), 60);
}

TEST(AutoResize, FitKeepsThePinnedEdges)
{
    QWidget parent;
    parent.resize(500, 300);
    QLabel label(QStringLiteral("A label of some width"), &parent);
    const QSizeF natural = sizeThatFits(&label, QSizeF(qInf(), qInf()));
    ASSERT_GT(natural.width(), 20);

    // Starting frame (y up): x 100, y 60, 200 x 50.
    const QRectF start(100, 60, 200, 50);
    // The starting frame has its right edge at 300, its top at 110 and its centre at (200, 85). A
    // margin named in the mask may change and the opposite edge is kept: with kViewMinXMargin the
    // right edge stays, so left becomes 300 - width. With both margins of an axis named, the
    // centre stays.
    struct Case {
        int mask;
        double left, bottom, width, height;
    } cases[] = {
        {kViewNotSizable, 100, 110 - natural.height(), natural.width(), natural.height()}, // left and top kept
        {kViewMinXMargin, 300 - natural.width(), 110 - natural.height(), natural.width(), natural.height()},
        {kViewMinXMargin | kViewMaxXMargin, 200 - natural.width() / 2, 110 - natural.height(), natural.width(),
         natural.height()},
        {kViewMaxYMargin, 100, 60, natural.width(), natural.height()}, // bottom kept
        {kViewMinYMargin | kViewMaxYMargin, 100, 85 - natural.height() / 2, natural.width(), natural.height()},
    };
    for (const Case& c : cases) {
        setAutoresizingMask(&label, c.mask);
        // The frame is set again for each case because autoSizeFit changed it in the one before.
        // Qt's y is 300 - 60 - 50 = 190.
        label.setGeometry(QRect(100, 300 - 60 - 50, 200, 50));
        ASSERT_EQ(QRectF(ar_minX(&label), ar_minY(&label), ar_width(&label), ar_height(&label)), start);
        autoSizeFit(&label);
        // Widget geometry is in whole pixels while the expected values can be fractions, such as
        // half a natural width, hence the tolerance of one.
        EXPECT_NEAR(ar_minX(&label), c.left, 1.0) << c.mask;
        EXPECT_NEAR(ar_minY(&label), c.bottom, 1.0) << c.mask;
        EXPECT_NEAR(ar_width(&label), c.width, 1.0) << c.mask;
        EXPECT_NEAR(ar_height(&label), c.height, 1.0) << c.mask;
    }

    // Width sizable: the horizontal extent stays, the height is measured within the width.
    QLabel wrapped(QStringLiteral("Words that wrap onto several lines when the width is small"), &parent);
    wrapped.setWordWrap(true);
    setAutoresizingMask(&wrapped, kViewWidthSizable);
    wrapped.setGeometry(QRect(30, 100, 90, 10));
    const QSizeF within = sizeThatFits(&wrapped, QSizeF(90, qInf()));
    autoSizeFit(&wrapped);
    EXPECT_EQ(ar_minX(&wrapped), 30);
    EXPECT_EQ(ar_width(&wrapped), 90);
    // The top edge, at 200 counted upwards, is kept, so the label grows downwards from its 10
    // pixels.
    EXPECT_EQ(ar_maxY(&wrapped), 300 - 100);
    EXPECT_NEAR(ar_height(&wrapped), within.height(), 1.0);
    // More than two line heights proves that the text really wrapped; a text on one line would
    // leave the checks above with little to show.
    EXPECT_GT(within.height(), 2 * QFontMetricsF(wrapped.font()).height());
}

TEST(AutoResize, TextViewsMeasureTheirText)
{
    QTextEdit view;
    // An empty text measures 0 x 0 and does not take up the width offered.
    EXPECT_EQ(tv_sizeThatFits(&view, QSizeF(200, qInf())), QSizeF(0, 0));
    view.setPlainText(QStringLiteral("A sentence long enough to need more than one line at two hundred points, "
                                     "and then some more words to be sure of it."));
    const QSizeF narrow = aspectFitSizeInWidth(&view, 200);
    const QSizeF wide = aspectFitSizeInWidth(&view, 2000);
    EXPECT_LE(narrow.width(), 200);
    EXPECT_GT(narrow.height(), wide.height());
    EXPECT_NEAR(wide.height(), QFontMetricsF(view.font()).height(), 3);
}
