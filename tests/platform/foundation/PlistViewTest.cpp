#include "platform/foundation/PlistDictBuilder.h"
#include "platform/foundation/PlistView.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/XmlPropertyList.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointF>

#include <algorithm>
#include <atomic>
#include <functional>

using namespace foundation;

namespace {

// The keys a reader may ask of the elements below: present, absent, given
// twice, out of order, empty, not ASCII, and of every kind of value.
const QStringList kProbes{"a",    "b",    "z",     "dup",  "",    "gone", "list", "dict", "text",
                          "date", "data", "é",     "\U0001F600", "yes",  "num",  "tail"};

// What the view answers, asked every way, beside what the tree answers.
void expectViewIsTree(const PlistDictView& view, const QVariantMap& tree, const std::string& where)
{
    EXPECT_EQ(view.toMap(), tree) << where;
    for (const QString& key : kProbes) {
        const std::string at = where + " key \"" + key.toStdString() + "\"";
        EXPECT_EQ(view.value(key), tree.value(key)) << at;
        EXPECT_EQ(view.contains(key), tree.contains(key)) << at;
        // A text where the tree holds one, else empty; a tree's view has none in place.
        std::string_view text{"unset"};
        if (view.textInPlace(key, text))
            EXPECT_EQ(QString::fromUtf8(text.data(), qsizetype(text.size())),
                      tree.value(key).typeId() == QMetaType::QString ? tree.value(key).toString() : QString())
                << at;
        else
            EXPECT_EQ(text, "unset") << at;
        const QByteArray latin = key.toLatin1();
        if (QString::fromLatin1(latin) == key) {
            EXPECT_EQ(view.value(QLatin1String(latin)), tree.value(key)) << at;
            EXPECT_EQ(view.contains(QLatin1String(latin)), tree.contains(key)) << at;
            // A number in place as the tree's value is one; a text, or any
            // value of a tree's view, is left to the value.
            const QVariant v = tree.value(key);
            PlistDictView::Number number;
            if (view.numberInPlace(QLatin1String(latin), number)) {
                EXPECT_NE(v.typeId(), QMetaType::QString) << at;
                const bool integer = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool;
                const bool real = v.typeId() == QMetaType::Double;
                EXPECT_EQ(number.kind, integer ? PlistDictView::Number::Integer
                                               : real ? PlistDictView::Number::Real : PlistDictView::Number::Neither)
                    << at;
                EXPECT_EQ(number.integer, integer ? v.toLongLong() : 0) << at;
                EXPECT_EQ(number.real, real ? v.toDouble() : 0) << at;
            } else {
                std::string_view unused;
                EXPECT_TRUE(v.typeId() == QMetaType::QString || !view.textInPlace(key, unused)) << at;
            }
            const QVariant listed = tree.value(key);
            const auto latinList = view.list(QLatin1String(latin));
            ASSERT_EQ(latinList.size(), size_t(listed.typeId() == QMetaType::QVariantList ? listed.toList().size() : 0)) << at;
            for (size_t i = 0; i < latinList.size(); ++i)
                EXPECT_EQ(latinList[i].value(), listed.toList()[qsizetype(i)]) << at << " element " << i;
        }
        const auto dict = view.dict(key);
        ASSERT_EQ(bool(dict), tree.value(key).typeId() == QMetaType::QVariantMap) << at;
        if (dict)
            expectViewIsTree(*dict, tree.value(key).toMap(), at);
        const auto list = view.list(key);
        const QVariantList treeList = tree.value(key).typeId() == QMetaType::QVariantList ? tree.value(key).toList()
                                                                                           : QVariantList();
        ASSERT_EQ(list.size(), size_t(treeList.size())) << at;
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].value(), treeList[qsizetype(i)]) << at << " element " << i;
            EXPECT_EQ(bool(list[i].dict()), treeList[qsizetype(i)].typeId() == QMetaType::QVariantMap) << at;
        }
    }
}

