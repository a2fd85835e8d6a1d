/*
 * Packs, unpacks, repairs and cleans up project packages on disk and checks both the results and
 * what is left behind. Archives come from zipFolder, or from the fixtures when the writer would
 * never make them; the outcome is read back with listArchive, folderItems and readFile. Refused
 * reads are also checked for leftovers in and around the target. Some tests change state of the
 * whole process (umask, file-size limit, signal handling) around a single call and put it back
 * before checking the result. One forks a writer and kills it, another packs while a second thread
 * rewrites a file.
 */
#include "projects/ProjectPackage.h"
#include "shell/LeftByKilledRuns.h"

#include "PackageFixtures.h"
#include "support/TestSupport.h"

#include "Core/Project/VEProject.h"
#include "platform/foundation/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace packagefixtures;

namespace {

// Opening with ReadWrite keeps the content, where a plain WriteOnly would empty the file. A failed
// ASSERT returns from this helper only: the test is marked failed, but the caller runs on. Call it
// after the last write to the file, since a write sets a new time.
void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Lists a folder recursively with paths relative to it. A folder ends in a slash and stands right
// before its content, so "texture" with one image gives "texture/" and "texture/a.png". Hidden
// items are included, which makes forgotten dot files show up in the comparisons. A missing folder
// gives an empty list.
QStringList folderItems(const QString& folder)
{
    QStringList out;
    QDir dir(folder);
    // Sorting by name is case-sensitive, so capitals come first: "Other/" stands before
    // "data.plist" in the expected lists.
    for (const QFileInfo& item :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        out << item.fileName() + (item.isDir() ? QStringLiteral("/") : QString());
        if (item.isDir())
            for (const QString& inner : folderItems(item.filePath()))
                out << item.fileName() + QLatin1Char('/') + inner;
    }
    return out;
}

} // namespace

// Entry names start with a slash, folders also end with one, and the packed folder itself is the
// first entry, "/". A folder comes before its content.
TEST(ProjectPackage, PacksTheFolderContentInListingOrderWithModificationTimes)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("pack"));
    const QString work = root + QStringLiteral("/work");
    ASSERT_TRUE(writeFile(work + QStringLiteral("/data.plist"), "<plist/>"));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/texture/a.png"), QByteArray(777, 'p')));
    // Zip times have two-second steps: even seconds survive exactly.
    const QDateTime plistTime(QDate(2021, 3, 4), QTime(5, 6, 8));
    const QDateTime pngTime(QDate(2019, 11, 30), QTime(23, 58, 42));
    // The times are set after both files are written, as writing would replace them.
    setModified(work + QStringLiteral("/data.plist"), plistTime);
    setModified(work + QStringLiteral("/texture/a.png"), pngTime);

    const QString package = root + QStringLiteral("/Trip.tvpj");
    QString error;
    ASSERT_TRUE(ProjectPackage::zipFolder(work, package, {}, &error)) << error.toStdString();
    const auto entries = listArchive(package);
    EXPECT_EQ(names(entries), (QStringList{"/", "/data.plist", "/texture/", "/texture/a.png"}));
    // The checks below index up to entries[3], so a wrong count has to end the test here.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].modified, plistTime);
    EXPECT_EQ(entries[3].modified, pngTime);
    EXPECT_EQ(entries[3].data, QByteArray(777, 'p'));
    EXPECT_TRUE(entries[2].data.isEmpty());

    // Reading it back gives the same items, bytes and times.
    const QString back = root + QStringLiteral("/back");
    ASSERT_TRUE(ProjectPackage::unzipFile(package, back, {}, &error)) << error.toStdString();
    EXPECT_EQ(folderItems(back), (QStringList{"data.plist", "texture/", "texture/a.png"}));
    EXPECT_EQ(readFile(back + QStringLiteral("/texture/a.png")), QByteArray(777, 'p'));
    // Unpacking must set the time from the archive, not leave the time of the write.
    EXPECT_EQ(QFileInfo(back + QStringLiteral("/data.plist")).lastModified(), plistTime);

    // No temporary file is left beside the package.
    EXPECT_EQ(QDir(root).entryList(QDir::Files | QDir::Hidden), QStringList{"Trip.tvpj"});
}

