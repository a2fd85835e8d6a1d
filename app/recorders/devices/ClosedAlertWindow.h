#pragma once
// The alert shown when the window being recorded is minimised: the
// recording has paused, and the user may resume it ("Resume Recording",
// choice 0), stay paused ("Close", 1) or dismiss the alert (the close
// button, 2). With "Don't show next time" ticked, the first two answers are
// remembered in the user default "kUseCheckContinueKey" (true resume,
// false stay paused); dismissing remembers nothing. One alert at a time.

#include "recorders/devices/ChoiceAlertWindow.h"

class ClosedAlertWindow : public ChoiceAlertWindow {
public:
    static inline const QString kUseCheckContinueKey = QStringLiteral("kUseCheckContinueKey");

    // The shared alert, made when there is none.
    static ClosedAlertWindow* window();
    static bool didChooseContinue();
    static bool didChoosePause();

    void setAlertString(const QString& text);
    QString alertString() const;
    void setIsCheck(bool check);
    bool isCheck() const { return m_isCheck; }
    void checkAction() { setIsCheck(!m_isCheck); }
    // Closes without a choice.
    void hidden();
    void choose(int choice) override;

    QPushButton* checkBtn() const { return m_checkBtn; }
    QString checkImageName() const { return m_checkImage; }

protected:
    void didClose() override;

private:
    ClosedAlertWindow();

    bool m_isCheck = false;
    QString m_checkImage;
    QPushButton* m_checkBtn = nullptr;
};
