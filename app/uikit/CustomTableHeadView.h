#pragma once
// A header strip for a list: one title cell per column, left to right, each
// as wide as its column; with dragging on, a column cell can be dragged
// sideways and dropped at a new place, and the cells are laid out again in
// the new order. The order lives in the cells' indices.

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <QPointer>

class QLabel;

class CustomColumnItem : public QWidget {
    Q_OBJECT
public:
    explicit CustomColumnItem(QWidget* parent = nullptr);

    qint32 tagIndex = 0;
    void setColumnDict(const QVariantMap& column);
    const QVariantMap& columnDict() const { return columnDict_; }
    QLabel* titleField() const { return titleField_; }

private:
    QVariantMap columnDict_;
    QLabel* titleField_;
};

class CustomTableHeadView : public QWidget {
    Q_OBJECT
public:
    explicit CustomTableHeadView(QWidget* parent = nullptr);

    // Column dictionaries with "title" and "width".
    void updateWithColumnsArr(const QVariantList& columns);
    const QVariantList& columnsArr() const { return columnsArr_; }
    void refreshView();
    double rectXWithTagIndex(qint32 index) const;
    CustomColumnItem* viewWithTagIndex(qint32 index) const;
    void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
    bool dragEnabled() const { return dragEnabled_; }

    QWidget* contendView() const { return contendView_; }
    QList<CustomColumnItem*> cells() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CustomColumnItem* cellAt(const QPointF& point, const CustomColumnItem* except) const;

    QWidget* contendView_;
    QVariantList columnsArr_;
    bool dragEnabled_ = false;
    QPointer<CustomColumnItem> dragView_;
    double clickPointX_ = 0;
};
