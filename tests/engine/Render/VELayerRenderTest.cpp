/*
 * Checks how a layer picks the clips around a time and wires them into its transition and merge
 * nodes. The fixture puts a red image clip a at 0 to 10 s and a blue one b directly after it,
 * until 14 s, on one track. A test sets transitions on the clips, makes a layer and calls
 * setCurrentTime to look at the chosen clips, or appendRenderPipelForTime to look at the links as
 * well. Between frames the layer must keep its nodes and links as long as the clips stay the same.
 */
#include "engine/Render/RenderTestSupport.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VETextSource.h"
#include "Core/Render/VELayerRender.h"
#include "Core/Render/VERenderLinks.h"
#include "Core/Render/VEMetalImageTransitionFilter.h"
#include "Core/Render/VEMetalImageTwoMergeFilter.h"
#include "Core/Render/VESourceRender.h"

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

const QSizeF kLayerCanvas(64, 36);

// The members are public because the table rows of one test reach them through a LayerRenderTest
// reference; protected access would not allow that from the class that TEST_F derives.
class LayerRenderTest : public ::testing::Test {
public:
    void SetUp() override
    {
        metaltest::drainGPU();
        project = VEProject::init();
        project->setVideoSize(kLayerCanvas);
        const QString red = solidPicture(16, 9, QColor(200, 30, 40));
        const QString blue = solidPicture(16, 9, QColor(20, 40, 220));
        a = imageClip(project, red, 0, 10);
        b = imageClip(project, blue, 10, 4);
    }
    void TearDown() override { metaltest::drainGPU(); }

    std::shared_ptr<VELayerRender> layer()
    {
        // Each call makes a fresh layer for track 0, with no nodes carried over from another.
        auto l = VELayerRender::renderForProject(project, 0, kLayerCanvas);
        l->setFps(25);
        return l;
    }
    static void setHead(const std::shared_ptr<VESource>& clip, std::shared_ptr<VETransition> t)
    {
        clip->transitionParameter()->setHeadTransition(std::move(t));
    }
    static void setTail(const std::shared_ptr<VESource>& clip, std::shared_ptr<VETransition> t)
    {
        clip->transitionParameter()->setTailTransition(std::move(t));
    }
    // Gives the cut at 10 s one blend seen from both sides: the tail of a and the head of b carry
    // the same type and duration, which is what makes them partners.
    void shareBlend(int32_t type = 3)
    {
        setTail(a, transition(type, 1.0, VETransition::kSharedTail));
        setHead(b, transition(type, 1.0, VETransition::kSharedHead));
    }

    std::shared_ptr<VEProject> project;
    std::shared_ptr<VEImageSource> a, b;
};

TEST_F(LayerRenderTest, PicksThePreviousCurrentAndNextClipAtATime)
{
    auto text = std::make_shared<VETextSource>();
    text->setProject(project);
    text->setText(QStringLiteral("t"));
    text->setDuration(2);
    {
        // The inner block ends the edit lock before the layer starts to use the project.
        VEProject::EditLock edit(*project);
        project->addSource(text, 20, 0, VEProject::kHandleTypeOverwrite, nullptr);
    }
    text->setStartTime(20);
    struct Row {
        double time;
        std::shared_ptr<VESource> pre, current, next;
    };
    // A clip owns its start but not its end, so b is current at 10 and a is already the previous
    // one. In the gap at 17 there is no current clip, yet both neighbours are still found.
    const std::vector<Row> rows = {
        {0, nullptr, a, b},        // the first clip starts at 0
        {10, a, b, text},          // at a cut the clip starting there is current
        {13.5, a, b, text},
        {17, b, nullptr, text},    // a gap
        {30, text, nullptr, nullptr}, // past the last clip
    };
    auto l = layer();
    for (const auto& row : rows) {
        l->setCurrentTime(row.time);
        EXPECT_EQ(l->preSource(), row.pre) << row.time;
        EXPECT_EQ(l->currentSource(), row.current) << row.time;
        EXPECT_EQ(l->nextSource(), row.next) << row.time;
        // A render node exists exactly when there is a current clip.
        EXPECT_EQ(bool(l->currentRender()), bool(row.current)) << row.time;
    }

    // Only video and image clips may show: the text clip is passed over.
    l->setSupportOperationSourceType(1);
    // The roles are picked in setCurrentTime, so it has to be called again for the new filter to
    // show.
    l->setCurrentTime(13.5);
    EXPECT_EQ(l->nextSource(), nullptr);
    // A hidden track shows nothing, and its layer passes its input on.
    l->setSupportOperationSourceType(0);
    project->tracks()[0]->setVisible(false);
    l->setCurrentTime(5);
    EXPECT_EQ(l->currentSource(), nullptr);
    auto input = VEMetalImageInput::init();
    // With nothing to draw, the layer must return the input itself, or everything below it would
    // vanish.
    EXPECT_EQ(l->appendRenderPipelForTime(5, input), VEMetalImageOutputPtr(input));
}

