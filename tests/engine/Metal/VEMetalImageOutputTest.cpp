/*
 * Drives the base node through its frame cycle: an input is delivered, a render call returns
 * fences or nothing, and the handler runs once the work is complete. In a chain a node passes its
 * output on to its targets, which by default render as it arrives, and the last one calls the
 * handler. The nodes use the default texture pool, so the fixture drains the GPU and purges the
 * pool around each test to keep counts of parked and locked textures exact. Other tests cover size
 * propagation, target indices, synchronous commits and read-back.
 */
#include "MetalTestSupport.h"

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <gtest/gtest.h>

#include <optional>

using namespace metaltest;

namespace {

using Node = VEMetalImageOutput;

// A node that waits for inputs 0 and 1, as the blend nodes do.
class TwoInputNode : public VEMetalImageOutput {
public:
    using VEMetalImageOutput::renderToTextureAtTime;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences, uint64_t index,
                                      const VEMetalImageHander& hander) override
    {
        // Held over both the check and the render, so that they act as one step for code taking
        // the same lock. It is recursive, so the base's code can take it again on this thread.
        std::lock_guard<std::recursive_mutex> lock(nodeLock());
        // Empty fences tell the caller that no frame was started, here because a checked input has
        // not arrived.
        if (!canRenderTwoInputForTextureIndex(index))
            return {};
        return renderComputePass(time, fences, hander, {}, true);
    }
};

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drained before purging: work still running could hand textures back to the pool after it
        // was emptied.
        drainGPU();
        pool->purgeAllUnassignedFramebuffers();
    }
    void TearDown() override
    {
        drainGPU();
        pool->purgeAllUnassignedFramebuffers();
    }
    // The default size equals the input's, so a plain pass through the node must give the same
    // bytes.
    std::shared_ptr<Node> makeNode(QSizeF size = QSizeF(8, 8))
    {
        auto node = Node::create<Node>();
        node->updateOutputSize(size);
        return node;
    }
    VEMetalTextureCache* pool = VEMetalTextureCache::defaultTextureCache();
    gpu::TexturePtr input = makeTexture(8, 8, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(x * 30), uint8_t(y * 30), 200, 255};
    });
};

TEST_F(NodeTest, EndNodeCallsTheHandlerOnceWithItsOutput)
{
    auto node = makeNode();
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, input, waiter));
    drainGPU();
    EXPECT_EQ(waiter.calls(), 1);
    EXPECT_EQ(waiter.node(), node);
    ASSERT_TRUE(waiter.texture());
    EXPECT_EQ(waiter.bytes(), readTexture(input));
    EXPECT_FALSE(node->isFrameInFlight());
}

TEST_F(NodeTest, ChainCallsTheHandlerOnceFromTheLastNodeAndReturnsEveryTexture)
{
    auto a = makeNode(), b = makeNode(), c = makeNode();
    a->addTarget(b);
    b->addTarget(c);
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(a, input, waiter));
    drainGPU();
    EXPECT_EQ(waiter.calls(), 1);
    EXPECT_EQ(waiter.node(), c);
    EXPECT_EQ(waiter.bytes(), readTexture(input));
    // Every output goes back to the pool once all three nodes have completed.
    EXPECT_TRUE(waitUntil([&] { return pool->parkedTextureCount() == 3; }));
}

TEST_F(NodeTest, BusyNodeRefusesAFrameAndRendersTheNextAfterCompletion)
{
    auto node = makeNode();
    FrameWaiter waiter;
    {
        // Keeps completions from running until the scope ends, so the first frame is sure to be in
        // flight when the second is tried.
        ExecutorHold hold;
        node->setInputTexture(input, 0, nullptr);
        EXPECT_FALSE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), {}, uint64_t(0), waiter.hander()).empty());
        EXPECT_TRUE(node->isFrameInFlight());
        auto second = solidTexture(8, 8, {9, 9, 9, 255});
        node->setInputTexture(second, 0, nullptr);
        EXPECT_TRUE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), {}, uint64_t(0), waiter.hander()).empty());
        // The refused call still leaves the newer picture as the pending input.
        EXPECT_EQ(node->inputTexture1(), second);
        EXPECT_EQ(waiter.calls(), 0);
    }
    ASSERT_TRUE(waiter.wait(1));
    drainGPU();
    EXPECT_FALSE(node->isFrameInFlight());
    EXPECT_EQ(waiter.calls(), 1);
    // The pending frame was dropped by the check; a new delivery renders.
    ASSERT_TRUE(renderOnce(node, solidTexture(8, 8, {7, 7, 7, 255}), waiter, 2));
    EXPECT_EQ(pixelAt(waiter.bytes(), 8, 3, 3), (Pixel{7, 7, 7, 255}));
}

