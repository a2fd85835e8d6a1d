/*
 * Checks that a project saved to its folder's data.plist opens again with the same content, and
 * that opening copes with hand-written, incomplete, mistyped and broken files. Most tests build a
 * project, save it, change the file or its neighbours, then open the folder anew and compare.
 * Clips can be read and written in two ways, straight from the file's text or through a tree of
 * values, and both must agree. The later tests cover what lies around the file: covers, older
 * parameter files for single clips, pictures, and media that has moved. Projects save on a
 * schedule through the event loop, so some tests pump it before they look at the disk.
 */
#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEBrush.h"
#include "Core/Project/VECommentPoint.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectBackground.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Subtitle/VEProjectSubtitle.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include "platform/foundation/FileNames.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/XmlPropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The key paths at which two property-list values differ.
void differences(const QVariant& a, const QVariant& b, const QString& path, QStringList& out)
{
    // Containers are compared piece by piece only if both sides are of the same kind; a map
    // against a list falls through to the plain comparison. A key present on one side alone is
    // compared with an invalid value and so is reported.
    if (a.typeId() == QMetaType::QVariantMap && b.typeId() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        QStringList keys = ma.keys() + mb.keys();
        keys.removeDuplicates();
        for (const QString& key : keys)
            differences(ma.value(key), mb.value(key), path + "/" + key, out);
    } else if (a.typeId() == QMetaType::QVariantList && b.typeId() == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        // A different length adds one line and the shared items are still compared: [1, 2] against
        // [1, 3, 4] reports the length and then "/1: 2 vs 3".
        if (la.size() != lb.size())
            out << path + " (length)";
        for (qsizetype i = 0; i < std::min(la.size(), lb.size()); ++i)
            differences(la[i], lb[i], path + "/" + QString::number(i), out);
    } else if (a != b) {
        out << QStringLiteral("%1: %2 vs %3").arg(path, a.toString(), b.toString());
    }
}

// Empty text means equal. Returning text rather than a bool lets a failing EXPECT_EQ print each
// path that differs.
QString differenceText(const QVariantMap& a, const QVariantMap& b)
{
    QStringList out;
    differences(a, b, QString(), out);
    return out.join('\n');
}

// Fails for a zero or negative side and for NaN, since comparisons with NaN are false, as well as
// for absurdly large sizes.
bool VEVideoGeneralCanvasIsUsable(const QSizeF& size)
{
    return size.width() > 1 && size.height() > 1 && size.width() < 1e5 && size.height() < 1e5;
}

QString dataFile(const QString& folder)
{
    return QDir(folder).filePath("data.plist");
}

// A file that cannot be read gives an empty map, just as an empty one does. A check that a key is
// absent therefore proves nothing unless the file was known to read.
QVariantMap readFile(const QString& folder)
{
    return foundation::PropertyList::readDictionary(dataFile(folder)).value_or(QVariantMap());
}

// The transform and audio parts already exist on a fresh point, so they are filled in through
// their pointers.
std::shared_ptr<VEKeyFramesPoint> keyframe(double time, int64_t type)
{
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->setTime(time);
    point->setKeyFramesPointType(type);
    point->transform()->scale = QPointF(1.5, 1.5);
    point->transform()->opacity = 0.5;
    point->audio()->volume = 0.75;
    return point;
}

// Gives a clip its project, track and time, and returns the same pointer so the caller can go on
// setting it up. The clip must not be null: callers pass the result of a dynamic cast, so the
// media file has to yield the class they name.
template <typename T>
std::shared_ptr<T> place(const std::shared_ptr<VEProject>& project, std::shared_ptr<T> clip, int64_t track, double start,
                         double duration)
{
    clip->setProject(project);
    clip->setTrackIndex(track);
    clip->setStartTime(start);
    clip->setDuration(duration);
    // Both halves set: a half read back absent comes back as a type-0 half.
    clip->transitionParameter()->setHeadTransition(std::make_shared<VETransition>());
    clip->transitionParameter()->setTailTransition(std::make_shared<VETransition>());
    clip->transitionParameter()->tailTransition()->setTransitionType(3);
    clip->transitionParameter()->tailTransition()->setDuration(0.5);
    return clip;
}

// A project with every clip kind, three tracks, keyframes, a background, a
// canvas rule, a subtitle, a link group and a library clip, saved in `folder`.
std::shared_ptr<VEProject> fullProject(const QString& folder)
{
    const QString media = testsupport::makeTempFolder("media");
    const QString videoPath = mediafixture::uniquePath("full_video", "mp4");
    const QString audioPath = mediafixture::uniquePath("full_audio", "m4a");
    const QString imagePath = QDir(media).filePath("still.png");
    mediafixture::Options audioOnly;
    audioOnly.video = false;
    EXPECT_TRUE(mediafixture::write(videoPath));
    EXPECT_TRUE(mediafixture::write(audioPath, audioOnly));
    QImage(40, 30, QImage::Format_ARGB32).save(imagePath);

    auto project = VEProject::init();
    project->setProjectPath(folder);
    project->setProjectName("Full");
    project->setFps(30);
    project->setScale(1.5f);
    // A new project starts with one track. Inserting the audio track at 0 moves it to 1, and
    // addTrack() then puts another at 2, which gives the indexes the clips below are placed on.
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrack();
    project->tracks()[2]->setMute(true);
    project->tracks()[2]->setLock(true);

    // sourceWithFilePath() picks the class from the file, so these casts also check that an mp4, a
    // png and an m4a each give the expected kind of clip.
    auto video = place(project, std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(videoPath)), 1, 0, 1);
    video->setSpeed(2);
    video->keyFramesParameter()->keyframePoints().push_back(keyframe(0.5, 5));
    video->keyFramesParameter()->opacityArray().push_back(keyframe(0.5, 0));
    // A rotation of 90 is what the test that edits the file's text later overwrites, so the first
    // transformParameter in the file must hold a rotate value.
    video->transformParameter()->setRotate(90);
    video->renderParameter()->setBrightness(10);
    auto image = place(project, std::dynamic_pointer_cast<VEImageSource>(VESource::sourceWithFilePath(imagePath)), 1, 1, 4);
    image->setIsFillMode(true);
    auto plain = place(project, std::make_shared<VESource>(), 2, 0, 2);
    // The clips go straight into the project's lists here, so the tracks do not know them until
    // resetSources() runs at the end.
    project->assetClips() = {video, image, plain};

    auto audio = place(project, std::dynamic_pointer_cast<VEAudioSource>(VESource::sourceWithFilePath(audioPath)), 0, 0.25, 0.5);
    audio->setSubType(VESourceSubTypeMusic);
    audio->setAudioHeadTransitionEnabled(true);
    auto text = place(project, std::make_shared<VETextSource>(), 2, 3, 4);
    text->setText("Hello");
    text->setAnimationTextType(2);
    // A font this machine may not have would come back as none.
    text->textParameter()->setTextFont(std::nullopt);
    text->textParameter()->setKern(1.5);
    project->annotations() = {audio, text};

    auto filter = VEFilterSource::filterWithType(25);
    filter->setProject(project);
    filter->setTrackIndex(2);
    filter->setStartTime(1);
    filter->setDuration(2);
    filter->setIntensity(0.5f);
    project->filterSources() = {filter};

    // The library takes a clip with an ID of its own, not the one in assetClips; the reading test
    // compares the two IDs.
    project->addSourceToLibrary(video);
    auto group = std::make_shared<VESourceGroup>();
    // The group ties the video to the audio although they sit in different lists and on different
    // tracks.
    group->addSources({video, audio});
    project->sourceLink()->linkArray().push_back(group);

    project->setBackgroundColor(QColor(255, 0, 0, 128));
    project->aspectRatio()->setAspectRatioType(2);
    project->aspectRatio()->setResolutionType(4);
    project->addSubtitlesFormFilePath("/subs/a.srt", 0, QFont("ArialMT", 24), QFont(), Qt::yellow, 0);
    for (const auto& track : project->tracks())
        track->resetSources();
    // The duration is the latest end among the clips. The text starts at 3 and lasts 4, which
    // gives 7; the image ends at 5 and the filter at 3. Tracks are refreshed first, so that they
    // hold the clips by now.
    project->resetDuration();
    EXPECT_TRUE(project->save());
    return project;
}

} // namespace

