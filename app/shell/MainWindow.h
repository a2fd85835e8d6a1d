#pragma once
// The start window: the information column (logo, name, "Open Project",
// banner), the create area and the project browser, under the shared menu bar.
// The window the process opens is registered as the shared start window.

#include "uikit/BackingStorePrefault.h"

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QPushButton;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    // The frame alone (title, size, background), for a start that maps it
    // before anything in it is laid out: buildContent() builds the rest, once.
    struct FrameOnly {};
    explicit MainWindow(FrameOnly, QWidget* parent = nullptr);
    ~MainWindow() override;
    void buildContent();
    static const char* backgroundColorName() { return "#181719"; }
    // The registered start window, or null.
    static MainWindow* mainWindow();
    // Does nothing: packages open through the start window's controller.
    void openZipProjectWithPath(const QString&) {}

    QWidget* appInfoView() const { return appInfoView_; }
    QLabel* logoImg() const { return logoImg_; }
    QLabel* appNameLbl() const { return appNameLbl_; }
    QPushButton* openFilesBtn() const { return openFilesBtn_; }
    QWidget* seplineView() const { return seplineView_; }
    QWidget* createBGView() const { return createBGView_; }
    QWidget* projectListBGView() const { return projectListBGView_; }
    // Sets the background colour at the given opacity.
    void setBackgroundColor(const QColor& color);

signals:
    // The user closed the window (it is only hidden).
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    QWidget* appInfoView_ = nullptr;
    QLabel* logoImg_ = nullptr;
    QLabel* appNameLbl_ = nullptr;
    QPushButton* openFilesBtn_ = nullptr;
    QWidget* seplineView_ = nullptr;
    QWidget* createBGView_ = nullptr;
    QWidget* projectListBGView_ = nullptr;
    // Its first frame draws into memory touched ahead on workers.
    uikit::BackingStorePrefault prefault_{this};
};
