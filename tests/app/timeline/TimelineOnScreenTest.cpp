// The timeline in a real window (run under Xvfb with the xcb platform): a
// media file dragged in from a file manager stand-in (a QDrag of the file's
// URL), a clip dragged to another row where it snaps to a neighbour's end,
// and a trim of both its edges. The test stands in for the editor: it turns
// the timeline's reports into edits through the edit service. With
// TAVLO_SHOT_DIR set, the window is saved after each step.

#include "DropsTo.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackManagerView.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackView.h"

#include "editing/ProjectEditManager.h"

#include "Core/Project/VESourceInfo.h"

#include "TimelineFixture.h"
#include "support/MediaFixture.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <thread>

using timelinefixture::clipOn;
using timelinefixture::makeProject;
using timelinefixture::mouseAt;

namespace {

ProjectEditManager& service()
{
    return ProjectEditManager::projectEditManager();
}

void saveShot(QWidget& window, const char* name)
{
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// A pointer event at a point of the screen, to a widget that may have moved since the press.
void send(QWidget* widget, QEvent::Type type, QPointF global)
{
    auto event = mouseAt(widget, type, widget->mapFromGlobal(global));
    QApplication::sendEvent(widget, &event);
}

// Posts a pointer event at a global position; the drag's own loop reads it.
void postPointer(QWidget* anywhere, QEvent::Type type, QPoint global)
{
    const QPointF local = anywhere->mapFromGlobal(QPointF(global));
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QCoreApplication::postEvent(anywhere, new QMouseEvent(type, local, anywhere->mapTo(anywhere->window(), local),
                                                          QPointF(global), Qt::LeftButton, buttons, Qt::NoModifier));
}

} // namespace

TEST(TimelineOnScreen, AFileDropAMoveThatSnapsAndATrimOfBothEdgesEditTheProject)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    // Rows: audio 0, video 1 to 3.
    auto project = makeProject(1, 3, 25);
    auto moved = clipOn(project, 1, 2, 3);
    moved->info()->setOriginalDuration(10);
    auto neighbour = clipOn(project, 2, 6, 2);
    const QString file = mediafixture::make(QStringLiteral("dropped"), QStringLiteral("mp4"));
    ASSERT_FALSE(file.isEmpty());

    TrackManagerView view;
    view.setFrame(QRectF(0, 0, 1100, 440));
    view.move(0, 0);
    view.setProject(project);
    view.show();
    view.updateTrackWithZoom(0.65, 3, false);
    testsupport::pumpMainFor(0.5);

    // The editor's side: each report at its end becomes an edit.
    std::shared_ptr<VESource> added;
    DropsTo dropsTo([&](const auto*, const std::shared_ptr<VETrackItem>& track, const TimelineDragPayload& payload,
                        double time, const auto&) {
        service().addSourceWithFilePath(payload.filePath(), track, 0, time, QString(), false,
                                        [&](bool ok, const auto& clips, auto...) {
                                            if (ok && !clips.empty()) {
                                                added = clips.front();
                                                view.addSources(clips);
                                            }
                                        });
    });
    view.setDelegate(&dropsTo);
    view.handlers.sourceViewMoveHnadle = [&](TrackManagerView*, const std::shared_ptr<VESource>& s, double start,
                                             int64_t row, int64_t state) {
        if (state == 3)
            service().moveSource(s, {}, start, s->trackIndex(), row, false, [&](bool, auto...) { view.reloadData(); });
    };
    view.handlers.sourceViewTrimHnadle = [&](TrackManagerView*, const std::shared_ptr<VESource>& s, double start,
                                             double trim, double duration, int64_t state) {
        if (state == 3)
            service().trimSource(s, start, trim, duration, false, [&](bool, auto...) { view.updateSources({s}); });
    };
    const double w = service().widthOfSeconds();
    ASSERT_GT(w, 0);

    // 1. The file is dragged from a stand-in file manager window onto row 3, 5 s in.
    QWidget fileManager;
    fileManager.setGeometry(0, 460, 200, 100);
    fileManager.show();
    testsupport::pumpMainFor(0.3);
    auto* content = view.trackView()->trackContentView();
    const QPoint target = content->mapToGlobal(QPoint(int(5 * w), content->height() - (3 * 76 + 40)));
    auto* drag = new QDrag(&fileManager);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    drag->setMimeData(data);
    QTimer::singleShot(100, &fileManager, [&] {
        const QPoint from = fileManager.mapToGlobal(QPoint(50, 50));
        for (int i = 1; i <= 10; ++i)
            postPointer(&fileManager, QEvent::MouseMove, from + (target - from) * i / 10);
        postPointer(&fileManager, QEvent::MouseButtonRelease, target);
    });
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    testsupport::pumpMainFor(0.5);
    EXPECT_EQ(action, Qt::CopyAction);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->filePath(), file);
    EXPECT_EQ(added->trackIndex(), 3);
    EXPECT_NEAR(added->startTime(), 5, 1.0 / w + 1e-9);
    saveShot(view, "timeline-drop.png");

    // 2. The clip on row 1 is dragged up a row and right, its start 6 points past the neighbour's end (8 s).
    auto* clipView = view.trackView()->sourceViewFor(moved);
    ASSERT_NE(clipView, nullptr);
    const QPointF grip = clipView->mapToGlobal(QPointF(clipView->width() / 2.0, 38));
    const QPointF shift((8 - 2) * w + 6, -76);
    send(clipView, QEvent::MouseButtonPress, grip);
    for (int i = 1; i <= 8; ++i)
        send(clipView, QEvent::MouseMove, grip + shift * i / 8.0);
    saveShot(view, "timeline-move.png");
    send(clipView, QEvent::MouseButtonRelease, grip + shift);
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(moved->trackIndex(), 2);
    EXPECT_NEAR(moved->startTime(), 8.0, 1e-9);

    // 3. Its head trimmed 0.5 s in, then its tail 0.5 s in.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    clipView = view.trackView()->sourceViewFor(moved);
    ASSERT_NE(clipView, nullptr);
    const QPointF head = clipView->mapToGlobal(QPointF(10, 38));
    send(clipView, QEvent::MouseButtonPress, head);
    for (int i = 1; i <= 5; ++i)
        send(clipView, QEvent::MouseMove, head + QPointF(0.5 * w * i / 5, 0));
    send(clipView, QEvent::MouseButtonRelease, head + QPointF(0.5 * w, 0));
    testsupport::pumpMainFor(0.3);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    clipView = view.trackView()->sourceViewFor(moved);
    ASSERT_NE(clipView, nullptr);
    const QPointF tail = clipView->mapToGlobal(QPointF(clipView->width() - 10, 38));
    send(clipView, QEvent::MouseButtonPress, tail);
    for (int i = 1; i <= 5; ++i)
        send(clipView, QEvent::MouseMove, tail - QPointF(0.5 * w * i / 5, 0));
    send(clipView, QEvent::MouseButtonRelease, tail - QPointF(0.5 * w, 0));
    testsupport::pumpMainFor(0.3);
    EXPECT_NEAR(moved->startTime(), 8.5, 1e-6);
    EXPECT_NEAR(moved->trimLocation(), 0.5, 1e-6);
    EXPECT_NEAR(moved->duration(), 2.0, 1e-6);
    EXPECT_EQ(view.trackView()->sourceViewFor(moved)->frame(),
              view.trackView()->frameForSource(*moved));
    saveShot(view, "timeline-trim.png");
}
