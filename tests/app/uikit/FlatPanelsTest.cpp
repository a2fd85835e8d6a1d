// The self-painted panels against the style sheets they stand for: each is
// drawn beside a widget of the same size carrying the sheet, on the same
// opaque ground, and the two grabs must match pixel for pixel.
#include "uikit/FlatPanels.h"

#include "support/TestSupport.h"

#include "UiEvents.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

namespace {

// An opaque ground of a colour far from the defaults, holding `child` at an odd offset.
struct Ground {
    // The member lives inside the struct by value, so every child parented to it is deleted when
    // the Ground goes out of scope at the end of a loop pass.
    QWidget widget;
    // The colour is set through the palette because a style sheet on the parent would also apply
    // to the children being compared. autoFillBackground is needed for the palette colour to be
    // painted at all.
    explicit Ground(const QSize& size)
    {
        widget.resize(size);
        QPalette look = widget.palette();
        look.setColor(QPalette::Window, QColor(0x18, 0x17, 0x19));
        widget.setPalette(look);
        widget.setAutoFillBackground(true);
    }
    // Grabbing the parent renders the child on top of the ground, so translucent fills and blended
    // corners are compared as they finally look. Format_RGB32 gives both grabs the same pixel
    // layout, without an alpha channel that could differ.
    QImage grab() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// The size is given in pixels rather than points, so the glyphs do not change with the screen's
// resolution. Both widgets of a pair must get this same font, or the text alone would make the
// pictures differ.
QFont testFont()
{
    QFont font(testsupport::testFontFamily());
    font.setPixelSize(13);
    return font;
}

// Sizes that differ give -1 rather than a count, so a comparison with 0 fails for them too and no
// pixel outside the smaller image is read. Each comparison adds 0 or 1 to the count.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The alpha is written on the 0 to 255 scale, as the other channels are: QColor(255, 255, 255, 20)
// becomes rgba(255,255,255,20).
QString sheetColor(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

// Each case builds one button styled by a sheet and one FilledButton, gives them the same text,
// font and place, and compares the grabs of their grounds.
TEST(FilledButton, MatchesTheStyleSheetItStandsFor)
{
    ASSERT_FALSE(testsupport::testFontFamily().isEmpty());
    // Rounding depends on the radius against the size: in the last case twice 12 is 24, more than
    // the height of 20, so the corners are square. The 61 by 23 case needs only 8 and keeps its
    // curves.
    struct Case {
        QSize size;
        QColor fill;
        qreal radius;
        QColor title;
    } cases[] = {
        {{192, 36}, QColor(0xc0, 0x4c, 0xf8), 6, QColor(255, 255, 255, 221)}, // opaque, as "Open Project"
        {{112, 112}, QColor(255, 255, 255, 20), 6, Qt::white},               // the translucent "+" tile
        {{61, 23}, QColor(255, 255, 255, 41), 4, QColor(20, 200, 90)},       // odd sizes, a small radius
        {{90, 20}, QColor(0, 0, 0, 51), 12, Qt::white},                      // corners too large: square
    };
    for (const Case& c : cases) {
        // The extra 11 by 7 leaves bare ground around the button placed at (5, 3): 5 to the left,
        // 6 to the right, 3 above and 4 below. For the 61 by 23 case the ground is 72 by 30.
        Ground sheet(c.size + QSize(11, 7)), painted(c.size + QSize(11, 7));
        auto* reference = new QPushButton(QStringLiteral("Open Jq"), &sheet.widget);
        reference->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: %2px; color: %3; }")
                                     .arg(sheetColor(c.fill))
                                     .arg(c.radius)
                                     .arg(sheetColor(c.title)));
        // Held as a QPushButton pointer so that the braced list in the loop below has a single
        // element type.
        QPushButton* button = new FilledButton(c.fill, c.radius, c.title, &painted.widget);
        button->setText(QStringLiteral("Open Jq"));
        for (QPushButton* b : {reference, button}) {
            b->setFont(testFont());
            b->setGeometry(QRect(QPoint(5, 3), c.size));
        }
        EXPECT_EQ(differingPixels(sheet.grab(), painted.grab()), 0) << c.size.width() << "x" << c.size.height();
    }
}

// The expected picture fills the rounded path directly with an antialiased painter; the other goes
// through fillPanel(), which is also handed a widget whose parent carries the ground. Neither
// widget is painted: they only supply the palette and the parent chain.
TEST(FlatPanels, ThePanelFillIsTheTranslucentFillOnAnyGround)
{
    // Over a ground of one colour the corners alone are blended; over none
    // known (a translucent ground) the whole outline is.
    const QRect box(3, 2, 57, 41);
    for (const QColor ground : {QColor(0x18, 0x17, 0x19), QColor(0, 0, 0, 100)}) {
        for (const QColor fill : {QColor(255, 255, 255, 20), QColor(200, 40, 90, 140), QColor(10, 10, 10, 255)}) {
            QWidget host;
            host.resize(64, 48);
            QPalette look = host.palette();
            look.setColor(QPalette::Window, ground);
            host.setPalette(look);
            host.setAutoFillBackground(true);
            // The child sets no background of its own; the fill and the palette colour are set on
            // the host.
            QWidget child(&host);
            QImage expected(64, 48, QImage::Format_RGB32), drawn(64, 48, QImage::Format_RGB32);
            // Both images start from the first ground's colour in every pass. With the second,
            // translucent ground the palette therefore disagrees with the pixels, and a fill
            // worked out from the palette's black would show up as differing pixels.
            for (QImage* image : {&expected, &drawn})
                image->fill(QColor(0x18, 0x17, 0x19));
            {
                // The block ends the painter before the image is read for the comparison.
                QPainter painter(&expected);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(uikit::roundedPanelPath(QRectF(box), 7), fill);
            }
            {
                QPainter painter(&drawn);
                uikit::fillPanel(painter, &child, box, fill, 7);
            }
            EXPECT_EQ(differingPixels(expected, drawn), 0) << ground.name(QColor::HexArgb).toStdString() << " "
                                                           << fill.name(QColor::HexArgb).toStdString();
        }
    }
    // With no widget there is no ground to mix with, so the colour must come back unchanged, its
    // alpha of 4 included.
    EXPECT_EQ(uikit::colorOverGround(nullptr, QColor(1, 2, 3, 4)), QColor(1, 2, 3, 4));
    EXPECT_EQ(uikit::roundedPanelPath(QRectF(0, 0, 30, 13), 7).boundingRect(), QRectF(0, 0, 30, 13));
    // Five elements are one move and four lines, a closed rectangle. A rounded corner would add
    // three elements for each curve.
    EXPECT_EQ(uikit::roundedPanelPath(QRectF(0, 0, 30, 13), 7).elementCount(), 5); // 14 > 13: square
}

// The first half compares pictures for fixed values; the second sends mouse events to a single bar
// and checks the values and handle positions that result.
TEST(ThinScrollBar, DrawsAndMovesAsTheStyleSheetBar)
{
    const QString sheet = QStringLiteral(
        " QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
        " QScrollBar::handle { background: rgba(255,255,255,60); border-radius: 4px; min-height: 24px; }"
        " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
        " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }");
    // The handle's length is page × height / (maximum + page). For the third case that is 90 × 157
    // / 150, about 94, with the value at its maximum and so the handle at the bottom. For the last
    // it is 120 × 240 / 40120, under one pixel, so the least height of 24 applies.
    struct Case {
        int height, maximum, page, value;
    } cases[] = {{301, 1000, 100, 0}, {301, 1000, 100, 437}, {157, 60, 90, 60}, {240, 40000, 120, 12345}};
    for (const Case& c : cases) {
        Ground styled(QSize(19, c.height + 6)), painted(QSize(19, c.height + 6));
        auto* reference = new QScrollBar(Qt::Vertical, &styled.widget);
        reference->setStyleSheet(sheet);
        QScrollBar* bar = new ThinScrollBar(Qt::Vertical, &painted.widget);
        EXPECT_EQ(bar->sizeHint().width(), reference->sizeHint().width());
        for (QScrollBar* b : {reference, bar}) {
            b->setRange(0, c.maximum);
            b->setPageStep(c.page);
            b->setValue(c.value);
            b->setGeometry(7, 3, 8, c.height);
        }
        EXPECT_EQ(differingPixels(styled.grab(), painted.grab()), 0) << c.height << " " << c.value;
    }

    // Dragging the handle moves the value by the pointer's share of the free run; a press beside it pages.
    Ground ground(QSize(20, 320));
    // The bar is a local declared after its parent, so it is destroyed first and detaches itself.
    // In the opposite order the parent would try to delete an object on the stack.
    ThinScrollBar bar(Qt::Vertical, &ground.widget);
    bar.setGeometry(5, 10, 8, 301);
    bar.setRange(0, 1000);
    bar.setPageStep(100);
    const QRect handle = bar.handleRect();
    EXPECT_EQ(handle, QRect(0, 0, 8, 27)); // 100 × 301 / 1100, above the 24-point least
    int moved = 0;
    QObject::connect(&bar, &QScrollBar::valueChanged, [&moved] { ++moved; });
    // The press at y 10 falls inside the handle, which covers 0 to 26, so it starts a drag instead
    // of paging.
    uievents::press(&bar, QPointF(4, 10));
    EXPECT_TRUE(bar.isSliderDown());
    uievents::drag(&bar, QPointF(4, 10 + 137));
    uievents::release(&bar, QPointF(4, 10 + 137));
    EXPECT_FALSE(bar.isSliderDown());
    // The free run is 301 - 27 = 274, and 137 is half of it, so the value becomes 500. The
    // handle's top must then map back to 137.
    EXPECT_EQ(bar.value(), QStyle::sliderValueFromPosition(0, 1000, 137, 301 - 27));
    EXPECT_EQ(bar.handleRect().top(), 137);
    const int dragged = bar.value();
    // The handle now covers 137 to 163, so a press at 290 lies below it and adds one page step,
    // 500 to 600. The later press at 2 lies above it and takes the step back.
    uievents::press(&bar, QPointF(4, 290));
    uievents::release(&bar, QPointF(4, 290));
    EXPECT_EQ(bar.value(), dragged + 100);
    uievents::press(&bar, QPointF(4, 2));
    uievents::release(&bar, QPointF(4, 2));
    EXPECT_EQ(bar.value(), dragged);
    // One change is due for the drag and one for each of the two page steps. A drag may report
    // more on its way, hence a lower bound.
    EXPECT_GE(moved, 3);
}

// The two fields are compared twice, first empty with the placeholder showing and then with text,
// because the two are drawn in different colours.
TEST(RoundedLineEdit, MatchesTheStyleSheetField)
{
    ASSERT_FALSE(testsupport::testFontFamily().isEmpty());
    Ground styled(QSize(203, 31)), painted(QSize(203, 31));
    auto* reference = new QLineEdit(&styled.widget);
    reference->setFrame(false);
    reference->setStyleSheet(QStringLiteral(
        "QLineEdit { background: rgba(0,0,0,51); border-radius: 6px; padding: 2px 10px; color: rgba(255,255,255,222); }"));
    auto* rounded = new RoundedLineEdit(QColor(0, 0, 0, 51), 6, &painted.widget);
    // The margins run left, top, right, bottom, while the sheet's padding names the vertical 2px
    // first and the horizontal 10px second; both describe the same inset.
    rounded->setTextMargins(10, 2, 10, 2);
    rounded->setTextColor(QColor(255, 255, 255, 222));
    QLineEdit* field = rounded;
    for (QLineEdit* f : {reference, field}) {
        f->setFont(testFont());
        f->setPlaceholderText(QStringLiteral("Search Jq"));
    }
    // The height each asks for sets the row it sits in.
    EXPECT_EQ(field->sizeHint().height(), reference->sizeHint().height());
    // Each field takes the height from its own size hint, so a wrong hint would also show in the
    // pictures below.
    for (QLineEdit* f : {reference, field})
        f->setGeometry(QRect(QPoint(9, 4), QSize(180, f->sizeHint().height())));
    EXPECT_EQ(differingPixels(styled.grab(), painted.grab()), 0) << "hint";
    for (QLineEdit* f : {reference, field})
        f->setText(QStringLiteral("Holiday 7"));
    EXPECT_EQ(differingPixels(styled.grab(), painted.grab()), 0) << "text";
}
