/*
 * Builds timeline clips, hands them to the clip views and checks what comes out: the view type,
 * titles, badge places, frames, trim handles, key frame marks, the effects strip and the painted
 * pixels. The usual path is setSource, then setFrame, then a change to the clip that the view
 * reads again through updateSource, updateFileState or a notification. Frames count y from the
 * bottom while widget geometry and mouse points count it from the top, so expected values are
 * often flipped within the 76 point row. The mask and painting tests change process-wide state,
 * which they save first and put back.
 */
#include "timeline/SourceViewBottomView.h"
#include "timeline/TrackAudioSourceView.h"
#include "timeline/TrackFilterSourceView.h"
#include "timeline/TrackImageSourceView.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackStickerSourceView.h"
#include "timeline/TrackTextSourceView.h"
#include "timeline/AudioGraphView.h"
#include "timeline/TrackVideoSourceView.h"

#include "Core/Parameters/VECustomLookupFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "resources/MaskDataManager.h"
#include "platform/ui/BottomLeftFrame.h"
#include "editing/ProjectEditManager.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Player/VEThumbView.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoSource.h"

#include "TimelineFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QMouseEvent>
#include "uikit/BaseButton.h"

#include <gtest/gtest.h>

using timelinefixture::clipOn;
using timelinefixture::makeProject;
using timelinefixture::mouseAt;

TEST(TrackSourceView, KindsByClipTypeAndRole)
{
    // The three image clips differ only in their sub type: the default gives the image view, 2 the
    // sticker view, and 3 no view, like a plain VESource.
    auto picture = std::make_shared<VEImageSource>();
    auto sticker = std::make_shared<VEImageSource>();
    sticker->setSubType(2);
    auto other = std::make_shared<VEImageSource>();
    other->setSubType(3);
    struct Case {
        std::shared_ptr<VESource> clip;
        const char* kind;
    };
    const Case cases[] = {
        {std::make_shared<VEVideoSource>(), typeid(TrackVideoSourceView).name()},
        {picture, typeid(TrackImageSourceView).name()},
        {sticker, typeid(TrackStickerSourceView).name()},
        {std::make_shared<VEAudioSource>(), typeid(TrackAudioSourceView).name()},
        {std::make_shared<VETextSource>(), typeid(TrackTextSourceView).name()},
        {std::make_shared<VEMosaicFilter>(), typeid(TrackFilterSourceView).name()},
        {other, nullptr},
        {std::make_shared<VESource>(), nullptr},
    };
    for (const auto& c : cases) {
        // The factory hands back a raw pointer that the caller owns, so the unique_ptr deletes the
        // view at the end of the turn. Null is a valid answer for a clip without a view.
        std::unique_ptr<TrackSourceView> view(TrackSourceView::sourceViewWithSource(c.clip));
        if (!c.kind) {
            EXPECT_EQ(view, nullptr);
            continue;
        }
        ASSERT_NE(view, nullptr) << c.kind;
        // typeid gives the dynamic type when applied to a reference to a polymorphic object. On
        // the pointer it would name TrackSourceView for each kind.
        const TrackSourceView &made = *view;
        EXPECT_STREQ(typeid(made).name(), c.kind);
    }
}

