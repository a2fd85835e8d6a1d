#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/XmlPropertyList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointF>

#include <cmath>
#include <functional>
#include <limits>

using namespace foundation;
using namespace foundation::plistKeyLiterals;

namespace {

using Fill = std::function<void(PlistDictWriter&)>;

// The text the value tree's writer gives for `map` at `depth`, or "refused".
std::string treeText(const QVariantMap& map, int depth, int maxDepth)
{
    const auto part = xmlplist::fragment(QVariant(map), depth, maxDepth);
    return part ? part->value<xmlplist::Fragment>().text.toStdString() : "refused";
}

std::string writtenText(const Fill& fill, int depth, int maxDepth)
{
    const auto text = PlistDictWriter::xml(depth, maxDepth, fill);
    return text ? text->toStdString() : "refused";
}

// Every kind of value, each as its own overload puts it.
void putScalars(PlistDictWriter& d)
{
    d.insert(QStringLiteral("bool"), false);
    d.insert(QStringLiteral("data"), QVariant(QByteArray("\x01\xff", 2)));
    d.insert(QStringLiteral("date"), QVariant(QDateTime::fromSecsSinceEpoch(1600000001, Qt::UTC)));
    d.insert(QStringLiteral("double"), 0.1);
    d.insert(QStringLiteral("float"), 0.3f);
    d.insert(QStringLiteral("int"), -7);
    d.insert(QStringLiteral("long"), qlonglong(-9000000000));
    d.insert(QStringLiteral("nan"), std::nan(""));
    d.insert(QStringLiteral("negative"), -std::numeric_limits<double>::infinity());
    d.insert(QStringLiteral("text"), QStringLiteral("a<b & c\r\nZeilen — ✓"));
    d.insert(QStringLiteral("unsigned"), qulonglong(9223372036854775809ull));
}

} // namespace