// Even with nothing inside, the archive has one entry, so it can be told from an unreadable one,
// for which listArchive is empty.
TEST(ProjectPackage, AnEmptyFolderPacksToTheRootEntryAlone)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("pack"));
    QDir().mkpath(root + QStringLiteral("/empty"));
    ASSERT_TRUE(ProjectPackage::zipFolder(root + QStringLiteral("/empty"), root + QStringLiteral("/e.tvpj")));
    EXPECT_EQ(names(listArchive(root + QStringLiteral("/e.tvpj"))), QStringList{"/"});
}

TEST(ProjectPackage, PasswordsAreRefused)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("pack"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/w/data.plist"), "project"));
    const QString package = root + QStringLiteral("/p.tvpj");
    // The refusal must also leave no package behind, which the next line checks.
    EXPECT_FALSE(ProjectPackage::zipFolder(root + QStringLiteral("/w"), package, QStringLiteral("pw")));
    EXPECT_FALSE(QFileInfo::exists(package));
    ASSERT_TRUE(ProjectPackage::zipFolder(root + QStringLiteral("/w"), package, QString()));
    // The same package and target succeed with a null password, so only the password causes the
    // failure here.
    EXPECT_FALSE(ProjectPackage::unzipFile(package, root + QStringLiteral("/t"), QStringLiteral("pw")));
    EXPECT_TRUE(ProjectPackage::unzipFile(package, root + QStringLiteral("/t"), QString()));
}

// Backslashes count as separators, and leading slashes, empty parts and "." parts drop out:
// "/./a//b" becomes "a/b". Any ".." part yields no path at all, even in "a/..", which would not
// leave the folder. The root is a valid name with an empty path, which is different from no path.
TEST(ProjectPackage, EntryNamesNormalise)
{
    struct Case {
        const char* name;
        std::optional<QString> path;
        bool folder;
    };
    const Case cases[] = {
        {"/", QString(), true},
        {"\\", QString(), true},
        {"/data.plist", QStringLiteral("data.plist"), false},
        {"\\texture\\a.png", QStringLiteral("texture/a.png"), false},
        {"texture\\", QStringLiteral("texture"), true},
        {"/./a//b", QStringLiteral("a/b"), false},
        {"../x", std::nullopt, false},
        {"/../../x", std::nullopt, false},
        {"a/../../x", std::nullopt, false},
        {"a\\..\\..\\x", std::nullopt, false},
        {"a/..", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite value shows that the function sets the flag itself, also when
        // it returns no path.
        bool folder = !c.folder;
        EXPECT_EQ(ProjectPackage::normalizedEntryPath(QString::fromUtf8(c.name), &folder), c.path) << c.name;
        EXPECT_EQ(folder, c.folder) << c.name;
    }
    // The name is joined from pieces because a C string would end at the null character.
    EXPECT_EQ(ProjectPackage::normalizedEntryPath(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
              std::nullopt);
}

// Both archives hold the same items and differ in their separators alone, so they must unpack to
// equal folders.
TEST(ProjectPackage, BackslashSeparatorsUnpackLikeSlashes)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("unpack"));
    ASSERT_TRUE(writeArchive(root + QStringLiteral("/slash.tvpj"),
                             {{"/", {}}, {"/data.plist", "d"}, {"/texture/", {}}, {"/texture/a.png", "png"}}));
    ASSERT_TRUE(writeArchive(root + QStringLiteral("/back.tvpj"),
                             {{"\\", {}}, {"\\data.plist", "d"}, {"\\texture\\", {}}, {"\\texture\\a.png", "png"}}));
    ASSERT_TRUE(ProjectPackage::unzipFile(root + QStringLiteral("/slash.tvpj"), root + QStringLiteral("/s")));
    ASSERT_TRUE(ProjectPackage::unzipFile(root + QStringLiteral("/back.tvpj"), root + QStringLiteral("/b")));
    EXPECT_EQ(folderItems(root + QStringLiteral("/s")), (QStringList{"data.plist", "texture/", "texture/a.png"}));
    EXPECT_EQ(folderItems(root + QStringLiteral("/b")), folderItems(root + QStringLiteral("/s")));
    EXPECT_EQ(readFile(root + QStringLiteral("/b/texture/a.png")), "png");
}

