#include "uikit/EditShortcuts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

namespace uikit {

bool isEditShortcut(const QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    const int key = event->key();
    return key == Qt::Key_X || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_A;
}

bool performEditShortcut(QLineEdit* field, const QKeyEvent* event)
{
    if (!field || !isEditShortcut(event))
        return false;
    switch (event->key()) {
    case Qt::Key_X:
        field->cut();
        return true;
    case Qt::Key_C:
        field->copy();
        return true;
    case Qt::Key_V: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasText())
            return false;
        field->paste();
        return true;
    }
    default:
        field->selectAll();
        return true;
    }
}

} // namespace uikit
