#include "Core/Parameters/VEFilterSource.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

// The preset looks 11 to 20 load their tables by name; each must be found and
// be a 512 x 512 table of 8 x 8 tiles that keeps black dark, white bright and
// brightness in order along the grey axis.
TEST(LookTables, EveryPresetLookHasAUsableTable)
{
    for (int type = 11; type <= 20; ++type) {
        const QString path = VEFilterSource::lookupImagePathForFilterType(type);
        ASSERT_FALSE(path.isEmpty()) << type;
        const QImage table(path);
        ASSERT_EQ(table.size(), QSize(512, 512)) << type;
        auto grey = [&](int level) {
            // Cell of input (level, level, level) out of 0..63.
            const int x = (level % 8) * 64 + level, y = (level / 8) * 64 + level;
            return qGray(table.pixel(x, y));
        };
        EXPECT_LT(grey(0), 60) << type;
        EXPECT_GT(grey(63), 200) << type;
        for (int level = 8; level <= 63; level += 8)
            EXPECT_GE(grey(level), grey(level - 8)) << type << " at " << level;
    }
    EXPECT_TRUE(VEFilterSource::lookupImagePathForFilterType(10).isEmpty());
    EXPECT_TRUE(VEFilterSource::lookupImagePathForFilterType(21).isEmpty());
}
