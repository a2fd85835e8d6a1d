#pragma once
// The dark overlay of the first-run guides: laid over a window's content, it
// dims everything but the cut-out rectangles, outlines rectangles in the
// accent colour and draws a dashed guide line that ends in an arrowhead.
// Rectangles and points come as texts ("{{x, y}, {w, h}}", "{x, y}") in the
// view's own coordinates, y up. Every paint draws the whole picture afresh.

#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class APPGuideTypeView : public QWidget {
    Q_OBJECT
public:
    explicit APPGuideTypeView(QWidget* parent = nullptr);

    void setCropRectStrArr(const QStringList& rects);
    const QStringList& cropRectStrArr() const { return cropRectStrArr_; }
    void setCropRectLineStrArr(const QStringList& rects);
    const QStringList& cropRectLineStrArr() const { return cropRectLineStrArr_; }
    void setLinePointStrArr(const QStringList& points);
    const QStringList& linePointStrArr() const { return linePointStrArr_; }

    // The platform's text forms; a text that cannot be read gives zeros.
    static QRectF rectFromString(const QString& text);
    static QPointF pointFromString(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList cropRectStrArr_;
    QStringList cropRectLineStrArr_;
    QStringList linePointStrArr_;
};