TEST(VEProjectFile, AFullProjectReadsBackEqual)
{
    const QString folder = testsupport::makeTempFolder("full");
    const auto original = fullProject(folder);
    const QVariantMap written = readFile(folder);
    // Without this an unreadable file would give an empty map, and the comparison below would
    // report each key as different instead of naming the cause.
    ASSERT_FALSE(written.isEmpty());

    const auto read = VEProject::initWithFilePath(folder);
    ASSERT_TRUE(read);
    // Everything the file holds comes back: building the file's dictionary
    // from the read project gives the same keys and values.
    EXPECT_EQ(differenceText(read->projectDictionary(), written).toStdString(), "");

    EXPECT_EQ(read->projectName(), "Full");
    EXPECT_EQ(read->projectID(), original->projectID());
    EXPECT_EQ(read->fps(), 30);
    EXPECT_EQ(read->scale(), 1.5f);
    EXPECT_EQ(read->sampleRate(), 44100);
    EXPECT_EQ(read->channels(), 2);
    EXPECT_EQ(read->createTime(), original->createTime());
    // The project's own background colour keeps its alpha of 128 through the file, unlike the
    // colour in the background record.
    EXPECT_EQ(read->backgroundColor(), QColor(255, 0, 0, 128));
    EXPECT_EQ(read->projectBackground()->backgroundType(), 1);
    // Aspect type 2 with resolution type 4 gives 1280 x 720.
    EXPECT_EQ(read->videoSize(), QSizeF(1280, 720));
    EXPECT_EQ(read->duration(), 7);
    EXPECT_EQ(read->volume(), 1);
    ASSERT_EQ(read->tracks().size(), 3u);
    EXPECT_EQ(read->tracks()[0]->trackType(), VETrackTypeAudio);
    EXPECT_TRUE(read->tracks()[2]->isMute());
    EXPECT_EQ(read->tracks()[1]->sources().size(), 2u);
    // A track also counts filters: the plain clip, the text and the filter are all on track 2.
    EXPECT_EQ(read->tracks()[2]->sources().size(), 3u);

    ASSERT_EQ(read->assetClips().size(), 3u);
    const auto video = std::dynamic_pointer_cast<VEVideoSource>(read->assetClips()[0]);
    ASSERT_TRUE(video);
    // The clip must refer to the project just opened, so the reader has to set this link itself.
    EXPECT_EQ(video->project(), read);
    EXPECT_TRUE(video->isFileExist());
    EXPECT_EQ(video->speed(), 2);
    EXPECT_EQ(video->transformParameter()->rotate(), 90);
    EXPECT_EQ(video->renderParameter()->brightness(), 10);
    ASSERT_EQ(video->keyFramesParameter()->keyframePoints().size(), 1u);
    EXPECT_EQ(video->keyFramesParameter()->keyframePoints()[0]->keyFramesPointType(), 5);
    EXPECT_EQ(video->keyFramesParameter()->keyframePoints()[0]->audio()->volume, 0.75);
    // Being linked follows from the group, which must find its clips again after the read.
    EXPECT_TRUE(video->isLink());
    EXPECT_TRUE(std::dynamic_pointer_cast<VEImageSource>(read->assetClips()[1])->isFillMode());
    EXPECT_EQ(read->assetClips()[2]->sourceType(), 0);
    ASSERT_EQ(read->annotations().size(), 2u);
    EXPECT_TRUE(std::static_pointer_cast<VEAudioSource>(read->annotations()[0])->audioHeadTransitionEnabled());
    EXPECT_EQ(std::static_pointer_cast<VETextSource>(read->annotations()[1])->text(), "Hello");
    EXPECT_EQ(std::static_pointer_cast<VETextSource>(read->annotations()[1])->textParameter()->kern(), 1.5);
    ASSERT_EQ(read->filterSources().size(), 1u);
    EXPECT_EQ(read->filterSources()[0]->filterType(), 25);
    EXPECT_EQ(read->filterSources()[0]->intensity(), 0.5f);
    ASSERT_EQ(read->sourceLibrary().size(), 1u);
    EXPECT_NE(read->sourceLibrary()[0]->sourceID(), video->sourceID());
    ASSERT_EQ(read->sourceLink()->linkArray().size(), 1u);
    EXPECT_EQ(read->sourceLink()->linkArray()[0]->allSources().size(), 2u);
    ASSERT_TRUE(read->subtitle());
    EXPECT_EQ(read->subtitle()->filePath(), "/subs/a.srt");
    EXPECT_EQ(read->subtitle()->alignmentType(), 2);
}

TEST(VEProjectFile, SavingStampsTimesAndKeepsTheCreationTime)
{
    const QString folder = testsupport::makeTempFolder();
    auto project = VEProject::init();
    project->setProjectPath(folder);
    // 1000 is far from the present time, so a save that stamped a new creation time would show up.
    project->setCreateTime(1000);
    ASSERT_TRUE(project->save());
    QVariantMap file = readFile(folder);
    EXPECT_EQ(file.value("modifyTime"), file.value("modifyVersion"));
    EXPECT_EQ(file.value("createTime").toLongLong(), 1000);
    // A project that was made, not opened, has no subtitle and no background colour, and their
    // keys are left out instead of being written empty.
    EXPECT_FALSE(file.contains("subtitle"));
    EXPECT_FALSE(file.contains("backgroundColor"));
    EXPECT_TRUE(file.contains("coverImageName"));

    auto read = VEProject::initWithFilePath(folder);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->subtitle()); // every opened project holds one
    // An old modification time is set so that the check below can tell a new stamp from the value
    // just stored.
    read->setModifyTime(5);
    ASSERT_TRUE(read->save());
    file = readFile(folder);
    EXPECT_EQ(file.value("createTime").toLongLong(), 1000);
    EXPECT_GT(file.value("modifyTime").toLongLong(), 5);
    EXPECT_TRUE(file.contains("subtitle"));

    // As the editor does when it marks a project: saved by the thread that
    // holds the edit lock, with a clip to write.
    {
        // The save runs on the thread that already holds this lock. If it waited for the lock as a
        // stranger would, the test would hang here. The added clip makes sure that the path which
        // writes clips runs under the lock too.
        VEProject::EditLock lock(*read);
        read->assetClips().push_back(std::make_shared<VESource>());
        read->setCreateTime(2000);
        ASSERT_TRUE(read->save());
    }
    file = readFile(folder);
    // The creation time is kept by a save, but a value set on purpose does replace it.
    EXPECT_EQ(file.value("createTime").toLongLong(), 2000);
    EXPECT_EQ(file.value("assets").toList().size(), 1);
}

