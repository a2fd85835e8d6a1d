#pragma once
// One item of the editor's media bin, as far as the info window shows and
// renames it. The media bin fills in the rest.
#include <QSizeF>
#include <QString>

#include <cstdint>

struct TLMediaSource {
    QString fileName;
    QString filePath;
    // 1 video, 2 image, 3 audio.
    int32_t sourceType = 0;
    double sourceDuration = 0;
    QSizeF sourceSize;
    double fps = 0;
    QString videoEncode_Type;
    QString audioEncode_Type;
    int sampleRate = 0;
    QString audio_Channel;

    static inline const QString kInfoUpdateNotification = QStringLiteral("TLMediaSourceInfoUpdateNoti");
};
