#include "Core/Project/VESource.h"
#include "platform/foundation/FileNames.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Export/VEMediaProbe.h"
#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VECommentPoint.h"
#include "Core/Project/VEContainer.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoGeneral.h"
#include "Core/Project/VEVideoSource.h"

#include "platform/foundation/FileUtils.h"
#include "platform/foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QVariantList>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <shared_mutex>
#include <utility>

using namespace foundation::plistKeyLiterals;

using namespace veplist;

namespace {

template <typename T>
std::shared_ptr<T> ensured(std::mutex& mutex, std::shared_ptr<T>& slot)
{
    std::lock_guard lock(mutex);
    if (!slot)
        slot = std::make_shared<T>();
    return slot;
}

// The object for the clip's own writing, which only reads it, with the
// clip's lock held: not counted as a change, so the scheduled rewrite still
// reuses the part of a clip a save wrote. One made here for the first time
// counts, as a hand-out's does.
template <typename T>
const T& ensuredForWriting(const VESource& clip, std::shared_ptr<T>& slot)
{
    if (!slot) {
        slot = std::make_shared<T>();
        clip.markChanged();
    }
    return *slot;
}

// A random (version 4) identifier in capitals, "8-4-4-4-12" hexadecimal digits.
QString newSourceID()
{
    quint64 high = threadRandom();
    quint64 low = threadRandom();
    high = (high & ~quint64(0xF000)) | 0x4000;                          // the version
    low = (low & ~(quint64(0xC0) << 56)) | (quint64(0x80) << 56);       // the variant
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString id(36, Qt::Uninitialized);
    QChar* out = id.data();
    int at = 0;
    auto put = [&](quint64 word, int bits) {
        for (int shift = bits - 4; shift >= 0; shift -= 4)
            out[at++] = QLatin1Char(kDigits[(word >> shift) & 0xF]);
    };
    put(high >> 32, 32);
    out[at++] = QLatin1Char('-');
    put(high >> 16, 16);
    out[at++] = QLatin1Char('-');
    put(high, 16);
    out[at++] = QLatin1Char('-');
    put(low >> 48, 16);
    out[at++] = QLatin1Char('-');
    put(low, 48);
    return id;
}

bool extensionIn(const QString& extension, const QStringList& list)
{
    // Whole extensions only: "mp" is not "mp4", and an empty one matches nothing.
    if (extension.isEmpty())
        return false;
    return std::any_of(list.begin(), list.end(),
                       [&](const QString& e) { return e.compare(extension, Qt::CaseInsensitive) == 0; });
}

// A stored media path's components, the root of an absolute path counting as "/".
QStringList pathComponents(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (path.startsWith(QLatin1Char('/')))
        parts.prepend(QStringLiteral("/"));
    return parts;
}

QString joinComponents(const QStringList& parts)
{
    if (parts.isEmpty())
        return {};
    if (parts.first() == QLatin1String("/"))
        return QLatin1Char('/') + parts.mid(1).join(QLatin1Char('/'));
    return parts.join(QLatin1Char('/'));
}

// The listings of folders whose clips are all being read or written: the
// names of the regular files there that end in ".plist".
struct ParameterFiles {
    QString folder;
    int holders = 0;
    // Those that may be a clip's parameter file (not one of the folder's
    // own), by the name a clip gives it: looked up without a name made.
    QSet<QString> clipFiles;
    // Whether each media file asked about while the listing is held is
    // there (a regular file), asked from several reading threads.
    struct MediaAnswers {
        std::mutex mutex;
        QHash<QString, bool> there;
        // Where a stored path that is not there was found, by that path: a
        // moved project's clips name a few files many times over, and each
        // search asks up to a dozen places.
        QHash<QString, QString> relocated;
    };
    std::unique_ptr<MediaAnswers> media = std::make_unique<MediaAnswers>();
};
std::shared_mutex gParameterFilesMutex;
std::vector<ParameterFiles> gParameterFiles;

// The names of the regular files in `folder` whose names end in ".plist" (a
// link taken for what it names), or nothing when it cannot be listed.
std::optional<QSet<QByteArray>> plistFilesIn(const QString& folder)
{
    DIR* dir = ::opendir(foundation::fileSystemName(folder).constData());
    if (!dir)
        return std::nullopt;
    QSet<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.endsWith(".plist"))
            continue;
        if (entry->d_type == DT_REG
            || ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
                && foundation::isRegularFile(folder + QLatin1Char('/') + QFile::decodeName(name))))
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