TEST(ProjectPackage, UnpackingOverAFolderReplacesSameNamesAndKeepsTheRest)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("unpack"));
    ASSERT_TRUE(writeArchive(root + QStringLiteral("/p.tvpj"), {{"/data.plist", "new"}}));
    // The old text is longer than "new", so a file overwritten without being cut first would show
    // its old tail.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/t/data.plist"), "old and longer"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/t/keep.txt"), "kept"));
    ASSERT_TRUE(ProjectPackage::unzipFile(root + QStringLiteral("/p.tvpj"), root + QStringLiteral("/t")));
    EXPECT_EQ(readFile(root + QStringLiteral("/t/data.plist")), "new");
    EXPECT_EQ(readFile(root + QStringLiteral("/t/keep.txt")), "kept");
}

// Each archive must fail as a whole with an error text, even where a harmless entry comes before
// the refused one.
TEST(ProjectPackage, RefusedArchivesFailAndWriteNothingOutside)
{
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
    };
    const std::vector<Case> cases = {
        {"parent", {{"/data.plist", "d"}, {"../x", "escaped"}}},
        {"rooted parent", {{"/../../x", "escaped"}}},
        {"backslash parent", {{"\\..\\x", "escaped"}}},
        {"link", {{"/data.plist", "d"}, {"/x", "../../x", S_IFLNK | 0777}}},
        {"file over folder", {{"/a/", {}}, {"/a", "file"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString root = testsupport::makeTempFolder(QStringLiteral("refuse"));
        // The target lies two levels below the root, so an escape lands where the test can look:
        // "../x" would be root/in/x and "../../x" would be root/x.
        const QString target = root + QStringLiteral("/in/deeper");
        const QString package = root + QStringLiteral("/p%1.tvpj").arg(n++);
        ASSERT_TRUE(writeArchive(package, c.entries)) << c.what;
        QString error;
        EXPECT_FALSE(ProjectPackage::unzipFile(package, target, {}, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/x"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/in/x"))) << c.what;
        // Asks for the link itself, because exists() follows a link and is false when its
        // destination is missing.
        EXPECT_FALSE(QFileInfo(target + QStringLiteral("/x")).isSymLink()) << c.what;
    }
}

TEST(ProjectPackage, AnArchiveIsNeverWrittenThroughALinkInTheTarget)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("refuse"));
    QDir().mkpath(root + QStringLiteral("/t"));
    QDir().mkpath(root + QStringLiteral("/elsewhere"));
    // QFile::link takes the destination first and the link's name second: t/media points to the
    // folder elsewhere.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/elsewhere"), root + QStringLiteral("/t/media")));
    ASSERT_TRUE(writeArchive(root + QStringLiteral("/p.tvpj"), {{"/media/a.txt", "a"}}));
    EXPECT_FALSE(ProjectPackage::unzipFile(root + QStringLiteral("/p.tvpj"), root + QStringLiteral("/t")));
    // The entry's name is harmless in itself; only the link already in the target would carry the
    // file outside.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/elsewhere/a.txt")));
}

// The limits are tried one below and exactly at the real figures, then come files that are no
// whole archive.
TEST(ProjectPackage, LimitsAndDamageFailTheRead)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("limits"));
    const QString package = root + QStringLiteral("/p.tvpj");
    QByteArray noise(600, '\0');
    QRandomGenerator gen(3);
    // The range is filled in 32-bit steps: 600 bytes are 150 of them, with nothing left over. The
    // fixed seed gives the same noise in each run.
    gen.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(writeArchive(package, {{"/", {}}, {"/a", noise}, {"/b", QByteArray(401, 'b')}}));

    ProjectPackage::Limits fewEntries;
    // The archive has three entries: "/", "/a" and "/b". Two is one too few, so the root entry
    // counts as well.
    fewEntries.maxEntries = 2;
    EXPECT_FALSE(ProjectPackage::unzipFile(package, root + QStringLiteral("/e"), {}, fewEntries));
    ProjectPackage::Limits fewBytes;
    // The files hold 600 + 401 = 1001 bytes. A cap of 1000 must refuse them and a cap of 1001
    // accept them, so the limit itself is still allowed.
    fewBytes.maxTotalBytes = 1000;
    EXPECT_FALSE(ProjectPackage::unzipFile(package, root + QStringLiteral("/b"), {}, fewBytes));
    fewBytes.maxTotalBytes = 1001;
    EXPECT_TRUE(ProjectPackage::unzipFile(package, root + QStringLiteral("/b"), {}, fewBytes));

    // Not an archive, and an archive cut short.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/junk.tvpj"), QByteArray(300, 'j')));
    EXPECT_FALSE(ProjectPackage::unzipFile(root + QStringLiteral("/junk.tvpj"), root + QStringLiteral("/j")));
    QByteArray bytes = readFile(package);
    // A zip file's directory stands at its end, so the first half has lost it.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/cut.tvpj"), bytes.left(bytes.size() / 2)));
    EXPECT_FALSE(ProjectPackage::unzipFile(root + QStringLiteral("/cut.tvpj"), root + QStringLiteral("/c")));
    // A flipped byte inside the compressed data of the first file.
    const qsizetype at = bytes.indexOf("/a") + 100;
    // The first "/a" is the name in the local header, with the data right behind it. Noise hardly
    // shrinks, so 100 bytes further on is still inside the 600 bytes of data. The archive keeps
    // its length and directory; only the content is wrong.
    bytes[at] = char(bytes[at] ^ 0x5a);
    ASSERT_TRUE(writeFile(root + QStringLiteral("/flip.tvpj"), bytes));
    EXPECT_FALSE(ProjectPackage::unzipFile(root + QStringLiteral("/flip.tvpj"), root + QStringLiteral("/f")));
    EXPECT_FALSE(ProjectPackage::unzipFile(root + QStringLiteral("/missing.tvpj"), root + QStringLiteral("/m")));
}