TEST_F(NodeTest, HandlerRendersTheNodesNextFrame)
{
    auto node = makeNode();
    const auto second = makeTexture(8, 8, [](uint32_t x, uint32_t y) { return Pixel{uint8_t(y * 9), 40, uint8_t(x * 11), 255}; });
    FrameWaiter waiter;
    // Starts as true, so that the check for false also proves that the handler ran.
    bool inFlightInHandler = true;
    node->setInputTexture(input, 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), {}, uint64_t(0),
                                [&](const VEMetalImageOutputPtr&, const gpu::TexturePtr&) {
                                    // The flag has to be down before the handler is called, or the
                                    // render started below would be refused.
                                    inFlightInHandler = node->isFrameInFlight();
                                    node->setInputTexture(second, 0, nullptr);
                                    node->renderToTextureAtTime(foundation::MediaTime::invalid(), {}, uint64_t(0),
                                                                waiter.hander());
                                });
    // The frame rendered from inside the handler arrives, with the second picture.
    ASSERT_TRUE(waiter.wait(1, 5));
    EXPECT_FALSE(inFlightInHandler);
    EXPECT_EQ(waiter.bytes(), readTexture(second));
}

TEST_F(NodeTest, ArrivalsReplaceThePendingInput)
{
    auto node = makeNode();
    auto first = pool->fetchTextureForSize(QSizeF(8, 8), gpu::PixelFormat::BGRA8Unorm, 7);
    auto second = pool->fetchTextureForSize(QSizeF(8, 8), gpu::PixelFormat::BGRA8Unorm, 7);
    node->setInputTexture(first, 0, nullptr);
    // One lock from the fetch and one by the node. Replacing the input takes the node's lock away
    // again, which leaves 1.
    EXPECT_EQ(pool->lockCountForTexture(first), 2);
    node->setInputTexture(second, 0, nullptr);
    EXPECT_EQ(pool->lockCountForTexture(first), 1);
    EXPECT_EQ(node->inputTexture1(), second);
    // Index 3 and above land in the third slot.
    node->setInputTexture(first, 3, nullptr);
    EXPECT_EQ(node->inputTexture3(), first);
    // Releases the slots, so just the two locks of the fetches remain. The purge in TearDown drops
    // those counts.
    node->clearAllTextures();
    EXPECT_EQ(pool->lockCountForTexture(first), 1);
    EXPECT_EQ(pool->lockCountForTexture(second), 1);
}

TEST_F(NodeTest, TwoInputNodeWaitsForTheInputsItChecks)
{
    auto node = VEMetalImageOutput::create<TwoInputNode>();
    node->updateOutputSize(QSizeF(8, 8));
    FrameWaiter waiter;
    const auto now = foundation::MediaTime::invalid();
    // Both checks on: the later input renders, whichever index it is.
    node->setInputTexture(input, 1, nullptr);
    // Input 0 is missing, so nothing starts; the delivery below completes the pair.
    EXPECT_TRUE(node->renderToTextureAtTime(now, {}, uint64_t(1), waiter.hander()).empty());
    node->setInputTexture(input, 0, nullptr);
    EXPECT_FALSE(node->renderToTextureAtTime(now, {}, uint64_t(0), waiter.hander()).empty());
    ASSERT_TRUE(waiter.wait(1));
    drainGPU();
    // Second check off: input 0 alone renders.
    node->disableSecondFrameCheck();
    node->setInputTexture(input, 0, nullptr);
    EXPECT_FALSE(node->renderToTextureAtTime(now, {}, uint64_t(0), waiter.hander()).empty());
    ASSERT_TRUE(waiter.wait(2));
}