TEST(VEProjectFile, AHandWrittenFileLoads)
{
    // The text is written by hand so that it has forms the project's own writer need not produce:
    // a scale given as a string, clips with few keys, a duration that is wrong, and a media path
    // that does not exist.
    const QString folder = testsupport::makeTempFolder();
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>projectId</key><string>240101120000777</string>
  <key>projectName</key><string>Hand</string>
  <key>fps</key><real>29.97</real>
  <key>scale</key><string>2</string>
  <key>sampleRate</key><integer>48000</integer>
  <key>channels</key><integer>1</integer>
  <key>duration</key><real>99</real>
  <key>backgroundColor</key><string>#00FF00</string>
  <key>assets</key><array>
    <dict>
      <key>type</key><integer>1</integer>
      <key>path</key><string>/missing/clip.mov</string>
      <key>sourceID</key><string>CLIP-1</string>
      <key>startTime</key><real>1.5</real>
      <key>duration</key><real>3</real>
      <key>trackIndex</key><integer>0</integer>
      <key>speed</key><real>1</real>
      <key>originalSize</key><string>{1920.000,1080.000}</string>
      <key>info</key><dict><key>fps</key><real>24</real><key>originalSize</key><string>{1920.000,1080.000}</string></dict>
    </dict>
  </array>
  <key>tracks</key><array>
    <dict><key>trackIndex</key><integer>0</integer><key>trackType</key><integer>1</integer></dict>
  </array>
  <key>aspectRatio</key><dict><key>aspectRatioType</key><integer>3</integer><key>resolutionType</key><integer>5</integer></dict>
</dict>
</plist>
)");
    QFile file(dataFile(folder));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();

    const auto project = VEProject::initWithFilePath(folder);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->projectName(), "Hand");
    // The rate passes through a float, and 29.969999313354492 is the exact value of the float
    // nearest to 29.97.
    EXPECT_EQ(project->fps(), 29.969999313354492);
    EXPECT_EQ(project->scale(), 2);
    EXPECT_EQ(project->channels(), 1);
    // The one clip starts at 1.5 and lasts 3, which gives 4.5.
    EXPECT_EQ(project->duration(), 4.5); // recomputed, not the stored 99
    EXPECT_EQ(project->backgroundColor(), QColor(0, 255, 0));
    EXPECT_EQ(project->videoSize(), QSizeF(1080, 1920));
    ASSERT_EQ(project->assetClips().size(), 1u);
    const auto clip = project->assetClips()[0];
    EXPECT_EQ(clip->sourceID(), "CLIP-1");
    // A clip whose media is missing stays in the project with its stored details, so the frame
    // rate of 24 can still be read.
    EXPECT_FALSE(clip->isFileExist());
    EXPECT_EQ(clip->info()->fps(), 24);
    // The 1920 x 1080 clip is fitted to the width of a 1080 x 1920 canvas. Its height becomes 1080
    // * 1080 / 1920 = 607.5, and centring it leaves (1920 - 607.5) / 2 = 656.25 above.
    EXPECT_EQ(clip->baseFrame(), QRectF(0, 656.25, 1080, 607.5));
    // The file's track names no clips; they are assigned from each clip's trackIndex.
    EXPECT_EQ(project->tracks()[0]->sources().size(), 1u);
}

TEST(VEProjectFile, MissingKeysGiveTheReaderDefaults)
{
    const QString folder = testsupport::makeTempFolder();
    // An empty dictionary is a valid file, unlike an empty file, so the open succeeds and what it
    // yields are the defaults.
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{}, dataFile(folder)));
    const auto project = VEProject::initWithFilePath(folder);
    ASSERT_TRUE(project);
    EXPECT_FALSE(project->projectID().isEmpty());
    EXPECT_EQ(project->fps(), VEProject::kDefaultFps); // never a frame rate of 0
    // Scale and sample rate simply read as 0. The frame rate, the project ID and the canvas are
    // among the values that get a usable replacement.
    EXPECT_EQ(project->scale(), 0);
    EXPECT_EQ(project->sampleRate(), 0);
    EXPECT_FALSE(project->backgroundColor().isValid());
    EXPECT_EQ(project->createTime(), 0);
    EXPECT_TRUE(project->allSources().empty());
    // A project is given a video track when the file has none.
    ASSERT_EQ(project->tracks().size(), 1u);
    EXPECT_EQ(project->tracks()[0]->trackType(), VETrackTypeVideo);
    EXPECT_TRUE(VEVideoGeneralCanvasIsUsable(project->videoSize()));
    EXPECT_FALSE(project->editorExport());
    // The added track schedules a save, which writes the file whole.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return readFile(folder).contains("tracks"); }));

    // Zero, a negative rate and text that is no number must each fall back to the default. The
    // wait above has let the scheduled save reach the disk before the same file is rewritten here.
    for (const QVariant& fps : {QVariant(0), QVariant(-5), QVariant("fast")}) {
        ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{"fps", fps}, {"tracks", QVariantList{}}},
                                                        dataFile(folder)));
        EXPECT_EQ(VEProject::initWithFilePath(folder)->fps(), VEProject::kDefaultFps) << fps.toString().toStdString();
    }
}

TEST(VEProjectFile, BrokenFilesFailWithoutWriting)
{
    const QString folder = testsupport::makeTempFolder();
    // Opening a folder without a data file fails and must not create one.
    EXPECT_FALSE(VEProject::initWithFilePath(folder)); // no file
    EXPECT_FALSE(QFile::exists(dataFile(folder)));
    EXPECT_FALSE(VEProject::initWithFilePath(QString()));

    // Each case stops the read at a different point: text that ends too early, a binary header
    // followed by nonsense, well-formed XML whose root is an array, and a file with no bytes.
    const QByteArray cases[] = {
        QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>fps</key>"), // truncated
        QByteArray("bplist00\x01\x02\x03", 11),                                             // binary garbage
        QByteArray("<plist version=\"1.0\"><array><string>x</string></array></plist>"),    // not a dictionary
        QByteArray(),
    };
    for (const QByteArray& bytes : cases) {
        QFile file(dataFile(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_FALSE(VEProject::initWithFilePath(folder));
        // A save scheduled by the failed open would run in this time. Without the pause, the
        // comparison could pass before the damage was done.
        testsupport::pumpMainFor(0.05);
        QFile again(dataFile(folder));
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), bytes);
        // Nothing may be left beside the data file either, such as a temporary file or a backup.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"data.plist"});
    }
}

