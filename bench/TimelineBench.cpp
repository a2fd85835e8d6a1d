// The editor's timeline on a long project: a thousand clips on five tracks
// (two sound rows, three video rows), offscreen. Timed, each with the paint
// of the visible timeline that follows it: the first layout (the project set
// on a shown timeline), a zoom step, a one-page scroll, and one step of a
// clip's drag-move. The floor, in the same run: one widget painting the same
// number of rectangles with their titles.
//
//   bench_timeline [--clips N] [--runs R] [--zoom Z] [--shot DIR] [--media FILE | --media-fixture]
//
// With --shot, the timeline of the first run is saved after its first
// layout, its zoom step and its scroll ("first.png", "zoom.png", "scroll.png").
//
// Every step starts at zoom Z (default 0.5), set untimed before it: the
// first layout on the empty timeline, the others after it.
//
// Without media the clips point at no file (sound clips, video clips and
// texts). With --media every clip is a sound clip (the two sound rows) or a
// video clip (the three video rows) of FILE, each trimmed to its own part of
// it; --media-fixture writes a 1080p25 H.264 file with AAC sound of 30 s
// first (the tests' pattern, a key frame every 5 s) and uses that. The media
// runs then also wait after the first layout, untimed, until every strip in
// sight shows its pictures, and give that wait (strips_ms, the first run's
// with empty caches in strips_cold_ms), the main thread's processor time in
// it (cpu_strips_ms) and the longest turn of the event loop in it
// (longest_turn_ms): pictures arrive without holding the main thread.
//
// A run that finds no clip in sight to drag fails (exit status 1).
//
// Last line: clips=N runs=R zoom=Z points_per_second=P media=0|1 clip_views=V slot_views=S widgets=W first_layout_ms=.. zoom_ms=.. scroll_ms=.. drag_ms=.. floor_ms=..
// then the same steps in the main thread's processor time (cpu_first_ms=.. .. cpu_floor_ms=..), which a
// loaded machine disturbs far less than the clock, then (media only) strips_cold_ms=.. strips_ms=.. cpu_strips_ms=.. longest_turn_ms=.. cells=..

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
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"

#include "Core/Player/VEThumbView.h"
#include "timeline/TrackVideoSourceView.h"

#include "support/MediaFixture.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>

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

// With `media`, every clip shows a part of that file: sound clips on the two
// sound rows, video clips on the three video rows.
std::shared_ptr<VEProject> makeProject(int clips, const QString& folder, const QString& media)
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
    const auto movie = media.isEmpty() ? nullptr : std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(media));
    const double length = movie ? movie->originalDuration() : 0;
    for (int i = 0; i < clips; ++i) {
        const int64_t track = i % 5;
        const double start = double(i / 5) * 3.5;
        std::shared_ptr<VESource> clip;
        if (movie && track < 2) {
            auto sound = std::make_shared<VEAudioSource>();
            sound->setFilePath(media);
            sound->setInfo(movie->info());
            sound->setOriginalDuration(length);
            clip = sound;
        } else if (movie) {
            clip = movie->copy();
        } else if (track < 2) {
            clip = std::make_shared<VEAudioSource>();
        } else if (track == 4) {
            clip = std::make_shared<VETextSource>();
        } else {
            clip = std::make_shared<VEVideoSource>();
        }
        clip->setDuration(3);
        clip->setTrackIndex(track);
        // Each clip its own stretch of the file, on tenths of a second.
        if (movie && length > 3.5)
            clip->setTrimLocation(std::fmod(double(i) * 2.3, std::floor(length - 3.2)));
        project->addSource(clip, start, track, VEProject::kHandleTypeOverwrite, {});
    }
    return project;
}