TEST_F(NodeTest, OutputSizesRoundAndFallBackToTheDefaultFrame)
{
    auto node = makeNode();
    // Both sides round to 0, which selects 1920 × 1080.
    node->updateOutputSize(QSizeF(0.4, 0.3));
    EXPECT_EQ(node->outputSize(), QSizeF(1920, 1080));
    // Halves go to the even neighbour: 10.5 becomes 10 and 11.5 becomes 12.
    node->updateOutputSize(QSizeF(10.5, 11.5));
    EXPECT_EQ(node->outputSize(), QSizeF(10, 12));
    // One side of 0 is kept as it is, without the default, so the render below fails and the
    // handler is not called.
    node->updateOutputSize(QSizeF(0, 720));
    EXPECT_EQ(node->outputSize(), QSizeF(0, 720));
    LogCapture log;
    FrameWaiter waiter;
    node->setInputTexture(input, 0, nullptr);
    EXPECT_TRUE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), {}, uint64_t(0), waiter.hander()).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("VEMetalImageOutput 渲染失败")));
    EXPECT_FALSE(node->isFrameInFlight());
    drainGPU();
    EXPECT_EQ(waiter.calls(), 0);
}

TEST_F(NodeTest, SizesRunDownTheChain)
{
    auto a = makeNode(QSizeF(8, 8)), b = makeNode(QSizeF(1, 1)), c = makeNode(QSizeF(1, 1));
    auto fixed = makeNode(QSizeF(3, 3));
    fixed->setAutoSize(false);
    // Adding a target gives it the sender's size at once; later changes travel on through b to c.
    // The node with auto-size off keeps 3 × 3 throughout.
    a->addTarget(b);
    EXPECT_EQ(b->outputSize(), QSizeF(8, 8));
    b->addTarget(c);
    b->addTarget(fixed);
    EXPECT_EQ(c->outputSize(), QSizeF(8, 8));
    a->updateOutputSize(QSizeF(6, 4));
    EXPECT_EQ(b->outputSize(), QSizeF(6, 4));
    EXPECT_EQ(c->outputSize(), QSizeF(6, 4));
    EXPECT_EQ(fixed->outputSize(), QSizeF(3, 3));
}

TEST_F(NodeTest, TargetsAndTheirIndices)
{
    auto a = makeNode(), b = makeNode(), stranger = makeNode();
    a->addTarget(b, 1);
    EXPECT_EQ(a->textureLocationForTarget(b), 1);
    // The texture marks slot 1: whether it is still there shows if addTarget cleared the slot.
    b->setInputTexture(input, 1, nullptr);
    a->addTarget(b, 1);  // same index: nothing changes
    EXPECT_EQ(b->inputTexture2(), input);
    a->addTarget(b, 0);  // another index: the old one is cleared first
    EXPECT_EQ(b->inputTexture2(), nullptr);
    EXPECT_EQ(a->textureLocationForTarget(b), 0);
    EXPECT_EQ(a->targets().size(), 1u);
    EXPECT_EQ(a->textureLocationForTarget(stranger), -1);
    EXPECT_EQ(a->textureLocationForTarget(nullptr), -1);
    a->removeTarget(stranger);
    EXPECT_EQ(a->targets().size(), 1u);
    b->setInputTexture(input, 0, nullptr);
    // Removal also clears the slot that a fed, so b keeps no input from a node it has left.
    a->removeTarget(b);
    EXPECT_TRUE(a->targets().empty());
    EXPECT_EQ(b->inputTexture1(), nullptr);
}

TEST_F(NodeTest, WaitingTargetsKeepTheFencesForTheirOwnRender)
{
    auto a = makeNode(), b = makeNode();
    // b takes the texture but does not render by itself, so the chain's frame ends at a and a
    // calls the handler.
    b->setAutoRender(false);
    a->addTarget(b);
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(a, input, waiter));
    EXPECT_EQ(waiter.node(), a);
    // The fence of a's work stays with b, whose later render has to wait on it before reading the
    // texture.
    EXPECT_EQ(b->waitFences().size(), 1u);
    EXPECT_TRUE(b->inputTexture1());
    FrameWaiter second;
    b->processImageWithHander(second.hander());
    ASSERT_TRUE(second.wait(1));
    EXPECT_EQ(second.node(), b);
    EXPECT_EQ(second.bytes(), readTexture(input));
}

