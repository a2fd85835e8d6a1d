// The frame encoder: its rules against a writer of the test's own, and a
// real movie read back frame by frame.

#include "recorders/devices/AVEncoder.h"
#include "recorders/devices/PixelBufferCache.h"
#include "uikit/YVThreadManager.h"

#include "platform/media/AssetReader.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <condition_variable>
#include <mutex>

namespace {

using Time = foundation::MediaTime;

// Records what reaches it; can hold the first append until released and fail from a given append on.
class FakeWriter final : public AVEncoderWriter {
public:
    // The encoder owns the writer, so the test steers and inspects it through this state, which
    // both hold by shared pointer. The mutex guards what changes while frames flow; the fail flags
    // are set before the encoder is built, and the vectors are read without the lock only once
    // finish() has returned.
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        // The test sets hold; the writer answers with holding once an append is parked. Both
        // directions use the one condition variable, hence notify_all.
        bool hold = false;
        bool holding = false;
        // Zero-based index of the first append to be refused, -1 for none. With 2, appends 0 and 1
        // succeed and every later one fails.
        int failFrom = -1;
        bool failStart = false;
        bool failFinish = false;
        std::vector<int> marks;     // blue value of each appended picture's first pixel
        std::vector<int64_t> times; // in 1/300 s
        // Keeps the buffers alive so that a test can look at their pixels after the encoder has
        // finished.
        std::vector<media::PixelBufferPtr> buffers;
        bool finished = false;
    };
    explicit FakeWriter(std::shared_ptr<State> s) : m_s(std::move(s)) {}
    bool startWriting() override { return !m_s->failStart; }
    // A refused append is recorded as well, so the vectors hold whatever was offered, not only
    // what was accepted.
    bool appendPixelBuffer(const media::PixelBufferPtr& buffer, const Time& time) override
    {
        std::unique_lock lock(m_s->mutex);
        if (m_s->hold) {
            m_s->holding = true;
            m_s->cv.notify_all();
            // Waiting gives up the mutex, which lets the test take it to see holding and to clear
            // hold.
            m_s->cv.wait(lock, [this] { return !m_s->hold; });
        }
        // Taken before the push, so this is the index of the current append.
        const int n = int(m_s->marks.size());
        m_s->marks.push_back(buffer->baseAddress()[0]);
        m_s->times.push_back(time.convertScale(300).value);
        m_s->buffers.push_back(buffer);
        return m_s->failFrom < 0 || n < m_s->failFrom;
    }
    bool finishWriting() override
    {
        std::lock_guard lock(m_s->mutex);
        m_s->finished = true;
        return !m_s->failFinish;
    }
    QString errorText() const override { return QStringLiteral("fake writer failed"); }

private:
    std::shared_ptr<State> m_s;
};

// Only one byte is painted, the blue of the top left pixel in BGRA order. The default size is that
// of fakeEncoder's output, so the buffer needs no fitting and the mark arrives untouched. A mark
// has to fit in 8 bits.
std::shared_ptr<BufferObject> markedBuffer(int mark, QSize size = QSize(64, 36))
{
    auto buffer = media::PixelBuffer::create(size.width(), size.height(), media::PixelFormatType::BGRA32);
    buffer->baseAddress()[0] = uint8_t(mark);
    return BufferObject::objectForPixbuffer(buffer);
}

// The whole picture carries the mark, and blue is the first byte of an RGB32 pixel on a
// little-endian machine, so the writer reads it from the same place as in markedBuffer.
QImage markedImage(int mark, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0, 0, mark));
    return image;
}

// done tells a handler that never came from one that came with an empty error.
struct Result {
    bool done = false;
    QString path;
    QString error;
};

