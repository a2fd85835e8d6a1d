/*
 * Exercises the project manager against real folders on disk: the tests create, copy, rename,
 * import and delete projects, then compare the returned results with the manager's lists and the
 * files left behind. They share one manager instance, so its project list, its current project and
 * the library folder carry over from one test to the next. For that reason the checks look for a
 * test's own unique names, or compare with a state read beforehand, and do not expect fixed
 * totals.
 */
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"

#include "support/TestSupport.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A name no other test uses, so the shared library folder stays predictable.
QString uniqueName(const char* stem)
{
    // Id128 yields hex digits without braces or hyphens, so a stem "T" becomes "T" plus eight
    // characters that are all valid in a folder name.
    return QString::fromLatin1(stem) + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

// Only builds the path and does not touch the disk, so it serves equally for folders that are
// expected to be absent.
QString folderOf(const QString& name)
{
    return QDir(VEProjectManager::defaultManager()->projectDirectory()).filePath(name);
}

} // namespace

TEST(VEProjectManager, LibraryLivesInTheUsersLibrary)
{
    const auto manager = VEProjectManager::defaultManager();
    EXPECT_EQ(manager->projectDirectory(), QDir(foundation::AppFolders::userLibrary()).filePath("video"));
    EXPECT_TRUE(QFileInfo(manager->projectDirectory()).isDir());
    EXPECT_EQ(manager, VEProjectManager::defaultManager());
}

TEST(VEProjectManager, CreatesNumberedFoldersAndListsThem)
{
    const auto manager = VEProjectManager::defaultManager();
    const QString name = uniqueName("T");
    const auto first = manager->createProjectWithName(name);
    const auto second = manager->createProjectWithName(name);
    const auto third = manager->createProjectWithName(name);
    // Fatal on failure, because the lines below dereference all three.
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->projectName(), name);
    // Numbering starts at 2: three requests for "T" give "T", "T_2" and "T_3".
    EXPECT_EQ(second->projectName(), name + "_2");
    EXPECT_EQ(third->projectPath(), folderOf(name + "_3"));
    EXPECT_TRUE(QFile::exists(folderOf(name) + "/data.plist"));

    // Listing depends on what a folder holds: an empty one is left out, while one with just the
    // older plist, even an empty dictionary, is listed.
    QDir().mkpath(folderOf(name + "_empty"));
    QDir().mkpath(folderOf(name + "_old"));
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{}, folderOf(name + "_old") + "/VAProject.plist"));
    const QStringList paths = manager->projectPaths();
    EXPECT_TRUE(paths.contains(folderOf(name)));
    EXPECT_TRUE(paths.contains(folderOf(name + "_old")));
    EXPECT_FALSE(paths.contains(folderOf(name + "_empty")));
    EXPECT_EQ(manager->timeOrderProjects().size(), paths.size());

    // The older layout is listed but cannot be opened.
    bool found = false;
    // The flag keeps the loop from passing on an empty list: "_2" has to be present while "_old"
    // is absent.
    for (const auto& project : manager->resetProjectInfos()) {
        EXPECT_NE(project->projectPath(), folderOf(name + "_old"));
        found = found || project->projectPath() == folderOf(name + "_2");
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(VEProject::initWithFilePath(folderOf(name + "_old")));
}

TEST(VEProjectManager, CopiesWithCopySuffixes)
{
    const auto manager = VEProjectManager::defaultManager();
    const QString name = uniqueName("C");
    ASSERT_TRUE(manager->createProjectWithName(name));
    QDir().mkpath(folderOf(name) + "/.CloudServer");
    QDir().mkpath(folderOf(name) + "/texture");
    // Opening for writing creates an empty file, and the temporary closes it at the end of the
    // statement.
    QFile(folderOf(name) + "/texture/t.png").open(QIODevice::WriteOnly);

    EXPECT_TRUE(manager->copyProjectWithName(name));
    // The source is picked by the path's last component alone, so a path outside the library still
    // copies the library's project of that name.
    EXPECT_TRUE(manager->copyProjectWithPath("/anywhere/" + name));
    EXPECT_TRUE(manager->copyProjectWithName(name));
    // The first copy carries no number; the second and third get 2 and 3.
    for (const QString& copy : {name + "_copy", name + "_copy2", name + "_copy3"}) {
        EXPECT_TRUE(QFile::exists(folderOf(copy) + "/data.plist")) << copy.toStdString();
        EXPECT_TRUE(QFile::exists(folderOf(copy) + "/texture/t.png"));
        EXPECT_FALSE(QFileInfo::exists(folderOf(copy) + "/.CloudServer"));
        const auto opened = VEProject::initWithFilePath(folderOf(copy));
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->projectName(), copy);
    }
    EXPECT_FALSE(manager->copyProjectWithName(uniqueName("missing")));
}

