#pragma once
// The sheet for a media file that is no longer where the project left it:
// "Can't Find The File", with Ignore, Delete and Relocate. The answer goes to
// `actionHandle` (0 Ignore, -1 Delete, 1 Relocate); closing the sheet any
// other way answers Ignore, so whoever opened it always hears how it ended.
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

class FileRelocateWindow : public QDialog {
    Q_OBJECT
public:
    using ActionHandle = std::function<void(FileRelocateWindow*, int action)>;

    static FileRelocateWindow* window(QWidget* parent = nullptr);

    void setActionHandle(ActionHandle handle) { m_actionHandle = std::move(handle); }
    void buttonClicked(QPushButton* sender);
    // Escape and the window's close button.
    void reject() override { buttonClicked(m_ignore); }

    QPushButton* ignoreBtn() const { return m_ignore; }
    QPushButton* deleteBtn() const { return m_delete; }
    QPushButton* relocateBtn() const { return m_relocate; }


private:
    explicit FileRelocateWindow(QWidget* parent);
    void answer(int action);

    ActionHandle m_actionHandle;
    bool m_answered = false;
    QLabel* m_title = nullptr;
    QLabel* m_subTitle = nullptr;
    QPushButton* m_ignore = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_relocate = nullptr;
};
