#pragma once
// An open panel that chooses several files and folders at once. Qt's
// panels choose either files or one folder, so this one is the folder kind
// (which lists files too) with a selection of many, and its Import takes
// whatever is chosen when it all exists. A double click on a folder still
// opens it; Import with a folder chosen imports the folder.

#include <QFileDialog>

class QPushButton;

class FilesAndFoldersDialog : public QFileDialog {
public:
    FilesAndFoldersDialog(QWidget* parent, const QString& title, const QString& start);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool chosenExists() const;
    void lightImport();

    QPushButton* m_import = nullptr;
};
