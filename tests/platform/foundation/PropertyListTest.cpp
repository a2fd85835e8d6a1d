/*
 * Takes values through PropertyList and back, in XML and binary form and in memory and on disk,
 * and tests the file helpers that carry those bytes. A call that fails gives an empty result and,
 * where the caller passes one, fills an error text, so many checks come in pairs. The XML tests
 * set the reader and writer against libplist, and use xmlFragment and latePart to put parts made
 * beforehand or on another thread where plain values would stand. AtomicFileWriter is used in the
 * order open, write, commit, and the target file must stay as it was until commit.
 */
#include "platform/foundation/FileMode.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/XmlPropertyList.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QPointF>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace foundation;

namespace {

// A dictionary with one entry for each kind of value, shared by the round-trip, malformed-input,
// libplist, fragment and list tests. The integer 9007199254740993 is 2^53 + 1, which a double
// cannot hold: a path that went through one would give back ...992. The date has no milliseconds
// because XML dates carry whole seconds only. The byte array needs its explicit length of 4, since
// it starts with a NUL.
QVariantMap everyType()
{
    return QVariantMap{
        {QStringLiteral("string"), QStringLiteral("Untitled — 无标题")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("integer"), QVariant::fromValue<qint64>(-42)},
        {QStringLiteral("big"), QVariant::fromValue<qint64>(9007199254740993LL)},
        {QStringLiteral("real"), 1.2345678806304932},
        {QStringLiteral("negativeReal"), -0.1},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("data"), QByteArray("\x00\x01\xfe\xff", 4)},
        {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC)},
        {QStringLiteral("array"), QVariantList{1, QStringLiteral("two"), QVariantList{}, QVariantMap{}}},
        {QStringLiteral("dict"), QVariantMap{{QStringLiteral("nested"), QVariantMap{{QStringLiteral("deep"), 3.5}}}}},
    };
}

// Gives an empty array both for a file that cannot be opened and for an empty one, so a test that
// compares two reads must first know that one of them is not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Carries no state of its own; the parameter is the format to write, and the suite instantiated
// below runs each TEST_P once for XML and once for binary.
class PropertyListFormats : public ::testing::TestWithParam<PlistFormat> {};

