// The engine editor as a user meets it: a project folder holding a video, a
// picture and a title is opened in the assembled editor window and driven
// with the test library's mouse events, delivered through the window as the
// platform delivers them. With TAVLO_SHOT_DIR set, the pictures of the steps
// are written there.

// Mouse events go to the window and find their widget as a user's do.
#define QTEST_QPA_MOUSE_HANDLING

#include "engine/Render/RenderTestSupport.h"

#include "Core/Metal/VEMetalImageOutput.h"
#include "Core/Player/VEEditPreviewView.h"
#include "Core/Player/VEEditViewCenterToolView.h"
#include "Core/Player/VEEditViewController.h"
#include "Core/Player/VEEditWindow.h"
#include "Core/Player/VEFileRightMenuView.h"
#include "Core/Player/VECustomMenu.h"
#include "Core/Player/VEMetalImageView.h"
#include "Core/Player/VEPlayerHandleView.h"
#include "Core/Player/VEPlayerPreviewView.h"
#include "Core/Player/VEPlayerRenderView.h"
#include "Core/Player/VESourceView.h"
#include "Core/Player/VEThumbView.h"
#include "Core/Project/VEContextMenu.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VETimeMarker.h"
#include "Core/Timeline/VEEditTrackView.h"
#include "Core/Timeline/VEEditorTimeLineView.h"
#include "Core/Timeline/VETrackSourceCells.h"
#include "Core/Timeline/VETrackTableView.h"
#include "Core/Timeline/VETrackView.h"

#include "support/MediaFixture.h"

#include "ShotSupport.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

using namespace rendertest;

namespace {

const QSizeF kCanvas(1120, 630);
const QRectF kPictureFrame(640, 90, 384, 216);
const QRectF kTitleFrame(96, 420, 448, 126);
const QColor kTitleField(40, 170, 90);

// A picture whose four quarters differ, so that a squeezed or shifted copy shows.
QString quarteredPicture()
{
    QImage image(96, 54, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 48, 27, QColor(220, 40, 40));
    painter.fillRect(48, 0, 48, 27, QColor(240, 220, 30));
    painter.fillRect(0, 27, 48, 27, QColor(30, 60, 230));
    painter.fillRect(48, 27, 48, 27, QColor(240, 240, 240));
    painter.end();
    return pictureFile(image, QStringLiteral("quarters.png"));
}

// A project folder on disk: the pattern video over the whole canvas on
// track 1, the picture over its upper right on track 2, a title's field on
// track 3; one sound track under them.
QString writeProjectFolder()
{
    mediafixture::Options video;
    video.width = 320;
    video.height = 180;
    video.frames = 75;
    video.audio = false;
    const QString moviePath = mediafixture::make(QStringLiteral("harbour"), QStringLiteral("mp4"), video);
    if (moviePath.isEmpty())
        return {};
    const QString folder = testsupport::makeTempFolder(QStringLiteral("opened"));
    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->setVideoSize(kCanvas);
    project->setScale(0.5);
    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(1, VETrackTypeVideo);
    project->addTrackAtIndex(2, VETrackTypeVideo);
    project->addTrackAtIndex(3, VETrackTypeVideo);
    auto movie = VESource::sourceWithFilePath(moviePath);
    if (!movie || !project->addSource(movie, 0, 1, VEProject::kHandleTypeOverwrite, {}))
        return {};
    movie->setBaseFrame(QRectF(QPointF(0, 0), kCanvas));
    imageClip(project, quarteredPicture(), 0, 2.5, 2, kPictureFrame);
    auto title = std::make_shared<VETextSource>();
    title->setText(QStringLiteral(" "));
    title->textParameter()->setFieldColor(kTitleField);
    title->textParameter()->setThickness(0);
    title->setDuration(2);
    title->setBaseFrame(kTitleFrame);
    if (!project->addSource(title, 0.5, 3, VEProject::kHandleTypeOverwrite, {}))
        return {};
    title->setBaseFrame(kTitleFrame);
    return project->save() ? folder : QString();
}

// The project's picture at a time at its own size, from a render of its own.
QImage renderAt(const std::shared_ptr<VEProject>& project, double time)
{
    std::list<CompletionWaiter> answers; // outlive the render, which may still answer one
    auto end = VEMetalImageOutput::create<VEMetalImageOutput>();
    end->setAutoSize(false);
    end->updateOutputSize(project->videoSize());
    auto render = VEProjectRender::renderForProject(project, end, project->videoSize());
    const QDeadlineTimer deadline(20000);
    // A reader that has shown nothing yet sheds the first requests: ask until one is answered.
    while (!deadline.hasExpired()) {
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
        if (render->isProcessing()) {
            QThread::msleep(2);
            continue;
        }
        CompletionWaiter& answer = answers.emplace_back();
        render->previewForTime(time, answer.complention());
        if (answer.wait(1, 0.5) && answer.width() > 0) {
            const std::vector<uint8_t> bytes = answer.bytes();
            QImage image(bytes.data(), int(answer.width()), int(answer.height()), int(answer.width()) * 4,
                         QImage::Format_ARGB32_Premultiplied);
            render->clear();
            metaltest::drainGPU();
            return image.copy();
        }
    }
    return {};
}

// The largest difference of a channel between two pictures, both brought down
// to a coarse grid first (edges smoothed in one and not the other do not count).
int largestDifference(const QImage& a, const QImage& b)
{
    const QSize grid(28, 16);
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

// Whether some visible labels of the ruler cover each other.
bool labelsOverlap(const VEEditorTimeLineView* ruler)
{
    std::vector<QRect> shown;
    for (const QLabel* label : ruler->textViews())
        if (label->isVisible())
            shown.push_back(label->geometry());
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i].intersects(shown[j]))
                return true;
    return false;
}

