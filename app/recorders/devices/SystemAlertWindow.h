#pragma once
// The prompt shown when no device carries the system's sound: "Fix Now"
// (choice 0), "Cancel" (1) or the close button (2). Fixing loads a null
// sink into the user's own sound server, whose monitor is then the sound
// to record: nothing privileged runs and nothing is downloaded. Every
// choice stores the integer 1 under "sound_guide_alert", so the screen
// recording command asks once. The window fits its message and grows or
// shrinks about its centre. One prompt is shared at a time.

#include "recorders/devices/ChoiceAlertWindow.h"

#include <QRect>

class SystemAlertWindow : public ChoiceAlertWindow {
public:
    static inline const QString kSoundGuideAlertKey = QStringLiteral("sound_guide_alert");
    static inline const QString kLoopbackSink = QStringLiteral("tavlo_loopback");

    static SystemAlertWindow* window();
    static SystemAlertWindow* sharedWindow();
    static void setCanPopWindow(bool can);
    static bool canPopWindow();

    void setAlertString(const QString& text);
    QString alertString() const;
    // Shows the prompt under the status item (its frame on the screen) and makes it the shared one.
    void showForMenu(const QRect& itemFrame);
    void hidden();

    // Whether some sink's monitor can be recorded as the system's sound.
    static bool hasLoopback();
    // Loads the loopback sink into the user's sound server; false with the server's reason.
    static bool installLoopback(QString* error = nullptr);
    // What the callers do with a choice: 0 installs the loopback; every choice is remembered.
    static void handleChoice(int choice);

protected:
    void didClose() override;

private:
    SystemAlertWindow();
    QString m_alertString;
};
