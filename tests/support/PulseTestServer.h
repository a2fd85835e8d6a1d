#pragma once
// A private PulseAudio server with one null sink ("tavlo_test", 44100 Hz
// stereo) and, as the default source, a 440 Hz sine ("tavlo_sine", the
// microphone of recording tests) for as long as the object lives; PULSE_SERVER points at it. Tests
// that need it skip when the server cannot be started on the machine.
//
// The server's own sine source renders its sound two seconds ahead, in
// blocks of two seconds (a fixed latency no client can lower): a recorder
// gets nothing for up to two seconds, then two seconds at once. A
// microphone's sound comes as it is heard, in blocks of a few milliseconds.
// SineSource::Live gives that: a FIFO source that a thread of the test
// fills with the same sine 10 ms at a time, at the pace it plays.

#include "platform/audio/AudioDevice.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace testsupport {

enum class SineSource {
    Blocks, // the server's sine source: two seconds at a time, two seconds ahead
    Live,   // as a microphone: 10 ms at a time, as it plays
};

// A private sound server with one null sink, for as long as the object lives.

class PulseTestServer {
public:
    explicit PulseTestServer(SineSource sine = SineSource::Blocks)
    {
        m_folder = testsupport::makeSocketFolder(QStringLiteral("pulse"));
        m_socket = m_folder + QStringLiteral("/native");
        const QString fifo = m_folder + QStringLiteral("/microphone");
        QFile config(m_folder + QStringLiteral("/server.pa"));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // Both sines are mono, at half of full scale.
        const QString source =
            sine == SineSource::Live
                ? QStringLiteral("load-module module-pipe-source source_name=tavlo_sine file=%1 format=float32le "
                                 "rate=44100 channels=1\n")
                      .arg(fifo)
                : QStringLiteral("load-module module-sine-source source_name=tavlo_sine rate=44100 frequency=440\n");
        config.write(QStringLiteral("load-module module-null-sink sink_name=tavlo_test rate=44100 channels=2\n"
                                    "load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                                    "set-default-sink tavlo_test\n"
                                    "%2"
                                    "set-default-source tavlo_sine\n")
                         .arg(m_socket, source)
                         .toUtf8());
        config.close();
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            m_reason = "pulseaudio is not installed";
            return;
        }
        // Not a QProcess: see ChildProcess.h.
        if (!m_process.start(program,
                             {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                              QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                              QStringLiteral("-F"), config.fileName()},
                             m_folder + QStringLiteral("/server.log"))) {
            m_reason = "pulseaudio does not start";
            return;
        }
        setenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8().constData(), 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && m_process.running()) {
            if (QFile::exists(m_socket) && audio::AudioDevices::serverAvailable()) {
                if (sine == SineSource::Live && !startFeeding(fifo))
                    m_reason = "the microphone's FIFO cannot be opened";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_reason = "pulseaudio did not come up: " + m_process.output().toStdString();
    }
    ~PulseTestServer()
    {
        unsetenv("PULSE_SERVER");
        m_feeding = false;
        if (m_feeder.joinable())
            m_feeder.join();
        m_process.stop();
    }
    PulseTestServer(const PulseTestServer&) = delete;
    PulseTestServer& operator=(const PulseTestServer&) = delete;
    bool ready() const { return m_reason.empty(); }
    // Kills the server at once, as a crash would end it; its clients lose their connections.
    void kill() { m_process.stop(0); }
    const std::string& reason() const { return m_reason; }

private:
    // Writes the sine into the source's FIFO by the clock. What the server
    // does not take in time is dropped, as a microphone's sound is when
    // nobody records it; a server that died makes the writes fail, unheard.
    bool startFeeding(const QString& fifo)
    {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        m_feeding = true;
        m_feeder = std::thread([this, fd] {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            constexpr int kRate = 44100;
            constexpr int kBlock = kRate / 100; // 10 ms, under PIPE_BUF: each write goes whole or not at all
            std::vector<float> block(kBlock);
            const auto start = std::chrono::steady_clock::now();
            int64_t played = 0; // samples of the sine so far
            while (m_feeding) {
                const auto now = std::chrono::steady_clock::now();
                const int64_t due = int64_t(std::chrono::duration<double>(now - start).count() * kRate);
                for (; played + kBlock <= due; played += kBlock) {
                    for (int i = 0; i < kBlock; ++i)
                        block[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 440.0 * double((played + i) % kRate) / kRate));
                    [[maybe_unused]] const ssize_t n = ::write(fd, block.data(), sizeof(float) * block.size());
                }
                std::this_thread::sleep_until(start + std::chrono::microseconds((played + kBlock) * 1000000 / kRate));
            }
            ::close(fd);
        });
        return true;
    }

    QString m_folder;
    QString m_socket;
    ChildProcess m_process;
    std::string m_reason;
    std::atomic<bool> m_feeding{false};
    std::thread m_feeder;
};


} // namespace testsupport
