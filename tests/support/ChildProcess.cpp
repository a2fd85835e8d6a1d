/*
 * Spawns a program, polls it and ends it, with m_pid as the record of a child whose status is
 * still to be collected. start() sets it, and running() or stop() clears it once waitpid has taken
 * the status, so no signal goes to an id that was already given back. wait() and the destructor
 * build on these two.
 */
#include "support/ChildProcess.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

// The pointers lead into the arrays' own storage, so `strings` must outlive the result and stay
// unchanged until the spawn. The closing null ends argv and envp.
std::vector<char*> pointersTo(std::vector<QByteArray>& strings)
{
    std::vector<char*> pointers;
    for (QByteArray& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(const QString& program, const QStringList& arguments, const QString& logFile,
                         const QStringList& environment)
{
    if (m_pid > 0)
        return false;
    m_logFile = logFile;
    m_exitCode = -1;
    const QByteArray path = QFile::encodeName(program);
    const QByteArray log = QFile::encodeName(logFile);
    std::vector<QByteArray> args{path};
    for (const QString& argument : arguments)
        args.push_back(argument.toLocal8Bit());
    // "NAME=" of an entry.
    const auto nameOf = [](const QByteArray& entry) { return entry.left(entry.indexOf('=') + 1); };
    std::vector<QByteArray> env;
    QSet<QByteArray> given;
    for (const QString& entry : environment) {
        env.push_back(entry.toLocal8Bit());
        given.insert(nameOf(env.back()));
    }
    // An inherited entry is left out when its name was given: with HOME=/tmp/a passed in, the
    // child sees that one HOME.
    for (char** e = environ; *e; ++e)
        if (!given.contains(nameOf(QByteArray(*e))))
            env.push_back(QByteArray(*e));
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Comes after the open, so that both outputs share one descriptor of the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    m_pid = pid;
    return true;
}

void ChildProcess::reaped(int status)
{
    m_pid = -1;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ChildProcess::running()
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    // Returns 0 while the child runs, which leaves m_pid as it is. ECHILD means there is no such
    // child left to collect, so its exit code stays -1.
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid)
        reaped(status);
    else if (r < 0 && errno == ECHILD)
        m_pid = -1;
    return m_pid > 0;
}

int ChildProcess::wait(double timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (m_pid > 0) {
        stop();
        return -1;
    }
    return m_exitCode;
}

void ChildProcess::stop(double graceSeconds)
{
    if (!running())
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(graceSeconds);
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (m_pid > 0) {
        // SIGKILL cannot be ignored, so the blocking waitpid that follows ends soon and leaves no
        // zombie.
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        m_exitCode = -1;
    }
}

QByteArray ChildProcess::output() const
{
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