TEST_F(NodeTest, SyncCommitRunsTheHandlerBeforeReturning)
{
    auto node = makeNode();
    node->setIsSyncCommit(true);
    // The base's compute render never looks at the switch; the shared commit does.
    auto buffer = node->commandQueue()->commandBuffer();
    auto output = pool->fetchTextureForSize(QSizeF(4, 4), gpu::PixelFormat::BGRA8Unorm, 7);
    bool called = false;
    // Inside the node's handler and the buffer's own completed handler the
    // buffer is already completed: a handler may read what its work wrote.
    std::optional<gpu::CommandBufferStatus> inHandler, inCompletedHandler;
    // Registered before the commit, since Metal takes no completed handlers after it. The
    // references to locals hold because a synchronous commit runs the handlers before it returns.
    buffer->addCompletedHandler([&](const gpu::CommandBufferPtr& done) { inCompletedHandler = done->status(); });
    node->commitWithBuffer(buffer, nullptr, output, [&](const VEMetalImageOutputPtr&, const gpu::TexturePtr& t) {
        called = t == output;
        inHandler = buffer->status();
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(inHandler, gpu::CommandBufferStatus::Completed);
    EXPECT_EQ(inCompletedHandler, gpu::CommandBufferStatus::Completed);
    EXPECT_EQ(buffer->status(), gpu::CommandBufferStatus::Completed);
}

TEST_F(NodeTest, ReadBackAsBytesImageAndPixelBuffer)
{
    auto node = makeNode();
    node->setOutputTexture(input);
    const QByteArray data = node->data();
    ASSERT_EQ(data.size(), 8 * 8 * 4);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), readTexture(input));
    const QImage image = node->image();
    ASSERT_EQ(image.size(), QSize(8, 8));
    // Pixel (2, 5) holds blue 2 × 30 = 60, green 5 × 30 = 150 and red 200.
    EXPECT_EQ(qRed(image.pixel(2, 5)), 200);
    EXPECT_EQ(qGreen(image.pixel(2, 5)), 150);
    EXPECT_EQ(qBlue(image.pixel(2, 5)), 60);
    auto buffer = node->pixbuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->pixelFormatType(), media::PixelFormatType::BGRA32);
    EXPECT_EQ(buffer->bytesPerRow() % 16, 0u);
    // Rows may be padded, so the offset goes by bytesPerRow: row 5, pixel 2, third byte, which is
    // red in BGRA order.
    EXPECT_EQ(buffer->baseAddress()[(5 * buffer->bytesPerRow()) + 2 * 4 + 2], 200);
    node->setOutputTexture(nullptr);
    EXPECT_TRUE(node->data().isEmpty());
    EXPECT_FALSE(node->pixbuffer());
}

TEST_F(NodeTest, BlankOutputTextureIsMadeOnceOutsideThePool)
{
    auto node = makeNode();
    node->createBlankTextureWithOutputSize(QSizeF(5.2, 3.6));
    ASSERT_TRUE(node->outputTexture());
    EXPECT_EQ(node->outputSize(), QSizeF(5, 4));
    EXPECT_EQ(node->outputTexture()->width(), 5u);
    EXPECT_FALSE(pool->isEnableReferenceCountingForTexture(node->outputTexture()));
    auto first = node->outputTexture();
    // An existing output texture is kept even when another size is asked for.
    node->createBlankTextureWithOutputSize(QSizeF(9, 9));
    EXPECT_EQ(node->outputTexture(), first);
}

TEST_F(NodeTest, WarmUpWalksTheWholeKernelList)
{
    int calls = 0;
    int count = 0;
    bool finished = false;
    // Runs to the end before it returns, so the counters can be read straight after.
    VEMetalImageOutput::metalLibLoadingProgress(
        [&](int position, int total, const QString&) {
            ++calls;
            // Positions start at 1 and rise by 1, without gaps or repeats.
            EXPECT_EQ(position, calls);
            count = total;
        },
        [&](bool done) { finished = done; });
    // The total is fixed here, so adding or removing a kernel in the list means changing both
    // numbers.
    EXPECT_EQ(count, 63);
    EXPECT_EQ(calls, 63);
    EXPECT_TRUE(finished);
}

} // namespace
