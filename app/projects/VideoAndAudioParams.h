#pragma once
// One export parameter set: container or audio format, codecs, resolution
// choice and output size, frame rate, bit rates, sample rate and channels.
// Every value but the size is text, as the export dialog shows it and the
// presets file stores it. A null QString is an unset field (its key is left
// out of the dictionary); an empty, non-null one is a value of its own.

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

class VideoAndAudioParams {
public:
    VideoAndAudioParams() = default;
    virtual ~VideoAndAudioParams() = default;

    static std::shared_ptr<VideoAndAudioParams> defaultParams();
    // Takes each field from its key; a missing "kSDKVideoParamsCreateTypeKey"
    // reads as "Default", a missing or unreadable size as 0 x 0.
    explicit VideoAndAudioParams(const QVariantMap& info);

    // The dictionary form, in the stored key order. The size is always
    // written; an unset creation type is written as "".
    virtual QVariantMap info() const;
    // A plain set with the same twelve values.
    std::shared_ptr<VideoAndAudioParams> copy() const;

    // "{w, h}" with up to 17 significant digits per side, and back (the first
    // two numbers of the text; anything unreadable is 0 x 0).
    static QString stringFromSize(const QSizeF& size);
    static QSizeF sizeFromString(const QString& text);

    QString paramsID;
    QString paramsCreateType;
    QString videoFormart;
    QString video_codes;
    QString resolutions;
    QString frame_rates;
    QString video_bitrates;
    QString audio_codes;
    QString sample_rates;
    QString channels;
    QString audio_bitrates;
    QSizeF videoSize{0, 0};

protected:
    // The text under a key: null when the key is absent, never null when it
    // is present (so a stored "" stays a value).
    static QString textForKey(const QVariantMap& info, const QString& key);
};