TEST_P(PropertyListFormats, EveryValueTypeRoundTrips)
{
    QString error;
    const QByteArray bytes = PropertyList::toData(everyType(), GetParam(), &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    if (GetParam() == PlistFormat::Binary)
        EXPECT_TRUE(bytes.startsWith("bplist00"));
    else
        EXPECT_TRUE(bytes.contains("<plist"));

    PlistFormat detected{};
    // No format is passed in: the reader has to tell it from the bytes and report it through the
    // last argument.
    auto back = PropertyList::fromData(bytes, &error, &detected);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(detected, GetParam());
    const QVariantMap m = back->toMap();
    const QVariantMap want = everyType();
    // The key lists must match before single entries are looked at. A key missing from a const map
    // reads as an invalid QVariant, which turns into an empty string or false, so the checks on
    // "empty" and "no" would pass without their entries.
    ASSERT_EQ(m.keys(), want.keys());

    EXPECT_EQ(m["string"].toString(), want["string"].toString());
    EXPECT_EQ(m["empty"].toString(), QString());
    // The stored type is checked as well as the value, because QVariant converts freely: a string
    // "-42" would also give -42 from toLongLong.
    EXPECT_EQ(m["integer"].metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(m["integer"].toLongLong(), -42);
    EXPECT_EQ(m["big"].toLongLong(), 9007199254740993LL);
    EXPECT_EQ(m["real"].metaType().id(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(m["real"].toDouble(), 1.2345678806304932);
    EXPECT_DOUBLE_EQ(m["negativeReal"].toDouble(), -0.1);
    EXPECT_EQ(m["yes"].metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(m["yes"].toBool());
    EXPECT_FALSE(m["no"].toBool());
    EXPECT_EQ(m["data"].toByteArray(), want["data"].toByteArray());
    // Compared in whole seconds, the finest step an XML date keeps: 1600000000000 / 1000 =
    // 1600000000.
    EXPECT_EQ(m["date"].toDateTime().toMSecsSinceEpoch() / 1000, 1600000000LL);
    const QVariantList arr = m["array"].toList();
    ASSERT_EQ(arr.size(), 4);
    EXPECT_EQ(arr[0].toInt(), 1);
    EXPECT_EQ(arr[1].toString(), QStringLiteral("two"));
    // An empty list and an empty dictionary must keep their own types; neither may come back as
    // the other or as an invalid value.
    EXPECT_EQ(arr[2].metaType().id(), QMetaType::QVariantList);
    EXPECT_EQ(arr[3].metaType().id(), QMetaType::QVariantMap);
    EXPECT_DOUBLE_EQ(m["dict"].toMap()["nested"].toMap()["deep"].toDouble(), 3.5);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, PropertyListFormats, ::testing::Values(PlistFormat::Xml, PlistFormat::Binary));

TEST(PropertyList, ReadsHandWrittenXml)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>fps</key><integer>25</integer>
  <key>name</key><string>A &amp; B</string>
  <key>scale</key><real>1.5</real>
  <key>on</key><true/>
  <key>list</key><array><string>x</string></array>
</dict>
</plist>)";
    auto v = PropertyList::fromData(xml);
    ASSERT_TRUE(v);
    const QVariantMap m = v->toMap();
    EXPECT_EQ(m["fps"].toInt(), 25);
    EXPECT_EQ(m["name"].toString(), QStringLiteral("A & B"));
    EXPECT_DOUBLE_EQ(m["scale"].toDouble(), 1.5);
    EXPECT_TRUE(m["on"].toBool());
    // value(0) gives an invalid QVariant when the list is empty, so a lost element fails the
    // comparison instead of reading out of bounds.
    EXPECT_EQ(m["list"].toList().value(0).toString(), QStringLiteral("x"));
}

TEST(PropertyList, MalformedInputIsRefused)
{
    const QByteArray good = PropertyList::toData(everyType(), PlistFormat::Xml);
    const QByteArray goodBin = PropertyList::toData(everyType(), PlistFormat::Binary);
    QByteArray deep;
    // Five thousand opening tags and no closing one: the refusal has to come without the nesting
    // using up the stack.
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    // A NUL inside a string, which the underlying library cannot represent.
    QByteArray nulBinary = PropertyList::toData(QVariantMap{{QStringLiteral("k"), QStringLiteral("axb")}}, PlistFormat::Binary);
    // Three bytes replace three bytes, so the lengths and offsets stored in the binary file stay
    // right and the NUL is the only thing wrong with it. The explicit length 3 is needed because a
    // plain literal would end at the NUL.
    nulBinary.replace("axb", QByteArray("a\0b", 3));
    // Covers NULs given raw, by decimal and by hexadecimal reference, in a string and in a key;
    // input that is empty or of another kind; files cut short; and mismatched tags. A binary
    // property list ends in a 32-byte trailer, so forty bytes of 0xff after the header make every
    // size and offset in it as large as it can be.
    const QList<QByteArray> hostile = {
        nulBinary,
        QByteArray("<plist><string>a&#0;b</string></plist>"),
        QByteArray("<plist><dict><key>a&#x00;</key><true/></dict></plist>"),
        QByteArray("<plist><string>a\0b</string></plist>", 36),
        QByteArray(),
        QByteArray("not a plist at all"),
        QByteArray("{\"json\": true}"),
        good.left(good.size() / 2),
        goodBin.left(goodBin.size() / 2),
        goodBin.left(12),
        QByteArray("bplist00") + QByteArray(40, '\xff'),
        QByteArray("<plist><integer>12</string></plist>"),
        QByteArray("<?xml version=\"1.0\"?><plist>") + deep,
    };
    for (const QByteArray& bytes : hostile) {
        // Declared inside the loop, so a message left by an earlier input cannot pass for this
        // one's.
        QString error;
        auto v = PropertyList::fromData(bytes, &error);
        EXPECT_FALSE(v.has_value()) << bytes.left(60).toStdString();
        if (!v)
            EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PropertyList, WriteIsAtomicAndRefusesWhatItCannotStore)
{
    const QString folder = testsupport::makeTempFolder();
    const QString path = QDir(folder).filePath(QStringLiteral("sub/data.plist"));
    // Nothing in this test creates the folder "sub", so the first write also has to make the
    // folder its target lies in.
    ASSERT_TRUE(PropertyList::writeFile(QVariantMap{{QStringLiteral("a"), 1}}, path));
    const QByteArray before = readAll(path);
    ASSERT_FALSE(before.isEmpty());

    // A value a property list cannot carry fails before anything is written.
    QString error;
    // "ok" sorts before "point", so a writer that sent entries to the target as it met them would
    // already have written something when it reached the value it has to refuse.
    const QVariantMap bad{{QStringLiteral("ok"), 1}, {QStringLiteral("point"), QVariant::fromValue(QPointF(1, 2))}};
    EXPECT_FALSE(PropertyList::writeFile(bad, path, PlistFormat::Xml, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("point")));
    EXPECT_EQ(readAll(path), before);
    // An invalid QVariant as the root is refused too, with the error argument left out, and must
    // not replace the file with an empty one.
    EXPECT_FALSE(PropertyList::writeFile(QVariant(), path));
    EXPECT_EQ(readAll(path), before);

    // No temporary files are left beside the target.
    EXPECT_EQ(QDir(QDir(folder).filePath("sub")).entryList(QDir::Files), QStringList{QStringLiteral("data.plist")});

    auto dict = PropertyList::readDictionary(path);
    ASSERT_TRUE(dict);
    EXPECT_EQ(dict->value("a").toInt(), 1);
}

TEST(PropertyList, ReadDictionaryRefusesOtherRootsAndMissingFiles)
{
    const QString folder = testsupport::makeTempFolder();
    const QString path = QDir(folder).filePath(QStringLiteral("array.plist"));
    // A list is a valid root, so this write succeeds; what readDictionary then refuses is the kind
    // of root and not a damaged file.
    ASSERT_TRUE(PropertyList::writeFile(QVariantList{1, 2}, path, PlistFormat::Binary));
    QString error;
    EXPECT_FALSE(PropertyList::readDictionary(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(PropertyList::readDictionary(QDir(folder).filePath(QStringLiteral("missing.plist"))));
}

TEST(FileUtils, SafeNamesAndContainment)
{
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {{"Project 1", true}, {"", false}, {".", false}, {"..", false}, {"a/b", false}, {"..a", true}, {"/", false}};
    // A name is judged as a whole: "." and ".." are refused, but "..a" merely begins with dots and
    // is an ordinary name.
    for (const auto& c : cases)
        EXPECT_EQ(isSafeFileName(QString::fromUtf8(c.name)), c.safe) << c.name;

    // Paths are compared after their ".." steps are resolved: /x/y/a/../z.txt becomes /x/y/z.txt,
    // inside /x/y, while /x/y/../z.txt becomes /x/z.txt, outside it. The match is by whole
    // components, so /x/yz/a is not inside /x/y although the text begins the same, and a folder is
    // not inside itself. A slash at the end of the folder makes no difference.
    EXPECT_TRUE(isPathInside(QStringLiteral("/x/y/z.txt"), QStringLiteral("/x/y")));
    EXPECT_TRUE(isPathInside(QStringLiteral("/x/y/a/../z.txt"), QStringLiteral("/x/y/")));
    EXPECT_FALSE(isPathInside(QStringLiteral("/x/y/../z.txt"), QStringLiteral("/x/y")));
    EXPECT_FALSE(isPathInside(QStringLiteral("/x/yz/a"), QStringLiteral("/x/y")));
    EXPECT_FALSE(isPathInside(QStringLiteral("/x/y"), QStringLiteral("/x/y")));
}

TEST(FileUtils, AFileOfManyPartsIsWrittenWhole)
{
    // More parts than one system call takes, empty ones among them, and one
    // of several megabytes; the file it replaces is longer.
    QByteArrayList parts;
    QByteArray whole;
    // Every eleventh part is empty, because i * 37 divides by 11 only when i does; the others take
    // varied sizes, for example 7919 % 5003 = 2916 bytes for i = 1. The fill letter changes from
    // part to part, so parts that were swapped, dropped or written twice change the content.
    for (int i = 0; i < 2500; ++i) {
        const int size = (i * 37) % 11 == 0 ? 0 : (i * 7919) % 5003;
        QByteArray part(size, char('a' + i % 26));
        if (i == 1700)
            part = QByteArray(3 * 1024 * 1024 + 5, 'Z');
        parts << part;
        whole += part;
    }
    const QString path = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("parts.bin"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(whole.size() + 4096, '#')));
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, parts, &error)) << error.toStdString();
    const auto back = readRegularFile(path, qint64(64) << 20);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), whole.size());
    // Compared inside EXPECT_TRUE, so a mismatch does not print megabytes of content.
    EXPECT_TRUE(*back == whole);
}

TEST(FileUtils, AWriterFlushesAsItGoesAndLeavesTheOldFileUntilItCommits)
{
    // Pieces of a few megabytes each, so the file is put on disk while it is
    // being written; a writer let go without commit changes nothing.
    const QString folder = testsupport::makeTempFolder();
    const QString path = QDir(folder).filePath(QStringLiteral("large.bin"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("the old file")));
    // Each piece has its own length and letter: piece(0) is 3145728 bytes of 'k', piece(1) is
    // 3145735 bytes of 'l'. A lost or reordered piece therefore changes the result.
    const auto piece = [](int i) { return QByteArray(3 * 1024 * 1024 + 7 * i, char('k' + i)); };
    {
        // Goes out of scope at the end of this block without a commit and has to take its
        // unfinished output with it. The listing below asks for hidden and system entries too, so
        // a temporary file with a dot name would be seen.
        AtomicFileWriter abandoned(path);
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write({piece(0), piece(1)}));
    }
    // "missing" stands for a failed read, so a file that vanished is told apart from one with the
    // wrong content.
    EXPECT_EQ(readRegularFile(path, 1 << 10).value_or("missing"), "the old file");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"large.bin"});

    // The old file, open across the replacement, still reads as it was.
    QFile old(path);
    // This handle keeps reading the old content only if commit puts a new file under the name;
    // writing into the existing file would change what the handle sees.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    AtomicFileWriter writer(path);
    ASSERT_TRUE(writer.open());
    QByteArray whole;
    for (int i = 0; i < 4; ++i) {
        // The empty buffer in the middle must not end the write early: the "|" after it marks
        // where each round stops.
        ASSERT_TRUE(writer.write({piece(i), QByteArray(), "|"}));
        whole += piece(i) + "|";
    }
    QString error;
    ASSERT_TRUE(writer.commit(&error)) << error.toStdString();
    EXPECT_TRUE(readRegularFile(path, qint64(64) << 20).value_or(QByteArray()) == whole);
    EXPECT_EQ(old.readAll(), "the old file");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"large.bin"});
    // A commit ends the writer's life: later writes are refused and do not reach the file now in
    // place.
    EXPECT_FALSE(writer.write({"more"}));
}

