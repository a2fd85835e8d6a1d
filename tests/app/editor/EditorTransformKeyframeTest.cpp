// A position or a crop typed into the inspector at a keyframe, as the editor
// takes it: the field reports its gesture's start with the value from before
// and its end with the typed one a few milliseconds later, and the keyframe
// holds the typed one, for the viewer and the export that read it.
#include "app/editor/ActionFakePanes.h"
#include "editor/EditInspectorController.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class EditorTransformKeyframe : public ::testing::Test {
protected:
    void SetUp() override
    {
        editortest::makeActionEditor(QStringLiteral("Transform keyframe"), editor);
        ASSERT_TRUE(editor.controller);
    }
    void TearDown() override
    {
        // Google Test calls this even when SetUp failed, so the controller may be null.
        if (editor.controller)
            editor.controller->close();
        testsupport::pumpMainFor(0.01);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The history is shared by all tests in the process, so both its steps and its boundary
        // hook are reset here.
        VEUndoRedoManager::shareInstance().clearActions();
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }

    editortest::ActionEditor editor;
};

} // namespace

TEST_F(EditorTransformKeyframe, TheTypedPositionEndingItsGestureAtOnceReachesTheKeyframe)
{
    VESource& clip = *editor.clip;
    constexpr double kClipTime = 1.4;
    auto added = KeyValuesModel::fetchKeyFramesWithSource(clip, kClipTime);
    // The flag for the transform is added to the parts the point already has, so those are kept.
    added->setKeyFramesPointType(added->keyFramesPointType() | VEKeyFramesParameter::kPartTransform);
    added->transform()->position = QPointF(-30, 20);
    KeyValuesModel::setKeyFrameParameterTime(kClipTime, clip, VEKeyFramesParameter::kKindTransform, added, true);
    // Keyframe times count from the clip's start and the playhead from the project's, so the
    // clip's start is added to put the playhead on the keyframe.
    editor.controller->setCurrentTime(clip.startTime() + kClipTime);
    // Fetched back from the clip after storing, so the edits below get the point the clip holds
    // for this kind at this time.
    const auto point = clip.keyFramesParameter()->fetchKeyframePointWithTime(kClipTime, VEKeyFramesParameter::kKindTransform);
    ASSERT_TRUE(point);
    // As the inspector hands it over.
    point->setSource(editor.clip);

    // Phase 1 carries the old value and phase 3 the typed one, with no event handled in between.
    // An edit that kept the first value and passed over the quick second one would leave (-30,
    // 20).
    editor.controller->inspectorEdits().videoEditsViewDidUpdateKeyFramesPointLocationInfo(point, QPointF(-30, 20), true, 1);
    editor.controller->inspectorEdits().videoEditsViewDidUpdateKeyFramesPointLocationInfo(point, QPointF(-30, 250), true, 3);

    // Read anew from the clip and not from `point`, so the typed value must have reached the place
    // that others read.
    const auto seen = KeyValuesModel::fetchKeyFramesWithSource(clip, kClipTime);
    EXPECT_EQ(seen->transform()->position, QPointF(-30, 250));
}

TEST_F(EditorTransformKeyframe, TheTypedCropEndingItsGestureAtOnceReachesTheKeyframe)
{
    VESource& clip = *editor.clip;
    constexpr double kClipTime = 0.9;
    auto added = KeyValuesModel::fetchKeyFramesWithSource(clip, kClipTime);
    added->setKeyFramesPointType(added->keyFramesPointType() | VEKeyFramesParameter::kPartCrop);
    // A point can come without a crop of its own, so one is made before its rectangle is written.
    if (!added->tailor())
        added->setTailor(std::make_shared<VEKeyFramesTailor>());
    added->tailor()->tailor = QRectF(0.1, 0.05, 0.7, 0.9);
    KeyValuesModel::setKeyFrameParameterTime(kClipTime, clip, VEKeyFramesParameter::kKindCrop, added, true);
    editor.controller->setCurrentTime(clip.startTime() + kClipTime);
    const auto point = clip.keyFramesParameter()->fetchKeyframePointWithTime(kClipTime, VEKeyFramesParameter::kKindCrop);
    ASSERT_TRUE(point && point->tailor());
    point->setSource(editor.clip);

    // The typed crop moves the left edge from 0.1 to 0.25 and keeps the right one at 0.8: 0.1 +
    // 0.7 and 0.25 + 0.55. Both x and width change, so a half-taken edit would be seen.
    const QRectF typed(0.25, 0.05, 0.55, 0.9);
    editor.controller->inspectorEdits().videoEditsViewDidUpdateTailorKeyFramesPoint(point, QRectF(0.1, 0.05, 0.7, 0.9), 1);
    editor.controller->inspectorEdits().videoEditsViewDidUpdateTailorKeyFramesPoint(point, typed, 3);

    const auto seen = KeyValuesModel::fetchKeyFramesWithSource(clip, kClipTime);
    ASSERT_TRUE(seen->tailor());
    EXPECT_EQ(seen->tailor()->tailor, typed);
}
