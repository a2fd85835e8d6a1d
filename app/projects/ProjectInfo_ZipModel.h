#pragma once
// One entry of the saved-project index and of the recent list: what the
// projects browser lists, sorts and describes without opening the package.
// Records are shared; two records are the same only when they are the same
// object.
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class VEProject;

class ProjectInfo_ZipModel {
public:
    // 0 neither, 1 audio only, 2 video only, 3 both.
    int32_t mediaType = 0;
    QString zipPath;
    QString projectID;
    QString projectPath;
    QString projectName;
    double duration = 0;
    double fps = 0;
    int64_t createTime = 0;
    int64_t modifyTime = 0;
    QString videoFormart;
    QString audioFormart;
    QString sample_rates;
    QString audioChannel;
    QSizeF videoSize;

    // A record describing the project now; `modifyTime` is the current time.
    static std::shared_ptr<ProjectInfo_ZipModel> saveInfoWithProject(VEProject& project);
    // 2 when a video or image clip is a video, plus 1 when an annotation is an audio clip.
    static int32_t mediaTypeWithProject(const VEProject& project);

    // The dictionary form of the user-defaults lists; unset texts are absent.
    static std::shared_ptr<ProjectInfo_ZipModel> initWithDict(const QVariantMap& dict);
    QVariantMap savedInfo() const;
};

using ProjectInfoRecord = std::shared_ptr<ProjectInfo_ZipModel>;
