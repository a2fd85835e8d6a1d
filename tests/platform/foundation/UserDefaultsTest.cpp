/*
 * Checks a settings store kept in a property list file, through its own calls and through the file
 * it leaves behind. Most tests make a store on a fresh temporary path, change keys, then ask the
 * same store, open another on that path, or parse the file with PropertyList::readDictionary,
 * which tells memory from disk. The restart test and ChildProcessWriter are a pair: the first runs
 * this executable again with only the second selected and hands it the path in an environment
 * variable.
 */
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointF>
#include <QFile>

#include <limits>

using namespace foundation;

TEST(UserDefaults, TypedValuesAndRemoval)
{
    UserDefaults defaults(QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("d.plist")));
    defaults.setBool(true, QStringLiteral("flag"));
    defaults.setInteger(12, QStringLiteral("count"));
    defaults.setDouble(0.5, QStringLiteral("ratio"));
    defaults.setObject(QStringLiteral("English"), QStringLiteral("lang"));
    defaults.setObject(QVariantMap{{QStringLiteral("k"), 1}}, QStringLiteral("dict"));
    defaults.setObject(QVariantList{1, 2}, QStringLiteral("list"));
    defaults.setObject(QByteArray("xy"), QStringLiteral("blob"));

    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flag")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("count")), 12);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("ratio")), 0.5);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("lang")), QStringLiteral("English"));
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("dict")).value("k").toInt(), 1);
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("list")).size(), 2);
    EXPECT_EQ(defaults.dataForKey(QStringLiteral("blob")), QByteArray("xy"));
    // Asking for the wrong kind gives the empty value, as the store does.
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("lang")).isEmpty());
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("dict")).isEmpty());
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("missing")));

    defaults.removeObject(QStringLiteral("flag"));
    // objectForKey and not boolForKey: a missing key reads as false there, just as a stored false
    // would, so only an invalid variant shows that the key is gone.
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("flag")).isValid());
    // An invalid variant is a removal: count held 12 and must now be absent, not stored as an
    // empty value.
    defaults.setObject(QVariant(), QStringLiteral("count"));
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("count")).isValid());

    // A value no property list can hold is refused, and the store stays writable.
    defaults.setObject(QVariant::fromValue(QPointF(1, 1)), QStringLiteral("point"));
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("point")).isValid());
    EXPECT_TRUE(defaults.synchronize());
    auto onDisk = PropertyList::readDictionary(defaults.filePath());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->value("lang").toString(), QStringLiteral("English"));
}

// A real read as an integer keeps its whole part; one beyond the integers
// (a hand-edited file's 1e300) reads as the nearest, nan as none.
TEST(UserDefaults, RealsReadAsIntegersStayInRange)
{
    UserDefaults defaults(QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("d.plist")));
    // Fractions are cut toward zero, so -7.5 reads as -7 and not -8. The 9.2e18 row lies just
    // under the largest qint64, about 9.223e18, and must come through exact, not clamped.
    const struct {
        double stored;
        // Converting a double outside this type's range, or nan, is undefined in C++, so the
        // getter has to sort those out before it converts.
        qint64 read;
    } cases[] = {
        {2.75, 2},
        {-7.5, -7},
        {9.2e18, 9200000000000000000LL},
        {1e300, std::numeric_limits<qint64>::max()},
        {-1e300, std::numeric_limits<qint64>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<qint64>::max()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        // One key serves every row, so a value that failed to replace the one before shows up too:
        // if nan were refused, the read would still give infinity's answer, the largest integer,
        // and not 0.
        defaults.setDouble(c.stored, QStringLiteral("n"));
        EXPECT_EQ(defaults.integerForKey(QStringLiteral("n")), c.read) << c.stored;
    }
}

// The settings hold the user's service keys: their file is the user's alone,
// written anew or one left readable to others by an earlier version.
TEST(UserDefaults, TheFileIsReadableByItsOwnerOnly)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("d.plist"));
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    {
        UserDefaults defaults(path);
        defaults.setObject(QStringLiteral("a key of the user's"), QStringLiteral("StockPexelsAPIKey"));
        ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
    // Widens the file, as when an owner-only 0600 becomes 0644. The store above has gone out of
    // scope, so the next one meets the wider file when it opens.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    UserDefaults again(path);
    EXPECT_EQ(again.stringForKey(QStringLiteral("StockPexelsAPIKey")), QStringLiteral("a key of the user's"));
    // A new key makes sure there is something to write: setting a value already held leaves the
    // file alone, and the check below would then cover the opening only.
    again.setInteger(2, QStringLiteral("count"));
    ASSERT_TRUE(again.synchronize());
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
}

