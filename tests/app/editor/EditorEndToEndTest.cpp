// The editor from start to finish, as a user meets it, through the real
// start window, editor window, panes and menus: a project is created from
// the start window, a video, a picture and a sound (made here) are imported
// through the media bin's file dialog and dragged from the bin onto the
// timeline; a title comes from the Resources tab, a transition from the
// Effects tab dropped between two clips, a filter from the Effects tab and a
// fade-in from the inspector's sound panel. The project plays for a second,
// a clip is split and another trimmed, the trim undone and redone; the
// project is saved through the save dialog and the application quits. It
// starts again, the project is reopened from the start window and exported
// to H.264 and AAC: the file has the project's size, frame rate and length,
// its pictures at three times match a render of the project at those times
// and its sound matches the project's mix.
//
// Runs offscreen in CI and under Xvfb with QT_QPA_PLATFORM=xcb. With
// TAVLO_SHOT_DIR set the editor window is saved there at each step
// ("e2e-*.png").

#include "editor/EditViewController.h"
#include "editor/EditWindow.h"
#include "editor/EditInspectorPane.h"
#include "editor/EditViewerPane.h"
#include "editor/TopBarView.h"

#include "engine/Render/RenderTestSupport.h"

#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Metal/VEMetalImageOutput.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VETimeMarker.h"
#include "editing/ProjectEditManager.h"
#include "editing/VEUndoRedoManager.h"
#include "export/ExportConfigTab.h"
#include "export/ExportConfigWindow.h"
#include "inspector/Edit_TimeInfoView.h"
#include "inspector/VideoEditsView.h"
#include "inspector/VideoEdit_AudioEditView.h"
#include "media/MediaEmptyView.h"
#include "media/MediaListView.h"
#include "projects/TLMediaSource.h"
#include "platform/foundation/UserDefaults.h"
#include "projects/EditorProjectManager.h"
#include "projects/EditorProjectStoreLink.h"
#include "projects/ImportMediaAlertWindow.h"
#include "projects/ProjectEditorState.h"
#include "projects/ProjectsView.h"
#include "resources/EffectListView.h"
#include "resources/EffectTypeView.h"
#include "resources/FilterItemView.h"
#include "resources/FilterListView.h"
#include "resources/LibrarySourceListView.h"
#include "resources/ResourceContentClient.h"
#include "resources/ResourceTileGrid.h"
#include "resources/Resources_TextItem.h"
#include "resources/TransitionItemView.h"
#include "resources/TransitionView.h"
#include "shell/AppActions.h"
#include "shell/AppDelegate.h"
#include "shell/BundleInfo.h"
#include "shell/EditorLink.h"
#include "shell/MainMenu.h"
#include "shell/MainWindow.h"
#include "shell/ProjectStoreLink.h"
#include "shell/ViewController.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"
#include "timeline/TimelineDragPayload.h"
#include "timeline/TimelineGeometry.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackManagerView.h"
#include "timeline/TrackTransitionView.h"
#include "timeline/TrackView.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <list>

namespace {

void saveShot(QWidget* window, const char* name)
{
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty() && window)
        window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

EditViewController* openEditor()
{
    auto* window = qobject_cast<EditWindow*>(EditorLink::currentEditViewController());
    return window ? window->controller() : nullptr;
}

// A menu item as the menu bar runs it: validated when its menu opens, then chosen.
bool chooseMenuItem(const char* outlet)
{
    QAction* item = MainMenu::menu().item(QString::fromLatin1(outlet));
    if (!item)
        return false;
    for (QObject* owner : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            emit menu->aboutToShow(); // the menu validates its items as it opens
    if (!item->isEnabled())
        return false;
    item->trigger();
    return true;
}

// The shown file dialog, once it is up.
QFileDialog* shownDialog()
{
    QFileDialog* shown = nullptr;
    testsupport::pumpMainUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (QFileDialog* dialog : top->findChildren<QFileDialog*>())
                    if (dialog->isVisible())
                        shown = dialog;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible())
                    shown = dialog;
            return shown != nullptr;
        },
        5);
    return shown;
}