TEST(FileUtils, AFileLongerThanItsStatedSizeIsReadWholeWithinTheLimit)
{
    // The system states no size for its own files: what is there is read
    // past the stated end, every byte of it, and the limit still holds.
    const QString path = QStringLiteral("/proc/self/cmdline");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    // The test means something only while the system states a size of 0 for a file that has
    // content, so that is checked first. The next line asks for more than one byte, so that the
    // limit of size - 1 used below differs from the limit of 0.
    ASSERT_EQ(QFileInfo(path).size(), 0);
    ASSERT_GT(whole.size(), 1);
    // The limit is inclusive: a file of exactly that many bytes is read, and one byte less of
    // allowance refuses it instead of returning a shortened result.
    EXPECT_EQ(readRegularFile(path, whole.size()).value_or(QByteArray("missing")), whole);
    EXPECT_FALSE(readRegularFile(path, whole.size() - 1));
    // A limit of 0 agrees with the stated size of 0, so a check of the stated size alone would let
    // this file through; the bytes actually read have to be counted.
    EXPECT_FALSE(readRegularFile(path, 0));
}

TEST(FileUtils, DefaultModeFollowsTheUmask)
{
    const QString folder = testsupport::makeTempFolder();
    const QString path = QDir(folder).filePath(QStringLiteral("made-private.bin"));
    // mkstemp writes the chosen name over the six X characters, so it needs this buffer of its own
    // to change. It creates the file with mode 0600, which gives the test a private file to start
    // from.
    QByteArray pattern = QFile::encodeName(QDir(folder).filePath(QStringLiteral("tmpXXXXXX")));
    const int fd = mkstemp(pattern.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::rename(pattern.constData(), QFile::encodeName(path).constData()), 0);
    // The expected modes are 0644, 0600 and 0640 in turn. The same file goes through all three, so
    // applyDefaultFileMode has to add permissions in the first pass (0600 to 0644) and take them
    // away in the second (0644 to 0600).
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(027)}) {
        // The umask belongs to the whole process. Setting it returns the previous value, which is
        // handed back at the end of the pass.
        const mode_t old = ::umask(mask);
        EXPECT_EQ(defaultNewFileMode(), 0666u & ~unsigned(mask));
        ASSERT_TRUE(applyDefaultFileMode(path));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666u & ~unsigned(mask)) << std::oct << mask;
        ::umask(old);
    }
}

