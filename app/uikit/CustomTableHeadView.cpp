#include "uikit/CustomTableHeadView.h"

#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QMouseEvent>

CustomColumnItem::CustomColumnItem(QWidget* parent) : QWidget(parent), titleField_(new QLabel(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    titleField_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 12, QFont::Medium));
    titleField_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 153);"));
    titleField_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CustomColumnItem::setColumnDict(const QVariantMap& column)
{
    columnDict_ = column;
    titleField_->setText(column.value(QStringLiteral("title")).toString());
    const int h = titleField_->sizeHint().height();
    titleField_->setGeometry(8, (height() - h) / 2, std::max(0, width() - 12), h);
}

CustomTableHeadView::CustomTableHeadView(QWidget* parent) : QWidget(parent), contendView_(new QWidget(this))
{
    contendView_->setObjectName(QStringLiteral("contendView"));
    contendView_->setAttribute(Qt::WA_StyledBackground);
    contendView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    contendView_->setStyleSheet(QStringLiteral("#contendView { background: rgba(255, 255, 255, 20); }"));
    resize(400, 28);
}

void CustomTableHeadView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    contendView_->setGeometry(rect());
}

QList<CustomColumnItem*> CustomTableHeadView::cells() const
{
    return contendView_->findChildren<CustomColumnItem*>(QString(), Qt::FindDirectChildrenOnly);
}

void CustomTableHeadView::updateWithColumnsArr(const QVariantList& columns)
{
    columnsArr_ = columns;
    contendView_->setGeometry(rect());
    for (CustomColumnItem* cell : cells())
        delete cell;
    double x = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariantMap column = columns[i].toMap();
        const double width = column.value(QStringLiteral("width")).toFloat();
        auto* cell = new CustomColumnItem(contendView_);
        cell->setGeometry(QRectF(x, 0, width, contendView_->height()).toRect());
        cell->tagIndex = qint32(i);
        cell->setColumnDict(column);
        cell->show();
        x += width;
    }
}

double CustomTableHeadView::rectXWithTagIndex(qint32 index) const
{
    double x = 0;
    for (qint32 i = 0; i < index; ++i) {
        if (CustomColumnItem* cell = viewWithTagIndex(i))
            x += cell->width();
    }
    return x;
}

CustomColumnItem* CustomTableHeadView::viewWithTagIndex(qint32 index) const
{
    for (CustomColumnItem* cell : cells()) {
        if (cell->tagIndex == index)
            return cell;
    }
    return nullptr;
}

void CustomTableHeadView::refreshView()
{
    for (CustomColumnItem* cell : cells())
        cell->move(int(rectXWithTagIndex(cell->tagIndex)), cell->y());
}

CustomColumnItem* CustomTableHeadView::cellAt(const QPointF& point, const CustomColumnItem* except) const
{
    for (CustomColumnItem* cell : cells()) {
        if (cell != except && QRectF(cell->geometry()).contains(point))
            return cell;
    }
    return nullptr;
}

void CustomTableHeadView::mousePressEvent(QMouseEvent* event)
{
    if (!dragEnabled_)
        return;
    const QPointF p = contendView_->mapFrom(this, event->position());
    if (CustomColumnItem* cell = cellAt(p, nullptr)) {
        dragView_ = cell;
        clickPointX_ = p.x() - cell->x();
        cell->raise();
    }
}

void CustomTableHeadView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragEnabled_ || !dragView_)
        return;
    const QPointF p = contendView_->mapFrom(this, event->position());
    const double x = std::clamp(p.x() - clickPointX_, 0.0, double(contendView_->width()));
    dragView_->move(int(x), dragView_->y());
}

void CustomTableHeadView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragEnabled_)
        return;
    if (dragView_) {
        const QPointF p = contendView_->mapFrom(this, event->position());
        if (CustomColumnItem* target = cellAt(p, dragView_)) {
            const qint32 s = dragView_->tagIndex, t = target->tagIndex;
            const double middle = target->geometry().x() + target->width() / 2.0;
            if (t > s && p.x() > middle) {
                for (CustomColumnItem* cell : cells()) {
                    if (cell != dragView_ && cell->tagIndex > s && cell->tagIndex <= t)
                        --cell->tagIndex;
                }
                dragView_->tagIndex = t;
            } else if (t < s && p.x() < middle) {
                for (CustomColumnItem* cell : cells()) {
                    if (cell != dragView_ && cell->tagIndex >= t && cell->tagIndex < s)
                        ++cell->tagIndex;
                }
                dragView_->tagIndex = t;
            }
        }
    }
    refreshView();
    dragView_ = nullptr;
    clickPointX_ = 0;
}