// Finishes the encoder and waits for its handler on the main queue.
Result finish(const std::shared_ptr<AVEncoder>& encoder, double timeout = 20)
{
    // Shared with the handler, so a call that comes after the timeout still writes to live memory
    // and not to a stack frame that is gone.
    auto result = std::make_shared<Result>();
    encoder->finishSessionWithHander([result](const QString& path, const QString& error) {
        result->done = true;
        result->path = path;
        result->error = error;
    });
    // ASSERT_TRUE returns without a value and cannot be used in a function that returns one. After
    // a timeout the caller gets a result with done still false.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return result->done; }, timeout));
    return *result;
}

// The fake writer ignores the path; it matters only as the text handed back by the finish handler.
// Pictures that need converting are tested with a pool passed in.
std::shared_ptr<AVEncoder> fakeEncoder(const std::shared_ptr<FakeWriter::State>& state, float fps = 30,
                                       YVThreadManager* pool = nullptr)
{
    auto encoder = AVEncoder::encoderWithWriter(std::make_unique<FakeWriter>(state), QStringLiteral("/nowhere.mp4"),
                                                QSizeF(64, 36), fps, 1, pool);
    encoder->setScaleType(1);
    return encoder;
}

TEST(AVEncoderRules, TablesOfTimesRatesAndPlaces)
{
    // The results are not plain rounding to 1/300 s: 1/30 s is 10 units but gives 11, and 1/20 s
    // is 15 but gives 16, while 0.005 s, 1.5 units, gives 1. Changing the rule shifts the time of
    // every written frame.
    struct TimeCase {
        float seconds;
        int64_t value;
    } times[] = {{0, 0}, {1.0f / 30, 11}, {2.0f / 30, 21}, {1.0f / 20, 16}, {0.005f, 1}};
    for (const auto& c : times) {
        const Time t = AVEncoder::presentationTime(c.seconds);
        EXPECT_EQ(t.value, c.value) << c.seconds;
        EXPECT_EQ(t.timescale, 300);
    }

    // For 1920 x 1080, 2073600 pixels, the rates come to 2.4, 4.8 and 10.8 bits per pixel for
    // levels 0, 1 and 2. An unknown level such as 7 gets the values of level 1.
    struct RateCase {
        uint64_t level;
        double bitRate;
        int keyInterval;
    } rates[] = {{0, 4976640, 90}, {1, 9953280, 45}, {2, 22394880, 15}, {7, 9953280, 45}};
    for (const auto& c : rates) {
        EXPECT_DOUBLE_EQ(AVEncoder::averageBitRate(QSizeF(1920, 1080), c.level), c.bitRate) << c.level;
        EXPECT_EQ(AVEncoder::maxKeyFrameInterval(c.level), c.keyInterval) << c.level;
    }

    // For either value of the flag the larger size gets the lower rate: 20 against 25 without it,
    // 11 against 15 with it.
    EXPECT_EQ(AVEncoder::defaultFPSForVideoSize(QSizeF(1920, 1080), false), 20u);
    EXPECT_EQ(AVEncoder::defaultFPSForVideoSize(QSizeF(2560, 1440), true), 11u);
    EXPECT_EQ(AVEncoder::defaultFPSForVideoSize(QSizeF(1000, 1079), false), 25u);
    EXPECT_EQ(AVEncoder::defaultFPSForVideoSize(QSizeF(1000, 1999), true), 15u);

    // Type 1 keeps the shape: the scale is the smaller of 1280/1600 = 0.8 and 960/900, so the
    // picture is 1280 x 720 and the 240 rows left over are split into 120 on each side. Type 0
    // stretches to the full frame.
    EXPECT_EQ(AVEncoder::drawnRect(QSizeF(1600, 900), QSizeF(1280, 960), 1), QRectF(0, 120, 1280, 720));
    EXPECT_EQ(AVEncoder::drawnRect(QSizeF(1600, 900), QSizeF(1280, 960), 0), QRectF(0, 0, 1280, 960));
    // Past the right edge: flush with it; the origin is the bottom left.
    const QRectF camera = AVEncoder::cameraRect(QRectF(0.9, 0.1, 0.2, 0.25), QSizeF(1000, 600));
    // The fractions give x 900 and width 200, which would end at 1100 of 1000, so x is pulled back
    // to 800 and the width is kept. y is 0.1 * 600 = 60 and the height 0.25 * 600 = 150.
    EXPECT_DOUBLE_EQ(camera.x(), 800);
    EXPECT_DOUBLE_EQ(camera.y(), 60);
    EXPECT_DOUBLE_EQ(camera.width(), 200);
    EXPECT_DOUBLE_EQ(camera.height(), 150);
}

