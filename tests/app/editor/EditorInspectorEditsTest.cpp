// The inspector's transform, crop, speed and mask edits through the editor's
// controller, with stand-in viewer and timeline panes and the real inspector
// pane: key frames made by the transform tab and then its crop section join
// one point whose part bits are set, not added; resets and mask gestures
// leave one undo step each that gives back the values from before.

#include "app/editor/ActionFakePanes.h"
#include "../../engine/Audio/ToneFileDecoder.h"
#include "editor/EditInspectorController.h"
#include "editor/EditViewController.h"
#include "editor/VideoEditsPane.h"

#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Player/VEMaskHandleView.h"
#include "Core/Project/VEVideoSource.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoReplay.h"
#include "inspector/EditViewsType.h"
#include "inspector/VideoEdit_AudioEditView.h"
#include "inspector/VideoEdit_TailInfoView.h"
#include "inspector/VideoEdit_TextView.h"
#include "inspector/VideoEdit_TransformView.h"
#include "inspector/VideoEditsView.h"

#include "support/TestSupport.h"
#include "uikit/CustomTextField.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class InspectorEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        editortest::ActionEditor editor;
        editortest::makeActionEditor(QStringLiteral("Harbour crop"), editor);
        ASSERT_TRUE(editor.controller);
        project = editor.project;
        project->setVideoSize(QSizeF(1920, 1080));
        clip = editor.clip;
        clip->setBaseFrame(QRectF(0, 0, 960, 540));
        controller = editor.controller;
        pane = std::make_unique<VideoEditsPane>(&host, controller);
        controller->setInspector(pane.get());
        pane->view()->resize(310, 900);
        pane->setProject(project);
    }
    void TearDown() override
    {
        if (controller) {
            controller->setInspector(nullptr);
            pane.reset();
            controller->close();
        }
        testsupport::pumpMainFor(0.01);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VEUndoRedoManager::shareInstance().clearActions();
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }
    // The transform tab of the clip at a playhead time.
    VideoEdit_TransformView* openTransform(double playhead)
    {
        controller->setCurrentTime(playhead);
        pane->setSource(clip);
        pane->setCurrentTime(playhead);
        pane->changeEditViewsType(EditViewsTypeVideoTransform);
        return pane->view()->transformView();
    }
    void closeStep() { VEUndoRedoManager::shareInstance().closeGroup(); }

    VEUndoRedoReplay replay;
    QWidget host;
    std::shared_ptr<VEProject> project;
    std::shared_ptr<VEVideoSource> clip;
    QPointer<EditViewController> controller;
    std::unique_ptr<VideoEditsPane> pane;
};

} // namespace

TEST_F(InspectorEdits, TransformThenCropKeyFramesJoinOnePointWithBothBitsAndUndoOneAtATime)
{
    // The clip lies from 1.25 s to 8.75 s; the playhead 2.5 s into it.
    VideoEdit_TransformView* transform = openTransform(3.75);
    ASSERT_TRUE(transform);
    ASSERT_TRUE(transform->tailInfoView());
    transform->transformKeyFrameBtn()->click();
    closeStep();
    const auto& points = clip->keyFramesParameter()->keyframePoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->keyFramesPointType(), VEKeyFramesParameter::kPartTransform);
    EXPECT_NEAR(points[0]->time(), 2.5, 1e-9);

    transform->tailInfoView()->keyFrameBtn()->click();
    closeStep();
    ASSERT_EQ(points.size(), 1u) << "one point on one frame";
    EXPECT_EQ(points[0]->keyFramesPointType(), VEKeyFramesParameter::kPartTransform | VEKeyFramesParameter::kPartCrop);
    EXPECT_TRUE(transform->tailInfoView()->didAddKeyFrame());

    // Pressing the crop key-frame button again on a refreshed panel changes no bit.
    transform->tailInfoView()->setDidAddKeyFrame(false);
    transform->tailInfoView()->keyFrameBtn()->click();
    closeStep();
    EXPECT_EQ(points[0]->keyFramesPointType(), VEKeyFramesParameter::kPartTransform | VEKeyFramesParameter::kPartCrop);

    auto& history = VEUndoRedoManager::shareInstance();
    history.undo();
    history.undo();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->keyFramesPointType() & VEKeyFramesParameter::kPartCrop, 0);
    history.undo();
    EXPECT_TRUE(clip->keyFramesParameter()->keyframePoints().empty()
                || !(clip->keyFramesParameter()->keyframePoints()[0]->keyFramesPointType()
                     & VEKeyFramesParameter::kPartTransform));
}

