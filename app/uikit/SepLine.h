#pragma once
// Separator lines named by layouts: a filled, optionally rounded strip, and
// its white (0.16) and black (0.87) kinds, rounded to the smaller side.

#include <QColor>
#include <QWidget>

#include <optional>

class SepLine : public QWidget {
    Q_OBJECT
public:
    explicit SepLine(QWidget* parent = nullptr);

    void setCornerRadius(float radius);
    float cornerRadius() const { return cornerRadius_; }
    void setBackgroundColor(const std::optional<QColor>& color);
    const std::optional<QColor>& backgroundColor() const { return backgroundColor_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float cornerRadius_ = 0;
    std::optional<QColor> backgroundColor_;
};

class WhiteSepLine : public SepLine {
    Q_OBJECT
public:
    explicit WhiteSepLine(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class BlackSepLine : public SepLine {
    Q_OBJECT
public:
    explicit BlackSepLine(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
