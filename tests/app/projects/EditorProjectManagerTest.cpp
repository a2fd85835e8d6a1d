/*
 * Drives the project store, EditorProjectManager, against real files under a temporary root and
 * checks what it leaves on disk, in its lists and in its notifications. A project mostly runs one
 * path: zip_CreateProjectWithName makes a working folder, zip_SaveProject packs that folder into a
 * .tvpj package and records it in an index and a recent list, and projectWithZipFilePath unpacks
 * it again. The fixture shares one root, one defaults file and one update counter with each test,
 * and replaces the store over the same folders to play a restart, so what shows afterwards has
 * come from disk. Clearing the projects without saving plays a kill, which leaves their working
 * folders for recovery. Tests about full disks run themselves a second time on a small disk, and
 * those about long work measure how long the main loop stalls.
 */
#include "projects/EditorProjectManager.h"

#include "shell/GeneralSettings.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectPackage.h"

#include "PackageFixtures.h"
#include "support/SmallDisk.h"
#include "support/StallProbe.h"
#include "support/TestSupport.h"

#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEVideoSource.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <unistd.h>

using namespace packagefixtures;

namespace {

// Googletest builds a new fixture for each test, so the counter starts at 0 and the list of opened
// projects is empty. The store is declared after the defaults it is built over, so it is destroyed
// before them; keep that order when adding members.
class Store : public ::testing::Test {
protected:
    // The order matters: the folders and the defaults must exist before restart() builds a store
    // over them. The observer is registered before that too, so notifications sent while the store
    // starts are counted, and tests that expect an exact number set the counter back to 0 first.
    void SetUp() override
    {
        root = testsupport::makeTempFolder(QStringLiteral("store"));
        projects = root + QStringLiteral("/Projects");
        QDir().mkpath(projects);
        // Some tests point this setting at another disk and do not put it back; setting it here
        // for each test keeps them from affecting one another.
        GeneralSettings::defaults().setDefaultProjectPath(projects);
        defaults = std::make_unique<foundation::UserDefaults>(root + QStringLiteral("/defaults.plist"));
        // The callback holds a bare pointer to the fixture, so it must be removed by its token
        // before the fixture goes.
        token = foundation::NotificationCenter::defaultCenter().addObserver(
            EditorProjectManager::kUpdateNotification, [this](const foundation::Notification&) { ++updates; });
        restart();
    }

    // The observer goes first, so clearing the projects afterwards can no longer reach the
    // counter.
    void TearDown() override
    {
        foundation::NotificationCenter::defaultCenter().removeObserver(token);
        for (auto& project : opened)
            project->clear();
    }

    // A new store over the same folders and defaults, as after a restart.
    void restart()
    {
        // The new store is constructed before the assignment destroys the old one, while setup()
        // and the recovery run once the old one is gone. Changes made straight to the lists have
        // to be written with save() beforehand if a test relies on the next store seeing them.
        store = std::make_unique<EditorProjectManager>(root + QStringLiteral("/support"), *defaults);
        store->setup();
        // Recovers left working folders before it returns, so tests can check the result on the
        // next line. Tests of the recovery on a worker therefore build the store and call setup()
        // themselves instead of using restart().
        store->loadUnSavedProject();
    }

    // Holds a share of the project until the test clears the list or the fixture goes, so a
    // project outlives the loop or block that made it and TearDown can clear it. Null passes
    // through unrecorded, which lets a call be wrapped before its result is checked.
    std::shared_ptr<VEProject> keep(std::shared_ptr<VEProject> project)
    {
        if (project)
            opened.push_back(project);
        return project;
    }

    // Gives the index's own record, not a copy, so a change made through it changes the index. The
    // first match wins, and null means that no record has the name.
    ProjectInfoRecord indexRecord(const QString& name) const
    {
        for (const auto& r : store->N_Version_ProjectsInfo())
            if (r->projectName == name)
                return r;
        return nullptr;
    }

    // The names come in index order, so comparing the whole list also checks where a save or a
    // recovery placed a record.
    QStringList indexNames() const
    {
        QStringList out;
        for (const auto& r : store->N_Version_ProjectsInfo())
            out << r->projectName;
        return out;
    }

    // Adds to the index in memory alone: no package is written, nothing is saved and the recent
    // list is untouched. The record is returned so that a test can watch the store change it.
    ProjectInfoRecord addRecord(const QString& name, const QString& id, const QString& zipPath = {})
    {
        auto record = std::make_shared<ProjectInfo_ZipModel>();
        record->projectName = name;
        record->projectID = id;
        record->zipPath = zipPath;
        store->N_Version_ProjectsInfo().push_back(record);
        return record;
    }

    QString root;
    QString projects;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<EditorProjectManager> store;
    std::vector<std::shared_ptr<VEProject>> opened;
    foundation::NotificationCenter::Token token = 0;
    int updates = 0;
};

} // namespace

TEST_F(Store, NamesAreFree)
{
    // One row sets up the names already taken, in the index and as package files, and gives the
    // answer for a base name. An empty answer means the name is refused.
    struct Case {
        QStringList indexNames;
        QStringList packages;
        QString base;
        bool append;
        QString expected;
    };
    // With append set, a number is added even when the base is free, and both sources count as
    // taken: with 2 in the index and 1 and 3 as packages, the answer is "Untitled 4". Without
    // append the base comes back as it is unless the index holds it; a package file alone does not
    // change it, so "A" stays "A" in the row with a package but becomes "A 1" in the row with a
    // record.
    const std::vector<Case> cases = {
        {{}, {}, "Untitled", true, "Untitled 1"},
        {{"Untitled 1", "Untitled 2"}, {}, "Untitled", true, "Untitled 3"},
        {{}, {"Untitled 1"}, "Untitled", true, "Untitled 2"},
        {{"Untitled 2"}, {"Untitled 1", "Untitled 3"}, "Untitled", true, "Untitled 4"},
        {{}, {}, "A", false, "A"},
        {{"A"}, {}, "A", false, "A 1"},
        {{}, {"A"}, "A", false, "A"},
        {{}, {}, "a/b", true, ""},
        {{}, {}, ".hidden", false, ""},
        {{}, {}, "a:b", false, ""},
        {{}, {}, "..", false, ""},
        {{}, {}, "", true, ""},
    };
    for (const Case& c : cases) {
        // Each row starts from an empty index and an empty package folder, or the names of the row
        // before would still count as taken.
        store->N_Version_ProjectsInfo().clear();
        for (const QString& name : QDir(projects).entryList(QDir::Files))
            QFile::remove(projects + QLatin1Char('/') + name);
        for (const QString& name : c.indexNames)
            addRecord(name, QStringLiteral("1"));
        // A single byte is enough content, because a name is taken by a file being there, whatever
        // it holds.
        for (const QString& name : c.packages)
            ASSERT_TRUE(writeFile(projects + QLatin1Char('/') + name + QStringLiteral(".tvpj"), "x"));
        EXPECT_EQ(store->validProjectNameWithOriginalName(c.base, c.append), c.expected)
            << c.base.toStdString() << " " << c.indexNames.join(',').toStdString();
    }
}

// An id must be free in two places, the index and the working-folder root. The wanted id ending in
// 051 is given as asked at first, becomes 052 once a record holds it, and 053 once a folder named
// 052 stands there as well.
TEST_F(Store, IdsAreFreeOfRecordsAndWorkingFolders)
{
    EXPECT_EQ(store->validProjectIDFrom(QStringLiteral("2401020304051")), "2401020304051");
    addRecord(QStringLiteral("A"), QStringLiteral("2401020304051"));
    EXPECT_EQ(store->validProjectIDFrom(QStringLiteral("2401020304051")), "2401020304052");
    QDir().mkpath(store->projectDirectory() + QStringLiteral("/2401020304052"));
    EXPECT_EQ(store->validProjectIDFrom(QStringLiteral("2401020304051")), "2401020304053");
    // The value differs from call to call, so just its length is checked, from 13 to 18
    // characters.
    const QString id = EditorProjectManager::randomProjectID();
    EXPECT_GE(id.size(), 13);
    EXPECT_LE(id.size(), 18);
}

