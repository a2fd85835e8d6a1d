#pragma once
// An ASS/SSA script: the script information, Aegisub project-garbage and
// styles sections, the field names of the events format line and the
// dialogue items. Read whole from a file or fed incrementally (the header,
// then one event line at a time); written whole or line by line.

#include "Core/Subtitle/YVSubtitle.h"
#include "Core/Subtitle/YVSubtitleASSStyles.h"
#include "Core/Subtitle/YVSubtitleItemASS.h"

#include <QStringList>

#include <cstdint>
#include <optional>

// The item itself when it is an ASS event, else an event with its times,
// layer and texts and the defaults of a new event.
std::shared_ptr<const YVSubtitleItemASS> asASSItem(const YVSubtitleItemPtr& item);

// The "[Script Info]" section.
class YVSubtitleASSScriptInfo {
public:
    static QString defaultTitle() { return QStringLiteral("Untitled"); }
    static YVSubtitleASSScriptInfo scriptInfoWithString(const QString& text);
    QString description() const;

    QString title = defaultTitle();
    QString originalScript = defaultTitle();
    int64_t synchPoint = 0;
    QString scriptType = QStringLiteral("v4.00+");
    double timer = 0; // seconds: raised to the end of the last item on writing
};

// The "[Aegisub Project Garbage]" section.
class YVSubtitleASSAegisubProjectGarbage {
public:
    static YVSubtitleASSAegisubProjectGarbage apgWithString(const QString& text);
    QString description() const;

    int64_t scrollPosition = 0;
    int64_t activeLine = 0;
};

class YVSubtitleASS : public YVSubtitle {
public:
    YVSubtitleASS() { m_type = TypeASS; }

    static std::shared_ptr<YVSubtitleASS> subtitleInfoWithASSFilePath(const QString& path);
    // Stores the path and reads it.
    void initWithASSFilePath(const QString& path);
    void decodeAss();
    // Parses script text already in memory, as decodeAss does a file's.
    void decodeAssText(const QString& text);

    // The installed faces of a family: {full name, style name} each.
    static QList<QStringList> fontNamesWithFamilyName(const QString& family);

    QString string() const override { return assString(); }
    QByteArray data() const override { return assData(); }
    QString assString() const override;
    std::shared_ptr<YVSubtitle> assSubtitle() override { return shared_from_this(); }
    QString filePath() const override { return m_assFilePath; }
    void setFilePath(const QString& value) override { m_assFilePath = value; }

    // Incremental reading: the header text starts a new item list when it
    // holds "[Events]"; each event line is then added unless it repeats the
    // last item (times within 0.01 s, same text), which gives none.
    void appendHeadInfoWithString(const QString& text);
    std::shared_ptr<YVSubtitleItemASS> appendItemWithString(const QString& line);
    // The header up to and including the events format line, no final line end.
    QString headInfoString() const;
    // One event line without a line end.
    QString stringForItem(const YVSubtitleItemASS& item) const;
    QString stringForIndex(uint64_t index) const;

    // Parses one event line by the given field names; none when the line is
    // not a "Dialogue:" event.
    static std::shared_ptr<YVSubtitleItemASS> itemWithEventLine(const QString& line, const QStringList& keys);
    // The event line of an item (without a line end).
    static QString eventLine(const YVSubtitleItemASS& item);

    QString assFilePath() const { return m_assFilePath; }
    void setAssFilePath(const QString& value) { m_assFilePath = value; }
    const std::optional<YVSubtitleASSScriptInfo>& scriptInfo() const { return m_scriptInfo; }
    void setScriptInfo(const std::optional<YVSubtitleASSScriptInfo>& value) { m_scriptInfo = value; }
    const std::optional<YVSubtitleASSAegisubProjectGarbage>& apgInfo() const { return m_apgInfo; }
    void setApgInfo(const std::optional<YVSubtitleASSAegisubProjectGarbage>& value) { m_apgInfo = value; }
    const std::optional<YVSubtitleASSStyles>& stylesInfo() const { return m_stylesInfo; }
    void setStylesInfo(const std::optional<YVSubtitleASSStyles>& value) { m_stylesInfo = value; }
    const std::optional<QStringList>& keys() const { return m_keys; }
    void setKeys(const std::optional<QStringList>& value) { m_keys = value; }

    // "[Events]" and the events format line the writers use.
    static QString eventsHeader();

private:
    // Steps shared by decodeAss and appendHeadInfoWithString: the sections
    // into the records and the events format line into `keys`; true when the
    // text has an events section.
    bool parseHeader(const QString& text, QString* eventsSection);
    // The script information record with its timer raised to the last end;
    // the stored record keeps the raised value.
    YVSubtitleASSScriptInfo raisedScriptInfo() const;

    QString m_assFilePath;
    mutable std::optional<YVSubtitleASSScriptInfo> m_scriptInfo;
    std::optional<YVSubtitleASSAegisubProjectGarbage> m_apgInfo;
    std::optional<YVSubtitleASSStyles> m_stylesInfo;
    std::optional<QStringList> m_keys;
};
