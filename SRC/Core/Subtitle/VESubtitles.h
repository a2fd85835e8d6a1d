#pragma once
// A light importer of LRC, SRT and ASS/SSA files into plain item
// dictionaries, one per timed line: "beginTime" and "endTime" in seconds,
// "string" (the main line), "subString" (the second line) and "speaker"
// ("0"). It keeps no styles, layers or names. Readers report nothing: a
// missing file or an unsupported extension gives an empty list, malformed
// lines are skipped one by one.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

class VESubtitles {
public:
    // By the extension (lower-cased): "lrc", "srt", "ass" or "ssa".
    static QVariantList fetchSubtitlesInfoWithFile(const QString& path);
    // The last LRC item has no "endTime"; the first line is never read.
    static QVariantList lyricInfoForLyricFile(const QString& path);
    static QVariantList lyricInfoForSRTFile(const QString& path);
    static QVariantList lyricInfoForASSFile(const QString& path);
    // One item for one "Dialogue: " line of at least ten fields, else none.
    static std::optional<QVariantMap> subtitleInfoWithAss(const QString& line);

    // The same readers over text already in memory.
    static QVariantList lyricInfoForLyricText(const QString& text);
    static QVariantList lyricInfoForSRTText(const QString& text);
    static QVariantList lyricInfoForASSText(const QString& text);
};

// Typed access to the keys of an item dictionary.
struct VESubtitleDictionary {
    static double beginTime(const QVariantMap& item);
    static double endTime(const QVariantMap& item);
    static QVariant string(const QVariantMap& item) { return item.value(QStringLiteral("string")); }
    static QVariant subString(const QVariantMap& item) { return item.value(QStringLiteral("subString")); }
    static QVariant track(const QVariantMap& item) { return item.value(QStringLiteral("track")); }
    static uint64_t speaker(const QVariantMap& item);
    static uint64_t showIndex(const QVariantMap& item);
};