TEST_F(InspectorEdits, ResetsAndMaskGesturesAreOneStepEachBackToTheValuesFromBefore)
{
    clip->transformParameter()->setScalePoint(QPointF(2, 2));
    clip->transformParameter()->setRotate(-45);
    clip->transformParameter()->setOpacity(0.5);
    clip->renderParameter()->cropFilter()->setCropRect(QRectF(0.1, 0.2, 0.7, 0.6));
    VideoEdit_TransformView* transform = openTransform(3.75);
    ASSERT_TRUE(transform);
    transform->transformRebackBtn()->click();
    closeStep();
    EXPECT_EQ(clip->baseFrame().topLeft(), QPointF(480, 270));
    EXPECT_EQ(clip->transformParameter()->opacity(), 1);
    transform->tailInfoView()->rebackBtn()->click();
    closeStep();
    EXPECT_EQ(clip->renderParameter()->cropFilter()->cropRect(), QRectF(0, 0, 1, 1));

    auto& history = VEUndoRedoManager::shareInstance();
    history.undo();
    EXPECT_EQ(clip->renderParameter()->cropFilter()->cropRect(), QRectF(0.1, 0.2, 0.7, 0.6));
    history.undo();
    EXPECT_EQ(clip->baseFrame().topLeft(), QPointF(0, 0));
    EXPECT_EQ(clip->transformParameter()->scalePoint(), QPointF(2, 2));
    EXPECT_FLOAT_EQ(clip->transformParameter()->rotate(), -45);
    EXPECT_FLOAT_EQ(clip->transformParameter()->opacity(), 0.5f);

    // A mask gesture: began with the placement from before, changes, the end; one step back.
    auto mask = std::make_shared<VEMaskFilter>();
    mask->setX(0.25f);
    mask->setBlurStrength(4);
    clip->renderParameter()->setFilters({mask});
    const QRectF before(0.25, 0, 1, 1);
    controller->inspectorEdits().videoEditsViewDidUpdateMaskFilter(clip, mask, before, 4, 1);
    controller->inspectorEdits().videoEditsViewDidUpdateMaskFilter(clip, mask, QRectF(0.5, 0, 1, 1), 4, 2);
    controller->inspectorEdits().videoEditsViewDidUpdateMaskFilter(clip, mask, QRectF(0.75, -0.5, 1.5, 1), 8, 3);
    closeStep();
    EXPECT_FLOAT_EQ(mask->x(), 0.75f);
    EXPECT_FLOAT_EQ(mask->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(mask->blurStrength(), 8);
    history.undo();
    EXPECT_FLOAT_EQ(mask->x(), 0.25f);
    EXPECT_FLOAT_EQ(mask->y(), 0);
    EXPECT_FLOAT_EQ(mask->scaleX(), 1);
    EXPECT_FLOAT_EQ(mask->blurStrength(), 4);
    history.redo();
    EXPECT_FLOAT_EQ(mask->x(), 0.75f);
    EXPECT_FLOAT_EQ(mask->blurStrength(), 8);
}

TEST_F(InspectorEdits, AMaskClipsRowsMoveAndSizeItsFrameAsTheViewersHandleReadsIt)
{
    // A mask clip of its own on the 1920 x 1080 canvas: half the canvas, centred.
    auto mask = std::make_shared<VEMaskFilter>();
    mask->setScaleX(0.5f);
    mask->setScaleY(0.5f);
    mask->setBaseFrame(QRectF(480, 270, 960, 540));
    auto& history = VEUndoRedoManager::shareInstance();
    const auto gesture = [&](const QRectF& from, const QRectF& to) {
        controller->inspectorEdits().videoEditsViewDidUpdateMaskFilter(mask, mask, from, 0, 1);
        controller->inspectorEdits().videoEditsViewDidUpdateMaskFilter(mask, mask, to, 0, 3);
        closeStep();
    };
    // Wider, about the shape's centre: scale 1.5 on the kept 960, 240 to the left.
    gesture(QRectF(0, 0, 0.5, 0.5), QRectF(0, 0, 0.75, 0.5));
    EXPECT_EQ(mask->baseFrame(), QRectF(240, 270, 960, 540));
    EXPECT_EQ(mask->transformParameter()->scalePoint(), QPointF(1.5, 1));
    EXPECT_FLOAT_EQ(mask->scaleX(), 0.75f);
    // Right by a quarter of the shape's width.
    gesture(QRectF(0, 0, 0.75, 0.5), QRectF(0.25, 0, 0.75, 0.5));
    EXPECT_EQ(mask->baseFrame(), QRectF(600, 270, 960, 540));
    EXPECT_FLOAT_EQ(mask->x(), 0.25f);
    // The viewer's handle reads the same place back from the frame.
    VEMaskHandleView handle;
    handle.setSource(mask);
    handle.baseFrameToMaskRect();
    EXPECT_NEAR(mask->x(), 0.25, 1e-6);
    EXPECT_NEAR(mask->y(), 0, 1e-6);
    EXPECT_NEAR(mask->scaleX(), 0.75, 1e-6);
    EXPECT_NEAR(mask->scaleY(), 0.5, 1e-6);

    history.undo();
    EXPECT_EQ(mask->baseFrame(), QRectF(240, 270, 960, 540));
    history.undo();
    EXPECT_EQ(mask->baseFrame(), QRectF(480, 270, 960, 540));
    EXPECT_EQ(mask->transformParameter()->scalePoint(), QPointF(1, 1));
    EXPECT_FLOAT_EQ(mask->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(mask->x(), 0);
    history.redo();
    EXPECT_EQ(mask->baseFrame(), QRectF(240, 270, 960, 540));
    EXPECT_EQ(mask->transformParameter()->scalePoint(), QPointF(1.5, 1));

    // Inside a clip the rows leave the clip's frame alone.
    auto inner = std::make_shared<VEMaskFilter>();
    inner->setBaseFrame(QRectF(10, 20, 300, 200));
    clip->renderParameter()->setFilters({inner});
    controller->inspectorEdits().videoEditsViewDidUpdateMaskFilter(clip, inner, QRectF(0, 0, 1, 1), 0, 1);
    controller->inspectorEdits().videoEditsViewDidUpdateMaskFilter(clip, inner, QRectF(0.5, 0, 1.5, 1), 0, 3);
    EXPECT_EQ(inner->baseFrame(), QRectF(10, 20, 300, 200));
    EXPECT_EQ(inner->transformParameter()->scalePoint(), QPointF(1, 1));
    EXPECT_FLOAT_EQ(inner->x(), 0.5f);
}

TEST_F(InspectorEdits, AVolumeKeyFrameInsideAFadeIsStoredUnrampedAndTheFadeIsAppliedOnce)
{
    // A 1 kHz sine at half of full scale, 4 s, on the sound track; a 2 s fade-in and the level 0.8.
    audiotest::ToneFiles files;
    constexpr int kRate = 48000;
    files.add("/m/sine.wav", {kRate, 2, kRate * 4, 1024, [](int64_t f, int) {
                                  return int16_t(std::lrint(0.5 * 32767.0 * std::sin(2.0 * M_PI * 1000.0 * double(f) / kRate)));
                              }});
    auto sound = std::make_shared<VEAudioSource>();
    sound->setFilePath(QStringLiteral("/m/sine.wav"));
    sound->setDuration(4);
    sound->keyFramesParameter()->setSpeedArray({});
    {
        VEProject::EditLock edit(*project);
        ASSERT_TRUE(project->addSource(sound, 0, 0, VEProject::kHandleTypeOverwrite, {}));
    }
    sound->setAudioHeadTransitionEnabled(true);
    sound->setAudioHeadTransitionDuration(2);
    sound->audioRenderParameter()->setVolume(0.8f);

    // The key-frame button 1 s in, halfway up the fade: the panel shows the
    // faded 40 % and stores the level before the ramp.
    controller->setCurrentTime(1.0);
    pane->setSource(sound);
    pane->setCurrentTime(1.0);
    pane->changeEditViewsType(EditViewsTypeAudio);
    VideoEdit_AudioEditView* panel = pane->view()->audioView();
    ASSERT_TRUE(panel);
    panel->setCurrentTime(1.0);
    EXPECT_NEAR(panel->volumeProgressView()->currentValue(), 0.4, 1e-4);
    panel->volumnKeyFrameBtn()->click();
    closeStep();
    const auto& points = sound->keyFramesParameter()->keyframePoints();
    ASSERT_EQ(points.size(), 1u);
    ASSERT_TRUE(points[0]->audio());
    EXPECT_NEAR(points[0]->audio()->volume, 0.8, 1e-4);
    EXPECT_NEAR(points[0]->time(), 1.0, 1e-9);

    // The sound engine's level at 1 s: 0.5 × 0.8 × the ramp's 0.5, −13.98 dB;
    // the ramp applied twice (or stored in the key frame) would give −20 dB.
    auto mixer = VEAudioProjectRender::renderForProject(project, kRate, 2, false);
    ASSERT_TRUE(mixer);
    std::vector<float> block(size_t(480 * 2));
    ASSERT_EQ(mixer->readFloatSamples(block.data(), 480, audio_time_with_seconds(1.0)), 480);
    float peak = 0;
    for (float v : block)
        peak = std::max(peak, std::fabs(v));
    const double db = 20 * std::log10(double(peak));
    EXPECT_NEAR(db, 20 * std::log10(0.5 * 0.8 * 0.5), 0.3) << "peak " << peak;
}

TEST_F(InspectorEdits, TheViewersVolumeKeyframeIsAddedOnceThenUpdatedWithOneStepBack)
{
    controller->setCurrentTime(3.25); // 2 s into the clip
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->audio()->volume = 0.7;
    controller->sourceVolumeKeyframeChange(clip, point);
    closeStep();
    const auto& points = clip->keyFramesParameter()->keyframePoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0]->time(), 2.0, 1e-9);
    EXPECT_NEAR(points[0]->audio()->volume, 0.7, 1e-9);

    auto again = std::make_shared<VEKeyFramesPoint>();
    again->audio()->volume = 0.3;
    controller->sourceVolumeKeyframeChange(clip, again);
    closeStep();
    ASSERT_EQ(points.size(), 1u) << "the keyframe on the frame takes the new volume";
    EXPECT_NEAR(points[0]->audio()->volume, 0.3, 1e-9);
    VEUndoRedoManager::shareInstance().undo();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0]->audio()->volume, 0.7, 1e-9);
}

