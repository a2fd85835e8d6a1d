#pragma once
// The small window in which the user edits one timeline marker in place:
// its name, its note and its colour (one of the six flag colours), its time
// shown as time code. The colour reaches the marker at every choice, so the
// ruler shows it at once, and goes back to what it was when the window
// closes without Save; name and note reach the marker only on Save. The
// window reports Delete, Save, colour choices and closing to its owner,
// which removes the marker, writes the markers file and redraws the ruler.
// Not modal; main thread only.
#include "uikit/BaseWindow.h"

#include <QColor>

#include <array>
#include <functional>
#include <memory>

class BaseButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
struct TrackMark;

class TrackMarkEditWindow : public BaseWindow {
    Q_OBJECT
public:
    using Handle = std::function<void(TrackMarkEditWindow*)>;

    explicit TrackMarkEditWindow(QWidget* parent = nullptr);
    ~TrackMarkEditWindow() override;
    static TrackMarkEditWindow* window() { return new TrackMarkEditWindow; }

    const std::shared_ptr<TrackMark>& trackmark() const { return m_trackmark; }
    // Shows the marker: title and name field, time code at the project's
    // rate, the button of its colour chosen (none for a colour outside the
    // palette), its note.
    void setTrackmark(const std::shared_ptr<TrackMark>& mark);

    void setDeleteHandle(Handle handle) { m_deleteHandle = std::move(handle); }
    void setSaveHandle(Handle handle) { m_saveHandle = std::move(handle); }
    void setUpdateBlock(Handle handle) { m_updateBlock = std::move(handle); }
    void setCloseHandle(std::function<void()> handle) { m_closeHandle = std::move(handle); }

    const QColor& originalMarkColor() const { return m_originalMarkColor; }
    BaseButton* selColorBtn() const { return m_selColorBtn; }

    void colorBtnClicked(BaseButton* button);
    void saveBtnClicked();
    void deleteBtnClicked();
    void updateLanguage();

    QLineEdit* nameField() const { return m_nameField; }
    QLabel* timeValueLbl() const { return m_timeValueLbl; }
    QPlainTextEdit* markInfoTextView() const { return m_markInfoTextView; }
    const std::array<BaseButton*, 6>& colorButtons() const { return m_colorButtons; }
    BaseButton* deleteBtn() const { return m_deleteBtn; }
    BaseButton* saveBtn() const { return m_saveBtn; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void chooseButton(BaseButton* button);

    std::shared_ptr<TrackMark> m_trackmark;
    QColor m_originalMarkColor;
    BaseButton* m_selColorBtn = nullptr;
    Handle m_deleteHandle, m_saveHandle, m_updateBlock;
    std::function<void()> m_closeHandle;

    QLabel* m_nameLbl = nullptr;
    QLabel* m_timeLbl = nullptr;
    QLabel* m_marklbl = nullptr;
    QLabel* m_colorLbl = nullptr;
    QLineEdit* m_nameField = nullptr;
    QLabel* m_timeValueLbl = nullptr;
    QPlainTextEdit* m_markInfoTextView = nullptr;
    std::array<BaseButton*, 6> m_colorButtons{};
    BaseButton* m_deleteBtn = nullptr;
    BaseButton* m_saveBtn = nullptr;
    quint64 m_languageToken = 0;
};
