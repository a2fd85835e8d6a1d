#pragma once
// Which first-run guides were shown: each guide key is a user-defaults entry
// holding "YES" once its guide has been shown. Recording a key posts
// "GuideKeyStatusUpdateNoti".

#include <QString>

class APPGuideManager {
public:
    // The shared manager; creating it records "Guide_Preview_TransformKey".
    static APPGuideManager& manager();
    bool guideForKey(const QString& key) const;
    void saveGuideForKey(const QString& key);

private:
    APPGuideManager();
};
