/*
 * Watches the whole application's events from construction to destruction, so it sees a click
 * before the target does and can swallow it by returning true.
 */
#include "uikit/TypingClickFilter.h"

#include <QApplication>
#include <QMouseEvent>

TypingClickFilter::TypingClickFilter(QWidget* area, QWidget* field, QObject* parent)
    : QObject(parent), area_(area), field_(field)
{
    qApp->installEventFilter(this);
}

TypingClickFilter::~TypingClickFilter()
{
    qApp->removeEventFilter(this);
}

bool TypingClickFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    if (!watched->isWidgetType() || !area_)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    // Compared in global coordinates, since the watched widget can be any one in the application,
    // with its own local origin.
    const QRect inside(area_->mapToGlobal(QPoint(0, 0)), area_->size());
    if (inside.contains(mouse->globalPosition().toPoint()))
        return true;
    if (field_ && field_->hasFocus())
        field_->clearFocus();
    return false;
}