// When the project sits one folder down, its items move up and the emptied folder goes. Here
// Trip's content reaches the top, the empty folder Empty disappears, and Other stays because it
// still holds a file.
TEST(ProjectPackage, TheNestedLayoutIsRepaired)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("repair"));
    ASSERT_TRUE(writeArchive(root + QStringLiteral("/nested.tvpj"),
                             {{"/Trip/", {}}, {"/Trip/data.plist", "d"}, {"/Trip/media/b.txt", "b"}, {"/Empty/", {}},
                              {"/Other/c.txt", "c"}}));
    const QString target = root + QStringLiteral("/t");
    ASSERT_TRUE(ProjectPackage::unzipFile(root + QStringLiteral("/nested.tvpj"), target));
    // The repair is called on the unpacked folder as a step of its own, after unzipFile has
    // succeeded.
    ProjectPackage::repairNestedLayout(target);
    EXPECT_EQ(folderItems(target), (QStringList{"Other/", "Other/c.txt", "data.plist", "media/", "media/b.txt"}));

    // A folder that already has "data.plist" at its top is left alone, and
    // so is one with no project one level down.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/u/data.plist"), "top"));
    // Inner holds a project too, but the one at the top wins, so nothing may move.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/u/Inner/data.plist"), "inner"));
    ProjectPackage::repairNestedLayout(root + QStringLiteral("/u"));
    EXPECT_EQ(folderItems(root + QStringLiteral("/u")), (QStringList{"Inner/", "Inner/data.plist", "data.plist"}));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/v/A/x.txt"), "x"));
    ProjectPackage::repairNestedLayout(root + QStringLiteral("/v"));
    EXPECT_EQ(folderItems(root + QStringLiteral("/v")), (QStringList{"A/", "A/x.txt"}));

    // An item that meets an existing one keeps its folder in place.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/w/media"), "a file in the way"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/w/P/data.plist"), "d"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/w/P/media/m.txt"), "m"));
    // P/data.plist has a free place at the top and moves. P/media meets the file "media" there, so
    // it stays, and P stays with it; neither side is overwritten.
    ProjectPackage::repairNestedLayout(root + QStringLiteral("/w"));
    EXPECT_EQ(readFile(root + QStringLiteral("/w/data.plist")), "d");
    EXPECT_EQ(readFile(root + QStringLiteral("/w/media")), "a file in the way");
    EXPECT_EQ(readFile(root + QStringLiteral("/w/P/media/m.txt")), "m");
}

