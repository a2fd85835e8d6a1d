/*
 * Fills the information panel with an image, a video or a project and reads back its rows, header
 * and name field. The panel picks its rows by what it was given. A rename goes through editName, a
 * new text and editingFinished, after which the name is stored or the old one comes back. Clip
 * renames are reported to the panel's handler and project renames through the notification center.
 * A project's name is stored without the .tvpj extension, which the panel adds for display.
 */
#include "inspector/VideoEdit_InfoView.h"

#include "projects/ProjectEditorState.h"

#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"
#include "platform/foundation/NotificationCenter.h"

#include "support/TestSupport.h"
#include "uikit/CustomTextField.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

TEST(InspectorInfoPanel, ClipRowsFollowTheKindAndShowTheFactsOrDashes)
{
    auto image = std::make_shared<VEImageSource>();
    image->setFilePath(QStringLiteral("/pictures/holiday.png"));
    image->info()->setFps(0);
    VideoEdit_InfoView panel;
    panel.setVeSource(image);
    EXPECT_EQ(panel.itemTypes(), (std::vector<unsigned>{2, 3, 4, 5, 6, 0, 13}));
    // Values match the item types by position: index 4 belongs to type 6, the frame rate, and
    // index 5 to type 0. The test creates no file at the path, so PNG comes from the extension, in
    // capitals.
    const QStringList values = panel.rowValues();
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values[5], "PNG");
    EXPECT_EQ(values[4], "--") << "no frame rate";

    auto video = std::make_shared<VEVideoSource>();
    // 3725.9 seconds are 1 hour, 2 minutes and 5.9 seconds; the fraction is cut off rather than
    // rounded, so the row ends in 05.
    video->info()->setOriginalDuration(3725.9f);
    video->setOriginalSize(QSizeF(1920, 1080));
    panel.setVeSource(video);
    ASSERT_EQ(panel.itemTypes().size(), 11u);
    EXPECT_EQ(panel.rowValues()[0], "01:02:05");
    EXPECT_EQ(panel.rowValues()[4], "1920x1080");
    EXPECT_EQ(panel.headerHeight(), 80);
    EXPECT_FALSE(panel.nameEditBtn()->isHidden());
}

TEST(InspectorInfoPanel, ClipRenameKeepsTheExtensionAndAnEmptyNameKeepsTheOldOne)
{
    const std::pair<const char*, const char*> cases[] = {
        {"sunset", "sunset.mov"}, {"sunset.mov", "sunset.mov"}, {"sunsetmov", "sunsetmov"}, {"", "beach.mov"}};
    for (const auto& [typed, stored] : cases) {
        // A new clip and panel for each name, so that no case starts from the name or count the
        // previous one left.
        auto clip = std::make_shared<VEVideoSource>();
        clip->info()->setAssetName(QStringLiteral("beach.mov"));
        VideoEdit_InfoView panel;
        int updates = 0;
        panel.setInfoUpdateHandle([&](VideoEdit_InfoView*) { ++updates; });
        panel.setVeSource(clip);
        panel.editName();
        EXPECT_EQ(panel.nameField()->text(), "beach");
        EXPECT_FALSE(panel.nameField()->isReadOnly());
        panel.nameField()->setText(QString::fromLatin1(typed));
        // Setting the text does not end the edit; this signal is what makes the panel store the
        // name.
        emit panel.nameField()->editingFinished();
        EXPECT_EQ(clip->info()->assetName(), QString::fromLatin1(stored)) << typed;
        EXPECT_EQ(panel.nameField()->text(), QString::fromLatin1(stored));
        // One call for an edit, even for the empty name that changes nothing, and none for loading
        // the clip or starting the edit.
        EXPECT_EQ(updates, 1) << typed;
        EXPECT_TRUE(panel.nameField()->isReadOnly());
    }
}

TEST(InspectorInfoPanel, ProjectRowsDefaultTheExportSettingsAndRenamesRefuseUnsafeNames)
{
    auto project = VEProject::init();
    auto& state = ProjectEditorState::of(*project);
    state.zip_projectName = QStringLiteral("Trip");
    VideoEdit_InfoView panel;
    panel.setVeSource(nullptr);
    panel.setProject(project);
    ASSERT_EQ(panel.itemTypes(), (std::vector<unsigned>{1, 5, 6, 7, 8, 10, 11, 12, 13, 14}));
    const QStringList values = panel.rowValues();
    // No export settings were made, so these are the defaults; indexes 3 to 6 belong to types 7,
    // 8, 10 and 11.
    EXPECT_EQ(values[3], "H264");
    EXPECT_EQ(values[4], "AAC");
    EXPECT_EQ(values[5], "44100");
    EXPECT_EQ(values[6], "Mono");
    EXPECT_EQ(values[9], "--") << "no package, no size";
    EXPECT_EQ(panel.nameField()->text(), "Trip.tvpj");
    EXPECT_EQ(panel.filePathBtn()->text(), "Can't Find The Project");

    // A package folder with another project's package in it.
    const QString folder = testsupport::makeTempFolder(QStringLiteral("packages"));
    QFile other(folder + QStringLiteral("/Other.tvpj"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // Only the path is needed, and no file is created for it. An empty answer means that the name
    // is accepted, otherwise it holds the reason for refusing.
    const QString own = folder + QStringLiteral("/Trip.tvpj");
    EXPECT_FALSE(VideoEdit_InfoView::refusalForProjectName(QStringLiteral("a/b"), own).isEmpty());
    EXPECT_FALSE(VideoEdit_InfoView::refusalForProjectName(QStringLiteral("a:b"), own).isEmpty());
    EXPECT_FALSE(VideoEdit_InfoView::refusalForProjectName(QStringLiteral("other"), own).isEmpty())
        << "a package that differs only in case is still taken";
    EXPECT_TRUE(VideoEdit_InfoView::refusalForProjectName(QStringLiteral("Summer"), own).isEmpty());

    // Unchanged and unsafe names change nothing and post nothing; a new one
    // on a never-saved project renames and posts, packing nothing.
    int posts = 0;
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(
        QStringLiteral("TLProjectInfoDidUpdateNoti"), [&](const foundation::Notification&) { ++posts; }, nullptr,
        &panel);
    // The three cases are no name, the shown name unchanged, and a name with a path separator. In
    // each one the field has to return to the full old name.
    for (const char* typed : {"", "Trip.tvpj", "Bad/Name"}) {
        panel.editName();
        panel.nameField()->setText(QString::fromLatin1(typed));
        emit panel.nameField()->editingFinished();
        EXPECT_EQ(state.zip_projectName, "Trip") << typed;
        EXPECT_EQ(panel.nameField()->text(), "Trip.tvpj") << typed;
    }
    EXPECT_EQ(posts, 0);
    panel.editName();
    // Typed with the extension, which is removed before storing; otherwise the field would show it
    // twice.
    panel.nameField()->setText(QStringLiteral("Summer.tvpj"));
    emit panel.nameField()->editingFinished();
    EXPECT_EQ(state.zip_projectName, "Summer");
    EXPECT_EQ(panel.nameField()->text(), "Summer.tvpj");
    EXPECT_EQ(posts, 1);
    // The observer counts in a local variable, so it must be removed before the test returns.
    center.removeObserversOwnedBy(&panel);
}