TEST(VEProjectFile, MistypedValuesReadAsDefaults)
{
    const QString folder = testsupport::makeTempFolder();
    // Each value has the wrong type or an impossible size for its key. The numbers 1e30, 1e99 and
    // 1e300 do not fit in any integer field, and the text "1e400" is past the range of a double.
    const QVariantMap hostile{
        {"projectId", QVariantList{1, 2}},
        {"fps", QVariantMap{}},
        {"assets", "not a list"},
        {"annotations", QVariantList{"x", 5, QVariantMap{{"type", "4"}, {"startTime", "1e400"}, {"duration", 1e300}}}},
        {"filters", QVariantList{QVariantMap{{"filterType", 1e30}}}},
        {"tracks", QVariantList{QVariantMap{{"trackIndex", 1e30}}, "junk"}},
        {"aspectRatio", QVariantMap{{"customScale", -1}, {"baseWidth", 1e99}}},
        {"createTime", 1e300},
        {"sourceLink", QVariantMap{{"linkArray", QVariantList{QVariantMap{{"sources", "A"}}}}}},
        {"subtitle", QVariantMap{{"fontSize", -1}, {"fontName", "ArialMT"}}},
        {"coverImageName", "../../outside.png"},
    };
    ASSERT_TRUE(foundation::PropertyList::writeFile(hostile, dataFile(folder)));
    const auto project = VEProject::initWithFilePath(folder, false);
    ASSERT_TRUE(project);
    EXPECT_FALSE(project->projectID().isEmpty());
    EXPECT_EQ(project->fps(), VEProject::kDefaultFps);
    EXPECT_TRUE(project->assetClips().empty());
    // Items that are not dictionaries are dropped: "x" and 5 go, while the dictionary stays. The
    // same rule leaves one track when "junk" is dropped.
    ASSERT_EQ(project->annotations().size(), 1u);
    EXPECT_EQ(project->filterSources().size(), 1u);
    EXPECT_EQ(project->tracks().size(), 1u);
    // A negative custom scale and an enormous base width must still give a canvas that can be
    // drawn.
    EXPECT_TRUE(VEVideoGeneralCanvasIsUsable(project->videoSize()));
    // A cover name is joined to the project folder, so one that climbs out with "../" must not be
    // taken. The dictionary is then built once more, because values that were let in must also be
    // writable.
    EXPECT_FALSE(project->coverImageName().contains('/'));
    (void)project->projectDictionary();
}

// Projects come from desktops whose file systems ignore letter case, where
// "Texture" is the project's "texture" folder: a name the project keeps for
// itself is never taken as a cover or a clip's parameter file in any case.
TEST(VEProjectFile, TheFoldersOwnNamesAreTheirsInAnyLetterCase)
{
    struct Case {
        const char* name;
        bool own;
    };
    // The names that are not reserved lie close to reserved ones: "Textures" adds a letter and
    // "texture.png" an extension. The match is therefore on the whole name, not on a prefix.
    const Case cases[] = {
        {"texture", true},           {"Texture", true},          {"TEXTURE", true},
        {"Data.plist", true},        {"MEDIASOURCE.plist", true}, {"editorsound", true},
        {"separateAudio", true},     {"KPreviewBackgroundImage", true},
        {"Textures", false},         {"texture.png", false},     {"cover.png", false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VEProject::isFolderOwnFileName(name), c.own);
        const QString folder = testsupport::makeTempFolder();
        ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{"coverImageName", name}}, dataFile(folder)));
        const auto project = VEProject::initWithFilePath(folder, false);
        ASSERT_TRUE(project);
        // The cover equals the stored name exactly when the name is not the folder's own.
        EXPECT_EQ(project->coverImageName() == name, !c.own) << "taken as the cover";
        if (name.endsWith(QLatin1String(".plist"))) {
            // Parameter file names are held without their extension, so the 6 characters of
            // ".plist" come off: "Data.plist" is checked as "Data".
            const QString stem = name.chopped(6);
            EXPECT_EQ(VESource::isUsableParameterFileName(stem), !c.own);
        }
    }
}

