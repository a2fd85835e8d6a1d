#pragma once
// The small dialog in which a new name for a project or a media folder is
// typed. It does not judge the name: it hands the text and the button to
// its owner's callback, which checks, applies and closes it.
#include "uikit/BaseWindow.h"

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class RenameWindow : public BaseWindow {
    Q_OBJECT
public:
    // 0 renames a project, 1 a folder.
    static RenameWindow* window(QWidget* parent = nullptr);

    explicit RenameWindow(QWidget* parent = nullptr);
    ~RenameWindow() override;

    int renameType() const { return m_renameType; }
    void setRenameType(int type);
    QString name() const { return m_name; }
    // Shows the name (the empty text for none) and fits the field's height to it.
    void setName(const QString& name);
    void setHander(std::function<void(const QString&, bool)> hander) { m_hander = std::move(hander); }
    // Shows the dialog as a sheet on `window`: modal to it, in front of it,
    // across its middle just below its title bar, the name ready for typing.
    void beginSheet(QWidget* window);

    void cancelAction();
    void cancelOperation() override { cancelAction(); }
    void doneAction();
    void updateLanguage();

    QPlainTextEdit* nameTF() const { return m_nameTF; }
    QLabel* nameTitleTF() const { return m_nameTitleTF; }
    QPushButton* cancelBtn() const { return m_cancelBtn; }
    QPushButton* doneBtn() const { return m_doneBtn; }

private:
    void fitNameField();

    int m_renameType = 0;
    QString m_name;
    std::function<void(const QString&, bool)> m_hander;
    QPlainTextEdit* m_nameTF = nullptr;
    QLabel* m_nameTitleTF = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_doneBtn = nullptr;
};