TEST_F(Store, ANewProjectHasAFreeNameAndAWorkingFolderOfItsId)
{
    // This file has no record in the index, yet it makes "Untitled 1" a taken name, so the new
    // project becomes "Untitled 2" and the file must keep its bytes.
    ASSERT_TRUE(writeFile(projects + QStringLiteral("/Untitled 1.tvpj"), "another project's package"));
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Untitled")));
    ASSERT_TRUE(project);
    const auto& state = ProjectEditorState::of(*project);
    EXPECT_EQ(state.zip_projectName, "Untitled 2");
    // The path says where the package will go; nothing is packed until the first save.
    EXPECT_EQ(state.zipPath, projects + QStringLiteral("/Untitled 2.tvpj"));
    EXPECT_TRUE(state.didSaved.isEmpty());
    EXPECT_EQ(project->projectPath(), store->projectDirectory() + QLatin1Char('/') + project->projectID());
    EXPECT_TRUE(QFileInfo::exists(project->projectPath() + QStringLiteral("/data.plist")));
    EXPECT_EQ(project->fps(), 30);
    // Creating a project does not list it. It enters the index with its first save, or through
    // recovery if it is left behind.
    EXPECT_TRUE(store->N_Version_ProjectsInfo().empty());
    EXPECT_EQ(readFile(projects + QStringLiteral("/Untitled 1.tvpj")), "another project's package");

    // A name that would lead out of the folder or hide the file yields no project at all, rather
    // than one under a corrected name.
    EXPECT_FALSE(store->zip_CreateProjectWithName(QStringLiteral("../up")));
    EXPECT_FALSE(store->zip_CreateProjectWithName(QStringLiteral(".dot")));
}

TEST_F(Store, SavingUnderANewNameMovesThePackageAndTheClipsFollowTheFolder)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Untitled")));
    ASSERT_TRUE(project);
    auto& state = ProjectEditorState::of(*project);
    // Set by hand before the save so that it travels inside the package; the copy opened at the
    // end of this test must read it back.
    state.didSaved = QStringLiteral("YES");
    // The second argument tells whether the project is closing: false keeps the working folder for
    // further editing, true removes it once the package is written.
    ASSERT_TRUE(store->zip_SaveProject(project, false));
    EXPECT_TRUE(QFileInfo::exists(projects + QStringLiteral("/Untitled 1.tvpj")));
    EXPECT_EQ(indexNames(), QStringList{"Untitled 1"});
    ASSERT_EQ(store->temp_ProjectsInfo().size(), 1u);
    // Compares pointers: within one session a save puts the same record in both lists, so a change
    // to it shows in both. After a restart the two lists hold separate records.
    EXPECT_EQ(store->temp_ProjectsInfo().front(), store->N_Version_ProjectsInfo().front());
    EXPECT_GE(updates, 1);
    // Despite its name this holds the text of data.plist as last saved, not a digest; later tests
    // compare it with the file's bytes to tell whether the project has changed since.
    EXPECT_FALSE(state.editor_DataPlist_MD5String.isEmpty());

    // One clip file inside the working folder, one outside whose path holds the old name.
    const QString inner = project->projectPath() + QStringLiteral("/media/inner.mp4");
    const QString outer = root + QStringLiteral("/Untitled 1/outer.mp4");
    ASSERT_TRUE(writeFile(inner, "inner"));
    ASSERT_TRUE(writeFile(outer, "outer"));
    auto innerClip = std::make_shared<VEVideoSource>();
    innerClip->setFilePath(inner);
    auto outerClip = std::make_shared<VEVideoSource>();
    outerClip->setFilePath(outer);
    project->assetClips().push_back(innerClip);
    project->assetClips().push_back(outerClip);

    // The new name begins with the old one, and the outer clip lies in a folder called "Untitled
    // 1". Replacing the old name as text inside paths would turn that folder into "Untitled 10"
    // and lose the clip, which the last checks of this test would show.
    state.zip_projectName = QStringLiteral("Untitled 10");
    ASSERT_TRUE(store->zip_SaveProject(project, true));
    EXPECT_FALSE(QFileInfo::exists(projects + QStringLiteral("/Untitled 1.tvpj")));
    EXPECT_TRUE(QFileInfo::exists(projects + QStringLiteral("/Untitled 10.tvpj")));
    // The closing save has removed the working folder, so there is no data.plist left to compare
    // with, and the kept text is null again.
    EXPECT_FALSE(QFileInfo::exists(project->projectPath()));
    EXPECT_EQ(indexNames(), QStringList{"Untitled 10"});
    EXPECT_EQ(store->temp_ProjectsInfo().size(), 1u);
    EXPECT_TRUE(state.editor_DataPlist_MD5String.isNull());

    // A copy from elsewhere of the indexed package opens with an id of its
    // own; its inner clip follows it into its working folder, the outer stays.
    const QString copy = root + QStringLiteral("/elsewhere/Untitled 10.tvpj");
    QDir().mkpath(root + QStringLiteral("/elsewhere"));
    ASSERT_TRUE(QFile::copy(projects + QStringLiteral("/Untitled 10.tvpj"), copy));
    // Opened first and kept open, so the id stored in the package is in use when the copy with the
    // same id is opened. If the copy kept that id, both projects would work in one folder.
    auto original = keep(store->projectWithZipFilePath(projects + QStringLiteral("/Untitled 10.tvpj")));
    ASSERT_TRUE(original);
    EXPECT_EQ(original->projectID(), project->projectID());
    auto second = keep(store->projectWithZipFilePath(copy));
    ASSERT_TRUE(second);
    EXPECT_NE(second->projectID(), project->projectID());
    EXPECT_NE(second->projectPath(), original->projectPath());
    ASSERT_EQ(second->assetClips().size(), 2u);
    // The inner clip's path must point into the second project's own folder, and the file must
    // really be there with its content, not just be named by the path.
    EXPECT_EQ(second->assetClips()[0]->filePath(), second->projectPath() + QStringLiteral("/media/inner.mp4"));
    EXPECT_EQ(readFile(second->assetClips()[0]->filePath()), "inner");
    EXPECT_EQ(second->assetClips()[1]->filePath(), outer);
    EXPECT_EQ(ProjectEditorState::of(*second).didSaved, "YES");
    EXPECT_EQ(ProjectEditorState::of(*second).zipPath, copy);
    EXPECT_FALSE(ProjectEditorState::of(*second).editor_DataPlist_MD5String.isEmpty());
}

// A save and an open of a project holding a large recording keep the main
// loop going: the package is written and read on another thread.
TEST_F(Store, ASaveAndAnOpenOfALargeProjectKeepTheMainLoopGoing)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Large")));
    ASSERT_TRUE(project);
    // Random bytes do not shrink when packed, so the package stays about as large as the
    // recording. The fixed seed gives the same bytes on each run, and the count is in 32-bit
    // values: 48 MiB divided by 4 is 12,582,912 of them.
    QByteArray noise(48 * 1024 * 1024, '\0');
    QRandomGenerator(21).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(QDir().mkpath(project->projectPath() + QStringLiteral("/media")));
    ASSERT_TRUE(writeFile(project->projectPath() + QStringLiteral("/media/recording.bin"), noise));
    // The stall of an idle loop is measured first. It is not subtracted from the later figures but
    // printed beside them, so a failure on a busy machine can be told from one caused by the save.
    testsupport::StallProbe stalls(2);
    testsupport::pumpMainFor(0.2);
    const double idle = stalls.longestMs();

    // Resetting the probe before each step makes its longest stall belong to that step alone. The
    // short pump after the call lets blocks still queued on the main loop run inside the measured
    // time.
    stalls.reset();
    ASSERT_TRUE(store->zip_SaveProject(project, false));
    testsupport::pumpMainFor(0.1);
    const double saving = stalls.longestMs();
    const QString package = ProjectEditorState::of(*project).zipPath;
    ASSERT_TRUE(QFileInfo::exists(package));

    stalls.reset();
    // This local hides the fixture's list of the same name; keep() still adds the project to that
    // list. The same pattern returns in later tests.
    auto opened = keep(store->projectWithZipFilePath(package));
    testsupport::pumpMainFor(0.1);
    const double opening = stalls.longestMs();
    ASSERT_TRUE(opened);
    // A quick open proves little if the content is wrong, so the unpacked recording is compared in
    // full.
    EXPECT_EQ(readFile(opened->projectPath() + QStringLiteral("/media/recording.bin")), noise);
    EXPECT_LT(saving, testsupport::kFreezeLimitMs) << "idle: " << idle << " ms";
    EXPECT_LT(opening, testsupport::kFreezeLimitMs) << "idle: " << idle << " ms";

    // A copy under another name is packed beside the main loop too.
    stalls.reset();
    const QString copy = root + QStringLiteral("/Large copy.tvpj");
    ASSERT_TRUE(store->saveAsProject(project, copy));
    testsupport::pumpMainFor(0.1);
    const double copying = stalls.longestMs();
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_LT(copying, testsupport::kFreezeLimitMs) << "idle: " << idle << " ms";
    std::printf("longest main-thread stall: save %.1f ms, open %.1f ms, copy %.1f ms (idle %.1f ms)\n", saving,
                opening, copying, idle);
}

