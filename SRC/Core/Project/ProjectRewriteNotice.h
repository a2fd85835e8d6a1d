#pragma once
// Posted on the main queue when the rewrite of a project's working folder
// that follows an edit could not be written: its object map names the folder
// ("folder"). The file there then holds an older state than the project.
#include <QString>

inline const QString kProjectRewriteFailedNotification = QStringLiteral("VEProjectRewriteFailedNoti");
