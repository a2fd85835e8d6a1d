/*
 * Checks how brush settings turn into dictionaries and back, where numbers are kept as text with
 * few decimals. Defaults come from a newly made project or brush, while a brush read from a
 * dictionary has zeros for the tools that the dictionary lacks. The tests also cover two
 * simultaneous readers, the independence of a copy, and the sketch parameters.
 */
#include "Core/Project/VEBrush.h"
#include "Core/Project/VEProject.h"

#include <gtest/gtest.h>

#include <thread>

TEST(VEBrush, NewProjectsWriteFiveDefaultTools)
{
    const auto project = VEProject::init();
    const QVariantMap brush = project->projectDictionary().value("brush").toMap();
    // Together with the five names below, the count rules out any further tool.
    EXPECT_EQ(brush.size(), 5);
    for (const char* tool : {"pen", "pencil", "eraser", "marker", "brush"}) {
        const QVariantMap item = brush.value(tool).toMap();
        EXPECT_EQ(item.value("brushType").toString(), "0") << tool;
        EXPECT_EQ(item.value("opacity").toString(), "1.0") << tool;
        EXPECT_EQ(item.value("size").toString(), "10.0") << tool;
        EXPECT_EQ(item.value("colorHexString").toString(), "ffffff") << tool;
    }
}

TEST(VEBrush, ANewBrushReadsTheSameFromTwoThreadsAtOnce)
{
    // The save thread puts a brush into the file while the main thread does the same,
    // both as readers of the project.
    const auto brush = std::make_shared<VEBrush>();
    // Written by the second thread and read after join, so the test itself adds no race on it.
    QVariantMap other;
    std::thread reader([&] { other = brush->dictionaryOfParameter(); });
    const QVariantMap here = brush->dictionaryOfParameter();
    reader.join();
    EXPECT_EQ(here, other);
    EXPECT_EQ(here.value("eraser").toMap().value("size").toString(), "10.0");
}

TEST(VEBrush, MissingToolsReadFromNothing)
{
    QVariantMap pen{{"brushType", "2"}, {"opacity", "0.66"}, {"size", "12.0"}, {"colorHexString", "ff0000"}};
    const auto brush = VEBrush::initWithParameterDictionary(QVariantMap{{"pen", pen}});
    EXPECT_EQ(brush->pen()->brushType, 2);
    EXPECT_EQ(brush->pen()->colorHexString, "ff0000");
    const QVariantMap marker = brush->dictionaryOfParameter().value("marker").toMap();
    // Zero, not the 10.0 of a new brush: reading a dictionary does not fill in defaults for a
    // missing tool. A colour that was not given is left out instead of written as an empty text.
    EXPECT_EQ(marker.value("size").toString(), "0.0");
    EXPECT_EQ(marker.value("opacity").toString(), "0.0");
    EXPECT_FALSE(marker.contains("colorHexString"));

    VEBrushItem item;
    item.opacity = 0.66;
    const auto back = VEBrushItem::initWithParameterDictionary(item.dictionaryOfParameter());
    // One decimal is kept, so 0.66 is written as "0.7" and comes back as 0.7; a round trip changes
    // such values.
    EXPECT_EQ(item.dictionaryOfParameter().value("opacity").toString(), "0.7");
    EXPECT_FLOAT_EQ(back->opacity, 0.7f);

    const auto copy = brush->copy();
    // The copy owns its tools, so changing its pen must leave the original at 12.
    copy->pen()->size = 99;
    EXPECT_EQ(brush->pen()->size, 12);
}

TEST(VESketchParameter, DefaultsRoundTrip)
{
    const QVariantMap d = VESketchParameter().dictionaryOfParameter();
    // Alpha is the last pair, so this is opaque black, which is what lets it read back equal to
    // Qt::black.
    EXPECT_EQ(d.value("brushColor").toString(), "#000000FF");
    const auto back = VESketchParameter::initWithParameterDictionary(d);
    EXPECT_EQ(back->brushSize, 32);
    EXPECT_EQ(back->brushOpacity, 1);
    EXPECT_EQ(back->brushType, 0);
    EXPECT_EQ(back->brushColor, QColor(Qt::black));
}
