#pragma once
// The text field of the search boxes and a few value fields: it does Cut,
// Copy, Paste and Select All on Ctrl with X, C, V and A itself (with no other
// modifier), and tells a second delegate of its editing, with the field, so
// that one object can serve several fields.

#include <QLineEdit>

class InputField;

// Every call is optional; the defaults let editing begin and end.
class InputFieldDelegate {
public:
    virtual ~InputFieldDelegate() = default;
    virtual bool textShouldBeginEditing(InputField*) { return true; }
    virtual bool textShouldEndEditing(InputField*) { return true; }
    virtual void textDidBeginEditing(InputField*) {}
    virtual void textDidEndEditing(InputField*) {}
    virtual void textDidChange(InputField*) {}
    virtual void textFieldShouldSelectText(InputField*) {}
};

class InputField : public QLineEdit {
    Q_OBJECT
public:
    explicit InputField(QWidget* parent = nullptr);

    void setFieldDelegate(InputFieldDelegate* delegate) { fieldDelegate_ = delegate; }
    InputFieldDelegate* fieldDelegate() const { return fieldDelegate_; }

    bool performKeyEquivalent(QKeyEvent* event);
    // Selects the text, then tells the delegate.
    void selectText();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    InputFieldDelegate* fieldDelegate_ = nullptr;
    bool editing_ = false;
};
