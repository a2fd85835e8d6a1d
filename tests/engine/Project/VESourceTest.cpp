/*
 * Checks how clips are made, read, written, copied and tied to a project. Clips come from a stored
 * dictionary, from a media file or from a constructor, and the tests follow their identity, paths,
 * placement and speed points through dictionaryOfParameter and back. A stored clip with an "info"
 * entry is read without probing its file, so many tests pass an empty one. Placement and
 * visibility depend on the project, so setProject has to come before they are asked for. The
 * threaded tests check that a clip's weak link to its project can be read while another thread
 * sets it, and that a read keeps the project alive.
 */
#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VECommentPoint.h"
#include "Core/Project/VEContainer.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/XmlPropertyList.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Makes the parent folders and a one-byte file. The ASSERT leaves only this helper when it fails,
// so the calling test goes on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// The clip `stored` reads as, from its map and in place from a file's text
// (as a project's open reads its clips): the two, in that order.
std::vector<std::shared_ptr<VESource>> readBothWays(const QVariantMap& stored)
{
    std::vector<std::shared_ptr<VESource>> out{VESource::sourceWithParameterDictionary(stored, QString())};
    const QByteArray text = foundation::PropertyList::toData(QVariantMap{{"clips", QVariantList{stored}}},
                                                             foundation::PlistFormat::Xml);
    // Guards the result list, since the reader's callback adds to it and may be called from a
    // thread other than this one.
    std::mutex mutex;
    const auto read = foundation::xmlplist::read(
        text, foundation::PropertyList::kMaxDepth, {"clips"}, [&](int, const foundation::PlistValueView& element) {
            // The view is tied to the text being read, so the clip is built here inside the
            // callback and only the finished clip is kept.
            const auto dictionary = element.dict();
            EXPECT_TRUE(dictionary);
            if (dictionary) {
                auto clip = VESource::sourceWithParameterDictionary(*dictionary, QString());
                std::lock_guard lock(mutex);
                out.push_back(std::move(clip));
            }
            // Nothing needs to stay in the parsed tree, as the clip is already in the list.
            return QVariant();
        });
    EXPECT_TRUE(read);
    // Callers rely on both forms being there: one clip from the map and one from the text.
    EXPECT_EQ(out.size(), 2u);
    return out;
}

} // namespace

TEST(VESource, FactoryPicksTheClassFromType)
{
    struct Case {
        QVariant type;
        int32_t sourceType;
    };
    // An unknown type (7) and a missing one both fall back to the plain class, whose type is 0,
    // and the string "3" is converted to the number 3.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 0}, {QVariant(), 0}, {"3", 3}};
    for (const Case& c : cases) {
        QVariantMap d{{"info", QVariantMap{}}};
        if (c.type.isValid())
            d.insert("type", c.type);
        const auto source = VESource::sourceWithParameterDictionary(d, QString());
        EXPECT_EQ(source->sourceType(), c.sourceType) << c.type.toString().toStdString();
    }
    const auto plain = VESource::sourceWithParameterDictionary({{"type", 7}}, QString());
    EXPECT_TRUE(plain->isClipSource());
}

TEST(VESource, FileFactoryComparesWholeExtensions)
{
    const QString folder = testsupport::makeTempFolder();
    // None of these files exists, so the class can come only from the extension; the capital MP4
    // shows that case is ignored.
    auto make = [&](const QString& name) { return VESource::sourceWithFilePath(QDir(folder).filePath(name)); };
    EXPECT_TRUE(std::dynamic_pointer_cast<VEVideoSource>(make("a.MP4")));
    EXPECT_TRUE(std::dynamic_pointer_cast<VEVideoSource>(make("a.mkv")));
    EXPECT_TRUE(std::dynamic_pointer_cast<VEAudioSource>(make("a.wav")));
    EXPECT_TRUE(std::dynamic_pointer_cast<VEImageSource>(make("a.png")));
    // Parts of a listed extension name no kind of their own.
    EXPECT_FALSE(make("a.mp"));
    EXPECT_FALSE(make("a.m"));
    // No extension and an empty path both give a null pointer, which callers have to check for.
    EXPECT_FALSE(make("noextension"));
    EXPECT_FALSE(VESource::sourceWithFilePath(QString()));
}

TEST(VESource, FileFactoryProbesTheMedia)
{
    const QString path = mediafixture::uniquePath("factory_clip", "mp4");
    mediafixture::Options options;
    // 50 frames at 25 per second make the 2 seconds expected below; the tolerance of 0.1 leaves
    // room for how the container rounds its length.
    options.frames = 50;
    ASSERT_TRUE(mediafixture::write(path, options));
    const auto source = VESource::sourceWithFilePath(path);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->info()->assetName(), QFileInfo(path).fileName());
    EXPECT_EQ(source->originalSize(), QSizeF(64, 48));
    EXPECT_NEAR(source->duration(), 2.0, 0.1);
    EXPECT_EQ(source->duration(), source->info()->originalDuration());
    EXPECT_EQ(source->info()->videoCodec(), "MPEG-4");
    EXPECT_TRUE(source->info()->isContainAudio());
    EXPECT_EQ(source->info()->fps(), 25.0f);

    const QString rotated = mediafixture::uniquePath("factory_rotated", "mp4");
    options.rotation = 270;
    ASSERT_TRUE(mediafixture::write(rotated, options));
    // A quarter turn swaps the sides, so the 64 x 48 picture is reported as 48 x 64, the way it is
    // shown.
    EXPECT_EQ(VESource::sourceWithFilePath(rotated)->originalSize(), QSizeF(48, 64));
}