// Types the names into the dialog's name field and answers as Return does.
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
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(target->mapTo(target->window(), local)),
                      QPointF(target->mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// A drag's arrival on the timeline, as the window system delivers it: enter, a move, the drop.
bool dropOnTimeline(TrackContentView* content, const QMimeData* data, QPoint at)
{
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &drop);
    return drop.isAccepted();
}

// The point of the timeline's content at a time, in the middle of a row (frames are bottom-left).
QPoint timelinePoint(TrackContentView* content, int row, double time, double pointsPerSecond)
{
    return QPoint(int(std::lround(time * pointsPerSecond)),
                  int(content->height() - timeline::kRowHeight * (row + 0.5) - (row > 0 ? timeline::kVideoRowLift : 0)));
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

std::shared_ptr<VESource> clipOfFile(const VEProject& project, const QString& fileName)
{
    for (const auto& clip : project.allSources())
        if (QFileInfo(clip->filePath()).fileName() == fileName)
            return clip;
    return nullptr;
}

double fadeInOf(const std::shared_ptr<VESource>& clip)
{
    const auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(clip);
    return playback && playback->audioHeadTransitionEnabled() ? playback->audioHeadTransitionDuration() : 0;
}

// The export's sound as interleaved stereo floats at `rate`.
std::vector<float> decodedSound(const QString& path, int rate)
{
    std::vector<float> out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return out;
    AVCodecContext* codec = nullptr;
    SwrContext* resample = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int stream = avformat_find_stream_info(format, nullptr) >= 0
        ? av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0)
        : -1;
    if (stream >= 0) {
        const AVCodecParameters* parameters = format->streams[stream]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (codec && avcodec_parameters_to_context(codec, parameters) >= 0 && avcodec_open2(codec, decoder, nullptr) >= 0) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            swr_alloc_set_opts2(&resample, &stereo, AV_SAMPLE_FMT_FLT, rate, &codec->ch_layout, codec->sample_fmt,
                                codec->sample_rate, 0, nullptr);
            if (resample && swr_init(resample) >= 0) {
                auto take = [&] {
                    while (avcodec_receive_frame(codec, frame) >= 0) {
                        const int room = swr_get_out_samples(resample, frame->nb_samples);
                        const size_t at = out.size();
                        out.resize(at + size_t(room) * 2);
                        uint8_t* target = reinterpret_cast<uint8_t*>(out.data() + at);
                        const int made = swr_convert(resample, &target, room,
                                                     const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                        out.resize(at + size_t(std::max(made, 0)) * 2);
                        av_frame_unref(frame);
                    }
                };
                while (av_read_frame(format, packet) >= 0) {
                    if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                        take();
                    av_packet_unref(packet);
                }
                avcodec_send_packet(codec, nullptr);
                take();
            }
        }
    }
    swr_free(&resample);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return out;
}

// The project's sound from a mixer of its own, as the export mixes it.
std::vector<float> mixedSound(const std::shared_ptr<VEProject>& project, int rate, double seconds)
{
    // As the export mixes: every block waits for its clips' sound (not the player's smooth reading,
    // which goes on with silence and plays at 44.1 kHz).
    auto mixer = VEAudioProjectRender::renderForProject(project, rate, 2, false);
    mixer->update();
    const int64_t frames = int64_t(seconds * rate);
    std::vector<float> out(size_t(frames) * 2, 0.0f);
    int64_t done = 0;
    const int64_t block = 1024;
    while (done < frames) {
        const int64_t n = std::min(block, frames - done);
        const int64_t got = mixer->readFloatSamples(out.data() + done * 2, n);
        if (got <= 0)
            break;
        done += got;
    }
    out.resize(size_t(done) * 2);
    return out;
}

// Loudness in dB of full scale of the window starting at `from` seconds.
double windowLevel(const std::vector<float>& samples, int rate, double from, double length)
{
    const size_t begin = size_t(from * rate) * 2;
    const size_t end = std::min(samples.size(), size_t((from + length) * rate) * 2);
    if (end <= begin)
        return -200;
    double sum = 0;
    for (size_t i = begin; i < end; ++i)
        sum += double(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / double(end - begin));
    return rms > 1e-9 ? 20 * std::log10(rms) : -200;
}

