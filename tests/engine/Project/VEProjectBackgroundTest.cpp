/*
 * Checks a project's background record: its type, colour, blur and the picture kept as a file in
 * the project folder. Settings travel through a dictionary, while the picture is written under one
 * fixed name below the project path, so the path must be set before an image is saved. A copy
 * takes the settings but not the path.
 */
#include "Core/Project/VEProjectBackground.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TEST(VEProjectBackground, ColourLosesAlphaAndAbsentColourIsNone)
{
    VEProjectBackground background;
    // A fresh background has a valid, fully transparent colour. One read without a colour has an
    // invalid QColor instead, as the end of the test shows, so the two must be told apart with
    // isValid().
    EXPECT_EQ(background.color(), QColor(0, 0, 0, 0));
    background.setBackgroundType(1);
    background.setColor(QColor(255, 0, 0, 128));
    background.setBlur(2.5);
    const QVariantMap d = background.dictionaryOfParameter();
    // The written form has no room for alpha, so 128 is lost and the colour reads back opaque.
    EXPECT_EQ(d.value("color").toString(), "#FF0000");
    EXPECT_EQ(d.value("backgroundImageName").toString(), "kPreviewBackgroundImage");
    const auto read = VEProjectBackground::initWithParameterDictionary(d);
    EXPECT_EQ(read->backgroundType(), 1);
    EXPECT_EQ(read->color(), QColor(255, 0, 0));
    EXPECT_EQ(read->blur(), 2.5);

    EXPECT_FALSE(VEProjectBackground::initWithParameterDictionary(QVariantMap{})->color().isValid());
    EXPECT_FALSE(VEProjectBackground::initWithParameterDictionary(std::nullopt)->color().isValid());
}

TEST(VEProjectBackground, PictureLivesUnderTheFixedNameAndCopiesLeaveItAlone)
{
    const QString folder = testsupport::makeTempFolder();
    auto background = VEProjectBackground::initWithParameterDictionary(
        QVariantMap{{"backgroundType", 2}, {"backgroundImageName", "other.png"}});
    background->setProjectPath(folder);
    // The stored "other.png" is ignored in favour of the fixed name.
    EXPECT_EQ(background->backgroundImageName(), "kPreviewBackgroundImage");

    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(background->saveImage(picture));
    const QString file = QDir(folder).filePath("kPreviewBackgroundImage");
    ASSERT_TRUE(QFile::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first four bytes tell the format, as the file name has no extension: "II" marks
    // little-endian TIFF and "MM" big-endian.
    const QByteArray head = f.read(4);
    EXPECT_TRUE(head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4)); // TIFF
    EXPECT_EQ(background->image().size(), QSize(8, 6));

    const auto copy = background->copy();
    EXPECT_EQ(copy->backgroundType(), 2);
    // With an empty path the copy does not point at the original's picture file.
    EXPECT_TRUE(copy->projectPath().isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(background->image().size(), QSize(8, 6));

    // Setting a null image deletes the file as well.
    background->setImage(QImage());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(background->image().isNull());
}
