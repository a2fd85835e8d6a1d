#pragma once
// The time entry field: when editing ends, the text is formatted as
// "00:00:00:00" and its pairs are checked (hours to 99, minutes and seconds
// to 59, frames to the frame rate); a bad entry beeps and the last accepted
// text comes back.

#include "uikit/VETimeFormatter.h"

#include <QLineEdit>

class VETimeTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit VETimeTextField(QWidget* parent = nullptr);

    VETimeFormatter* formatter() const { return formatter_; }

    // The frame rate the frame pair is checked against; 30 until one is given.
    void setFrameRate(int framesPerSecond);
    int frameRate() const { return frameRate_; }

    const std::optional<QString>& lastValue() const { return lastValue_; }
    void setLastValue(const std::optional<QString>& value) { lastValue_ = value; }

    // Runs the check on the current text, as the end of editing does.
    void textDidEndEditing();

signals:
    // The checked text at the end of editing.
    void editingEnded(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    VETimeFormatter* formatter_;
    int frameRate_ = 30;
    std::optional<QString> lastValue_;
};
