#pragma once
// A command buffer: encoded work that runs on the executor once committed.
// Buffers run one at a time in commit order; completion handlers run in that
// order on the completion thread after the buffer's work is done.

#include "platform/gpu/GPUTypes.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace gpu {

class BlitCommandEncoder;
class ComputeCommandEncoder;
class RenderCommandEncoder;
class SharedEvent;

class CommandBuffer : public std::enable_shared_from_this<CommandBuffer> {
public:
    using Handler = std::function<void(const CommandBufferPtr& buffer)>;
    using Command = std::function<void()>;

    CommandBuffer(CommandQueuePtr queue, DevicePtr device);
    ~CommandBuffer();

    std::shared_ptr<ComputeCommandEncoder> computeCommandEncoder();
    std::shared_ptr<RenderCommandEncoder> renderCommandEncoder(const RenderPassDescriptor& descriptor);
    std::shared_ptr<BlitCommandEncoder> blitCommandEncoder();

    // The buffer waits, before its later commands, until the event reaches the value.
    void encodeWaitForEvent(const std::shared_ptr<SharedEvent>& event, uint64_t value);
    // The event takes the value once the buffer's earlier commands have run.
    void encodeSignalEvent(const std::shared_ptr<SharedEvent>& event, uint64_t value);

    // Reserves the buffer's place; the place is taken for good at commit.
    void enqueue();
    // Hands the buffer to the executor; a second commit is ignored.
    void commit();
    void addScheduledHandler(Handler handler);
    void addCompletedHandler(Handler handler);
    // Returns once the executor has taken the buffer in order (at once after commit).
    void waitUntilScheduled();
    // Returns once the buffer's work has run.
    void waitUntilCompleted();

    CommandBufferStatus status() const;
    CommandQueuePtr commandQueue() const { return queue_; }
    DevicePtr device() const { return device_; }
    const QString& label() const { return label_; }
    void setLabel(const QString& label) { label_ = label; }

    // Called by the encoders as they end.
    void appendCommand(Command command);
    // Called by the executor.
    void execute();
    void runCompletedHandlers();

private:
    CommandQueuePtr queue_;
    DevicePtr device_;
    QString label_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    CommandBufferStatus status_ = CommandBufferStatus::NotEnqueued;
    std::vector<Command> commands_;
    std::vector<Handler> scheduledHandlers_;
    std::vector<Handler> completedHandlers_;
};

} // namespace gpu
