/*
 * Answers both access questions by running a blocking check on the thread pool and posting the
 * result to the main queue. An empty answer function is accepted: the check still runs and its
 * result is dropped.
 */
#include "recorders/screen/PrivacyAuthorizer.h"

#include "platform/audio/AudioDevice.h"
#include "platform/foundation/DispatchQueue.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace {

void answerLater(std::function<bool()> check, std::function<void(bool)> answer)
{
    foundation::startOnThreadPool([check = std::move(check), answer = std::move(answer)] {
        const bool ok = check();
        foundation::DispatchQueue::main()->async([answer, ok] {
            if (answer)
                answer(ok);
        });
    });
}

} // namespace

bool PrivacyAuthorizer::cameraNodesAccessible(const QString& folder)
{
    static const QRegularExpression node(QStringLiteral("^video\\d+$"));
    const QDir dir(folder);
    // Device nodes are neither regular files nor folders, so QDir lists them only with the System
    // flag.
    for (const QString& name : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (!node.match(name).hasMatch())
            continue;
        // One usable node is enough; a node that refuses access does not end the search.
        if (::access(QFile::encodeName(dir.filePath(name)).constData(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

void PrivacyAuthorizer::authorCamera(std::function<void(bool)> answer)
{
    answerLater([] { return cameraNodesAccessible(); }, std::move(answer));
}

void PrivacyAuthorizer::authorMicphone(std::function<void(bool)> answer)
{
    answerLater([] { return audio::AudioDevices::serverAvailable(); }, std::move(answer));
}