// The cells of the video strips in sight, and how many of them show a picture.
std::pair<int, int> stripCells(TrackManagerView& view)
{
    int cells = 0, shown = 0;
    const QRectF visible = ui::documentVisibleRect(view.trackView()->scrollView());
    for (TrackSourceView* clip : view.trackView()->sourceViews()) {
        auto* video = dynamic_cast<TrackVideoSourceView*>(clip);
        if (!video || !clip->frame().intersects(visible))
            continue;
        for (const VEImageView* cell : video->thumbView()->thumbViews()) {
            ++cells;
            shown += cell->image().isNull() ? 0 : 1;
        }
    }
    return {cells, shown};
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
    QString media;
    bool fixture = false;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--clips") && value)
            clips = std::max(5, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--runs") && value)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--zoom") && value)
            startZoom = std::clamp(std::atof(argv[++i]), 0.0, 0.95);
        else if (!std::strcmp(argv[i], "--shot") && value)
            shots = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--media") && value)
            media = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--media-fixture"))
            fixture = true;
    }
    if (fixture) {
        mediafixture::Options o;
        o.width = 1920;
        o.height = 1080;
        o.fps = 25;
        o.frames = 30 * 25;
        o.gop = 125;
        o.videoCodec = mediafixture::VideoCodec::H264;
        media = QDir(scratch.path()).filePath(QStringLiteral("harbour.mp4"));
        if (!mediafixture::write(media, o)) {
            std::fprintf(stderr, "the 1080p fixture could not be written\n");
            return 1;
        }
    }
    if (!media.isEmpty() && !VESource::sourceWithFilePath(media)) {
        std::fprintf(stderr, "%s is no media file\n", qPrintable(media));
        return 1;
    }
    // Saved outside the timed blocks.
    auto shot = [&](int run, QWidget& view, const char* name) {
        if (run == 0 && !shots.isEmpty())
            paint(view).save(QDir(shots).filePath(QString::fromLatin1(name)));
    };
    auto project = makeProject(clips, QDir(scratch.path()).filePath(QStringLiteral("project")), media);

    std::vector<double> first, zoom, scroll, drag, floor, strips;
    std::vector<double> cpuFirst, cpuZoom, cpuScroll, cpuDrag, cpuFloor, cpuStrips;
    double stripsCold = 0;
    double longestTurn = 0;
    int cellsInSight = 0;
    double pointsPerSecond = 0;
    size_t clipViews = 0;
    size_t slotViews = 0;
    size_t widgets = 0;
    for (int run = 0; run < runs; ++run) {
        TrackManagerView view;
        view.setFrame(QRectF(0, 0, 1280, 460));
        view.show();
        // The first layout at zoom Z, as an editor opens a project at the zoom it was left at.
        view.updateTrackWithZoom(startZoom, 3, false);
        settle();
        first.push_back(timeMs([&] {
            view.setProject(project);
            paint(view);
        }, cpuFirst));
        if (!media.isEmpty()) {
            // Until every strip in sight shows its pictures, as the window's loop would run.
            QElapsedTimer waited;
            waited.start();
            const double cpuStart = threadCpuMs();
            std::pair<int, int> cells;
            do {
                // One turn of the loop: the events that came meanwhile.
                QElapsedTimer turn;
                turn.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
                cells = stripCells(view);
                if (cells.first == 0 || cells.second < cells.first)
                    QThread::msleep(2);
            } while ((cells.first == 0 || cells.second < cells.first) && waited.elapsed() < 120000);
            if (cells.first == 0 || cells.second < cells.first) {
                std::fprintf(stderr, "run %d: %d of %d cells in sight got a picture in 120 s\n", run, cells.second,
                             cells.first);
                return 1;
            }
            const double ms = double(waited.nsecsElapsed()) / 1e6;
            // The first run fills the caches; the others find the pictures on disk.
            if (run == 0) {
                stripsCold = ms;
            } else {
                strips.push_back(ms);
                cpuStrips.push_back(threadCpuMs() - cpuStart);
            }
            cellsInSight = cells.first;
        }
        shot(run, view, "first.png");
        view.updateTrackWithZoom(startZoom, 3, false);
        paint(view);
        pointsPerSecond = ProjectEditManager::projectEditManager().widthOfSeconds();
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
        // A clip in sight, dragged by its body 40 points right: the one
        // showing the most of itself, pressed at the middle of its shown part
        // (clear of the trim handles, 15 points at each end).
        TrackSourceView* clip = nullptr;
        double shownWidth = 0;
        const QRectF now = ui::documentVisibleRect(rows);
        for (TrackSourceView* v : view.trackView()->sourceViews()) {
            const QRectF part = v->frame() & now;
            if (part.width() > shownWidth && part.height() > 40) {
                clip = v;
                shownWidth = part.width();
            }
        }
        if (!clip || shownWidth < 40) {
            std::fprintf(stderr, "run %d: no clip in sight to drag (zoom %.2f, %zu clip views, widest part %.1f points)\n",
                         run, startZoom, view.trackView()->sourceViews().size(), shownWidth);
            return 1;
        }
        const QRectF part = clip->frame() & now;
        const QPointF at(part.center().x() - clip->frame().x(), 40);
        mouse(clip, QEvent::MouseButtonPress, at);
        mouse(clip, QEvent::MouseMove, at + QPointF(20, 0)); // past the dead zone
        drag.push_back(timeMs([&] {
            mouse(clip, QEvent::MouseMove, at + QPointF(40, 0));
            paint(view);
        }, cpuDrag));
        mouse(clip, QEvent::MouseButtonRelease, at + QPointF(40, 0));
        settle();
        Floor plain(clips);
        plain.resize(1280, 460);
        plain.show();
        floor.push_back(timeMs([&] { paint(plain); }, cpuFloor));
    }
    std::printf("clips=%d runs=%d zoom=%.2f points_per_second=%.1f media=%d clip_views=%zu slot_views=%zu widgets=%zu first_layout_ms=%.2f zoom_ms=%.2f "
                "scroll_ms=%.2f drag_ms=%.2f floor_ms=%.2f cpu_first_ms=%.2f cpu_zoom_ms=%.2f cpu_scroll_ms=%.2f "
                "cpu_drag_ms=%.2f cpu_floor_ms=%.2f",
                clips, runs, startZoom, pointsPerSecond, media.isEmpty() ? 0 : 1, clipViews, slotViews, widgets, median(first),
                median(zoom), median(scroll), median(drag), median(floor), median(cpuFirst), median(cpuZoom),
                median(cpuScroll), median(cpuDrag), median(cpuFloor));
    if (!media.isEmpty())
        std::printf(" strips_cold_ms=%.2f strips_ms=%.2f cpu_strips_ms=%.2f longest_turn_ms=%.2f cells=%d", stripsCold,
                    median(strips), median(cpuStrips), longestTurn, cellsInSight);
    std::printf("\n");
    return 0;
}
