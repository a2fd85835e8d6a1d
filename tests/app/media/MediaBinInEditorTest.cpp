// The media bin in the editor window, on an X server (run under Xvfb with
// QT_QPA_PLATFORM=xcb): a video, a picture, a GIF and a sound imported
// through the bin's file dialog become four tiles with their pictures; the
// video's tile dragged onto the timeline becomes a clip at the drop time;
// the video's file moved to another folder shows the tile missing, and the
// missing-file sheet's Relocate with the file dialog points the item and the
// clip at the moved file. With TAVLO_SHOT_DIR set the window is saved there
// at each step ("bin-*.png").
#include "editor/EditViewController.h"
#include "editor/EditWindow.h"
#include "media/FileRelocateWindow.h"
#include "media/MediaEmptyView.h"
#include "media/MediaListView.h"
#include "projects/TLMediaSource.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "editing/ProjectEditManager.h"
#include "editing/VEUndoRedoManager.h"
#include "projects/EditorProjectManager.h"
#include "projects/ImportMediaAlertWindow.h"
#include "projects/ProjectEditorState.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"
#include "timeline/TimelineGeometry.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackManagerView.h"
#include "timeline/TrackView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The window, or with `screen` the whole screen (a sheet is a window of its own).
void saveShot(QWidget* window, const char* name, bool screen = false)
{
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (dir.isEmpty())
        return;
    const QPixmap shot = screen ? window->screen()->grabWindow(0, 0, 0, window->width(), window->height()) : window->grab();
    shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

void send(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(target->mapTo(target->window(), local)),
                      QPointF(target->mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Posts a pointer event at a global position; the drag's own loop reads it.
void postPointer(QWidget* anywhere, QEvent::Type type, QPoint global)
{
    const QPointF local = anywhere->mapFromGlobal(QPointF(global));
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(anywhere, new QMouseEvent(type, local, anywhere->mapTo(anywhere->window(), local),
                                                          QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier));
}

// The shown file dialog of the window, once it is up.
QFileDialog* shownDialog(QWidget* window)
{
    QFileDialog* shown = nullptr;
    testsupport::pumpMainUntil(
        [&] {
            for (QFileDialog* dialog : window->findChildren<QFileDialog*>())
                if (dialog->isVisible())
                    shown = dialog;
            return shown != nullptr;
        },
        5);
    return shown;
}

// Types the names into the dialog's name field, as a user would, and
// answers as Return does. (The Open button is not pressed: it is enabled
// only once the dialog's model has listed the folder, which it does in its
// own time.)
void choose(QFileDialog* dialog, const QString& folder, const QStringList& names)
{
    dialog->setDirectory(folder);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    QStringList quoted;
    for (const QString& name : names)
        quoted << u'"' + name + u'"';
    field->setText(names.size() == 1 ? names.front() : quoted.join(u' '));
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "accept"));
    EXPECT_FALSE(dialog->isVisible());
}

std::shared_ptr<TLMediaSource> itemNamed(const MediaListView* bin, const QString& name, int* row = nullptr)
{
    for (size_t i = 0; i < bin->sourceArrM().size(); ++i)
        if (bin->sourceArrM()[i]->fileName == name) {
            if (row)
                *row = int(i);
            return bin->sourceArrM()[i];
        }
    return nullptr;
}

// Whether the tile's picture area shows colour: a thumbnail or a kind's
// square does, the grey sign of a missing file does not.
bool tileShowsAPicture(MediaListView* bin, int row)
{
    QListWidget* grid = bin->listCollectionView();
    const QRect tile = grid->visualItemRect(grid->item(row));
    const QImage shot = grid->viewport()->grab(tile.adjusted(4, 4, -4, -40)).toImage();
    int coloured = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (QColor(shot.pixel(x, y)).hsvSaturation() > 80 && QColor(shot.pixel(x, y)).value() > 40)
                ++coloured;
    return coloured > 200;
}

} // namespace