// The media bin is read beside the main loop with the project, from the
// working folder the package opens into: its items with their thumbnails,
// its folder tree (saved there again), and the editor's fields.
TEST_F(Store, AnOpenedPackageBringsItsMediaBinFromTheWorkingFolder)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Bin")));
    ASSERT_TRUE(project);
    ProjectEditorState& state = ProjectEditorState::of(*project);
    // The movie file is never created: the bin keeps an item's path as it was given, even where no
    // file stands behind it.
    auto item = std::make_shared<TLMediaSource>();
    item->mediaSourceID = QStringLiteral("m7");
    item->filePath = root + QStringLiteral("/media/beach.mov");
    // An unusual size, 37 by 21, so the size read back shows that the image came from this very
    // file. It is stored under the item's media id inside the project's own data.
    QImage thumbnail(37, 21, QImage::Format_RGB32);
    thumbnail.fill(QColor(200, 120, 30));
    ASSERT_TRUE(thumbnail.save(ProjectEditorState::thumbnailPath(*project, item->mediaSourceID), "PNG"));
    state.mediaSources.push_back(item);
    state.project_editTime = QStringLiteral("4321");
    ASSERT_TRUE(state.folderManager);
    state.folderManager->allFolders()[2]->folderName = QStringLiteral("Trips");
    // A closing save, so the working folder is gone and everything read below has to come out of
    // the package.
    ASSERT_TRUE(store->zip_SaveProject(project, true));

    auto opened = keep(store->projectWithZipFilePath(state.zipPath));
    ASSERT_TRUE(opened);
    const ProjectEditorState& read = ProjectEditorState::of(*opened);
    ASSERT_EQ(read.mediaSources.size(), 1u);
    const auto& back = read.mediaSources.front();
    EXPECT_EQ(back->mediaSourceID, "m7");
    EXPECT_EQ(back->filePath, item->filePath);
    EXPECT_EQ(back->thumbImg_FilePath, ProjectEditorState::thumbnailPath(*opened, "m7"));
    EXPECT_TRUE(QFileInfo::exists(back->thumbImg_FilePath));
    EXPECT_EQ(back->thumbImg.size(), QSize(37, 21));
    EXPECT_EQ(read.project_editTime, "4321");
    ASSERT_TRUE(read.folderManager);
    // The folder tree must be tied to the opened project's working folder, because saveEditorInfo
    // writes folderInfo.plist through it, as the last two checks show.
    EXPECT_EQ(read.folderManager->dataFolderPath(), opened->projectPath());
    ASSERT_GE(read.folderManager->allFolders().size(), 3u);
    EXPECT_EQ(read.folderManager->allFolders()[2]->folderName, "Trips");
    ASSERT_TRUE(ProjectEditorState::saveEditorInfo(*opened));
    EXPECT_TRUE(QFileInfo::exists(opened->projectPath() + QStringLiteral("/folderInfo.plist")));
}

namespace {

// Archive entries are named with a leading slash, so this matches the project file at the top and
// not one in a subfolder. Without such an entry the result is empty, and a search for a marker in
// it then finds nothing.
QByteArray packedDataFile(const QString& package)
{
    for (const ListedEntry& entry : listArchive(package))
        if (entry.name == QStringLiteral("/data.plist"))
            return entry.data;
    return {};
}

} // namespace

