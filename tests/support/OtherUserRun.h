#pragma once
// One test of this test binary run again as the unprivileged user "nobody"
// (the superuser's tests that need a user whom file permissions bind).
//
// That user reaches nothing of the superuser's: not the checkout (a clone in
// root's home lies in a folder only root may enter), nor the test's own
// folders, nor a temporary folder under either. Everything the run needs is
// made in a folder of its own in /tmp, which every user may walk: a copy of
// the test binary, copies of the files the sanitizers' options name (their
// suppressions), with the options rewritten to name the copies, and a
// temporary folder the user owns. The folder goes with the object.

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

namespace testsupport {

class OtherUserRun {
public:
    OtherUserRun();
    ~OtherUserRun();
    OtherUserRun(const OtherUserRun&) = delete;
    OtherUserRun& operator=(const OtherUserRun&) = delete;

    // Whether the folder and the copies were made; else why not.
    bool ready() const { return m_reason.empty(); }
    const std::string& reason() const { return m_reason; }
    // A folder the user may walk but not write: the test puts there what
    // the run is to meet.
    QString sharedFolder() const;
    // Runs the test `filter` names as the user, in the environment of the
    // test plus `environment` ("NAME=value" entries, which win); its exit
    // code, or -1 when it could not start, was killed or took longer than
    // `timeoutSeconds`.
    int run(const QString& filter, const QStringList& environment, double timeoutSeconds = 120);
    // What the run wrote.
    QByteArray output() const { return m_child.output(); }

private:
    // The options of one sanitizer (the value of ASAN_OPTIONS, say), each
    // file they name replaced by a copy in the folder.
    QByteArray withCopiedFiles(const QByteArray& options);

    QString m_folder;
    QString m_program;
    QStringList m_environment;
    ChildProcess m_child;
    std::string m_reason;
};

} // namespace testsupport
