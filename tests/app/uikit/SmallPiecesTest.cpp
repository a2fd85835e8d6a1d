/*
 * Checks a set of small widgets and image helpers: a header strip with draggable columns, a view
 * with rounded corners, a chainable button, JPEG saving, an overlay scroller and a text field with
 * its own delegate. Widgets are mostly left unshown, so the tests call layout steps directly, send
 * synthetic events or render into an image. Reordering is read back through the column widths, and
 * the text field's calls through a recording delegate.
 */
#include "uikit/BaseButton.h"
#include "uikit/CustomCornerView.h"
#include "uikit/CustomTableHeadView.h"
#include "uikit/ImageHelpers.h"
#include "uikit/InputField.h"
#include "uikit/VEOverlayScrollView.h"
#include "uikit/ZBaseScroller.h"

#include "support/TestSupport.h"

#include "UiEvents.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImageReader>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Builds the dictionary that the header strip takes for one column; order() later reads the width
// back from it.
QVariantMap column(const char* title, double width)
{
    return {{QStringLiteral("title"), QString::fromLatin1(title)}, {QStringLiteral("width"), width}};
}

// Identifies a column by a tenth of its width, so a width of 120 gives 12. The columns in a test
// therefore need different widths.
std::vector<qint32> order(const CustomTableHeadView& head)
{
    // The columns' titles by place, as their first letters' indices.
    std::vector<qint32> result;
    // The tag index follows the current place, so after a reorder, asking for 0 gives the cell
    // that is now leftmost.
    for (qint32 place = 0; place < qint32(head.cells().size()); ++place)
        result.push_back(head.viewWithTagIndex(place)->columnDict().value(QStringLiteral("width")).toInt() / 10);
    return result;
}

} // namespace

TEST(CustomTableHeadView, LaysOutAndReordersByDragging)
{
    CustomTableHeadView head;
    head.resize(500, 28);
    head.updateWithColumnsArr({column("Name", 100), column("Size", 80), column("Date", 120)});
    std::vector<int> xs;
    for (qint32 i = 0; i < 3; ++i)
        xs.push_back(head.viewWithTagIndex(i)->x());
    // A cell starts where the widths before it end: 0, 100, 100 + 80 = 180.
    EXPECT_EQ(xs, (std::vector<int>{0, 100, 180}));

    // Widths 0, 10, 20, 30 stand for the columns 0 to 3 (widths in tens of points).
    const auto fresh = [&] {
        // The left edges are 0, 100, 210 and 330, and the last cell ends at 460, which leaves 40
        // points of the strip empty.
        head.updateWithColumnsArr({column("a", 100), column("b", 110), column("c", 120), column("d", 130)});
    };
    fresh();
    // Dragging is switched on once and stays on when fresh() replaces the columns.
    head.setDragEnabled(true);
    // The first column dropped right of the third's middle (210 + 60).
    uievents::press(&head, QPointF(10, 10));
    uievents::drag(&head, QPointF(290, 10));
    uievents::release(&head, QPointF(290, 10));
    // 290 is past 270, so the first column goes behind the third and the two it passed move one
    // place left.
    EXPECT_EQ(order(head), (std::vector<qint32>{11, 12, 10, 13}));
    EXPECT_EQ(head.viewWithTagIndex(0)->x(), 0);

    fresh();
    uievents::press(&head, QPointF(10, 10));
    // 230 is already beyond the second column, which ends at 210, but short of 270, and the order
    // stays as it was.
    uievents::release(&head, QPointF(230, 10)); // left of the third's middle: no change
    EXPECT_EQ(order(head), (std::vector<qint32>{10, 11, 12, 13}));

    fresh();
    uievents::press(&head, QPointF(400, 10)); // the last column
    // No drag event comes in between: the place is decided from the release point alone, and 120
    // is left of 155, so the column lands before the second.
    uievents::release(&head, QPointF(120, 10)); // left of the second's middle (100 + 55)
    EXPECT_EQ(order(head), (std::vector<qint32>{10, 13, 11, 12}));

    // A drag far right stops the cell's left edge at the strip's width.
    fresh();
    uievents::press(&head, QPointF(10, 10));
    uievents::drag(&head, QPointF(2000, 10));
    // The dragged cell is still found at index 0, since places change on release and not during
    // the drag.
    EXPECT_EQ(head.viewWithTagIndex(0)->x(), 500);
    uievents::release(&head, QPointF(2000, 10));

    // Without dragging nothing moves; a press on empty space moves nothing either.
    fresh();
    // 480 lies past the end of the last column at 460, so the press takes hold of no cell.
    uievents::press(&head, QPointF(480, 10));
    uievents::release(&head, QPointF(20, 10));
    EXPECT_EQ(order(head), (std::vector<qint32>{10, 11, 12, 13}));
    head.setDragEnabled(false);
    uievents::press(&head, QPointF(10, 10));
    uievents::release(&head, QPointF(290, 10));
    EXPECT_EQ(order(head), (std::vector<qint32>{10, 11, 12, 13}));
}

