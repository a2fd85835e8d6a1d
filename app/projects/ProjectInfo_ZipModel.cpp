/*
 * Builds the index record of a project and converts it to and from the dictionary kept in the
 * saved lists. A record starts either from a live project, with its editor state and export
 * settings, or from a stored dictionary, and savedInfo writes the same keys that initWithDict
 * reads. A null text means unset and an empty text is a value; the small helpers keep the two
 * apart when a record is written and read again.
 */
#include "projects/ProjectInfo_ZipModel.h"

#include "projects/ProjectEditorState.h"
#include "projects/TavloEditorExport.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"

#include <QDateTime>

namespace {

// Null and empty are treated alike here, so an export setting left blank also gets the fallback.
QString orDefault(const QString& value, const char* fallback)
{
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

void insertWhenSet(QVariantMap& dict, const char* key, const QString& value)
{
    // The test is for null, not empty: an empty text is still stored, and only an unset one leaves
    // its key out.
    if (!value.isNull())
        dict.insert(QString::fromLatin1(key), value);
}

QString textOrUnset(const QVariantMap& dict, const char* key)
{
    const auto it = dict.constFind(QString::fromLatin1(key));
    // A missing key gives a null text, which insertWhenSet leaves out again on the next save.
    if (it == dict.constEnd())
        return {};
    QString text = it->toString();
    // A stored empty text stays an empty text, not unset.
    return text.isNull() ? QString::fromLatin1("") : text;
}

} // namespace

int32_t ProjectInfo_ZipModel::mediaTypeWithProject(const VEProject& project)
{
    // The two loops add separate weights, so the sum keeps the cases apart: a video clip and an
    // audio annotation give 2 + 1 = 3. Each loop stops at its first match, so ten videos still add
    // 2.
    int32_t type = 0;
    for (const auto& clip : project.assetClips()) {
        if (clip && clip->sourceType() == VESourceTypeVideo) {
            type += 2;
            break;
        }
    }
    for (const auto& clip : project.annotations()) {
        if (clip && clip->sourceType() == VESourceTypeAudio) {
            type += 1;
            break;
        }
    }
    return type;
}

std::shared_ptr<ProjectInfo_ZipModel> ProjectInfo_ZipModel::saveInfoWithProject(VEProject& project)
{
    auto record = std::make_shared<ProjectInfo_ZipModel>();
    const ProjectEditorState& state = ProjectEditorState::of(project);
    // Without a package path the field stays null, and savedInfo then omits the key.
    if (!state.zipPath.isEmpty())
        record->zipPath = state.zipPath;
    record->projectPath = project.projectPath();
    record->projectName = state.zip_projectName;
    record->projectID = project.projectID();
    record->createTime = project.createTime();
    record->modifyTime = QDateTime::currentSecsSinceEpoch();
    record->duration = project.duration();
    record->fps = project.fps();
    record->videoSize = project.videoSize();
    record->mediaType = mediaTypeWithProject(project);

    std::shared_ptr<VideoAndAudioParams> params;
    // The cast gives null when the project's export object is of another type or absent; the
    // fallbacks below then fill the four format fields.
    if (auto settings = std::dynamic_pointer_cast<TavloEditorExport>(project.editorExport()))
        params = settings->videoExportParams();
    const VideoAndAudioParams none;
    const VideoAndAudioParams& p = params ? *params : none;
    record->videoFormart = orDefault(p.video_codes, "H264");
    record->audioFormart = orDefault(p.audio_codes, "AAC");
    record->sample_rates = orDefault(p.sample_rates, "44100");
    record->audioChannel = orDefault(p.channels, "Mono");
    return record;
}

std::shared_ptr<ProjectInfo_ZipModel> ProjectInfo_ZipModel::initWithDict(const QVariantMap& dict)
{
    auto record = std::make_shared<ProjectInfo_ZipModel>();
    record->zipPath = textOrUnset(dict, "zipPath");
    // Unlike the other texts, a missing zipPath becomes empty rather than null, so saving this
    // record writes the key even if the source lacked it.
    if (record->zipPath.isNull())
        record->zipPath = QString::fromLatin1("");
    record->projectID = textOrUnset(dict, "projectID");
    record->projectPath = textOrUnset(dict, "projectPath");
    record->projectName = textOrUnset(dict, "projectName");
    record->videoFormart = textOrUnset(dict, "videoFormart");
    record->audioFormart = textOrUnset(dict, "audioFormart");
    record->sample_rates = textOrUnset(dict, "sample_rates");
    record->audioChannel = textOrUnset(dict, "audioChannel");
    record->createTime = dict.value(QStringLiteral("createTime")).toLongLong();
    record->modifyTime = dict.value(QStringLiteral("modifyTime")).toLongLong();
    // Stored as text by savedInfo; a missing or non-numeric value reads as 0, meaning neither
    // video nor audio.
    record->mediaType = dict.value(QStringLiteral("mediaType")).toString().toInt();
    // Read at single precision, as the lists always were.
    record->duration = static_cast<float>(dict.value(QStringLiteral("duration")).toDouble());
    // A stored 29.97 comes back as about 29.9699993, so an exact comparison with the value before
    // saving can fail.
    record->fps = static_cast<float>(dict.value(QStringLiteral("fps")).toDouble());
    record->videoSize = NSSizeFromString(dict.value(QStringLiteral("videoSize")).toString());
    return record;
}

QVariantMap ProjectInfo_ZipModel::savedInfo() const
{
    QVariantMap dict;
    insertWhenSet(dict, "zipPath", zipPath);
    insertWhenSet(dict, "projectID", projectID);
    insertWhenSet(dict, "projectPath", projectPath);
    insertWhenSet(dict, "projectName", projectName);
    dict.insert(QStringLiteral("createTime"), QVariant::fromValue<qint64>(createTime));
    dict.insert(QStringLiteral("modifyTime"), QVariant::fromValue<qint64>(modifyTime));
    dict.insert(QStringLiteral("duration"), duration);
    dict.insert(QStringLiteral("fps"), fps);
    // Written as text and parsed back by NSSizeFromString in initWithDict, so the two calls have
    // to change together.
    dict.insert(QStringLiteral("videoSize"), NSStringFromSize(videoSize));
    dict.insert(QStringLiteral("mediaType"), QString::number(mediaType));
    insertWhenSet(dict, "videoFormart", videoFormart);
    insertWhenSet(dict, "audioFormart", audioFormart);
    insertWhenSet(dict, "sample_rates", sample_rates);
    insertWhenSet(dict, "audioChannel", audioChannel);
    return dict;
}