TEST(VESource, ClipDictionaryRoundTrip)
{
    const QString folder = testsupport::makeTempFolder();
    VEVideoSource clip;
    // No such file exists. The path must come back unchanged all the same, and the clip must
    // report its file as missing.
    clip.setFilePath("/nowhere/clip.mp4");
    clip.setSubType(0);
    // 1.1 has no exact binary form, which makes it a good probe of the precision the start time is
    // stored with.
    clip.setStartTime(1.1);
    clip.setDuration(5);
    clip.setTrimLocation(0.5);
    clip.setBaseFrame(QRectF(10, 20, 640, 360));
    clip.setOriginalSize(QSizeF(1920, 1080));
    clip.setAnnotaionLayerIndex(3);
    clip.setTrackIndex(2);
    clip.setHidden(true);
    clip.container()->setIndex(4);
    clip.animation()->setAnimationType(1);
    clip.renderParameter()->setHue(12);
    clip.transformParameter()->setRotate(45);
    clip.transitionParameter()->setHeadTransition(std::make_shared<VETransition>());
    clip.transitionParameter()->headTransition()->setTransitionType(3);
    clip.setCustomParameter({{"sourceExpandKey", "YES"}});
    auto comment = std::make_shared<VECommentPoint>();
    comment->setTrimTime(1.5f);
    clip.setComments({comment});

    const QVariantMap d = clip.dictionaryOfParameter();
    // Rectangles are written as text with three decimals, so a finer placement than a thousandth
    // does not survive the round trip.
    EXPECT_EQ(d.value("baseFrame").toString(), "{10.000,20.000,640.000,360.000}");
    EXPECT_EQ(d.value("originalSize").toString(), "{1920.000,1080.000}");
    EXPECT_EQ(d.value("type").toInt(), 1);
    const auto read = VESource::sourceWithParameterDictionary(d, folder);
    EXPECT_EQ(read->sourceID(), clip.sourceID());
    EXPECT_EQ(read->parameterFileName(), clip.parameterFileName());
    EXPECT_EQ(read->filePath(), "/nowhere/clip.mp4");
    // The start time passes through a float, so it comes back as 1.1f widened to double, about
    // 1.1000000238. The duration 5 and trim 0.5 are exact in a float and return unchanged.
    EXPECT_EQ(read->startTime(), static_cast<double>(1.1f));
    EXPECT_EQ(read->duration(), 5);
    EXPECT_EQ(read->trimLocation(), 0.5);
    EXPECT_EQ(read->baseFrame(), QRectF(10, 20, 640, 360));
    EXPECT_EQ(read->annotaionLayerIndex(), 3);
    EXPECT_EQ(read->trackIndex(), 2);
    EXPECT_TRUE(read->hidden());
    EXPECT_EQ(read->container()->index(), 4);
    EXPECT_EQ(read->animation()->animationType(), 1);
    EXPECT_EQ(read->renderParameter()->hue(), 12);
    EXPECT_EQ(read->transformParameter()->rotate(), 45);
    EXPECT_EQ(read->transitionParameter()->headTransition()->transitionType(), 3);
    // Only the head transition was set, so the tail reads back as type 0.
    EXPECT_EQ(read->transitionParameter()->tailTransition()->transitionType(), 0);
    EXPECT_EQ(read->customParameter().value("sourceExpandKey").toString(), "YES");
    ASSERT_EQ(read->comments().size(), 1u);
    EXPECT_EQ(read->comments()[0]->trimTime(), 1.5f);
    EXPECT_EQ(read->projectPath(), folder);
    // The media is missing: a video clip says so.
    EXPECT_FALSE(read->isFileExist());
}

TEST(VESource, MissingKeysAndMistypedValues)
{
    // Every value here is of the wrong kind or shape: a list for a time, a number for a path, and
    // two numbers where a rectangle needs four.
    const auto read = VESource::sourceWithParameterDictionary(
        {{"type", 4}, {"info", QVariantMap{}}, {"startTime", QVariantList{1}}, {"path", 5}, {"baseFrame", "{1,2}"}},
        QString());
    EXPECT_EQ(read->startTime(), 0);
    // The number 5 is not turned into the path "5"; a mistyped path reads as empty.
    EXPECT_TRUE(read->filePath().isEmpty());
    EXPECT_TRUE(read->sourceID().isEmpty());
    // A stored clip with no transition entry does not support transitions, whereas a newly
    // constructed one does, as the last check shows.
    EXPECT_FALSE(read->transitionParameter()->isSupportTransition());
    EXPECT_EQ(read->container()->index(), 0);
    EXPECT_TRUE(read->comments().empty());
    EXPECT_TRUE(read->isFileExist()); // not a video or audio clip
    EXPECT_TRUE(VESource().transitionParameter()->isSupportTransition());
}