// The main loop goes on while a save makes the project's file and packs it,
// and its timers and posted blocks may edit the project meanwhile. Such an
// edit is in the package that save writes, or the project is left marked as
// changed (its file differs from the text the save kept) and the next save
// has it; a closing save, whose working folder goes, always has it. The late
// edit comes once the package is on disk, before the save returns.
TEST_F(Store, AnEditMadeWhileASaveRunsIsInThePackageOrLeftUnsaved)
{
    // The first flag is passed on to the save; the second makes the edit wait until the package is
    // on disk.
    struct Case {
        const char* label;
        bool closing;
        bool late;
    };
    const std::vector<Case> cases = {
        {"an early edit, the folder kept", false, false},
        {"a late edit, the folder kept", false, true},
        {"an early edit, a closing save", true, false},
        {"a late edit, a closing save", true, true},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Edited")));
        ASSERT_TRUE(project);
        ProjectEditorState& state = ProjectEditorState::of(*project);
        state.didSaved = QStringLiteral("YES");
        // The packages of earlier rounds stay on disk, so each round is given another free name
        // and its package does not exist yet. The late edit depends on that: the file's appearance
        // is its sign that packing is done.
        const QString package = state.zipPath;
        const QString dataFile = project->projectPath() + QStringLiteral("/data.plist");
        ASSERT_FALSE(QFileInfo::exists(package));
        // Numbered per round, so finding the text in a package proves that this round's clip is in
        // it.
        const QString marker = QStringLiteral("made-while-saving-%1.mov").arg(++made);
        auto clip = std::make_shared<VEVideoSource>();
        clip->setFilePath(root + QStringLiteral("/media/") + marker);
        clip->setDuration(2.5);
        bool edited = false;
        // Posted before the save and run by the main loop that the save keeps turning while it
        // waits. The block refers to locals of this round, which is sound as long as it runs
        // before the save returns; the check on the edited flag confirms that it did.
        foundation::DispatchQueue::main()->async([&, late = c.late] {
            // A late edit holds the main thread here until the package appears, which can happen
            // because packing goes on in another thread. The limit of 60 seconds ends the wait if
            // no package comes.
            QDeadlineTimer wait(60000);
            while (late && !QFileInfo::exists(package) && !wait.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            project->addSourceToLibrary(clip);
            edited = true;
        });
        ASSERT_TRUE(store->zip_SaveProject(project, c.closing)) << store->lastSaveFailureReason().toStdString();
        ASSERT_TRUE(edited) << "the main loop ran while the save did";
        const bool inPackage = packedDataFile(package).contains(marker.toUtf8());
        // With the folder gone the package is the sole place the edit can be, so even a late edit
        // must be in it. The checks further down read the working folder and do not apply to this
        // case.
        if (c.closing) {
            EXPECT_TRUE(inPackage);
            EXPECT_FALSE(QFileInfo::exists(project->projectPath()));
            continue;
        }
        // The edit may still be waiting for its scheduled write; flushing puts it into data.plist
        // so the comparison on the next line can see it.
        project->flushScheduledSaves();
        const bool markedChanged = readFile(dataFile) != state.editor_DataPlist_MD5String.toUtf8();
        EXPECT_TRUE(inPackage || markedChanged);
        // The package was already complete when the late edit was made, so the edit cannot be
        // inside, and the project has to count as changed or the edit would be lost unnoticed.
        if (c.late) {
            EXPECT_FALSE(inPackage);
            EXPECT_TRUE(markedChanged);
        }
        // After a save with nothing else going on, three texts agree: data.plist in the folder,
        // the one in the package, and the text kept in the state.
        ASSERT_TRUE(store->zip_SaveProject(project, false));
        EXPECT_TRUE(packedDataFile(package).contains(marker.toUtf8()));
        EXPECT_EQ(readFile(dataFile), state.editor_DataPlist_MD5String.toUtf8());
        EXPECT_EQ(packedDataFile(package), readFile(dataFile));
    }
}

// A save onto a disk that fills says so; the old package stays. The test
// runs itself again on a small disk of its own (testsupport::runOnSmallDisk).
TEST_F(Store, ASaveOntoAFullDiskSaysWhy)
{
    // In the normal run there is no small disk: the test starts itself again on one, takes over
    // that run's result and returns. In the second run the folder is set and the real checks
    // follow. The test is found by the name in the string, so a renamed test needs the string
    // changed too.
    const QString disk = testsupport::smallDiskFolder();
    if (disk.isEmpty()) {
        const testsupport::SmallDiskRun run = testsupport::runOnSmallDisk(512 * 1024, QStringLiteral("Store.ASaveOntoAFullDiskSaysWhy"));
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    // Just the packages go to the small disk. The working folders stay under the root, where the
    // recording fits, so it is the packing that runs out of room.
    GeneralSettings::defaults().setDefaultProjectPath(disk);
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Full")));
    ASSERT_TRUE(project);
    // A first save that fits leaves a good package, which the failing save below must not damage.
    ASSERT_TRUE(store->zip_SaveProject(project, false));
    EXPECT_TRUE(store->lastSaveFailureReason().isEmpty());
    const QString package = ProjectEditorState::of(*project).zipPath;
    const QByteArray before = readFile(package);
    ASSERT_FALSE(before.isEmpty());
    // More than the disk holds, and it does not compress.
    QByteArray noise(1024 * 1024, '\0');
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(QDir().mkpath(project->projectPath() + QStringLiteral("/media")));
    ASSERT_TRUE(writeFile(project->projectPath() + QStringLiteral("/media/recording.bin"), noise));
    EXPECT_FALSE(store->zip_SaveProject(project, false));
    EXPECT_EQ(store->lastSaveFailureReason(), QStringLiteral("There is not enough free space on the disk for the project."));
    // Byte for byte the same: the failed save may not have written into the old package while it
    // tried to make the new one.
    EXPECT_EQ(readFile(package), before);
    // A save that works again clears it.
    QFile::remove(project->projectPath() + QStringLiteral("/media/recording.bin"));
    EXPECT_TRUE(store->zip_SaveProject(project, false));
    EXPECT_TRUE(store->lastSaveFailureReason().isEmpty());
}

namespace {

// Media items of the bin, each naming a file of its own.
void addBinItems(VEProject& project, const QString& folder, int from, int count)
{
    // Appends to the bin in memory, with ids and file names numbered from the given start, so
    // callers pass ranges that do not overlap: start 3 and count 200 add m3 to m202. The named
    // files are not created, and nothing reaches the disk until a save.
    auto& items = ProjectEditorState::of(project).mediaSources;
    for (int i = from; i < from + count; ++i) {
        auto item = std::make_shared<TLMediaSource>();
        item->mediaSourceID = QStringLiteral("m%1").arg(i);
        item->filePath = folder + QStringLiteral("/media/clip %1.mov").arg(i);
        item->sourceType = 1;
        item->sourceDuration = 2.5 + i;
        items.push_back(item);
    }
}

} // namespace

// The support folder's disk is full while the package's has room: the
// save's working files cannot be written, so nothing is packed from the
// stale folder; the package, the lists and the state stay, and the message
// names the folder. With room again, the next save packs the whole bin. The
// test runs itself again on a small disk of its own, as above.
TEST_F(Store, ASaveWhoseWorkingFilesMeetAFullDiskPacksNothingAndSaysWhy)
{
    const QString disk = testsupport::smallDiskFolder();
    if (disk.isEmpty()) {
        const testsupport::SmallDiskRun run = testsupport::runOnSmallDisk(
            400 * 1024, QStringLiteral("Store.ASaveWhoseWorkingFilesMeetAFullDiskPacksNothingAndSaysWhy"));
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    const QString support = disk + QStringLiteral("/support");
    // Here the places are the other way round from the test above: the working files go to the
    // small disk and the packages stay in the folder under the root.
    store = std::make_unique<EditorProjectManager>(support, *defaults);
    store->setup();
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Bin")));
    ASSERT_TRUE(project);
    addBinItems(*project, root, 0, 3);
    ASSERT_TRUE(store->zip_SaveProject(project, false));
    ProjectEditorState& state = ProjectEditorState::of(*project);
    const QString package = state.zipPath;
    // Makes sure the package lies on the roomy disk, so a failure below can come from the working
    // files alone.
    ASSERT_TRUE(package.startsWith(projects));
    const QByteArray before = readFile(package);
    // Copies of the lists, holding the same record pointers. Comparing them later shows that the
    // failed save neither added, removed, replaced nor reordered a record.
    const auto index = store->N_Version_ProjectsInfo();
    const auto recent = store->temp_ProjectsInfo();

    const QString filler = disk + QStringLiteral("/filler.bin");
    testsupport::fillDisk(filler);
    // The larger bin needs a longer mediaSource.plist than the one on disk, and the filler has
    // left no room for it.
    addBinItems(*project, root, 3, 200);
    EXPECT_FALSE(store->zip_SaveProject(project, false));
    EXPECT_EQ(store->lastSaveFailureReason(),
              QStringLiteral("There is not enough free space on the disk where the editor keeps its working files "
                             "(\u201C%1\u201D).")
                  .arg(support));
    EXPECT_EQ(readFile(package), before);
    EXPECT_EQ(store->N_Version_ProjectsInfo(), index);
    EXPECT_EQ(store->temp_ProjectsInfo(), recent);
    EXPECT_EQ(state.zipPath, package);
    // Still changed, as the closing windows tell: the working folder's file is not the saved one.
    EXPECT_NE(readFile(project->projectPath() + QStringLiteral("/data.plist")),
              state.editor_DataPlist_MD5String.toUtf8());

    ASSERT_TRUE(QFile::remove(filler));
    // The project was not closed or reopened after the failure, so the items added meanwhile must
    // still be in memory and reach this package.
    ASSERT_TRUE(store->zip_SaveProject(project, false));
    EXPECT_TRUE(store->lastSaveFailureReason().isEmpty());
    QByteArray bin;
    for (const ListedEntry& entry : listArchive(package))
        if (entry.name == QStringLiteral("/mediaSource.plist"))
            bin = entry.data;
    // Three items from before the disk was full and 200 after make 203 ids, and numbering from 0
    // makes the last file "clip 202.mov".
    EXPECT_EQ(bin.count("<key>kMediaSourceIDKey</key>"), 203);
    EXPECT_TRUE(bin.contains("clip 202.mov"));
}

// A disk with a little room left, less than the save needs, is short of
// space, not a folder that takes no file: the package's disk, and the disk of
// the working files. Run on a small disk of its own, as above.
TEST_F(Store, AnAlmostFullDiskIsReportedAsShortOfSpace)
{
    const QString disk = testsupport::smallDiskFolder();
    if (disk.isEmpty()) {
        const testsupport::SmallDiskRun run =
            testsupport::runOnSmallDisk(1024 * 1024, QStringLiteral("Store.AnAlmostFullDiskIsReportedAsShortOfSpace"));
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    // A row says which of the two places lies on the small disk, how many bytes stay free there,
    // and the message expected. The package's disk keeps 300 KiB for a recording of 400 KiB that
    // cannot be compressed; the working files' disk keeps 24 KiB for the files of a bin of 300
    // items. Some writing can thus begin before the room runs out.
    const struct {
        const char* name;
        bool workingFilesOnDisk; // else the package goes there
        qint64 leftFree;
        QString expected;
    } cases[] = {
        {"the package's disk", false, 300 * 1024,
         QStringLiteral("There is not enough free space on the disk for the project.")},
        {"the working files' disk", true, 24 * 1024,
         QStringLiteral("There is not enough free space on the disk where the editor keeps its working files "
                        "(\u201C%1/support\u201D).")
             .arg(disk)},
    };
    for (const auto& c : cases) {
        // Only one of the two places is on the small disk in each case, so the message must name
        // the right one.
        const QString support = c.workingFilesOnDisk ? disk + QStringLiteral("/support") : root + QStringLiteral("/support");
        GeneralSettings::defaults().setDefaultProjectPath(c.workingFilesOnDisk ? projects : disk);
        store = std::make_unique<EditorProjectManager>(support, *defaults);
        store->setup();
        auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Almost")));
        ASSERT_TRUE(project) << c.name;
        ASSERT_TRUE(store->zip_SaveProject(project, false)) << c.name;
        const QString package = ProjectEditorState::of(*project).zipPath;
        const QByteArray before = readFile(package);

        const QString filler = disk + QStringLiteral("/filler.bin");
        testsupport::fillDisk(filler);
        {
            // Filling the disk and then shortening the filler leaves a known amount free, whatever
            // the disk held before. The block closes the file object before the save starts.
            QFile file(filler);
            ASSERT_TRUE(file.resize(file.size() - c.leftFree)) << c.name;
        }
        if (c.workingFilesOnDisk) {
            addBinItems(*project, root, 0, 300);
        } else {
            // More than is left, and it does not compress.
            QByteArray noise(400 * 1024, '\0');
            QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
            ASSERT_TRUE(writeFile(project->projectPath() + QStringLiteral("/media/recording.bin"), noise));
        }
        EXPECT_FALSE(store->zip_SaveProject(project, false)) << c.name;
        EXPECT_EQ(store->lastSaveFailureReason(), c.expected) << c.name;
        EXPECT_EQ(readFile(package), before) << c.name;
        // The next case needs the room again, and the projects are cleared before their store is
        // replaced.
        QFile::remove(filler);
        for (auto& open : opened)
            open->clear();
        opened.clear();
    }
}

// Each working file a save writes is checked on its own: one that cannot be
// written (a folder stands in its place) leaves the package as it was.
TEST_F(Store, ASaveWhoseWorkingFileCannotBeWrittenPacksNothing)
{
    for (const QString& blocked : {QStringLiteral("data.plist"), QStringLiteral("mediaSource.plist"),
                                   QStringLiteral("folderInfo.plist")}) {
        auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Blocked")));
        ASSERT_TRUE(project);
        addBinItems(*project, root, 0, 2);
        // This save must succeed: it provides the package to compare with, and writes the file
        // that is taken away next.
        ASSERT_TRUE(store->zip_SaveProject(project, false)) << blocked.toStdString();
        const QString package = ProjectEditorState::of(*project).zipPath;
        const QByteArray before = readFile(package);
        const QString path = project->projectPath() + QLatin1Char('/') + blocked;
        // The folder put in the file's place is not empty, so a plain removal cannot clear it
        // away. Unlike missing permissions, this also stops a test run by root.
        ASSERT_TRUE(QFile::remove(path)) << blocked.toStdString();
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/in the way")));
        // A changed bin gives the save something new to write, which must not show up in the
        // package.
        addBinItems(*project, root, 2, 5);
        EXPECT_FALSE(store->zip_SaveProject(project, false)) << blocked.toStdString();
        EXPECT_EQ(store->lastSaveFailureReason(),
                  QStringLiteral("The editor's working files cannot be written in \u201C%1\u201D.")
                      .arg(root + QStringLiteral("/support")))
            << blocked.toStdString();
        EXPECT_EQ(readFile(package), before) << blocked.toStdString();
        // With the way clear the same open project saves again, so a failure leaves no lasting
        // state that blocks it.
        QDir(path).removeRecursively();
        EXPECT_TRUE(store->zip_SaveProject(project, false)) << blocked.toStdString();
    }
}

TEST_F(Store, AFailedPackKeepsTheOldPackageTheListsAndTheWorkingFolder)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Trip")));
    ASSERT_TRUE(project);
    ASSERT_TRUE(store->zip_SaveProject(project, false));
    const QString package = projects + QStringLiteral("/Trip 1.tvpj");
    const QByteArray before = readFile(package);
    const auto index = store->N_Version_ProjectsInfo();
    const auto recent = store->temp_ProjectsInfo();

    // The new name's place is taken by a folder, and (when permissions bind
    // us) the package folder is read-only.
    auto& state = ProjectEditorState::of(*project);
    // Three different refusals follow, each as a closing save. A closing save that fails must not
    // remove the working folder, since that is where the unsaved work is.
    state.zip_projectName = QStringLiteral("Blocked");
    QDir().mkpath(projects + QStringLiteral("/Blocked.tvpj"));
    EXPECT_FALSE(store->zip_SaveProject(project, true));
    // Root is not held back by permission bits, so this part would wrongly succeed there and is
    // left out. The execute bit stays set so that files in the folder can still be looked up, and
    // write access returns at once for the checks and the cleanup.
    if (geteuid() != 0) {
        state.zip_projectName = QStringLiteral("Trip 1");
        QFile::setPermissions(projects, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(store->zip_SaveProject(project, true));
        QFile::setPermissions(projects, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    state.zip_projectName = QStringLiteral("bad:name");
    EXPECT_FALSE(store->zip_SaveProject(project, true));

    // The state's package path is checked as well: it must not have moved on to a name whose pack
    // failed.
    EXPECT_EQ(readFile(package), before);
    EXPECT_EQ(store->N_Version_ProjectsInfo(), index);
    EXPECT_EQ(store->temp_ProjectsInfo(), recent);
    EXPECT_TRUE(QFileInfo::exists(project->projectPath() + QStringLiteral("/data.plist")));
    EXPECT_EQ(state.zipPath, package);
}

TEST_F(Store, OpeningRepairsNestedPackagesAndRefusesBrokenOnes)
{
    // The project lies one folder down in this package, at /Inner/data.plist. Opening has to lift
    // it to the top of the working folder, so that no Inner folder remains there.
    const QString work = root + QStringLiteral("/nested/Inner");
    const QString id = makeProjectFolder(work, QStringLiteral("2405060708091"));
    const QString package = root + QStringLiteral("/Nested.tvpj");
    ASSERT_TRUE(ProjectPackage::zipFolder(root + QStringLiteral("/nested"), package));
    auto project = keep(store->projectWithZipFilePath(package));
    ASSERT_TRUE(project);
    EXPECT_EQ(project->projectID(), id);
    EXPECT_TRUE(QFileInfo::exists(project->projectPath() + QStringLiteral("/data.plist")));
    EXPECT_FALSE(QFileInfo::exists(project->projectPath() + QStringLiteral("/Inner")));
    // The name is taken from the package file, "Nested", not from the folder inside. Opening alone
    // adds no record to the index.
    EXPECT_EQ(ProjectEditorState::of(*project).zip_projectName, "Nested");
    EXPECT_TRUE(store->N_Version_ProjectsInfo().empty());

    // An id that is no plain name never becomes a path.
    const QString evil = root + QStringLiteral("/evil");
    makeProjectFolder(evil, QStringLiteral("../../outside"));
    ASSERT_TRUE(ProjectPackage::zipFolder(evil, root + QStringLiteral("/Evil.tvpj")));
    auto opened = keep(store->projectWithZipFilePath(root + QStringLiteral("/Evil.tvpj")));
    ASSERT_TRUE(opened);
    EXPECT_NE(opened->projectID(), "../../outside");
    // The working folder has to be a direct child of the root folder for projects, which also
    // shows that the stored id was replaced and not merely cut short.
    EXPECT_EQ(QFileInfo(opened->projectPath()).absolutePath(), store->projectDirectory());

    // Three kinds of refusal give null: a file that is no archive, a proper archive without a
    // project in it, and a path where no file is. The count below shows that none leaves a
    // half-unpacked folder.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/Junk.tvpj"), "not a zip"));
    EXPECT_FALSE(store->projectWithZipFilePath(root + QStringLiteral("/Junk.tvpj")));
    ASSERT_TRUE(writeArchive(root + QStringLiteral("/Empty.tvpj"), {{"/", {}}, {"/notes.txt", "n"}}));
    EXPECT_FALSE(store->projectWithZipFilePath(root + QStringLiteral("/Empty.tvpj")));
    EXPECT_FALSE(store->projectWithZipFilePath(root + QStringLiteral("/Missing.tvpj")));
    // Nothing is left behind in the working-folder root but the two open projects.
    EXPECT_EQ(QDir(store->projectDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(Store, CrashRecoveryPacksLeftFoldersUnderFreeNames)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Trip")));
    ASSERT_TRUE(project);
    const QString left = project->projectPath();
    const QString id = project->projectID();
    // Another project's package already sits where "Trip 1" would go: the
    // recovered one takes the next free name after its own.
    ASSERT_TRUE(writeFile(projects + QStringLiteral("/Trip 1.tvpj"), "someone else's"));
    // A folder without a project survives every start.
    ASSERT_TRUE(writeFile(store->projectDirectory() + QStringLiteral("/stray/notes.txt"), "n"));
    // Clearing without a save plays the kill: the working folder stays on disk, while the project
    // has no package and no record.
    project->clear();
    opened.clear();

    updates = 0;
    restart();
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(store->projectDirectory() + QStringLiteral("/stray/notes.txt")));
    EXPECT_EQ(readFile(projects + QStringLiteral("/Trip 1.tvpj")), "someone else's");
    // The left project was called "Trip 1". That name is taken by the foreign package, so it
    // becomes the base for the next number and gives "Trip 1 1".
    ASSERT_EQ(indexNames(), QStringList{"Trip 1 1"});
    EXPECT_EQ(store->N_Version_ProjectsInfo().front()->projectID, id);
    EXPECT_EQ(store->N_Version_ProjectsInfo().front()->zipPath, projects + QStringLiteral("/Trip 1 1.tvpj"));
    // A recovered project is indexed but does not count as recently used, and recovery inside
    // restart() sends no notification. The recovery on a worker does announce its packages, as a
    // later test checks.
    EXPECT_TRUE(store->temp_ProjectsInfo().empty());
    EXPECT_EQ(updates, 0);

    auto back = keep(store->projectWithZipFilePath(projects + QStringLiteral("/Trip 1 1.tvpj")));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->projectID(), id);
    // After recovery the project has a package, so it opens as one that was saved before.
    EXPECT_EQ(ProjectEditorState::of(*back).didSaved, "YES");

    // The lists survive the restart as records of their own.
    restart();
    ASSERT_EQ(store->N_Version_ProjectsInfo().size(), 1u);
    EXPECT_EQ(indexNames(), QStringList{"Trip 1 1"});
}

// Two projects never saved, given the same name, both left by a kill: each
// comes back in a package of its own under a free name, neither packed over
// the other, at once at start and on the recovery's worker alike.
TEST_F(Store, TwoNeverSavedProjectsOfOneNameAreBothRecovered)
{
    for (const bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "on the worker" : "at once");
        // Each round needs a clean start. The emptied lists are written with save(), or the next
        // store would load the records of the round before.
        QDir(projects).removeRecursively();
        QDir().mkpath(projects);
        store->N_Version_ProjectsInfo().clear();
        store->temp_ProjectsInfo().clear();
        store->save();
        QStringList ids;
        for (int i = 0; i < 2; ++i) {
            // Free names are judged by the index and the package files. The first project is in
            // neither while unsaved, so both are called "Harbour 1".
            auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Harbour")));
            ASSERT_TRUE(project);
            // Each with a bin of its own, so the packages tell which is which.
            addBinItems(*project, root, 10 * i, i + 1);
            // No save packs these projects, so the bin has to be written into the working folder
            // here for recovery to find it. The first round of the loop adds one item and the
            // second adds two.
            ASSERT_TRUE(ProjectEditorState::saveEditorInfo(*project));
            ids << project->projectID();
        }
        ASSERT_NE(ids[0], ids[1]);
        for (auto& project : opened)
            project->clear();
        opened.clear();

        if (onWorker) {
            store = std::make_unique<EditorProjectManager>(root + QStringLiteral("/support"), *defaults);
            store->setup();
            bool finished = false;
            // The end is reported through the main loop, so the test must pump it; 20 seconds
            // bound the wait, and the flag is checked afterwards.
            store->recoverUnSavedProjects({}, [&] { finished = true; });
            testsupport::pumpMainUntil([&] { return finished; }, 20);
            ASSERT_TRUE(finished);
        } else {
            restart();
        }
        const auto& index = store->N_Version_ProjectsInfo();
        ASSERT_EQ(index.size(), 2u);
        EXPECT_NE(index[0]->zipPath, index[1]->zipPath);
        for (const auto& record : index) {
            ASSERT_TRUE(ids.contains(record->projectID));
            auto back = keep(store->projectWithZipFilePath(record->zipPath));
            ASSERT_TRUE(back) << record->zipPath.toStdString();
            // The first left one bin item, the second two.
            EXPECT_EQ(ProjectEditorState::of(*back).mediaSources.size(), size_t(ids.indexOf(record->projectID) + 1))
                << record->zipPath.toStdString();
            // Closed again: its working folder is not left for the next round.
            store->zip_UnSavedProject(back);
        }
        EXPECT_EQ(QDir(projects).entryList({QStringLiteral("*.tvpj")}, QDir::Files).size(), 2);
        for (auto& project : opened)
            project->clear();
        opened.clear();
    }
}

// A left folder whose editor files cannot be written (a folder stands in
// their place) is not packed without them: it stays for a later start,
// which packs it once they can be.
TEST_F(Store, ALeftFolderWhoseEditorFilesCannotBeWrittenWaitsForALaterStart)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Pier")));
    ASSERT_TRUE(project);
    // The path is copied now because the project is cleared before the folder is looked at again.
    const QString left = project->projectPath();
    const QString blocked = left + QStringLiteral("/mediaSource.plist");
    project->clear();
    opened.clear();
    // A new project's folder already holds this file, so the removal must succeed; otherwise the
    // folder put there next would not stand in the file's place.
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/in the way")));
    restart();
    // The first start must do nothing visible: no record, no package, and the left folder still
    // complete. Packing without the bin and then removing the folder would lose it for good.
    EXPECT_TRUE(store->N_Version_ProjectsInfo().empty());
    EXPECT_TRUE(QFileInfo::exists(left + QStringLiteral("/data.plist")));
    EXPECT_TRUE(QDir(projects).entryList({QStringLiteral("*.tvpj")}, QDir::Files).isEmpty());
    QDir(blocked).removeRecursively();
    restart();
    ASSERT_EQ(store->N_Version_ProjectsInfo().size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(left));
}

TEST_F(Store, SavingAgainMovesOnlyThatProjectToTheFrontOfTheRecentList)
{
    for (const QString& name : {QStringLiteral("Harbour"), QStringLiteral("Quay"), QStringLiteral("Dock")}) {
        auto project = keep(store->zip_CreateProjectWithName(name));
        ASSERT_TRUE(project);
        // The created name carries a number, such as "Harbour 1". Setting the name before the
        // first save makes the package and the record use the plain one.
        ProjectEditorState::of(*project).zip_projectName = name;
        ASSERT_TRUE(store->zip_SaveProject(project, false));
    }
    // The first saved, saved again: its record leads, the others keep their order.
    ASSERT_TRUE(store->zip_SaveProject(opened.front(), false));
    QStringList recent;
    for (const auto& record : store->temp_ProjectsInfo())
        recent << record->projectName;
    // The two lists run in opposite directions. Before the last save the recent list is Dock,
    // Quay, Harbour, newest first, and the index is Harbour, Quay, Dock. Saving Harbour again puts
    // it at the front of the one and at the end of the other.
    EXPECT_EQ(recent.join(", ").toStdString(), "Harbour, Dock, Quay");
    EXPECT_EQ(indexNames().join(", ").toStdString(), "Quay, Dock, Harbour");
}

TEST_F(Store, ASaveAfterARestartLeavesOneRecentEntryForItsPackage)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Trip")));
    ASSERT_TRUE(store->zip_SaveProject(project, true));
    auto other = keep(store->zip_CreateProjectWithName(QStringLiteral("Walk")));
    ASSERT_TRUE(store->zip_SaveProject(other, true));
    restart();
    ASSERT_EQ(store->temp_ProjectsInfo().size(), 2u);
    // The last recent entry is the project saved first, "Trip 1". The test keeps its own share of
    // the record, so it can still be compared once the list has dropped it.
    const auto earlier = store->temp_ProjectsInfo().back();
    // The same package is described by two separate records after a restart, so the next save
    // cannot find its old recent entry by comparing pointers.
    EXPECT_NE(earlier, store->N_Version_ProjectsInfo().front());
    auto again = keep(store->projectWithZipFilePath(earlier->zipPath));
    ASSERT_TRUE(again);
    ASSERT_TRUE(store->zip_SaveProject(again, true));
    // The record of the new save leads; the entry loaded at the start is gone, the other stays.
    ASSERT_EQ(store->temp_ProjectsInfo().size(), 2u);
    // A different record with the same package path: the entry was replaced, not moved, and the
    // list still has two entries.
    EXPECT_NE(store->temp_ProjectsInfo()[0], earlier);
    EXPECT_EQ(store->temp_ProjectsInfo()[0]->zipPath, earlier->zipPath);
    QStringList recent;
    for (const auto& record : store->temp_ProjectsInfo())
        recent << record->projectName;
    EXPECT_EQ(recent.join(", ").toStdString(), "Trip 1, Walk 1");
    EXPECT_EQ(store->N_Version_ProjectsInfo().size(), 2u);
}

// After a restart the recent list's records are its own: a rename in the
// start window names the recent entry anew, and a deletion takes it away.
TEST_F(Store, ARenameOrDeletionAfterARestartReachesTheRecentList)
{
    for (const QString& name : {QStringLiteral("Harbour"), QStringLiteral("Quay"), QStringLiteral("Dock")}) {
        auto project = keep(store->zip_CreateProjectWithName(name));
        ProjectEditorState::of(*project).zip_projectName = name;
        ASSERT_TRUE(store->zip_SaveProject(project, false));
    }
    restart();
    // Joins the shown name and the file name of the path, so an entry that was renamed in one of
    // them alone would be noticed.
    auto recentNames = [&] {
        QStringList names;
        for (const auto& record : store->temp_ProjectsInfo())
            names << record->projectName + QLatin1Char('@') + QFileInfo(record->zipPath).fileName();
        return names.join(", ").toStdString();
    };
    // An empty result means the rename worked. The entry keeps its place in the recent list, since
    // renaming is not a use of the project.
    ASSERT_FALSE(store->renameProjectInfo_ZipModel(indexRecord(QStringLiteral("Quay")), QStringLiteral("Quay final")));
    EXPECT_EQ(recentNames(), "Dock@Dock.tvpj, Quay final@Quay final.tvpj, Harbour@Harbour.tvpj");
    store->deleteProjectInfo_ZipModel(indexRecord(QStringLiteral("Harbour")));
    EXPECT_EQ(recentNames(), "Dock@Dock.tvpj, Quay final@Quay final.tvpj");
    // The test calls no save() before this, so the rename and the deletion must have stored the
    // lists themselves.
    restart();
    EXPECT_EQ(recentNames(), "Dock@Dock.tvpj, Quay final@Quay final.tvpj");
}

TEST_F(Store, RenamingAnswersWithItsWords)
{
    const QString folder = root + QStringLiteral("/r");
    QDir().mkpath(folder);
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Taken.tvpj"), "t"));
    // A file whose name the store would not accept itself, put there to show which check comes
    // first.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/Ta:ken.tvpj"), "t"));
    struct Case {
        QString name;
        std::optional<QString> word;
        QString file;
    };
    // A name that is taken is reported as such before its characters are judged: "Ta:ken" exists
    // and gives the exists error, while "Be:ach" is free and gives the unsupported one. A typed
    // extension is not doubled, so "Beach.tvpj" stays "Beach.tvpj".
    const std::vector<Case> cases = {
        {"Taken", EditorProjectManager::kExistsError, {}},
        {"Ta:ken", EditorProjectManager::kExistsError, {}},
        {"Be:ach", EditorProjectManager::kUnsupportedNameError, {}},
        {"a/b", EditorProjectManager::kUnsupportedNameError, {}},
        {".hidden", EditorProjectManager::kUnsupportedNameError, {}},
        {"..", EditorProjectManager::kUnsupportedNameError, {}},
        {"Beach.tvpj", std::nullopt, "Beach.tvpj"},
        {"Summer 2", std::nullopt, "Summer 2.tvpj"},
    };
    for (const Case& c : cases) {
        const QString current = folder + QStringLiteral("/Current.tvpj");
        // Written again in each round, because a successful rename has moved the file away.
        ASSERT_TRUE(writeFile(current, "current"));
        auto record = addRecord(QStringLiteral("Current"), QStringLiteral("7"), current);
        updates = 0;
        const auto error = store->renameProjectInfo_ZipModel(record, c.name);
        if (c.word) {
            ASSERT_TRUE(error) << c.name.toStdString();
            EXPECT_EQ(error->description, *c.word) << c.name.toStdString();
            EXPECT_EQ(error->code, 121);
            EXPECT_EQ(record->zipPath, current);
            // A refused rename changes nothing and stays silent; a successful one sends exactly
            // one notification.
            EXPECT_EQ(updates, 0);
        } else {
            EXPECT_FALSE(error) << c.name.toStdString();
            EXPECT_EQ(record->zipPath, folder + QLatin1Char('/') + c.file);
            EXPECT_EQ(record->projectName, QFileInfo(c.file).completeBaseName());
            EXPECT_EQ(readFile(record->zipPath), "current");
            EXPECT_FALSE(QFileInfo::exists(current));
            EXPECT_EQ(updates, 1);
        }
        store->N_Version_ProjectsInfo().clear();
    }
}

TEST_F(Store, RegisteringDeletingAndThumbnails)
{
    // A saved project with a picture clip gets a thumbnail.
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Pics")));
    // The picture exists in memory alone, and its thumbnail is made before the save, which builds
    // the project's thumbnail from the clip.
    auto picture = std::make_shared<VEImageSource>();
    QImage image(96, 54, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 90));
    picture->setImage(image);
    picture->fetchThumbnail();
    project->assetClips().push_back(picture);
    ASSERT_TRUE(store->zip_SaveProject(project, true));
    // The clips are dropped and the working folder is gone, so the image read next is the one the
    // store kept under the project's id.
    project->assetClips().clear();
    const QImage thumb = store->projectThumbImageWithID(project->projectID());
    ASSERT_FALSE(thumb.isNull());
    // The red value in the middle identifies the picture's own colour, so a blank or placeholder
    // image would not pass.
    EXPECT_EQ(thumb.pixelColor(thumb.width() / 2, thumb.height() / 2).red(), 200);
    // An id that contains a path finds no image instead of being followed to another folder.
    EXPECT_TRUE(store->projectThumbImageWithID(QStringLiteral("../thumb/x")).isNull());

    // A copy of it registered from elsewhere gets a record with an id of its own.
    const QString saved = projects + QStringLiteral("/Pics 1.tvpj");
    const QString copy = root + QStringLiteral("/Copy.tvpj");
    ASSERT_TRUE(QFile::copy(saved, copy));
    ASSERT_TRUE(store->addProjectInfo_zipModelWithFilePath(copy));
    ASSERT_EQ(store->N_Version_ProjectsInfo().size(), 2u);
    const auto registered = store->N_Version_ProjectsInfo().back();
    EXPECT_EQ(registered->projectName, "Copy");
    // The copy carries the id of a project that is already indexed, so its record needs another
    // one. Registering puts it at the front of the recent list and leaves no working folder
    // behind, since the project is not being opened.
    EXPECT_NE(registered->projectID, project->projectID());
    EXPECT_EQ(store->temp_ProjectsInfo().front(), registered);
    EXPECT_FALSE(QFileInfo::exists(registered->projectPath));
    EXPECT_FALSE(store->addProjectInfo_zipModelWithFilePath(root + QStringLiteral("/none.tvpj")));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/junk.tvpj"), "junk"));
    EXPECT_FALSE(store->addProjectInfo_zipModelWithFilePath(root + QStringLiteral("/junk.tvpj")));
    EXPECT_EQ(store->N_Version_ProjectsInfo().size(), 2u);

    // Deleting a record that is not indexed touches nothing.
    auto stranger = std::make_shared<ProjectInfo_ZipModel>();
    stranger->zipPath = copy + QStringLiteral(".other");
    stranger->projectID = project->projectID();
    store->deleteProjectInfo_ZipModel(stranger);
    EXPECT_EQ(store->N_Version_ProjectsInfo().size(), 2u);
    EXPECT_FALSE(store->projectThumbImageWithID(project->projectID()).isNull());

    // Deleting the copy moves only it to the trash.
    store->deleteProjectInfo_ZipModel(registered);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(indexNames(), QStringList{"Pics 1"});
    EXPECT_FALSE(store->projectThumbImageWithID(project->projectID()).isNull());

    store->deleteAllProjectInfo_ZipModel();
    EXPECT_FALSE(QFileInfo::exists(saved));
    EXPECT_TRUE(store->N_Version_ProjectsInfo().empty());
    EXPECT_TRUE(store->temp_ProjectsInfo().empty());
    // The emptied lists must have been stored, or the next start would bring the records back.
    restart();
    EXPECT_TRUE(store->N_Version_ProjectsInfo().empty());
}

TEST_F(Store, DiscardingCopiesAndTemporaryCopies)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Keep")));
    ASSERT_TRUE(store->zip_SaveProject(project, false));
    const QString package = projects + QStringLiteral("/Keep 1.tvpj");

    // A copy under a new id leaves the project its own id, also on disk.
    const QString copyPath = root + QStringLiteral("/Copy.tvpj");
    ASSERT_TRUE(store->saveAsProject(project, copyPath));
    // The copy is unpacked and read without the store, which might give it a new id on opening;
    // what is compared is therefore the id written in the package.
    ASSERT_TRUE(ProjectPackage::unzipFile(copyPath, root + QStringLiteral("/copy")));
    auto copy = keep(VEProject::initWithFilePath(root + QStringLiteral("/copy"), false));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->projectID(), project->projectID());
    // Read from the working folder and not from the open project, because the copy needs another
    // id in its data.plist and the project's own file must not be left with it.
    auto onDisk = keep(VEProject::initWithFilePath(project->projectPath(), false));
    EXPECT_EQ(onDisk->projectID(), project->projectID());

    // The temporary copy goes to a folder of its own, named after project and id, as in "Keep 1_"
    // followed by the id, so projects of one name do not collide. The package and the lists are
    // not its concern.
    store->save_tempProject(project);
    const QString temporary = ProjectEditorState::of(*project).temp_ZipPath;
    EXPECT_TRUE(QFileInfo::exists(temporary));
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), store->temporaryCopyFolder());
    EXPECT_EQ(QFileInfo(temporary).fileName(), "Keep 1_" + project->projectID() + ".tvpj");
    store->unSave_tempProject(project);
    EXPECT_FALSE(QFileInfo::exists(temporary));

    // Discarding drops the working folder and what was edited in it; the package from the last
    // save and its record stay.
    store->zip_UnSavedProject(project);
    EXPECT_FALSE(QFileInfo::exists(project->projectPath()));
    EXPECT_TRUE(QFileInfo::exists(package));
    EXPECT_EQ(store->N_Version_ProjectsInfo().size(), 1u);

    auto fresh = keep(store->zip_CreateProjectWithName(QStringLiteral("Gone")));
    updates = 0;
    // A project that was never saved has no record, so its deletion removes the folder, leaves the
    // index alone and announces nothing.
    store->deleteProject(fresh);
    EXPECT_FALSE(QFileInfo::exists(fresh->projectPath()));
    EXPECT_EQ(store->N_Version_ProjectsInfo().size(), 1u);
    EXPECT_EQ(updates, 0);
}