// The project's picture at time t from a render of its own at the export's size, through the export's road.
QImage renderedPictureAt(const std::shared_ptr<VEProject>& project, QSize size, double fps, double t)
{
    std::list<rendertest::CompletionWaiter> answers; // outlive the render, which may still answer one
    auto end = VEMetalImageOutput::create<VEMetalImageOutput>();
    end->setAutoSize(false);
    end->updateOutputSize(QSizeF(size));
    auto render = VEProjectRender::renderForProject(project, end, QSizeF(size));
    render->setFps(fps);
    QImage picture;
    const QDeadlineTimer deadline(30000);
    // A reader that has shown nothing yet sheds the first requests: ask until one is answered, twice
    // in a row the same, so every clip of the frame has its picture.
    QImage last;
    while (!deadline.hasExpired() && picture.isNull()) {
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
        if (render->isProcessing()) {
            QThread::msleep(2);
            continue;
        }
        rendertest::CompletionWaiter& answer = answers.emplace_back();
        render->encoderForTime(t, nullptr, false, answer.complention());
        if (answer.wait(1, 2) && answer.width() > 0) {
            const std::vector<uint8_t> bytes = answer.bytes();
            QImage image = QImage(bytes.data(), int(answer.width()), int(answer.height()), int(answer.width()) * 4,
                                  QImage::Format_ARGB32_Premultiplied)
                               .copy();
            if (!last.isNull() && last == image)
                picture = image;
            last = image;
        }
    }
    render->clear();
    metaltest::drainGPU();
    return picture;
}

// The largest difference of a channel between two pictures, both brought down
// to a coarse grid first (coding noise and smoothed edges do not count).
int largestDifference(const QImage& a, const QImage& b)
{
    const QSize grid(32, 18);
    const QImage x = a.convertToFormat(QImage::Format_RGB32).scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.convertToFormat(QImage::Format_RGB32).scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    for (int j = 0; j < grid.height(); ++j)
        for (int i = 0; i < grid.width(); ++i) {
            const QColor p = x.pixelColor(i, j), q = y.pixelColor(i, j);
            worst = std::max({worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue())});
        }
    return worst;
}

// The start window of a launch: the application's own main window and controller.
struct Launch {
    MainWindow window;
    ViewController controller{&window};
    Launch()
    {
        window.resize(1180, 720);
        AppDelegate::shared().setWindow(&window, &controller);
        AppDelegate::shared().applicationDidFinishLaunching();
    }
};

} // namespace

