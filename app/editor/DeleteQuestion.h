#pragma once
// The editor's question before it deletes what the user picked: a warning over
// the window, with Delete and Cancel, as a sheet of that window.
#include "uikit/Localized.h"

#include <QPushButton>
#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace editor {

// True when the user answers Delete to <text> (already in the interface language).
inline bool askToDelete(QWidget* window, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::NoButton, window);
    QAbstractButton* remove = box.addButton(uikit::localizedString(QStringLiteral("Delete")), QMessageBox::AcceptRole);
    box.addButton(uikit::localizedString(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
    return box.clickedButton() == remove;
}

} // namespace editor
