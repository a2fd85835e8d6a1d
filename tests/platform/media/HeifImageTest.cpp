#include "platform/media/HeifImagePlugin.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtPlugin>

#include <gtest/gtest.h>

Q_IMPORT_PLUGIN(HeifImagePlugin)

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 54;
const QColor kLeft(200, 30, 30);
const QColor kRight(30, 40, 210);
const QColor kCorner(20, 190, 40);

// The picture every case encodes: red left half, blue right half, and a green
// square in the top-left corner, so that a mirror, a turn or a swapped channel shows.
QColor sourceColour(int x, int y)
{
    if (x < 16 && y < 16)
        return kCorner;
    return x < kWidth / 2 ? kLeft : kRight;
}

// The picture every case encodes, as a HEIC file carrying the turn `orientation`.
QByteArray encodeHeic(int orientation = 1)
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixelColor(x, y, sourceColour(x, y));
    return mediafixture::encodeHeic(picture, orientation);
}

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = testsupport::makeTempFolder(QStringLiteral("heif")) + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Within what a lossy HEVC picture keeps of a flat colour.
void expectColourNear(const QImage& image, int x, int y, const QColor& expected)
{
    const QColor got = image.pixelColor(x, y);
    EXPECT_NEAR(got.red(), expected.red(), 12) << "at " << x << "," << y;
    EXPECT_NEAR(got.green(), expected.green(), 12) << "at " << x << "," << y;
    EXPECT_NEAR(got.blue(), expected.blue(), 12) << "at " << x << "," << y;
}

} // namespace

TEST(HeifImage, ReadsAPhoneStylePictureByItsNameWithItsSizeAndColours)
{
    const QByteArray heic = encodeHeic();
    ASSERT_FALSE(heic.isEmpty()) << "libheif has no HEVC encoder here";
    const QString path = writeFile(QStringLiteral("IMG_0042.HEIC"), heic);
    ASSERT_FALSE(path.isEmpty());

    QImageReader reader(path);
    ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.format(), QByteArray("heic"));
    EXPECT_EQ(reader.size(), QSize(kWidth, kHeight));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(kWidth, kHeight));
    expectColourNear(image, 6, 6, kCorner);
    expectColourNear(image, 30, 40, kLeft);
    expectColourNear(image, 80, 10, kRight);
}

TEST(HeifImage, IsFoundFromItsContentAndHonoursAScaledSize)
{
    // As the engine reads pictures: from memory, the kind decided by the bytes.
    QByteArray heic = encodeHeic();
    ASSERT_FALSE(heic.isEmpty());
    QBuffer buffer(&heic);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    ASSERT_TRUE(reader.canRead());
    reader.setScaledSize(QSize(48, 27));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(48, 27));
    expectColourNear(image, 12, 20, kLeft);
    expectColourNear(image, 40, 13, kRight);

    // Other pictures told apart by their bytes are not taken for HEIF.
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImage(7, 3, QImage::Format_ARGB32).save(&out, "PNG"));
    QBuffer in(&png);
    in.open(QIODevice::ReadOnly);
    EXPECT_FALSE(media::HeifImageHandler::canRead(&in));
    QImageReader pngReader(&in);
    EXPECT_EQ(pngReader.format(), QByteArray("png"));
}

TEST(HeifImage, AppliesTheFilesOwnTurn)
{
    const QByteArray heic = encodeHeic(6);
    ASSERT_FALSE(heic.isEmpty());
    QImageReader reader(writeFile(QStringLiteral("turned.heic"), heic));
    EXPECT_EQ(reader.size(), QSize(kHeight, kWidth));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(kHeight, kWidth));
    // Turned a quarter clockwise: the green corner is now top right, red on top, blue below.
    expectColourNear(image, kHeight - 7, 6, kCorner);
    expectColourNear(image, 20, 30, kLeft);
    expectColourNear(image, 20, 80, kRight);
}

TEST(HeifImage, RefusesFilesThatOnlyCarryTheName)
{
    const QByteArray heic = encodeHeic();
    ASSERT_FALSE(heic.isEmpty());
    QByteArray noBrand = heic;
    noBrand.replace(4, 4, "xxxx"); // no "ftyp" box
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("not a picture at all, only a name that says so")},
        {"cut in half", heic.left(heic.size() / 2)},
        {"header only", heic.left(40)},
        {"no file type box", noBrand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImageReader reader(writeFile(QStringLiteral("broken.heic"), c.bytes));
        const QImage image = reader.read();
        EXPECT_TRUE(image.isNull());
    }
}
