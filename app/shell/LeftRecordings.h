#pragma once
// The recordings a killed or crashed run left, as the start found them: made
// whole under the name a finished recording gets, or removed because they
// held nothing that plays. Each waits for the project it was made for; the
// editor of that project takes them in and tells the user.

#include <QString>

#include <vector>

namespace shell {

struct LeftRecording {
    QString path;     // where it is now (or was, when removed)
    QString project;  // the project it was made for; empty when not known
    bool kept = false;
};

class LeftRecordings {
public:
    // Posted on the main queue when the start has gone through what was left.
    static inline const QString kFoundNotification = QStringLiteral("LeftRecordingsFoundNoti");

    // Makes whole the recording at `path`, left unfinished, under its
    // finished name, and keeps it for `project`; removes it when it holds
    // nothing that plays. Any thread.
    static void complete(const QString& path, const QString& project);
    // What waits for `project`, taken out.
    static std::vector<LeftRecording> takeFor(const QString& project);
};

} // namespace shell
