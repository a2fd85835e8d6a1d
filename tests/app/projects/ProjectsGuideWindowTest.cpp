#include "projects/ProjectsGuideWindow.h"

#include "uikit/SystemPlayerView.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Saves a picture of the window when TAVLO_SHOT_DIR names a folder.
void shoot(QWidget* window, const char* name)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(image.isNull()) << name;
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        image.save(QString::fromUtf8(dir) + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".png"));
}

QPoint centreOf(ProjectsGuideWindow* guide, QWidget* child)
{
    return child->mapTo(guide, child->rect().center());
}

} // namespace

// The tree ships the tutorial movie and the button's pictures: the window
// opens on the movie's first picture with the play picture over it.
TEST(ProjectsGuideWindow, TheShippedMovieAndPicturesShow)
{
    ProjectsGuideWindow* guide = ProjectsGuideWindow::guideWindow();
    EXPECT_EQ(ProjectsGuideWindow::guideWindow(), guide);
    guide->show();
    EXPECT_EQ(guide->size(), QSize(610, 512));
    EXPECT_TRUE(guide->desInfoLbl()->text().startsWith(QStringLiteral("Welcome to Tavlo Editor! ")));
    EXPECT_EQ(guide->thanksBtn()->text(), QStringLiteral("Watch Tutorial"));
    EXPECT_TRUE(guide->hasTrackingArea());
    ASSERT_TRUE(guide->systemPlayView());
    EXPECT_GT(guide->systemPlayView()->totalTime(), 8);
    EXPECT_LT(guide->systemPlayView()->totalTime(), 20);
    EXPECT_EQ(guide->playBtn()->objectName(), QStringLiteral("project_guide_play"));
    EXPECT_FALSE(guide->playBtn()->icon().isNull());
    EXPECT_TRUE(guide->playBtn()->text().isEmpty());
    EXPECT_TRUE(guide->playBtn()->isVisible());
    shoot(guide, "projects-guide");
    // The movie's first picture (the start window, its purple button) stands where the panel's own colour was.
    const QImage shot = guide->grab().toImage();
    bool purple = false;
    const QRect area(guide->playContendView()->mapTo(guide, QPoint(0, 0)), guide->playContendView()->size());
    for (int y = area.top(); y < area.bottom() && !purple; y += 2)
        for (int x = area.left(); x < area.right() && !purple; x += 2) {
            const QColor c = shot.pixelColor(x, y);
            purple = c.red() > 150 && c.blue() > 180 && c.green() < 110;
        }
    EXPECT_TRUE(purple);
    guide->close();
}

TEST(ProjectsGuideWindow, TheMoviePlaysHidesItsButtonOffThePictureAndRewindsAtTheEnd)
{
    mediafixture::Options options;
    options.width = 160;
    options.height = 90;
    options.fps = 20;
    options.frames = 24; // 1.2 s
    const QString path = mediafixture::make(QStringLiteral("ProjectsGuide"), QStringLiteral("mp4"), options);
    ASSERT_FALSE(path.isEmpty());
    ProjectsGuideWindow* guide = ProjectsGuideWindow::guideWindow();
    guide->show();
    guide->loadMovie(path);
    SystemPlayerView* player = guide->systemPlayView();
    ASSERT_TRUE(player);
    ASSERT_GT(player->totalTime(), 1.0);
    EXPECT_TRUE(guide->thumbImg()->isVisible());

    guide->thanksBtnClicked();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(guide->playBtn()->objectName(), QStringLiteral("project_guide_pause"));
    // "Watch Tutorial" while playing changes nothing.
    guide->thanksBtnClicked();
    EXPECT_TRUE(player->isPlaying());
    testsupport::pumpMainUntil([guide] { return !guide->thumbImg()->isVisible(); }, 2);
    EXPECT_FALSE(guide->thumbImg()->isVisible());

    // The button hides off the picture and out of the panel, and shows over the picture.
    guide->mouseMoved(centreOf(guide, guide->thanksBtn()));
    EXPECT_FALSE(guide->playBtn()->isVisible());
    guide->mouseMoved(centreOf(guide, guide->playContendView()));
    EXPECT_TRUE(guide->playBtn()->isVisible());
    guide->mouseExited();
    EXPECT_FALSE(guide->playBtn()->isVisible());
    shoot(guide, "projects-guide-playing");

    // At the end: the still image returns, the movie stands at 0.01 s with the play image.
    ASSERT_TRUE(testsupport::pumpMainUntil([player] { return !player->isPlaying(); }, 5));
    EXPECT_TRUE(guide->thumbImg()->isVisible());
    EXPECT_NEAR(player->currentTime(), 0.01, 1e-9);
    EXPECT_EQ(guide->playBtn()->objectName(), QStringLiteral("project_guide_play"));
    guide->mouseExited();
    EXPECT_TRUE(guide->playBtn()->isVisible());

    // Closing during playback drops the player; the window then works without one.
    guide->playBtnClicked();
    EXPECT_TRUE(player->isPlaying());
    guide->close();
    EXPECT_EQ(guide->systemPlayView(), nullptr);
    guide->playBtnClicked();
    guide->thanksBtnClicked();
    guide->mouseMoved(centreOf(guide, guide->playContendView()));
    EXPECT_FALSE(guide->playBtn()->isHidden()); // shown, in the closed window

    // Shown again, the window has the tutorial movie anew, standing, and it plays.
    guide->show();
    SystemPlayerView* again = guide->systemPlayView();
    ASSERT_TRUE(again);
    EXPECT_GT(again->totalTime(), 8);
    EXPECT_FALSE(again->isPlaying());
    EXPECT_EQ(guide->playBtn()->objectName(), QStringLiteral("project_guide_play"));
    guide->playBtnClicked();
    EXPECT_TRUE(again->isPlaying());
    EXPECT_EQ(guide->playBtn()->objectName(), QStringLiteral("project_guide_pause"));
    guide->playBtnClicked();
    EXPECT_FALSE(again->isPlaying());
    // Closed as its user closes it: the window kept for the process shows
    // its still picture anew the next time it opens.
    guide->close();
}
