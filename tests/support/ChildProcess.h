#pragma once
// A program that a test runs beside itself (a private sound server, the
// system's ffmpeg, the test binary itself), its standard output and error
// going to a file.
//
// Started with posix_spawn rather than QProcess. On Linux QProcess starts its
// child with clone(CLONE_VM | CLONE_VFORK) and runs Qt's own child code in the
// parent's memory, thread-local storage included, before the exec. Under
// ThreadSanitizer that code goes through the runtime's interceptors on the
// state of the thread that started the process, and the runtime sees none of
// that thread's locks from then on: every later hand-off it makes to another
// thread reads as a data race in whatever code made it. posix_spawn runs only
// the C library's own code in the child.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess() = default;
    // Stops the program if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `arguments` in the environment of the test plus
    // `environment` ("NAME=value" entries, which win), standard input from
    // /dev/null and both outputs appended to `logFile`. False, with nothing
    // started, when the program cannot be run.
    bool start(const QString& program, const QStringList& arguments, const QString& logFile,
               const QStringList& environment = {});
    bool running();
    // Waits for the program to end: its exit code, or -1 when it was killed
    // by a signal or has not ended within `timeoutSeconds` (it is stopped then).
    int wait(double timeoutSeconds);
    // SIGTERM, and SIGKILL when the program has not ended within `graceSeconds`.
    void stop(double graceSeconds = 3.0);
    // What the program wrote so far.
    QByteArray output() const;
    // The program's process id while it runs, else -1.
    pid_t pid() const { return m_pid; }

private:
    // The program's status once it ended.
    void reaped(int status);

    pid_t m_pid = -1;
    int m_exitCode = -1;
    QString m_logFile;
};

} // namespace testsupport