TEST(VEProjectFile, CoverPictureIsTIFFUnderAPngName)
{
    const QString folder = testsupport::makeTempFolder();
    auto project = VEProject::init();
    project->setProjectPath(folder);
    // A file under this older fixed name is put in place to show that saving a cover removes it.
    QFile old(QDir(folder).filePath("coverThumbnail.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    auto clip = std::make_shared<VEVideoSource>();
    clip->setFilePath("/media/clip.mp4");
    // A cover needs a first clip. The path need not exist, as the picture is handed over directly.
    project->assetClips().push_back(clip);
    QImage picture(16, 9, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30));
    project->saveCoverImage(picture);
    const QString cover = QDir(folder).filePath(project->coverImageName());
    EXPECT_TRUE(cover.endsWith(".png"));
    QFile file(cover);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content is little-endian TIFF whatever the extension says. The length is given because
    // the signature ends in a zero byte, which would otherwise cut the literal short.
    EXPECT_EQ(file.read(4), QByteArray("II*\0", 4));
    EXPECT_FALSE(old.exists());
    const QImage back = project->coverImage();
    ASSERT_EQ(back.size(), QSize(16, 9));
    // One pixel is enough to show that the colours came through, since the picture has a single
    // colour.
    EXPECT_EQ(QColor(back.pixel(3, 3)), QColor(10, 20, 30));

    // Without a first clip the cover goes away.
    project->assetClips().clear();
    // Asking for the cover comes before checking the file: by the time the null image has been
    // returned, the file must be gone.
    EXPECT_TRUE(project->coverImage().isNull());
    EXPECT_FALSE(QFile::exists(cover));

    // A real image is put in first, so the check for null passes only if the callback ran and
    // handed over a null one. It is checked at once, so the callback must run within the call.
    QImage delivered(1, 1, QImage::Format_ARGB32);
    project->refreshCoverImage([&](const QImage& image) { delivered = image; });
    EXPECT_TRUE(delivered.isNull());
}

TEST(VEProjectFile, CoverOfAVideoClipComesFromItsThumbnail)
{
    const QString folder = testsupport::makeTempFolder();
    const QString path = mediafixture::uniquePath("cover_clip", "mp4");
    ASSERT_TRUE(mediafixture::write(path));
    auto project = VEProject::init();
    project->setProjectPath(folder);
    // The clip is made from a real file here, because the thumbnail has to be decoded from it.
    project->assetClips().push_back(VESource::sourceWithFilePath(path));
    bool done = false;
    project->refreshCoverImage([&](const QImage& image) {
        EXPECT_FALSE(image.isNull());
        done = true;
    });
    // The thumbnail arrives later through the event loop. The lambda refers to `done` on this
    // stack frame, so the test must not go on before it has run.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done; }, 20));
    // The 64 x 48 video is enlarged to 240 x 180, which keeps its 4:3 shape.
    EXPECT_EQ(project->coverImage().size(), QSize(240, 180));
}

namespace {

// `text` with the one-line value after the first `<key>key</key>` at or past
// `from` replaced by `value`.
void replaceValue(QByteArray& text, const char* key, const QByteArray& value, qsizetype from = 0)
{
    const QByteArray tag = QByteArray("<key>") + key + "</key>";
    const qsizetype at = text.indexOf(tag, from);
    // ASSERT leaves this helper alone, not the test that called it: a missing key records a
    // failure and the caller goes on with the text unchanged.
    ASSERT_GE(at, 0) << key;
    qsizetype begin = at + tag.size();
    // The value follows its key on a new, indented line, so line breaks and tabs are skipped to
    // reach it.
    while (text[begin] == '\n' || text[begin] == '\t')
        ++begin;
    // What is replaced runs to the end of that line, so it suits values written on one line and
    // needs a line break after them. The new value may bring further keys with it, which is how
    // the callers add duplicates.
    text.replace(begin, text.indexOf('\n', begin) - begin, value);
}

// A file that cannot be opened and an empty one both give no bytes, so callers first check for
// that or compare with bytes known not to be empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Clips are read straight from their place in the file; what that gives is
// what reading them from the file's value tree gives, value for value, on
// every clip kind and on the odd forms a hand-edited file holds.
TEST(VEProjectFile, ClipsReadInPlaceEqualClipsReadFromTheTree)
{
    const QString folder = testsupport::makeTempFolder("inplace");
    fullProject(folder);
    QByteArray text = fileBytes(dataFile(folder));
    ASSERT_FALSE(text.isEmpty());
    // Taken before the edits. As long as they make the text longer, the key only moves further
    // back, and a search from here still meets it before any later one.
    const qsizetype text0 = text.indexOf("<key>text</key>");
    // With no start given, the first such key in the file is changed. That one belongs to the
    // audio clip, as the checks on `audio` below confirm. The leading space must not keep "YES"
    // from reading as true.
    replaceValue(text, "hidden", "<string> YES</string>");
    replaceValue(text, "trimLocation", "<string>2.5e0x</string>");
    // A key given twice, the second out of order: the last one counts.
    replaceValue(text, "speed", "<real>2</real><key>duration</key><real>9.5</real>");
    // The search starts at the annotations, so the audio clip is the one changed. "0x1" must read
    // as 1, where the clip was on track 0 before.
    replaceValue(text, "trackIndex", "<integer>0x1</integer>", text.indexOf("<key>annotations</key>"));
    // An explicit plus sign and a capital E: +1.5E1 is 15, the rotation looked for below.
    replaceValue(text, "rotate", "<real>+1.5E1</real>", text.indexOf("<key>transformParameter</key>"));
    replaceValue(text, "comments", "<string>not a list</string>");
    // An empty key given twice, once with a separate closing tag and once closed in itself, must
    // not upset the keys after it.
    replaceValue(text, "layerIndex", "<integer>3</integer><key></key><integer>1</integer><key/><true/>");
    // Each kind of value that is hard to read in place is here: data, a date, escaped characters,
    // and a key whose only letter is written as a number. Character 115 is "s", the key looked up
    // below.
    replaceValue(text, "customParameter",
                 "<dict><key>b</key><data>AAE=</data><key>d</key><date>2020-01-02T03:04:05Z</date>"
                 "<key>&#115;</key><string>&lt;&amp;&gt;</string></dict>");
    replaceValue(text, "isFillMode", "<integer>7</integer>");
    // A text in two runs: that clip is read from its tree.
    replaceValue(text, "text", "<string><![CDATA[Hel]]>lo &amp; more</string>", text0 - 1);
    replaceValue(text, "subType", "<string>2</string>", text0);
    ASSERT_TRUE(foundation::writeFileAtomically(dataFile(folder), text));
    ASSERT_TRUE(foundation::xmlplist::split(text, {"assets", "annotations", "sourceLibrary"}))
        << "the edited file still reads clip by clip";

    // The same file laid out with spaces is read whole, as one value tree.
    const QString treeFolder = testsupport::makeTempFolder("tree");
    QByteArray spaced = text;
    spaced.replace('\t', "  ");
    // Both this check and the one on the tabbed text are needed. If the two files took the same
    // way in, comparing them would prove nothing.
    ASSERT_FALSE(foundation::xmlplist::split(spaced, {"assets", "annotations", "sourceLibrary"}));
    ASSERT_TRUE(foundation::writeFileAtomically(dataFile(treeFolder), spaced));

    const auto project = VEProject::initWithFilePath(folder);
    const auto fromTree = VEProject::initWithFilePath(treeFolder);
    ASSERT_TRUE(project);
    ASSERT_TRUE(fromTree);
    ASSERT_EQ(project->assetClips().size(), 3u);
    ASSERT_EQ(project->annotations().size(), 2u);
    ASSERT_EQ(project->sourceLibrary().size(), 1u);
    EXPECT_EQ(differenceText(project->projectDictionary(), fromTree->projectDictionary()).toStdString(), "");
    // The odd forms were read, not dropped.
    const auto audio = project->annotations()[0];
    // The clip's own duration of 0.5 comes earlier in its dictionary, and the later 9.5 wins.
    EXPECT_EQ(audio->duration(), 9.5f);
    EXPECT_TRUE(audio->hidden());
    // The edited rotation belongs to the first transformParameter in the file, whichever clip that
    // is, so the clips and the library copy are all searched.
    std::vector<std::shared_ptr<VESource>> all = project->allSources();
    all.push_back(project->sourceLibrary()[0]);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const auto& clip) {
        return clip->transformParameter()->rotate() == 15;
    }));
    EXPECT_EQ(audio->trackIndex(), 1);
    EXPECT_EQ(audio->customParameter().value("s"), "<&>");
    // The two runs "Hel" and "lo &amp; more" are joined and the escape is decoded.
    EXPECT_EQ(std::static_pointer_cast<VETextSource>(project->annotations()[1])->text(), "Hello & more");

    // Damage inside a clip fails the whole read, as it fails the tree's.
    for (const QByteArray& damage : {QByteArray("<date>soon</date>"), QByteArray("<reel>1</reel>"),
                                     QByteArray("<string>a<b/></string>")}) {
        // Each kind of damage starts from the good text again, so it is tested by itself: a date
        // that is none, an unknown element, and an element inside a string.
        QByteArray broken = text;
        replaceValue(broken, "trimLocation", damage);
        ASSERT_TRUE(foundation::writeFileAtomically(dataFile(folder), broken));
        EXPECT_FALSE(VEProject::initWithFilePath(folder)) << damage.constData();
        // The reader that builds the whole tree must refuse the same text, so the faster way is
        // neither stricter nor more lenient.
        EXPECT_FALSE(foundation::PropertyList::readDictionary(dataFile(folder))) << damage.constData();
    }
}

