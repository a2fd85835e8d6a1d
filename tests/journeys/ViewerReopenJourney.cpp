// The viewer of a project opened again, as a user meets it: a new 16:9
// project, a 16:9 clip imported into the bin and put on the timeline by its
// tile's add button, saved by Ctrl+S and closed by Ctrl+W; opened again from
// the start window, one click on the viewer's picture, on the clip, selects
// it there: the viewer names it over the picture and the edit tool bar can
// delete it, and the editor goes on (the sanitised editor reports no bad
// read on that click).

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>

using namespace journey;

namespace {

// The add button's place in a bin tile (the bin's tiles draw it at 104, 76,
// 20 x 20 while the pointer is over them).
constexpr QPoint kTileAddCentre(114, 86);


} // namespace

class ViewerReopen : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip;
        clip.width = 640;
        clip.height = 360;
        clip.fps = 25;
        clip.frames = 75; // 3 s
        m_clip = QDir(scratch()).filePath(QStringLiteral("Breakwater.mp4"));
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    // The clip's name over the viewer's picture `picture`, where the viewer
    // names the clip it has selected.
    std::optional<Widget> viewerTitle(const Widget& picture)
    {
        const QRect above = picture.rect();
        return widgets().first([above](const Widget& w) {
            return w.visible() && w.text() == QLatin1String("Breakwater.mp4") && w.rect().bottom() <= above.top() + 2 &&
                   w.rect().center().x() > above.left() && w.rect().center().x() < above.right();
        });
    }

    QString m_clip;
};

TEST_F(ViewerReopen, ClickOnThePictureOfAReopenedProjectSelectsTheClip)
{
    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), m_clip);

    // The tile's add button shows while the pointer is over the tile.
    const Entry tile = steps::binTile(*this, QStringLiteral("Breakwater.mp4"));
    desktop().moveTo(tile.center());
    settle(300);
    click(tile.rect().topLeft() + kTileAddCentre);
    waitUntil(QStringLiteral("the clip on the timeline"), [&] { return steps::clipViews(*this).size() == 1; }, 15);
    shot(QStringLiteral("added"));

    desktop().key(QStringLiteral("ctrl+s"));
    const Widget dialog = waitFor(QStringLiteral("the save dialog"),
                                  isA(QStringLiteral("QFileDialog")) && [](const Widget& w) { return w.isWindow(); });
    click(waitFor(QStringLiteral("the save dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Breakwater cut"));
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the save dialog to close"), [id = dialog.id()](const Widget& w) { return w.id() == id; });
    waitUntil(QStringLiteral("the editor to carry the saved name"), [&] {
        return steps::editorWindow(*this).title().startsWith(QLatin1String("Breakwater cut"));
    });

    desktop().key(QStringLiteral("ctrl+w"));
    waitGone(QStringLiteral("the editor to close"), isA(QStringLiteral("EditWindow")), 20);
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Breakwater cut")));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    waitUntil(QStringLiteral("the reopened project's clip"), [&] { return steps::clipViews(*this).size() == 1; }, 20);
    const Widget picture = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView")) && shown());
    settle(1000);
    shot(QStringLiteral("reopened"));

    ASSERT_FALSE(viewerTitle(picture)) << "the viewer names a clip before the click";
    ASSERT_FALSE(waitFor(QStringLiteral("the edit tool bar's Delete"), steps::shownButton(QStringLiteral("Delete"))).enabled())
        << "a clip is selected before the click";

    // The clip fills the 16:9 canvas: the picture's middle is the clip.
    click(picture.rect().center());
    waitUntil(QStringLiteral("the viewer to name the clicked clip"), [&] { return viewerTitle(picture).has_value(); });
    waitUntil(QStringLiteral("the clip selected for the edit tool bar"), [&] {
        return waitFor(QStringLiteral("the edit tool bar's Delete"), steps::shownButton(QStringLiteral("Delete"))).enabled();
    });
    settle(1000);
    shot(QStringLiteral("selected"));
    EXPECT_TRUE(editorRunning()) << "the editor ended after the click on its picture";
}