int picturesInStrip(const VEThumbView* strip)
{
    int count = 0;
    for (const VEImageView* cell : strip->thumbViews())
        if (!cell->image().isNull() && strip->isVisible())
            ++count;
    return count;
}

struct OpenedEditor {
    VEEditWindow window;
    VEEditViewController* controller = nullptr;
    std::shared_ptr<VEProject> project;

    explicit OpenedEditor(const QString& folder)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        controller = new VEEditViewController(&window);
        layout->addWidget(controller);
        window.setViewController(controller);
        window.resize(1240, 800);
        // The editor is on screen when the project is opened in it.
        window.show();
        testsupport::pumpMainFor(0.3);
        project = VEProject::initWithFilePath(folder);
        controller->setProject(project);
    }
    ~OpenedEditor() { VEProjectManager::defaultManager()->setCurrentProject(nullptr); }

    VEPlayerRenderView* player() const { return controller->previewView()->playerPreviewView()->playerView(); }
    QGraphicsView* canvas() const
    {
        return controller->previewView()->playerPreviewView()->handleView()->sourceContentView();
    }
    VETrackTableView* table() const { return controller->trackView()->trackView()->tableView(); }
    VETrackTableViewSourceCell* cell(const std::shared_ptr<VESource>& source) const
    {
        return table()->cellForSourceRowAtSource(source);
    }
    QAbstractButton* button(int64_t tag) const { return controller->editCenterToolView()->button(tag); }
    std::shared_ptr<VESource> clipOf(int64_t type) const
    {
        for (const auto& source : project->allSources())
            if (source->sourceType() == type)
                return source;
        return nullptr;
    }
    // The clips of the project's lists, in order.
    std::vector<std::shared_ptr<VESource>> clipLists() const
    {
        std::vector<std::shared_ptr<VESource>> all = project->allSources();
        for (const auto& track : project->tracks())
            for (const auto& source : track->sources())
                all.push_back(source);
        return all;
    }
};

} // namespace