TEST(VEProjectManager, RenamesAndRefusesTakenNames)
{
    const auto manager = VEProjectManager::defaultManager();
    const QString a = uniqueName("A");
    const QString b = uniqueName("B");
    ASSERT_TRUE(manager->createProjectWithName(a));
    ASSERT_TRUE(manager->createProjectWithName(b));

    // Starts as the opposite of the expected result, so a completion that never runs fails the
    // test. Reading it right after the call also requires the completion to run before the rename
    // returns.
    bool ok = true;
    QString message;
    manager->renameProjectWithName(a, b, [&](bool success, const QString& text) {
        ok = success;
        message = text;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, "存在相同文件");
    EXPECT_TRUE(QFileInfo::exists(folderOf(a)));

    const QString c = uniqueName("C");
    manager->renameProjectWithName(a, c, [&](bool success, const QString& text) {
        ok = success;
        message = text;
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folderOf(a)));
    EXPECT_EQ(VEProject::initWithFilePath(folderOf(c))->projectName(), c);
    manager->renameProjectWithName(a, uniqueName("D"), {}); // a missing folder: no completion needed
}

TEST(VEProjectManager, NamesFromOutsideStayInsideTheLibrary)
{
    const auto manager = VEProjectManager::defaultManager();
    const QString outside = testsupport::makeTempFolder("outside");
    QFile(outside + "/keep").open(QIODevice::WriteOnly);
    const QString escape = "../../" + QFileInfo(outside).fileName();
    // Joined to the library path, an empty name or "." would mean the library itself and ".." its
    // parent; the last two contain separators.
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"), escape}) {
        EXPECT_FALSE(manager->createProjectWithName(name)) << name.toStdString();
        EXPECT_FALSE(manager->deleteProjectWithName(name)) << name.toStdString();
        EXPECT_FALSE(manager->copyProjectWithName(name)) << name.toStdString();
        bool ok = true;
        // The new name is valid, so the refusal must come from the old one.
        manager->renameProjectWithName(name, uniqueName("X"), [&](bool success, const QString&) { ok = success; });
        EXPECT_FALSE(ok);
    }
    EXPECT_FALSE(manager->deleteProjectWithPath(outside));
    EXPECT_FALSE(manager->deleteProjectWithPath(manager->projectDirectory()));
    // The marker file shows that the refused deletions removed nothing, beyond merely returning
    // false.
    EXPECT_TRUE(QFile::exists(outside + "/keep"));
}

TEST(VEProjectManager, DeletesAndOpens)
{
    const auto manager = VEProjectManager::defaultManager();
    const QString name = uniqueName("Del");
    auto project = manager->createProjectWithName(name);
    ASSERT_TRUE(project);
    manager->addProject(project);
    manager->addProject(project);
    // Counts by pointer: adding the same project twice must leave a single entry.
    EXPECT_EQ(std::count(manager->projectInfos().begin(), manager->projectInfos().end(), project), 1);

    // Read rather than assumed null, since an earlier test may have left a project open.
    const auto before = manager->currentProject();
    manager->openVideoProjectWithPath("/not/in/the/library");
    EXPECT_EQ(manager->currentProject(), before);
    manager->openVideoProjectWithPath(folderOf(name));
    ASSERT_TRUE(manager->currentProject());
    EXPECT_EQ(manager->currentProject()->projectPath(), folderOf(name));
    manager->setCurrentProject(nullptr);

    EXPECT_TRUE(manager->deleteProjectWithPath(folderOf(name)));
    EXPECT_FALSE(QFileInfo::exists(folderOf(name)));
    // Deleting must also drop the project from the list in memory, not just remove its folder.
    for (const auto& listed : manager->projectInfos())
        EXPECT_NE(listed->projectPath(), folderOf(name));

    const QString other = uniqueName("Del");
    // The test creates no file at this path, yet the import must succeed and take its name from
    // the file name without ".tvpj".
    ASSERT_TRUE(manager->importProjectWithPath("/somewhere/" + other + ".tvpj"));
    EXPECT_TRUE(manager->isSameProjectWithProjectName(other));
    EXPECT_TRUE(manager->deleteProjectWithName(other));
    EXPECT_FALSE(manager->isSameProjectWithProjectName(other));
    ASSERT_TRUE(VEProjectManager::listFilesInDirectoryAtPath(manager->projectDirectory(), false));
    EXPECT_FALSE(VEProjectManager::listFilesInDirectoryAtPath("/no/such/folder", true));
}
