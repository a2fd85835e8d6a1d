/*
 * Checks how EditorInfo fills itself from a variant map and writes itself back as text, and how
 * the shared EditorSelectManager holds its selection. The maps go from none through partial and
 * complete to one whose values have the wrong types, so each fallback shows up in a field. The
 * selection is a std::variant, so those checks ask which alternative it holds.
 */
#include "projects/EditorInfo.h"
#include "projects/TrackMark.h"
#include "timeline/EditorSelectManager.h"

#include "platform/foundation/AppFolders.h"

#include <gtest/gtest.h>

TEST(EditorInfo, DefaultsSinglePrecisionAndTheLibraryFolder)
{
    const QString support = foundation::AppFolders::applicationSupport();
    const QVariantMap fresh = EditorInfo().info();
    EXPECT_EQ(fresh, (QVariantMap{{"TimelineValue", "0.500000"}, {"ProjectCurrentTime", "0.000000"}, {"libraryPath", support}}));

    const EditorInfo onlyTime = EditorInfo::initWithInfo({{"ProjectCurrentTime", "12.000000"}});
    EXPECT_EQ(onlyTime.timelineValue, 0.5);
    EXPECT_EQ(onlyTime.projectCurrentTime, 12);
    EXPECT_EQ(onlyTime.libraryPath, support);

    // Both numbers pass through single precision.
    const EditorInfo read = EditorInfo::initWithInfo({{"ProjectCurrentTime", "83.123456"}, {"TimelineValue", "0.25"},
                                                      {"libraryPath", "/elsewhere"}});
    // Between 64 and 128 a float moves in steps of 2^-17, about 0.0000076, so 83.123456 lands on
    // 83.12345886230469. Written back with six decimals it reads 83.123459, not the text that came
    // in.
    EXPECT_EQ(read.projectCurrentTime, 83.12345886230469);
    EXPECT_EQ(read.timelineValue, 0.25);
    EXPECT_EQ(read.libraryPath, QStringLiteral("/elsewhere"));
    EXPECT_EQ(read.info().value("ProjectCurrentTime").toString(), QStringLiteral("83.123459"));

    // Values of another kind, from a package, read as missing.
    const EditorInfo odd = EditorInfo::initWithInfo(
        {{"TimelineValue", QVariantList{1}}, {"ProjectCurrentTime", "soon"}, {"libraryPath", 7}});
    EXPECT_EQ(odd.timelineValue, 0.5);
    EXPECT_EQ(odd.projectCurrentTime, 0);
    // The number 7 is not turned into the path "7"; the default folder is used.
    EXPECT_EQ(odd.libraryPath, support);
}

TEST(EditorSelectManager, HoldsOneThingUntilReplacedOrCleared)
{
    auto& holder = EditorSelectManager::manager();
    EXPECT_EQ(&holder, &EditorSelectManager::manager());
    auto mark = std::make_shared<TrackMark>();
    holder.setSelectedData(mark);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<TrackMark>>(holder.selectedData()));
    EXPECT_EQ(std::get<std::shared_ptr<TrackMark>>(holder.selectedData()), mark);
    holder.setSelectedData(EffectButtonSelection{});
    EXPECT_TRUE(std::holds_alternative<EffectButtonSelection>(holder.selectedData()));
    holder.setSelectedData({});
    // Empty braces select the variant's first state, std::monostate, which differs from holding a
    // null TrackMark pointer.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(holder.selectedData()));
}