TEST_F(Store, RecoveryAfterARenameWritesTheRenamedPackageAndKeepsOneRecordPerId)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Trip")));
    ASSERT_TRUE(store->zip_SaveProject(project, true));
    const QString id = project->projectID();
    const QString saved = ProjectEditorState::of(*project).zipPath;
    auto reopened = keep(store->projectWithZipFilePath(saved));
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->projectID(), id);
    // This file is in the working folder alone. Finding it in the renamed package shows that
    // recovery packed the folder and did not just keep the package as it was.
    ASSERT_TRUE(writeFile(reopened->projectPath() + QStringLiteral("/since-open.txt"), "edited"));
    // Renames the package while the project is open, so the left folder still belongs to the old
    // name. Recovery has to find the record by the project's id; going by the name would bring
    // back the old package beside the renamed one.
    ASSERT_FALSE(store->renameProjectInfo_ZipModel(store->N_Version_ProjectsInfo().front(), QStringLiteral("Voyage")));
    for (auto& p : opened)
        p->clear();
    opened.clear();

    restart();
    const QString renamed = projects + QStringLiteral("/Voyage.tvpj");
    EXPECT_FALSE(QFileInfo::exists(saved));
    ASSERT_EQ(store->N_Version_ProjectsInfo().size(), 1u);
    EXPECT_EQ(store->N_Version_ProjectsInfo().front()->projectID, id);
    EXPECT_EQ(store->N_Version_ProjectsInfo().front()->zipPath, renamed);
    const auto entries = listArchive(renamed);
    EXPECT_TRUE(names(entries).contains(QStringLiteral("/since-open.txt")));
}

