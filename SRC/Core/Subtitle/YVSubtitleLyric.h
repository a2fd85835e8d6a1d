#pragma once
// An LRC lyric file: a first line naming the text's encoding, header tags
// ([ti:], [ar:], [al:], [by:], [offset:]) and lyric lines that begin with a
// time tag. Each lyric item ends where the next one begins; the last one
// lasts to the end (2^64 s).

#include "Core/Subtitle/YVSubtitle.h"

#include <optional>

class YVSubtitleLyricInfo {
public:
    QString encoding = QStringLiteral("utf8");
    QString ti;
    QString ar;
    QString al;
    QString by;
    float offset = 0; // stored and written; no time is shifted by it
};

class YVSubtitleLyric : public YVSubtitle {
public:
    // The end of the last lyric line.
    static constexpr double kOpenEnd = 18446744073709551616.0;

    YVSubtitleLyric() { m_type = TypeLRC; }

    static std::shared_ptr<YVSubtitleLyric> subtitleInfoWithLRCFilePath(const QString& path);
    void initWithLRCFilePath(const QString& path);
    void decodeLRC();
    // Parses LRC text already in memory (none: an unreadable file).
    void decodeLRCText(const std::optional<QString>& text);

    QString string() const override { return lrcString(); }
    QByteArray data() const override { return lrcData(); }
    QString lrcString() const override;
    std::shared_ptr<YVSubtitle> lrcSubtitle() override { return shared_from_this(); }
    QString filePath() const override { return m_lrcFilePath; }
    void setFilePath(const QString& value) override { m_lrcFilePath = value; }

    QString lrcFilePath() const { return m_lrcFilePath; }
    void setLrcFilePath(const QString& value) { m_lrcFilePath = value; }
    const std::optional<YVSubtitleLyricInfo>& titleInfo() const { return m_titleInfo; }
    void setTitleInfo(const std::optional<YVSubtitleLyricInfo>& value) { m_titleInfo = value; }

private:
    QString m_lrcFilePath;
    std::optional<YVSubtitleLyricInfo> m_titleInfo;
};
