// Named pictures: a drawn (SVG) picture comes out at the size it names, and a
// bitmap of the same name wins over it.

#include "platform/ui/BottomLeftFrame.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed open ends only this helper, though the test is still marked as failed. The file is
// flushed and closed when it goes out of scope, so its bytes are on disk before a picture is
// looked up.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ImageNamed, DrawsSvgAtItsOwnSizeAndPrefersABitmap)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkpath(QStringLiteral("Images"));
    const QString images = folder.filePath(QStringLiteral("Images"));
    // 13 x 7: the left half red, the right half transparent.
    write(images + QStringLiteral("/probe_glyph_a.svg"),
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"13\" height=\"7\" viewBox=\"0 0 26 14\">"
          "<rect x=\"0\" y=\"0\" width=\"13\" height=\"14\" fill=\"#FF0000\"/></svg>");
    // The drawn picture is 9 x 9 and the bitmap of the same name 5 x 3, so the size that comes
    // back tells which was chosen.
    write(images + QStringLiteral("/probe_glyph_b.svg"),
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"></svg>");
    QImage bitmap(5, 3, QImage::Format_ARGB32);
    bitmap.fill(Qt::blue);
    ASSERT_TRUE(bitmap.save(images + QStringLiteral("/probe_glyph_b.png")));
    qputenv("TAVLO_RESOURCE_DIR", folder.path().toLocal8Bit());

    const QPixmap drawn = ui::imageNamed(QStringLiteral("probe_glyph_a"));
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.size(), QSize(13, 7));
    const QImage pixels = drawn.toImage();
    // The view box is halved on drawing, so the 13-unit red rectangle ends at 6.5 pixels. Columns
    // 2 and 11 lie well clear of that blended edge.
    EXPECT_EQ(pixels.pixelColor(2, 3), QColor(255, 0, 0));
    EXPECT_EQ(pixels.pixelColor(11, 3).alpha(), 0);

    const QPixmap preferred = ui::imageNamed(QStringLiteral("probe_glyph_b"));
    EXPECT_EQ(preferred.size(), QSize(5, 3));
    EXPECT_TRUE(ui::imageNamed(QStringLiteral("probe_glyph_missing")).isNull());
    // The variable belongs to the whole process, so it is cleared before the temporary folder it
    // names is removed.
    qunsetenv("TAVLO_RESOURCE_DIR");
}