// Reads `clips`, the elements of a document's one list, each in place, and
// hands each dictionary to `check` (on the reader's threads): how many were
// dictionaries, or -1 where the document did not read.
int readEachClip(const QByteArray& clips, const std::function<void(const PlistDictView&)>& check)
{
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>clips</key>\n\t<array>\n" + clips + "\t</array>\n</dict>\n</plist>\n";
    std::atomic<int> seen{0};
    const auto read = xmlplist::read(document, PropertyList::kMaxDepth, {"clips"},
                                     [&](int, const PlistValueView& element) -> QVariant {
                                         if (const auto dict = element.dict()) {
                                             check(*dict);
                                             ++seen;
                                         }
                                         return element.value();
                                     });
    return read ? seen.load() : -1;
}

} // namespace

// An element read in place answers every question as its value tree does,
// on keys given twice or out of order, empty or not ASCII keys, texts in
// references and character sections, and values of every kind.
TEST(PlistView, InPlaceAnswersAsTheTree)
{
    const QByteArray clips[] = {
        // The writer's own form.
        "\t\t<dict>\n\t\t\t<key>a</key>\n\t\t\t<integer>1</integer>\n\t\t\t<key>b</key>\n\t\t\t<string>x &amp; y</string>\n"
        "\t\t\t<key>data</key>\n\t\t\t<data>AAE=</data>\n\t\t\t<key>date</key>\n\t\t\t<date>2020-01-02T03:04:05Z</date>\n"
        "\t\t\t<key>dict</key>\n\t\t\t<dict>\n\t\t\t\t<key>a</key>\n\t\t\t\t<real>2.5</real>\n\t\t\t</dict>\n"
        "\t\t\t<key>list</key>\n\t\t\t<array>\n\t\t\t\t<dict/>\n\t\t\t\t<string>s</string>\n\t\t\t\t<true/>\n\t\t\t</array>\n"
        "\t\t</dict>\n",
        // Many texts with references in one element, short and long: each
        // read as its own, none over another (before the next element, which
        // the plain reading gives up on, as all after it in its piece).
        "\t\t<dict>\n\t\t\t<key>&amp;1</key><string>a&lt;b</string><key>&amp;2</key><string>c&gt;d</string>"
        "<key>&amp;3</key><array><string>e&amp;f</string><string>g&amp;h</string><string>i&amp;j</string>"
        "<string>k&amp;l</string><string>m&amp;n</string><string>o&amp;p</string><string>q&amp;r</string>"
        "<string>a longer text than fits in a small string, and longer than a glance &amp; more</string><string>s&amp;t</string></array>"
        "<key>&amp;4</key><string>u&amp;v</string>\n\t\t</dict>\n",
        // Out of order, given twice, empty and non-ASCII keys, references.
        "\t\t<dict>\n\t\t\t<key>z</key><false/><key>dup</key><integer>1</integer><key>a</key><real>+1E1</real>"
        "<key>dup</key><string>second</string><key></key><integer>0x10</integer><key/><true/>"
        "<key>&#233;</key><string>e</string><key>\xF0\x9F\x98\x80</key><string><![CDATA[<raw>]]></string>"
        "<key>dict</key><dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer><key>b</key><integer>3</integer></dict>"
        "<key>list</key><array><integer>1</integer><array/><dict><key>yes</key><true/></dict></array>\n\t\t</dict>\n",
        // Wrong kinds where a reader expects others, and an empty dictionary.
        "\t\t<dict>\n\t\t\t<key>dict</key><array/><key>list</key><dict/><key>text</key><dict/><key>tail</key><dict/>\n\t\t</dict>\n",
        // A text in two runs: read as a tree, and answered the same.
        "\t\t<dict>\n\t\t\t<key>text</key><string>a<![CDATA[b]]>c</string><key>num</key><integer>7</integer>\n\t\t</dict>\n",
        // The plain forms read straight from the bytes: named references,
        // blank and empty texts, a key as a value, raw ">" and line ends.
        "\t\t<dict>\n\t\t\t<key>a</key>\n\t\t\t<string>&quot;q&apos; &gt; 1 \r\n</string>\n\t\t\t<key>b</key><string>  </string>"
        "<key>dup</key><string/><key>list</key><array><key>k</key><true></true><false>x</false><real> 2 </real></array>"
        "<key>num</key><integer>-0x1F</integer><key>tail</key><data>AA\nEC</data><key>text</key><string>a > b</string>\n\t\t</dict>\n",
        // Not a dictionary.
        "\t\t<string>plain</string>\n",
    };
    QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>clips</key>\n"
                          "\t<array>\n";
    for (const QByteArray& clip : clips)
        document += clip;
    document += "\t</array>\n</dict>\n</plist>\n";
    ASSERT_TRUE(xmlplist::split(document, {"clips"}, 1)) << "each element read in place";
    const auto whole = xmlplist::read(document, PropertyList::kMaxDepth);
    ASSERT_TRUE(whole);
    const QVariantList trees = whole->toMap().value("clips").toList();
    ASSERT_EQ(trees.size(), 7);

    std::atomic<int> seen{0};
    const auto read = xmlplist::read(document, PropertyList::kMaxDepth, {"clips"},
                                     [&](int, const PlistValueView& element) -> QVariant {
                                         const QVariant tree = element.value();
                                         const int at = int(trees.indexOf(tree));
                                         EXPECT_GE(at, 0);
                                         const auto dict = element.dict();
                                         EXPECT_EQ(bool(dict), tree.typeId() == QMetaType::QVariantMap);
                                         if (dict)
                                             expectViewIsTree(*dict, tree.toMap(), "clip " + std::to_string(at));
                                         ++seen;
                                         return tree;
                                     });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toMap(), whole->toMap());
    EXPECT_EQ(seen.load(), 7);
    // A tree's view answers the same.
    expectViewIsTree(PlistDictView(trees[1].toMap()), trees[1].toMap(), "tree");
}

