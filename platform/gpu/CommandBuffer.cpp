#include "platform/gpu/CommandBuffer.h"

#include "platform/gpu/BlitCommandEncoder.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Executor.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/SharedEvent.h"

#include "platform/foundation/Log.h"

#include <set>

namespace gpu {

CommandBuffer::CommandBuffer(CommandQueuePtr queue, DevicePtr device)
    : queue_(std::move(queue)), device_(std::move(device))
{
}

CommandBuffer::~CommandBuffer() = default;

std::shared_ptr<ComputeCommandEncoder> CommandBuffer::computeCommandEncoder()
{
    return std::make_shared<ComputeCommandEncoder>(shared_from_this());
}

std::shared_ptr<RenderCommandEncoder> CommandBuffer::renderCommandEncoder(const RenderPassDescriptor& descriptor)
{
    return std::make_shared<RenderCommandEncoder>(shared_from_this(), descriptor);
}

std::shared_ptr<BlitCommandEncoder> CommandBuffer::blitCommandEncoder()
{
    return std::make_shared<BlitCommandEncoder>(shared_from_this());
}

void CommandBuffer::encodeWaitForEvent(const std::shared_ptr<SharedEvent>& event, uint64_t value)
{
    if (event)
        appendCommand([event, value] { event->waitUntilSignaledValue(value); });
}

void CommandBuffer::encodeSignalEvent(const std::shared_ptr<SharedEvent>& event, uint64_t value)
{
    if (event)
        appendCommand([event, value] { event->setSignaledValue(value); });
}

void CommandBuffer::enqueue()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (status_ == CommandBufferStatus::NotEnqueued)
        status_ = CommandBufferStatus::Enqueued;
}

void CommandBuffer::commit()
{
    std::vector<Handler> scheduled;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (status_ >= CommandBufferStatus::Committed)
            return;
        // Buffers run in commit order on one executor, so a committed buffer
        // is scheduled at once.
        status_ = CommandBufferStatus::Scheduled;
        scheduled.swap(scheduledHandlers_);
    }
    changed_.notify_all();
    auto self = shared_from_this();
    for (auto& h : scheduled)
        h(self);
    Executor::shared().submit(self);
}

void CommandBuffer::addScheduledHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (handler)
        scheduledHandlers_.push_back(std::move(handler));
}

void CommandBuffer::addCompletedHandler(Handler handler)
{
    if (!handler)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!completedHandlersDone_) {
            completedHandlers_.push_back(std::move(handler));
            return;
        }
    }
    handler(shared_from_this());
}

void CommandBuffer::waitUntilScheduled()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return status_ >= CommandBufferStatus::Scheduled; });
}

namespace {

// Set on a thread while it runs a buffer's completed handlers.
thread_local bool t_inCompletedHandlers = false;

} // namespace

void CommandBuffer::waitUntilCompleted()
{
    // Rather than wake a thread on another core and sleep until it is done.
    Executor::shared().runWaitedBuffer(shared_from_this(), t_inCompletedHandlers);
    std::unique_lock<std::mutex> lock(mutex_);
    // A synchronous commit reads what its completed handlers leave behind, so
    // the wait lasts until they have run. The handlers of the buffer a
    // handler waits for come after its own: it waits for the work alone.
    if (t_inCompletedHandlers)
        changed_.wait(lock, [&] { return status_ >= CommandBufferStatus::Completed; });
    else
        changed_.wait(lock, [&] { return completedHandlersDone_; });
}

CommandBufferStatus CommandBuffer::status() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

QString CommandBuffer::error() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

void CommandBuffer::fail(const QString& reason)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (error_.isEmpty())
        error_ = reason.isEmpty() ? QStringLiteral("failed") : reason;
}

namespace {

// What unsupported work has been logged, once per kind for the process.
struct LoggedUnsupported {
    std::mutex mutex;
    std::set<QString> kinds;
};

LoggedUnsupported& loggedUnsupported()
{
    static LoggedUnsupported* logged = new LoggedUnsupported();  // kept to the end of the process
    return *logged;
}

} // namespace

void CommandBuffer::forgetLoggedUnsupportedForTesting()
{
    LoggedUnsupported& logged = loggedUnsupported();
    std::lock_guard<std::mutex> lock(logged.mutex);
    logged.kinds.clear();
}

void CommandBuffer::failUnsupported(const QString& what)
{
    LoggedUnsupported& logged = loggedUnsupported();
    bool first;
    {
        std::lock_guard<std::mutex> lock(logged.mutex);
        first = logged.kinds.insert(what).second;
    }
    if (first)
        foundation::log("GPU", QStringLiteral("not implemented: %1").arg(what), foundation::LogLevel::Error);
    fail(QStringLiteral("not implemented: %1").arg(what));
}

void CommandBuffer::appendCommand(Command command)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (status_ < CommandBufferStatus::Committed)
        commands_.push_back(std::move(command));
}

void CommandBuffer::execute()
{
    std::vector<Command> commands;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        commands.swap(commands_);
    }
    for (auto& c : commands)
        c();
    commands.clear();  // releases the resources the commands held before waiters wake
    {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = error_.isEmpty() ? CommandBufferStatus::Completed : CommandBufferStatus::Error;
    }
    changed_.notify_all();
}

bool CommandBuffer::hasCompletedHandlers() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !completedHandlers_.empty();
}

void CommandBuffer::runCompletedHandlers()
{
    auto self = shared_from_this();
    const bool outer = t_inCompletedHandlers;
    t_inCompletedHandlers = true;
    // Handlers may add handlers; those run in the same round, after them.
    for (;;) {
        std::vector<Handler> handlers;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (completedHandlers_.empty()) {
                completedHandlersDone_ = true;
                break;
            }
            handlers.swap(completedHandlers_);
        }
        for (auto& h : handlers)
            h(self);
    }
    t_inCompletedHandlers = outer;
    changed_.notify_all();
}

} // namespace gpu