// A clip stored without its picture size takes the file's, as a new clip of
// the file does, so its frame fits the canvas instead of a pixel at its corner.
TEST(VESource, AClipStoredWithoutItsPictureSizeTakesTheFiles)
{
    mediafixture::Options options;
    options.width = 96;
    options.height = 56;
    options.audio = false;
    const QString video = mediafixture::make("unsized", "mp4", options);
    ASSERT_FALSE(video.isEmpty());
    const QString picture = QDir(testsupport::makeTempFolder()).filePath("unsized.png");
    ASSERT_TRUE(QImage(96, 56, QImage::Format_ARGB32).save(picture));
    auto project = VEProject::init();
    // Much wider in proportion than the 96 x 56 picture, so it is the height that limits the fit.
    project->setVideoSize(QSizeF(192, 80));
    struct Row {
        const char* name;
        QVariantMap stored;
    };
    const Row rows[] = {
        {"video, empty facts", {{"type", 1}, {"path", video}, {"duration", 1.0}, {"info", QVariantMap{}}}},
        {"video, no facts", {{"type", 1}, {"path", video}, {"duration", 1.0}}},
        {"picture, empty facts", {{"type", 2}, {"path", picture}, {"duration", 1.0}, {"info", QVariantMap{}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto read = VESource::sourceWithParameterDictionary(row.stored, QString());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->originalSize(), QSizeF(96, 56));
        // The canvas comes from the project, so this has to happen before the frame is asked for.
        read->setProject(project);
        // Fitted: the 80 rows set the scale, 96 x 56 becomes 137.1 x 80, centred.
        const QRectF frame = read->baseFrame();
        EXPECT_NEAR(frame.width(), 96 * 80 / 56.0, 1e-3);
        EXPECT_NEAR(frame.height(), 80, 1e-9);
        // The width would allow a scale of 192 / 96 = 2 but the height only 80 / 56 = 1.43, and
        // the smaller is used. That leaves (192 - 137.14) / 2 = 27.43 on either side.
        EXPECT_NEAR(frame.x(), (192 - 96 * 80 / 56.0) / 2, 1e-3);
    }
}

TEST(VESource, RelocatesAMissingFileByTheLongestMatchingTail)
{
    const QString root = testsupport::makeTempFolder();
    // Three folders below the root, which gives the search some parents to climb through.
    const QString project = root + "/x/y/proj";
    touch(root + "/x/clip.mp4");
    touch(project + "/c/clip.mp4");
    // The tail "c/clip.mp4" exists below the project, so it wins over the bare "clip.mp4" two
    // folders up.
    EXPECT_EQ(VESource::relocatedFilePath("/a/b/c/clip.mp4", project), project + "/c/clip.mp4");
    // "z/clip.mp4" is found nowhere, so only the file name is left. It is not in proj or y, and is
    // found in x.
    EXPECT_EQ(VESource::relocatedFilePath("/a/b/z/clip.mp4", project), root + "/x/clip.mp4");
    // With no match the stored path comes back unchanged, not an empty one.
    EXPECT_EQ(VESource::relocatedFilePath("/a/b/none.mp4", project), "/a/b/none.mp4");
    // A stored tail that climbs out of its folder is never followed.
    EXPECT_EQ(VESource::relocatedFilePath("/a/../clip.mp4", project), root + "/x/clip.mp4");
}

TEST(VESource, DamagedLengthsRelativePathsAndWhatIsNoFile)
{
    const QString root = testsupport::makeTempFolder();
    const QString project = root + "/proj";
    touch(project + "/media/clip.mp4");
    QDir().mkpath(project + "/folder.mp4");
    const QString fifo = project + "/pipe.mp4";
    // Opening a FIFO for reading normally waits for a writer, so a reader that opens it without
    // checking would hang this test.
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    // The process's working folder holds a file of the relative name too:
    // it must not be the one taken.
    const QString cwd = QDir::currentPath();
    const QString elsewhere = testsupport::makeTempFolder();
    touch(elsewhere + "/media/other.mp4");
    // The working folder belongs to the whole process. The checks in the loop below are EXPECTs,
    // which do not leave the test, so the line that puts it back is reached.
    ASSERT_TRUE(QDir::setCurrent(elsewhere));

    struct Case {
        const char* name;
        QString path;
        QString readPath;
        bool exists;
    };
    const Case cases[] = {
        {"relative to the project folder", "media/clip.mp4", project + "/media/clip.mp4", true},
        {"relative, missing from the folder", "media/other.mp4", project + "/media/other.mp4", false},
        {"a folder", project + "/folder.mp4", project + "/folder.mp4", false},
        {"a FIFO", fifo, fifo, false},
        {"a device", "/dev/null", "/dev/null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without "info" the file is probed: a FIFO must not block it.
        const auto read = VESource::sourceWithParameterDictionary(
            {{"type", 1}, {"path", c.path}, {"duration", -2.5}, {"startTime", 1.5}}, project);
        // A relative path is taken from the project folder even when the file is missing there;
        // "media/other.mp4" exists only in the working folder and must not be found.
        EXPECT_EQ(read->filePath(), c.readPath);
        // Only a regular file counts as existing; a folder, a FIFO and a device do not, whatever
        // their extension.
        EXPECT_EQ(read->isFileExist(), c.exists);
        EXPECT_EQ(read->duration(), 0) << "a negative length reads as none";
        // The damaged length does not cost the clip its other values.
        EXPECT_EQ(read->startTime(), 1.5);
    }
    QDir::setCurrent(cwd);
}

TEST(VESource, ACopyHasANewIdentityAndOwnParameters)
{
    auto project = VEProject::init();
    auto clip = std::make_shared<VEVideoSource>();
    clip->setProject(project);
    clip->setFilePath("/media/clip.mp4");
    clip->setStartTime(2);
    clip->setDuration(3);
    clip->setComments({std::make_shared<VECommentPoint>()});
    auto point = std::make_shared<VEKeyFramesPoint>();
    // Differs from the value later written to the copy, so a key point shared between the two
    // clips would show.
    point->transform()->opacity = 0.5;
    clip->keyFramesParameter()->keyframePoints().push_back(point);

    const auto copy = std::static_pointer_cast<VEVideoSource>(clip->copy());
    EXPECT_NE(copy->sourceID(), clip->sourceID());
    // 32 hexadecimal digits and 4 hyphens make 36 characters.
    EXPECT_EQ(copy->sourceID().size(), 36);
    EXPECT_NE(copy->parameterFileName(), clip->parameterFileName());
    EXPECT_EQ(copy->filePath(), clip->filePath());
    EXPECT_EQ(copy->startTime(), 2);
    EXPECT_EQ(copy->duration(), 3);
    EXPECT_TRUE(copy->comments().empty());
    // A copy belongs to no project until setProject is called on it, and it does not take the
    // comments either.
    EXPECT_FALSE(copy->project());

    // From here only the copy is changed. The checks after that read the original, so any
    // parameter object the two still shared would give itself away.
    copy->transformParameter()->setOpacity(0.1f);
    copy->renderParameter()->setHue(99);
    copy->info()->setAssetName("other");
    copy->audioRenderParameter()->setVolume(0.2f);
    copy->keyFramesParameter()->keyframePoints()[0]->transform()->opacity = 1;
    EXPECT_EQ(clip->transformParameter()->opacity(), 1.0f);
    EXPECT_EQ(clip->renderParameter()->hue(), 0);
    // This name was filled in by setFilePath, the only call on the original that could have given
    // it.
    EXPECT_EQ(clip->info()->assetName(), "clip.mp4");
    EXPECT_EQ(clip->audioRenderParameter()->volume(), 1.0f);
    EXPECT_EQ(point->transform()->opacity, 0.5);
}

// A clip read keeps the identity and parameter file name stored for it (none
// where none is stored), and every clip made after it on the same thread,
// new or copied, still gets its own.
TEST(VESource, AClipReadKeepsItsStoredIdentityAndClipsMadeAfterGetTheirOwn)
{
    // The 4 that opens the third group marks a random UUID, and the 8, 9, A or B that opens the
    // fourth is its variant; letters have to be capitals.
    const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    const std::function<std::shared_ptr<VESource>()> makers[] = {
        [] { return std::make_shared<VEVideoSource>(); }, [] { return std::make_shared<VEImageSource>(); },
        [] { return std::make_shared<VEAudioSource>(); }, [] { return std::make_shared<VETextSource>(); },
        [] { return std::make_shared<VESource>(); }};
    // Runs parallel to the makers above, so the two orders must match; 7 is an unknown type, which
    // is read as the plain class.
    const int types[] = {1, 2, 3, 4, 7};
    for (int k = 0; k < 5; ++k) {
        const QString id = QStringLiteral("READ-%1").arg(types[k]);
        // Gives every kind its own name, for example 1700000000_111 for type 3.
        const QString name = QStringLiteral("1700000000_%1").arg(37 * types[k]);
        const auto read = VESource::sourceWithParameterDictionary(
            {{"type", types[k]}, {"info", QVariantMap{}}, {"sourceID", id}, {"parameterFileName", name}}, QString());
        EXPECT_EQ(read->sourceID(), id);
        EXPECT_EQ(read->parameterFileName(), name);
        const auto bare = VESource::sourceWithParameterDictionary({{"type", types[k]}, {"info", QVariantMap{}}}, QString());
        // isNull is stricter than isEmpty: reading must not make up an identity, nor set an empty
        // one.
        EXPECT_TRUE(bare->sourceID().isNull()) << types[k];
        EXPECT_TRUE(bare->parameterFileName().isNull()) << types[k];

        // Made right after the two reads on the same thread, so an effect that reading had on the
        // next clip's identity would show here.
        const auto made = makers[k]();
        const auto copied = read->copy();
        for (const auto& clip : {made, copied}) {
            EXPECT_TRUE(form.match(clip->sourceID()).hasMatch()) << types[k] << " " << clip->sourceID().toStdString();
            EXPECT_FALSE(clip->parameterFileName().isEmpty()) << types[k];
        }
        EXPECT_NE(made->sourceID(), copied->sourceID());
    }
}

TEST(VESource, IdentitiesAreRandomVersionFourOnEveryThread)
{
    const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    constexpr int kThreads = 3;
    constexpr int kEach = 700;
    // Sized before the threads start. Each thread appends only to the list at its own index, so no
    // lock is needed, and the lists are read only after the joins.
    std::vector<QStringList> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i)
                made[size_t(t)] << std::make_shared<VETextSource>()->sourceID();
        });
    for (auto& thread : threads)
        thread.join();
    // Identities from all threads go into one set, so a repeat between threads counts as much as
    // one within a thread.
    QSet<QString> distinct;
    for (const QStringList& ids : made)
        for (const QString& id : ids) {
            EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
            distinct.insert(id);
        }
    // 3 x 700 = 2100 identities are made; a single repeat would make the set smaller.
    EXPECT_EQ(distinct.size(), kThreads * kEach);
}