// A clip's part of the file is written straight from the dictionary being
// made; its text is the text of the clip's map, and the whole file is the
// map's file, byte for byte.
TEST(VEProjectFile, ClipsWrittenStraightGiveTheMapsText)
{
    const QString folder = testsupport::makeTempFolder("straight");
    // The fixture has saved already; the additions below are written by a second save.
    const auto project = fullProject(folder);
    // What the fixture leaves out: comments, a clip's own filters, colours.
    auto point = std::make_shared<VECommentPoint>();
    point->setTrimTime(0.5f);
    auto comment = std::make_shared<VEComment>();
    // Characters that XML must escape, so both writers have to escape them alike. The last line of
    // the test looks for the escaped form.
    comment->describe = "a < b & c";
    comment->startTime = 0.25f;
    point->comments() = {comment, std::make_shared<VEComment>()};
    project->assetClips()[0]->setComments({point});
    project->assetClips()[0]->renderParameter()->filters().push_back(VEFilterSource::filterWithType(25));
    auto text = std::static_pointer_cast<VETextSource>(project->annotations()[1]);
    text->textParameter()->setTextColor(QColor(10, 20, 30, 40));
    // A line break of two characters and letters outside ASCII, which both ways of writing must
    // turn into the same bytes.
    text->setText("Zwei\r\nZeilen — ✓");
    ASSERT_TRUE(project->save());

    for (const auto& clip : project->allSources()) {
        // parameterDictionary() feeds the straight way and dictionaryOfParameter() the map. The
        // two must be kept in step: a key added to one and not to the other fails here.
        const auto direct = foundation::PropertyList::xmlFragment(clip->parameterDictionary(), 2);
        const auto fromMap = foundation::PropertyList::xmlFragment(clip->dictionaryOfParameter(), 2);
        ASSERT_TRUE(direct && fromMap);
        EXPECT_EQ(direct->value<foundation::xmlplist::Fragment>().text.toStdString(),
                  fromMap->value<foundation::xmlplist::Fragment>().text.toStdString());
    }
    const QByteArray fromMaps = foundation::PropertyList::toData(project->projectDictionary(), foundation::PlistFormat::Xml);
    ASSERT_FALSE(fromMaps.isEmpty());
    // The file on disk was written by save(), and the dictionary is built afterwards from the same
    // project. They match only if building it again changes nothing, the time stamps included.
    EXPECT_EQ(fileBytes(dataFile(folder)), fromMaps);
    EXPECT_TRUE(fromMaps.contains("<string>a &lt; b &amp; c</string>"));
}

TEST(VEProjectFile, OlderParameterFilesInTheFolderAreReadThenRemoved)
{
    // A clip's older file, as a file or as a link to one, is read on open
    // and removed by the next save; a folder or a dangling link of that
    // name is neither.
    const QString folder = testsupport::makeTempFolder();
    const QString elsewhere = testsupport::makeTempFolder();
    auto project = VEProject::init();
    project->setProjectPath(folder);
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        auto clip = std::make_shared<VEAudioSource>();
        // The durations differ, from 2.5 to 5.5, so the four clips are not alike.
        clip->setDuration(2.5 + i);
        clip->setProject(project);
        project->annotations().push_back(clip);
        // The clip chooses the name, and an older file is found by that name with ".plist" added.
        names << clip->parameterFileName();
    }
    ASSERT_TRUE(project->save());
    const auto older = [&](int i) { return QDir(folder).filePath(names[i] + ".plist"); };
    // The four clips get a plain file, a link to a file in another folder, a link to nothing, and
    // a folder. They are put there after the save, which would have removed the first two.
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{"speed", 2.5}}, older(0)));
    const QString target = QDir(elsewhere).filePath("named.plist");
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{"speed", 3.5}}, target));
    ASSERT_TRUE(QFile::link(target, older(1)));
    ASSERT_TRUE(QFile::link(QDir(elsewhere).filePath("gone.plist"), older(2)));
    ASSERT_TRUE(QDir().mkpath(older(3)));

    const auto read = VEProject::initWithFilePath(folder);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->annotations().size(), 4u);
    // The first two speeds come from the older files, the second through its link. The other two
    // clips have nothing to read and keep the speed of 1.
    const double speeds[] = {2.5, 3.5, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::static_pointer_cast<VEAudioSource>(read->annotations()[size_t(i)])->speed(), speeds[i]) << i;
    ASSERT_TRUE(read->save());
    EXPECT_FALSE(QFileInfo::exists(older(0)));
    // exists() follows a link and would also be false for one that dangles, so the link itself is
    // asked for.
    EXPECT_FALSE(QFileInfo(older(1)).isSymLink());
    // Removing the link must leave the file it points to, which lies outside the project.
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(older(2)).isSymLink());
    EXPECT_TRUE(QFileInfo(older(3)).isDir());
}

TEST(VEProjectFile, ASaveRemovesTheOlderFileOfEachClipByItsExactName)
{
    // The names as the clips give them, one of them a byte that is not
    // UTF-8 text; the folder also holds its own files and one no clip
    // names, and one clip has no older file at all.
    const QString folder = testsupport::makeTempFolder();
    auto project = VEProject::init();
    project->setProjectPath(folder);
    // The byte 0xff does not occur in UTF-8. The helper keeps it in the QString in a form that can
    // be turned back into the same byte, so the name survives on its way to the disk.
    const QString raw = foundation::fileNameFromBytes("older\xff_2");
    const QStringList names{"1700000000_7", raw, "1700000000_9", "1700000000_70"};
    for (const QString& name : names) {
        // A name can be given to a clip only by reading it from a dictionary here. The check that
        // follows makes sure it was taken unchanged, or the rest would test other names.
        auto clip = VESource::sourceWithParameterDictionary(
            {{"type", 7}, {"info", QVariantMap{}}, {"duration", 1.5}, {"parameterFileName", name}}, folder);
        ASSERT_EQ(clip->parameterFileName(), name);
        clip->setProject(project);
        project->annotations().push_back(clip);
    }
    ASSERT_TRUE(project->save());
    const auto path = [&](const QString& name) { return QDir(folder).filePath(name + ".plist"); };
    // Two names belong to clips. The next two are near misses, one with a space added and one with
    // the last digit gone, so removal by prefix or after trimming would be noticed.
    const QStringList written{names[0], names[1], "1700000000_7 ", "1700000000_", "other", "mediaSource"};
    for (const QString& name : written) {
        const QByteArray bytes = foundation::fileSystemName(path(name));
        // The file is made with the system call on raw bytes, so the name on disk is exactly the
        // one meant, including the byte that is not text. Its content, "x", is no property list:
        // removal goes by name and does not need to read it.
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << name.toStdString();
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
    }
    // The files appeared after the first save, so this second one is what must find and remove
    // them.
    ASSERT_TRUE(project->save());
    const std::vector<std::pair<QString, bool>> expected{{names[0], false}, {names[1], false},
                                                         {"1700000000_7 ", true}, {"1700000000_", true},
                                                         {"other", true}, {"mediaSource", true}};
    // Checked as the names on disk: the two that belong to clips are gone and the near misses are
    // still there.
    for (const auto& [name, kept] : expected)
        EXPECT_EQ(foundation::isRegularFile(path(name)), kept) << name.toStdString();
}