TEST(PropertyList, DatesBefore2001WithAFractionReadBackExactly)
{
    // Milliseconds from the property-list epoch (2001-01-01 UTC).
    constexpr qint64 epoch = 978307200000LL;
    // Binary dates are seconds from 2001 held in a double, so earlier dates are negative.
    // Splitting -1.25 s has to give -2 s and 750 ms; cutting toward zero and treating the rest as
    // positive would land on another moment. The offset -978307200500 falls 500 ms before 1970, so
    // the Unix time is negative as well. The fractions used are quarters and halves, which a
    // double holds exactly, so equality to the millisecond can be asked for.
    for (qint64 offset : {-500LL, -1250LL, -86400750LL, -978307200500LL, 750LL, 0LL, -1000LL}) {
        SCOPED_TRACE(offset);
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(epoch + offset, Qt::UTC);
        const QByteArray bytes = PropertyList::toData(QVariantMap{{QStringLiteral("d"), date}}, PlistFormat::Binary);
        auto back = PropertyList::fromData(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->toMap().value(QStringLiteral("d")).toDateTime().toMSecsSinceEpoch(), epoch + offset);
    }
}

TEST(PropertyList, OnlyRegularFilesWithinTheLimitAreRead)
{
    const QString folder = testsupport::makeTempFolder();
    const QString small = QDir(folder).filePath(QStringLiteral("ten.bin"));
    {
        QFile file(small);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    }
    // The limit counts as allowed: ten bytes pass with 10 and are refused with 9.
    EXPECT_EQ(readRegularFile(small, 10).value_or(QByteArray()), QByteArray("0123456789"));
    QString error;
    EXPECT_FALSE(readRegularFile(small, 9, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("larger")));

    const QString fifo = QDir(folder).filePath(QStringLiteral("pipe.plist"));
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // reader that opened it plainly would hang the test.
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const QString zero = QDir(folder).filePath(QStringLiteral("zero.plist"));
    // The link leads to a device that never reaches its end and states a size of 0, so a check of
    // the stated size cannot stop it; the kind of file has to be looked at.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    // None of these may block or grow without bound: each is refused.
    for (const QString& path : {fifo, zero, folder, QDir(folder).filePath(QStringLiteral("missing"))}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(readRegularFile(path, 1 << 20));
        EXPECT_FALSE(PropertyList::readFile(path));
        EXPECT_FALSE(isRegularFile(path));
    }
    EXPECT_TRUE(isRegularFile(small));

    // A link is taken for what it names; a name is taken whole, a NUL in it
    // never cuts it short to another file's name.
    const QString named = QDir(folder).filePath(QStringLiteral("Übung é.plist"));
    ASSERT_TRUE(QFile::copy(small, named));
    const QString toFile = QDir(folder).filePath(QStringLiteral("to-ten.bin"));
    ASSERT_TRUE(QFile::link(small, toFile));
    const QString dangling = QDir(folder).filePath(QStringLiteral("to-nothing.bin"));
    ASSERT_TRUE(QFile::link(QDir(folder).filePath(QStringLiteral("gone")), dangling));
    const struct {
        QString path;
        bool regular;
    } cases[] = {
        {named, true},
        {toFile, true},
        {dangling, false},
        {small + QChar(0) + QStringLiteral("x"), false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(isRegularFile(c.path), c.regular);
    }
}

namespace {

// Deep equality of property-list values that also takes a NaN for itself.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // QVariant's own comparison converts between numbers, so an integer 1 equals a real 1.0.
    // Comparing the types first keeps a reader from passing when it returns the wrong kind of
    // number.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        // With equal key lists, each lookup in mb below is sure to find its entry.
        if (ma.keys() != mb.keys())
            return false;
        for (auto it = ma.constBegin(); it != ma.constEnd(); ++it)
            if (!sameValue(it.value(), mb.value(it.key())))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!sameValue(la[i], lb[i]))
                return false;
        return true;
    }
    case QMetaType::Double:
        // The == operator is false for two NaNs, hence the first test. It is true for 0.0 and
        // -0.0, so a lost minus sign passes here; the test of exact texts looks at the sign bit
        // instead.
        return (std::isnan(a.toDouble()) && std::isnan(b.toDouble())) || a.toDouble() == b.toDouble();
    default:
        return a == b;
    }
}

// Collects the corpus files that do not start with the binary signature. Malformed ones stay in
// the list on purpose of the comparison: the two readers have to agree on what they refuse as
// well.
QStringList xmlFixtures()
{
    QStringList paths;
    for (const char* corpus : {"plist", "dataplist"}) {
        // The path is joined from adjacent string literals while compiling, so
        // TAVLO_TEST_SOURCE_DIR has to be defined as a quoted string.
        const QDir folder(QStringLiteral(TAVLO_TEST_SOURCE_DIR "/../fuzz/corpus/") + QLatin1String(corpus));
        for (const QString& name : folder.entryList(QDir::Files))
            if (!readAll(folder.filePath(name)).startsWith("bplist"))
                paths << folder.filePath(name);
    }
    return paths;
}

} // namespace

