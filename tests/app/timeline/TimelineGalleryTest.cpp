// A timeline of five tracks with every kind of clip, a transition and
// markers paints each of them; with TAVLO_SHOT_DIR set the picture is saved
// there as "timeline.png".
#include "timeline/TrackManagerView.h"
#include "projects/TrackMark.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackTransitionView.h"
#include "timeline/TrackView.h"

#include "Core/Parameters/VELightNessFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransitionParameter.h"

#include "support/MediaFixture.h"

#include "TimelineFixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using timelinefixture::clipOn;
using timelinefixture::makeProject;

namespace {

// Places a clip the caller has already built, so one helper serves every kind, unlike clipOn,
// which makes the clip itself. Settings that belong to one kind are made before the call. The
// clip's info() must not be null, since the name is written through it.
std::shared_ptr<VESource> place(const std::shared_ptr<VEProject>& project, const std::shared_ptr<VESource>& clip,
                                int64_t track, double start, double duration, const QString& name)
{
    clip->setDuration(duration);
    clip->setTrackIndex(track);
    clip->info()->setAssetName(name);
    project->addSource(clip, start, track, VEProject::kHandleTypeOverwrite, {});
    return clip;
}

QString pictureFile(const QString& stem, QColor color)
{
    const QString path = mediafixture::uniquePath(stem, QStringLiteral("png"));
    // The transparent ground gives the picture an alpha channel to show: the ellipse leaves 8
    // points free at the sides and 4 above and below.
    QImage image(96, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(color);
    painter.drawEllipse(QRect(8, 4, 80, 56));
    // Painting has to be finished before the image is written to disk.
    painter.end();
    image.save(path);
    return path;
}

} // namespace

TEST(TimelineGallery, EveryKindOfClipATransitionAndMarkersPaint)
{
    // Audio 0 and 1, video 2 to 4.
    auto project = makeProject(2, 3);
    // At the 25 frames a second that the sound below implies (200 frames for 8 s), 100 frames last
    // 4 s, enough for both clips cut from this file.
    mediafixture::Options movie;
    movie.width = 160;
    movie.height = 90;
    movie.frames = 100;
    const QString moviePath = mediafixture::make(QStringLiteral("gallery"), QStringLiteral("mp4"), movie);
    // The first clip runs from 0.5 to 4.5 s and the second starts at exactly 4.5 s. The transition
    // needs that common cut, and the first marker and the time cursor are put there too.
    auto a = place(project, VESource::sourceWithFilePath(moviePath), 2, 0.5, 4, QStringLiteral("harbour.mp4"));
    auto b = place(project, VESource::sourceWithFilePath(moviePath), 2, 4.5, 3.5, QStringLiteral("harbour.mp4"));
    // One transition is stored as two halves, a tail on the earlier clip and a head on the later
    // one. Both carry the same type and a shared location, so they read as a single transition
    // over the cut.
    for (auto [clip, isHead] : {std::pair{a, false}, std::pair{b, true}}) {
        auto half = std::make_shared<VETransition>();
        half->setTransitionType(3);
        half->setDuration(0.5);
        half->setSourceLocationType(isHead ? VETransition::kSharedHead : VETransition::kSharedTail);
        if (isHead)
            clip->transitionParameter()->setHeadTransition(half);
        else
            clip->transitionParameter()->setTailTransition(half);
    }
    auto picture = std::make_shared<VEImageSource>();
    picture->setFilePath(pictureFile(QStringLiteral("picture"), QColor(0x3A, 0x8E, 0xE8)));
    // Starts half a second after the second movie clip ends at 8 s, so no second cut arises on
    // this row. It ends at 11 s, later than any other clip.
    place(project, picture, 2, 8.5, 2.5, QStringLiteral("sky.png"));
    auto sticker = std::make_shared<VEImageSource>();
    sticker->setFilePath(pictureFile(QStringLiteral("sticker"), QColor(0xF5, 0xC0, 0x2B)));
    // The sub-type, set before the clip is placed, is what tells this image clip from the plain
    // picture above.
    sticker->setSubType(2);
    place(project, sticker, 3, 2.5, 3, QStringLiteral("star"));
    auto text = std::make_shared<VETextSource>();
    text->setText(QStringLiteral("Opening title"));
    place(project, text, 4, 1, 4.25, QString());
    auto effect = std::make_shared<VELightNessFilter>();
    effect->setFilterType(2);
    place(project, effect, 4, 6, 2.75, QString());
    auto mosaic = std::make_shared<VEMosaicFilter>();
    mosaic->setSubType(8);
    mosaic->setMosaicType(0);
    place(project, mosaic, 3, 7.25, 2, QString());
    mediafixture::Options tone;
    tone.video = false;
    tone.frames = 200; // 8 s of sound under the 7.5 s clip
    const QString tonePath = mediafixture::make(QStringLiteral("tone"), QStringLiteral("m4a"), tone);
    place(project, VESource::sourceWithFilePath(tonePath), 0, 0.5, 7.5, QStringLiteral("theme.m4a"));
    // This clip gets no file path, only a name and half speed, so the row also has to paint a
    // sound clip without media.
    auto sound = std::make_shared<VEAudioSource>();
    sound->setSpeed(0.5);
    place(project, sound, 1, 3, 2, QStringLiteral("door.wav"));
    project->resetDuration();
    auto& marks = timelinefixture::marksOf(project);
    marks.addTrackMark(TrackMark::initWithInfo({{"markID", "m1"}, {"markName", "Cut"}, {"markTime", "4.5"}, {"markColor", "#E8453A"}}));
    // This marker has no name, so both a named and an unnamed one are painted.
    marks.addTrackMark(TrackMark::initWithInfo({{"markID", "m2"}, {"markTime", "9.25"}, {"markColor", "#3AE87B"}}));

    TrackManagerView view;
    view.setFrame(QRectF(0, 0, 1100, 440));
    view.setProject(project);
    view.updateTrackWithZoom(0.72, 3, false);
    view.updateTimeCursorViewWithTime(4.5);
    view.show();
    // Runs the main loop for a second so that queued work is done before views are counted and the
    // picture is taken.
    testsupport::pumpMainFor(1.0);

    // One view per clip, of every kind, and the badge over the seam.
    std::set<std::string> kinds;
    // typeid on the dereferenced pointer gives the view's real class and not the pointer's
    // declared one. Nine clips make only six classes, so some kinds share a view class.
    for (TrackSourceView* clipView : view.trackView()->sourceViews())
        kinds.insert(typeid(*clipView).name());
    EXPECT_EQ(kinds.size(), 6u);
    EXPECT_EQ(view.trackView()->sourceViews().size(), 9u);
    // Every clip has its slots; only the one holding a transition shows.
    int shownSlots = 0;
    // isVisibleTo asks whether the slot would show inside this view, whatever the state of the
    // window around it. The two halves at 4.5 s must add up to one badge, not two.
    for (TrackTransitionView* slot : view.trackView()->transitionViews())
        shownSlots += slot->isVisibleTo(&view) ? 1 : 0;
    EXPECT_EQ(shownSlots, 1);

    const QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The text clip's body shows its own colour somewhere on the picture.
    const QColor textFill = TrackSourceView::colorsForSource(*text).first;
    bool found = false;
    // Looks at every second pixel both ways and stops at the first exact match. A solid patch of
    // two by two pixels cannot be missed, while blended edge pixels do not count.
    for (int y = 0; y < shot.height() && !found; y += 2)
        for (int x = 0; x < shot.width() && !found; x += 2)
            found = QColor(shot.pixel(x, y)) == textFill;
    EXPECT_TRUE(found);
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    // Comes after the checks and needs an existing folder, because saving an image does not create
    // one.
    if (!dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("timeline.png")));
}