TEST(VEProjectFile, AnOlderFileStaysUntilAFileHoldingItsClipIsWritten)
{
    // What only the older file holds (the clip's speed) must reach the disk
    // before the file goes: a dictionary made to compare (as the editor does
    // at every open) writes nothing, nor does a save or rewrite that fails.
    const QString folder = testsupport::makeTempFolder();
    {
        // The block lets go of this project before the folder is opened again, so what follows
        // works from the files alone.
        auto project = VEProject::init();
        project->setProjectPath(folder);
        auto clip = std::make_shared<VEAudioSource>();
        clip->setDuration(3.5);
        clip->setProject(project);
        project->annotations().push_back(clip);
        ASSERT_TRUE(project->save());
        ASSERT_TRUE(foundation::PropertyList::writeFile(
            QVariantMap{{"speed", 2.5}}, QDir(folder).filePath(clip->parameterFileName() + ".plist")));
    }
    // Opens the folder anew each time and returns the speed a user would get. A failed open gives
    // -1, which cannot be mistaken for a real speed.
    const auto speedRead = [&] {
        const auto read = VEProject::initWithFilePath(folder);
        return read && read->annotations().size() == 1
                   ? std::static_pointer_cast<VEAudioSource>(read->annotations()[0])->speed()
                   : -1.0;
    };
    // This one project is kept through all the writes below, so it must remember across a failed
    // write that the older file is still to be removed.
    auto project = VEProject::initWithFilePath(folder);
    ASSERT_TRUE(project);
    const QString older = QDir(folder).filePath(project->annotations()[0]->parameterFileName() + ".plist");
    (void)project->projectDictionary();
    EXPECT_TRUE(QFileInfo::exists(older));
    EXPECT_EQ(speedRead(), 2.5);

    // A folder in the data file's place makes each write fail.
    const QString data = QDir(folder).filePath("data.plist");
    const QString aside = data + ".aside";
    struct Write {
        const char* name;
        std::function<bool(VEProject&)> write;
    };
    // Three ways to the disk: a direct save, a scheduled one that the writer takes up from the
    // event loop, and a scheduled one forced out by a flush. Each returns whether its write
    // succeeded.
    const std::vector<Write> writes{
        {"save", [](VEProject& p) { return p.save(); }},
        {"rewrite read by the writer",
         [](VEProject& p) {
             // The optional tells "not called yet" from "called with false", so the pump can stop
             // as soon as there is an answer. If none comes, the write counts as failed.
             std::optional<bool> result;
             p.save(true, [&](bool ok) { result = ok; });
             QCoreApplication::processEvents(); // handed to the writer
             testsupport::pumpMainUntil([&] { return result.has_value(); });
             return result.value_or(false);
         }},
        {"rewrite flushed",
         [](VEProject& p) {
             std::optional<bool> result;
             p.save(true, [&](bool ok) { result = ok; });
             // Flushing comes before any events are processed, so this takes another path than the
             // case above, where the event loop hands the work over.
             p.flushScheduledSaves(); // the snapshot taken here and now
             testsupport::pumpMainUntil([&] { return result.has_value(); });
             return result.value_or(false);
         }},
    };
    for (const Write& w : writes) {
        ASSERT_TRUE(QFileInfo::exists(older)) << w.name;
        // The good file is set aside, not deleted, and comes back after the failed attempt. The
        // folder that stands in for it has a subfolder, so it is not empty and cannot simply be
        // replaced.
        ASSERT_TRUE(QFile::rename(data, aside));
        ASSERT_TRUE(QDir().mkpath(data + "/held"));
        EXPECT_FALSE(w.write(*project)) << w.name;
        EXPECT_TRUE(QFileInfo::exists(older)) << w.name << ": removed by a write that failed";
        ASSERT_TRUE(QDir(data).removeRecursively());
        ASSERT_TRUE(QFile::rename(aside, data));
        // After the failure the folder must open as before, with the older file still supplying
        // the speed.
        EXPECT_EQ(speedRead(), 2.5) << w.name;

        // The same write is tried again with the data file back in place. The older file may go
        // now, because its speed has reached data.plist.
        EXPECT_TRUE(w.write(*project)) << w.name;
        EXPECT_FALSE(QFileInfo::exists(older)) << w.name << ": kept by a write that landed";
        EXPECT_EQ(speedRead(), 2.5) << w.name << ": the speed written";
        // Back for the next way of writing.
        ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{"speed", 2.5}}, older));
    }
}

namespace {

// A picture file of 6 x 4 pixels of one colour, its time set to `time`: as a
// bitmap, every such file has one length, so only its bytes tell it apart.
void writePicture(const QString& path, const QColor& colour, const QDateTime& time)
{
    // The sides must be at least 6 and 4, since a later check reads the pixel at (5, 3), the last
    // one.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "BMP"));
    QFile file(path);
    // setFileTime() works on an open file, so the picture is opened again after it was saved.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

TEST(VEProjectFile, EveryOpenShowsEachPictureClipItsOwnFileAsItIsThen)
{
    const QString media = testsupport::makeTempFolder("pictures");
    const QString left = QDir(media).filePath("left.bmp");
    const QString right = QDir(media).filePath("right.bmp");
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const QColor red(200, 30, 10), blue(10, 30, 200), green(20, 180, 40);
    writePicture(left, red, time);
    writePicture(right, blue, time);
    // Equal sizes are a condition of the test: with the same length and time, a cache that relies
    // on those two alone would mix the pictures up.
    ASSERT_EQ(QFileInfo(left).size(), QFileInfo(right).size());

    const QString folder = testsupport::makeTempFolder();
    {
        auto project = VEProject::init();
        project->setProjectPath(folder);
        // Clips of the two files taken turn about, each with its library copy.
        for (int i = 0; i < 5; ++i) {
            auto clip = std::make_shared<VEImageSource>();
            // Clips 0, 2 and 4 show the left file, 1 and 3 the right one. With a library copy of
            // each that makes 6 left and 4 right, the counts used in `expected`.
            clip->setFilePath(i % 2 ? right : left);
            place(project, clip, 0, 4.0 * i, 4);
            project->assetClips().push_back(clip);
            auto copy = clip->copy();
            // The project is set on the copy separately, before it goes into the library.
            copy->setProject(project);
            project->sourceLibrary().push_back(copy);
        }
        project->tracks()[0]->resetSources();
        ASSERT_TRUE(project->save());
    }
    // Gives one line of text naming each clip's file and the colour it loaded. A clip without a
    // picture appears as "none" and is not skipped, so a missing one changes the result. Sorting
    // makes the order of the clips irrelevant.
    const auto colours = [&](const std::shared_ptr<VEProject>& project) {
        QStringList out;
        VESourceList sources = project->assetClips();
        sources.insert(sources.end(), project->sourceLibrary().begin(), project->sourceLibrary().end());
        for (const auto& source : sources) {
            const auto clip = std::dynamic_pointer_cast<VEImageSource>(source);
            if (!clip || clip->loadedImage().isNull()) {
                out << QStringLiteral("none");
                continue;
            }
            out << QFileInfo(clip->filePath()).baseName() + QLatin1Char(' ')
                       + QColor(clip->loadedImage().pixel(5, 3)).name();
        }
        out.sort();
        return out.join(QLatin1Char(',')).toStdString();
    };
    // Builds the same text from the two colours a correct open should show, sorted in the same way
    // so that the two can be compared directly.
    const auto expected = [](const QColor& l, const QColor& r) {
        QStringList out;
        for (int i = 0; i < 6; ++i)
            out << QStringLiteral("left ") + l.name();
        for (int i = 0; i < 4; ++i)
            out << QStringLiteral("right ") + r.name();
        out.sort();
        return out.join(QLatin1Char(',')).toStdString();
    };

    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "beside another open" : "alone");
        // Another open under way throughout, as when two projects open at once.
        std::optional<VEImageSource::PictureReadHold> other;
        if (another)
            other.emplace();
        // Sets the left file back to red, because the round before left it green.
        writePicture(left, red, time);
        auto first = VEProject::initWithFilePath(folder, true);
        ASSERT_TRUE(first);
        EXPECT_EQ(colours(first), expected(red, blue));

        // One file changed between two opens, its length and time kept.
        writePicture(left, green, time);
        // The first project is still alive with its red pictures, so the second open must not take
        // them over.
        auto second = VEProject::initWithFilePath(folder, true);
        ASSERT_TRUE(second);
        EXPECT_EQ(colours(second), expected(green, blue));
    }
    // A picture read apart from an open is the file's as it is now.
    writePicture(right, red, time);
    // Read without opening a project, and the file was blue until a moment ago: a picture
    // remembered from the opens above would show that.
    EXPECT_EQ(QColor(VEImageSource::pictureWithPath(right).pixel(0, 0)), red);
}