// A package that is being replaced must keep its bytes until the new one is complete, whatever
// stops the write.
TEST(ProjectPackage, AFailedWriteKeepsTheOldPackage)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("fail"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/old/data.plist"), "old"));
    const QString package = root + QStringLiteral("/out/P.tvpj");
    QDir().mkpath(root + QStringLiteral("/out"));
    ASSERT_TRUE(ProjectPackage::zipFolder(root + QStringLiteral("/old"), package));
    const QByteArray before = readFile(package);

    // The new content cannot be written whole: the file-size limit stops it part-way.
    QByteArray big(256 * 1024, '\0');
    QRandomGenerator gen(7);
    // Noise does not compress, so the archive stays near 256 KiB, well over the 64 KiB limit set
    // below.
    gen.fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    // This file is larger than the limit too, so it has to be written before the limit is lowered.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/new/data.plist"), big));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that zipFolder can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit changes. The hard one stays as it was, so the old value can be set again
    // without privileges.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = ProjectPackage::zipFolder(root + QStringLiteral("/new"), package, {}, &error);
    // Limit and handler are put back before the first check, so that neither affects the rest of
    // the run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(package), before);
    // The listing includes hidden files, so a half-written temporary archive would show up beside
    // the package.
    EXPECT_EQ(QDir(root + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden), QStringList{"P.tvpj"});

    // A package folder that is missing, or a package path that is a folder.
    EXPECT_FALSE(ProjectPackage::zipFolder(root + QStringLiteral("/old"), root + QStringLiteral("/none/P.tvpj")));
    EXPECT_FALSE(ProjectPackage::zipFolder(root + QStringLiteral("/old"), root + QStringLiteral("/out")));
    EXPECT_FALSE(ProjectPackage::zipFolder(root + QStringLiteral("/missing"), package));
    // The missing source folder was aimed at the existing package, which must not be touched by
    // that either.
    EXPECT_EQ(readFile(package), before);
}