// The effects strip is made for the first clip that carries an effect: at
// the body's foot, above what the view paints (the strip's pictures, the
// waveform, the title): directly above the strip; its
// badge's click reaching the view's handler; a clip without effects hides it.
TEST(TrackSourceView, TheEffectsStripIsMadeForTheFirstClipWithAnEffect)
{
    auto project = makeProject(1, 2);
    auto plain = clipOn(project, 1, 1, 4);
    auto tinted = clipOn(project, 1, 7, 2.5);
    auto filter = std::make_shared<VEFilterSource>();
    filter->setFilterType(5);
    tinted->renderParameter()->setFilters({filter});
    TrackVideoSourceView view;
    view.setSource(plain);
    view.setFrame(QRectF(0, 0, 310, 76));
    // No effect on the clip, so no strip exists yet, even after the frame is set.
    EXPECT_EQ(view.sourceViewBottomToolView(), nullptr);
    std::shared_ptr<VESource> clicked;
    view.setEffectBtnClicked([&](TrackSourceView*, const std::shared_ptr<VESource>& s) { clicked = s; });

    // The same order as when a view is recycled for another clip: prepareForReuse first, then
    // setSource. The frame set earlier still holds and places the new strip.
    view.prepareForReuse();
    view.setSource(tinted);
    SourceViewBottomView* strip = view.sourceViewBottomToolView();
    ASSERT_NE(strip, nullptr);
    // The view itself is not shown in this test, so isVisible would be false whatever the strip's
    // state; isVisibleTo asks whether it would appear together with the view.
    EXPECT_TRUE(strip->isVisibleTo(&view));
    // The body starts 10 points into the view.
    EXPECT_EQ(strip->frame(), QRectF(10, 4, 290, 18));
    // The same place counted from the top: 76 - 4 - 18 = 54, which is 76 - 22. The width is 310
    // less 10 points at either side.
    EXPECT_EQ(strip->geometry(), QRect(10, 76 - 22, 290, 18));
    const QObjectList& parts = view.children();
    // Qt keeps sibling widgets in the children list from bottom to top, so the index right after
    // the thumb view means the strip is stacked directly over it.
    EXPECT_EQ(parts.indexOf(strip), parts.indexOf(view.thumbView()) + 1);
    QWidget* badge = strip->effectBadge();
    ASSERT_NE(badge, nullptr);
    // Sent straight to the badge, without a hit test, so this part covers just the way from the
    // badge's click to the view's handler.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(12, 9), badge->mapToGlobal(QPointF(12, 9)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(badge, &event);
    }
    EXPECT_EQ(clicked, tinted);
    // A pointer's click goes where Qt's hit test sends it: the body and its
    // parts take none, so the view gets it and hands it to the badge; beside
    // the badge on the strip it is the clip's own press.
    const auto clickAt = [&](QPoint p) {
        // childAt passes over widgets that are transparent for mouse events and returns null when
        // no child takes the point; then the view is the receiver. The point is mapped because an
        // event carries the receiver's own coordinates.
        QWidget* hit = view.childAt(p);
        QWidget* receiver = hit ? hit : &view;
        const QPointF local = receiver->mapFrom(&view, QPointF(p));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, receiver->mapToGlobal(local), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(receiver, &event);
        }
    };
    // Cleared first, or the clip left by the direct click above would hide a wrong or absent call.
    // Point (150, 9) of the strip is (160, 63) in the view.
    clicked.reset();
    clickAt(strip->mapTo(&view, QPoint(150, 9)));
    EXPECT_EQ(clicked, nullptr);
    clickAt(badge->mapTo(&view, QPoint(12, 9)));
    EXPECT_EQ(clicked, tinted);

    view.prepareForReuse();
    view.setSource(plain);
    // The strip is kept through reuse and merely hidden, so the pointer taken earlier is still the
    // view's strip.
    EXPECT_EQ(view.sourceViewBottomToolView(), strip);
    EXPECT_FALSE(strip->isVisibleTo(&view));
}

