#include "Core/Project/VEPlistValue.h"

#include "platform/foundation/PlistView.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/XmlPropertyList.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Readings {
    bool b = false;
    float f = 0;
    int32_t i = 0;
    int64_t i64 = 0;
    bool operator==(const Readings&) const = default;
};

Readings readingsOf(const foundation::PlistDictView& d)
{
    return {veplist::boolAt(d, "n"), veplist::floatAt(d, "n"), veplist::intAt(d, "n"), veplist::int64At(d, "n")};
}

} // namespace

// A dictionary's number read where it lies in the file reads as its value
// does, of every kind a value can be: reals past a float's range and below
// its precision, integers past a double's and an int's, true and false,
// texts, values that are no number, none, and a key given twice.
TEST(PlistValues, NumbersReadInPlaceReadAsTheirValues)
{
    const char* const values[] = {
        "<real>2.5</real>",     "<real>-1e40</real>",      "<real>1e-50</real>",  "<real>-0.75</real>",
        "<real>3e9</real>",     "<real>-2.5e19</real>",    "<integer>7</integer>", "<integer>-3000000000</integer>",
        "<integer>9007199254740993</integer>",             "<integer>0</integer>", "<true/>",
        "<false/>",             "<string>12.5abc</string>", "<string>YES</string>", "<string> -4e2 </string>",
        "<dict/>",              "<array><real>1</real></array>",                  "<data>AAE=</data>",
        "<date>2020-01-02T03:04:05Z</date>",
    };
    QByteArray clips;
    for (const char* value : values)
        clips += QByteArray("\t\t<dict>\n\t\t\t<key>m</key>\n\t\t\t<real>4.5</real>\n\t\t\t<key>n</key>\n\t\t\t") + value
            + "\n\t\t</dict>\n";
    // No entry at all, and one given twice (read as its last).
    clips += "\t\t<dict>\n\t\t\t<key>m</key>\n\t\t\t<integer>5</integer>\n\t\t</dict>\n";
    clips += "\t\t<dict>\n\t\t\t<key>n</key>\n\t\t\t<real>1.5</real>\n\t\t\t<key>n</key>\n\t\t\t<integer>-6</integer>\n\t\t</dict>\n";
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                "\t<key>clips</key>\n\t<array>\n" + clips + "\t</array>\n</dict>\n</plist>\n";

    std::mutex mutex;
    std::vector<std::pair<Readings, Readings>> reads; // in place, and as a map
    const auto read = foundation::xmlplist::read(document, foundation::PropertyList::kMaxDepth, {"clips"},
                                                 [&](int, const foundation::PlistValueView& element) -> QVariant {
                                                     if (const auto dict = element.dict()) {
                                                         foundation::PlistDictView::Number m;
                                                         EXPECT_TRUE(dict->numberInPlace(QLatin1String("m"), m));
                                                         const Readings inPlace = readingsOf(*dict);
                                                         const Readings asMap = readingsOf(foundation::PlistDictView(dict->toMap()));
                                                         std::lock_guard lock(mutex);
                                                         reads.emplace_back(inPlace, asMap);
                                                     }
                                                     return element.value();
                                                 });
    ASSERT_TRUE(read);
    ASSERT_EQ(reads.size(), std::size(values) + 2);
    for (const auto& [inPlace, asMap] : reads) {
        EXPECT_EQ(inPlace.b, asMap.b);
        EXPECT_EQ(inPlace.f, asMap.f);
        EXPECT_EQ(inPlace.i, asMap.i);
        EXPECT_EQ(inPlace.i64, asMap.i64);
    }
    // The readings the table compares are not all nothing.
    const auto mapOf = [](const char* value) {
        return foundation::PlistDictView(QVariantMap{{"n", foundation::xmlplist::read(
            QByteArray("<plist version=\"1.0\">") + value + "</plist>", 8).value_or(QVariant())}});
    };
    EXPECT_EQ(readingsOf(mapOf("<integer>9007199254740993</integer>")).i64, 9007199254740993);
    EXPECT_EQ(readingsOf(mapOf("<integer>-3000000000</integer>")).i, INT32_MIN);
    EXPECT_EQ(readingsOf(mapOf("<real>-1e40</real>")), (Readings{true, 0, INT32_MIN, INT64_MIN}));
    EXPECT_EQ(readingsOf(mapOf("<true/>")), (Readings{true, 1, 1, 1}));
    EXPECT_EQ(readingsOf(mapOf("<real>-0.75</real>")), (Readings{true, -0.75f, 0, 0}));
}