TEST(PropertyList, TheXmlPathAndLibplistAgreeOnEveryFixture)
{
    const QStringList fixtures = xmlFixtures();
    // Without a lower bound, a moved or empty corpus folder would give no fixtures, and the loop
    // below would pass without checking anything.
    ASSERT_GE(fixtures.size(), 4);
    const QByteArray everyTypeXml = PropertyList::toXmlWithLibplist(everyType());
    int accepted = 0;
    for (const QString& path : fixtures) {
        SCOPED_TRACE(path.toStdString());
        const QByteArray bytes = readAll(path);
        const auto fast = PropertyList::fromData(bytes);
        const auto reference = PropertyList::fromXmlWithLibplist(bytes);
        // Both have to accept or both refuse. A refusal by both is agreement, and the loop goes on
        // to the next file.
        ASSERT_EQ(bool(fast), bool(reference));
        if (!fast)
            continue;
        ++accepted;
        EXPECT_TRUE(sameValue(*fast, *reference));
        // What either writer writes, either reader reads back the same.
        const QByteArray written = PropertyList::toData(*fast, PlistFormat::Xml);
        const QByteArray writtenBefore = PropertyList::toXmlWithLibplist(*fast);
        for (const QByteArray& xml : {written, writtenBefore}) {
            const auto viaFast = PropertyList::fromData(xml);
            const auto viaReference = PropertyList::fromXmlWithLibplist(xml);
            ASSERT_TRUE(viaFast && viaReference);
            EXPECT_TRUE(sameValue(*viaFast, *fast));
            EXPECT_TRUE(sameValue(*viaReference, *fast));
        }
    }
    // Guards against agreement by refusal alone: at least three fixtures must have gone through
    // the value and rewrite checks.
    EXPECT_GE(accepted, 3);
    const auto everyTypeBack = PropertyList::fromData(everyTypeXml);
    ASSERT_TRUE(everyTypeBack);
    EXPECT_TRUE(sameValue(*everyTypeBack, *PropertyList::fromXmlWithLibplist(everyTypeXml)));
}