// The clip the inspector shows leaves the project: its add undone, or deleted. The inspector,
// the selection and the current clip drop it; an inspector still showing a clip that left the
// project without the editor hearing of it edits nothing and files no step.
TEST_F(InspectorEdits, AClipThatLeavesTheProjectLeavesTheInspectorAndTakesNoEdit)
{
    auto& history = VEUndoRedoManager::shareInstance();
    struct Case {
        const char* what;
        bool byUndo;
    };
    for (const Case& c : {Case{"its add undone", true}, Case{"deleted", false}}) {
        SCOPED_TRACE(c.what);
        history.clearActions();
        auto added = std::make_shared<VEVideoSource>();
        added->setDuration(3.5);
        if (c.byUndo) {
            added->setStartTime(9.5);
            added->setTrackIndex(2);
            controller->addSources({added}, true);
        } else {
            ASSERT_TRUE(project->addSource(added, 9.5, 2, VEProject::kHandleTypeOverwrite, {}));
        }
        closeStep();
        const auto all = project->allSources();
        ASSERT_NE(std::find(all.begin(), all.end(), added), all.end());
        controller->setSelectSources({added});
        pane->setSource(added);
        ASSERT_EQ(controller->currentSource(), added);

        if (c.byUndo)
            history.undo();
        else
            controller->deleteSources({added}, true);
        closeStep();
        const auto left = project->allSources();
        ASSERT_EQ(std::find(left.begin(), left.end(), added), left.end());
        EXPECT_EQ(pane->source(), nullptr);
        EXPECT_EQ(controller->currentSource(), nullptr);
        EXPECT_TRUE(controller->selectSources().empty());
    }

    // The first clip leaves the project behind the editor's back while its transform tab shows.
    history.clearActions();
    VideoEdit_TransformView* transform = openTransform(3.75);
    ASSERT_TRUE(transform);
    const bool mirrored = clip->renderParameter()->isHorizontalMirror();
    project->removeSource(clip, VEProject::kHandleTypeOverwrite);
    transform->leftRightFlipBtn()->click();
    closeStep();
    EXPECT_EQ(clip->renderParameter()->isHorizontalMirror(), mirrored);
    EXPECT_EQ(history.undoCount(), 0);
}