// The editor's rename changes the project's name in the index alone; its
// package takes the name at the next pack. A kill before that pack: the
// recovery is that pack, unless a package of that name has come meanwhile.
TEST_F(Store, RecoveryAfterARenameInTheEditorPacksUnderTheNewNameInItsRecentPlace)
{
    for (const bool strayPackage : {false, true}) {
        SCOPED_TRACE(strayPackage ? "a package of the new name is there" : "the new name is free");
        // Undoes the round before: packages, both lists and the file of the new name, so the names
        // are free again.
        for (const auto& record : store->N_Version_ProjectsInfo())
            QFile::remove(record->zipPath);
        store->N_Version_ProjectsInfo().clear();
        store->temp_ProjectsInfo().clear();
        QFile::remove(projects + QStringLiteral("/Voyage.tvpj"));
        for (const QString& name : {QStringLiteral("Trip"), QStringLiteral("Dock")}) {
            auto project = keep(store->zip_CreateProjectWithName(name));
            ProjectEditorState::of(*project).zip_projectName = name;
            ASSERT_TRUE(store->zip_SaveProject(project, true));
        }
        const QString trip = projects + QStringLiteral("/Trip.tvpj");
        auto reopened = keep(store->projectWithZipFilePath(trip));
        ASSERT_TRUE(reopened);
        ASSERT_TRUE(writeFile(reopened->projectPath() + QStringLiteral("/since-open.txt"), "edited"));
        if (strayPackage)
            ASSERT_TRUE(writeFile(projects + QStringLiteral("/Voyage.tvpj"), "someone else's"));
        // These lines play the editor's rename: the index and the open project's state get the new
        // name while the record's path still leads to Trip.tvpj. The save() is needed for the next
        // store to know of it.
        ProjectInfoRecord record = indexRecord(QStringLiteral("Trip"));
        ASSERT_TRUE(record);
        record->projectName = QStringLiteral("Voyage");
        ProjectEditorState::of(*reopened).zip_projectName = QStringLiteral("Voyage");
        store->save();
        for (auto& p : opened)
            p->clear();
        opened.clear();

        restart();
        // If the new name is free, the package moves to it and the old file goes. If a foreign
        // file has it, the project returns to the name of its old package, and the foreign file is
        // untouched.
        const QString expected = strayPackage ? trip : projects + QStringLiteral("/Voyage.tvpj");
        QStringList recent;
        for (const auto& r : store->temp_ProjectsInfo())
            recent << r->projectName + QLatin1Char('@') + QFileInfo(r->zipPath).fileName();
        const QString name = QFileInfo(expected).completeBaseName();
        // The recovered project keeps second place in the recent list, behind Dock, because
        // recovery is not a use. In the index it stands last, though it was saved first.
        EXPECT_EQ(indexNames(), (QStringList{QStringLiteral("Dock"), name}));
        EXPECT_EQ(recent, (QStringList{QStringLiteral("Dock@Dock.tvpj"), name + QLatin1Char('@') + name + QStringLiteral(".tvpj")}));
        ASSERT_TRUE(indexRecord(name));
        EXPECT_EQ(indexRecord(name)->zipPath, expected);
        EXPECT_TRUE(names(listArchive(expected)).contains(QStringLiteral("/since-open.txt")));
        EXPECT_EQ(QFileInfo::exists(trip), strayPackage) << "the package of before";
        if (strayPackage)
            EXPECT_EQ(readFile(projects + QStringLiteral("/Voyage.tvpj")), "someone else's");
    }
}