TEST(PropertyList, TheXmlPathKeepsTextsExactly)
{
    const auto edges = PropertyList::fromData(readAll(QStringLiteral(TAVLO_TEST_SOURCE_DIR "/../fuzz/corpus/plist/edges.plist")));
    ASSERT_TRUE(edges);
    const QVariantMap m = edges->toMap();
    EXPECT_EQ(m["blanks"].toString(), QStringLiteral("   "));
    EXPECT_EQ(m["empty"].toString(), QString());
    EXPECT_EQ(m["markup"].toString(), QStringLiteral("a <b> & \"c\" 'd'"));
    EXPECT_EQ(m["references"].toString(), QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 tab\tend"));
    EXPECT_EQ(m["cdata"].toString(), QStringLiteral("<raw> & kept"));
    EXPECT_EQ(m["returns"].toString(), QStringLiteral("crlf\r\ndone"));
    // The largest unsigned 64-bit number, 18446744073709551615, has the same bits as the signed
    // number -1.
    EXPECT_EQ(m["huge"].toLongLong(), -1) << "above the signed range wraps, as in the binary reader";
    EXPECT_EQ(m["negative"].toLongLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(m["hex"].toLongLong(), 31);
    // This is the smallest positive double, so a reader that rounds such values down to zero fails
    // here.
    EXPECT_EQ(m["tiny"].toDouble(), 4.9406564584124654e-324);
    // The sign bit is read directly because -0.0 == 0.0 holds.
    EXPECT_TRUE(std::signbit(m["minusZero"].toDouble()));
    EXPECT_EQ(m["old"].toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC));
    // A UID has no QVariant type of its own here: it arrives as a dictionary with the number under
    // the key "CF$UID".
    EXPECT_EQ(m["uid"].toMap().value("CF$UID").toLongLong(), 7);
    // The key's literal is broken before c and d because a hexadecimal escape takes in every hex
    // digit that follows it; "\xAF" joined to "c" would be read as a single escape.
    EXPECT_EQ(m[QString::fromUtf8("\xC3\xBCn\xC3\xAF""c\xC3\xB8""d\xC3\xA9 k\xC3\xA9y")].toByteArray(),
              QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09", 10));

    // Carriage returns and other control characters survive a write and a read.
    const QString controls = QStringLiteral("a\rb\r\nc\x01\x1f\td");
    // The XML standard has readers turn a raw CR, or CR LF, into a single LF, so the writer has to
    // put carriage returns down in a form that escapes this. Both readers must then give the same
    // text back.
    const QByteArray xml = PropertyList::toData(QVariantMap{{QStringLiteral("t"), controls}}, PlistFormat::Xml);
    EXPECT_EQ(PropertyList::fromData(xml)->toMap().value("t").toString(), controls);
    EXPECT_EQ(PropertyList::fromXmlWithLibplist(xml)->toMap().value("t").toString(), controls);
    // Dates are written in the second that holds them, also before 2001.
    const QDateTime late2000 = QDateTime::fromMSecsSinceEpoch(978307200000LL - 500, Qt::UTC);
    // Half a second before 2001 is -0.5 s from the epoch. Rounding toward zero would write
    // 2001-01-01T00:00:00Z; rounding down gives the last second of 2000.
    const QByteArray dated = PropertyList::toData(QVariantMap{{QStringLiteral("d"), late2000}}, PlistFormat::Xml);
    EXPECT_TRUE(dated.contains("<date>2000-12-31T23:59:59Z</date>"));
}

// Parts written apart and put into a document read as the whole written at
// once, byte for byte; a part written for another depth, or of a value a
// property list cannot carry, is refused.
TEST(PropertyList, PartsWrittenApartMakeTheSameDocument)
{
    const QVariantMap whole{
        {QStringLiteral("clips"), QVariantList{everyType(), QVariantMap{{QStringLiteral("name"), QStringLiteral("a <b> & c")}}}},
        {QStringLiteral("count"), 2},
    };
    QVariantList parts;
    for (const QVariant& clip : whole.value(QStringLiteral("clips")).toList()) {
        // The depth is the number of tabs the part's line begins with: the root stands at 0, the
        // values of its keys at 1, and the elements of a list under such a key at 2.
        const auto part = PropertyList::xmlFragment(clip, 2);
        ASSERT_TRUE(part);
        parts << *part;
    }
    QVariantMap joined = whole;
    joined.insert(QStringLiteral("clips"), parts);
    const QByteArray expected = PropertyList::toData(whole, PlistFormat::Xml);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(PropertyList::toData(joined, PlistFormat::Xml), expected);
    // The file takes the parts as they stand, without joining them first.
    const QString path = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("parts.plist"));
    ASSERT_TRUE(PropertyList::writeFile(joined, path));
    EXPECT_EQ(readAll(path), expected);

    QString error;
    // "count" is a value directly under the root, at depth 1, so a fragment made for depth 3 does
    // not fit there and the whole document is refused.
    joined.insert(QStringLiteral("count"), *PropertyList::xmlFragment(2, 3));
    EXPECT_TRUE(PropertyList::toData(joined, PlistFormat::Xml, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(PropertyList::xmlFragment(QVariantMap{{QStringLiteral("point"), QPointF(1, 2)}}, 1));
}

TEST(PropertyList, LatePartsGoToTheFileAsTheyAreMade)
{
    // Two lists of late parts (about 4 MB in all, so the file is flushed
    // while it is written) made on another thread in the order the document
    // asks for them; one case of each way a part can fail.
    QVariantList first, second;
    // Indexes that divide by 3 go to the second list and the rest to the first, which gives 8 and
    // 16 elements. The long run of x makes each about 180 KB, and the angle brackets in the name
    // need escaping in every part.
    for (int i = 0; i < 24; ++i)
        (i % 3 ? first : second)
            << QVariantMap{{QStringLiteral("name"), QStringLiteral("clip %1 <%2>").arg(i).arg(QString(180000 + i, 'x'))},
                           {QStringLiteral("index"), i}};
    const QVariantMap whole{{QStringLiteral("a"), first}, {QStringLiteral("m"), QStringLiteral("between")},
                            {QStringLiteral("z"), second}};
    const QByteArray expected = PropertyList::toData(whole, PlistFormat::Xml);
    ASSERT_FALSE(expected.isEmpty());

    // Part 3 falls in the first list and part 20 in the second, whose ids run from 16 to 23, so a
    // failure is tried both early in the document and after the text between the lists.
    struct Case {
        const char* what;
        int failing;      // the part that comes wrong, or -1
        bool wrongDepth;  // made for another depth, else not a part at all
    };
    for (const Case c : {Case{"every part made", -1, false}, Case{"a part that is no part", 20, false},
                         Case{"a part made for another depth", 3, true}}) {
        SCOPED_TRACE(c.what);
        const QString path = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("late.plist"));
        ASSERT_TRUE(writeFileAtomically(path, QByteArray("old")));
        // The ids follow the document: the first list, then the second.
        QVariantMap late = whole;
        QVariantList values, lateFirst, lateSecond;
        for (const QVariant& v : first) {
            // The id is the size of values before the value is added, so it is also that value's
            // index in values, made and ready.
            lateFirst << PropertyList::latePart(2, values.size());
            values << v;
        }
        for (const QVariant& v : second) {
            lateSecond << PropertyList::latePart(2, values.size());
            values << v;
        }
        late.insert(QStringLiteral("a"), lateFirst);
        late.insert(QStringLiteral("z"), lateSecond);
        std::vector<QVariant> made(size_t(values.size()));
        // Sized once from made, because atomics can be neither copied nor moved and the vector
        // could not grow later. Each flag starts out false.
        std::vector<std::atomic<bool>> ready(made.size());
        std::thread maker([&] {
            for (size_t i = 0; i < made.size(); ++i) {
                // The pause slows the maker, so that the writer can catch up and really has to
                // wait for parts.
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                if (int(i) == c.failing)
                    made[i] = c.wrongDepth ? *PropertyList::xmlFragment(values[qsizetype(i)], 1) : values[qsizetype(i)];
                else
                    made[i] = *PropertyList::xmlFragment(values[qsizetype(i)], 2);
                // The release store comes after made[i] is filled and pairs with the acquire in
                // the callback's wait: once the writer sees the flag, it also sees the finished
                // part. Setting the flag first would let it read a value still being written.
                ready[i].store(true, std::memory_order_release);
                ready[i].notify_one();
            }
        });
        std::vector<qsizetype> asked;
        QString error;
        // The callback adds to asked without a lock, so it counts on being called for one part at
        // a time.
        const bool ok = PropertyList::writeFile(late, path, [&](qsizetype id) {
            asked.push_back(id);
            // Returns at once if the flag is already set, so a notification sent before the writer
            // got here is not missed.
            ready[size_t(id)].wait(false, std::memory_order_acquire);
            return made[size_t(id)];
        }, &error);
        // The thread uses locals of this loop by reference and makes all its parts even when the
        // write stops early. It is joined before the first ASSERT, because leaving the scope with
        // a thread still joinable would end the program.
        maker.join();
        const QStringList files = QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_EQ(files, QStringList{"late.plist"});
        if (c.failing < 0) {
            ASSERT_TRUE(ok) << error.toStdString();
            EXPECT_TRUE(readAll(path) == expected);
            ASSERT_EQ(asked.size(), made.size());
            for (size_t i = 0; i < asked.size(); ++i)
                EXPECT_EQ(asked[i], qsizetype(i));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(error.contains(QStringLiteral("could not be made"))) << error.toStdString();
            EXPECT_EQ(readAll(path), "old");
            // The last id asked for is the bad one: the writer gives up there and does not ask for
            // the parts after it.
            EXPECT_EQ(asked.back(), c.failing);
        }
    }
    // Only a writer that makes them can take late parts.
    QString error;
    // toData is given no function that makes parts, so an id is all it has and it must refuse. The
    // depth of 1 is right for an element of a root list, which leaves the unmade part as the only
    // thing wrong.
    EXPECT_TRUE(PropertyList::toData(QVariantList{PropertyList::latePart(1, 0)}, PlistFormat::Xml, &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("not made yet"))) << error.toStdString();
}

namespace {

// A transform that shows which list and which element it was given.
QVariant tagged(int list, const QVariant& element)
{
    return QVariantMap{{QStringLiteral("list"), list}, {QStringLiteral("was"), element}};
}

// What reading with lists must give: the whole read, each listed element tagged.
std::optional<QVariantMap> wholeReadTagged(const QByteArray& bytes, const QStringList& lists)
{
    const auto whole = PropertyList::fromData(bytes);
    if (!whole)
        return std::nullopt;
    QVariantMap map = whole->toMap();
    for (int i = 0; i < lists.size(); ++i) {
        // A name the document lacks gives an invalid QVariant, whose type is not a list, so it is
        // passed over without an entry being added for it.
        if (map.value(lists.at(i)).metaType().id() != QMetaType::QVariantList)
            continue;
        QVariantList elements;
        for (const QVariant& element : map.value(lists.at(i)).toList())
            elements << tagged(i, element);
        map.insert(lists.at(i), elements);
    }
    return map;
}

} // namespace

// The named lists of a large file are read apart, element by element, and
// give what the whole read gives, in every layout and on every damage: the
// writer's own layout is split at each element, other layouts and markup the
// split does not follow are read whole, and damage is refused either way.
TEST(PropertyList, ListsReadApartGiveTheWholeRead)
{
    const QVariantMap clip{
        {QStringLiteral("name"), QStringLiteral("a & <b>")},
        // Named like a top list, one level down: never cut.
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("clips"), QVariantList{1, 2}}}},
        {QStringLiteral("speed"), 1.5},
    };
    // Enough elements for pieces of many elements.
    QVariantList bulk;
    for (int i = 0; i < 300; ++i)
        bulk << QVariantMap{{QStringLiteral("at"), i}, {QStringLiteral("every"), everyType()}};
    // The map is written in key order: bulk, clips, empty, library, tracks, version. "tracks" is a
    // list that is not asked for, so it has to come through untagged.
    const QVariantMap document{
        {QStringLiteral("bulk"), bulk},
        {QStringLiteral("clips"), QVariantList{everyType(), clip, 7, QVariantMap{}, QVariantList{3}}},
        {QStringLiteral("empty"), QVariantList{}},
        {QStringLiteral("library"), QVariantList{clip}},
        {QStringLiteral("tracks"), QVariantList{clip}},
        {QStringLiteral("version"), 3},
    };
    // The order differs from that in the file on purpose of the checks below, and the number
    // handed to tagged is the position in this list: 0 for library, 1 for clips, 4 for bulk.
    const QStringList lists{QStringLiteral("library"), QStringLiteral("clips"), QStringLiteral("empty"),
                            QStringLiteral("missing"), QStringLiteral("bulk")};
    const QByteArray written = PropertyList::toData(document, PlistFormat::Xml);
    ASSERT_FALSE(written.isEmpty());

    // Pieces of one byte: each element its own.
    const auto parts = xmlplist::split(written, lists, 1);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->lists.size(), 3u) << "an empty list has nothing to cut";
    // The split lists come in file order, while name is the position in the names asked for: bulk
    // comes first in the file but fifth in the request, so its name is 4.
    EXPECT_EQ(parts->lists[0].name, 4);
    EXPECT_EQ(parts->lists[0].pieces.size(), 300u) << "one piece for each element";
    EXPECT_EQ(parts->lists[1].name, 1);
    EXPECT_EQ(parts->lists[1].pieces.size(), 5u);
    EXPECT_EQ(parts->lists[2].pieces.size(), 1u);
    // What is left once the named lists are cut out is small: bulk makes up nearly all of the
    // text, and its elements are in the pieces.
    EXPECT_LT(parts->skeleton.size(), written.size() / 10);
    // Without a size argument, elements are grouped: the 300 of bulk fall into 2 to 29 pieces, and
    // the five of clips fit into one.
    const auto large = xmlplist::split(written, lists);
    ASSERT_TRUE(large);
    EXPECT_GT(large->lists[0].pieces.size(), 1u);
    EXPECT_LT(large->lists[0].pieces.size(), 30u) << "pieces of many elements";
    EXPECT_EQ(large->lists[1].pieces.size(), 1u);
    // The piece size changes only how lists are divided, not what remains around them.
    EXPECT_EQ(large->skeleton, parts->skeleton);

    // Works on a fresh copy of the written text and replaces the first match only. For "speed" and
    // 1.5 that is the second element of clips, so the damage lies inside a list that is cut out.
    auto edited = [&](const char* from, const char* to) {
        QByteArray text = written;
        const qsizetype at = text.indexOf(from);
        EXPECT_GE(at, 0) << from;
        return text.replace(at, qsizetype(std::strlen(from)), to);
    };
    QByteArray spaces = written;
    spaces.replace('\t', "  ");
    // splits is what split answers for the text, and reads is whether the document may be
    // accepted. The two are independent: text that splits can still hold damage that has to be
    // refused, and text that does not split must still be read whole, with its listed elements
    // tagged. In the reference case &#108; is the letter l, so the key still reads as "library".
    const struct {
        const char* what;
        QByteArray text;
        bool splits;
        bool reads;
    } cases[] = {
        {"the writer's layout", written, true, true},
        {"indented with spaces", spaces, false, true},
        {"a comment that holds the list's end", edited("<key>speed</key>", "<!--\n\t</array>\n--><key>speed</key>"), true, true},
        {"a character section in an element", edited("<string>a &amp; &lt;b&gt;</string>", "<string><![CDATA[a & <b>]]></string>"), true, true},
        {"a key given by a reference", edited("<key>library</key>", "<key>&#108;ibrary</key>"), false, true},
        {"a named key given twice", edited("</dict>\n</plist>", "\t<key>clips</key>\n\t<array/>\n</dict>\n</plist>"), false, true},
        {"a document type inside a list", edited("<key>speed</key>", "<!DOCTYPE x><key>speed</key>"), true, false},
        {"a document type between a list's elements", edited("\t\t</dict>\n\t\t<dict>", "\t\t</dict>\n\t\t<!DOCTYPE x>\n\t\t<dict>"), true, false},
        {"an element closed by another name", edited("<real>1.5</real>", "<real>1.5</reel>"), true, false},
        {"a binary list", PropertyList::toData(document, PlistFormat::Binary), false, true},
    };
    const QString folder = testsupport::makeTempFolder();
    const QString path = QDir(folder).filePath(QStringLiteral("data.plist"));
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFileAtomically(path, c.text)) << c.what;
        EXPECT_EQ(bool(xmlplist::split(c.text, lists)), c.splits) << c.what;
        QString error;
        const auto read = PropertyList::readDictionary(path, lists, tagged, &error);
        const auto expected = wholeReadTagged(c.text, lists);
        // The whole read is held against the table first, so the two readers cannot pass by being
        // wrong together.
        ASSERT_EQ(bool(expected), c.reads) << c.what;
        ASSERT_EQ(bool(read), c.reads) << c.what << ": " << error.toStdString();
        if (read)
            EXPECT_EQ(*read, *expected) << c.what;
        else
            EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