// Each gesture on the text tab's own controls (a colour typed, the size, kern, line height and
// outline sliders dragged, the outline and background switches, a row's reset) reaches the
// controller and files one undo step, which gives the style back; redo gives it again.
TEST_F(InspectorEdits, EachTextStyleGestureOfTheTextTabIsOneStep)
{
    auto text = std::make_shared<VETextSource>();
    text->setDuration(4.5);
    text->setText(QStringLiteral("Quay lights"));
    ASSERT_TRUE(project->addSource(text, 2.5, 2, VEProject::kHandleTypeOverwrite, {}));
    text->setBaseFrame(QRectF(300, 140, 420, 90));
    controller->setCurrentTime(3.5);
    pane->setSource(text);
    pane->changeEditViewsType(EditViewsTypeText);
    VideoEdit_TextView* tab = pane->view()->textView();
    ASSERT_TRUE(tab);
    ASSERT_EQ(tab->textSource(), text);
    tab->resize(310, VideoEdit_TextView::kOwnHeight);
    tab->show();
    auto drag = [](ProgressView* slider, double from, double to) {
        const int y = slider->height() / 2;
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(slider->width() * from), y));
        QTest::mouseMove(slider, QPoint(int(slider->width() * (from + to) / 2), y));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(slider->width() * to), y));
    };
    auto type = [](QLineEdit* field, const QString& value) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, value);
        emit field->editingFinished();
    };
    struct Gesture {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Gesture> gestures = {
        {"text colour typed", [&] { type(tab->colorRow().hexField, QStringLiteral("#30C0A0")); }},
        {"size dragged", [&] { drag(tab->sizeRow().slider, 0.2, 0.7); }},
        {"kern dragged", [&] { drag(tab->kernSlider(), 0.5, 0.85); }},
        {"line height dragged", [&] { drag(tab->lineSpacingSlider(), 0.3, 0.65); }},
        {"outline switched", [&] { tab->strokeSection().check->click(); }},
        {"outline width dragged", [&] { drag(tab->strokeThickRow().slider, 0.25, 0.75); }},
        {"background switched", [&] { tab->backgroundSection().check->click(); }},
        {"background colour typed", [&] { type(tab->fillRow().hexField, QStringLiteral("#A04010")); }},
        {"kern reset", [&] { tab->kernRow().reset->click(); }},
        {"outline reset", [&] { tab->strokeSection().reset->click(); }},
    };
    auto& history = VEUndoRedoManager::shareInstance();
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.what);
        history.clearActions();
        const QVariantMap before = text->textParameter()->dictionaryOfParameter();
        g.act();
        closeStep();
        const QVariantMap after = text->textParameter()->dictionaryOfParameter();
        ASSERT_NE(after, before) << "the gesture changed nothing";
        EXPECT_EQ(history.undoCount(), 1);
        history.undo();
        EXPECT_EQ(text->textParameter()->dictionaryOfParameter(), before);
        history.redo();
        // The step's style is read back in single precision, as the project file holds it.
        const QVariantMap redone = text->textParameter()->dictionaryOfParameter();
        ASSERT_EQ(redone.keys(), after.keys());
        for (auto it = after.begin(); it != after.end(); ++it) {
            const QVariant again = redone.value(it.key());
            if (it.value().typeId() == QMetaType::Double)
                EXPECT_NEAR(again.toDouble(), it.value().toDouble(), 1e-5) << it.key().toStdString();
            else
                EXPECT_EQ(again, it.value()) << it.key().toStdString();
        }
    }
}