TEST_F(Store, RecoveryOnTheWorkerReportsProgressAndAnnouncesEachPackage)
{
    for (const QString& name : {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")})
        ASSERT_TRUE(keep(store->zip_CreateProjectWithName(name)));
    for (auto& p : opened)
        p->clear();
    opened.clear();

    store = std::make_unique<EditorProjectManager>(root + QStringLiteral("/support"), *defaults);
    store->setup();
    // Setting up packs nothing: the start window comes first.
    EXPECT_TRUE(store->N_Version_ProjectsInfo().empty());
    updates = 0;
    std::vector<std::pair<int, int>> steps;
    bool finished = false;
    // Progress starts with 0 of 3, before the first package, and then comes once for each folder,
    // so a display can show the total at once.
    store->recoverUnSavedProjects([&](int done, int total) { steps.emplace_back(done, total); },
                                  [&] { finished = true; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return finished; }, 60));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    QStringList recovered = indexNames();
    // Sorted first, as the order in which the left folders are taken is not part of what is
    // checked.
    recovered.sort();
    EXPECT_EQ(recovered, (QStringList{"Alpha 1", "Beta 1", "Gamma 1"}));
    EXPECT_EQ(updates, 3);
    // Each left folder is removed after its package is made, so the second recovery below has
    // nothing to do and reports no steps.
    EXPECT_TRUE(QDir(store->projectDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    // Nothing left: the end comes once the folder is read, with no count.
    finished = false;
    steps.clear();
    store->recoverUnSavedProjects([&](int done, int total) { steps.emplace_back(done, total); },
                                  [&] { finished = true; });
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return finished; }, 10));
    EXPECT_TRUE(steps.empty());
}

