#pragma once
// A button that shows its on state as a black background with corners of 4.

#include <QPushButton>

class NormalBtn : public QPushButton {
    Q_OBJECT
public:
    explicit NormalBtn(QWidget* parent = nullptr);

    // On (1) paints black; off (0) and mixed (-1) paint clear.
    void setState(int state);
    int state() const { return state_; }
    QColor backgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int state_ = 0;
};
