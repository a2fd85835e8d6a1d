#include "platform/foundation/FileUtils.h"
#include "platform/foundation/PropertyList.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QPointF>
#include <QFile>

using namespace foundation;

namespace {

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

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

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
    auto back = PropertyList::fromData(bytes, &error, &detected);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(detected, GetParam());
    const QVariantMap m = back->toMap();
    const QVariantMap want = everyType();
    ASSERT_EQ(m.keys(), want.keys());

    EXPECT_EQ(m["string"].toString(), want["string"].toString());
    EXPECT_EQ(m["empty"].toString(), QString());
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
    EXPECT_EQ(m["date"].toDateTime().toMSecsSinceEpoch() / 1000, 1600000000LL);
    const QVariantList arr = m["array"].toList();
    ASSERT_EQ(arr.size(), 4);
    EXPECT_EQ(arr[0].toInt(), 1);
    EXPECT_EQ(arr[1].toString(), QStringLiteral("two"));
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
    EXPECT_EQ(m["list"].toList().value(0).toString(), QStringLiteral("x"));
}

TEST(PropertyList, MalformedInputIsRefused)
{
    const QByteArray good = PropertyList::toData(everyType(), PlistFormat::Xml);
    const QByteArray goodBin = PropertyList::toData(everyType(), PlistFormat::Binary);
    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    // A NUL inside a string, which the underlying library cannot represent.
    QByteArray nulBinary = PropertyList::toData(QVariantMap{{QStringLiteral("k"), QStringLiteral("axb")}}, PlistFormat::Binary);
    nulBinary.replace("axb", QByteArray("a\0b", 3));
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
    ASSERT_TRUE(PropertyList::writeFile(QVariantMap{{QStringLiteral("a"), 1}}, path));
    const QByteArray before = readAll(path);
    ASSERT_FALSE(before.isEmpty());

    // A value a property list cannot carry fails before anything is written.
    QString error;
    const QVariantMap bad{{QStringLiteral("ok"), 1}, {QStringLiteral("point"), QVariant::fromValue(QPointF(1, 2))}};
    EXPECT_FALSE(PropertyList::writeFile(bad, path, PlistFormat::Xml, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("point")));
    EXPECT_EQ(readAll(path), before);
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
    for (const auto& c : cases)
        EXPECT_EQ(isSafeFileName(QString::fromUtf8(c.name)), c.safe) << c.name;

    EXPECT_TRUE(isPathInside(QStringLiteral("/x/y/z.txt"), QStringLiteral("/x/y")));
    EXPECT_TRUE(isPathInside(QStringLiteral("/x/y/a/../z.txt"), QStringLiteral("/x/y/")));
    EXPECT_FALSE(isPathInside(QStringLiteral("/x/y/../z.txt"), QStringLiteral("/x/y")));
    EXPECT_FALSE(isPathInside(QStringLiteral("/x/yz/a"), QStringLiteral("/x/y")));
    EXPECT_FALSE(isPathInside(QStringLiteral("/x/y"), QStringLiteral("/x/y")));
}
