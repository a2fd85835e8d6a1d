// Phone photos (HEIC) in the media bin and in picture clips: both read
// through the program's image plugin, which the application imports.

#include "projects/TLMediaSource.h"
#include "shell/TLMediaModel.h"

#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtPlugin>

#include <gtest/gtest.h>

Q_IMPORT_PLUGIN(HeifImagePlugin)

TEST(HeicPicture, BecomesABinThumbnailAndAPictureClipInItsOwnColours)
{
    // Taller than wide, as a phone takes it: a warm top and a cold bottom.
    QImage photo(54, 96, QImage::Format_RGB888);
    photo.fill(QColor(210, 120, 20));
    for (int y = 60; y < 96; ++y)
        for (int x = 0; x < 54; ++x)
            photo.setPixelColor(x, y, QColor(20, 90, 200));
    const QByteArray heic = mediafixture::encodeHeic(photo);
    ASSERT_FALSE(heic.isEmpty()) << "libheif has no HEVC encoder here";
    const QString folder = testsupport::makeTempFolder(QStringLiteral("heic"));
    const QString path = QDir(folder).filePath(QStringLiteral("IMG_0042.HEIC"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(heic);
    file.close();
    ASSERT_TRUE(TLMediaModel::model().supportImageTypes().contains(QStringLiteral("HEIC")));

    const QImage picture = VEImageSource::pictureWithPath(path);
    ASSERT_EQ(picture.size(), QSize(54, 96));
    const auto near = [](const QColor& got, const QColor& want) {
        return std::abs(got.red() - want.red()) <= 12 && std::abs(got.green() - want.green()) <= 12 &&
               std::abs(got.blue() - want.blue()) <= 12;
    };
    EXPECT_TRUE(near(picture.pixelColor(27, 20), QColor(210, 120, 20)));
    EXPECT_TRUE(near(picture.pixelColor(27, 85), QColor(20, 90, 200)));

    auto project = VEProject::init();
    ASSERT_TRUE(project);
    project->setProjectPath(folder);
    TLMediaSource item;
    item.mediaSourceID = QStringLiteral("2026121907300001");
    item.sourceType = 2;
    item.filePath = path;
    ASSERT_TRUE(item.reloadThumbImgInfoWithProject(*project));
    ASSERT_FALSE(item.thumbImg.isNull());
    // The thumbnail keeps the photo's upright shape.
    EXPECT_GT(item.thumbImg.height(), item.thumbImg.width());
    EXPECT_TRUE(QFileInfo::exists(item.thumbImg_FilePath));
}
