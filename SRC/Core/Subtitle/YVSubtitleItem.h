#pragma once
// One timed text of a subtitle document: its drawing layer, the seconds it
// is shown from and to, and up to two lines of text. The kinds record which
// format produced the item; the ASS kind adds its event and style fields.

#include <QString>

#include <cstdint>
#include <memory>

class YVSubtitleItem {
public:
    YVSubtitleItem() = default;
    virtual ~YVSubtitleItem() = default;

    QString track() const { return m_track; }
    void setTrack(const QString& value) { m_track = value; }
    uint64_t layer() const { return m_layer; }
    void setLayer(uint64_t value) { m_layer = value; }
    double start() const { return m_start; }
    void setStart(double value) { m_start = value; }
    double end() const { return m_end; }
    void setEnd(double value) { m_end = value; }
    QString text() const { return m_text; }
    void setText(const QString& value) { m_text = value; }
    QString subText() const { return m_subText; }
    void setSubText(const QString& value) { m_subText = value; }

private:
    QString m_track;
    uint64_t m_layer = 0;
    double m_start = 0;
    double m_end = 0;
    QString m_text;
    QString m_subText;
};

class YVSubtitleItemSRT : public YVSubtitleItem {};
class YVSubtitleItemLRC : public YVSubtitleItem {};

using YVSubtitleItemPtr = std::shared_ptr<YVSubtitleItem>;