// A render or sound thread asks a clip for its project to take the project's
// read lock while the main thread adds the clip to a project under its write
// lock (the thread checker's run shows a race on the link without a lock of its own).
TEST(VESource, ItsProjectIsAskedForOnOneThreadWhileAnotherAddsItToOne)
{
    const auto project = VEProject::init();
    std::vector<std::shared_ptr<VETextSource>> clips;
    for (int i = 0; i < 40; ++i)
        clips.push_back(std::make_shared<VETextSource>());
    std::atomic<bool> stop{false};
    std::atomic<int> seen{0};
    std::thread reader([&] {
        while (!stop.load()) {
            for (const auto& clip : clips) {
                // Until the clip has a project the returned lock owns nothing, so the counter
                // rises only for clips already added.
                const auto read = readLockOf(clip);
                if (read.owns_lock())
                    ++seen;
            }
        }
    });
    for (const auto& clip : clips) {
        // Held for one clip at a time, so the reader can get in between two additions.
        VEProject::EditLock edit(*project);
        clip->setProject(project);
    }
    // Counts successful reads, not different clips. It ends because all clips have their project
    // by now and no edit lock is held, so the reader's next passes succeed.
    while (seen.load() < 40)
        std::this_thread::yield();
    stop = true;
    reader.join();
    for (const auto& clip : clips)
        EXPECT_EQ(clip->project(), project);
}