TEST_F(LayerRenderTest, ANextClipKeepsItsNodeWhenItBecomesCurrent)
{
    auto l = layer();
    l->setCurrentTime(5);
    // At 5 s a is current and b is prepared ahead as the next clip.
    const auto nodeOfB = l->nextRender();
    ASSERT_TRUE(nodeOfB);
    l->setCurrentTime(11);
    EXPECT_EQ(l->currentRender(), nodeOfB);
    // The node's time is local to the clip: 11 on the timeline less the start at 10.
    EXPECT_EQ(l->currentRender()->currentTime(), 1.0);
    // The claim of an edited clip follows the roles before the call.
    EXPECT_TRUE(l->updateForSource(a));
    // A clip that holds no role in the layer is not claimed.
    EXPECT_FALSE(l->updateForSource(std::make_shared<VEImageSource>()));
    EXPECT_TRUE(l->updateForSourceID(b->sourceID()));
}

TEST_F(LayerRenderTest, ArrangesTheTransitionNodeForEachWindow)
{
    struct Row {
        const char* name;
        std::function<void(LayerRenderTest&)> setup;
        double time;
        char arrangement;
        int32_t type;
        double progress;
    };
    // In the half range a tail runs from 0 to 0.5 and a head from 0.5 to 1, so the two sides of a
    // cut join up. A 1 s tail before 10 gives 0.5 x 0.5 = 0.25 at 9.5, and a 2 s head gives 0.5 +
    // 0.5 x 0.25 = 0.625 at 10.5. In the full range the same head gives 0.25, and a 2 s tail gives
    // 1.5 / 2 = 0.75 at 9.5.
    const std::vector<Row> rows = {
        {"no window", [](LayerRenderTest&) {}, 5, 'A', 0, 0},
        {"shared blend, tail", [](LayerRenderTest& f) { f.shareBlend(); }, 9.5, 'F', 3, 0.25},
        {"shared blend, at the cut", [](LayerRenderTest& f) { f.shareBlend(); }, 10, 'C', 3, 0.5},
        {"shared blend, head", [](LayerRenderTest& f) { f.shareBlend(); }, 10.5, 'C', 3, 0.75},
        {"blend head without partner",
         [](LayerRenderTest& f) { setHead(f.b, transition(3, 1.0, VETransition::kSharedHead)); }, 10.5, 'D', 3,
         0.75},
        {"blend tail without partner",
         [](LayerRenderTest& f) {
             setTail(f.a, transition(3, 1.0, VETransition::kSharedTail));
             // The other side has type 4, not 3, so the two do not pair and a blends out alone.
             setHead(f.b, transition(4, 1.0, VETransition::kSharedHead));
         },
         9.5, 'G', 3, 0.25},
        {"blend tail, next clip 0.25 s after the end: no partner",
         [](LayerRenderTest& f) {
             f.shareBlend();
             // The types match, but moving b away from the cut is enough to undo the pair.
             f.b->setStartTime(10.25);
         },
         9.5, 'G', 3, 0.25},
        {"both windows open on a short clip: the head wins",
         [](LayerRenderTest& f) {
             // The clip runs from 10 to 14, so the head is open until 13 and the tail from 11; at
             // 12 both apply.
             setHead(f.b, transition(1, 3.0, VETransition::kOwn));
             setTail(f.b, transition(2, 3.0, VETransition::kOwn));
         },
         12, 'B', 1, 0.5 + 0.5 * 2 / 3.0},
        {"single-picture head, half range",
         [](LayerRenderTest& f) { setHead(f.b, transition(1, 2.0, VETransition::kOwn)); }, 10.5, 'B', 1, 0.625},
        {"single-picture head of types 13 to 21, full range",
         [](LayerRenderTest& f) { setHead(f.b, transition(15, 2.0, VETransition::kOwn)); }, 10.5, 'B', 15, 0.25},
        {"end-only tail, full range",
         [](LayerRenderTest& f) { setTail(f.a, transition(10, 2.0, VETransition::kOwn)); }, 9.5, 'E', 10, 0.75},
        {"single-picture tail, half range",
         [](LayerRenderTest& f) { setTail(f.a, transition(1, 2.0, VETransition::kOwn)); }, 9.5, 'E', 1, 0.375},
        {"hidden head is no window",
         [](LayerRenderTest& f) {
             auto t = transition(3, 1.0, VETransition::kSharedHead);
             t->setHidden(true);
             setHead(f.b, t);
         },
         10.5, 'A', 0, 0},
    };
    for (const auto& row : rows) {
        // Called by hand so that each row starts with new clips; otherwise the transitions of
        // earlier rows would stay on them.
        SetUp();
        row.setup(*this);
        auto l = layer();
        l->appendRenderPipelForTime(row.time, nullptr);
        EXPECT_EQ(l->arrangement(), row.arrangement) << row.name;
        auto transitionNode = l->transformFilter();
        ASSERT_TRUE(transitionNode) << row.name;
        EXPECT_EQ(transitionNode->transitionType(), row.type) << row.name;
        // Without a transition the progress has no meaning, so it is not checked for A.
        if (row.arrangement != 'A') {
            EXPECT_NEAR(transitionNode->aspect(), row.progress, 1e-6) << row.name;
        }
        const VEMetalImageOutputPtr t = transitionNode;
        // Where each clip's picture enters the transition node.
        switch (row.arrangement) {
        // Throughout the switch the outgoing picture belongs at input 0 and the incoming one at
        // input 1; here those are the previous and the current clip.
        case 'C':
            EXPECT_EQ(l->preRender()->output()->textureLocationForTarget(t), 0) << row.name;
            EXPECT_EQ(l->currentRender()->output()->textureLocationForTarget(t), 1) << row.name;
            EXPECT_FALSE(transitionNode->firstFrameCheckDisabled());
            EXPECT_FALSE(transitionNode->secondFrameCheckDisabled());
            break;
        case 'F':
            EXPECT_EQ(l->currentRender()->output()->textureLocationForTarget(t), 0) << row.name;
            EXPECT_EQ(l->nextRender()->output()->textureLocationForTarget(t), 1) << row.name;
            // The clip after the cut has not begun yet, so its first frame is shown during the
            // tail.
            EXPECT_EQ(l->nextRender()->currentTime(), 0.0) << row.name;
            break;
        // The head has no outgoing partner: the current clip still enters at 1, and the check of
        // the unfed first input is off.
        case 'D':
            EXPECT_EQ(l->currentRender()->output()->textureLocationForTarget(t), 1) << row.name;
            EXPECT_TRUE(transitionNode->firstFrameCheckDisabled()) << row.name;
            EXPECT_FALSE(transitionNode->secondFrameCheckDisabled()) << row.name;
            break;
        // A, B, E and G: a single picture at input 0, with the check of the second input off.
        default:
            EXPECT_EQ(l->currentRender()->output()->textureLocationForTarget(t), 0) << row.name;
            EXPECT_FALSE(transitionNode->firstFrameCheckDisabled()) << row.name;
            EXPECT_TRUE(transitionNode->secondFrameCheckDisabled()) << row.name;
        }
        TearDown();
    }
}

TEST_F(LayerRenderTest, LaysItsPictureOverTheInputAndKeepsTheWiringOfASteadyFrame)
{
    auto l = layer();
    auto input = VEMetalImageInput::init();
    const auto end = l->appendRenderPipelForTime(2, input);
    auto merge = l->blendFilter();
    ASSERT_TRUE(merge);
    EXPECT_EQ(end, VEMetalImageOutputPtr(merge));
    // The order decides what is on top: the input from below enters at 0 and the layer's own
    // picture at 1.
    EXPECT_EQ(input->textureLocationForTarget(end), 0);
    EXPECT_EQ(VEMetalImageOutputPtr(l->transformFilter())->textureLocationForTarget(end), 1);
    EXPECT_EQ(merge->outputSize(), kLayerCanvas);
    const auto clipEnd = l->currentRender()->output();
    const auto targets = verender::targetsOf(clipEnd);
    // A second frame of the same clip builds no new edge.
    l->appendRenderPipelForTime(2.04, input);
    EXPECT_EQ(verender::targetsOf(clipEnd), targets);
    // The input must not be linked to the merge node a second time either.
    EXPECT_EQ(input->targets().size(), 1u);
}

} // namespace
