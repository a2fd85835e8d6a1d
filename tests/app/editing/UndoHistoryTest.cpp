/*
 * Checks the undo history through its one shared instance, using plain ints, a project volume and
 * a title's font as the things being undone. The tests make edits, end a pass by calling the close
 * function the fixture caught from the history, and compare state after undo and redo. Because the
 * instance outlives a single test, the fixture empties it and installs its own group boundary
 * before a test, then empties it and drops that boundary afterwards.
 */
#include "editing/VEUndoRedoManager.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

namespace {

// A step that sets a number and files its opposite, as every history step does.
void setValue(int& target, int next)
{
    // The old value is copied before the assignment, so the closure can go back to it. Running the
    // closure calls setValue again, which files the opposite step, and redo depends on that: 0 ->
    // 4 files a return to 0, and undoing it files a return to 4.
    const int present = target;
    VEUndoRedoManager::shareInstance().registerUndo([&target, present] { setValue(target, present); });
    target = next;
}

// Drives the history with a hand-closed boundary in place of the event loop.
class History : public ::testing::Test {
protected:
    void SetUp() override
    {
        history.clearActions();
        history.setGroupBoundary([this](std::function<void()> close) { endPass = std::move(close); });
    }
    void TearDown() override
    {
        history.clearActions();
        // The boundary lambda holds this fixture's address, so it has to be gone before the
        // fixture is destroyed.
        history.setGroupBoundary({});
    }
    // One edit in a pass of its own.
    void edit(int& target, int next)
    {
        setValue(target, next);
        endPass();
    }

    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    std::function<void()> endPass;
};

} // namespace

TEST_F(History, KeepsThirtyGroupsAndDropsTheOldest)
{
    int value = 0;
    // Edit i moves the value from i - 1 to i. The 31st group pushes out the step 0 -> 1, so thirty
    // undos go from 31 to 1 and thirty redos climb back to 31.
    for (int i = 1; i <= 31; ++i)
        edit(value, i);
    EXPECT_EQ(history.undoCount(), 30);
    for (int i = 0; i < 30; ++i)
        history.undo();
    EXPECT_FALSE(history.canUndo());
    // The first edit (0 -> 1) was dropped: undo stops at 1.
    EXPECT_EQ(value, 1);
    for (int i = 0; i < 30; ++i)
        history.redo();
    EXPECT_EQ(value, 31);
    EXPECT_FALSE(history.canRedo());
}

TEST_F(History, StepsOfOnePassUndoTogetherLaterFirst)
{
    std::vector<int> order;
    int a = 0;
    int b = 0;
    setValue(a, 1);
    // This closure notes when it ran and files no opposite, so undo leaves 2, 1 in the list while
    // redo brings back just a and b.
    history.registerUndo([&order] { order.push_back(1); });
    setValue(b, 2);
    history.registerUndo([&order] { order.push_back(2); });
    endPass();
    edit(a, 7);
    EXPECT_EQ(history.undoCount(), 2);
    history.undo();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    history.undo();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Redo brings the whole group back.
    history.redo();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(History, UndoClosesAnOpenPassAndANewStepClearsRedo)
{
    int value = 0;
    setValue(value, 4); // no boundary yet: Undo closes the group itself
    history.undo();
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(history.canRedo());
    history.redo();
    EXPECT_EQ(value, 4);
    history.undo();
    // The undo before this left 0 in place and a redo to 4 waiting; the new step to 9 discards
    // that redo.
    edit(value, 9);
    EXPECT_FALSE(history.canRedo());
    history.redo(); // nothing to redo: nothing happens
    EXPECT_EQ(value, 9);
    history.clearActions();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST_F(History, RecordsCarryTheDirectionAndStatusFollowsEachCall)
{
    auto project = VEProject::init();
    project->setVolume(0.25F);
    std::vector<VEUndoRedoModel> posted;
    int statuses = 0;
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(
        VEUndoRedoManager::kUndoRedoNotification,
        [&](const foundation::Notification& note) { posted.push_back(*note.objectAs<VEUndoRedoModel>()); }, nullptr,
        &posted);
    center.addObserver(VEUndoRedoManager::kStatusChangeNotification,
                       [&](const foundation::Notification&) { ++statuses; }, nullptr, &posted);

    // The argument is the volume before the change. The project already stands at 0.25, so undo
    // moves it to 0.75 and redo returns it to 0.25.
    history.changeProjectVolume(project, 0.75F);
    EXPECT_EQ(statuses, 1);
    endPass();
    history.undo();
    EXPECT_FLOAT_EQ(project->volume(), 0.75F);
    history.redo();
    EXPECT_FLOAT_EQ(project->volume(), 0.25F);
    history.undo();
    EXPECT_FLOAT_EQ(project->volume(), 0.75F);
    // Each replay: the step's own status, then the history's.
    EXPECT_EQ(statuses, 1 + 3 * 2);
    history.clearActions();
    EXPECT_EQ(statuses, 7);
    history.undo(); // nothing to undo: no status
    EXPECT_EQ(statuses, 7);
    // The observers hold references to this test's locals, with the address of posted as their
    // owner key. They are removed before the ASSERT below, which can leave the test early.
    center.removeObserversOwnedBy(&posted);

    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].undoRedoState, 1);
    EXPECT_EQ(posted[1].undoRedoState, 2);
    EXPECT_EQ(posted[0].undoRedoModelType, 3);
    EXPECT_EQ(posted[0].undoRedoModelProjectHandleType, 1);
    EXPECT_EQ(posted[0].dataAs<std::shared_ptr<VEProject>>(), project);
    EXPECT_EQ(posted[0].undoRedoModelSourceHandleType, 0);
    EXPECT_EQ(posted[0].undoRedoModelTrackHandleType, 0);
}

TEST_F(History, ZoomNeverEntersTheHistory)
{
    history.changeTrackTimeLineWithTime(3.5, 0.75, 0.5);
    endPass();
    EXPECT_FALSE(history.canUndo());
}

TEST_F(History, AnUndoneTextStyleKeepsAFamilyTheMachineOnlySubstitutes)
{
    // A new title's font where Helvetica is not installed: drawn in the family
    // the system puts in its place, named in the style's dictionary only.
    const QString family = QStringLiteral("Helvetica");
    if (QFontDatabase::families().contains(family))
        GTEST_SKIP() << "Helvetica is installed here";
    auto title = std::make_shared<VETextSource>();
    QFont font(family);
    font.setPointSizeF(80);
    title->textParameter()->setTextFont(font);
    title->textParameter()->setTextAligment(1);
    const QVariantMap before = title->textParameter()->dictionaryOfParameter();
    // The step is filed before the alignment changes, yet redo must give 0. The value for redo
    // therefore has to be read when undo runs, not when the step is filed.
    history.updateSource(title, 1, before);
    title->textParameter()->setTextAligment(0);
    endPass();

    history.undo();
    ASSERT_TRUE(title->textParameter()->textFont()) << "the undone step left the words without their font";
    EXPECT_EQ(title->textParameter()->textFont()->family(), family);
    EXPECT_EQ(title->textParameter()->textFont()->pointSizeF(), 80);
    EXPECT_EQ(title->textParameter()->textAligment(), 1);
    history.redo();
    ASSERT_TRUE(title->textParameter()->textFont()) << "the redone step left the words without their font";
    EXPECT_EQ(title->textParameter()->textFont()->pointSizeF(), 80);
    EXPECT_EQ(title->textParameter()->textAligment(), 0);
}
