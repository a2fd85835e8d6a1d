#pragma once
// A plain, nearly clear window (white at 10 %) to lay over a screen area,
// at the normal window level.

#include <QWidget>

class EmptyWindow : public QWidget {
public:
    static EmptyWindow* emptyWindow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EmptyWindow();
};
