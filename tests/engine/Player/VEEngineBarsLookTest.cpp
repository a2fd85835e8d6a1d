// How the engine's tool strips, bars, pop-ups and menus look when shown: a
// few pixels are checked on each, and with TAVLO_SHOT_DIR set the screen is
// saved there as PNG files for a person to look at.

#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEBasePopView.h"
#include "Core/Player/VEBasePopWindow.h"
#include "Core/Player/VECustomMenu.h"
#include "Core/Player/VEEditToolItemVolume.h"
#include "Core/Player/VEFileRightMenuView.h"
#include "Core/Player/VEEditToolSliderItem.h"
#include "Core/Player/VEEditToolView.h"
#include "Core/Player/VEPopMenu.h"
#include "Core/Player/VEPreviewPlayerToolView.h"
#include "Core/Player/VEPreviewProgressSliderView.h"
#include "Core/Player/VEPreviewProgressView.h"
#include "Core/Player/VEPreviewToolBar.h"
#include "Core/Player/VEProgressView.h"
#include "Core/Player/VEVolumeButton.h"
#include "Core/Project/VEContextMenu.h"

#include "support/TestSupport.h"

#include "ShotSupport.h"

#include "platform/ui/BottomLeftView.h"

#include <QMenu>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QColor pixelAt(QWidget* w, const QPoint& p)
{
    return w->grab().toImage().pixelColor(p);
}

// A pop-up window as the screen shows it where no compositing manager runs
// (the test platform has none): every pixel opaque, the corners outside the
// content's rounding in the content's colour.
void expectOpaqueWithCornersOf(QWidget* window, const QColor& content, const char* what)
{
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    long seeThrough = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            seeThrough += qAlpha(picture.pixel(x, y)) < 255;
    EXPECT_EQ(seeThrough, 0) << what << ": see-through pixels, which the X server shows black";
    const int right = picture.width() - 1, bottom = picture.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
        EXPECT_EQ(picture.pixelColor(corner), content) << what << " at " << corner.x() << "," << corner.y();
}

} // namespace