TEST(AVEncoderRules, PicturesBecomeFramesOfTheOutputSize)
{
    // Conversion needs no running session, so startSession is not called here.
    auto encoder = fakeEncoder(std::make_shared<FakeWriter::State>());
    // A sliver becomes black at the output size.
    auto black = encoder->pixelBufferFromImage(markedImage(200, QSize(300, 8)));
    ASSERT_TRUE(black);
    EXPECT_EQ(black->size(), QSize(64, 36));
    EXPECT_EQ(black->baseAddress()[0], 0);
    // BGRA memory goes over as it is; another layout is redrawn fitted inside, over black.
    EXPECT_TRUE(AVEncoder::enableEncodeAccelerationForImage(markedImage(9, QSize(40, 30))));
    // The direct copy does not scale: 40 x 30 stays 40 x 30 although the output is 64 x 36.
    EXPECT_EQ(encoder->pixelBufferFromImage(markedImage(9, QSize(40, 30)))->size(), QSize(40, 30));
    // Three bytes a pixel cannot be taken over as 32-bit memory, which forces the redraw.
    QImage wide(128, 36, QImage::Format_RGB888);
    wide.fill(QColor(255, 255, 255));
    EXPECT_FALSE(AVEncoder::enableEncodeAccelerationForImage(wide));
    EXPECT_EQ(AVEncoder::pixelFormatTypeForImage(wide), media::PixelFormatType::ARGB32);
    auto fitted = encoder->pixelBufferFromImage(wide);
    ASSERT_EQ(fitted->size(), QSize(64, 36));
    // Rows may be padded, so the offset goes through bytesPerRow. 128 x 36 halves to 64 x 18,
    // which leaves (36 - 18) / 2 = 9 black rows above and below.
    auto at = [&](int x, int y) { return fitted->baseAddress()[size_t(y) * fitted->bytesPerRow() + size_t(x) * 4]; };
    EXPECT_EQ(at(32, 2), 0);     // bar above: the picture is 64 x 18 at y 9
    EXPECT_EQ(at(32, 18), 255);
    EXPECT_EQ(at(32, 33), 0);
}

TEST(AVEncoderOrder, TableFullDropsAndFramesGoOutInOrderWithTheirTimes)
{
    auto state = std::make_shared<FakeWriter::State>();
    state->hold = true;
    auto encoder = fakeEncoder(state);
    encoder->startSession();
    encoder->encodeFrameWithBuffer(markedBuffer(0), Time::make(0, 3000));
    {
        // Without this wait frame 0 might still be on the table while the others are offered, and
        // the number of drops would depend on timing.
        std::unique_lock lock(state->mutex);
        ASSERT_TRUE(state->cv.wait_for(lock, std::chrono::seconds(10), [&] { return state->holding; }));
    }
    // Frame 0 is in the writer; 90 waiting still take one more, 91 do not.
    for (int i = 1; i <= 92; ++i)
        encoder->encodeFrameWithBuffer(markedBuffer(i), Time::make(i * 100, 3000));
    // Frames 1 to 91 are taken and 92 is turned away, so it is the newest frame that is lost. The
    // limit of 90 is three seconds at 30 frames a second.
    EXPECT_EQ(encoder->droppedFrames(), 1u);
    {
        // Changed under the lock, or the writer could test hold, miss the notification and sleep
        // on. It has to happen before finish(), which waits for the frames stuck behind frame 0.
        std::lock_guard lock(state->mutex);
        state->hold = false;
    }
    state->cv.notify_all();
    const Result result = finish(encoder);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(state->marks.size(), 92u);
    for (int i = 0; i < 92; ++i)
        ASSERT_EQ(state->marks[size_t(i)], i);
    // 100/3000 s is 10 units of 1/300 s but arrives as 11, so the encoder puts frame times through
    // presentationTime before the writer sees them.
    EXPECT_EQ(state->times[1], 11);
    EXPECT_EQ(state->times[2], 21);
    EXPECT_TRUE(state->finished);
    // Offers after the stop are ignored.
    encoder->encodeFrameWithBuffer(markedBuffer(1), Time::make(1, 30));
    EXPECT_EQ(encoder->writtenFrames(), 92u);
}

