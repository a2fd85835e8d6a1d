#pragma once
// Camera and microphone access. There is no consent prompt on this desktop:
// the camera is accessible when a V4L2 capture node can be opened for reading
// and writing, the microphone when the sound server answers. The answer comes
// on the main thread on a later turn, never within the call.

#include <QString>

#include <functional>

class PrivacyAuthorizer {
public:
    static void authorCamera(std::function<void(bool)> answer);
    static void authorMicphone(std::function<void(bool)> answer);
    // Whether `folder` holds a "video<N>" node this process may read and write.
    static bool cameraNodesAccessible(const QString& folder = QStringLiteral("/dev"));
};
