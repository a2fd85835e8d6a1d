// Makes the projects guide's tutorial movie from the program's own windows:
// a scripted walk through the start window (the browser, a create tile under
// the pointer, the list, a project's context menu) and the editor, each shot
// held and cross-faded, written as H.264 MPEG-4 at the guide's movie size.
// Run once (offscreen) and keep its output small under resources/:
//
//   make_guide_movie <out.mp4>
#include "projects/EditorProjectManager.h"
#include "projects/EditorProjectStoreLink.h"
#include "projects/ProjectsView.h"
#include "shell/BundleInfo.h"
#include "shell/EditorLink.h"
#include "shell/GeneralSettings.h"
#include "shell/MainWindow.h"
#include "shell/ViewController.h"

#include "Core/Project/VEProject.h"
#include "platform/media/AssetWriter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The scenes and the pixel buffers share this size; writeMovie copies whole rows and relies on it.
constexpr int kWidth = 530;
constexpr int kHeight = 298;
constexpr double kFps = 12;

// Handles events for at least `ms` milliseconds, where a plain sleep would hold up timers, layouts
// and repaints.
void pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Lets pending events settle before the grab. The ARGB32 result can be painted on, as the menu
// scene does.
QImage shot(QWidget* window)
{
    pump(80);
    window->repaint();
    return window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The shot fitted into the movie's frame on the windows' dark ground.
QImage framed(const QImage& image)
{
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32);
    frame.fill(QColor(0x18, 0x17, 0x19));
    const QImage fitted = image.scaled(kWidth, kHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&frame);
    painter.drawImage((kWidth - fitted.width()) / 2, (kHeight - fitted.height()) / 2, fitted);
    return frame;
}