TEST(AVEncoderOrder, ConvertingFramesKeepTheirPlaceAndAreWrittenAfterTheStop)
{
    auto state = std::make_shared<FakeWriter::State>();
    // With four threads the small picture can be converted before the large one, so the order has
    // to come from the table and not from whichever conversion ends first.
    YVThreadManager pool(4);
    auto encoder = fakeEncoder(state, 30, &pool);
    encoder->startSession();
    // A large picture converts slowly; the ready buffers after it wait for it.
    encoder->encodeFrameWithImage(markedImage(10, QSize(3000, 2001)), Time::make(0, 30));
    encoder->encodeFrameWithBuffer(markedBuffer(11), Time::make(1, 30));
    encoder->encodeFrameWithImage(markedImage(12, QSize(64, 36)), Time::make(2, 30));
    encoder->encodeFrameWithBuffer(markedBuffer(13), Time::make(3, 30));
    const Result result = finish(encoder); // at once, the first still converting
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(state->marks, (std::vector<int>{10, 11, 12, 13}));
}

TEST(AVEncoderOrder, AFullPoolDropsWithoutBlockingAndLaterFramesFollow)
{
    auto state = std::make_shared<FakeWriter::State>();
    YVThreadManager pool(1);
    std::mutex gate;
    // The test holds the gate, so the pool's only thread stays blocked in its task and has none
    // left for a conversion.
    std::unique_lock closed(gate);
    ASSERT_TRUE(pool.startThreadWithContent([&] { std::lock_guard wait(gate); }));
    auto encoder = fakeEncoder(state, 30, &pool);
    encoder->startSession();
    // This must return at once: the gate is opened further down by this same thread, so an offer
    // that waited for a free thread would hang the test.
    encoder->encodeFrameWithImage(markedImage(20, QSize(64, 36)), Time::make(0, 30));
    EXPECT_EQ(encoder->droppedFrames(), 1u);
    // A ready buffer of the right shape needs no conversion and is accepted while the pool is
    // full.
    encoder->encodeFrameWithBuffer(markedBuffer(21), Time::make(1, 30));
    closed.unlock();
    const Result result = finish(encoder);
    EXPECT_TRUE(result.error.isEmpty());
    // The dropped picture leaves no empty place on the table that would hold back frame 21.
    EXPECT_EQ(state->marks, (std::vector<int>{21}));
}

