/*
 * Covers a marker's dictionary form, the manager that keeps the project's marker list, and the tip
 * that shows one marker. Markers go from TrackMark::saveInfo through the manager into
 * trackmarkInfo.plist in the project folder, and a new manager reads them back from there. Several
 * tests look at the file itself rather than the list, because adding and deleting have to write it
 * at once. The remaining cases feed in wrong or broken data and check that reading falls back to
 * defaults or an empty list.
 */
#include "projects/TrackMark.h"
#include "projects/TrackMarkManager.h"
#include "timeline/TrackMarkTipView.h"

#include "TimelineFixture.h"

#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <set>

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
    // QColor::name() would give lower-case digits, and this comparison is case-sensitive, so the
    // saved form has to be upper case.
    EXPECT_EQ(info.value("markColor").toString(), QStringLiteral("#FF0000"));
    EXPECT_EQ(info.value("markName").toString(), QString());
    // Empty fields are written too. The name check above would also pass with the key absent,
    // since value() then yields an empty string; the count catches that.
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
    // The marker with the later time and the higher id goes in first, so sorting by either would
    // swap the two entries checked below.
    marks.addTrackMark(chorus);
    marks.addTrackMark(intro);
    ASSERT_TRUE(marks.saveData());
    const auto saved =
        foundation::PropertyList::readFile(QDir(project->projectPath()).filePath(QStringLiteral("trackmarkInfo.plist")));
    ASSERT_TRUE(saved);
    const QVariantList list = saved->toList();
    // Asserted, not expected, because the lines below index the list.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].toMap().value("markName").toString(), QStringLiteral("Chorus"));
    EXPECT_EQ(list[1].toMap().value("markTime").toString(), QStringLiteral("1.250000"));

    // At 25 frames a second 61.5 s is a minute, a second and 12.5 frames, shown as the even 12.
    project->setFps(25);
    TrackMarkTipView tip;
    tip.setTrackMark(chorus);
    EXPECT_EQ(tip.nameLbl()->text(), QStringLiteral("Chorus"));
    EXPECT_EQ(tip.timeLbl()->text(), QStringLiteral("00:01:01:12"));
    EXPECT_TRUE(tip.contentLbl()->text().isEmpty());
}

namespace {

// Gives an empty list for an unreadable file as well as for a saved empty one. A test that cares
// about the difference must check that the file exists.
QVariantList markFile(const std::shared_ptr<VEProject>& project)
{
    const auto saved =
        foundation::PropertyList::readFile(QDir(project->projectPath()).filePath(QStringLiteral("trackmarkInfo.plist")));
    return saved ? saved->toList() : QVariantList{};
}

} // namespace

TEST(TrackMark, NewMarkersTakeUniqueIdsTheLowestFreeNameAndEveryChangeIsSaved)
{
    auto project = timelinefixture::makeProject(1, 2);
    auto& marks = timelinefixture::marksOf(project);
    ASSERT_TRUE(marks.allMarks().empty());

    // Made faster than the clock's second ticks: every id differs, and
    // the later ones carry the second of the first.
    std::vector<std::shared_ptr<TrackMark>> made;
    // createNewMark only hands out a marker and does not put it in the list, yet the ids must
    // still differ from one call to the next.
    for (int i = 0; i < 4; ++i)
        made.push_back(marks.createNewMark());
    std::set<QString> ids;
    for (const auto& m : made)
        ids.insert(m->markID);
    EXPECT_EQ(ids.size(), made.size());
    const QString second = made[0]->markID.left(14);
    EXPECT_EQ(second.size(), 14);
    // If the clock ticks between the two calls, the second id starts with another second and needs
    // no suffix, so the check is skipped.
    if (made[1]->markID.startsWith(second))
        EXPECT_EQ(made[1]->markID, second + QStringLiteral("-2"));
    EXPECT_EQ(made[0]->markName, QStringLiteral("Mark 1"));
    EXPECT_EQ(made[0]->markColor, QColor(0xF5, 0x89, 0x29));
    EXPECT_EQ(made[0]->markTime, 0);

    // All four are kept; the file follows every change.
    made[0]->markTime = 4.5;
    // made[0] is passed twice but stored once, and made[2] and made[3] are never added, so the
    // file holds two entries.
    ASSERT_TRUE(marks.addTrackMarks({made[0], made[1], made[0]}));
    EXPECT_EQ(markFile(project).size(), 2);
    // An id that a loaded marker already holds is not handed out again.
    auto loaded = TrackMark::initWithInfo({{"markID", made[2]->markID}});
    marks.addTrackMark(loaded);
    EXPECT_NE(marks.createNewMark()->markID, loaded->markID);

    // Names: "Mark 1" and "Mark 3" taken leave "Mark 2"; "mark 2" does not count.
    made[1]->markName = QStringLiteral("Mark 3");
    loaded->markName = QStringLiteral("mark 2");
    EXPECT_EQ(marks.validMarkName(), QStringLiteral("Mark 2"));

    // The list held made[0], made[1] and loaded; taking one out leaves two in the file.
    ASSERT_TRUE(marks.deleteTrackMark(made[1]));
    EXPECT_EQ(markFile(project).size(), 2);
    ASSERT_TRUE(marks.deleteAllTrackMark());
    EXPECT_TRUE(markFile(project).isEmpty());
    // Deleting everything writes an empty list and keeps the file; markFile alone could not show
    // that.
    EXPECT_TRUE(QFileInfo::exists(QDir(project->projectPath()).filePath(QStringLiteral("trackmarkInfo.plist"))));
}

TEST(TrackMark, TheFileIsReadDefensivelyAndAFailedWriteIsReported)
{
    auto project = timelinefixture::makeProject(1, 2);
    const QString path = QDir(project->projectPath()).filePath(QStringLiteral("trackmarkInfo.plist"));
    struct Case {
        QVariant root;
        int marks;
    };
    const Case cases[] = {
        {QVariantList{QVariantMap{{"markName", "A"}}, QStringLiteral("stray"), QVariantMap{}, 7}, 2},
        {QVariantMap{{"markName", "not a list"}}, 0},
        {QStringLiteral("text"), 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(foundation::PropertyList::writeFile(c.root, path));
        // The file is read on construction, so each case needs a new manager after its file is
        // written.
        TrackMarkManager marks(project);
        EXPECT_EQ(int(marks.allMarks().size()), c.marks);
    }
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("<?xml version=\"1.0\"?><plist><array><dict><key>markName");
    garbage.close();
    EXPECT_TRUE(TrackMarkManager(project).allMarks().empty());

    // A folder where the file should be: the write fails and says so; the list stays.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/blocked")));
    TrackMarkManager marks(project);
    auto mark = marks.createNewMark();
    EXPECT_FALSE(marks.addTrackMark(mark));
    EXPECT_EQ(marks.allMarks().size(), 1u);
    // No project, nothing written.
    TrackMarkManager orphan(std::weak_ptr<VEProject>{});
    EXPECT_FALSE(orphan.saveData());
}
