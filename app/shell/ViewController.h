#pragma once
// The start window's controller: builds its content, decides how a project
// reaches the editor (new, chosen in the browser or the open panel, opened
// from the file manager), hides the start window while an editor it opened is
// open and shows it again when the last one closes, gives the main menu its
// File handlers and recent names, and installs the quit callback used while
// no editor is open.

#include "shell/BaseViewController.h"
#include "shell/ProjectStoreLink.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantList>

#include <memory>

class MainWindow;
class EditorWindow;
class QFileDialog;

class ViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit ViewController(MainWindow* window, QObject* parent = nullptr);
    ~ViewController() override;

    MainWindow* mainWindow() const;
    CreateAreaView* createView() const { return createView_; }
    ProjectsAreaView* projectsView() const { return projectsView_; }
    QWidget* bannerView() const { return bannerView_; }
    const QVariantList& bannerDictArr() const { return bannerDictArr_; }
    void setBannerDictArr(const QVariantList& items) { bannerDictArr_ = items; }

    void reloadProjects();
    void loadAspectType();
    void updateLanguage();
    void LerminateReplyHandle();
    void showVEConnectWindow();
    void loadBannerData();
    void loadBannerActivityView();
    void fileOpen();
    // Loads a package and hands the result, also none, to the browser's open handler.
    void loadProjectWithZipFilePath(const QString& path);
    // A package handed over by the file manager or a second instance: opens an
    // editor without touching the start window; a package that cannot be read
    // is reported and opens nothing.
    void openDocument(const QString& path);
    void windowDidBecomeMain();
    void window_close();

    // The banner entries of a server answer that are on now.
    static QVariantList activeBannerEntries(const QVariant& answer, const QDateTime& now);
    // The first five recent names, the empty text for a record without one.
    static QStringList recentNames();

    // The handlers the create area and the browser call.
    void createProject(int aspectType);
    void openProject(const std::shared_ptr<VEProject>& project);
    void returnToStart();

signals:
    // A package could not be read (the message was shown).
    void packageFailed(const QString& path);

protected:
    // The start window becoming the active window reloads the browser.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void reportUnreadablePackage(const QString& path);

    QPointer<MainWindow> window_;
    QPointer<CreateAreaView> createView_;
    QPointer<ProjectsAreaView> projectsView_;
    QPointer<QWidget> bannerView_;
    QVariantList bannerDictArr_;
    // The banner list is asked for once the start window has first painted.
    bool bannerRequested_ = false;
    static constexpr int kBannerDelayMs = 100;
    QPointer<QFileDialog> openPanel_;
};