// A clip and a track know their project only weakly, and the editor may close
// the project while a sound or render thread reads one of them under the
// project's read lock. The read holds the project too, and lets go of the lock
// first: a reader left as the project's last holder would otherwise end it
// with the lock still held, and wait on itself there (the end of a project
// takes its edit lock).
TEST(VESource, AReadThroughAClipOrATrackKeepsItsClosedProjectUntilLetGo)
{
    auto project = VEProject::init();
    const auto clip = std::make_shared<VETextSource>();
    const auto track = std::make_shared<VETrackItem>();
    clip->setProject(project);
    track->setProject(project);
    // Watches the project without holding it, so the counts below show just the real holders.
    const std::weak_ptr<VEProject> watched = project;
    // The snapshot a new project schedules holds it until the main queue runs.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return watched.use_count() == 1; }));
    struct Reads {
        VEProjectReadLock clip, track;
    };
    // Kept on the heap so that the test chooses the moment when both reads end.
    auto reads = std::make_unique<Reads>(Reads{readLockOf(clip), readLockOf(track)});
    EXPECT_TRUE(reads->clip.owns_lock());
    EXPECT_TRUE(reads->track.owns_lock());
    // The local pointer and the two reads make three holders; the clip and the track add none,
    // since their links are weak.
    ASSERT_EQ(watched.use_count(), 3) << "a read does not hold its project";
    // Stands for the editor closing the project: from here the two reads alone keep it alive.
    project.reset();
    EXPECT_FALSE(watched.expired());
    // The last of the two reads to go ends the project. If it still held the lock at that point,
    // this line would never return.
    reads.reset();
    EXPECT_TRUE(watched.expired());
    // With the project gone a read gives a lock that owns nothing, and so does a null track, so
    // callers have to test owns_lock.
    EXPECT_FALSE(readLockOf(clip).owns_lock());
    EXPECT_FALSE(readLockOf(std::shared_ptr<VETrackItem>()).owns_lock());
}

TEST(VEImageSource, APictureFileWrittenAgainIsDecodedAgain)
{
    const QString picture = QDir(testsupport::makeTempFolder()).filePath("still.png");
    struct Step {
        QSize size;
        QColor colour;
    };
    // The second picture has the first one's size, so only its pixels tell them apart.
    const Step steps[] = {{{48, 20}, QColor(200, 30, 10)}, {{48, 20}, QColor(10, 60, 220)}, {{30, 70}, QColor(20, 160, 40)}};
    // Holds on to the earlier clips, so that the last check can ask the first one for its picture
    // again.
    std::vector<std::shared_ptr<VEImageSource>> clips;
    for (const Step& step : steps) {
        // PNG is lossless, so the colours can be compared exactly.
        QImage image(step.size, QImage::Format_RGB32);
        image.fill(step.colour);
        ASSERT_TRUE(image.save(picture, "PNG"));
        // The second clip reads the file unchanged since the first, so both a fresh and a repeated
        // read of the same content must be right.
        for (int copy = 0; copy < 2; ++copy) {
            const auto clip = std::static_pointer_cast<VEImageSource>(VESource::sourceWithParameterDictionary(
                {{"type", 2}, {"path", picture}, {"duration", 1.0}, {"info", QVariantMap{}}}, QString()));
            ASSERT_TRUE(clip);
            const QImage read = clip->loadedImage();
            EXPECT_EQ(read.size(), step.size);
            // Takes the last column of the middle row, (29, 35) for the 30 x 70 picture, which
            // lies outside the narrower extent of no earlier picture by chance but is valid for
            // this one.
            EXPECT_EQ(read.pixelColor(step.size.width() - 1, step.size.height() / 2), step.colour);
            EXPECT_EQ(clip->originalSize(), QSizeF(step.size));
            clips.push_back(clip);
        }
    }
    // The earlier clips keep what they read.
    EXPECT_EQ(clips.front()->loadedImage().pixelColor(0, 0), steps[0].colour);
}