// The old and new folders have different project ids, so the id read from the package at the end
// tells which version survived.
TEST(ProjectPackage, ASaveKilledPartWayLeavesTheOldPackageLoadable)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("kill"));
    const QString id = makeProjectFolder(root + QStringLiteral("/old"), QStringLiteral("2203040506071"));
    const QString packageFolder = root + QStringLiteral("/out");
    QDir().mkpath(packageFolder);
    const QString package = packageFolder + QStringLiteral("/Trip.tvpj");
    ASSERT_TRUE(ProjectPackage::zipFolder(root + QStringLiteral("/old"), package));
    const QByteArray before = readFile(package);

    // Enough incompressible content that the write takes a while.
    makeProjectFolder(root + QStringLiteral("/new"), QStringLiteral("2203040506072"));
    // 48 MiB of noise, so that the write lasts well beyond the 2 ms between two polls.
    QByteArray noise(48 * 1024 * 1024, '\0');
    QRandomGenerator gen(11);
    gen.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(writeFile(root + QStringLiteral("/new/recording.bin"), noise));
    noise.clear();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProjectPackage::zipFolder(root + QStringLiteral("/new"), package);
        // _exit ends the child without running exit handlers or flushing the buffers it copied
        // from the parent, so the test run is not finished twice.
        _exit(0);
    }
    // Kill the writer once its temporary archive has grown.
    bool seen = false;
    // Polls up to 2000 times with 2 ms between, so for about four seconds at least. A hidden file
    // over 64 KiB counts as the growing archive; its size shows that the write is under way and
    // not merely begun.
    for (int i = 0; i < 2000 && !seen; ++i) {
        for (const QFileInfo& item : QDir(packageFolder).entryInfoList(QDir::Files | QDir::Hidden))
            seen = seen || (item.fileName().startsWith(QLatin1Char('.')) && item.size() > 64 * 1024);
        if (!seen)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The child is killed and waited for before the assertions, so it is not left running or as a
    // zombie when one of them fails.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(seen) << "the writer never started its archive";
    // A child that had already exited would have replaced the package, and the checks below would
    // then say nothing about an interrupted save.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";

    EXPECT_EQ(readFile(package), before);
    const QString opened = root + QStringLiteral("/opened");
    ASSERT_TRUE(ProjectPackage::unzipFile(package, opened));
    auto project = VEProject::initWithFilePath(opened, false);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->projectID(), id);
    // recording.bin exists in the new folder alone, so its presence would mean that content of the
    // new save got into the package.
    EXPECT_FALSE(QFileInfo::exists(opened + QStringLiteral("/recording.bin")));
    project->clear();

    // The killed writer's half package is cleared by the next start, young as it is.
    ASSERT_EQ(QDir(packageFolder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // The call takes no folder, so it has to find this one by itself. It also goes by something
    // other than age, unlike removeStaleTemporaries, which leaves a fresh file alone.
    shell::clearLeftByKilledRunsNow();
    EXPECT_EQ(QDir(packageFolder).entryList(QDir::Files | QDir::Hidden), QStringList{"Trip.tvpj"});
}

// Each archive is read twice: into a folder that holds a file already, and into one whose parent
// does not exist either.
TEST(ProjectPackage, ArchivesThatUnpackBeyondTheirBoundsAreRefusedAndLeaveNothing)
{
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        ProjectPackage::Limits limits;
        bool accepted;
    };
    QByteArray noise(600, '\0');
    QRandomGenerator gen(5);
    gen.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ProjectPackage::Limits capped;
    // With this cap, 1 + 600 + 600 = 1201 bytes are too many, while 600 + 500 = 1100 just fit.
    capped.maxTotalBytes = 1100;
    const std::vector<Case> cases = {
        // Three MiB of zeros stored in about three KiB: a thousand to one.
        {"high-ratio entry", {{"/data.plist", "d"}, {"/media/zeros.bin", QByteArray(3 << 20, '\0')}}, {}, false},
        // Small entries may compress as well as they like.
        {"small high-ratio entry", {{"/data.plist", "d"}, {"/zeros.bin", QByteArray(1 << 20, '\0')}}, {}, true},
        {"total over the cap", {{"/data.plist", "d"}, {"/a/n1", noise}, {"/a/n2", noise}}, capped, false},
        {"total at the cap", {{"/a/n1", noise}, {"/a/n2", noise.left(500)}}, capped, true},
    };
    for (const Case& c : cases) {
        const QString root = testsupport::makeTempFolder(QStringLiteral("bomb"));
        const QString package = root + QStringLiteral("/p.tvpj");
        ASSERT_TRUE(writeArchive(package, c.entries)) << c.what;
        // A target that exists keeps what it held; one that did not stays away.
        ASSERT_TRUE(writeFile(root + QStringLiteral("/t/keep.txt"), "kept"));
        QString error;
        // Starts at None, so the TooLarge expected below must have been set by the call.
        ProjectPackage::ReadFailure failure = ProjectPackage::ReadFailure::None;
        const bool ok = ProjectPackage::unzipFile(package, root + QStringLiteral("/t"), {}, c.limits, &error, &failure);
        const bool fresh = ProjectPackage::unzipFile(package, root + QStringLiteral("/u/v"), {}, c.limits);
        EXPECT_EQ(ok, c.accepted) << c.what << ": " << error.toStdString();
        EXPECT_EQ(fresh, c.accepted) << c.what;
        if (c.accepted)
            continue;
        EXPECT_EQ(failure, ProjectPackage::ReadFailure::TooLarge) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(folderItems(root + QStringLiteral("/t")), QStringList{"keep.txt"}) << c.what;
        // Checks the parent "u" and not just "u/v": folders made on the way to the target must be
        // gone as well.
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/u"))) << c.what;
    }
}

// The damage sits in the last entry, behind a folder and two good files. What was unpacked before
// it must be removed again, while the file that was in the target before stays.
TEST(ProjectPackage, AReadFailingPartWayRemovesWhatItWrote)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("partway"));
    QByteArray noise(4000, '\0');
    QRandomGenerator gen(9);
    gen.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(writeArchive(root + QStringLiteral("/p.tvpj"),
                             {{"/", {}}, {"/media/", {}}, {"/media/first.txt", "first"}, {"/data.plist", "old"},
                              {"/zz", noise}}));
    QByteArray bytes = readFile(root + QStringLiteral("/p.tvpj"));
    const qsizetype at = bytes.indexOf("/zz") + 200;
    // 200 bytes past the first "/zz", the name in the local header, lies inside the 4000 bytes of
    // noise. The sizes remain right, so the fault shows only when the data is read.
    bytes[at] = char(bytes[at] ^ 0x5a);
    ASSERT_TRUE(writeFile(root + QStringLiteral("/p.tvpj"), bytes));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/t/keep.txt"), "kept"));
    ProjectPackage::ReadFailure failure = ProjectPackage::ReadFailure::None;
    EXPECT_FALSE(ProjectPackage::unzipFile(root + QStringLiteral("/p.tvpj"), root + QStringLiteral("/t"), {},
                                           ProjectPackage::Limits{}, nullptr, &failure));
    // Damage must be told apart from a broken limit, which reports TooLarge.
    EXPECT_EQ(failure, ProjectPackage::ReadFailure::Unreadable);
    EXPECT_EQ(folderItems(root + QStringLiteral("/t")), QStringList{"keep.txt"});
}