// `parameterFilePath` where that names a regular file, else empty. Almost
// every clip has no such file: whether it is there is asked first, before
// the text work of the containment check (every clip asks on every open and
// every save), from the folder's listing where one is held.
QString existingParameterFilePath(const VESource& clip)
{
    const QString folder = clip.projectPath();
    if (folder.isEmpty())
        return {};
    const QString name = clip.parameterFileName();
    std::optional<bool> listed;
    {
        std::shared_lock lock(gParameterFilesMutex);
        for (const ParameterFiles& files : gParameterFiles)
            if (files.folder == folder)
                listed = files.clipFiles.contains(name);
    }
    if ((listed && !*listed) || !VESource::isUsableParameterFileName(name))
        return {};
    // Asked of the system only where no listing answers.
    if (!listed && !foundation::isRegularFile(folder + QLatin1Char('/') + name + QStringLiteral(".plist")))
        return {};
    return clip.parameterFilePath();
}

// Whether the media file at `path` is there, for a clip read in `folder`:
// from the answers shared while the folder's listing is held, else asked.
bool mediaFileThere(const QString& path, const QString& folder)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return VESource::isMediaFileAt(path);
    ParameterFiles::MediaAnswers* answers = nullptr;
    std::shared_lock lock(gParameterFilesMutex);
    for (const ParameterFiles& files : gParameterFiles)
        if (files.folder == folder)
            answers = files.media.get();
    if (!answers)
        return VESource::isMediaFileAt(path);
    {
        std::lock_guard answered(answers->mutex);
        if (const auto it = answers->there.constFind(path); it != answers->there.cend())
            return *it;
    }
    // Asked outside the answers' lock: two threads asking at once both ask.
    const bool there = VESource::isMediaFileAt(path);
    std::lock_guard answered(answers->mutex);
    answers->there.insert(path, there);
    return there;
}

// `VESource::relocatedFilePath` of `path` for a clip read in `folder`: from
// the answers shared while the folder's listing is held, else searched.
QString relocatedMediaPath(const QString& path, const QString& folder)
{
    bool held = false;
    {
        std::shared_lock lock(gParameterFilesMutex);
        for (const ParameterFiles& files : gParameterFiles) {
            if (files.folder != folder)
                continue;
            held = true;
            std::lock_guard answered(files.media->mutex);
            if (const auto it = files.media->relocated.constFind(path); it != files.media->relocated.cend())
                return *it;
        }
    }
    // Searched outside both locks: the search asks mediaFileThere, which takes them.
    const QString found = VESource::relocatedFilePath(path, folder);
    if (!held)
        return found;
    // Kept by the listing held now, if one still is: the one asked first may
    // have been let go while the search ran.
    std::shared_lock lock(gParameterFilesMutex);
    for (const ParameterFiles& files : gParameterFiles)
        if (files.folder == folder) {
            std::lock_guard answered(files.media->mutex);
            files.media->relocated.insert(path, found);
        }
    return found;
}

// Set while a clip to be read is made: its identity and parameter file name
// are the stored ones, so a new clip's are not made for it. The clip's own
// constructor takes it, so any other clip made on the way gets its own.
thread_local bool tMakingReadClip = false;

} // namespace

VESource::VESource()
{
    if (std::exchange(tMakingReadClip, false)) {
        m_madeToBeRead = true;
        return;
    }
    m_sourceID = newSourceID();
    m_parameterFileName = fileName();
}

VESource::~VESource() = default;

// ---- Creation ---------------------------------------------------------------------

std::shared_ptr<VESource> VESource::sourceWithFilePath(const QString& filePath)
{
    if (filePath.isEmpty())
        return nullptr;
    const QString extension = QFileInfo(filePath).suffix();
    const auto manager = VEConvertManager::deafultManager();
    std::shared_ptr<VESource> source;
    if (extensionIn(extension, manager->supportVideoExtensions())) {
        source = std::make_shared<VEVideoSource>();
    } else if (extensionIn(extension, manager->supportAudioExtensions())) {
        source = std::make_shared<VEAudioSource>();
    } else if (!extension.isEmpty()) {
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
        if (mime.isValid() && mime.name().contains(QLatin1String("image")))
            source = std::make_shared<VEImageSource>();
    }
    if (!source)
        return nullptr;
    source->setFilePath(filePath);
    source->fetchSourceBaseInfo();
    if (auto image = std::dynamic_pointer_cast<VEImageSource>(source); image && image->isGif())
        image->setDuration(image->gifDuration());
    return source;
}

std::shared_ptr<VESource> VESource::sourceWithParameterDictionary(const QVariantMap& dictionary,
                                                                  const QString& projectPath, bool fetchData)
{
    return sourceWithParameterDictionary(foundation::PlistDictView(dictionary), projectPath, fetchData);
}

std::shared_ptr<VESource> VESource::sourceWithParameterDictionary(const foundation::PlistDictView& dictionary,
                                                                  const QString& projectPath, bool fetchData)
{
    std::shared_ptr<VESource> source;
    tMakingReadClip = true;
    // Cleared however the making ends (a failed allocation leaves it set).
    const auto cleared = qScopeGuard([] { tMakingReadClip = false; });
    switch (intAt(dictionary, "type")) {
    case VESourceTypeVideo: source = std::make_shared<VEVideoSource>(); break;
    case VESourceTypeImage: source = std::make_shared<VEImageSource>(); break;
    case VESourceTypeAudio: source = std::make_shared<VEAudioSource>(); break;
    case VESourceTypeText: source = std::make_shared<VETextSource>(); break;
    default: source = std::make_shared<VESource>(); break;
    }
    source->readParameterDictionary(dictionary, projectPath, fetchData);
    source->m_readOlder.reset();
    return source;
}