// Every scene must be kWidth x kHeight in ARGB32, as framed() makes them, because append copies
// rows without checking. Any writer failure gives false.
bool writeMovie(const QString& path, const std::vector<QImage>& scenes)
{
    auto writer = media::AssetWriter::create(path, media::FileType::MPEG4);
    media::VideoSettings video;
    video.width = kWidth;
    video.height = kHeight;
    video.frameRate = kFps;
    video.averageBitRate = 160000;
    video.maxKeyFrameInterval = int(kFps * 2);
    video.preset = QStringLiteral("slow");
    if (!writer || !writer->addVideoInput(video) || !writer->startWriting())
        return false;
    // 19 frames held (19.2 cut down) and 6 of fade. Six scenes make 6 * 19 + 5 * 6 = 144 frames,
    // 12 seconds.
    const int hold = int(kFps * 1.6);
    const int fade = int(kFps * 0.5);
    int frameNumber = 0;
    auto append = [&](const QImage& image) {
        auto buffer = media::PixelBuffer::create(kWidth, kHeight, media::PixelFormatType::BGRA32);
        buffer->lockBaseAddress();
        // Row by row, because the buffer's rows may be longer than the picture's. On a
        // little-endian machine ARGB32 lies in memory as B, G, R, A, the buffer's order.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(buffer->baseAddress() + size_t(y) * buffer->bytesPerRow(), image.constScanLine(y),
                        size_t(kWidth) * 4);
        buffer->unlockBaseAddress();
        // kFps is a double, so the time is not cut to whole seconds: frame 18 is at 1.5.
        return writer->appendPixelBuffer(buffer, frameNumber++ / kFps);
    };
    for (size_t i = 0; i < scenes.size(); ++i) {
        for (int f = 0; f < hold; ++f)
            if (!append(scenes[i]))
                return false;
        if (i + 1 == scenes.size())
            break;
        for (int f = 1; f <= fade; ++f) {
            // Shares its pixels with the scene until the painter writes to it, which then makes a
            // copy; the scene itself stays unchanged.
            QImage blend = scenes[i];
            QPainter painter(&blend);
            // Runs from 1/7 to 6/7, so no fade frame repeats either held picture.
            painter.setOpacity(double(f) / (fade + 1));
            painter.drawImage(0, 0, scenes[i + 1]);
            painter.end();
            if (!append(blend))
                return false;
        }
    }
    return writer->finishWriting();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_guide_movie <out.mp4>\n");
        return 2;
    }
    // Data, settings and cache go to a temporary folder, deleted when main returns, so the run
    // does not mix with the user's own. The variables must be set before anything asks for these
    // paths, hence before the application object.
    QTemporaryDir home;
    for (const char* place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(place, (home.path() + QLatin1Char('/') + QString::fromLatin1(place)).toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo Editor"));
    // Points at this machine itself, and is set before any window is built.
    BundleInfo::main().contentServerBase = QStringLiteral("http://127.0.0.1:9");
    const QString packages = home.path() + QStringLiteral("/Projects");
    QDir().mkpath(packages);
    GeneralSettings::defaults().setDefaultProjectPath(packages);
    GeneralSettings::defaults().setLanguage(QStringLiteral("English"));

    auto& store = EditorProjectManager::manager();
    const char* names[] = {"Holiday", "Interview", "Birthday", "Tutorial", "Trailer", "Vlog"};
    for (int i = 0; i < 6; ++i) {
        auto project = store.zip_CreateProjectWithName(QString::fromLatin1(names[i]));
        if (!project || !store.zip_SaveProject(project, true))
            return 1;
        // A plain card in a hue of its own, 30 to 280 in steps of 50, saved under the project's
        // ID, which is read before clear().
        QImage thumbnail(320, 180, QImage::Format_RGB32);
        thumbnail.fill(QColor::fromHsv(30 + i * 50, 150, 210));
        QPainter painter(&thumbnail);
        painter.fillRect(QRect(40, 110, 240, 40), QColor(255, 255, 255, 90));
        painter.end();
        thumbnail.save(store.projectThumbImgPath() + QLatin1Char('/') + project->projectID() + QStringLiteral(".png"));
        project->clear();
    }
    // Both links are in place before the main window and its controller are built.
    ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());
    EditorLink::installEngineEditor();

    std::vector<QImage> scenes;
    MainWindow window;
    ViewController controller(&window);
    window.resize(1180, 720);
    window.show();
    auto* browser = window.findChild<ProjectsView*>();
    if (!browser)
        return 1;
    browser->setIsThumbnailMode(true);
    browser->reloadData();
    scenes.push_back(framed(shot(&window)));

    // A create tile under the pointer shows its choices.
    for (QWidget* tile : window.findChildren<QWidget*>(QString(), Qt::FindChildrenRecursively)) {
        // Compares the class name as text, so the type need not be visible here. If the class is
        // renamed nothing matches, and the next scene is shot without the choices.
        if (QString::fromLatin1(tile->metaObject()->className()) == QLatin1String("CreateProjectItem")) {
            // Stands in for a real pointer. sendEvent delivers at once, so the event can live on
            // the stack.
            QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), tile->mapToGlobal(QPointF(20, 20)));
            QCoreApplication::sendEvent(tile, &enter);
            break;
        }
    }
    scenes.push_back(framed(shot(&window)));

    // A project's own menu over the browser.
    QAbstractItemView* grid = nullptr;
    // There is no break, so the last visible view is taken.
    for (QAbstractItemView* view : browser->findChildren<QAbstractItemView*>())
        if (view->isVisible())
            grid = view;
    if (grid) {
        const QPoint at = grid->visualRect(grid->model()->index(1, 0)).center();
        if (QMenu* menu = browser->contextMenuAt(at)) {
            // The menu is never opened: a grab of the window holds only the window and its
            // children. The menu is grabbed on its own and painted in at the point asked for,
            // which is in viewport coordinates and has to be mapped to the window.
            QImage base = shot(&window);
            menu->adjustSize();
            const QImage rows = menu->grab().toImage();
            const QPoint place = grid->viewport()->mapTo(&window, at);
            QPainter painter(&base);
            painter.drawImage(place, rows);
            painter.end();
            scenes.push_back(framed(base));
        }
    }

    // List mode lasts for one shot; the thumbnails are then put back.
    browser->setIsThumbnailMode(false);
    browser->reloadData();
    scenes.push_back(framed(shot(&window)));
    browser->setIsThumbnailMode(true);
    browser->reloadData();

    // The editor on a new project.
    controller.createProject(2);
    // The editor may appear only after more events have run, so this waits up to 5 seconds. If
    // none comes, its scene is left out and the movie is still written.
    QElapsedTimer waited;
    waited.start();
    while (!EditorLink::currentEditViewController() && waited.elapsed() < 5000)
        pump(20);
    if (EditorWindow* editor = EditorLink::currentEditViewController()) {
        editor->resize(1180, 720);
        pump(300);
        scenes.push_back(framed(shot(editor)));
        editor->closeEditor();
        pump(100);
    }
    // Ends on the opening picture, so the last fade leads back to the start and a looping player
    // shows no jump.
    scenes.push_back(scenes.front());

    if (!writeMovie(QString::fromLocal8Bit(argv[1]), scenes)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu scenes written to %s\n", scenes.size(), argv[1]);
    return 0;
}