TEST(EditorEndToEnd, CreateImportEditPlaySaveQuitReopenAndExport)
{
    // The widget dialogs, whatever desktop the machine has, so the test can type into them.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    BundleInfo::main().contentServerBase = QStringLiteral("http://127.0.0.1:9");
    BundleInfo::main().storeApiBase = QStringLiteral("http://127.0.0.1:9/");
    ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // Not a first launch, and the newsletter prompt already shown: the quit goes at once.
    defaults.setObject(QStringLiteral("YES"), QStringLiteral("UserConnectWindowShowKey"));
    defaults.setBool(false, QStringLiteral("setCanPopWindow"));
    const QDir media(testsupport::makeTempFolder(QStringLiteral("e2e-media")));
    const QDir packages(testsupport::makeTempFolder(QStringLiteral("e2e-packages")));
    const QDir exports(testsupport::makeTempFolder(QStringLiteral("e2e-exports")));
    defaults.setObject(exports.path(), QStringLiteral("defaultExportPath"));
    int exits = 0;
    AppDelegate::shared().setExitHandler([&] { ++exits; });
    ProjectStoreLink::install(std::make_unique<EditorProjectStoreLink>());
    EditViewController::installAsShellEditor();
    VEUndoRedoManager::shareInstance().clearActions();

    // The media, made here: a 2 s movie with a 440 Hz tone, a picture, a 2 s sound of 660 Hz.
    mediafixture::Options movie;
    movie.width = 320;
    movie.height = 180;
    movie.frames = 50;
    movie.gop = 5;
    movie.toneAmplitude = 0.25;
    ASSERT_TRUE(mediafixture::write(media.filePath(QStringLiteral("quay.mp4")), movie));
    mediafixture::Options tone;
    tone.video = false;
    tone.frames = 50;
    tone.toneFrequency = 660;
    tone.toneAmplitude = 0.2;
    ASSERT_TRUE(mediafixture::write(media.filePath(QStringLiteral("gull.wav")), tone));
    QImage still(240, 150, QImage::Format_RGB32);
    still.fill(QColor(200, 90, 30));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 80; ++x)
            still.setPixelColor(x, y, QColor(30, 160, 220));
    ASSERT_TRUE(still.save(media.filePath(QStringLiteral("crane.png"))));

    QString packagePath;
    double projectFps = 0;
    double trimmedSound = 0;
    {
        // ---- 1. Start, and a new 16:9 project from the start window. ----
        Launch launch;
        launch.controller.createView()->createProjectWithRatioType(2);
        ASSERT_TRUE(testsupport::pumpMainUntil([] { return openEditor() && openEditor()->project(); }, 10));
        QPointer<EditViewController> editor = openEditor();
        std::shared_ptr<VEProject> project = editor->project();
        EXPECT_FALSE(launch.window.isVisible()) << "the start window steps aside";
        editor->editWindow()->resize(1400, 900);
        editor->editWindow()->activateWindow();
        testsupport::pumpMainFor(0.5);
        // A small canvas keeps the export short: the project settings' resolution of 320.
        editor->projectSettingDidFinish(2, 1);
        const QSize canvas = project->videoSize().toSize();
        EXPECT_EQ(canvas.height(), 320);
        projectFps = project->fps();
        ASSERT_GT(projectFps, 0);

        // ---- 2. Import through the media bin's file dialog. ----
        editor->setSourceType(1);
        testsupport::pumpMainFor(0.3);
        MediaListView* bin = editor->mediaListView();
        ASSERT_TRUE(bin && bin->isVisible());
        QPushButton* importButton = nullptr;
        for (QPushButton* button : bin->mediaEmptyView()->findChildren<QPushButton*>())
            if (button->isVisible() && button->text() == QStringLiteral("+"))
                importButton = button;
        ASSERT_NE(importButton, nullptr);
        importButton->click();
        QFileDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        choose(dialog, media.path(), {"quay.mp4", "crane.png", "gull.wav"});
        ASSERT_TRUE(testsupport::pumpMainUntil(
            [&] {
                return editor->needFetchMediaSources().empty() && !editor->importProgressWindow() &&
                    bin->sourceArrM().size() == 3;
            },
            30));
        saveShot(editor->editWindow(), "e2e-1-imported.png");

        // ---- 3. Each tile dragged from the bin onto the timeline. ----
        TrackContentView* content = editor->trackManagerView()->trackView()->trackContentView();
        std::unique_ptr<QMimeData> dragged;
        bin->setDragStarter([&](QMimeData* data, const QPixmap&) { dragged.reset(data); });
        auto dragTile = [&](const QString& name, int row, double time) {
            int index = -1;
            ASSERT_TRUE(itemNamed(bin, name, &index)) << name.toStdString();
            QListWidget* grid = bin->listCollectionView();
            const QPoint press = grid->visualItemRect(grid->item(index)).center();
            dragged.reset();
            sendMouse(grid->viewport(), QEvent::MouseButtonPress, press, Qt::LeftButton);
            sendMouse(grid->viewport(), QEvent::MouseMove, press + QPoint(12, 12), Qt::LeftButton);
            sendMouse(grid->viewport(), QEvent::MouseButtonRelease, press + QPoint(12, 12), Qt::NoButton);
            ASSERT_TRUE(dragged) << "the tile starts a drag: " << name.toStdString();
            const size_t before = project->allSources().size();
            const double w = editor->trackManagerView()->trackView()->trackContentView()->width() > 0
                ? ProjectEditManager::projectEditManager().widthOfSeconds()
                : 0;
            ASSERT_GT(w, 0);
            const QPoint at = timelinePoint(content, row, time, w);
            const auto payload = TimelineDragPayload::fromMimeData(dragged.get());
            EXPECT_TRUE(payload && content->allowAccept(*payload, QPointF(at.x(), content->height() - at.y())))
                << name.toStdString() << " w " << w << " at " << at.x() << "," << at.y() << " h " << content->height();
            EXPECT_TRUE(dropOnTimeline(content, dragged.get(), at)) << name.toStdString();
            ASSERT_TRUE(testsupport::pumpMainUntil([&] { return project->allSources().size() == before + 1; }, 10))
                << name.toStdString();
            // A first video of another size than the project's asks; the project keeps its own.
            testsupport::pumpMainFor(0.3);
            if (ImportMediaAlertWindow* question = editor->importAlertWindow())
                question->keepBtnClicked();
        };
        dragTile("quay.mp4", 1, 0);
        const auto video = clipOfFile(*project, "quay.mp4");
        ASSERT_TRUE(video);
        EXPECT_EQ(video->trackIndex(), 1);
        EXPECT_DOUBLE_EQ(video->startTime(), 0);
        EXPECT_NEAR(video->duration(), 2.0, 0.05);
        EXPECT_EQ(project->videoSize().toSize(), canvas) << "the project keeps its canvas";
        // The picture right after the video, on its row: the two meet for a transition.
        dragTile("crane.png", 1, video->duration() + 0.05);
        const auto picture = clipOfFile(*project, "crane.png");
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->trackIndex(), 1);
        EXPECT_NEAR(picture->startTime(), video->duration() + 0.05, 0.01);
        // Moved onto the video's end, as the timeline's move reports once it snaps there.
        TrackManagerView* timelineView = editor->trackManagerView();
        VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({picture});
        timelineView->handlers.sourceViewMoveHnadle(timelineView, picture, video->duration(), 1, 1);
        timelineView->handlers.sourceViewMoveHnadle(timelineView, picture, video->duration(), 1, 3);
        testsupport::pumpMainFor(0.2);
        EXPECT_NEAR(picture->startTime(), video->duration(), 1e-9);
        VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({});
        dragTile("gull.wav", 0, 0.5);
        const auto sound = clipOfFile(*project, "gull.wav");
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->trackIndex(), 0);
        EXPECT_NEAR(sound->startTime(), 0.5, 0.1);
        saveShot(editor->editWindow(), "e2e-2-placed.png");

        // ---- 4. A title from the Resources tab, added at the playhead. ----
        editor->setCurrentTime(0.4);
        editor->setSourceType(2);
        if (QWidget* guide = editor->guideWindow())
            guide->close();
        LibrarySourceListView* resources = editor->librarySourceListView();
        ASSERT_TRUE(resources);
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !resources->grid()->tiles().isEmpty(); }, 5));
        auto* preset = static_cast<Resources_TextItem*>(resources->grid()->tiles().value(0));
        preset->simulateEnter();
        const size_t beforeTitle = project->annotations().size();
        preset->clickAdd();
        preset->simulateExit();
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return project->annotations().size() == beforeTitle + 1; }, 5))
            << "the text preset's add button places a title";
        std::shared_ptr<VESource> title;
        for (const auto& clip : project->annotations())
            if (clip->sourceType() == VESourceTypeText)
                title = clip;
        ASSERT_TRUE(title);
        EXPECT_NEAR(title->startTime(), 0.4, 1e-6);

        // ---- 5. A transition from the Effects tab dropped between the video and the picture. ----
        editor->setSourceType(3);
        EffectTypeView* kinds = editor->effectTypeView();
        ASSERT_TRUE(kinds);
        editor->effectKindChosen(2);
        if (QWidget* guide = editor->guideWindow())
            guide->close();
        EffectListView* effects = editor->effectListView();
        ASSERT_TRUE(effects && effects->transitionListView());
        TransitionItemView* cross = effects->transitionListView()->itemAt(2);
        ASSERT_TRUE(cross);
        ASSERT_TRUE(cross->simulateDrag({10, 10}, {30, 10}));
        std::unique_ptr<QMimeData> transitionData(cross->lastDragModel()->mimeData());
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !content->transitionViewsArray().empty(); }, 5));
        TrackTransitionView* slot = nullptr;
        for (TrackTransitionView* view : content->transitionViewsArray())
            if (view->trackTransition() && view->trackTransition()->transitionSources.size() == 2)
                slot = view;
        ASSERT_NE(slot, nullptr) << "a slot between the video and the picture";
        const std::shared_ptr<VETrackTransition> between = slot->trackTransition();
        // The slot's middle, in the content's own (top-left) coordinates.
        const QPointF slotMiddle(slot->frame().center().x(), timeline::kRowHeight * (double(slot->trackIndex()) + 0.5));
        const QPoint dropAt(int(slotMiddle.x()), int(content->height() - slotMiddle.y()));
        EXPECT_TRUE(dropOnTimeline(content, transitionData.get(), dropAt));
        testsupport::pumpMainFor(0.3);
        EXPECT_NE(between->transitionType, 0) << "the slot holds the dropped transition";

        // ---- 6. A filter from the Effects tab, added at the playhead. ----
        editor->effectKindChosen(1);
        if (QWidget* guide = editor->guideWindow())
            guide->close();
        ASSERT_TRUE(effects->filterListView());
        FilterItemView* look = effects->filterListView()->itemAt(3);
        ASSERT_TRUE(look);
        look->simulateEnter();
        const size_t beforeFilter = project->filterSources().size();
        look->clickAdd();
        look->simulateExit();
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return project->filterSources().size() == beforeFilter + 1; }, 5))
            << "the filter's add button places a filter clip";
        saveShot(editor->editWindow(), "e2e-3-effects.png");

        // ---- 7. A one-second fade-in of the sound, from the inspector. ----
        editor->setCurrentTime(1.0);
        VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({sound});
        editor->updateSelectSource();
        editor->setCurrentSource(sound);
        editor->setIsExpand(true);
        testsupport::pumpMainFor(0.3);
        auto* inspector = editor->inspectorPane()->findChild<VideoEditsView*>();
        ASSERT_TRUE(inspector);
        VideoEdit_AudioEditView* soundPanel = inspector->audioView();
        ASSERT_TRUE(soundPanel && inspector->shownPanel() == soundPanel) << "a sound clip opens its sound panel";
        soundPanel->fadeInBtn()->click();
        auto* fadeField = soundPanel->fadeInTimeView()->findChild<QLineEdit*>();
        ASSERT_TRUE(fadeField);
        fadeField->setText(Edit_TimeInfoView::textForSeconds(1.0));
        emit fadeField->editingFinished();
        testsupport::pumpMainFor(0.2);
        EXPECT_NEAR(fadeInOf(sound), 1.0, 0.05);
        saveShot(editor->editWindow(), "e2e-4-fade.png");
        editor->setIsExpand(false);

        // ---- 8. Play for a second from the start. ----
        editor->setCurrentTime(0);
        ASSERT_TRUE(chooseMenuItem("view_PlayItem"));
        testsupport::pumpMainFor(1.0);
        ASSERT_TRUE(chooseMenuItem("view_PlayItem"));
        testsupport::pumpMainFor(0.2);
        EXPECT_EQ(editor->viewer()->playerState(), 2) << "paused";
        EXPECT_GT(editor->currentTime(), 0.1) << "the playhead went on while playing";
        EXPECT_LT(editor->currentTime(), 1.6);
        saveShot(editor->editWindow(), "e2e-5-played.png");

        // ---- 9. The video split at 1.2 s from the Tools menu; the sound's end trimmed by 0.5 s. ----
        editor->setCurrentTime(1.2);
        VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({video});
        editor->updateSelectSource();
        editor->setCurrentSource(video);
        const size_t beforeSplit = project->assetClips().size();
        ASSERT_TRUE(chooseMenuItem("tool_SplitItem"));
        testsupport::pumpMainFor(0.2);
        EXPECT_EQ(project->assetClips().size(), beforeSplit + 1);
        EXPECT_NEAR(video->duration(), 1.2, 1.0 / projectFps + 1e-6);
        const double soundLength = sound->duration();
        timelineView->handlers.sourceViewTrimHnadle(timelineView, sound, sound->startTime(), sound->trimLocation(),
                                                    soundLength - 0.5, 1);
        timelineView->handlers.sourceViewTrimHnadle(timelineView, sound, sound->startTime(), sound->trimLocation(),
                                                    soundLength - 0.5, 3);
        testsupport::pumpMainFor(0.2);
        EXPECT_NEAR(sound->duration(), soundLength - 0.5, 1e-6);

        // ---- 10. Undo and redo the trim from the Edit menu. ----
        ASSERT_TRUE(chooseMenuItem("undoItem"));
        testsupport::pumpMainFor(0.2);
        EXPECT_NEAR(sound->duration(), soundLength, 1e-6) << "undo gives the sound its length back";
        ASSERT_TRUE(chooseMenuItem("redoItem"));
        testsupport::pumpMainFor(0.2);
        EXPECT_NEAR(sound->duration(), soundLength - 0.5, 1e-6) << "redo trims it again";
        trimmedSound = sound->duration();
        EXPECT_NEAR(fadeInOf(sound), 1.0, 0.05) << "the fade stays";
        saveShot(editor->editWindow(), "e2e-6-edited.png");

        // ---- 11. Save from the File menu, through the save dialog. ----
        ASSERT_TRUE(chooseMenuItem("saveItem"));
        QFileDialog* savePanel = shownDialog();
        ASSERT_NE(savePanel, nullptr) << "a new project asks where to go";
        choose(savePanel, packages.path(), {"Harbour day"});
        packagePath = packages.filePath(QStringLiteral("Harbour day.tvpj"));
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return QFileInfo::exists(packagePath); }, 20));
        EXPECT_EQ(ProjectEditorState::of(*project).didSaved, QStringLiteral("YES"));

        // ---- 12. Quit: the saved project closes without a question and the application ends. ----
        ASSERT_TRUE(chooseMenuItem("quitAPPItem"));
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return exits == 1; }, 10)) << "the application ends";
        EXPECT_EQ(EditorLink::currentEditViewController(), nullptr);
        testsupport::pumpMainFor(0.05);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(editor) << "the editor is gone";
        EXPECT_FALSE(MainMenu::menu().item(QStringLiteral("undoItem"))->isEnabled()) << "and its history with it";
        EXPECT_FALSE(MainMenu::menu().item(QStringLiteral("redoItem"))->isEnabled());
    }
    VEProject::flushAllScheduledSaves();
    ASSERT_TRUE(QFileInfo::exists(packagePath));

    // ---- 13. Start again: the store reads its lists again and the start window shows the project. ----
    EditorProjectManager::manager().setup();
    Launch launch;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return launch.window.isVisible(); }, 5));
    auto* browser = launch.window.findChild<ProjectsView*>();
    ASSERT_TRUE(browser);
    browser->reloadData();
    ProjectInfoRecord record;
    for (const ProjectInfoRecord& shown : browser->sourceArrM())
        if (shown && QFileInfo(shown->zipPath) == QFileInfo(packagePath))
            record = shown;
    ASSERT_TRUE(record) << "the saved project is in the start window";
    browser->openProjectWithModel(record);
    ASSERT_TRUE(testsupport::pumpMainUntil([] { return openEditor() && openEditor()->project(); }, 20));
    QPointer<EditViewController> editor = openEditor();
    std::shared_ptr<VEProject> project = editor->project();
    editor->editWindow()->resize(1400, 900);
    editor->editWindow()->activateWindow();
    testsupport::pumpMainFor(0.5);
    ASSERT_TRUE(clipOfFile(*project, "quay.mp4") && clipOfFile(*project, "crane.png") && clipOfFile(*project, "gull.wav"));
    EXPECT_EQ(project->assetClips().size(), 3u) << "two halves of the video and the picture";
    const auto sound = clipOfFile(*project, "gull.wav");
    EXPECT_NEAR(sound->duration(), trimmedSound, 1e-3);
    EXPECT_NEAR(fadeInOf(sound), 1.0, 0.05);
    saveShot(editor->editWindow(), "e2e-7-reopened.png");

    // ---- 14. Export from the File menu: H.264 and AAC at the project's size. ----
    QStringList revealed;
    editor->revealHandler = [&](const QString& path) { revealed << path; };
    ASSERT_TRUE(chooseMenuItem("exportItem"));
    ASSERT_TRUE(editor->exportWindow());
    editor->exportWindow()->selectVideo();
    ASSERT_TRUE(editor->exportWindow()->currentTab());
    editor->exportWindow()->currentTab()->exportAction();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !editor->isExporting(); }, 300));
    ASSERT_EQ(revealed.size(), 1);
    const QString exported = revealed.front();

    // ---- 15. The file against the project. ----
    const QSize canvas = project->videoSize().toSize();
    const QSize even(canvas.width() / 2 * 2, canvas.height() / 2 * 2);
    const double length = project->duration();
    AVFormatContext* format = nullptr;
    ASSERT_GE(avformat_open_input(&format, QFile::encodeName(exported).constData(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    const int videoStream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioStream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    ASSERT_GE(videoStream, 0);
    ASSERT_GE(audioStream, 0);
    const AVStream* v = format->streams[videoStream];
    const AVStream* a = format->streams[audioStream];
    EXPECT_EQ(v->codecpar->codec_id, AV_CODEC_ID_H264);
    EXPECT_EQ(a->codecpar->codec_id, AV_CODEC_ID_AAC);
    EXPECT_EQ(QSize(v->codecpar->width, v->codecpar->height), even);
    EXPECT_NEAR(av_q2d(v->avg_frame_rate), project->fps(), 0.01);
    EXPECT_NEAR(double(format->duration) / AV_TIME_BASE, length, 0.1);
    const int rate = a->codecpar->sample_rate;
    avformat_close_input(&format);

    // Pictures: in the first half of the video under the title, inside the transition, on the picture.
    const double fps = project->fps();
    const auto transitionTime = [&] {
        const auto picture = clipOfFile(*project, "crane.png");
        return picture->startTime();
    }();
    for (const double wanted : {0.6, transitionTime, transitionTime + 0.9}) {
        const double t = std::round(wanted * fps) / fps;
        SCOPED_TRACE(t);
        const QImage decoded = mediafixture::decodedPictureAt(exported, t);
        const QImage rendered = renderedPictureAt(project, even, fps, t);
        ASSERT_FALSE(decoded.isNull());
        ASSERT_FALSE(rendered.isNull());
        EXPECT_EQ(decoded.size(), rendered.size());
        EXPECT_LE(largestDifference(decoded, rendered), 24);

        const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
        if (!dir.isEmpty()) {
            decoded.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("e2e-export-%1.png").arg(t)));
            rendered.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("e2e-render-%1.png").arg(t)));
        }
    }

    // Sound: the file's loudness follows the mix's, window by window.
    const std::vector<float> mix = mixedSound(project, rate, length);
    const std::vector<float> file = decodedSound(exported, rate);
    ASSERT_FALSE(mix.empty());
    ASSERT_FALSE(file.empty());
    EXPECT_NEAR(double(file.size()) / 2 / rate, length, 0.1);
    int compared = 0;
    for (double from = 0.1; from + 0.1 < length - 0.05; from += 0.1) {
        const double expected = windowLevel(mix, rate, from, 0.1);
        const double got = windowLevel(file, rate, from, 0.1);
        if (expected > -40) {
            EXPECT_NEAR(got, expected, 1.5) << "window at " << from;
            ++compared;
        } else if (expected < -60) {
            EXPECT_LT(got, -45) << "window at " << from;
        }
    }
    EXPECT_GT(compared, 10);

    editor->close();
    testsupport::pumpMainFor(0.05);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VEUndoRedoManager::shareInstance().clearActions();
    EditorLink::setFactory({});
    ProjectStoreLink::install(std::make_unique<MemoryProjectStoreLink>());
    AppDelegate::shared().setExitHandler({});
}