void VESource::readParameterDictionary(const foundation::PlistDictView& d, const QString& projectPath, bool /*fetchData*/)
{
    // Reading does not run the set-up of a new clip: identity, parameter file
    // name and facts are the stored ones.
    m_sourceID.clear();
    m_parameterFileName.clear();

    m_subType = intAt(d, "subType");
    m_projectPath = projectPath;

    QString path = stringValue(d.value(QStringLiteral("path")));
    // A relative path names a file of the project folder, never one of the
    // process's working folder.
    if (!path.isEmpty() && QDir::isRelativePath(path) && !projectPath.isEmpty())
        path = QDir::cleanPath(QDir(projectPath).filePath(path));
    // Whether the stored file is there, asked once (each ask is a call to the file system).
    const bool storedFileThere = mediaFileThere(path, projectPath);
    // A place the search found is one where the file is (the search takes
    // no other): so it is not asked again below.
    QString found;
    if (!path.isEmpty()) {
        if (!storedFileThere)
            found = relocatedMediaPath(path, projectPath);
        setFilePath(storedFileThere ? path : found);
    }

    if (auto info = d.dict(QStringLiteral("info")))
        setInfo(VESourceInfo::initWithParameterDictionary(info));
    else
        fetchSourceBaseInfo();

    if (d.contains(QStringLiteral("parameterFileName"))) {
        const QString name = stringValue(d.value(QStringLiteral("parameterFileName")));
        // The name is joined to the project folder and that file is deleted on
        // the next save: only a bare file name is taken; anything else gets a
        // fresh name of its own.
        m_parameterFileName = isUsableParameterFileName(name) ? name : fileName();
    }
    m_sourceID = stringValue(d.value(QStringLiteral("sourceID")));
    m_startTime = floatAt(d, "startTime");
    // A damaged length reads as none, as other damaged numbers do.
    m_duration = std::max(0.0f, floatAt(d, "duration"));
    m_trimLocation = floatAt(d, "trimLocation");
    m_baseFrame = engineRectAt(d, QStringLiteral("baseFrame"));
    m_originalSize = engineSizeAt(d, QStringLiteral("originalSize"));
    m_annotaionLayerIndex = int64At(d, "layerIndex");
    m_trackIndex = int64At(d, "trackIndex");
    m_hidden = boolAt(d, "hidden");

    setTransitionParameter(VETransitionParameter::initWithParameterDictionary(
        d.dict(QStringLiteral("transitionParameter"))));
    setContainer(VEContainer::initWithParameterDictionary(d.dict(QStringLiteral("container"))));
    setAnimation(VEAnimation::initWithParameterDictionary(d.dict(QStringLiteral("animation"))));
    m_comments.clear();
    for (const foundation::PlistValueView& entry : d.list(QStringLiteral("comments")))
        m_comments.push_back(VECommentPoint::initWithParameterDictionary(entry.dict()));

    const auto loneSpeed = keepsLoneSpeedPoint() ? VEKeyFramesParameter::LoneSpeedPoint::Read
                                                 : VEKeyFramesParameter::LoneSpeedPoint::Left;
    m_readOlder = parameterFileDictionary();
    if (const auto& older = m_readOlder) {
        setRenderParameter(VERenderParameter::initWithParameterDictionary(older));
        setKeyFramesParameter(VEKeyFramesParameter::initWithParameterDictionary(older, loneSpeed));
        auto transform = std::make_shared<VETransformParameter>();
        transform->setAnchorPoint(NSPointFromString(stringValue(older->value(QStringLiteral("anchorPoint")))));
        transform->setRotate(floatValue(older->value(QStringLiteral("rotate"))));
        transform->setOpacity(floatValue(older->value(QStringLiteral("opacity"))));
        setTransformParameter(transform);
        const auto custom = mapValue(older->value(QStringLiteral("customParameter")));
        m_customParameter = custom;
    } else {
        setRenderParameter(VERenderParameter::initWithParameterDictionary(
            d.dict(QStringLiteral("renderParameter"))));
        setKeyFramesParameter(VEKeyFramesParameter::initWithParameterDictionary(
            d.dict(QStringLiteral("keyFramesParameter")), loneSpeed));
        setTransformParameter(VETransformParameter::initWithParameterDictionary(
            d.dict(QStringLiteral("transformParameter"))));
        m_customParameter = mapValue(d.value(QStringLiteral("customParameter")));
    }

    const int32_t type = sourceType();
    const bool fileThere = (storedFileThere && m_filePath == path) || (!found.isEmpty() && found != path && m_filePath == found)
        || mediaFileThere(m_filePath, projectPath);
    m_isFileExist = fileThere || (type != VESourceTypeVideo && type != VESourceTypeAudio);
    // A clip stored without its picture size takes the one a new clip of
    // the file gets: the stored facts' size, else the file's own. Without
    // it the clip's frame falls back to one pixel.
    if ((type == VESourceTypeVideo || type == VESourceTypeImage) && !(m_originalSize.width() > 0 && m_originalSize.height() > 0)) {
        const QSizeF known = info()->originalSize();
        if (known.width() > 0 && known.height() > 0)
            m_originalSize = known;
        else if (fileThere)
            VEMediaProbe::fetchFileEncodeInfoFromPath(m_filePath, [this](const QVariantMap& answer) {
                m_originalSize = pictureSizeOf(answer);
            });
    }
}