TEST(ProjectPackage, APackageGetsTheModeOfANewFile)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("mode"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/w/data.plist"), "d"));
    // The expected modes are 0666 without the mask's bits: 022 gives 0644, 027 gives 0640 and 077
    // gives 0600.
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        const mode_t saved = ::umask(mask);
        // The mask in octal makes the name, such as P22.tvpj, so each round creates a new file and
        // inherits no mode from an earlier one.
        const QString package = root + QStringLiteral("/P%1.tvpj").arg(mask, 0, 8);
        const bool ok = ProjectPackage::zipFolder(root + QStringLiteral("/w"), package);
        ::umask(saved);
        // Checked only after the umask is restored, because a failed ASSERT leaves the test at
        // once.
        ASSERT_TRUE(ok);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(package).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}

// A temporary's name is a dot, a package name ending in ".tvpj" in either case, another dot and
// six letters or digits. Name, age and kind must all fit before anything is removed.
TEST(ProjectPackage, OnlyStaleTemporariesOfOurPatternAreRemoved)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("stale"));
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const QStringList stale{".Trip.tvpj.Ab12Cd", ".My Project 2.TVPJ.000000"};
    // Each name misses the pattern in one way or more: five characters at the end, another
    // extension, no dot and ending, a hyphen among the six, or something before the leading dot.
    const QStringList kept{".Trip.tvpj.Ab12",   ".notes.txt.Ab12Cd", "Trip.tvpj", ".Trip.tvpj.Ab-2Cd",
                           "x.Trip.tvpj.Ab12Cd"};
    for (const QString& name : stale + kept) {
        ASSERT_TRUE(writeFile(root + QLatin1Char('/') + name, "PK"));
        // All of these names get the same age of one hour, so the name alone decides between them.
        setModified(root + QLatin1Char('/') + name, old);
    }
    // A write still running in another process: fresh, so it stays.
    ASSERT_TRUE(writeFile(root + QStringLiteral("/.Busy.tvpj.Xy34Zw"), "PK"));
    // A folder of that name is nobody's temporary file.
    QDir().mkpath(root + QStringLiteral("/.Dir.tvpj.Qq11Rr"));

    // The return value is the number of files removed, here 2.
    EXPECT_EQ(ProjectPackage::removeStaleTemporaries(root), stale.size());
    QStringList expected = kept;
    expected << ".Busy.tvpj.Xy34Zw" << ".Dir.tvpj.Qq11Rr/";
    expected.sort();
    QStringList left = folderItems(root);
    // Both lists are sorted by the same method, since the order that QDir gives need not match
    // that of QStringList.
    left.sort();
    EXPECT_EQ(left, expected);
}