TEST(MediaBinInEditor, ImportDragToTheTimelineAndRelocateAMovedFile)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    // The widget dialog, whatever desktop the machine has, so the test can type into it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);

    const QDir folder(testsupport::makeTempFolder(QStringLiteral("bin")));
    mediafixture::Options movie;
    movie.width = 160;
    movie.height = 90;
    movie.frames = 75;
    const QString video = mediafixture::make(QStringLiteral("quay"), QStringLiteral("mp4"), movie);
    mediafixture::Options spin;
    spin.width = 80;
    spin.height = 48;
    spin.frames = 6;
    spin.audio = false;
    const QString gif = mediafixture::make(QStringLiteral("spin"), QStringLiteral("gif"), spin);
    mediafixture::Options tone;
    tone.video = false;
    tone.frames = 40;
    const QString sound = mediafixture::make(QStringLiteral("gull"), QStringLiteral("wav"), tone);
    ASSERT_FALSE(video.isEmpty());
    ASSERT_FALSE(gif.isEmpty());
    ASSERT_FALSE(sound.isEmpty());
    ASSERT_TRUE(QFile::copy(video, folder.filePath(QStringLiteral("quay.mp4"))));
    ASSERT_TRUE(QFile::copy(gif, folder.filePath(QStringLiteral("spin.gif"))));
    ASSERT_TRUE(QFile::copy(sound, folder.filePath(QStringLiteral("gull.wav"))));
    QImage still(120, 68, QImage::Format_RGB32);
    still.fill(QColor(200, 90, 30));
    ASSERT_TRUE(still.save(folder.filePath(QStringLiteral("crane.png"))));

    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Bin on screen"));
    ASSERT_TRUE(project);
    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(1, VETrackTypeVideo);
    project->addTrackAtIndex(2, VETrackTypeVideo);
    VEUndoRedoManager::shareInstance().clearActions();
    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1400, 900);
    controller->editWindow()->show();
    controller->setSourceType(1);
    testsupport::pumpMainFor(0.5);
    MediaListView* bin = controller->mediaListView();
    ASSERT_NE(bin, nullptr);
    ASSERT_TRUE(bin->isVisible());
    bin->setIsThumbnailMode(true);
    QWidget* window = controller->editWindow();

    // 1. Import: the empty bin's import button, the dialog, four names typed in.
    ASSERT_TRUE(bin->isEmptyViewShown());
    QPushButton* importButton = nullptr;
    for (QPushButton* button : bin->mediaEmptyView()->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == QStringLiteral("+"))
            importButton = button;
    ASSERT_NE(importButton, nullptr);
    importButton->click();
    QFileDialog* dialog = shownDialog(window);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, folder.path(),
           {QStringLiteral("quay.mp4"), QStringLiteral("crane.png"), QStringLiteral("spin.gif"),
            QStringLiteral("gull.wav")});
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] {
            return controller->needFetchMediaSources().empty() && !controller->importProgressWindow() &&
                bin->sourceArrM().size() == 4 && itemNamed(bin, "quay.mp4") &&
                !itemNamed(bin, "quay.mp4")->thumbImg.isNull();
        },
        30));
    testsupport::pumpMainFor(0.3);
    saveShot(window, "bin-1-imported.png");
    std::map<QString, int> kinds;
    for (const auto& item : bin->sourceArrM())
        kinds[item->fileName] = item->sourceType;
    EXPECT_EQ(kinds, (std::map<QString, int>{{"crane.png", 2}, {"gull.wav", 3}, {"quay.mp4", 1}, {"spin.gif", 2}}));
    for (const QString name : {"quay.mp4", "crane.png", "spin.gif", "gull.wav"}) {
        int row = -1;
        ASSERT_TRUE(itemNamed(bin, name, &row));
        EXPECT_TRUE(tileShowsAPicture(bin, row)) << name.toStdString();
    }
    // The picture's thumbnail keeps its sides' ratio.
    EXPECT_EQ(itemNamed(bin, "crane.png")->thumbImg.size(), QSize(384, 218));

    // 2. The picture's tile dragged onto video row 1 lands at 0, as a project's first clip
    //    does; then the video's onto row 2, 1.5 s in, lands at the drop time.
    QListWidget* grid = bin->listCollectionView();
    TrackContentView* content = controller->trackManagerView()->trackView()->trackContentView();
    auto dragTile = [&](const QString& name, int trackRow, double time) {
        int row = -1;
        ASSERT_TRUE(itemNamed(bin, name, &row));
        const double w = ProjectEditManager::projectEditManager().widthOfSeconds();
        ASSERT_GT(w, 0);
        const QPoint press = grid->visualItemRect(grid->item(row)).center();
        // The content's frames are bottom-left; the point is the middle of the row.
        const QPoint target = content->mapToGlobal(
            QPoint(int(std::lround(time * w)),
                   int(content->height() - timeline::kRowHeight * (trackRow + 0.5) - timeline::kVideoRowLift)));
        QTimer::singleShot(150, bin, [&, press, target] {
            const QPoint from = grid->viewport()->mapToGlobal(press + QPoint(8, 8));
            for (int i = 1; i <= 12; ++i)
                postPointer(bin, QEvent::MouseMove, from + (target - from) * i / 12);
            postPointer(bin, QEvent::MouseButtonRelease, target);
        });
        const size_t before = project->allSources().size();
        send(grid->viewport(), QEvent::MouseButtonPress, press, Qt::LeftButton);
        send(grid->viewport(), QEvent::MouseMove, press + QPoint(8, 8), Qt::LeftButton);
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return project->allSources().size() == before + 1; }, 5))
            << name.toStdString();
        testsupport::pumpMainFor(0.3);
    };
    auto clipOf = [&](const QString& path) {
        for (const auto& clip : project->allSources())
            if (clip->filePath() == path)
                return clip;
        return std::shared_ptr<VESource>();
    };
    dragTile("crane.png", 1, 3);
    const auto picture = clipOf(itemNamed(bin, "crane.png")->filePath);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->trackIndex(), 1);
    EXPECT_EQ(picture->startTime(), 0);
    int videoRow = -1;
    const auto videoItem = itemNamed(bin, "quay.mp4", &videoRow);
    const QString videoPath = videoItem->filePath;
    const double w = ProjectEditManager::projectEditManager().widthOfSeconds();
    dragTile("quay.mp4", 2, 1.5);
    const auto clip = clipOf(videoPath);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->trackIndex(), 2);
    EXPECT_NEAR(clip->startTime(), 1.5, 1.0 / w + 1e-9);
    // The video's size differs from the project's: the project keeps its own.
    ImportMediaAlertWindow* question = nullptr;
    testsupport::pumpMainUntil(
        [&] {
            for (ImportMediaAlertWindow* shown : window->findChildren<ImportMediaAlertWindow*>())
                if (shown->isVisible())
                    question = shown;
            return question != nullptr;
        },
        2);
    if (question)
        question->keepBtnClicked();
    saveShot(window, "bin-2-dropped.png");

    // 3. The file moves to another folder: the tile shows it missing.
    const QDir moved(testsupport::makeTempFolder(QStringLiteral("moved")));
    const QString movedPath = moved.filePath(QStringLiteral("quay.mp4"));
    ASSERT_TRUE(QFile::rename(videoPath, movedPath));
    bin->reloadData();
    testsupport::pumpMainFor(0.3);
    EXPECT_TRUE(videoItem->isFileNoteExit);
    EXPECT_FALSE(tileShowsAPicture(bin, videoRow));
    saveShot(window, "bin-3-missing.png", true);

    // 4. A press on the missing tile asks where the file went; Relocate and the dialog answer.
    const QPoint press = grid->visualItemRect(grid->item(videoRow)).center();
    send(grid->viewport(), QEvent::MouseButtonPress, press, Qt::LeftButton);
    send(grid->viewport(), QEvent::MouseButtonRelease, press, Qt::NoButton);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return bin->fileRelocateWindow() != nullptr; }, 3));
    FileRelocateWindow* sheet = bin->fileRelocateWindow();
    testsupport::pumpMainFor(0.2);
    saveShot(window, "bin-4-sheet.png", true);
    sheet->relocateBtn()->click();
    EXPECT_FALSE(MediaListView::isRelocateSheetOpen());
    dialog = shownDialog(window);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, moved.path(), {QStringLiteral("quay.mp4")});
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return clip->filePath() == movedPath && !controller->importProgressWindow(); }, 20))
        << "item " << videoItem->filePath.toStdString() << " clip " << clip->filePath().toStdString();
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(videoItem->filePath, movedPath);
    EXPECT_FALSE(videoItem->isFileNoteExit);
    EXPECT_NEAR(videoItem->sourceDuration, 3.0, 0.1);
    EXPECT_TRUE(tileShowsAPicture(bin, videoRow));
    saveShot(window, "bin-5-relocated.png");

    controller->close();
    testsupport::pumpMainFor(0.05);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VEUndoRedoManager::shareInstance().clearActions();
}