TEST(CustomCornerView, RoundsOnlyTheGivenCorners)
{
    CustomCornerView view;
    view.resize(60, 40);
    view.drawFillColor = QColor(200, 30, 90);
    view.rightTopValue = 8;
    view.rightBottomValue = 8;
    // The colour and radii are set directly, and refreshCorner() comes after the last of them.
    view.refreshCorner();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this the alpha checks on the corners would
    // prove nothing.
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the rounded
    // corners.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The left corners have no radius and are filled up to the outermost pixel, while with a
    // radius of 8 the right ones stay transparent.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(200, 30, 90));
    EXPECT_EQ(image.pixelColor(0, 39), QColor(200, 30, 90));
    EXPECT_EQ(image.pixelColor(59, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(59, 39).alpha(), 0);
    EXPECT_EQ(image.pixelColor(55, 20), QColor(200, 30, 90));

    // No fill colour is set here, so nothing is painted.
    CustomCornerView clear;
    clear.resize(20, 20);
    QImage none(clear.size(), QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    clear.render(&none, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(none.pixelColor(10, 10).alpha(), 0);
}

TEST(BaseButton, ChainedTitleAndStateImages)
{
    BaseButton button;
    // The setters return the button, which allows the chain; apply() is called before the
    // attributed title is read.
    button.setATString(QStringLiteral("Rename"))->setATColor(QColor(Qt::yellow))->setATFont(QFont(QStringLiteral("Sans"), 9));
    button.apply();
    ASSERT_TRUE(button.attributedTitle());
    EXPECT_EQ(button.attributedTitle()->string(), QStringLiteral("Rename"));
    EXPECT_EQ(button.attributedTitle()->attributesAt(0).foreground, QColor(Qt::yellow));
    button.setTitle(QStringLiteral("Save"));
    // An empty colour takes the foreground attribute away and does not fall back to the earlier
    // yellow.
    button.setATColor(std::nullopt)->apply();
    EXPECT_EQ(button.text(), QStringLiteral("Save"));
    EXPECT_FALSE(button.attributedTitle()->attributesAt(0).foreground);

    QPixmap normal(4, 4);
    normal.fill(Qt::red);
    button.setNormalImage(QIcon(normal));
    button.setIsSelected(false);
    // The cache key identifies the icon's contents, so an equal key later means that the icon was
    // not replaced.
    const qint64 shown = button.icon().cacheKey();
    button.setIsSelected(true); // no selected image: the image stays
    EXPECT_EQ(button.icon().cacheKey(), shown);
    EXPECT_EQ(button.setBackgroundColor(QColor(Qt::blue))->setCornerRadius(6)->cornerRadius(), 6);
}

TEST(ImageHelpers, ResizeAndSaveAsJpeg)
{
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    // The image is stretched to exactly the size asked for; keeping the proportions would have
    // given 32 x 18.
    EXPECT_EQ(uikit::reSizeImage(image, QSize(32, 30)).size(), QSize(32, 30));
    const QString folder = testsupport::makeTempFolder(QStringLiteral("save"));
    // The name ends in .png on purpose: the data must be JPEG whatever the extension says.
    const QString path = folder + QStringLiteral("/thumb.png");
    ASSERT_TRUE(uikit::saveImage(image, path));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(64, 36));
    // A missing folder is not created and an empty image is not written; both come back as false.
    EXPECT_FALSE(uikit::saveImage(image, folder + QStringLiteral("/missing/thumb.jpg")));
    EXPECT_FALSE(uikit::saveImage(QImage(), folder + QStringLiteral("/empty.jpg")));
}

TEST(VEOverlayScrollView, ScrollerFloatsBelowTheHeader)
{
    VEOverlayScrollView scroll;
    auto* table = new QTableView;
    auto* model = new QStandardItemModel(50, 3, table);
    table->setModel(model);
    // A fixed header height makes the expected offset known.
    table->horizontalHeader()->setFixedHeight(28);
    scroll.setWidget(table);
    scroll.setHeaderOffset(scroll.tableHeaderOffsetFromSuperview());
    EXPECT_EQ(scroll.headerOffset(), 28);
    scroll.resize(300, 200);
    scroll.tile();
    // The 15 wide scroller sits at the right edge, 300 - 15 = 285, and begins under the header,
    // which leaves 200 - 28 = 172.
    EXPECT_EQ(scroll.scroller()->geometry(), QRect(285, 28, 15, 172));

    VEOverlayScrollView plain;
    plain.setWidget(new QWidget);
    // A widget that is not a table has no header to leave room for.
    EXPECT_EQ(plain.tableHeaderOffsetFromSuperview(), 0);

    ZBaseScroller scroller(Qt::Vertical);
    scroller.resize(15, 200);
    scroller.setRange(0, 100);
    const QRectF knob = scroller.knobRect();
    EXPECT_EQ(knob.width(), 4.5);
    EXPECT_EQ(ZBaseScroller::zeroWidth(), 0);
}

TEST(InputField, ShortcutsAndTheSecondDelegate)
{
    // Records the calls in order, so a missing, repeated or swapped notification shows up as a
    // different list.
    struct Delegate : InputFieldDelegate {
        bool textShouldBeginEditing(InputField*) override { return allowBegin; }
        void textDidBeginEditing(InputField*) override { events.push_back("begin"); }
        void textDidChange(InputField*) override { events.push_back("change"); }
        void textDidEndEditing(InputField*) override { events.push_back("end"); }
        void textFieldShouldSelectText(InputField*) override { events.push_back("select"); }
        bool allowBegin = true;
        std::vector<std::string> events;
    } delegate;
    InputField field;
    field.setFieldDelegate(&delegate);
    uievents::key(&field, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    uievents::key(&field, QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    emit field.editingFinished();
    field.selectText();
    // "begin" comes once, before the first change, and not again for the second key.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"begin", "change", "change", "end", "select"}));
    EXPECT_EQ(field.selectedText(), QStringLiteral("ab"));

    QKeyEvent shiftCopy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // An extra Shift keeps the key from being taken as the copy shortcut, so it is left for others
    // to handle.
    EXPECT_FALSE(field.performKeyEquivalent(&shiftCopy));
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(field.performKeyEquivalent(&copy));

    // Without a delegate editing may always begin and end.
    InputField alone;
    uievents::key(&alone, QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(alone.text(), QStringLiteral("z"));
}