// Volumes typed into the sound tab's field, one ended as the focus goes and one by Return:
// one undo step each, undone in their order; the same volume typed again files none.
TEST_F(InspectorEdits, EachTypedVolumeIsOneStepUndoneInItsOrder)
{
    auto sound = std::make_shared<VEAudioSource>();
    sound->setDuration(6.5);
    ASSERT_TRUE(project->addSource(sound, 0.5, 0, VEProject::kHandleTypeOverwrite, {}));
    sound->audioRenderParameter()->setVolume(0.9f);
    controller->setCurrentTime(2.5);
    pane->setSource(sound);
    pane->setCurrentTime(2.5);
    pane->changeEditViewsType(EditViewsTypeAudio);
    VideoEdit_AudioEditView* panel = pane->view()->audioView();
    ASSERT_TRUE(panel);
    host.resize(320, 900);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return host.isActiveWindow(); }, 3));
    QLineEdit* field = panel->volumeSizeView()->inputTF();
    // The field takes its edit options in a later turn.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !field->isReadOnly(); }, 2));
    auto& history = VEUndoRedoManager::shareInstance();
    history.clearActions();
    // The first entry ends as the focus goes, the second by Return and then the focus going.
    auto typeVolume = [&](const QString& percent, bool byReturn) {
        field->setFocus();
        EXPECT_TRUE(field->hasFocus());
        field->selectAll();
        QTest::keyClicks(field, percent);
        if (byReturn)
            QTest::keyClick(field, Qt::Key_Return);
        field->clearFocus();
        closeStep();
    };
    typeVolume(QStringLiteral("35"), false);
    const double first = sound->audioRenderParameter()->volume();
    typeVolume(QStringLiteral("60"), true);
    const double second = sound->audioRenderParameter()->volume();
    // The same volume typed again changes nothing and files nothing.
    typeVolume(QStringLiteral("60"), true);
    EXPECT_NE(first, second);
    EXPECT_NE(first, 0.9f);
    EXPECT_EQ(history.undoCount(), 2);
    history.undo();
    EXPECT_FLOAT_EQ(sound->audioRenderParameter()->volume(), float(first));
    history.undo();
    EXPECT_FLOAT_EQ(sound->audioRenderParameter()->volume(), 0.9f);
}
