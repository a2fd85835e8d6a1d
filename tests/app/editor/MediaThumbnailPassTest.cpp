// The thumbnail pass of the editor: which items it works on, one at a time,
// where their files go, and that a restarted or stopped pass writes nothing.

#include "editor/MediaThumbnailPass.h"

#include "Core/Project/VEProject.h"
#include "platform/foundation/NotificationCenter.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLMediaSource.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TLMediaSource> item(const QString& id, int type, const QString& thumb = {})
{
    auto made = std::make_shared<TLMediaSource>();
    made->mediaSourceID = id;
    made->sourceType = type;
    made->filePath = QStringLiteral("/clips/") + id + QStringLiteral(".mp4");
    made->thumbImg_FilePath = thumb;
    return made;
}

QImage picture()
{
    QImage image(48, 27, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 90));
    return image;
}

TEST(MediaThumbnailPass, WorksOneMissingVideoAtATimeAndDropsStalePictures)
{
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Quay thumbnails"));
    ASSERT_TRUE(project);
    const QDir folder(project->projectPath());
    const QString done = folder.filePath(QStringLiteral("done_thumb.png"));
    ASSERT_TRUE(picture().save(done, "PNG"));
    const QString outside = testsupport::makeTempFolder(QStringLiteral("outside")) + QStringLiteral("/stolen.png");
    auto& items = ProjectEditorState::of(*project).mediaSources;
    items = {item(QStringLiteral("first"), 1), item(QStringLiteral("done"), 1, done), item(QStringLiteral("still"), 2),
             item(QStringLiteral("escape"), 1, outside), item(QStringLiteral("sound"), 3)};

    std::vector<std::pair<QString, std::function<void(QImage)>>> asked;
    MediaThumbnailPass pass;
    pass.setMaker([&](const QString& path, std::function<void(QImage)> reply) { asked.emplace_back(path, reply); });
    QStringList posted;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        TLMediaSource::kInfoUpdateNotification, [&](const foundation::Notification& note) {
            posted << std::any_cast<QVariantMap>(note.object).value(QStringLiteral("filePath")).toString();
        });

    pass.reloadMediaSourceImage(project);
    // Only videos without a file, the first of them in work; a path outside the folder is replaced.
    ASSERT_EQ(pass.waiting().size(), 2u);
    EXPECT_EQ(items[0]->thumbImg_FilePath, folder.filePath(QStringLiteral("first_thumb.png")));
    EXPECT_EQ(items[3]->thumbImg_FilePath, folder.filePath(QStringLiteral("escape_thumb.png")));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, QStringLiteral("/clips/first.mp4"));

    // A restarted pass: the old pass's picture arrives late and writes nothing.
    auto stale = asked[0].second;
    asked.clear();
    pass.reloadMediaSourceImage(project);
    stale(picture());
    testsupport::pumpMainFor(0.02);
    EXPECT_FALSE(QFileInfo::exists(items[0]->thumbImg_FilePath));
    EXPECT_EQ(pass.waiting().size(), 2u);

    // A picture of the current pass is written and the next item starts; a failure just moves on.
    ASSERT_EQ(asked.size(), 1u);
    asked[0].second(picture());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return asked.size() == 2; }));
    EXPECT_EQ(QImage(items[0]->thumbImg_FilePath).size(), QSize(48, 27));
    EXPECT_EQ(posted, QStringList{QStringLiteral("/clips/first.mp4")});
    asked[1].second(QImage());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return pass.waiting().empty(); }));
    EXPECT_FALSE(QFileInfo::exists(items[3]->thumbImg_FilePath));
    EXPECT_FALSE(QFileInfo::exists(outside));

    // Stopped while a picture is on its way: nothing is written.
    QFile::remove(items[0]->thumbImg_FilePath);
    asked.clear();
    pass.reloadMediaSourceImage(project);
    ASSERT_EQ(asked.size(), 1u);
    pass.stop();
    asked[0].second(picture());
    testsupport::pumpMainFor(0.02);
    EXPECT_FALSE(QFileInfo::exists(items[0]->thumbImg_FilePath));
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(MediaThumbnailPass, LargePicturesAreMadeAtAThird)
{
    EXPECT_EQ(MediaThumbnailPass::renderSizeFor(QSizeF(3840, 2160)), QSizeF(1280, 720));
    EXPECT_EQ(MediaThumbnailPass::renderSizeFor(QSizeF(1000, 1000)), QSizeF(1000, 1000));
    EXPECT_EQ(MediaThumbnailPass::renderSizeFor(QSizeF(720, 1001)), QSizeF(240, 1001 / 3.0));
}

} // namespace