// The sizes in an archive's directory are only claims. These entries state sizes that differ from
// what their data yields, and one honest entry shows that zip64 itself is accepted.
TEST(ProjectPackage, EntriesAreHeldToWhatTheirDataReallyYields)
{
    struct Case {
        const char* what;
        LyingEntry entry;
        bool accepted;
    };
    QByteArray noise(5000, '\0');
    QRandomGenerator gen(13);
    gen.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QByteArray zeros(64 << 20, '\0');
    // After the name and content come the stated unpacked size, the stated stored size, the zip64
    // flag and the padding. The first entry states 1000 bytes and yields 5000. In the third, 400
    // KiB of padding on roughly 64 KiB of deflated zeros makes 64 MiB look like about 140 to one,
    // though the data itself is near a thousand to one.
    const std::vector<Case> cases = {
        // Far below the ratio's floor and the budget: only the stated size holds it.
        {"more than its directory states", {"/data.plist", noise, 1000}, false},
        // A zip64 entry stating 3 GiB stored and unpacked: a ratio of one, in an archive of 70 KiB.
        {"zip64 sizes beyond the archive", {"/media/a.bin", zeros, 3ull << 30, 3ull << 30, true}, false},
        // The stored size is honest about the archive (its padding), the data inflates a thousandfold.
        {"dense data behind an honest stored size", {"/media/b.bin", zeros, 64 << 20, 0, true, 400 << 10}, false},
        {"an honest zip64 entry", {"/media/c.bin", noise, uint64_t(noise.size()), 0, true}, true},
    };
    // Whatever a read writes beyond a few MiB fails the write itself, so a
    // refusal by the limits shows that no more was written.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const Case& c : cases) {
        const QString root = testsupport::makeTempFolder(QStringLiteral("lying"));
        const QString package = root + QStringLiteral("/p.tvpj");
        // The root entry comes first, as in a package made by zipFolder, and the entry under test
        // follows it.
        ASSERT_TRUE(writeLyingArchive(package, {{"/", {}, 0}, c.entry})) << c.what;
        ASSERT_TRUE(writeFile(root + QStringLiteral("/t/keep.txt"), "kept"));
        QString error;
        ProjectPackage::ReadFailure failure = ProjectPackage::ReadFailure::None;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // 4 MiB leaves ample room for the 5000 bytes of the accepted entry but not for the 64 MiB
        // of zeros. The archive and keep.txt are written before the limit applies.
        small.rlim_cur = 4 << 20;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool ok = ProjectPackage::unzipFile(package, root + QStringLiteral("/t"), {}, ProjectPackage::Limits{},
                                                  &error, &failure);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(ok, c.accepted) << c.what << ": " << error.toStdString();
        if (c.accepted) {
            // The entry's name begins with a slash, so it can be joined to the target directly.
            EXPECT_EQ(readFile(root + QStringLiteral("/t") + QString::fromUtf8(c.entry.name)), c.entry.content);
            continue;
        }
        // The kind of failure matters as much as the refusal: it must come from the bounds, not
        // from a write that ran into the file-size limit.
        EXPECT_EQ(failure, ProjectPackage::ReadFailure::TooLarge) << c.what << ": " << error.toStdString();
        EXPECT_EQ(folderItems(root + QStringLiteral("/t")), QStringList{"keep.txt"}) << c.what;
    }
}

// A folder packed while the project's file is rewritten in it, as a save
// packs while an edit's rewrite lands: the rewrite's temporary, listed and
// then renamed over the file before it is read, fails nothing, and the
// package holds one whole version of the file.
TEST(ProjectPackage, PacksAFolderWhoseFileIsRewrittenMeanwhile)
{
    const QString root = testsupport::makeTempFolder(QStringLiteral("rewritten"));
    const QString work = root + QStringLiteral("/work");
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(writeFile(work + QStringLiteral("/texture/%1.png").arg(i), QByteArray(3000 + i, 'p')));
    const QString data = work + QStringLiteral("/data.plist");
    // Versions differ in their letter but not in length: 7 + 5000 + 8 = 5015 bytes for any n. The
    // size check below therefore holds whichever version was packed.
    const auto version = [](int n) { return QByteArray("<plist>") + QByteArray(5000, char('a' + n % 26)) + "</plist>"; };
    ASSERT_TRUE(writeFile(data, version(0)));
    std::atomic<bool> packing{true};
    // The thread uses packing, data and version by reference, so it must be joined before they go
    // out of scope.
    std::thread rewriter([&] {
        for (int n = 1; packing.load(); ++n)
            foundation::writeFileAtomically(data, version(n));
    });
    int packed = 0;
    QString error;
    for (int run = 0; run < 40; ++run) {
        const QString package = root + QStringLiteral("/P%1.tvpj").arg(run);
        // A failed run ends the loop and not the test, so the rewriter is still stopped and
        // joined. The count at the end then falls short of 40 and prints the error.
        if (!ProjectPackage::zipFolder(work, package, {}, &error))
            break;
        ++packed;
        // Stays empty if the package has no such entry, which the size check then catches.
        QByteArray kept;
        for (const ListedEntry& entry : listArchive(package))
            if (entry.name == QStringLiteral("/data.plist"))
                kept = entry.data;
        ASSERT_EQ(kept.size(), version(0).size()) << "run " << run;
        EXPECT_TRUE(kept.startsWith("<plist>") && kept.endsWith("</plist>")) << "run " << run;
    }
    // The flag has to fall before the join, or the rewriter would loop on and the join never
    // return.
    packing = false;
    rewriter.join();
    EXPECT_EQ(packed, 40) << error.toStdString();
}