TEST(TrackSourceView, SpeedBadgeTitlesAndRowPositions)
{
    struct Speed {
        double speed;
        const char* text;
    };
    // The number of decimals depends on the speed, not on trailing zeros: 0.2 gives "0.20x" with
    // two, while 0.3, 0.5 and 2 get one.
    for (const auto& s : {Speed{0.25, "0.25x"}, Speed{0.2, "0.20x"}, Speed{0.3, "0.3x"}, Speed{2, "2.0x"}, Speed{0.5, "0.5x"}})
        EXPECT_EQ(TrackSourceView::speedText(s.speed), QString::fromLatin1(s.text)) << s.speed;
    const QString fifty(50, QLatin1Char('a'));
    // Fifty characters is the longest title tested that stays whole. At 51 the first 22 and the
    // last 22 are joined by three dots, 47 characters in total, and the seven dashes in the middle
    // drop out.
    EXPECT_EQ(TrackSourceView::shortenedTitle(fifty), fifty);
    const QString long51 = QStringLiteral("0123456789abcdefghijkl") + QString(7, QLatin1Char('-')) +
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV");
    ASSERT_EQ(long51.size(), 51);
    EXPECT_EQ(TrackSourceView::shortenedTitle(long51), QStringLiteral("0123456789abcdefghijkl...ABCDEFGHIJKLMNOPQRSTUV"));

    auto project = makeProject(1, 2);
    // A linked video clip at double speed: the badge at 8, the link mark at 66, the title at 82.
    auto video = clipOn(project, 1, 1, 4);
    video->setSpeed(2);
    video->setIsLink(true);
    video->info()->setAssetName(QStringLiteral("beach.mov"));
    TrackVideoSourceView view;
    view.setSource(video);
    view.setFrame(QRectF(0, 0, 300, 76));
    EXPECT_TRUE(view.speedContentView()->isVisibleTo(&view));
    EXPECT_EQ(view.speedLabel()->text(), QStringLiteral("2.0x"));
    EXPECT_EQ(view.titleText(), QStringLiteral("beach.mov"));
    // Title frames are relative to the body, which is 300 - 20 = 280 wide. The title runs from 82
    // to 4 points before the body's right edge, so it is 194 wide.
    EXPECT_EQ(view.titleFrame(), QRectF(82, 40, 280 - 82 - 4, 16));
    EXPECT_EQ(view.rowPositions().link, 66);
    EXPECT_EQ(view.rowPositions().title, 82);
    EXPECT_EQ(view.rowPositions().icon, 24);
    // The clip changes behind the view's back, and updateSource makes the view read it again
    // without a new setSource. Losing the badge moves the title 58 points left, from 82 to 24.
    video->setSpeed(1);
    view.updateSource();
    EXPECT_FALSE(view.speedContentView()->isVisibleTo(&view));
    EXPECT_EQ(view.rowPositions().title, 24);

    // A sticker's title stands after its picture.
    auto sticker = std::make_shared<VEImageSource>();
    sticker->setSubType(2);
    sticker->info()->setAssetName(QStringLiteral("star"));
    TrackStickerSourceView stickerView;
    stickerView.setSource(sticker);
    stickerView.setFrame(QRectF(0, 0, 300, 76));
    EXPECT_EQ(stickerView.titleText(), QStringLiteral("star"));
    // The picture covers 28 to 56 in the body and the title starts 4 points later, at 60. Its
    // width is 280 - 60 - 4 = 216.
    EXPECT_EQ(stickerView.titleFrame(), QRectF(28 + 32, 40, 280 - 28 - 36, 16));
    // Widget geometry is relative to the view, so the body's 10 points are added to the 28. The
    // top is 76 - 30 - 28 = 18 for a picture standing 30 points above the foot.
    EXPECT_EQ(stickerView.imageView()->geometry(), QRect(10 + 28, 76 - 58, 28, 28));
    EXPECT_EQ(stickerView.iconName(), QStringLiteral("ic_axis_stickers"));
}

TEST(TrackSourceView, FilterTitlesByMosaicAndLookUpName)
{
    struct Mosaic {
        int32_t type;
        const char* title;
    };
    // Types 0 and 4 have titles of their own and 3 falls back to the plain "Mosaic"; the icon is
    // the same for the three.
    for (const auto& m : {Mosaic{0, "Pixel Mosaic"}, Mosaic{4, "Particle Mosaic"}, Mosaic{3, "Mosaic"}}) {
        auto mosaic = std::make_shared<VEMosaicFilter>();
        mosaic->setSubType(8);
        mosaic->setMosaicType(m.type);
        TrackFilterSourceView view;
        view.setSource(mosaic);
        EXPECT_EQ(view.titleText(), QString::fromLatin1(m.title)) << m.type;
        EXPECT_EQ(view.iconName(), QStringLiteral("ic_axis_mosaic_nor"));
    }
    struct Lookup {
        const char* path;
        const char* title;
    };
    for (const auto& l : {Lookup{"/looks/Warm_01.cube", "Warm_01"}, Lookup{"/looks/Sunset_Gold1.png", "Sunse"}}) {
        auto lookup = std::make_shared<VECustomLookupFilter>();
        lookup->setFilterType(46);
        lookup->setWannaLookUpPath(QString::fromLatin1(l.path));
        // preciseTitle is static and needs no view. Folder and extension are dropped from the
        // path; of the two names, "Warm_01" stays whole and "Sunset_Gold1" is cut to its first
        // five letters.
        EXPECT_EQ(TrackFilterSourceView::preciseTitle(*lookup), QString::fromLatin1(l.title)) << l.path;
    }
}

