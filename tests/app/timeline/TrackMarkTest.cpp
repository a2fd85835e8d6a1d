#include "timeline/TrackMark.h"
#include "timeline/TrackMarkManager.h"
#include "timeline/TrackMarkTipView.h"

#include "TimelineFixture.h"

#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

TEST(TrackMark, DictionaryFormWithDefaultsFullPrecisionAndKindChecks)
{
    auto empty = TrackMark::initWithInfo({});
    EXPECT_TRUE(empty->markID.isEmpty());
    EXPECT_TRUE(empty->markName.isEmpty());
    EXPECT_EQ(empty->markTime, 0);
    EXPECT_EQ(empty->markColor, QColor(Qt::red));

    TrackMark mark;
    mark.markTime = 12.5;
    const QVariantMap info = mark.saveInfo();
    EXPECT_EQ(info.value("markTime").toString(), QStringLiteral("12.500000"));
    EXPECT_EQ(info.value("markColor").toString(), QStringLiteral("#FF0000"));
    EXPECT_EQ(info.value("markName").toString(), QString());
    EXPECT_EQ(info.size(), 5);
    EXPECT_DOUBLE_EQ(TrackMark::initWithInfo(info)->markTime, 12.5);

    // Times keep double precision through the file's six decimals.
    mark.markTime = 3723.123456;
    EXPECT_DOUBLE_EQ(TrackMark::initWithInfo(mark.saveInfo())->markTime, 3723.123456);

    // Values of another kind are taken as missing.
    const QVariantMap odd{{"markID", QVariantList{1, 2}}, {"markTime", QVariantMap{}}, {"markName", 7},
                          {"markColor", QStringLiteral("not a colour")}};
    auto read = TrackMark::initWithInfo(odd);
    EXPECT_TRUE(read->markID.isEmpty());
    EXPECT_TRUE(read->markName.isEmpty());
    EXPECT_EQ(read->markTime, 0);
    EXPECT_EQ(read->markColor, QColor(Qt::red));
}

TEST(TrackMark, TheListIsSavedInOrderAndTheTipShowsAMarker)
{
    auto project = timelinefixture::makeProject(1, 2);
    auto& marks = timelinefixture::marksOf(project);
    auto chorus = TrackMark::initWithInfo({{"markID", "20260101120001"}, {"markName", "Chorus"}, {"markTime", "61.5"}});
    auto intro = TrackMark::initWithInfo({{"markID", "20260101120000"}, {"markTime", "1.25"}});
    marks.addTrackMark(chorus);
    marks.addTrackMark(intro);
    ASSERT_TRUE(marks.saveData());
    const auto saved =
        foundation::PropertyList::readFile(QDir(project->projectPath()).filePath(QStringLiteral("trackmarkInfo.plist")));
    ASSERT_TRUE(saved);
    const QVariantList list = saved->toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toMap().value("markName").toString(), QStringLiteral("Chorus"));
    EXPECT_EQ(list[1].toMap().value("markTime").toString(), QStringLiteral("1.250000"));

    // At 25 frames a second 61.5 s is a minute, a second and 12.5 frames, shown as 13.
    project->setFps(25);
    TrackMarkTipView tip;
    tip.setTrackMark(chorus);
    EXPECT_EQ(tip.nameLbl()->text(), QStringLiteral("Chorus"));
    EXPECT_EQ(tip.timeLbl()->text(), QStringLiteral("00:01:01:13"));
    EXPECT_TRUE(tip.contentLbl()->text().isEmpty());
}
