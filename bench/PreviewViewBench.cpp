// Plays a generated 1080p25 project in the editor's viewer for a while: two
// H.264 clips with sound and a transition between them on the first track, a
// title over both on the second. Counts the distinct pictures the project
// player's picture shows (a paint counts when the rows it samples differ
// from the paint before; the view also repaints without a new picture), and,
// as the peer, the play requests the project render's time gate admitted in
// the same run (the gate's mark, watched by a thread of its own). Each
// admitted request that completes is one picture; the difference is what
// the busy render shed or the screen never showed.
//
//   bench_preview_view [--seconds S] [--screenshots DIR]      (run it under xvfb-run -a)
//       with --screenshots, the window is saved before playback, at every
//       whole second of it (the grabs cost the player time) and after the pause.
//
// Last line: pictures_shown=N gate_admitted=M seconds=T shown_per_s=F admitted_per_s=F tick_hz=30 gate_s=0.05

#include "Core/Player/VEMetalImageView.h"
#include "Core/Player/VEPlayerPreviewView.h"
#include "Core/Player/VEPlayerRenderView.h"
#include "Core/Render/VETimeMarker.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Render/VEProjectRender.h"
#include "platform/gpu/Texture.h"
#include "preview/PreviewView.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kFps = 25;

// A hash of three rows of the presented picture: one through the bars, one
// through the title, one through the grey half.
uint64_t pictureHash(VEMetalImageView* view)
{
    const gpu::TexturePtr texture = view->outputTexture();
    if (!texture || texture->height() < 8)
        return 0;
    const uint32_t w = uint32_t(texture->width()), h = uint32_t(texture->height());
    std::vector<uint8_t> row(size_t(w) * 4);
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t y : {h / 8, h / 2, h * 7 / 8}) {
        texture->getBytes(row.data(), row.size(), gpu::Region::make2D(0, y, w, 1), 0);
        for (uint8_t b : row)
            hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(VEMetalImageView* view) : m_view(view) {}
    int pictures = 0;
    void reset()
    {
        pictures = 0;
        m_last = 0;
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const uint64_t hash = pictureHash(m_view);
            if (hash != 0 && hash != m_last)
                ++pictures;
            m_last = hash;
        }
        return false;
    }

private:
    VEMetalImageView* m_view;
    uint64_t m_last = 0;
};

// Counts the marks of the render's time gate: one per admitted request.
class GateWatch {
public:
    void start()
    {
        m_thread = std::thread([this] {
            auto& marks = VETimeMarker::shared();
            double last = -1;
            while (!m_stop) {
                const double at = marks.now() - marks.intervalSinceMark(VEProjectRender::kUpdateRenderForTime);
                // The gate holds requests 50 ms apart at least: a 2 ms look sees each mark.
                if (last >= 0 && at > last + 1e-4)
                    ++m_admitted;
                last = at;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    int stop()
    {
        m_stop = true;
        m_thread.join();
        return m_admitted;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_admitted = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    double seconds = 10;
    QString shots;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QString::fromUtf8(argv[i]) == QStringLiteral("--seconds"))
            seconds = QString::fromUtf8(argv[i + 1]).toDouble();
        if (QString::fromUtf8(argv[i]) == QStringLiteral("--screenshots"))
            shots = QString::fromUtf8(argv[i + 1]);
    }
    const auto shoot = [&](QWidget& window, const QString& name) {
        if (!shots.isEmpty())
            window.grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    };

    mediafixture::Options o;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.width = 1920;
    o.height = 1080;
    o.fps = kFps;
    o.frames = static_cast<int>(seconds / 2 * kFps) + 2 * kFps;
    const QString first = mediafixture::make(QStringLiteral("viewer_a"), QStringLiteral("mp4"), o);
    const QString second = mediafixture::make(QStringLiteral("viewer_b"), QStringLiteral("mp4"), o);

    auto project = VEProject::init();
    project->setVideoSize(QSizeF(1920, 1080));
    project->setFps(kFps);
    auto a = VESource::sourceWithFilePath(first);
    auto b = VESource::sourceWithFilePath(second);
    if (!a || !b) {
        std::fprintf(stderr, "no clips\n");
        return 1;
    }
    {
        VEProject::EditLock edit(*project);
        project->addTrack();
        project->addSource(a, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
        project->addSource(b, a->duration(), 0, VEProject::kHandleTypeOverwrite, nullptr);
        // A one-second transition across the cut.
        auto tail = std::make_shared<VETransition>();
        tail->setTransitionType(3);
        tail->setDuration(1);
        tail->setSourceLocationType(VETransition::kSharedTail);
        auto head = std::make_shared<VETransition>(*tail);
        head->setSourceLocationType(VETransition::kSharedHead);
        a->transitionParameter()->setTailTransition(tail);
        b->transitionParameter()->setHeadTransition(head);
        auto title = std::make_shared<VETextSource>();
        title->setProject(project);
        title->setText(QStringLiteral("Tavlo title"));
        title->setDuration(project->duration());
        title->setBaseFrame(QRectF(560, 380, 800, 220));
        QFont font(testsupport::testFontFamily());
        font.setPointSizeF(96);
        title->textParameter()->setTextFont(font);
        title->textParameter()->setTextColor(Qt::white);
        project->addSource(title, 0, 1, VEProject::kHandleTypeOverwrite, nullptr);
        title->setDuration(project->duration());
    }

    PreviewView view;
    view.resize(1280, 860);
    view.setProject(project);
    view.setDuration(project->duration());
    view.show();
    VEMetalImageView* picture = view.previewPlayerView()->playerView()->metalView().get();
    PaintCounter counter(picture);
    picture->installEventFilter(&counter);
    view.seekToTime(0, 3);
    testsupport::pumpMainFor(1.0);

    shoot(view, QStringLiteral("before"));
    counter.reset();
    GateWatch gate;
    gate.start();
    QElapsedTimer timer;
    timer.start();
    view.play();
    const double playFor = std::min(seconds, project->duration() - 0.2);
    QTimer beat;
    beat.start(20);
    int shot = 1;
    while (timer.nsecsElapsed() / 1e9 < playFor && view.isPlaying()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!shots.isEmpty() && timer.nsecsElapsed() / 1e9 >= shot)
            shoot(view, QStringLiteral("playing_%1s").arg(shot++));
    }
    beat.stop();
    view.pause();
    testsupport::pumpMainFor(0.3);
    shoot(view, QStringLiteral("paused"));
    const double elapsed = timer.nsecsElapsed() / 1e9;
    const int admitted = gate.stop();
    const int shown = counter.pictures;
    std::printf("pictures_shown=%d gate_admitted=%d seconds=%.3f shown_per_s=%.2f admitted_per_s=%.2f tick_hz=30 "
                "gate_s=0.05\n",
                shown, admitted, elapsed, shown / elapsed, admitted / elapsed);
    return 0;
}
