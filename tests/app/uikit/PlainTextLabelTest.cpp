// The one-line label measures as the QLabel it stands for, whatever its text,
// font, alignment and margins, and follows each change of them.
#include "uikit/PlainTextLabel.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

// Sizes are in pixels, not points, so the metrics do not depend on the screen's logical DPI.
QFont testFont(int pixels, QFont::Weight weight)
{
    QFont font(testsupport::testFontFamily());
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace

// A real QLabel with the same settings gives each expected size, so no pixel numbers are written
// down and the result does not hang on one machine's font metrics.
TEST(PlainTextLabel, MeasuresAsQLabelForEveryKindOfText)
{
    // With an empty family name Qt would choose a fallback font by itself, so the test stops here.
    ASSERT_FALSE(testsupport::testFontFamily().isEmpty());
    struct Case {
        const char* name;
        QString text;
        QFont font;
        Qt::Alignment alignment;
        int margin;
        QMargins contents;
        QSize minimum;
        bool wrap;
    } cases[] = {
        {"centred name", QStringLiteral("Tavlo Editor"), testFont(18, QFont::DemiBold), Qt::AlignHCenter, 0, {}, {}, false},
        {"heading", QStringLiteral("My Project"), testFont(13, QFont::Medium), Qt::AlignLeft | Qt::AlignVCenter, 0, {}, {}, false},
        {"margins", QStringLiteral("Spaced  out  "), testFont(11, QFont::Normal), Qt::AlignLeft | Qt::AlignTop, 3,
         QMargins(1, 2, 5, 7), {}, false},
        {"kept wide", QStringLiteral("j"), testFont(17, QFont::Bold), Qt::AlignCenter, 0, {}, QSize(201, 37), false},
        {"empty", QString(), testFont(12, QFont::Normal), Qt::AlignLeft, 0, {}, {}, false},
        {"chinese", QStringLiteral("我的项目"), testFont(14, QFont::Normal), Qt::AlignLeft, 0, {}, {}, false},
        // Measured by QLabel itself.
        {"right", QStringLiteral("Right side"), testFont(13, QFont::Normal), Qt::AlignRight | Qt::AlignBottom, 2, {}, {}, false},
        {"wrapped", QStringLiteral("A sentence long enough to be wrapped over more than one line of the label"),
         testFont(12, QFont::Normal), Qt::AlignLeft, 0, {}, {}, true},
        {"rich", QStringLiteral("<b>bold</b> and not"), testFont(12, QFont::Normal), Qt::AlignLeft, 0, {}, {}, false},
        {"mnemonic", QStringLiteral("&Open"), testFont(12, QFont::Normal), Qt::AlignLeft, 0, {}, {}, false},
        {"right to left", QStringLiteral("שלום עולם"), testFont(12, QFont::Normal), Qt::AlignLeft, 0, {}, {}, false},
    };
    for (const Case& c : cases) {
        QLabel reference;
        uikit::PlainTextLabel label;
        // The cast gives both pointers one type for the braced list. QLabel's setters are not
        // virtual, so these calls reach the base class, and the label has to follow changes made
        // behind its back.
        for (QLabel* l : {&reference, static_cast<QLabel*>(&label)}) {
            l->setFont(c.font);
            l->setAlignment(c.alignment);
            l->setMargin(c.margin);
            l->setContentsMargins(c.contents);
            l->setMinimumSize(c.minimum);
            l->setWordWrap(c.wrap);
            l->setText(c.text);
        }
        EXPECT_EQ(label.sizeHint(), reference.sizeHint()) << c.name;
        EXPECT_EQ(label.minimumSizeHint(), reference.minimumSizeHint()) << c.name;
        // A new text and a new font are measured anew.
        for (QLabel* l : {&reference, static_cast<QLabel*>(&label)})
            l->setText(c.text + QStringLiteral(" and more"));
        // Both sizes were already asked for above, so a remembered result that outlived the text
        // would show here. The "empty" row goes from no text to " and more".
        EXPECT_EQ(label.sizeHint(), reference.sizeHint()) << c.name;
        // The font grows by 5 pixels, for instance from 13 to 18, and turns light. This time
        // minimumSizeHint() is asked before sizeHint(), so neither may count on the other having
        // measured first.
        for (QLabel* l : {&reference, static_cast<QLabel*>(&label)})
            l->setFont(testFont(c.font.pixelSize() + 5, QFont::Light));
        EXPECT_EQ(label.minimumSizeHint(), reference.minimumSizeHint()) << c.name;
        EXPECT_EQ(label.sizeHint(), reference.sizeHint()) << c.name;
    }
}