TEST(AVEncoderOrder, APictureOfAnotherShapeIsFittedIntoTheFrameAndOneOfTheSameShapeGoesAsItIs)
{
    auto state = std::make_shared<FakeWriter::State>();
    YVThreadManager pool(2);
    auto encoder = fakeEncoder(state, 30, &pool);
    encoder->startSession();
    // Paints every pixel, unlike markedBuffer, because the checks below look at the middle and the
    // edges of the fitted picture.
    auto filled = [](int blue, QSize size) {
        auto buffer = media::PixelBuffer::create(size.width(), size.height(), media::PixelFormatType::BGRA32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                uint8_t* pixel = buffer->baseAddress() + size_t(y) * buffer->bytesPerRow() + size_t(x) * 4;
                pixel[0] = uint8_t(blue);
                pixel[1] = pixel[2] = 0;
                pixel[3] = 255;
            }
        return BufferObject::objectForPixbuffer(buffer);
    };
    // Turned on its side: 18 x 32 into 64 x 36 is drawn 20 x 36 at x 22.
    encoder->encodeFrameWithBuffer(filled(200, QSize(18, 32)), Time::make(0, 30));
    // Twice the frame, the same shape: the writer scales it.
    encoder->encodeFrameWithBuffer(filled(120, QSize(128, 72)), Time::make(1, 30));
    const Result result = finish(encoder);
    EXPECT_TRUE(result.error.isEmpty());
    ASSERT_EQ(state->buffers.size(), 2u);
    const media::PixelBufferPtr fitted = state->buffers[0];
    // Checked first, since the lookups below assume a 64 x 36 buffer.
    ASSERT_EQ(QSize(fitted->width(), fitted->height()), QSize(64, 36));
    auto at = [&](int x, int y) { return fitted->baseAddress()[size_t(y) * fitted->bytesPerRow() + size_t(x) * 4]; };
    // The picture covers columns 22 to 41, so 4 and 60 lie in the black bars and 32 in the
    // picture. Row 1 shows that it reaches the top.
    EXPECT_EQ(at(4, 18), 0);
    EXPECT_EQ(at(32, 18), 200);
    EXPECT_EQ(at(32, 1), 200);
    EXPECT_EQ(at(60, 18), 0);
    EXPECT_EQ(QSize(state->buffers[1]->width(), state->buffers[1]->height()), QSize(128, 72));
}

TEST(AVEncoderOrder, AFailingWriterFailsTheRecording)
{
    // Each case breaks one step and leaves the others working, so the error can only come from
    // that step.
    struct Case {
        const char* name;
        bool failStart;
        int failFrom;
        bool failFinish;
    } cases[] = {{"start", true, -1, false}, {"append", false, 2, false}, {"finish", false, -1, true}};
    for (const auto& c : cases) {
        auto state = std::make_shared<FakeWriter::State>();
        state->failStart = c.failStart;
        state->failFrom = c.failFrom;
        state->failFinish = c.failFinish;
        auto encoder = fakeEncoder(state);
        encoder->startSession();
        // The count checked at the end is of frames taken off the table, not of frames the writer
        // accepted: it is 5 even when the writer did not start.
        for (int i = 0; i < 5; ++i)
            encoder->encodeFrameWithBuffer(markedBuffer(i), Time::make(i, 30));
        const Result result = finish(encoder);
        EXPECT_TRUE(result.done) << c.name;
        EXPECT_FALSE(result.error.isEmpty()) << c.name;
        EXPECT_EQ(result.path, QStringLiteral("/nowhere.mp4"));
        // Every frame after a failed append is still taken off the table.
        EXPECT_EQ(encoder->writtenFrames(), 5u) << c.name;
    }
}

// The first frame that cannot be written is told on the main queue at
// once, while the recording still runs, so its owner can end it; once only.
TEST(AVEncoderOrder, AFailedFrameIsToldOnceWhileTheRecordingRuns)
{
    auto state = std::make_shared<FakeWriter::State>();
    state->failFrom = 3;
    auto encoder = fakeEncoder(state);
    QStringList told;
    // Runs on the main queue, which this thread pumps, so the list needs no lock.
    encoder->setFailureHander([&](const QString& error) { told << error; });
    encoder->startSession();
    for (int i = 0; i < 7; ++i)
        encoder->encodeFrameWithBuffer(markedBuffer(i), Time::make(i, 30));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !told.isEmpty(); }, 10)) << "no failure was told";
    // A failure does not end the session by itself; that is left to the owner.
    EXPECT_TRUE(encoder->isRecording());
    const Result result = finish(encoder);
    // Frames 3 to 6 all fail. The extra pumping gives a second notice time to arrive before the
    // list is compared.
    testsupport::pumpMainFor(0.1);
    EXPECT_EQ(told, QStringList{QStringLiteral("fake writer failed")});
    EXPECT_EQ(result.error, QStringLiteral("fake writer failed"));
}

