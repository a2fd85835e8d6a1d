#pragma once
// A private PulseAudio server with one null sink ("tavlo_test", 44100 Hz
// stereo) and, as the default source, a 440 Hz sine ("tavlo_sine", the
// microphone of recording tests) for as long as the object lives; PULSE_SERVER points at it. Tests
// that need it skip when the server cannot be started on the machine.

#include "platform/audio/AudioDevice.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace testsupport {

// A private sound server with one null sink, for as long as the object lives.
class PulseTestServer {
public:
    PulseTestServer()
    {
        m_folder = testsupport::makeTempFolder(QStringLiteral("pulse"));
        m_socket = m_folder + QStringLiteral("/native");
        QFile config(m_folder + QStringLiteral("/server.pa"));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral("load-module module-null-sink sink_name=tavlo_test rate=44100 channels=2\n"
                                    "load-module module-native-protocol-unix auth-anonymous=1 socket=%1\n"
                                    "set-default-sink tavlo_test\n"
                                    "load-module module-sine-source source_name=tavlo_sine rate=44100 frequency=440\n"
                                    "set-default-source tavlo_sine\n")
                         .arg(m_socket)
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
            if (QFile::exists(m_socket) && audio::AudioDevices::serverAvailable())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_reason = "pulseaudio did not come up: " + m_process.output().toStdString();
    }
    ~PulseTestServer()
    {
        unsetenv("PULSE_SERVER");
        m_process.stop();
    }
    bool ready() const { return m_reason.empty(); }
    // Kills the server at once, as a crash would end it; its clients lose their connections.
    void kill() { m_process.stop(0); }
    const std::string& reason() const { return m_reason; }

private:
    QString m_folder;
    QString m_socket;
    ChildProcess m_process;
    std::string m_reason;
};


} // namespace testsupport
