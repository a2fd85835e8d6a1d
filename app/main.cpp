#include "airplay/ShellReceiverLink.h"
#include "editing/EditorUndoHistoryLink.h"
#include "editor/EditViewController.h"
#include "media/TLDataManager.h"
#include "projects/EditorProjectStoreLink.h"
#include "shell/AppActions.h"
#include "shell/AppDelegate.h"
#include "shell/EditorLink.h"
#include "shell/GeneralSettings.h"
#include "shell/MainWindow.h"
#include "shell/ProjectStoreLink.h"
#include "shell/ReportExceptionApplication.h"
#include "shell/SingleInstance.h"
#include "shell/ViewController.h"

#include "Core/Project/VEProject.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"

#include <QBuffer>
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPluginLoader>
#include <QSvgRenderer>
#include <QtPlugin>
#include <QSystemTrayIcon>
#include <QTimer>

#include <future>
#include <thread>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

// HEIC photos read through every image reader of the program.
Q_IMPORT_PLUGIN(HeifImagePlugin)

namespace {

// The icon theme is searched for the application's icon once the first
// window has painted: the search reads the index of the theme and of each of
// its parents, which held up the first frame by about 8 ms. When the theme
// has the icon, it takes the place of our own in every window.
class ThemeIconAfterFirstPaint : public QObject {
public:
    ThemeIconAfterFirstPaint() { qApp->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                const QIcon themed = QIcon::fromTheme(QStringLiteral("tavlo-editor"), QIcon());
                if (!themed.isNull())
                    QApplication::setWindowIcon(themed);
            });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    ReportExceptionApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo Editor"));
    QApplication::setOrganizationName(QStringLiteral("Tavlo"));
    QApplication::setDesktopFileName(QStringLiteral("tavlo-editor"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Opening or creating a project shows the editor window on it.
    EditViewController::installAsShellEditor();

    // Project packages given on the command line (the desktop entry's %F).
    QStringList files;
    for (const QString& argument : application.arguments().mid(1)) {
        if (!argument.startsWith(QLatin1Char('-')))
            files.append(argument);
    }
    SingleInstance instance;
    if (instance.handToRunningInstance(files))
        return 0;
    // The settings file is read on a thread of its own while the window is
    // made and goes to the window manager: with a thousand projects in its
    // index it is half a megabyte. Nothing asks for a setting before the
    // window is mapped; the first use (the language table, just after) waits
    // until it is read, and it is read once. Begun beside the making of the
    // application object, the reading slowed that by 1.5-2.5 ms, and the
    // window mapped that much later; a start that hands its packages on
    // reads no settings. The thread is joined when main returns.
    std::jthread readSettings([] { foundation::UserDefaults::standardUserDefaults(); });
    // Fontconfig's configuration (the files under /etc/fonts, 8-9 ms) is read
    // on a thread of its own, while the window goes to the window manager.
    // Nothing asks for a font before the window's content is laid out; the
    // thread is joined then, so every later use of fontconfig, on any thread,
    // comes after the reading. Begun beside the application object's making,
    // it slowed that by 2-3 ms, longer than the window then waited for it;
    // a start that hands its packages on reads no fonts at all.
    std::jthread readFontConfiguration([] { FcInit(); });

    // Every window carries the icon the desktop entry names: our own drawing
    // from the start, and the theme's once the first window has painted. Our
    // drawing is drawn on a thread of its own at the sizes the window system
    // is given (the window waited for it to be read and drawn at each).
    std::future<std::vector<QImage>> ownIconPictures = std::async(std::launch::async, [] {
        QSvgRenderer drawing(
            foundation::Resources::pathForResource(QStringLiteral("icons/tavlo-editor"), QStringLiteral("svg")));
        std::vector<QImage> pictures;
        for (const int side : {16, 32, 64, 128}) {
            QImage picture(drawing.defaultSize().scaled(side, side, Qt::KeepAspectRatio),
                           QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            drawing.render(&painter);
            painter.end();
            pictures.push_back(std::move(picture));
        }
        return pictures;
    });
    // The start window lists, creates and opens projects through the project store.
    ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());
    // The menus' Undo and Redo and the projects' renames reach the edits' history; the receiver reports its
    // senders to the shell.
    UndoHistoryLink::install(std::make_unique<EditorUndoHistoryLink>());
    RenameUndoLink::install(std::make_unique<EditorRenameUndoLink>());
    AirplayReceiverLink::install(std::make_unique<airplay::ShellReceiverLink>());
    ThemeIconAfterFirstPaint themeIcon;
    // The window goes to the window manager as a frame, before anything is
    // laid out or written in it: the mapping overlaps the reading of the
    // fonts and the building of the content, which is all there before the
    // event loop reaches the window's first paint.
    MainWindow window{MainWindow::FrameOnly{}};
    window.showNormal();
    // A platform may offer the X11 interface with no connection behind it (offscreen without a display).
    if (auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        xcb_flush(x11->connection());
    instance.listen([](const QStringList& paths) {
        if (paths.isEmpty())
            AppActions::showMainWindow();
        else
            AppDelegate::shared().openFiles(paths);
    });
    GeneralSettings::defaults().installLanguageTable();
    readFontConfiguration.join();
    // Loaded on a thread of their own while the window is built, which
    // waited on both before it mapped: the image format plugins (the menu
    // bar's style icon is read through every one of them) and the font
    // database (the first text fills it). Whichever thread comes first
    // loads each, once, under Qt's locks; the thread is joined when main
    // returns. The one plugin linked into the program is made first, here:
    // Qt makes a linked plugin the first time it is asked for, with no lock,
    // and the menu bar's icons ask for it on this thread while that one
    // asks for every plugin.
    QPluginLoader::staticInstances();
    std::jthread preload([] {
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_ARGB32).save(&out, "PNG");
        QBuffer in(&png);
        QImageReader(&in).format(); // told by its bytes: every plugin is asked
        QFontDatabase::families();
    });
    QIcon ownIcon;
    for (const QImage& picture : ownIconPictures.get())
        ownIcon.addPixmap(QPixmap::fromImage(picture));
    QApplication::setWindowIcon(ownIcon);
    window.buildContent();
    ViewController controller(&window);
    AppDelegate& delegate = AppDelegate::shared();
    delegate.setWindow(&window, &controller);
    QObject::connect(&window, &MainWindow::closedByUser, [] {
        // Without a tray item nothing would be left to reach the application by.
        if (!QSystemTrayIcon::isSystemTrayAvailable() && !EditorLink::currentEditViewController())
            AppActions::terminate();
    });
    delegate.applicationDidFinishLaunching();
    if (!files.isEmpty())
        QTimer::singleShot(0, [files] { AppDelegate::shared().openFiles(files); });

    const int result = application.exec();
    // Rewrites still waiting for the main queue or the disk: the last edit is kept.
    VEProject::flushAllScheduledSaves();
    TLDataManager::finishSaving();
    // Pictures still being made on the global queue (a filter's preview, a
    // thumbnail) are let finish before the application object and Qt's
    // plugins go, for a while.
    foundation::waitForGlobalQueue(std::chrono::seconds(2));
    return result;
}
