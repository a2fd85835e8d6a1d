#pragma once
// One item of the editor's media bin: what the info window shows and
// renames, and what the project's "mediaSource.plist" keeps of it. The
// media bin fills in the rest.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class VEProject;

struct TLMediaSource {
    QString mediaSourceID;
    QString fileName;
    QString filePath;
    // The file the user imported when `filePath` is the project's reduced
    // copy of a very large picture; empty otherwise.
    QString originalFilePath;
    QString folderID;
    // 1 video, 2 image, 3 audio.
    int32_t sourceType = 0;
    double sourceDuration = 0;
    QSizeF sourceSize;
    double fps = 0;
    QString videoEncode_Type;
    QString audioEncode_Type;
    int sampleRate = 0;
    QString audio_Channel;
    QString formatType;
    // Kept as read; nothing here sets them.
    QString video_Code;
    QString modifyDateStr;
    // Import time as "yyyy-MM-dd HH:mm:ss".
    QString createDateStr;
    bool isCollected = false;
    // Set by the bin while the item's file is missing; never saved.
    bool isFileNoteExit = false;
    // Never saved: derived from the id when the project loads.
    QString thumbImg_FilePath;
    QImage thumbImg;
    // The saved dictionary as it was read; `savedInfo` writes it back with
    // the fields above in place of their keys.
    QVariantMap storedInfo;

    // The local time as "yyyyMMddHHmm" and the second in four digits.
    static QString curDateString();
    // A new item whose id is that time as a number plus 0 to 9999 at random,
    // so that later imports sort after earlier ones.
    static std::shared_ptr<TLMediaSource> init();
    // An item without a stored id takes the current time's text. A file
    // gone from its stored place under another user's home folder is looked
    // for at the same place under the current home.
    static std::shared_ptr<TLMediaSource> initWithDict(const QVariantMap& dictionary);
    // Every one of the 18 keys, unset texts as "".
    QVariantMap savedInfo() const;
    // The facts of a probe of the file: length, picture size, frame rate,
    // sample rate, format and codec names; a missing number reads as 0.
    void configWithConvertInfo(const QVariantMap& info);
    // An image item whose file exists gets its thumbnail again: the picture
    // fitted into 384 x 399 (small pictures grow), written as JPEG to
    // "<project folder>/<id>_thumb.png" and kept with its path. False when
    // there was nothing to make or the file could not be written.
    bool reloadThumbImgInfoWithProject(const VEProject& project);
    // The same into the thumbnail file `path`; touches nothing but this
    // item, so a worker may make the thumbnail of an item no list holds yet.
    bool reloadThumbImgAt(const QString& path);
    // The thumbnail of the picture file `filePath` (null when there was
    // nothing to make), written to `path` (`written` says whether it was).
    // Touches no item, so a worker makes it for an item the bin shows.
    static QImage writeThumbImg(const QString& filePath, const QString& path, bool* written);
    // Whether a clip of the open project has the item's file, as exact text:
    // its video, picture, sound, text and sticker clips; filter clips aside.
    bool isUsed() const;

    static inline const QString kInfoUpdateNotification = QStringLiteral("TLMediaSourceInfoUpdateNoti");
    static inline const QString kListUpdateNotification = QStringLiteral("TLMediaSourceListUpdateNoti");
};
