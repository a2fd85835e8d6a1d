// The editor's timeline on a long project: a thousand clips on five tracks
// (two sound rows, three video rows), offscreen. Timed, each with the paint
// of the visible timeline that follows it: the first layout (the project set
// on a shown timeline), a zoom step, a one-page scroll, and one step of a
// clip's drag-move. The floor, in the same run: one widget painting the same
// number of rectangles with their titles.
//
//   bench_timeline [--clips N] [--runs R] [--zoom Z] [--shot DIR]
//
// With --shot, the timeline of the first run is saved after its first
// layout, its zoom step and its scroll ("first.png", "zoom.png", "scroll.png").
//
// The first layout is at the timeline's opening zoom (0.5); the other steps
// start from zoom Z (default 0.5), set untimed before them.
//
// Last line: clips=N runs=R zoom=Z clip_views=V slot_views=S widgets=W first_layout_ms=.. zoom_ms=.. scroll_ms=.. drag_ms=.. floor_ms=..
// then the same steps in the main thread's processor time (cpu_first_ms=.. .. cpu_floor_ms=..), which a
// loaded machine disturbs far less than the clock.

#include "timeline/TrackManagerView.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackTransitionView.h"
#include "timeline/TrackView.h"

#include "editing/ProjectEditManager.h"

#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The block's time by the clock; its processor time goes to `cpu`.
double timeMs(const std::function<void()>& block, std::vector<double>& cpu)
{
    QElapsedTimer timer;
    const double cpuStart = threadCpuMs();
    timer.start();
    block();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    cpu.push_back(threadCpuMs() - cpuStart);
    return ms;
}

// The events posted so far (layouts, deferred deletes of the views that
// left sight, the strips' first fill), handled as a turn of the window's
// event loop would.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the window does after an interaction: its posted events, then the
// paint of the widget, into an image.
QImage paint(QWidget& widget)
{
    settle();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
    return image;
}

std::shared_ptr<VEProject> makeProject(int clips, const QString& folder)
{
    auto project = VEProject::init(); // one video track
    project->setProjectPath(folder);
    project->setVideoSize(QSizeF(1920, 1080));
    project->setFps(25);
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(3, VETrackTypeVideo);
    project->addTrackAtIndex(4, VETrackTypeVideo);
    VEProjectManager::defaultManager()->setCurrentProject(project);
    for (int i = 0; i < clips; ++i) {
        const int64_t track = i % 5;
        const double start = double(i / 5) * 3.5;
        std::shared_ptr<VESource> clip;
        if (track < 2)
            clip = std::make_shared<VEAudioSource>();
        else if (track == 4)
            clip = std::make_shared<VETextSource>();
        else
            clip = std::make_shared<VEVideoSource>();
        clip->setDuration(3);
        clip->setTrackIndex(track);
        project->addSource(clip, start, track, VEProject::kHandleTypeOverwrite, {});
    }
    return project;
}

// One widget painting N titled rectangles, laid out as the clips are.
class Floor : public QWidget {
public:
    explicit Floor(int count) : m_count(count) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int i = 0; i < m_count; ++i) {
            const QRectF r(double(i / 5) * 3.5 * 40, double(i % 5) * 76, 120, 76);
            painter.fillRect(r, QColor(60, 90, 160));
            painter.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Clip %1").arg(i));
        }
    }

private:
    int m_count;
};

void mouse(QWidget* widget, QEvent::Type type, QPointF local)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local), Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", QDir(scratch.path()).filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", QDir(scratch.path()).filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", QDir(scratch.path()).filePath(QStringLiteral("cache")).toUtf8());
    QApplication app(argc, argv);
    int clips = 1000;
    int runs = 15;
    double startZoom = 0.5;
    QString shots;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--clips"))
            clips = std::max(5, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--zoom"))
            startZoom = std::clamp(std::atof(argv[++i]), 0.0, 0.95);
        else if (!std::strcmp(argv[i], "--shot"))
            shots = QString::fromLocal8Bit(argv[++i]);
    }
    // Saved outside the timed blocks.
    auto shot = [&](int run, QWidget& view, const char* name) {
        if (run == 0 && !shots.isEmpty())
            paint(view).save(QDir(shots).filePath(QString::fromLatin1(name)));
    };
    auto project = makeProject(clips, QDir(scratch.path()).filePath(QStringLiteral("project")));

    std::vector<double> first, zoom, scroll, drag, floor;
    std::vector<double> cpuFirst, cpuZoom, cpuScroll, cpuDrag, cpuFloor;
    size_t clipViews = 0;
    size_t slotViews = 0;
    size_t widgets = 0;
    for (int run = 0; run < runs; ++run) {
        TrackManagerView view;
        view.setFrame(QRectF(0, 0, 1280, 460));
        view.show();
        settle();
        first.push_back(timeMs([&] {
            view.setProject(project);
            paint(view);
        }, cpuFirst));
        shot(run, view, "first.png");
        view.updateTrackWithZoom(startZoom, 3, false);
        paint(view);
        clipViews = view.trackView()->sourceViews().size();
        slotViews = view.trackView()->transitionViews().size();
        widgets = size_t(view.findChildren<QWidget*>().size());
        settle();
        const double z = startZoom;
        zoom.push_back(timeMs([&] {
            view.updateTrackWithZoom(std::min(1.0, z + 0.05), 3, false);
            paint(view);
        }, cpuZoom));
        shot(run, view, "zoom.png");
        settle();
        QScrollArea* rows = view.trackView()->scrollView();
        const QRectF visible = ui::documentVisibleRect(rows);
        scroll.push_back(timeMs([&] {
            view.trackView()->scrollPoint(QPointF(visible.x() + visible.width(), visible.y()));
            paint(view);
        }, cpuScroll));
        shot(run, view, "scroll.png");
        settle();
        // The first clip in sight, dragged by its body 40 points right.
        TrackSourceView* clip = nullptr;
        const QRectF now = ui::documentVisibleRect(rows);
        for (TrackSourceView* v : view.trackView()->sourceViews())
            if (v->frame().x() > now.x() + 20 && v->frame().right() < now.right() - 60 &&
                (!clip || v->frame().x() < clip->frame().x()))
                clip = v;
        if (clip) {
            const QPointF at(clip->width() / 2.0, 40);
            mouse(clip, QEvent::MouseButtonPress, at);
            mouse(clip, QEvent::MouseMove, at + QPointF(20, 0)); // past the dead zone
            drag.push_back(timeMs([&] {
                mouse(clip, QEvent::MouseMove, at + QPointF(40, 0));
                paint(view);
            }, cpuDrag));
            mouse(clip, QEvent::MouseButtonRelease, at + QPointF(40, 0));
        }
        settle();
        Floor plain(clips);
        plain.resize(1280, 460);
        plain.show();
        floor.push_back(timeMs([&] { paint(plain); }, cpuFloor));
    }
    std::printf("clips=%d runs=%d zoom=%.2f clip_views=%zu slot_views=%zu widgets=%zu first_layout_ms=%.2f zoom_ms=%.2f scroll_ms=%.2f drag_ms=%.2f "
                "floor_ms=%.2f cpu_first_ms=%.2f cpu_zoom_ms=%.2f cpu_scroll_ms=%.2f cpu_drag_ms=%.2f cpu_floor_ms=%.2f\n",
                clips, runs, startZoom, clipViews, slotViews, widgets, median(first), median(zoom), median(scroll), median(drag), median(floor),
                median(cpuFirst), median(cpuZoom), median(cpuScroll), median(cpuDrag), median(cpuFloor));
    return 0;
}