// Each clip, and its library copy, shows whether its media file is there as
// it is at that open: one named by several clips, one missing, one found
// again in the project folder.
TEST(VEProjectFile, EveryOpenShowsWhichMediaFilesAreThereThen)
{
    const QString folder = testsupport::makeTempFolder("project");
    const QString media = testsupport::makeTempFolder("media");
    const QString kept = QDir(media).filePath("kept.mp4");
    const QString gone = QDir(media).filePath("gone.mp4");
    const QString moved = QDir(folder).filePath("moved.m4a");
    // The contents are filler, not media. Whether the file is there is what counts, so nothing has
    // to be decoded.
    ASSERT_TRUE(foundation::writeFileAtomically(kept, QByteArray(300, 'k')));
    ASSERT_TRUE(foundation::writeFileAtomically(moved, QByteArray(500, 'm')));

    auto project = VEProject::init();
    project->setProjectPath(folder);
    // The first and third clips share one file, the second names one that does not exist yet, and
    // the fourth has a dead path whose file name is found in the project folder.
    const QString stored[] = {kept, gone, kept, "/no/such/place/moved.m4a"};
    for (int i = 0; i < 4; ++i) {
        std::shared_ptr<VESource> clip;
        if (i < 3) {
            auto video = std::make_shared<VEVideoSource>();
            video->info()->setOriginalSize(QSizeF(640, 360));
            clip = video;
        } else {
            clip = std::make_shared<VEAudioSource>();
        }
        clip->setFilePath(stored[i]);
        clip->setStartTime(2.5 * i);
        clip->setDuration(1.5);
        clip->setProject(project);
        (i < 3 ? project->assetClips() : project->annotations()).push_back(clip);
        // The copy is made after the path and times are set, so it holds the same ones, and the
        // library ends up in the same order as the clips.
        auto copy = clip->copy();
        copy->setProject(project);
        project->sourceLibrary().push_back(copy);
    }
    ASSERT_TRUE(project->save());

    struct Open {
        bool keptThere;
        bool goneThere;
    };
    // Between the opens the two files change places: the one that was there is removed and the
    // missing one appears. An answer remembered from the first open would be wrong for both.
    for (const Open& open : {Open{true, false}, Open{false, true}}) {
        if (!open.keptThere) {
            ASSERT_TRUE(QFile::remove(kept));
            ASSERT_TRUE(foundation::writeFileAtomically(gone, QByteArray(200, 'g')));
        }
        const auto read = VEProject::initWithFilePath(folder);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->assetClips().size(), 3u);
        ASSERT_EQ(read->annotations().size(), 1u);
        ASSERT_EQ(read->sourceLibrary().size(), 4u);
        // The three videos and the audio clip are put back into the order in which they were made,
        // so index i means the same clip here and in the library.
        const std::shared_ptr<VESource> clips[] = {read->assetClips()[0], read->assetClips()[1],
                                                    read->assetClips()[2], read->annotations()[0]};
        // A missing file keeps its stored path, while the fourth clip now has the path at which
        // its file was found.
        const QString paths[] = {kept, gone, kept, moved};
        const bool there[] = {open.keptThere, open.goneThere, open.keptThere, true};
        for (int i = 0; i < 4; ++i)
            for (const auto& clip : {clips[i], read->sourceLibrary()[size_t(i)]}) {
                EXPECT_EQ(clip->filePath(), paths[i]) << i;
                EXPECT_EQ(clip->isFileExist(), there[i]) << i << (open.keptThere ? " first open" : " second open");
            }
    }
}

// Clips whose stored files have moved are each found again by their own
// stored path, as the files lie at that open: two files of one name in two
// folders, each named by a clip and its library copy, then moved between
// opens to a place that matches more of their stored paths.
TEST(VEProjectFile, MovedMediaIsFoundAgainByEachStoredPathAtEachOpen)
{
    const QString folder = testsupport::makeTempFolder("project");
    // The first and third paths are the same and the second differs only in its folder. The file
    // name alone therefore cannot decide which file belongs to which clip.
    const QString stored[] = {"/no/such/left/take.m4a", "/no/such/right/take.m4a", "/no/such/left/take.m4a"};
    auto project = VEProject::init();
    project->setProjectPath(folder);
    for (int i = 0; i < 3; ++i) {
        auto clip = std::make_shared<VEAudioSource>();
        clip->setFilePath(stored[i]);
        clip->setStartTime(1.5 + 2.5 * i);
        clip->setDuration(0.5);
        clip->setProject(project);
        project->annotations().push_back(clip);
        auto copy = clip->copy();
        copy->setProject(project);
        project->sourceLibrary().push_back(copy);
    }
    ASSERT_TRUE(project->save());

    // Writes a filler file below the project folder, making its folders as needed, and returns the
    // full path. The differing lengths keep the files distinct.
    const auto put = [&](const QString& name, int bytes) {
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(foundation::writeFileAtomically(path, QByteArray(bytes, 'a')));
        return path;
    };
    struct Open {
        const char* name;
        QString left;
        QString right;
    };
    // The first open finds both under their folders' names; before the second
    // the left one is moved up to the project folder and the right one down
    // to the folder its whole stored tail names.
    const QString left = put("left/take.m4a", 300);
    const QString right = put("right/take.m4a", 700);
    // Empty paths in the second entry mark the open before which the files are moved; the loop
    // then fills in the new places.
    const Open opens[] = {{"first open", left, right}, {"second open", QString(), QString()}};
    for (const Open& open : opens) {
        SCOPED_TRACE(open.name);
        QString wantLeft = open.left;
        QString wantRight = open.right;
        if (wantLeft.isEmpty()) {
            ASSERT_TRUE(QFile::remove(left));
            ASSERT_TRUE(QFile::remove(right));
            // The left clips now have only a file of the same name at the top of the project
            // folder, and must take it rather than the one under "right". For the right clip
            // "such/right/take.m4a" matches three parts of its stored path, more than the single
            // part that the file at the top does.
            wantLeft = put("take.m4a", 400);
            wantRight = put("such/right/take.m4a", 900);
        }
        const auto read = VEProject::initWithFilePath(folder);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->annotations().size(), 3u);
        ASSERT_EQ(read->sourceLibrary().size(), 3u);
        // Clips 0 and 2 share a stored path and must find the same file. Their library copies lie
        // at the same index and are held to the same answer.
        const QString want[] = {wantLeft, wantRight, wantLeft};
        for (int i = 0; i < 3; ++i)
            for (const auto& clip : {read->annotations()[size_t(i)], read->sourceLibrary()[size_t(i)]}) {
                EXPECT_EQ(clip->filePath(), want[i]) << i;
                EXPECT_TRUE(clip->isFileExist()) << i;
            }
    }
}