// A list's end and its elements' starts are found wherever they fall in the
// text (the search looks at many places at once), past deeper lines that
// start the same way, and the pieces run from the list's first element to
// the line of its end.
TEST(PropertyList, AListIsCutAtItsEndWhereverItFallsInTheText)
{
    const QVariantList elements{QVariantMap{{QStringLiteral("inner"), QVariantList{1, QVariantList{2}}}},
                                QStringLiteral("x"), 2.5};
    // Each step moves the list one byte further along. Thirty-seven steps take its end and its
    // element starts through every alignment of a 16-byte or 32-byte block.
    for (int shift = 0; shift < 37; ++shift) {
        const QVariantMap document{{QStringLiteral("before"), QString(shift, QLatin1Char('p'))},
                                   {QStringLiteral("clips"), elements},
                                   {QStringLiteral("later"), QVariantList{4}}};
        const QByteArray written = PropertyList::toData(document, PlistFormat::Xml);
        const auto parts = xmlplist::split(written, {QStringLiteral("clips")}, 1);
        ASSERT_TRUE(parts) << shift;
        ASSERT_EQ(parts->lists.size(), 1u) << shift;
        const auto& pieces = parts->lists[0].pieces;
        ASSERT_EQ(pieces.size(), 3u) << shift;
        // A piece is a pair of offsets, the second one past its end, and it starts at the line
        // break before its element. Neighbouring pieces share a border, so no byte between
        // elements is lost or read twice.
        EXPECT_EQ(written.mid(pieces[0].first, 9), "\n\t\t<dict>") << shift;
        EXPECT_EQ(written.mid(pieces[1].first, 11), "\n\t\t<string>") << shift;
        EXPECT_EQ(written.mid(pieces[2].first, 9), "\n\t\t<real>") << shift;
        EXPECT_EQ(pieces[0].second, pieces[1].first);
        EXPECT_EQ(pieces[1].second, pieces[2].first);
        EXPECT_EQ(written.mid(pieces[2].second, 10), "\n\t</array>") << shift;
        // The end is the first line with exactly one tab before the closing tag. The inner lists
        // close on lines with more tabs, which cannot match this text.
        EXPECT_EQ(written.indexOf("\n\t</array>", pieces[0].first), pieces[2].second) << shift;
    }
}

