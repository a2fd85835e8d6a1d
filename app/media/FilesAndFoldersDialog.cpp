/*
 * Bends Qt's own file dialog into choosing files and folders together by reaching for its inner
 * widgets by object name. A change of the selection or of the name field, and a dimming of the
 * Import button, queue lightImport, which lights the button again after Qt has dimmed it. accept()
 * applies the same existence test before closing.
 */
#include "media/FilesAndFoldersDialog.h"

#include "media/MediaText.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <set>

FilesAndFoldersDialog::FilesAndFoldersDialog(QWidget* parent, const QString& title, const QString& start)
    : QFileDialog(parent, title, start)
{
    // Needed for the lookups below: a native panel has no child widgets to find.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, false);
    setLabelText(QFileDialog::Accept, mediaText(QStringLiteral("Import")));
    // Qt's own words of the file kind, not the folder kind's "Directory:".
    setLabelText(QFileDialog::FileName, QCoreApplication::translate("QFileDialog", "File &name:"));
    // The folder kind dims its button whenever a file is chosen; lit
    // again once Qt has had its say, whenever all that is chosen exists.
    const auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    m_import = box ? box->button(QDialogButtonBox::Open) : nullptr;
    // Queued, so it runs from the event loop after Qt's own handlers of the same change.
    const auto lightLater = [this] { QMetaObject::invokeMethod(this, [this] { lightImport(); }, Qt::QueuedConnection); };
    std::set<QItemSelectionModel*> selections;
    for (auto* view : findChildren<QAbstractItemView*>()) {
        if (view->objectName() != QLatin1String("listView") && view->objectName() != QLatin1String("treeView"))
            continue;
        // Follows setFileMode, which puts the views in single selection for a folder.
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (selections.insert(view->selectionModel()).second)
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, lightLater);
    }
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, lightLater);
    if (m_import)
        m_import->installEventFilter(this);
}

void FilesAndFoldersDialog::accept()
{
    // QDialog::accept() is called directly, past QFileDialog's own accept, so the filesSelected
    // signal is not sent; read selectedFiles() instead. A missing path leaves the dialog open.
    if (chosenExists())
        QDialog::accept();
}

bool FilesAndFoldersDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts to dimming alone, so lighting the button does not trigger another round.
    if (watched == m_import && event->type() == QEvent::EnabledChange && !m_import->isEnabled())
        QMetaObject::invokeMethod(this, [this] { lightImport(); }, Qt::QueuedConnection);
    return QFileDialog::eventFilter(watched, event);
}

bool FilesAndFoldersDialog::chosenExists() const
{
    const QStringList chosen = selectedFiles();
    return !chosen.isEmpty() &&
           std::all_of(chosen.begin(), chosen.end(), [](const QString& path) { return QFileInfo::exists(path); });
}

void FilesAndFoldersDialog::lightImport()
{
    if (m_import && !m_import->isEnabled() && chosenExists())
        m_import->setEnabled(true);
}