TEST(VEEngineBarsLook, ToolStripsAndBarsDrawTheirParts)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("engine bars"));
    window.resize(720, 300);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    window.setPalette(dark);
    window.setAutoFillBackground(true);
    // Room above for the volume pop-up, which opens over its button.
    window.move(60, 220);
    auto* layout = new QVBoxLayout(&window);

    auto* playerTools = new VEPreviewPlayerToolView;
    playerTools->setFixedHeight(40);
    layout->addWidget(playerTools);

    auto slider = std::make_shared<VEEditToolSliderItem>();
    slider->setValue(0.3);
    slider->setFrame(QRectF(10, 10, 200, 20));
    auto* strip = new VEEditToolView({slider});
    strip->setFixedHeight(40);
    layout->addWidget(strip);

    auto* toolBar = new VEPreviewToolBar;
    toolBar->setFixedHeight(40);
    toolBar->setSource(nullptr);
    toolBar->buttonAction(toolBar->transformButton());
    layout->addWidget(toolBar);

    auto* progress = new VEPreviewProgressView;
    progress->setFixedHeight(30);
    progress->setDuration(20);
    progress->setCurrentTime(7);
    layout->addWidget(progress);

    auto* trim = new VEPreviewProgressView;
    trim->setFixedHeight(30);
    trim->setDuration(20);
    trim->setEditModelType(2);
    trim->setIsShowIn(true);
    trim->setIsShowOut(true);
    trim->setInTime(4);
    trim->setOutTime(15);
    trim->setCurrentTime(9);
    layout->addWidget(trim);

    auto* knob = new VEProgressView;
    knob->setFixedSize(120, 24);
    knob->setCurrentValue(0.5f);
    layout->addWidget(knob);
    window.show();
    testsupport::pumpMainFor(0.1);

    // The scrubber's fill is the engine's main colour up to the playhead, the track beyond it.
    VEPreviewProgressSliderView* scrub = progress->progressView();
    const QRectF track = scrub->backgroundView()->frame();
    const int y = scrub->height() / 2;
    const QColor played = pixelAt(scrub, QPoint(int(track.x() + track.width() * 0.1), y));
    EXPECT_EQ(played, QColor(0xC0, 0x4C, 0xF8));
    // In trim mode the fill lies between the markers only.
    VEPreviewProgressSliderView* trimmed = trim->progressView();
    const QRectF t = trimmed->backgroundView()->frame();
    EXPECT_NE(pixelAt(trimmed, QPoint(int(t.x() + t.width() * 0.1), y)), QColor(0xC0, 0x4C, 0xF8));
    EXPECT_EQ(pixelAt(trimmed, QPoint(int(t.x() + t.width() * 0.6), y)), QColor(0xC0, 0x4C, 0xF8));
    // The strip's slider: white fill left of its point, grey track right of it.
    const QWidget* sliderView = strip->itemViews().at(0);
    const QPoint sliderOrigin = sliderView->mapTo(strip, QPoint());
    EXPECT_EQ(pixelAt(strip, sliderOrigin + QPoint(20, sliderView->height() / 2)), QColor(Qt::white));
    EXPECT_EQ(pixelAt(strip, sliderOrigin + QPoint(150, sliderView->height() / 2)), QColor(128, 128, 128));
    // The knob of the 120-point slider sits at its middle.
    EXPECT_EQ(pixelAt(knob, QPoint(60, 12)), QColor(Qt::white));
    shot::saveScreen("engine-bars");

    // The volume button's pop-up open above the button.
    auto* volume = qobject_cast<VEEditToolItemVolume*>(playerTools->toolView()->itemViews().last());
    ASSERT_NE(volume, nullptr);
    volume->button()->setVolume(0.6f);
    volume->button()->expendAction();
    EXPECT_TRUE(volume->button()->sliderWindow()->isVisible());
    shot::saveScreen("volume-popup");
    expectOpaqueWithCornersOf(volume->button()->sliderWindow(), QColor(0x2E, 0x2E, 0x2E), "the volume button's pop-up");
    volume->button()->hiddenMenu();

    // The zoom selector's menu open under it.
    toolBar->aspectPopView()->setIndexOfSelected(4);
    toolBar->aspectPopView()->itemAction();
    ASSERT_TRUE(toolBar->aspectPopView()->popMenu()->isVisible());
    shot::saveScreen("zoom-menu");
    toolBar->aspectPopView()->reset();
    EXPECT_FALSE(toolBar->aspectPopView()->popMenu()->isVisible());

    // The volume panel of the progress bar.
    progress->volumeClicked(progress->volumeButton());
    EXPECT_TRUE(progress->volumePopWindow()->isVisible());
    shot::saveScreen("volume-panel");
    expectOpaqueWithCornersOf(progress->volumePopWindow(), QColor(0x2E, 0x2E, 0x2E), "the progress bar's volume panel");
    // A colour the owner gives the content later is the corners' colour too.
    progress->volumePopWindow()->contendView()->setBackgroundColor(QColor(0x5A, 0x31, 0x8C));
    expectOpaqueWithCornersOf(progress->volumePopWindow(), QColor(0x5A, 0x31, 0x8C), "the panel in a colour given later");
    progress->updateVolume(0.5);
}

TEST(VEEngineBarsLook, GroupedMenuAndContextMenu)
{
    QWidget window;
    window.resize(500, 420);
    auto* anchor = new QWidget(&window);
    anchor->setGeometry(40, 30, 160, 24);
    window.show();
    auto menu = VEPopMenu::menu();
    menu->setItems({VEPopMenu::groupForGroupTitle(
                        QStringLiteral("Aspect"),
                        {VEPopMenu::itemForTitle("16:9", "Wide screen", true), VEPopMenu::itemForTitle("9:16")}),
                    VEPopMenu::groupForGroupTitle(
                        QStringLiteral("Quality"),
                        {VEPopMenu::itemForTitle("High"), VEPopMenu::itemForTitle("Low", {}, false, false, {}, false)})});
    menu->showInView(anchor);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_NEAR(menu->height(), menu->showHeight(), 1.0);
    shot::saveScreen("grouped-menu");
    menu->hidden();

    VEContextMenu model;
    model.addGroup({VEContextMenu::itemWithTitle("Copy", true, VEClipMenuActionCopy),
                    VEContextMenu::itemWithTitle("Cut", false, VEClipMenuActionCut)});
    model.addGroup({VEContextMenu::itemWithTitle("Delete Clip", true, VEClipMenuActionDeleteClip)});
    VECustomMenu context;
    context.addContextMenu(model);
    context.popUpWithEvent(nullptr, anchor);
    testsupport::pumpMainFor(0.1);
    context.rows().at(0)->mouseMoved();
    EXPECT_TRUE(context.fileRightMenu()->isVisible());
    shot::saveScreen("context-menu");
    context.fileRightMenu()->close();
    testsupport::pumpMainFor(0.05);
}