TEST(TrackSourceView, MaskTitlesFromTheShapeList)
{
    // A stored mask picture that is missing is looked up among the shipped
    // ones, so each case names a file that exists.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mask_02")));
    // Creates an empty file, as just its existence and name matter here. EXPECT is used because
    // gtest's ASSERT macros return without a value and so do not compile in a lambda that returns
    // a path.
    const auto stored = [&](const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        return path;
    };
    // A new view for each call, so no title can be left over from the mask before.
    const auto titleOf = [](const QString& path) {
        auto mask = std::make_shared<VEMaskFilter>();
        mask->setSubType(9);
        mask->setMaskStoredImagePath(path);
        TrackFilterSourceView view;
        view.setSource(mask);
        return view.titleText();
    };
    struct Case {
        const char* file;
        const char* title;
    };
    // Only the file name counts (not its folder); the last shape found wins.
    for (const auto& c : {Case{"mask_03.png", "Pentagram"}, Case{"mask_01_mask_04.png", "Triangle"},
                          Case{"mask_02/shape.png", "Filter"}})
        EXPECT_EQ(titleOf(stored(c.file)), QString::fromLatin1(c.title)) << c.file;
    // A shape without a name blanks the title rather than leaving "Filter".
    MaskDataManager& shapes = MaskDataManager::manager();
    // The shape list belongs to a manager shared by the whole process. It is replaced just while
    // the title is worked out and restored before the check, so other tests see the shipped
    // shapes.
    const QVariantList kept = shapes.maskInfoArr;
    shapes.setMaskInfoArr({QVariantMap{{QStringLiteral("maskImg"), QStringLiteral("mask_07")}}});
    const QString blank = titleOf(stored("mask_07.png"));
    shapes.setMaskInfoArr(kept);
    EXPECT_TRUE(blank.isEmpty()) << blank.toStdString();
}