TEST(VEEditorAsUser, OpensDragsDeletesZoomsAndShowsTheProjectAtThePlayhead)
{
    const QString folder = writeProjectFolder();
    ASSERT_FALSE(folder.isEmpty());
    OpenedEditor e(folder);
    ASSERT_TRUE(e.project);
    const auto picture = e.clipOf(VESourceTypeImage);
    const auto title = e.clipOf(VESourceTypeText);
    const auto movie = e.clipOf(VESourceTypeVideo);
    ASSERT_TRUE(picture && title && movie);

    // The first picture, before any seek: the project at the playhead, at the view's size.
    VEPlayerRenderView* player = e.player();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return player->metalView()->outputTexture() != nullptr; }, 10));
    testsupport::pumpMainFor(0.8);
    shot::save(&e.window, "engine-editor-opened");
    const QImage expected = renderAt(e.project, e.controller->trackView()->currentTime());
    ASSERT_FALSE(expected.isNull());
    const QImage shown = player->grab().toImage();
    EXPECT_EQ(player->size(), (kCanvas * 0.5).toSize()) << "at the project's zoom";
    EXPECT_LT(largestDifference(shown, expected), 24);
    EXPECT_FALSE(labelsOverlap(e.controller->trackView()->editorTimeLineView())) << "at the opening zoom";

    // A drag on the canvas moves the picture clip, in the mode the tool bar shows.
    const QRectF before = picture->baseFrame();
    VESourceView* handle = e.controller->previewView()->playerPreviewView()->handleView()->sourceViewForSource(picture);
    ASSERT_TRUE(handle);
    QGraphicsView* canvas = e.canvas();
    // Off the handle's centre, where the rotation knob sits.
    const QRectF bounds = handle->boundingRect();
    const QPoint grip = canvas->mapFromScene(handle->mapToScene(bounds.width() * 0.3, bounds.height() * 0.3));
    // A click selects the clip, a drag on the selected clip moves it.
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, grip);
    EXPECT_EQ(e.controller->currentSources(), std::vector<std::shared_ptr<VESource>>{picture});
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, grip);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(canvas->viewport(), grip + QPoint(-10 * step, 6 * step));
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, grip + QPoint(-60, 36));
    EXPECT_LT(picture->baseFrame().center().x(), before.center().x() - 40) << "moved left on the canvas";
    EXPECT_NE(picture->baseFrame().center().y(), before.center().y());
    EXPECT_EQ(picture->baseFrame().size(), before.size());

    // Select the title on the timeline, delete it from its menu, press Split: nothing comes back.
    VETrackTableViewSourceCell* titleCell = e.cell(title);
    ASSERT_TRUE(titleCell);
    QTest::mouseClick(titleCell, Qt::LeftButton, {}, titleCell->rect().center());
    ASSERT_EQ(e.controller->currentSources(), std::vector<std::shared_ptr<VESource>>{title});
    e.controller->editTrackViewTimeChange(e.controller->trackView(), 1.5, 3);
    const auto clipMenu = VEProjectEditManager::projectEditManager().sourceViewMenuWithSource(title);
    ASSERT_TRUE(clipMenu);
    const int deleteRow = int(clipMenu->items().size()) - 1; // "Delete Clip" closes the menu's last group
    ASSERT_EQ(VEContextMenu::menuActionOfItem(clipMenu->items().at(deleteRow).toMap()), VEClipMenuActionDeleteClip);
    QTimer::singleShot(300, [&] {
        VECustomMenu* menu = e.controller->trackView()->contextMenu();
        if (menu && deleteRow < menu->rows().size()) {
            VEFileRightMenuView* row = menu->rows().at(deleteRow);
            QTest::mouseMove(row, row->rect().center());
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        }
    });
    QTest::mouseClick(titleCell, Qt::RightButton, {}, titleCell->rect().center());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return title->project() == nullptr || !e.cell(title); }, 5));
    const auto lists = e.clipLists();
    EXPECT_FALSE(e.button(VEEditViewCenterToolView::kTagSplit)->isEnabled());
    QTest::mouseClick(e.button(VEEditViewCenterToolView::kTagSplit), Qt::LeftButton);
    EXPECT_EQ(e.clipLists(), lists) << "Split left the clip lists as they were";
    for (const auto& clip : e.clipLists())
        EXPECT_NE(clip, title);

    // Zoom in with the buttons: the video's strip shows pictures after every step.
    auto* videoCell = dynamic_cast<VETrackVideoSourceCell*>(e.cell(movie));
    ASSERT_TRUE(videoCell);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return picturesInStrip(videoCell->thumbView()) > 0; }, 10))
        << "the opened timeline fills its strip";
    // Out from the opening zoom (the short project fits at the finest one), then in again.
    for (const int64_t tag : {VEEditViewCenterToolView::kTagZoomOut, VEEditViewCenterToolView::kTagZoomOut,
                              VEEditViewCenterToolView::kTagZoomIn}) {
        const double zoom = e.controller->trackView()->zoom();
        const int step = tag == VEEditViewCenterToolView::kTagZoomIn ? 1 : -1;
        QTest::mouseClick(e.button(tag), Qt::LeftButton);
        EXPECT_NEAR(e.controller->trackView()->zoom(), std::clamp(zoom + step / 11.0, 0.0, 1.0), 1e-9);
        videoCell = dynamic_cast<VETrackVideoSourceCell*>(e.cell(movie));
        ASSERT_TRUE(videoCell);
        EXPECT_TRUE(testsupport::pumpMainUntil([&] { return picturesInStrip(videoCell->thumbView()) > 0; }, 10))
            << "zoom " << zoom << " by " << step;
        EXPECT_FALSE(labelsOverlap(e.controller->trackView()->editorTimeLineView())) << "zoom " << zoom;
    }
    testsupport::pumpMainFor(0.5);
    shot::save(&e.window, "engine-editor-zoomed");

    // Back to the whole project in view; trim the video from its right edge,
    // then select the picture: only the picture is drawn selected.
    QTest::mouseClick(e.button(VEEditViewCenterToolView::kTagFit), Qt::LeftButton);
    testsupport::pumpMainFor(0.2);
    videoCell = dynamic_cast<VETrackVideoSourceCell*>(e.cell(movie));
    ASSERT_TRUE(videoCell);
    QTest::mouseClick(videoCell, Qt::LeftButton, {}, videoCell->rect().center());
    videoCell = dynamic_cast<VETrackVideoSourceCell*>(e.cell(movie));
    ASSERT_TRUE(videoCell);
    testsupport::pumpMainFor(0.6); // the next press is a press of its own, not a double click
    const double duration = movie->duration();
    const QPoint edge(videoCell->width() - 4, videoCell->height() / 2);
    QTest::mousePress(videoCell, Qt::LeftButton, {}, edge);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(videoCell, edge - QPoint(12 * step, 0));
    QTest::mouseRelease(videoCell, Qt::LeftButton, {}, edge - QPoint(60, 0));
    EXPECT_LT(movie->duration(), duration) << "trimmed";
    testsupport::pumpMainFor(0.6);
    VETrackTableViewSourceCell* pictureCell = e.cell(picture);
    ASSERT_TRUE(pictureCell);
    QTest::mouseClick(pictureCell, Qt::LeftButton, {}, pictureCell->rect().center());
    EXPECT_EQ(e.controller->currentSources(), std::vector<std::shared_ptr<VESource>>{picture});
    for (const auto& clip : e.clipLists())
        if (auto* c = e.cell(clip))
            EXPECT_EQ(c->isSelected(), clip == picture) << clip->sourceType();
    testsupport::pumpMainFor(0.3);
    shot::save(&e.window, "engine-editor-trimmed-selected");
}
