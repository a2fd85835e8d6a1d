#pragma once
// A SubRip file: blocks of a sequence number, a "start --> end" line and one
// or two text lines, separated by empty lines. The title is the file name
// without its extension; sequence numbers are renumbered on writing.

#include "Core/Subtitle/YVSubtitle.h"

class YVSubtitleSRT : public YVSubtitle {
public:
    YVSubtitleSRT() { m_type = TypeSRT; }

    static std::shared_ptr<YVSubtitleSRT> subtitleInfoWithSRTFilePath(const QString& path);
    void initWithSRTFilePath(const QString& path);
    void decodeSRT();
    // Parses SubRip text already in memory into `items`.
    void decodeSRTText(const QString& text);

    QString string() const override { return srtString(); }
    QByteArray data() const override { return srtData(); }
    std::shared_ptr<YVSubtitle> srtSubtitle() override { return shared_from_this(); }
    QString filePath() const override { return m_srtFilePath; }
    void setFilePath(const QString& value) override { m_srtFilePath = value; }

    QString srtFilePath() const { return m_srtFilePath; }
    void setSrtFilePath(const QString& value) { m_srtFilePath = value; }

private:
    QString m_srtFilePath;
};