TEST(PropertyList, ALargeDocumentIsReadAndScannedWhole)
{
    // Several megabytes, read and scanned for NULs in slices of a megabyte:
    // a reference cut by a slice's end, one whose '&' is a slice's last
    // byte and a raw NUL in the short last slice are each found.
    constexpr qsizetype kSlice = qsizetype(1) << 20;
    const QByteArray head = "<plist><array><string>";
    const QByteArray tail = "</string></array></plist>";
    const QByteArray clean = head + QByteArray(5 * kSlice + 777, 'q') + tail;
    // Overwrites as many bytes as it puts in, so the length stays the same and every offset worked
    // out from the slice size stays true.
    const auto withAt = [&](qsizetype at, const QByteArray& text) {
        QByteArray bytes = clean;
        bytes.replace(at, text.size(), text);
        return bytes;
    };
    // At kSlice - 2 the bytes "&#" end the first slice and "x0;" begins the second, so neither
    // slice shows the whole reference. The last case is cut in the same way but stands for the
    // letter Q: six bytes become one character, and 777 - 6 + 1 = 772.
    const struct {
        const char* name;
        QByteArray bytes;
        bool reads;
        qsizetype length; // of the string read
    } cases[] = {
        {"clean", clean, true, 5 * kSlice + 777},
        {"reference across a slice's end", withAt(kSlice - 2, "&#x0;"), false, 0},
        {"'&' as a slice's last byte", withAt(2 * kSlice - 1, "&#00;"), false, 0},
        {"raw NUL in the last slice", withAt(clean.size() - tail.size() - 3, QByteArray(1, '\0')), false, 0},
        {"a reference that is no NUL across a slice's end", withAt(3 * kSlice - 3, "&#x51;"), true, 5 * kSlice + 772},
    };
    const QString folder = testsupport::makeTempFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(folder).filePath(QStringLiteral("large.plist"));
        ASSERT_TRUE(writeFileAtomically(path, c.bytes));
        // The exact size is given as the limit, so a large file is accepted right at its bound,
        // and one byte less refuses it.
        const auto bytes = readRegularFile(path, c.bytes.size());
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(*bytes == c.bytes);
        EXPECT_FALSE(readRegularFile(path, c.bytes.size() - 1));
        const auto value = PropertyList::readFile(path);
        ASSERT_EQ(value.has_value(), c.reads);
        if (c.reads)
            EXPECT_EQ(value->toList().value(0).toString().size(), c.length);
    }
}
