#pragma once
// Whether the screen can be recorded here: one grab of the X server's root
// window. The answer comes on the main thread; requests made while a probe
// runs wait for its answer; a true answer is kept for the process, a false
// one is not, so access granted later is seen at the next request without a
// restart. The probe never asks for the camera.

#include <functional>

class ScreenRecordAccessable {
public:
    using Answer = std::function<void(bool)>;

    // A kept true answer is given at once, within the call; otherwise on a later turn.
    static void checkAccessableForScreenRecordWithComplention(Answer answer);
    // What one probe does (off the main thread); none restores the root-window grab.
    static void setProbe(std::function<bool()> probe);
    // Forgets a kept answer (for tests).
    static void reset();
    // The probe itself: one small grab of the root window.
    static bool grabRootWindow();
};
