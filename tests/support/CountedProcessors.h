#pragma once
// The processors FFmpeg's users count (the decoders' and encoders' threads,
// the writer's choice of one encoder or two), held at `count` for as long as
// the object lives: a test sees the choices of a small and of a large
// machine on any machine.

extern "C" {
#include <libavutil/cpu.h>
}

namespace testsupport {

struct CountedProcessors {
    explicit CountedProcessors(int count) { av_cpu_force_count(count); }
    ~CountedProcessors() { av_cpu_force_count(0); }
    CountedProcessors(const CountedProcessors&) = delete;
    CountedProcessors& operator=(const CountedProcessors&) = delete;
};

} // namespace testsupport
