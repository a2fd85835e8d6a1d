#pragma once
// What the sound server's null sink plays, as its monitor gives it (mono,
// 32-bit float at the sink's rate), from start() on: the server's own
// recorder (parec) writing into a file. The monitor runs on while nothing
// plays, so the file's length is the time since the recording began. Start
// it before anything plays: a recorder that joins a sink while it plays gets
// nothing until the sink's block under way ends, seconds later.

#include "support/ChildProcess.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace journey {

class SinkRecording {
public:
    // The test sound server's rate.
    static constexpr int kRate = 44100;

    explicit SinkRecording(QString file) : m_file(std::move(file)) {}

    bool start();
    // The samples recorded so far.
    size_t mark() const;
    // The samples from `from` to `to` (marks).
    std::vector<float> between(size_t from, size_t to) const;
    void stop() { m_recorder.stop(); }

private:
    QString m_file;
    testsupport::ChildProcess m_recorder;
};

} // namespace journey