// A dictionary of more keys than are looked through one by one is searched by
// halves: every key is found, however long a start it shares with others and
// wherever its bytes first differ (within or past a word of eight, in bytes
// over 0x7F), and a key that is one of them cut short, made longer or
// changed in one byte is not.
TEST(PlistView, LongKeysSharingTheirStartsAreFoundByHalves)
{
    const QStringList keys{"a",
                           "animationTextTypeX",
                           "audioHeadTransitionDuration",
                           "audioHeadTransitionEnabled",
                           "audioHeadTransitionEnabledToo",
                           "audioHeadTransitionZ",
                           "audioRenderParameter",
                           "audioTa",
                           "audioTailTransitionDuration",
                           "b",
                           QString::fromUtf8("audioHeadTransition\u00e9"),
                           QString::fromUtf8("\u00e9l\u00e8ve du m\u00eame nom que l'autre"),
                           QString::fromUtf8("\u00e9l\u00e8ve du m\u00eame nom que l'autres")};
    // The document's keys in byte order, as the writer puts them.
    QList<QByteArray> sorted;
    for (const QString& key : keys)
        sorted << key.toUtf8();
    std::sort(sorted.begin(), sorted.end());
    QByteArray clip = "\t\t<dict>\n";
    QVariantMap expected;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        clip += "\t\t\t<key>" + sorted[i] + "</key>\n\t\t\t<integer>" + QByteArray::number(100 + 7 * i) + "</integer>\n";
        expected.insert(QString::fromUtf8(sorted[i]), qint64(100 + 7 * i));
    }
    clip += "\t\t</dict>\n";
    const QStringList absent{"",
                             "audioHeadTransitionEnable",
                             "audioHeadTransitionDurations",
                             "audioHeadTransitionDuratio",
                             "audioHeadTransitionDuratioo",
                             "audioHeadTrensitionDuration",
                             "audioT",
                             "c",
                             QString::fromUtf8("audioHeadTransition\u00e8"),
                             QString::fromUtf8("\u00e9l\u00e8ve du m\u00eame nom que l'autre ")};
    EXPECT_EQ(readEachClip(clip, [&](const PlistDictView& dict) {
                  for (const QString& key : keys) {
                      EXPECT_TRUE(dict.contains(key)) << key.toStdString();
                      EXPECT_EQ(dict.value(key), expected.value(key)) << key.toStdString();
                  }
                  for (const QString& key : absent) {
                      EXPECT_FALSE(dict.contains(key)) << key.toStdString();
                      EXPECT_FALSE(dict.value(key).isValid()) << key.toStdString();
                  }
              }),
              1);
}