// A dictionary written as it is put gives, at every depth, the text the
// value tree's writer gives for the map the same puts make: in the map's key
// order (UTF-16 order) whatever order the entries came in, a key put twice
// once with its last value (a dictionary replaced by a value and back),
// nested dictionaries and lists of them, empty ones in their short forms;
// what the tree's writer refuses (a value it cannot carry, nesting past the
// limit) is refused, and the thread's next dictionary is written whole.
TEST(PlistDictWriter, WritesTheTextOfTheMapItsEntriesMake)
{
    const struct {
        const char* name;
        Fill fill;
    } cases[] = {
        {"every kind in key order", putScalars},
        {"empty", [](PlistDictWriter&) {}},
        {"out of order, keys put twice",
         [](PlistDictWriter& d) {
             d.insert(QStringLiteral("zeta"), true);
             d.insertDictionary(QStringLiteral("mid"), [](PlistDictWriter& c) {
                 c.insert(QStringLiteral("y"), 2.5);
                 c.insert(QStringLiteral("x"), QStringLiteral("first"));
                 c.insert(QStringLiteral("x"), QStringLiteral("last"));
             });
             d.insert(QStringLiteral("alpha"), 1);
             d.insert(QStringLiteral("zeta"), false);
             d.insertDictionary(QStringLiteral("alpha"), putScalars);
             d.insert(QStringLiteral("beta"), 3);
             d.insertDictionary(QStringLiteral("beta"), [](PlistDictWriter&) {});
             d.insert(QStringLiteral("mid"), QVariant(QVariantMap{{"m", 1}}));
         }},
        {"lists of dictionaries, empty ones among them",
         [](PlistDictWriter& d) {
             d.insertDictionaries(QStringLiteral("none"), 0, [](size_t, PlistDictWriter&) {});
             d.insertDictionaries(QStringLiteral("items"), 3, [](size_t i, PlistDictWriter& c) {
                 if (i == 1)
                     return;
                 c.insert(QStringLiteral("k"), double(i) + 0.5);
                 c.insertDictionaries(QStringLiteral("inner"), i, [](size_t j, PlistDictWriter& e) {
                     e.insert(QStringLiteral("j"), int(j));
                 });
                 c.insert(QStringLiteral("b"), QVariant(QVariantList{1, "two", QVariantMap()}));
             });
             d.insertDictionary(QStringLiteral("empty"), [](PlistDictWriter&) {});
         }},
        {"keys past ASCII, uppercase, empty",
         [](PlistDictWriter& d) {
             d.insert(QStringLiteral("\uFFFF"), 1);
             d.insert(QStringLiteral("a"), 2);
             d.insert(QStringLiteral("\U0001F600"), 3);
             d.insert(QStringLiteral("é"), 4);
             d.insert(QStringLiteral("Z"), 5);
             d.insert(QString(), 6);
             d.insert(QStringLiteral("a&<"), QString());
         }},
        {"a value the format cannot carry",
         [](PlistDictWriter& d) {
             d.insert(QStringLiteral("fine"), 1);
             d.insertDictionaries(QStringLiteral("list"), 2, [](size_t i, PlistDictWriter& c) {
                 c.insert(QStringLiteral("point"), i == 1 ? QVariant(QPointF(1, 2)) : QVariant(1));
             });
         }},
        {"nested past the limit",
         [](PlistDictWriter& d) {
             d.insertDictionary(QStringLiteral("one"), [](PlistDictWriter& c) {
                 c.insertDictionary(QStringLiteral("two"), [](PlistDictWriter& e) { e.insert(QStringLiteral("x"), 1); });
             });
         }},
        {"Latin-1 texts, plain and not",
         [](PlistDictWriter& d) {
             d.insert(QStringLiteral("plain"), QLatin1StringView("{{-0.5, 7}, {1920, 1080.25}}"));
             d.insert(QStringLiteral("markup"), QLatin1StringView("a<b & c>d"));
             d.insert(QStringLiteral("accent"), QLatin1StringView("caf\xe9 \x7f"));
             d.insert(QStringLiteral("control"), QLatin1StringView("tab\tcr\rnul", 11));
             d.insert(QStringLiteral("empty"), QLatin1StringView(""));
         }},
        {"lists and maps put whole, empty and not, past the limit",
         [](PlistDictWriter& d) {
             d.insert(QStringLiteral("noList"), QVariantList());
             d.insert(QStringLiteral("map"), QVariantMap{{"b", QVariantMap()}, {"a", -3}});
             d.insert(QStringLiteral("noMap"), QVariantMap());
             d.insert(QStringLiteral("list"), QVariantList{2.5, "x", QVariantList()});
             d.insertDictionary(QStringLiteral("one"), [](PlistDictWriter& c) {
                 c.insert(QStringLiteral("none"), QVariantMap());
                 c.insertDictionary(QStringLiteral("two"), [](PlistDictWriter& e) { e.insert(QStringLiteral("y"), QVariantList()); });
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap map = PlistDictWriter::map(c.fill);
        // Compared by their texts: a map holding a NaN is not equal to itself.
        EXPECT_EQ(treeText(PlistDictWriter::built(c.fill).toMap(), 0, 256), treeText(map, 0, 256));
        for (const auto& [depth, maxDepth] : {std::pair{0, 256}, {3, 256}, {17, 256}, {1, 3}}) {
            SCOPED_TRACE(depth);
            EXPECT_EQ(writtenText(c.fill, depth, maxDepth), treeText(map, depth, maxDepth));
            // After whatever came before on this thread, refused or not.
            EXPECT_EQ(writtenText(putScalars, depth, maxDepth), treeText(PlistDictWriter::map(putScalars), depth, maxDepth));
        }
    }
    // The refusals above are the writer's, not the table's.
    EXPECT_EQ(writtenText(cases[6].fill, 1, 3), "refused");
    EXPECT_EQ(writtenText(cases[5].fill, 0, 256), "refused");
    EXPECT_EQ(writtenText(cases[8].fill, 1, 3), "refused");
}

// The lines themselves, at depths on either side of a run of indent the
// writer copies whole: each indented by its own depth, the markup escaped
// where a text needs it.
TEST(PlistDictWriter, IndentsEveryLineByItsDepth)
{
    const Fill fill = [](PlistDictWriter& d) {
        d.insert(QStringLiteral("a"), 1.5);
        d.insert(QStringLiteral("b"), QStringLiteral("x&y"));
        d.insert(QStringLiteral("c"), true);
        d.insertDictionary(QStringLiteral("e"), [](PlistDictWriter&) {});
        d.insert(QStringLiteral("f"), QStringLiteral("grüße, Welt"));
        d.insert(QStringLiteral("g"), QStringLiteral("tab\tand\rcr ok"));
        d.insert(QStringLiteral("h"), QStringLiteral("eight+16 plain units"));
        d.insert(QStringLiteral("i"), -42);
        d.insert(QStringLiteral("k<"), QStringLiteral("plain"));
    };
    for (const int depth : {0, 2, 15, 16, 17, 40}) {
        SCOPED_TRACE(depth);
        const std::string outer(size_t(depth), '\t');
        const std::string inner(size_t(depth) + 1, '\t');
        const std::string expected = outer + "<dict>\n" + inner + "<key>a</key>\n" + inner + "<real>1.5</real>\n" + inner
                                     + "<key>b</key>\n" + inner + "<string>x&amp;y</string>\n" + inner + "<key>c</key>\n"
                                     + inner + "<true/>\n" + inner + "<key>e</key>\n" + inner + "<dict/>\n" + inner
                                     + "<key>f</key>\n" + inner + "<string>grüße, Welt</string>\n" + inner
                                     + "<key>g</key>\n" + inner + "<string>tab\tand&#13;cr ok</string>\n" + inner
                                     + "<key>h</key>\n" + inner + "<string>eight+16 plain units</string>\n" + inner
                                     + "<key>i</key>\n" + inner + "<integer>-42</integer>\n" + inner + "<key>k&lt;</key>\n"
                                     + inner + "<string>plain</string>\n" + outer + "</dict>\n";
        EXPECT_EQ(writtenText(fill, depth, 256), expected);
    }
}

// Keys of the source ("name"_plistKey) are written as the same lines as the
// same keys made at run time, in the same order, into the text and into the
// map: in order, out of it, put twice, mixed with keys made at run time that
// are let go before their dictionary closes (which its ordering then reads),
// and with lists and dictionaries under them.
TEST(PlistDictWriter, KeysOfTheSourceWriteAsTheSameKeysMadeAtRunTime)
{
    // A key made at run time and let go once it is put.
    const auto madeKey = [](const char* name) { return QString::fromLatin1(name).repeated(1); };
    const struct {
        const char* name;
        Fill literal;
        Fill made;
    } cases[] = {
        {"in order",
         [](PlistDictWriter& d) {
             d.insert("alpha"_plistKey, 1.5);
             d.insert("beta"_plistKey, QStringLiteral("b<"));
             d.insert("gammaDelta"_plistKey, true);
         },
         [](PlistDictWriter& d) {
             d.insert(QStringLiteral("alpha"), 1.5);
             d.insert(QStringLiteral("beta"), QStringLiteral("b<"));
             d.insert(QStringLiteral("gammaDelta"), true);
         }},
        {"out of order, a key put twice, run-time keys let go among them",
         [&madeKey](PlistDictWriter& d) {
             d.insert("zulu"_plistKey, 3);
             d.insert(madeKey("mike"), -0.25);
             d.insert("alpha"_plistKey, QLatin1StringView("{{1, 2}, {3, 4.5}}"));
             d.insert(madeKey("zebra"), 7);
             d.insert("zulu"_plistKey, 4);
             d.insert(madeKey("alphabet"), false);
         },
         [](PlistDictWriter& d) {
             d.insert(QStringLiteral("zulu"), 3);
             d.insert(QStringLiteral("mike"), -0.25);
             d.insert(QStringLiteral("alpha"), QLatin1StringView("{{1, 2}, {3, 4.5}}"));
             d.insert(QStringLiteral("zebra"), 7);
             d.insert(QStringLiteral("zulu"), 4);
             d.insert(QStringLiteral("alphabet"), false);
         }},
        {"dictionaries and lists under them, an empty key",
         [&madeKey](PlistDictWriter& d) {
             d.insertDictionaries("points"_plistKey, 2, [&madeKey](size_t i, PlistDictWriter& c) {
                 c.insert("time"_plistKey, double(i) + 0.5);
                 c.insert(madeKey("a"), int(i));
             });
             d.insertDictionary("audio"_plistKey, [](PlistDictWriter& c) { c.insert("volume"_plistKey, 0.75f); });
             d.insert(""_plistKey, qulonglong(9));
             d.insertDictionaries("none"_plistKey, 0, [](size_t, PlistDictWriter&) {});
         },
         [](PlistDictWriter& d) {
             d.insertDictionaries(QStringLiteral("points"), 2, [](size_t i, PlistDictWriter& c) {
                 c.insert(QStringLiteral("time"), double(i) + 0.5);
                 c.insert(QStringLiteral("a"), int(i));
             });
             d.insertDictionary(QStringLiteral("audio"), [](PlistDictWriter& c) { c.insert(QStringLiteral("volume"), 0.75f); });
             d.insert(QString(), qulonglong(9));
             d.insertDictionaries(QStringLiteral("none"), 0, [](size_t, PlistDictWriter&) {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap map = PlistDictWriter::map(c.made);
        EXPECT_EQ(PlistDictWriter::map(c.literal), map);
        for (const int depth : {0, 1, 17}) {
            SCOPED_TRACE(depth);
            EXPECT_EQ(writtenText(c.literal, depth, 256), treeText(map, depth, 256));
        }
    }
    // A key too deep is refused as one made at run time is.
    const Fill deep = [](PlistDictWriter& d) {
        d.insertDictionary("one"_plistKey, [](PlistDictWriter& c) { c.insert("two"_plistKey, 1); });
    };
    EXPECT_EQ(writtenText(deep, 1, 2), "refused");
}

// A dictionary written over an earlier fragment (a save's part of a clip over
// the last save's) is the text it is alone, whatever that fragment was:
// longer, the same, shorter (its room outgrown), held elsewhere too (then
// left as it was, the text written in room of its own), or no fragment. One
// nobody else holds, of about the size, lends its room.
TEST(PlistDictWriter, ATextWrittenOverAnEarlierOneIsItsOwnAndLeavesAHeldOneAlone)
{
    const auto pointsFill = [](size_t count) -> Fill {
        return [count](PlistDictWriter& d) {
            d.insert("name"_plistKey, QStringLiteral("clip seven"));
            d.insertDictionaries("points"_plistKey, count, [](size_t i, PlistDictWriter& c) {
                c.insert("rect"_plistKey, QLatin1StringView("{{0, 0.5}, {1920, 1080}}"));
                c.insert("time"_plistKey, double(i) / 2);
            });
        };
    };
    const auto made = [&pointsFill](size_t count) {
        return [&pointsFill, count] { return *PropertyList::xmlFragment(3, pointsFill(count)); };
    };
    const auto textOf = [](const QVariant& part) { return part.value<xmlplist::Fragment>().text; };
    const Fill fill = pointsFill(40);
    const QByteArray alone = textOf(*PropertyList::xmlFragment(3, fill));
    enum class Room { Lent, Own, Either };
    const struct {
        const char* name;
        std::function<QVariant()> earlier;
        bool held;
        Room room;
    } cases[] = {
        {"a little longer", made(43), false, Room::Lent},
        {"much longer (its room then cut)", made(90), false, Room::Either},
        {"the same", made(40), false, Room::Lent},
        {"shorter", made(3), false, Room::Either},
        {"held elsewhere", made(90), true, Room::Own},
        {"no fragment", [] { return QVariant(QByteArray(60000, 'x')); }, false, Room::Either},
        {"nothing", [] { return QVariant(); }, false, Room::Either},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariant earlier = c.earlier();
        const QByteArray held = c.held ? textOf(earlier) : QByteArray();
        const QByteArray heldBefore(held.constData(), held.size());
        const char* room = textOf(earlier).constData();
        const auto written = PropertyList::xmlFragment(std::move(earlier), 3, fill);
        ASSERT_TRUE(written);
        EXPECT_EQ(textOf(*written), alone);
        EXPECT_EQ(held, heldBefore);
        if (c.room == Room::Lent)
            EXPECT_EQ(textOf(*written).constData(), room);
        if (c.room == Room::Own)
            EXPECT_NE(textOf(*written).constData(), room);
    }
}