TEST(VESource, OlderParameterFileIsPreferredAndOutlivesADictionary)
{
    const QString folder = testsupport::makeTempFolder();
    const QString older = QDir(folder).filePath("1700000000_42.plist");
    // Its file name is the clip's parameterFileName plus ".plist", which is how reading the clip
    // finds it.
    ASSERT_TRUE(foundation::PropertyList::writeFile(
        QVariantMap{{"anchorPoint", "{5, 6}"}, {"rotate", 30}, {"opacity", 0.25}, {"speed", 2},
                    {"customParameter", QVariantMap{{"k", "v"}}}},
        older));
    // Disagrees with the file on purpose: speed 1 against 2 and a rotation of 90 against 30, so
    // the result shows which of them was used.
    const QVariantMap d{{"type", 3},
                        {"info", QVariantMap{}},
                        {"parameterFileName", "1700000000_42"},
                        {"speed", 1},
                        {"transformParameter", QVariantMap{{"rotate", 90}}}};
    const auto read = std::static_pointer_cast<VEAudioSource>(VESource::sourceWithParameterDictionary(d, folder));
    EXPECT_EQ(read->transformParameter()->anchorPoint(), QPointF(5, 6));
    EXPECT_EQ(read->transformParameter()->rotate(), 30);
    // Neither the file nor the dictionary gives a scale, so it keeps the default of 1 in both
    // directions.
    EXPECT_EQ(read->transformParameter()->scalePoint(), QPointF(1, 1));
    EXPECT_EQ(read->speed(), 2);
    EXPECT_EQ(read->customParameter().value("k").toString(), "v");
    ASSERT_TRUE(QFile::exists(older));
    // The dictionary carries what the older file gave. The file goes only
    // once a project's file holding the dictionary is on disk (the project
    // file tests), as a dictionary may be made for a comparison.
    const QVariantMap written = read->dictionaryOfParameter();
    EXPECT_EQ(written.value("speed").toDouble(), 2);
    EXPECT_EQ(written.value("transformParameter").toMap().value("rotate").toDouble(), 30);
    EXPECT_TRUE(QFile::exists(older));
}

TEST(VESource, ParameterFileNamesNeverReachOutsideTheFolder)
{
    const QString root = testsupport::makeTempFolder();
    const QString folder = QDir(root).filePath("proj");
    QDir().mkpath(folder);
    touch(QDir(root).filePath("victim.plist"));
    touch(QDir(folder).filePath("mediaSource.plist"));
    // Names that climb out, an absolute path, an empty name, and two plain names that belong to
    // the project's own files.
    for (const char* name : {"../victim", "/tmp/victim", "..", "", "mediaSource", "data"}) {
        const auto read = VESource::sourceWithParameterDictionary(
            {{"type", 7}, {"info", QVariantMap{}}, {"parameterFileName", QString::fromLatin1(name)}}, folder);
        // Either the clip has no parameter file at all or it lies directly in the project folder.
        EXPECT_TRUE(read->parameterFilePath().isEmpty() || QFileInfo(read->parameterFilePath()).dir() == QDir(folder))
            << name;
        // An unusable stored name is replaced on reading, so the name the clip ends up with can be
        // used.
        EXPECT_TRUE(VESource::isUsableParameterFileName(read->parameterFileName())) << name;
        // Called only for what it might do to files; the two checks after the loop show that it
        // removed neither.
        read->dictionaryOfParameter();
    }
    EXPECT_TRUE(QFile::exists(QDir(root).filePath("victim.plist")));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("mediaSource.plist")));
}