// One reader asking the same key of dictionaries one after another, as the
// clips of a project are read, gets each dictionary's own answer: the key at
// another place, missing where another key stands in its last place, given
// twice (the last value, also where it stood some dictionaries before), the
// dictionary shorter than where it stood, and out of order.
TEST(PlistView, AKeyAskedOfOneDictionaryAfterAnotherIsEachOnesOwn)
{
    const QByteArray elements[] = {
        "<dict><key>a</key><integer>1</integer><key>key</key><integer>10</integer><key>n</key><integer>0</integer></dict>",
        "<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer><key>c</key><integer>3</integer>"
        "<key>key</key><integer>20</integer><key>n</key><integer>1</integer></dict>",
        "<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer><key>c</key><integer>3</integer>"
        "<key>kez</key><integer>30</integer><key>n</key><integer>2</integer></dict>",
        "<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer><key>c</key><integer>3</integer>"
        "<key>key</key><integer>40</integer><key>key</key><integer>41</integer><key>n</key><integer>3</integer></dict>",
        "<dict><key>a</key><integer>1</integer><key>key</key><integer>50</integer><key>n</key><integer>4</integer></dict>",
        "<dict><key>n</key><integer>5</integer><key>key</key><integer>60</integer><key>a</key><integer>1</integer>"
        "<key>key</key><integer>61</integer></dict>",
        "<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer><key>c</key><integer>3</integer>"
        "<key>d</key><integer>4</integer><key>e</key><integer>5</integer><key>f</key><integer>6</integer>"
        "<key>g</key><integer>7</integer><key>h</key><integer>8</integer><key>key</key><integer>70</integer>"
        "<key>n</key><integer>6</integer></dict>",
        "<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer><key>c</key><integer>3</integer>"
        "<key>d</key><integer>4</integer><key>e</key><integer>5</integer><key>f</key><integer>6</integer>"
        "<key>g</key><integer>7</integer><key>h</key><integer>8</integer><key>kex</key><integer>80</integer>"
        "<key>n</key><integer>7</integer></dict>",
        // Given twice where it was found before the last time (one of the
        // places tried after the first).
        "<dict><key>a</key><integer>1</integer><key>key</key><integer>90</integer><key>key</key><integer>91</integer>"
        "<key>n</key><integer>8</integer></dict>",
    };
    const QVariant expected[] = {qint64(10), qint64(20), QVariant(), qint64(41), qint64(50),
                                 qint64(61), qint64(70), QVariant(),  qint64(91)};
    QByteArray clips;
    // Twice over, so each dictionary follows every other.
    for (int round = 0; round < 2; ++round)
        for (const QByteArray& element : elements)
            clips += "\t\t" + element + "\n";
    EXPECT_EQ(readEachClip(clips, [&](const PlistDictView& dict) {
                  const int n = dict.value(QLatin1String("n")).toInt();
                  ASSERT_GE(n, 0);
                  ASSERT_LT(n, 9);
                  EXPECT_EQ(dict.value(QStringLiteral("key")), expected[n]) << n;
                  EXPECT_EQ(dict.value(QLatin1String("key")), expected[n]) << n;
                  EXPECT_EQ(dict.contains(QStringLiteral("key")), expected[n].isValid()) << n;
              }),
              18);
}

