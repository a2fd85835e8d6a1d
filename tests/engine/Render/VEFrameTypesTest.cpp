/*
 * Checks the frame classes as holders of media data: the type each starts with, who keeps a
 * reference to the payload, and that manualRelease drops the payload while sizes and times
 * survive.
 */
#include "Core/Render/VEAudioFrame.h"
#include "Core/Render/VEPixelBufferFrame.h"
#include "Core/Render/VEYUVFrame.h"

#include <gtest/gtest.h>

TEST(VEFrameTypes, KindsStartWithTheirTypeAndEmptyPayload)
{
    EXPECT_EQ(VEFrame::frame()->type(), 0);
    EXPECT_EQ(VEAudioFrame::frame()->type(), 0) << "the producer sets 1";
    EXPECT_EQ(VEYUVFrame::frame()->type(), 2);
    const auto picture = VEPixelBufferFrame::frame();
    EXPECT_EQ(picture->type(), 4);
    EXPECT_FALSE(picture->pixelBuffer());
    EXPECT_FALSE(picture->isAutoRelease());
    EXPECT_EQ(picture->data(), nullptr);
}

TEST(VEFrameTypes, APixelBufferFrameHoldsOneReferenceAndManualReleaseDropsIt)
{
    auto buffer = media::PixelBuffer::create(64, 36, media::PixelFormatType::NV12VideoRange);
    auto sample = std::make_shared<media::SampleBuffer>();
    sample->imageBuffer = media::PixelBuffer::create(32, 18, media::PixelFormatType::BGRA32);
    ASSERT_TRUE(buffer);
    const auto frame = VEPixelBufferFrame::frame();
    frame->setPixelBuffer(buffer);
    // Setting the same buffer twice must not add a second reference: the count stays at 2, one for
    // the local variable and one for the frame.
    frame->setPixelBuffer(buffer);
    EXPECT_EQ(buffer.use_count(), 2);
    frame->setSampleBuffer(sample);
    // With both set, the frame's own pixel buffer wins over the picture inside the sample.
    EXPECT_EQ(frame->imageBuffer(), buffer);
    frame->setWidth(64);
    frame->setFramePosition(2.5);
    frame->manualRelease();
    EXPECT_EQ(buffer.use_count(), 1);
    EXPECT_EQ(sample.use_count(), 1);
    EXPECT_FALSE(frame->pixelBuffer());
    EXPECT_EQ(frame->width(), 64) << "sizes and times stay";
    EXPECT_EQ(frame->framePosition(), 2.5);

    frame->setSampleBuffer(sample);
    EXPECT_EQ(frame->imageBuffer(), sample->imageBuffer) << "the sample's picture when no buffer is set";
    // Passing null releases the held sample, leaving the local variable as its only owner.
    frame->setSampleBuffer(nullptr);
    EXPECT_EQ(sample.use_count(), 1);
}

TEST(VEFrameTypes, PayloadsOfAudioAndPlanarFrames)
{
    const auto audio = VEAudioFrame::frame();
    audio->setSamplesAsData(QByteArray(4096, '\x01'));
    EXPECT_TRUE(audio->isAutoRelease()) << "data lives in samples: no consumer frees it";
    // The length counts units of two bytes, not bytes: 4096 / 2 is 2048.
    EXPECT_EQ(audio->dataLength(), 2048);
    // Pointers are compared, so data() has to expose the stored bytes rather than a copy.
    EXPECT_EQ(audio->data(), audio->samples().constData());

    const auto yuv = VEYUVFrame::frame();
    yuv->setLuma(QByteArray(1280 * 720, 0));
    yuv->setChromaB(QByteArray(640 * 360, 0));
    yuv->setChromaR(QByteArray(640 * 360, 0));
    yuv->setWidth(1280);
    // The planes are emptied, but the width set before remains readable.
    yuv->manualRelease();
    EXPECT_TRUE(yuv->luma().isEmpty());
    EXPECT_TRUE(yuv->chromaR().isEmpty());
    EXPECT_EQ(yuv->width(), 1280);
}