TEST(TrackSourceView, OnlyRowHighFramesLockAndMissingFiles)
{
    auto project = makeProject(1, 2);
    auto clip = clipOn(project, 1, 0, 2);
    TrackVideoSourceView view;
    view.setSource(clip);
    view.setFrame(QRectF(5, 2, 120, 76));
    // A height other than the row's 76 makes the view drop the whole frame, so the new width of
    // 300 is not taken either.
    view.setFrame(QRectF(5, 2, 300, 75));
    EXPECT_EQ(view.frame(), QRectF(5, 2, 120, 76));
    // Handles are 10 wide and lie 5 points in from the view's edges: 5 to 15, and 120 - 15 = 105
    // to 115. They straddle the body's edges at 10 and 110.
    EXPECT_EQ(view.leftTrimView()->frame(), QRectF(5, 0, 10, 76));
    EXPECT_EQ(view.rightTrimView()->frame(), QRectF(105, 0, 10, 76));

    // A locked track: half opacity, presses not taken, but the release still reports (1, 3).
    project->tracks()[1]->setLock(true);
    // The lock is set on the track, index 1, where the clip lies; the view picks it up when told
    // to update its state, here without a track item.
    view.updateStateWithTrackItem(nullptr);
    EXPECT_DOUBLE_EQ(view.alphaValue(), 0.5);
    EXPECT_FALSE(view.isCanEdit());
    std::vector<std::pair<int64_t, int64_t>> reports;
    view.setSourceViewHandle([&](BaseDraggedSourceView*, QMouseEvent*, int64_t type, int64_t state, double, double) {
        reports.emplace_back(type, state);
    });
    // The point lies between the handles, so this is a press on the body. It leaves no report of
    // its own; the single entry comes from the release.
    auto press = mouseAt(&view, QEvent::MouseButtonPress, QPointF(60, 40));
    QApplication::sendEvent(&view, &press);
    auto release = mouseAt(&view, QEvent::MouseButtonRelease, QPointF(60, 40));
    QApplication::sendEvent(&view, &release);
    EXPECT_EQ(reports, (std::vector<std::pair<int64_t, int64_t>>{{1, 3}}));

    // The media bin says the file is gone: the grey colours.
    clip->setFilePath(testsupport::makeTempFolder(QStringLiteral("gone")) + QStringLiteral("/clip.mov"));
    // The notification carries the clip's own path. No event loop runs before the checks, so the
    // flag and the colours must be changed by the time post returns.
    foundation::NotificationCenter::defaultCenter().post(
        QStringLiteral("FileNotExistsNoti"), QVariantMap{{QStringLiteral("filePath"), clip->filePath()}});
    EXPECT_FALSE(clip->isFileExist());
    EXPECT_EQ(view.body().backgroundColor, QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(view.body().borderColor, QColor(0x66, 0x66, 0x66));
}

TEST(TrackSourceView, TrimHandlesShowTheirCursorAndTakePressesOnKeyframeMarks)
{
    auto project = makeProject(1, 2);
    auto clip = clipOn(project, 1, 0, 3);
    // A key frame at the clip's start: its mark lies under the left handle.
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->setTime(0);
    // The point is added before setSource, so the clip already holds it when the view first reads
    // the clip.
    clip->keyFramesParameter()->keyframePoints().push_back(point);
    TrackVideoSourceView view;
    view.setSource(clip);
    view.setFrame(QRectF(0, 2, 170, 76));
    std::vector<std::shared_ptr<VEKeyFramesPoint>> picked;
    view.setKeyframeDidSelected([&](TrackSourceView*, const auto& points) { picked = points; });

    // Hovering: the left-right cursor over either handle only.
    for (const auto& [x, over] : std::vector<std::pair<double, bool>>{{9, true}, {60, false}, {161, true}, {152, false}}) {
        auto move = mouseAt(&view, QEvent::MouseMove, QPointF(x, 50), Qt::NoButton);
        QApplication::sendEvent(&view, &move);
        EXPECT_EQ(view.cursor().shape() == Qt::SizeHorCursor, over) << x;
    }

    ASSERT_EQ(view.keyframePointViewsArray().size(), 1u);
    BaseButton* mark = view.keyframePointViewsArray()[0];
    // x = 12 is inside the handle (5 to 15) and, as the next line asserts, on the mark too.
    // Without that overlap the test would not show which of them wins the press.
    const QPointF inHandle = mark->mapFrom(&view, QPointF(12, 8));
    ASSERT_TRUE(mark->rect().contains(inHandle.toPoint()));
    std::vector<std::pair<int64_t, int64_t>> reports;
    view.setSourceViewHandle([&](BaseDraggedSourceView*, QMouseEvent*, int64_t type, int64_t state, double, double) {
        reports.emplace_back(type, state);
    });
    // A press on the mark inside the handle trims, and the gesture stays the view's.
    for (const auto& [type, at] : std::vector<std::pair<QEvent::Type, QPointF>>{
             {QEvent::MouseButtonPress, inHandle}, {QEvent::MouseMove, inHandle + QPointF(30, 0)},
             {QEvent::MouseButtonRelease, inHandle + QPointF(30, 0)}}) {
        auto event = mouseAt(mark, type, at);
        QApplication::sendEvent(mark, &event);
        if (type == QEvent::MouseButtonPress)
            EXPECT_EQ(view.handleType(), BaseDraggedSourceView::kTrimLeft);
    }
    // The press reports twice, first as a click and then as the start of the trim. The move
    // follows with state 2 and the release with 3.
    EXPECT_EQ(reports, (std::vector<std::pair<int64_t, int64_t>>{{BaseDraggedSourceView::kClick, 1},
                                                                {BaseDraggedSourceView::kTrimLeft, 1},
                                                                {BaseDraggedSourceView::kTrimLeft, 2},
                                                                {BaseDraggedSourceView::kTrimLeft, 3}}));
    EXPECT_TRUE(picked.empty()) << "the mark under the handle is not clicked";

    // Outside the handle the mark is the mark's.
    reports.clear();
    // x = 17 is two points past the handle's edge but still on the mark, so the press now belongs
    // to the mark: the view reports nothing and the key frame handler gets the point.
    const QPointF beside = mark->mapFrom(&view, QPointF(17, 8));
    ASSERT_TRUE(mark->rect().contains(beside.toPoint()));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        auto event = mouseAt(mark, type, beside);
        QApplication::sendEvent(mark, &event);
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(picked, std::vector<std::shared_ptr<VEKeyFramesPoint>>{point});
}

TEST(TrackVideoSourceView, AMissingFileShowsTheCoverAndASeparatedSoundNoWaveform)
{
    auto project = timelinefixture::makeProject(0, 1);
    auto clip = timelinefixture::clipOn<VEVideoSource>(project, 0, 1, 2);
    TrackVideoSourceView view;
    view.setSource(clip);
    view.setFrame(QRectF(0, 0, 220, 76));
    EXPECT_FALSE(view.showsFileLost());
    EXPECT_TRUE(view.graphView()->isShown());
    // The flag is set by hand, so no file on disk is involved.
    clip->setIsFileExist(false);
    view.setSource(clip); // the same clip again: only the file state is read
    EXPECT_TRUE(view.showsFileLost());
    EXPECT_FALSE(view.graphView()->isShown());
    EXPECT_TRUE(view.thumbView()->isHidden());
    // Over the body's inside (the view paints it over the title: see the painting test).
    EXPECT_EQ(view.fileLostFrame(), QRectF(1, 1, 198, 74));
    // The file counts as present again, so the separated sound alone must account for the hidden
    // waveform.
    clip->setIsFileExist(true);
    clip->setIsSeparateAudio(true);
    view.updateGraphViewWithTime(0, 3);
    EXPECT_FALSE(view.graphView()->isShown());
}

TEST(TrackTextSourceView, OnlyAnimatedTextShowsItsText)
{
    auto text = std::make_shared<VETextSource>();
    text->setText(QStringLiteral("Hello there"));
    TrackTextSourceView view;
    view.setSource(text);
    EXPECT_TRUE(view.subTitleText().isEmpty());
    // The text was there from the start; the sub type decides whether it is shown, and
    // updateSource makes the view read it again.
    text->setSubType(VESourceSubTypeAnimatedText);
    view.updateSource();
    EXPECT_EQ(view.subTitleText(), QStringLiteral("Hello there"));
    EXPECT_EQ(view.subTitleFrame(), QRectF(8, 18, 0, 16)) << "no frame yet: no width";
}

// The view paints the body, the strip's pictures, the title over them and a
// missing file's cover: over the title on a video clip, under it on a sound
// clip. Read from grabs of the views.
TEST(TrackSourceView, PaintsTheTitleOverThePicturesAndTheCoverInItsPlace)
{
    // The application font and the width of a second are shared by the process. They are saved
    // here and put back in the last lines; fixed values make the pixels below predictable.
    const QFont font = QApplication::font();
    QApplication::setFont(QFont(testsupport::testFontFamily()));
    auto& edits = ProjectEditManager::projectEditManager();
    const double scale = edits.widthOfSeconds();
    edits.setWidthOfSeconds(50);
    auto project = makeProject(1, 2);
    auto video = clipOn(project, 1, 1, 6);
    video->info()->setAssetName(QStringLiteral("beach.mov"));
    auto sound = clipOn<VEAudioSource>(project, 0, 1, 6);
    sound->info()->setAssetName(QStringLiteral("waves.wav"));
    QWidget window;
    window.resize(420, 180);
    // The window owns both views, so they go with it. Their rows, 0 to 76 and 90 to 166, do not
    // overlap.
    auto* pictures = new TrackVideoSourceView(&window);
    pictures->setSource(video);
    pictures->setFrame(QRectF(0, 90, 330, 76));
    auto* waves = new TrackAudioSourceView(&window);
    waves->setSource(sound);
    waves->setFrame(QRectF(0, 0, 250, 76));
    window.show();

    VEThumbView* strip = pictures->thumbView();
    strip->updateImageWithState(2);
    ASSERT_FALSE(strip->imageTimeArray().isEmpty());
    QImage green(40, 24, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    // Fills the strip's cache with plain green pictures, so no video has to be decoded. The keys
    // are made from times in the media, hence the conversion from strip time before
    // fetchTimeString.
    for (const QString& time : strip->imageTimeArray())
        strip->saveImageInCached(green, VEThumbView::fetchTimeString(strip->mediaTimeForStripTime(time.toDouble())));
    strip->updateImageViewData();

    // The title's row in the view, top left: the body starts 10 in, the title 8 further.
    const QRect titleRow(18, 76 - 40 - 16, 330 - 20 - 8 - 4, 16);
    // The pixel checks below read titleRow, so it must match where the view puts its title.
    ASSERT_EQ(pictures->titleFrame(), QRectF(8, 40, titleRow.width(), 16));
    // Counts the pixels in the title's row that differ from the ground colour. Stopping at x = 90
    // lets the same row serve the narrower sound view.
    const auto inRow = [&](const QImage& shot, const QColor& ground) {
        int other = 0;
        for (int y = titleRow.top(); y <= titleRow.bottom(); ++y)
            for (int x = titleRow.left(); x < 90; ++x)
                other += shot.pixelColor(x, y).rgb() != ground.rgb();
        return other;
    };
    const QColor black(Qt::black);
    QImage shot = pictures->grab().toImage();
    // y = 60 is below both the title (20 to 35) and the waveform (39 to 56), so nothing else
    // covers the picture there.
    EXPECT_EQ(shot.pixelColor(200, 60).rgb(), QColor(0, 200, 0).rgb()) << "the strip's picture";
    EXPECT_EQ(shot.pixelColor(5, 38), shot.pixelColor(325, 38)) << "the trim handles' zones show what lies under the view";
    EXPECT_EQ(shot.pixelColor(10, 38).rgb(), TrackSourceView::colorsForSource(*video).second.rgb()) << "the border";
    EXPECT_GT(inRow(shot, QColor(0, 200, 0)), 20) << "the title over the pictures";
    // As a label in the title's font and colour shows it.
    QLabel label(pictures->titleText());
    label.setFont(pictures->titleFont());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, pictures->titleColor());
    label.setPalette(palette);
    label.resize(titleRow.size());
    QImage drawn(titleRow.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(QColor(0, 200, 0));
    // DrawChildren alone leaves out the label's own background, so its text lands on the green
    // just as the title does over the pictures.
    label.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    // Both sides are converted because QImage's comparison also takes the format into account.
    EXPECT_EQ(shot.copy(titleRow).convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    // The waveform along the foot, over the pictures, as its own widget draws it.
    const QRect wave = ui::widgetRectFromFrame(pictures->graphView()->place(), 76);
    ASSERT_EQ(wave, QRect(11, 76 - 19 - 18, 308, 18));
    AudioGraphView graph;
    graph.resize(wave.size());
    graph.setRenderColor(pictures->graphView()->renderColor());
    QImage line(wave.size(), QImage::Format_ARGB32_Premultiplied);
    line.fill(QColor(0, 200, 0));
    graph.render(&line, QPoint(), QRegion(), QWidget::DrawChildren);
    // Guards the comparison after it: if the graph drew nothing, two plain green areas would match
    // as well.
    EXPECT_NE(line.pixelColor(100, 9), QColor(0, 200, 0));
    EXPECT_EQ(shot.copy(wave).convertToFormat(QImage::Format_RGB32), line.convertToFormat(QImage::Format_RGB32));

    video->setIsFileExist(false);
    pictures->updateFileState();
    // A grab is a snapshot, so a new one is needed after the file state changes.
    shot = pictures->grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 60).rgb(), black.rgb());
    EXPECT_EQ(inRow(shot, black), 0) << "a video's cover lies over its title";
    EXPECT_EQ(shot.pixelColor(10, 38).rgb(), QColor(0x66, 0x66, 0x66).rgb());

    sound->setIsFileExist(false);
    waves->updateFileState();
    shot = waves->grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 60).rgb(), black.rgb());
    EXPECT_GT(inRow(shot, black), 20) << "a sound's title lies over its cover";

    edits.setWidthOfSeconds(scale);
    QApplication::setFont(font);
}