TEST(VESource, GeometryAndClassRules)
{
    VESource clip;
    clip.setOriginalSize(QSizeF(1920, 1080));
    // The width sets the scale, 1080 / 1920 = 0.5625. The height becomes 1080 x 0.5625 = 607.5,
    // and (1920 - 607.5) / 2 = 656.25 is left above it.
    EXPECT_EQ(clip.frameWithContainerSize(QSizeF(1080, 1920)), QRectF(0, 656.25, 1080, 607.5));
    clip.setOriginalSize(QSizeF(0, 0));
    // With no picture size there is no scale to work out, so the result is a unit square at the
    // origin and nothing is divided by zero.
    EXPECT_EQ(clip.frameWithContainerSize(QSizeF(1080, 1920)), QRectF(0, 0, 1, 1));

    // A clip without a stored placement gets one from the project's canvas.
    auto project = VEProject::init();
    auto placed = std::make_shared<VESource>();
    placed->setProject(project);
    placed->setOriginalSize(QSizeF(100, 50));
    // A new project's canvas is 1080 x 1080, so 100 x 50 grows 10.8 times to 1080 x 540 and leaves
    // 270 above and below.
    EXPECT_EQ(placed->baseFrame(), QRectF(0, 270, 1080, 540));
    // Data smaller than the canvas is centred at its own size, not enlarged: (1080 - 100) / 2 =
    // 490.
    EXPECT_EQ(placed->frameWithDataSize(QSizeF(100, 100)), QRectF(490, 490, 100, 100));

    for (int t : {0, 1, 2, 7, 8, 9, 10, 12, 13, 21})
        EXPECT_FALSE(VESource::isBlendTransition(t)) << t;
    for (int t : {3, 6, 11, 22, 59})
        EXPECT_TRUE(VESource::isBlendTransition(t)) << t;
    EXPECT_FALSE(VESource::isSupportReverseOrder(13));
    EXPECT_TRUE(VESource::isSupportReverseOrder(22));
    EXPECT_FALSE(VESource::enableOnlyHeadTransition(4));
    VESource other;
    // With a null second clip, type 3 drops to 0, while type 1 on the next line is kept.
    EXPECT_EQ(VESource::preTransitionTypeWithAsset(&clip, nullptr, 3, 0.5), 0);
    EXPECT_EQ(VESource::preTransitionTypeWithAsset(&clip, nullptr, 1, 0.5), 1);
    EXPECT_EQ(VESource::nextTransitionTypeWithAsset(&clip, &other, 3, 0.5), 3);
    // Type 4 gives 0 even with both clips present, so having a neighbour is not enough by itself.
    EXPECT_EQ(VESource::nextTransitionTypeWithAsset(&clip, &other, 4, 0.5), 0);
    // With both clips the progress is turned round, 1 - 0.25 = 0.75; with a null first clip, as on
    // the next line, it passes through unchanged.
    EXPECT_EQ(VESource::nextAspectWithAsset(&clip, &other, 3, 0.25), 0.75);
    EXPECT_EQ(VESource::nextAspectWithAsset(nullptr, &other, 3, 0.25), 0.25);
    EXPECT_EQ(VESource::nextAspectWithAsset(&clip, nullptr, 1, 0.25), 1);
    EXPECT_EQ(VESource::preAspectWithAsset(&clip, nullptr, 1, 1.5), 1);
}

// A clip's writing reads its placement with the clip held and asks the
// project only where none is stored: a clip never asked is written with the
// one its project's canvas gives (and keeps it), one stored is written as it
// stands, a clip of no project with an empty rectangle, and one of no
// picture size (a sound's) with the unit square, in a project or not.
TEST(VESource, AClipWrittenBeforeItsPlacementIsAskedGetsItFromItsProject)
{
    struct Case {
        bool inProject;
        QSizeF picture;
        std::optional<QRectF> stored;
        const char* written;
        QRectF kept;
    };
    // A stored placement is an optional, so "none stored" stays distinct from an empty rectangle.
    // The last row shows that one missing side, 640 x 0, already counts as no picture size.
    const Case cases[] = {
        {true, QSizeF(100, 50), std::nullopt, "{0.000,270.000,1080.000,540.000}", QRectF(0, 270, 1080, 540)},
        {true, QSizeF(100, 50), QRectF(12.5, 7, 300, 150), "{12.500,7.000,300.000,150.000}", QRectF(12.5, 7, 300, 150)},
        {false, QSizeF(100, 50), std::nullopt, "{0.000,0.000,0.000,0.000}", QRectF(0, 0, 0, 0)},
        {true, QSizeF(0, 0), std::nullopt, "{0.000,0.000,1.000,1.000}", QRectF(0, 0, 1, 1)},
        {false, QSizeF(640, 0), std::nullopt, "{0.000,0.000,1.000,1.000}", QRectF(0, 0, 1, 1)},
    };
    auto project = VEProject::init();
    for (const Case& c : cases) {
        auto clip = std::make_shared<VEVideoSource>();
        if (c.inProject)
            clip->setProject(project);
        clip->setOriginalSize(c.picture);
        if (c.stored)
            clip->setBaseFrame(*c.stored);
        // Written before baseFrame is called, and the order matters: asking first could place the
        // clip and hide a writer that does not do so itself.
        EXPECT_EQ(clip->dictionaryOfParameter().value("baseFrame").toString().toStdString(), c.written);
        EXPECT_EQ(clip->baseFrame(), c.kept) << c.written;
    }
}