QString VESource::relocatedFilePath(const QString& storedPath, const QString& projectFolder)
{
    const QStringList stored = pathComponents(storedPath);
    const QStringList folder = pathComponents(projectFolder);
    QString result = storedPath;
    for (int k = 1; k <= 3 && k <= stored.size(); ++k) {
        const QStringList tail = stored.mid(stored.size() - k);
        // A tail that climbs out of its folder is not a place to look.
        if (tail.contains(QStringLiteral("..")) || tail.contains(QStringLiteral(".")) || tail.contains(QStringLiteral("/")))
            break;
        const QString suffix = tail.join(QLatin1Char('/'));
        for (int n = 1; n <= folder.size(); ++n) {
            const QString prefix = joinComponents(folder.mid(0, n));
            const QString candidate = prefix.endsWith(QLatin1Char('/')) ? prefix + suffix : prefix + QLatin1Char('/') + suffix;
            if (mediaFileThere(candidate, projectFolder)) {
                result = candidate;
                break;
            }
        }
    }
    return result;
}

// ---- Persistence and copies -----------------------------------------------------

QVariantMap VESource::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

foundation::PlistDictBuilder VESource::parameterDictionary() const
{
    return foundation::PlistDictWriter::built([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

void VESource::putParameters(foundation::PlistDictWriter& d) const
{
    // The clip's objects and lazy fields are read under its lock, taken once
    // for the whole of its writing: a large project's save took and let go
    // the lock about ten times a clip, each a full barrier behind the lines
    // just written. Let go only while the base frame is worked out from the
    // project, whose lock is taken before the clip's elsewhere (a clip of no
    // picture size, a sound's, asks no project: its frame, never stored as a
    // placement, is worked out at every write). Nothing put here asks the
    // clip for anything that takes it again.
    std::unique_lock lock(m_lazyMutex);
    // In the file's key order, a kind's own entries among them, so its
    // writer lays the entries as they come.
    const auto put = [this](auto& slot) {
        return [this, &slot](foundation::PlistDictWriter& c) { ensuredForWriting(*this, slot).putParameters(c); };
    };
    d.insertDictionary("animation"_plistKey, put(m_animation));
    putKindParameters(d, KindPlace::AfterAnimation);
    if (!VEVideoGeneral::isNormalRect(m_baseFrame)) {
        if (placedOnCanvas())
            lock.unlock();
        const QRectF frame = fetchBaseFrame();
        if (!lock.owns_lock())
            lock.lock();
        m_baseFrame = frame;
    }
    d.insert("baseFrame"_plistKey, engineRectText(m_baseFrame).view());
    d.insertDictionaries("comments"_plistKey, m_comments.size(),
                         [this](size_t i, foundation::PlistDictWriter& c) { m_comments[i]->putParameters(c); });
    d.insertDictionary("container"_plistKey, put(m_container));
    if (!m_customParameter)
        m_customParameter = QVariantMap();
    d.insert("customParameter"_plistKey, *m_customParameter);
    d.insert("duration"_plistKey, m_duration);
    // The clip's own flag: the preview's category switches are never saved,
    // so hiding all text in the preview does not hide it for good.
    d.insert("hidden"_plistKey, m_hidden);
    d.insertDictionary("info"_plistKey, put(m_info));
    putKindParameters(d, KindPlace::AfterInfo);
    d.insertDictionary("keyFramesParameter"_plistKey, put(m_keyFramesParameter));
    d.insert("layerIndex"_plistKey, static_cast<qlonglong>(m_annotaionLayerIndex));
    d.insert("originalSize"_plistKey, engineSizeText(m_originalSize).view());
    if (!m_parameterFileName.isNull())
        d.insert("parameterFileName"_plistKey, m_parameterFileName);
    if (!m_filePath.isNull())
        d.insert("path"_plistKey, m_filePath);
    d.insertDictionary("renderParameter"_plistKey, put(m_renderParameter));
    putKindParameters(d, KindPlace::AfterRenderParameter);
    if (!m_sourceID.isNull())
        d.insert("sourceID"_plistKey, m_sourceID);
    putKindParameters(d, KindPlace::AfterSourceID);
    d.insert("startTime"_plistKey, m_startTime);
    d.insert("subType"_plistKey, static_cast<qulonglong>(static_cast<uint32_t>(m_subType)));
    putKindParameters(d, KindPlace::AfterSubType);
    d.insert("trackIndex"_plistKey, static_cast<qlonglong>(m_trackIndex));
    d.insertDictionary("transformParameter"_plistKey, put(m_transformParameter));
    d.insertDictionary("transitionParameter"_plistKey, put(m_transitionParameter));
    d.insert("trimLocation"_plistKey, m_trimLocation);
    d.insert("type"_plistKey, static_cast<qulonglong>(static_cast<uint32_t>(sourceType())));
    // The older parameter file stays until a file holding this dictionary is
    // on disk (`VEProject::olderParameterFiles`): a dictionary is made for a
    // comparison or a save that fails too, and the next open would read the
    // project's file without what only the older one held.
}

void VESource::putKindParameters(foundation::PlistDictWriter&, KindPlace) const
{
}

void VESource::copySourceFieldsTo(VESource& target) const
{
    target.m_filePath = m_filePath;
    target.m_projectPath = m_projectPath;
    target.m_subType = m_subType;
    target.m_startTime = m_startTime;
    target.m_duration = m_duration;
    target.m_trimLocation = m_trimLocation;
    target.m_baseFrame = m_baseFrame;
    target.m_originalSize = m_originalSize;
    target.m_annotaionLayerIndex = m_annotaionLayerIndex;
    target.m_trackIndex = m_trackIndex;
    target.m_hidden = m_hidden;
    target.m_isFileExist = m_isFileExist;
    target.setContainer(container()->copy());
    target.setAnimation(animation()->copy());
    target.setInfo(info()->copy());
    target.setRenderParameter(renderParameter()->copy());
    target.setKeyFramesParameter(keyFramesParameter()->copy());
    target.setTransformParameter(transformParameter()->copy());
    target.setTransitionParameter(transitionParameter()->copy());
    std::lock_guard lock(m_lazyMutex);
    target.m_customParameter = m_customParameter;
}

std::shared_ptr<VESource> VESource::copy() const
{
    auto source = std::make_shared<VESource>();
    copySourceFieldsTo(*source);
    return source;
}

std::shared_ptr<VESource> VESource::copySourceWithProjectPath(const QString& folder, bool isCopySourceFile) const
{
    auto source = copy();
    source->setProjectPath(folder);
    if (isCopySourceFile && !folder.isEmpty() && !m_filePath.isEmpty()) {
        const QString target = QDir(folder).filePath(QFileInfo(m_filePath).fileName());
        if (QFileInfo(target).absoluteFilePath() != QFileInfo(m_filePath).absoluteFilePath())
            QFile::copy(m_filePath, target); // a failed copy leaves the copy pointing at the new place
        source->m_filePath = target;
    }
    return source;
}

bool VESource::isMediaFileAt(const QString& path)
{
    // Relative paths would be taken from the process's working folder.
    return !path.isEmpty() && !QDir::isRelativePath(path) && foundation::isRegularFile(path);
}

VESource::ParameterFileListing::ParameterFileListing(const QString& folder) : m_folder(folder)
{
    if (folder.isEmpty())
        return;
    // A listing of the folder held already (by another reader) is shared.
    const auto holdHeld = [&] {
        for (ParameterFiles& files : gParameterFiles) {
            if (files.folder == folder) {
                ++files.holders;
                m_clipFiles = files.clipFiles;
                return m_held = true;
            }
        }
        return false;
    };
    std::unique_lock lock(gParameterFilesMutex);
    if (holdHeld())
        return;
    lock.unlock();
    // Listed outside the lock; a folder that cannot be listed is asked clip by clip.
    auto names = plistFilesIn(folder);
    if (!names)
        return;
    QSet<QString> clipFiles;
    for (const QByteArray& bytes : *names) {
        const QString name = foundation::fileNameFromBytes(bytes);
        if (!VEProject::isFolderOwnFileName(name))
            clipFiles.insert(name.chopped(int(sizeof(".plist") - 1)));
    }
    lock.lock();
    if (holdHeld())
        return;
    m_clipFiles = clipFiles;
    gParameterFiles.push_back({folder, 1, std::move(clipFiles)});
    m_held = true;
}

QString VESource::ParameterFileListing::olderParameterFilePathOf(const VESource& clip) const
{
    // Without the listings' shared lock or a count taken on the clip's
    // folder name, which every maker of a large project's save took for
    // every clip, one after another on the same few words.
    if (!m_held || clip.m_projectPath.isEmpty() || clip.m_projectPath != m_folder)
        return clip.olderParameterFilePath();
    if (!m_clipFiles.contains(clip.m_parameterFileName) || !isUsableParameterFileName(clip.m_parameterFileName))
        return {};
    return clip.parameterFilePath();
}

bool VESource::ParameterFileListing::mayHoldClipFiles() const
{
    return !m_held || !m_clipFiles.isEmpty();
}

VESource::ParameterFileListing::~ParameterFileListing()
{
    if (!m_held)
        return;
    std::lock_guard lock(gParameterFilesMutex);
    const auto it = std::find_if(gParameterFiles.begin(), gParameterFiles.end(),
                                 [&](const ParameterFiles& files) { return files.folder == m_folder; });
    if (it != gParameterFiles.end() && --it->holders == 0)
        gParameterFiles.erase(it);
}

bool VESource::isUsableParameterFileName(const QString& name)
{
    return foundation::isSafeFileName(name) && !VEProject::isFolderOwnFileName(name + QStringLiteral(".plist"));
}

QString VESource::parameterFilePath() const
{
    if (!isUsableParameterFileName(m_parameterFileName))
        return {};
    const QString folder = projectPath();
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(m_parameterFileName + QStringLiteral(".plist"));
    return foundation::isPathInside(path, folder) ? path : QString();
}

QString VESource::olderParameterFilePath() const
{
    return existingParameterFilePath(*this);
}

std::optional<QVariantMap> VESource::parameterFileDictionary() const
{
    const QString path = existingParameterFilePath(*this);
    if (path.isEmpty())
        return std::nullopt;
    return foundation::PropertyList::readDictionary(path);
}

// ---- Kind and class rules ----------------------------------------------------------

bool VESource::isClipSource() const
{
    const int32_t type = sourceType();
    return type == VESourceTypeVideo || (type == VESourceTypeImage && m_subType == VESourceSubTypeImage)
        || type == VESourceTypeNone;
}

bool VESource::canUseBackBlur() const
{
    const auto project = this->project();
    if (!project)
        return m_trackIndex == 0;
    const auto& tracks = project->tracks();
    const auto audioTracks = std::count_if(tracks.begin(), tracks.end(),
                                           [](const auto& t) { return t->trackType() == VETrackTypeAudio; });
    return m_trackIndex == static_cast<int64_t>(audioTracks);
}

bool VESource::hidden() const
{
    if (m_hidden)
        return true;
    const auto project = this->project();
    if (!project)
        return false;
    const VEPreviewLayerConfig& config = project->previewLayerConfig();
    return (config.isTextInvisible && sourceType() == VESourceTypeText)
        || (config.isStickerInvisible && (m_subType == VESourceSubTypeGif || m_subType == VESourceSubTypeSticker))
        || (config.isMusicInvisible && m_subType == VESourceSubTypeMusic)
        || (config.isRecordInvisible && m_subType == VESourceSubTypeRecord);
}

QStringList VESource::supportedFileTypes()
{
    return VEAudioSource::supportedFileTypes() + VEImageSource::supportedFileTypes()
        + VEVideoSource::supportedFileTypes();
}

QStringList VESource::supportedFileTypesWithClips()
{
    return VEImageSource::supportedFileTypes() + VEVideoSource::supportedFileTypes();
}

QStringList VESource::supportedFileTypesWithSourceType(int32_t sourceType)
{
    switch (sourceType) {
    case VESourceTypeVideo: return VEVideoSource::supportedFileTypes();
    case VESourceTypeImage: return VEImageSource::supportedFileTypes();
    case VESourceTypeAudio: return VEAudioSource::supportedFileTypes();
    default: return {};
    }
}

bool VESource::isBlendTransition(int type)
{
    return (type >= 3 && type <= 6) || type == 11 || (type >= 22 && type <= 59);
}

bool VESource::isCrossTransition(int type)
{
    return type == 3;
}

bool VESource::isFilterTransition(int type)
{
    return type == 1 || type == 2 || (type >= 7 && type <= 10);
}

bool VESource::isOnlyLastTransition(int type)
{
    return type == 10;
}

bool VESource::enableOnlyHeadTransition(int type)
{
    return type != 4 && type != 10;
}

bool VESource::isSupportReverseOrder(int type)
{
    return type < 13 || type > 21;
}

int VESource::preTransitionTypeWithAsset(const VESource* asset, const VESource* otherAsset, int transitionType,
                                         double currentAspect)
{
    if (currentAspect < 1 && asset && (!isBlendTransition(transitionType) || otherAsset))
        return transitionType;
    return 0;
}

int VESource::nextTransitionTypeWithAsset(const VESource* /*asset*/, const VESource* otherAsset, int transitionType,
                                          double currentAspect)
{
    if (currentAspect < 1 && otherAsset && (!isBlendTransition(transitionType) || transitionType == 3))
        return transitionType;
    return 0;
}

double VESource::preAspectWithAsset(const VESource* asset, const VESource* /*otherAsset*/, int /*transitionType*/,
                                    double currentAspect)
{
    return currentAspect < 1 && asset ? currentAspect : 1;
}

double VESource::nextAspectWithAsset(const VESource* asset, const VESource* otherAsset, int transitionType,
                                     double currentAspect)
{
    if (currentAspect >= 1)
        return 1;
    if (isBlendTransition(transitionType)) {
        if (transitionType == 3 && otherAsset)
            return asset ? 1 - currentAspect : currentAspect;
        return 1;
    }
    return otherAsset ? currentAspect : 1;
}

// ---- Geometry ---------------------------------------------------------------------

QRectF VESource::baseFrame() const
{
    {
        std::lock_guard lock(m_lazyMutex);
        if (VEVideoGeneral::isNormalRect(m_baseFrame))
            return m_baseFrame;
    }
    const QRectF frame = fetchBaseFrame();
    std::lock_guard lock(m_lazyMutex);
    m_baseFrame = frame;
    return frame;
}

void VESource::setBaseFrame(const QRectF& value)
{
    {
        std::lock_guard lock(m_lazyMutex);
        m_baseFrame = value;
    }
    markChanged();
}

QRectF VESource::fetchBaseFrame() const
{
    const auto project = placedOnCanvas() ? this->project() : nullptr;
    return frameWithContainerSize(project ? project->videoSize() : QSizeF(0, 0));
}

bool VESource::placedOnCanvas() const
{
    return m_originalSize.width() > 0 && m_originalSize.height() > 0;
}

QRectF VESource::frameWithContainerSize(const QSizeF& size) const
{
    if (!placedOnCanvas())
        return {0, 0, 1, 1};
    const double w = m_originalSize.width();
    const double h = m_originalSize.height();
    const double scale = std::min(size.width() / w, size.height() / h);
    const double fw = w * scale;
    const double fh = h * scale;
    return {(size.width() - fw) * 0.5, (size.height() - fh) * 0.5, fw, fh};
}

QRectF VESource::frameWithDataSize(const QSizeF& size) const
{
    auto project = this->project();
    if (!project)
        project = VEProjectManager::defaultManager()->currentProject();
    const QSizeF canvas = project ? project->videoSize() : QSizeF(0, 0);
    return {(canvas.width() - size.width()) * 0.5, (canvas.height() - size.height()) * 0.5, size.width(),
            size.height()};
}

// ---- Media facts ----------------------------------------------------------------------

QSizeF VESource::pictureSizeOf(const QVariantMap& answer)
{
    const QVariant sizeEntry = answer.value(QStringLiteral("BaseInfoVideoSize"));
    QSizeF size = sizeEntry.typeId() == QMetaType::QSizeF ? sizeEntry.toSizeF() : sizeValue(stringValue(sizeEntry));
    const int angle = intAt(answer, "BaseInfoVideoAngle");
    if (angle == 90 || angle == 270)
        size.transpose();
    return size;
}

void VESource::fetchSourceBaseInfo()
{
    if (!m_filePath.isEmpty())
        fetchSourceBaseInfoWithFilePath(m_filePath);
}

void VESource::fetchSourceBaseInfoWithFilePath(const QString& path)
{
    QVariantMap answer;
    // Only files are probed: opening a FIFO or a device would block or never end.
    if (isMediaFileAt(path))
        VEMediaProbe::fetchFileEncodeInfoFromPath(path, [&answer](const QVariantMap& result) { answer = result; });

    const auto facts = info();
    facts->setIsContainAudio(boolAt(answer, "BaseInfoContainAudio"));
    facts->setFps(floatAt(answer, "BaseInfoFrameRate"));
    facts->setOriginalDuration(floatAt(answer, "BaseInfoDuration"));
    facts->setOriginalSize(pictureSizeOf(answer));
    facts->setVideoCodec(stringValue(answer.value(QStringLiteral("BaseInfoVideoCodec"))));
    facts->setAudioCodec(stringValue(answer.value(QStringLiteral("BaseInfoAudioCodec"))));
    facts->setAudioChannel(intAt(answer, "BaseInfoNumberChannels"));
    facts->setAudioSampleRate(intAt(answer, "BaseInfoSample"));
    facts->setAudioBitRate(intAt(answer, "BaseInfoAudioBitRate"));
    facts->setVideoBitRate(intAt(answer, "BaseInfoVideoBitRate"));

    if (!(m_duration > 0))
        m_duration = facts->originalDuration();
    m_originalDuration = facts->originalDuration();
    m_originalSize = facts->originalSize();
    markChanged();
}

void VESource::resetData()
{
    fetchSourceBaseInfo();
}

double VESource::originalDuration() const
{
    return info()->originalDuration();
}

// ---- Fields -------------------------------------------------------------------------

void VESource::setFilePath(const QString& value)
{
    m_filePath = value;
    const auto facts = info();
    if (facts->assetName().isEmpty())
        facts->setAssetName(QFileInfo(value).fileName());
    markChanged();
}

QString VESource::projectPath() const
{
    if (!m_projectPath.isEmpty())
        return m_projectPath;
    if (const auto project = this->project())
        return project->projectPath();
    if (const auto current = VEProjectManager::defaultManager()->currentProject())
        return current->projectPath();
    return {};
}

// Each hand-out counts as a change: the holder may change the object.
std::shared_ptr<VEContainer> VESource::container() const
{
    markChanged();
    return ensured(m_lazyMutex, m_container);
}
std::shared_ptr<VEAnimation> VESource::animation() const
{
    markChanged();
    return ensured(m_lazyMutex, m_animation);
}
std::shared_ptr<VESourceInfo> VESource::info() const
{
    markChanged();
    return ensured(m_lazyMutex, m_info);
}
std::shared_ptr<VERenderParameter> VESource::renderParameter() const
{
    markChanged();
    return ensured(m_lazyMutex, m_renderParameter);
}
std::shared_ptr<VEKeyFramesParameter> VESource::keyFramesParameter() const
{
    markChanged();
    return ensured(m_lazyMutex, m_keyFramesParameter);
}
std::shared_ptr<VETransformParameter> VESource::transformParameter() const
{
    markChanged();
    return ensured(m_lazyMutex, m_transformParameter);
}
std::shared_ptr<VETransitionParameter> VESource::transitionParameter() const
{
    markChanged();
    return ensured(m_lazyMutex, m_transitionParameter);
}

bool VESource::sharesParts() const
{
    auto held = [](const auto& object) { return object && object.use_count() > 1; };
    if (held(m_container) || held(m_animation) || held(m_info) || held(m_renderParameter)
        || held(m_keyFramesParameter) || held(m_transformParameter) || held(m_transitionParameter))
        return true;
    // The halves are handed out as copies of their pointers: one more holder than the object has.
    auto heldHalf = [](const auto& half) { return half && half.use_count() > 2; };
    if (m_transitionParameter
        && (heldHalf(m_transitionParameter->headTransition()) || heldHalf(m_transitionParameter->tailTransition())))
        return true;
    return std::any_of(m_comments.begin(), m_comments.end(), held);
}

void VESource::setContainer(std::shared_ptr<VEContainer> value)
{
    {
        std::lock_guard lock(m_lazyMutex);
        m_container = std::move(value);
    }
    markChanged();
}
void VESource::setAnimation(std::shared_ptr<VEAnimation> value)
{
    {
        std::lock_guard lock(m_lazyMutex);
        m_animation = std::move(value);
    }
    markChanged();
}
void VESource::setInfo(std::shared_ptr<VESourceInfo> value)
{
    {
        std::lock_guard lock(m_lazyMutex);
        m_info = std::move(value);
    }
    markChanged();
}
void VESource::setRenderParameter(std::shared_ptr<VERenderParameter> value)
{
    {
        std::lock_guard lock(m_lazyMutex);
        m_renderParameter = std::move(value);
    }
    markChanged();
}
void VESource::setKeyFramesParameter(std::shared_ptr<VEKeyFramesParameter> value)
{
    {
        std::lock_guard lock(m_lazyMutex);
        m_keyFramesParameter = std::move(value);
    }
    markChanged();
}
void VESource::setTransformParameter(std::shared_ptr<VETransformParameter> value)
{
    {
        std::lock_guard lock(m_lazyMutex);
        m_transformParameter = std::move(value);
    }
    markChanged();
}
void VESource::setTransitionParameter(std::shared_ptr<VETransitionParameter> value)
{
    {
        std::lock_guard lock(m_lazyMutex);
        m_transitionParameter = std::move(value);
    }
    markChanged();
}

QVariantMap VESource::customParameter() const
{
    std::lock_guard lock(m_lazyMutex);
    if (!m_customParameter)
        m_customParameter = QVariantMap();
    return *m_customParameter;
}

void VESource::setCustomParameter(const QVariantMap& value)
{
    {
        std::lock_guard lock(m_lazyMutex);
        m_customParameter = value;
    }
    markChanged();
}

void VESource::setStartTime(double value)
{
    if (value == m_startTime)
        return;
    m_startTime = value;
    markChanged();
    if (const auto project = this->project())
        project->sourcePlacementChanged(this, m_trackIndex, m_trackIndex);
}

void VESource::setDuration(double value)
{
    if (value == m_duration)
        return;
    m_duration = value;
    markChanged();
    if (const auto project = this->project())
        project->sourcePlacementChanged(this, m_trackIndex, m_trackIndex);
}

void VESource::setTrackIndex(int64_t value)
{
    if (value == m_trackIndex)
        return;
    const int64_t from = m_trackIndex;
    m_trackIndex = value;
    markChanged();
    if (const auto project = this->project())
        project->sourcePlacementChanged(this, from, value);
}

std::shared_ptr<VEProject> VESource::project() const
{
    std::lock_guard lock(m_projectMutex);
    return m_project.lock();
}

void VESource::setProject(const std::shared_ptr<VEProject>& value)
{
    {
        std::lock_guard lock(m_projectMutex);
        m_project = value;
    }
    markChanged();
}

VEProjectReadLock readLockOf(const std::shared_ptr<VESource>& source)
{
    return VEProjectReadLock(source ? source->project() : nullptr);
}
