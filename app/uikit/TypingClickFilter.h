#pragma once
// While a field is typed in, left-button presses and releases inside the
// field's frame are kept from everything else, and one outside it ends the
// typing (the window's focus is cleared) and goes on to its target.

#include <QObject>
#include <QPointer>
#include <QWidget>

class TypingClickFilter : public QObject {
    Q_OBJECT
public:
    // `area` is what counts as inside; `field` loses the focus on a click outside.
    TypingClickFilter(QWidget* area, QWidget* field, QObject* parent = nullptr);
    ~TypingClickFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> area_;
    QPointer<QWidget> field_;
};