// A recovery of left folders that hold large recordings keeps the main loop
// going: they are opened and packed on the recovery's worker, and its queue
// goes with its last block (dropped on the main thread, it would be waited for).
TEST_F(Store, ARecoveryOfLargeLeftFoldersKeepsTheMainLoopGoing)
{
    QByteArray noise(16 * 1024 * 1024, '\0');
    QRandomGenerator(33).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // Three folders of 16 MiB each, of data that cannot be compressed, give the worker long enough
    // for a blocked main loop to show.
    for (const QString& name : {QStringLiteral("North"), QStringLiteral("South"), QStringLiteral("East")}) {
        auto project = keep(store->zip_CreateProjectWithName(name));
        ASSERT_TRUE(project);
        ASSERT_TRUE(QDir().mkpath(project->projectPath() + QStringLiteral("/media")));
        ASSERT_TRUE(writeFile(project->projectPath() + QStringLiteral("/media/recording.bin"), noise));
    }
    for (auto& p : opened)
        p->clear();
    opened.clear();
    store = std::make_unique<EditorProjectManager>(root + QStringLiteral("/support"), *defaults);
    store->setup();

    // The probe is started after setup(), so just the recovery is measured. The extra pump after
    // the end covers the moment when the worker's queue is let go.
    testsupport::StallProbe stalls(2);
    testsupport::pumpMainFor(0.2);
    const double idle = stalls.longestMs();
    stalls.reset();
    bool finished = false;
    store->recoverUnSavedProjects({}, [&] { finished = true; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return finished; }, 120));
    testsupport::pumpMainFor(0.1);
    const double recovering = stalls.longestMs();
    EXPECT_EQ(store->N_Version_ProjectsInfo().size(), 3u);
    EXPECT_LT(recovering, testsupport::kFreezeLimitMs) << "idle: " << idle << " ms";
    std::printf("longest main-thread stall: recovery %.1f ms (idle %.1f ms)\n", recovering, idle);
}

TEST_F(Store, AStartRemovesTheHiddenTemporariesOfKilledSaves)
{
    auto project = keep(store->zip_CreateProjectWithName(QStringLiteral("Trip")));
    ASSERT_TRUE(store->zip_SaveProject(project, true));
    // A package of the index in a folder of its own, and the default folder.
    const QString elsewhere = root + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The package is moved behind the store's back and its record pointed at the new place, so the
    // next start learns of this second folder from the stored index alone.
    ASSERT_TRUE(QFile::rename(projects + QStringLiteral("/Trip 1.tvpj"), elsewhere + QStringLiteral("/Trip 1.tvpj")));
    store->N_Version_ProjectsInfo().front()->zipPath = elsewhere + QStringLiteral("/Trip 1.tvpj");
    store->save();
    // The names follow one pattern: a dot, the package's file name, another dot and six
    // characters. One lies in the default folder for a package that does not exist, the other
    // beside an indexed package.
    const QStringList left{projects + QStringLiteral("/.Trip 2.tvpj.a1B2c3"),
                           elsewhere + QStringLiteral("/.Trip 1.tvpj.Zz09Yx")};
    const QString foreign = root + QStringLiteral("/Unknown/.Other.tvpj.a1B2c3");
    for (const QString& path : left + QStringList{foreign}) {
        ASSERT_TRUE(writeFile(path, "PK partial"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Set ten minutes back, so these are clearly old files and not ones a save could be
        // writing at this moment.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    restart();
    for (const QString& path : left)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // A folder the store never wrote in is not its to clean.
    EXPECT_TRUE(QFileInfo::exists(foreign));
    // Cleaning up beside a package must not touch the package itself, whose name is part of the
    // temporary's.
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/Trip 1.tvpj")));
}