// A dictionary being made writes the text its map writes: in the map's key
// order (UTF-16 order, so a key beyond the basic plane sorts before U+FFFF),
// a key put twice once with its last value, dictionaries and lists of them
// nested, empty ones in their short forms; what the map cannot hold fails.
TEST(PlistView, DictionaryBeingMadeWritesItsMapsText)
{
    PlistDictBuilder inner{{"b", 2}, {"a", QStringLiteral("x<y")}};
    PlistDictBuilder item{{"k", 1.5}};
    PlistDictBuilder d{{"zeta", true}, {"alpha", QVariant::fromValue<qint64>(-3)}, {"zeta", false}};
    d.insert(QStringLiteral("\uFFFF"), 1);
    d.insert(QStringLiteral("\U0001F600"), 2);
    d.insert(QStringLiteral("é"), 3);
    d.insert("inner", inner);
    d.insert("empty", PlistDictBuilder());
    d.insert("items", std::vector<PlistDictBuilder>{item, PlistDictBuilder(), inner});
    d.insert("none", std::vector<PlistDictBuilder>{});
    d.insert("map", QVariantMap{{"m", QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC)}});
    d.insert("alpha", QVariantList{1, "two"});
    const QVariantMap map = d.toMap();
    const QVariantMap innerMap{{"b", 2}, {"a", QStringLiteral("x<y")}};
    const QVariantMap expected{
        {"zeta", false}, {"alpha", QVariantList{1, "two"}}, {QStringLiteral("\uFFFF"), 1}, {QStringLiteral("\U0001F600"), 2},
        {QStringLiteral("é"), 3}, {"inner", innerMap}, {"empty", QVariantMap()},
        {"items", QVariantList{QVariantMap{{"k", 1.5}}, QVariantMap(), innerMap}}, {"none", QVariantList()},
        {"map", QVariantMap{{"m", QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC)}}},
    };
    EXPECT_EQ(map, expected);
    for (const int depth : {0, 2}) {
        const auto direct = PropertyList::xmlFragment(d, depth);
        const auto fromMap = PropertyList::xmlFragment(map, depth);
        ASSERT_TRUE(direct && fromMap);
        EXPECT_EQ(direct->value<xmlplist::Fragment>().text.toStdString(),
                  fromMap->value<xmlplist::Fragment>().text.toStdString());
    }
    {
        // Made as its map from the start: the same map, the same text.
        const PlistDictBuilder::AsMap asMap;
        PlistDictBuilder asMapped{{"zeta", true}, {"zeta", false}};
        asMapped.insert("inner", PlistDictBuilder{{"b", 2}, {"a", QStringLiteral("x<y")}});
        asMapped.insert("items", std::vector<PlistDictBuilder>{PlistDictBuilder{{"k", 1.5}}});
        EXPECT_TRUE(asMapped.isMap());
        const QVariantMap expectedMap{{"zeta", false}, {"inner", innerMap}, {"items", QVariantList{QVariantMap{{"k", 1.5}}}}};
        EXPECT_EQ(asMapped.toMap(), expectedMap);
        EXPECT_EQ(PropertyList::xmlFragment(asMapped, 1)->value<xmlplist::Fragment>().text,
                  PropertyList::xmlFragment(expectedMap, 1)->value<xmlplist::Fragment>().text);
    }
    EXPECT_FALSE(PlistDictBuilder().isMap());
    PlistDictBuilder bad{{"point", QPointF(1, 2)}};
    PlistDictBuilder holder;
    holder.insert("bad", std::vector<PlistDictBuilder>{bad});
    EXPECT_FALSE(PropertyList::xmlFragment(holder, 1));
    EXPECT_FALSE(PropertyList::xmlFragment(holder.toMap(), 1));
}

TEST(PlistView, DictionariesMadeAgainInOtherOrdersWriteTheirMapsText)
{
    // The same keys' texts (one place in memory each) rewritten between
    // rounds, so an order kept from an earlier round no longer holds; a key
    // put twice; a deep dictionary whose keys need more than a run of tabs.
    QString a(3, QLatin1Char('a')), b(3, QLatin1Char('a')), c(3, QLatin1Char('a'));
    const struct {
        const char* a;
        const char* b;
        const char* c;
        int depth;
        const char* first; // the key written first
    } rounds[] = {
        {"mid", "top", "low", 2, "low"}, {"mid", "top", "low", 2, "low"}, {"top", "low", "mid", 2, "low"},
        {"low", "mid", "top", 17, "low"}, {"two", "one", "two", 3, "one"}, {"mid", "top", "low", 0, "low"},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(std::string(round.a) + " " + round.b + " " + round.c);
        for (auto [key, text] : {std::pair{&a, round.a}, {&b, round.b}, {&c, round.c}})
            for (int i = 0; i < 3; ++i)
                (*key)[i] = QLatin1Char(text[i]);
        PlistDictBuilder d;
        d.insert(a, 1);
        d.insert(b, QStringLiteral("x&y"));
        d.insert(c, PlistDictBuilder{{"z", 2.5}, {"y", false}});
        const auto direct = PropertyList::xmlFragment(d, round.depth);
        const auto fromMap = PropertyList::xmlFragment(d.toMap(), round.depth);
        ASSERT_TRUE(direct && fromMap);
        const QByteArray text = direct->value<xmlplist::Fragment>().text;
        EXPECT_EQ(text.toStdString(), fromMap->value<xmlplist::Fragment>().text.toStdString());
        const QByteArray opening = QByteArray(round.depth, '\t') + "<dict>\n" + QByteArray(round.depth + 1, '\t')
            + "<key>" + round.first + "</key>\n";
        EXPECT_TRUE(text.startsWith(opening)) << text.left(80).toStdString();
    }
}
