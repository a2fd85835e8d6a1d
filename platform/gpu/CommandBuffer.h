#pragma once
// A command buffer: encoded work that runs on the executor once committed.
// Buffers run one at a time in commit order; completion handlers run in that
// order on the executor's threads after the buffer's work is done.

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

    // Marks the buffer enqueued. It does not reserve a place: buffers run in
    // the order they are committed, whatever order they were enqueued in.
    void enqueue();
    // Hands the buffer to the executor; a second commit is ignored.
    void commit();
    void addScheduledHandler(Handler handler);
    // Completed handlers run in the order they were added. One added while
    // they run runs after them; one added once they have all run is called at
    // once, on the calling thread.
    void addCompletedHandler(Handler handler);
    // Returns once the executor has taken the buffer in order (at once after commit).
    void waitUntilScheduled();
    // Returns once the buffer's work and its completed handlers have run; in
    // a completed handler, once its work has run. The waiting thread runs the
    // buffer itself when it is next and nothing else is running.
    void waitUntilCompleted();

    // Completed, or Error when a command failed (see error()).
    CommandBufferStatus status() const;
    // Why the buffer failed; empty unless the status is Error.
    QString error() const;
    CommandQueuePtr commandQueue() const { return queue_; }
    DevicePtr device() const { return device_; }
    const QString& label() const { return label_; }
    void setLabel(const QString& label) { label_ = label; }

    // Called by the encoders as they end.
    void appendCommand(Command command);
    // Called by a running command: the buffer ends in the Error state. The first reason is kept.
    void fail(const QString& reason);
    // Called by a command that meets work the layer does not implement: the
    // first time for each `what` it is written to the log as an error, and
    // the buffer fails.
    void failUnsupported(const QString& what);
    // Forgets which unsupported work has been logged, so a test that runs
    // more than once in a process sees its first time again.
    static void forgetLoggedUnsupportedForTesting();
    // Called by the executor.
    void execute();
    void runCompletedHandlers();
    bool hasCompletedHandlers() const;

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
    bool completedHandlersDone_ = false;
    QString error_;
};

} // namespace gpu
