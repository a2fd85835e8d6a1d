#pragma once
// Writes an ASS script for a subtitle setting: the script information, one
// style made from the setting's font and colour, the events header, then
// the event lines the caller adds; `end` writes it all to a new ".ass" file
// in a private temporary folder of the user's.

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>
#include <optional>

class VEProjectSubtitle;

class VEASSGenerater {
public:
    // The header with "ArialMT" at 54 points, white and alignment 2.
    VEASSGenerater();
    // The header with the setting's font (times its scale when above 0) and
    // colour; the alignment is always 2.
    explicit VEASSGenerater(const VEProjectSubtitle& subtitle);

    void addHeaderWithFont(const QFont& font, const QColor& color, int32_t alignmentType);
    // One complete event line; line ends inside it become ASS's own break,
    // so one call adds exactly one line.
    void addSubtitle(const QString& line);
    // Picks a new file name "<seconds since 1970>_<0..9999>.ass", stores its
    // path in `outputPath` and writes the script there; a failed write is not
    // reported (the file is then missing).
    void end();

    QString assContent() const { return m_assContent; }
    QString language() const { return m_language; }
    void setLanguage(const QString& value) { m_language = value; }
    QString outputPath() const { return m_outputPath; }
    void setOutputPath(const QString& value) { m_outputPath = value; }

private:
    // A style without a font writes the system font's name at size 0.
    void addHeader(const std::optional<QFont>& font, const QColor& color, int32_t alignmentType);

    QString m_assContent;
    QString m_language = QStringLiteral("en");
    QString m_outputPath;
};