// Detects a write by swapping the file for a marker while the store is open. The store still holds
// what it loaded, so a marker that survives a set means no write took place, and a marker gone
// means the store's own dictionary was written over it.
TEST(UserDefaults, SettingTheValueAKeyHoldsLeavesTheFileAlone)
{
    struct Case {
        const char* key;
        QVariant value;
        QVariant other;
    };
    const Case cases[] = {
        {"mode", QStringLiteral("YES"), QStringLiteral("NO")},
        {"count", qint64(12), qint64(13)},
        {"info", QVariantMap{{QStringLiteral("quality"), 1}, {QStringLiteral("cuts"), QVariantList{QStringLiteral("1")}}},
         QVariantMap{{QStringLiteral("quality"), 2}}},
    };
    // A valid property list, so that reading the untouched file succeeds and its result can be
    // dereferenced below.
    const QByteArray marker = PropertyList::toData(QVariantMap{{QStringLiteral("marker"), true}}, PlistFormat::Xml);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        const QString path = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("same.plist"));
        {
            UserDefaults first(path);
            first.setObject(c.value, key);
        }
        // Reopened, as at the next start: the value read back from the file.
        UserDefaults defaults(path);
        // Has to hold before the swap: were the value read back different, setting it again would
        // be a real change and the marker check would fail for the wrong reason.
        ASSERT_EQ(defaults.objectForKey(key), c.value);
        // The file replaced behind the store's back shows whether it is written again.
        QFile::remove(path);
        {
            // The block closes the file, and so flushes the marker, before the store is used
            // again.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(marker);
        }
        defaults.setObject(c.value, key);
        EXPECT_TRUE(defaults.synchronize());
        EXPECT_TRUE(PropertyList::readDictionary(path)->value(QStringLiteral("marker")).toBool()) << "not rewritten";
        defaults.setObject(c.other, key);
        // Read without synchronize: the change has to be in the file when setObject returns.
        const auto onDisk = PropertyList::readDictionary(path);
        ASSERT_TRUE(onDisk);
        EXPECT_FALSE(onDisk->contains(QStringLiteral("marker"))) << "a change rewrites it";
        EXPECT_EQ(onDisk->value(key), c.other);
    }
}

// Several keys set together: each as setObject takes it (a new value stored,
// an invalid one removing its key, one a property list cannot hold refused
// alone), all in the file once written.
TEST(UserDefaults, SeveralKeysAtOnceAreEachTakenAsOneWouldBe)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("several.plist"));
    UserDefaults defaults(path);
    defaults.setObject(QStringLiteral("old"), QStringLiteral("gone"));
    defaults.setObject(qint64(3), QStringLiteral("kept"));
    defaults.setObjects({{QStringLiteral("list"), QVariantList{QStringLiteral("a"), 2.5}},
                         {QStringLiteral("kept"), qint64(3)},
                         {QStringLiteral("gone"), QVariant()},
                         {QStringLiteral("point"), QPointF(1.5, 2)},
                         {QStringLiteral("name"), QStringLiteral("Trip 7")}});
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("list")), (QVariantList{QStringLiteral("a"), 2.5}));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("kept")), 3);
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("gone")).isValid());
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("point")).isValid());
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("name")), QStringLiteral("Trip 7"));
    const auto onDisk = PropertyList::readDictionary(path);
    ASSERT_TRUE(onDisk);
    // Names come in key order, not in the order set. The store held gone and kept; the batch
    // removes gone, adds list and name, and the refused point may leave no trace on disk.
    EXPECT_EQ(onDisk->keys(), (QStringList{QStringLiteral("kept"), QStringLiteral("list"), QStringLiteral("name")}));
    EXPECT_EQ(onDisk->value(QStringLiteral("name")).toString(), QStringLiteral("Trip 7"));
}

TEST(UserDefaults, StandardStoreLivesInTheSandboxedConfigFolder)
{
    const QString path = UserDefaults::standardUserDefaults().filePath();
    EXPECT_TRUE(path.startsWith(testsupport::sandboxFolder())) << path.toStdString();
    EXPECT_TRUE(path.contains(QStringLiteral("Tavlo Editor")));
}

// Run only as a child process by the restart test below.
TEST(UserDefaults, ChildProcessWriter)
{
    const QString path = qEnvironmentVariable("TAVLO_DEFAULTS_CHILD_FILE");
    // Unset in an ordinary run, where the test skips. A child that did not get the variable would
    // skip as well and exit with 0, so the parent would find out by the missing keys, not by the
    // exit code.
    if (path.isEmpty())
        GTEST_SKIP() << "helper for SurvivesARestartOfTheProcess";
    UserDefaults defaults(path);
    defaults.setObject(QStringLiteral("from child"), QStringLiteral("who"));
    defaults.setInteger(99, QStringLiteral("n"));
    // No explicit synchronize: every change is on disk when the call returns.
}

TEST(UserDefaults, SurvivesARestartOfTheProcess)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("restart.plist"));
    // Not a QProcess: see ChildProcess.h.
    testsupport::ChildProcess child;
    ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--gtest_filter=UserDefaults.ChildProcessWriter")}, path + QStringLiteral(".log"),
                            {QStringLiteral("TAVLO_DEFAULTS_CHILD_FILE=") + path}));
    ASSERT_EQ(child.wait(60), 0) << child.output().toStdString();

    // Opened only after the child has ended, so everything it wrote is there to be loaded.
    UserDefaults reopened(path);
    EXPECT_EQ(reopened.stringForKey(QStringLiteral("who")), QStringLiteral("from child"));
    EXPECT_EQ(reopened.integerForKey(QStringLiteral("n")), 99);
}

TEST(UserDefaults, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("broken.plist"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Cut off inside the dictionary, so it cannot parse; x must not turn up as half-read
        // content.
        f.write("<plist><dict><key>x</key>");
    }
    UserDefaults defaults(path);
    EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
    // The damaged file is kept aside, never overwritten.
    QFile kept(path + QStringLiteral(".unreadable"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("<plist><dict><key>x</key>"));
    defaults.setBool(true, QStringLiteral("ok"));
    // The first store is still alive here, so the value must have been written by setBool itself
    // and not when the store was destroyed.
    UserDefaults again(path);
    EXPECT_TRUE(again.boolForKey(QStringLiteral("ok")));
}
