/*
 * Gives a view a frameless full-screen window for a while. showView() makes the view a child of
 * the content widget, resizing keeps it filling the window, and hideView() lets it go again.
 * Escape goes to a handler when one is set.
 */
#include "preview/FullScreenPreviewWindow.h"

#include <QKeyEvent>
#include <QPointer>

#include <mutex>

FullScreenPreviewWindow* FullScreenPreviewWindow::window()
{
    static std::mutex made;
    static QPointer<FullScreenPreviewWindow> shared;
    std::lock_guard lock(made);
    // The QPointer turns null when the window is destroyed, so the next call makes a new one
    // instead of returning a dangling pointer.
    if (!shared)
        shared = new FullScreenPreviewWindow;
    return shared;
}

FullScreenPreviewWindow::FullScreenPreviewWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("FullScreenPreviewWindow { background-color: #1F1F1F; }"));
    m_contentView = new QWidget(this);
    m_contentView->setAttribute(Qt::WA_StyledBackground, true);
    m_contentView->setObjectName(QStringLiteral("fullScreenContent"));
    m_contentView->setStyleSheet(QStringLiteral("#fullScreenContent { background-color: #1F1F1F; }"));
}

void FullScreenPreviewWindow::showView(QWidget* view)
{
    if (view) {
        view->setParent(m_contentView);
        view->setGeometry(m_contentView->rect());
        view->show();
    }
    showFullScreen();
    activateWindow();
    setFocus();
}

void FullScreenPreviewWindow::hideView(QWidget* view)
{
    // A view that has moved to another parent meanwhile is left alone. One released here has no
    // parent, so its owner must place or delete it.
    if (view && view->parentWidget() == m_contentView)
        view->setParent(nullptr);
    hide();
}

void FullScreenPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_escapeHandle) {
        // Calling a copy lets the handler replace or clear m_escapeHandle while it runs.
        const auto handle = m_escapeHandle;
        handle();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullScreenPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout does this, so the content widget and its direct children are resized by hand.
    m_contentView->setGeometry(rect());
    for (QWidget* child : m_contentView->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setGeometry(m_contentView->rect());
}