TEST(VESource, HiddenFollowsThePreviewSwitchesAndBackBlurTheFirstVideoTrack)
{
    auto project = VEProject::init();
    auto text = std::make_shared<VETextSource>();
    auto music = std::make_shared<VEAudioSource>();
    music->setSubType(VESourceSubTypeMusic);
    text->setProject(project);
    music->setProject(project);
    EXPECT_FALSE(text->hidden());
    // These switches belong to the project. They change what hidden answers for its clips but not
    // the clips' own flags, which ownHidden reads.
    project->previewLayerConfig().isTextInvisible = true;
    project->previewLayerConfig().isMusicInvisible = true;
    EXPECT_TRUE(text->hidden());
    EXPECT_TRUE(music->hidden());
    EXPECT_FALSE(text->ownHidden());
    // The preview's switches are not saved or copied into the clip.
    EXPECT_FALSE(text->dictionaryOfParameter().value("hidden").toBool());
    EXPECT_FALSE(text->copy()->ownHidden());

    // Two audio tracks put in at the front push the project's first video track from index 0 to
    // index 2.
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(0, VETrackTypeAudio);
    auto clip = std::make_shared<VEVideoSource>();
    clip->setProject(project);
    // Index 3 is past the last of the three tracks, so it checks that a track index with no track
    // behind it answers false.
    for (int64_t index : {0, 1, 2, 3}) {
        clip->setTrackIndex(index);
        EXPECT_EQ(clip->canUseBackBlur(), index == 2) << index;
    }
}

// A clip that plays media makes a stored speed list of fewer than two points
// again from its speed (time 0, the speed), keeps a curve in time order, and
// a new clip of its kind starts with the point (0, 1); any other kind keeps
// the list it stored, a lone point with all its fields.
TEST(VESource, ReadsItsSpeedListByKind)
{
    // Type 2, the rectangle and the volume all differ from a new point's values, so a point that
    // was read can be told from one made again from the speed.
    const auto point = [](double time, double value) {
        return QVariantMap{{"time", time}, {"value", value}, {"keyFramesPointType", 2},
                           {"rect", "{{0.5, 1.5}, {2, 3.5}}"}, {"audio", QVariantMap{{"volume", 0.25}}}};
    };
    struct Speeds {
        const char* name;
        QVariantList stored;
    };
    // The curve is stored with its later point first, so a reader that keeps the stored order
    // fails.
    const Speeds lists[] = {
        {"none", {}},
        {"lone", {point(2.5, 0.75)}},
        {"curve", {point(4.5, 3), point(0.5, 0.25)}},
    };
    struct Expected {
        double time;
        double value;
    };
    for (const int32_t type : {VESourceTypeVideo, VESourceTypeAudio, VESourceTypeText, VESourceTypeImage}) {
        const bool plays = type == VESourceTypeVideo || type == VESourceTypeAudio;
        for (const Speeds& list : lists) {
            // The speed of 1.5 equals none of the point values, so a point made from it cannot be
            // mistaken for a stored one.
            const QVariantMap stored{{"type", type}, {"info", QVariantMap{}}, {"speed", 1.5},
                                     {"keyFramesParameter", QVariantMap{{"speeds", list.stored}}}};
            std::vector<Expected> expected;
            // The length is tested first because a curve is kept for all kinds; only a shorter
            // list depends on whether the clip plays media. A lone point at 2.5 thus becomes (0,
            // 1.5) for video and stays (2.5, 0.75) for text.
            if (list.stored.size() >= 2)
                expected = {{0.5, 0.25}, {4.5, 3}};
            else if (plays)
                expected = {{0, 1.5}};
            else if (!list.stored.isEmpty())
                expected = {{2.5, 0.75}};
            for (const auto& clip : readBothWays(stored)) {
                const std::string where = std::to_string(type) + " " + list.name;
                ASSERT_TRUE(clip) << where;
                const auto& speeds = clip->keyFramesParameter()->speedArray();
                // Has to be an ASSERT: the loop below uses the same index into the expected
                // points.
                ASSERT_EQ(speeds.size(), expected.size()) << where;
                for (size_t i = 0; i < speeds.size(); ++i) {
                    EXPECT_EQ(speeds[i]->time(), expected[i].time) << where << " " << i;
                    EXPECT_EQ(speeds[i]->value(), expected[i].value) << where << " " << i;
                    // A point made from the speed has a new point's fields; a read one its own.
                    const bool made = plays && list.stored.size() < 2;
                    EXPECT_EQ(speeds[i]->keyFramesPointType(), made ? 0 : 2) << where << " " << i;
                    EXPECT_EQ(speeds[i]->valueRect(), made ? QRectF() : QRectF(0.5, 1.5, 2, 3.5)) << where << " " << i;
                    ASSERT_TRUE(speeds[i]->audio()) << where << " " << i;
                    EXPECT_EQ(speeds[i]->audio()->volume, made ? 0 : 0.25) << where << " " << i;
                }
            }
        }
    }
    // These clips come straight from their constructors, with no stored speed, so their single
    // point has the normal speed of 1.
    for (const auto& made : std::vector<std::shared_ptr<VESource>>{std::make_shared<VEVideoSource>(),
                                                                   std::make_shared<VEAudioSource>()}) {
        const auto& speeds = made->keyFramesParameter()->speedArray();
        ASSERT_EQ(speeds.size(), 1u);
        EXPECT_EQ(speeds[0]->time(), 0);
        EXPECT_EQ(speeds[0]->value(), 1);
    }
}