TEST(AVEncoderMovie, OneHundredFiftyFramesComeBackWithTheirColours)
{
    const QString path = testsupport::makeTempFolder(QStringLiteral("encoder")) + QStringLiteral("/frames.mp4");
    auto encoder = AVEncoder::encoderWithFilePath(path, QSizeF(320, 176), 30, 1);
    ASSERT_TRUE(encoder);
    encoder->setScaleType(1);
    encoder->startSession();
    // Red moves by 37 a frame and repeats only after 200 frames, so all 150 colours differ. A
    // lost, doubled or swapped frame is then far outside the tolerance of 3. Channels stay between
    // 30 and 230.
    auto colourOf = [](int i) { return QColor((i * 37) % 200 + 30, (i * 11) % 200 + 30, 230 - (i * 5) % 200); };
    for (int i = 0; i < 150; ++i) {
        // Frames come in real time: more than three seconds' worth waiting would be dropped by
        // design, so the test keeps no more than two seconds ahead of the writer, however busy the machine.
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return i - int64_t(encoder->writtenFrames()) < 60; }, 30));
        QImage image(320, 176, QImage::Format_RGB32);
        image.fill(colourOf(i));
        encoder->encodeFrameWithBuffer(
            [&] {
                auto buffer = media::PixelBuffer::create(320, 176, media::PixelFormatType::BGRA32);
                // Copied row by row because the buffer's rows may be longer than the 1280 bytes of
                // the picture.
                for (int y = 0; y < 176; ++y)
                    std::memcpy(buffer->baseAddress() + size_t(y) * buffer->bytesPerRow(), image.constScanLine(y),
                                320 * 4);
                return BufferObject::objectForPixbuffer(buffer);
            }(),
            Time::make(i * 10, 300));
    }
    const Result result = finish(encoder, 60);
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(encoder->droppedFrames(), 0u);
    auto reader = media::AssetReader::open(path);
    ASSERT_TRUE(reader);
    int count = 0, worst = 0;
    while (auto sample = reader->copyNextVideoSample()) {
        const QColor want = colourOf(count);
        // The centre pixel of the 320 x 176 frame; its bytes are in the order blue, green, red.
        const uint8_t* p = sample->imageBuffer->baseAddress() + 88 * sample->imageBuffer->bytesPerRow() + 160 * 4;
        worst = std::max({worst, std::abs(p[0] - want.blue()), std::abs(p[1] - want.green()),
                          std::abs(p[2] - want.red())});
        ++count;
    }
    EXPECT_EQ(count, 150);
    // The movie is compressed with loss, so the colours come back close but not equal.
    EXPECT_LE(worst, 3);
    // 150 frames of 10/300 s make 5 s. The tolerance is a little more than one frame, 0.033 s.
    EXPECT_NEAR(reader->duration(), 5.0, 0.05);
}

TEST(PixelBufferCacheTest, KeepsFourAndMatchesSizesExactly)
{
    // One cache serves the whole process, so it is emptied first to keep other tests' buffers out
    // of the counts, and again at the end.
    PixelBufferCache& cache = PixelBufferCache::cache();
    cache.clearAllObjects();
    // Widths 16, 18, 20, 22 and 24; the fifth pushes out the 16.
    for (int i = 0; i < 5; ++i)
        cache.addPixelBuffer(media::PixelBuffer::create(16 + 2 * i, 10, media::PixelFormatType::BGRA32));
    EXPECT_EQ(cache.count(), 4u);
    const auto bgra = int32_t(media::PixelFormatType::BGRA32);
    EXPECT_FALSE(cache.newPixelBufferForType(bgra, QSizeF(16, 10))); // the oldest went
    EXPECT_FALSE(cache.newPixelBufferForType(bgra, QSizeF(18.5, 10)));
    EXPECT_TRUE(cache.newPixelBufferForType(bgra, QSizeF(18, 10)));
    // A hit hands the buffer over and takes it out of the cache, while the two misses left the
    // count alone.
    EXPECT_EQ(cache.count(), 3u);
    cache.clearAllObjects();
}

} // namespace
