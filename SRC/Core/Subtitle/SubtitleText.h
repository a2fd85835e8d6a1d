#pragma once
// Text helpers shared by the subtitle readers and writers: reading a file
// with its character encoding detected, splitting lines whatever their line
// ends, the number readings of the subtitle formats, and the time fields the
// writers print.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace subtitletext {

// Subtitle files larger than this are not read.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// The text of the regular file at `path`, its encoding found from a
// byte-order mark, then from its being valid UTF-8, then by ICU's detector;
// none when the file cannot be read or decoded.
std::optional<QString> readTextDetectingEncoding(const QString& path);
// The same for bytes already read.
std::optional<QString> decodeDetectingEncoding(const QByteArray& bytes);
// The text of the file as UTF-8 (a leading byte-order mark dropped); none
// when it cannot be read or is not valid UTF-8.
std::optional<QString> readUtf8Text(const QString& path);

// Every line end (CR LF, LF or a lone CR) turned into LF.
QString normalizedLineEnds(const QString& text);
// The lines of a text split at CR LF, LF and lone CR alike.
QStringList splitLines(const QString& text);

// Leading blanks, an optional sign and decimal digits, as Foundation reads an
// integer out of text: anything else ends the number; no number gives 0;
// values beyond the type clamp.
int64_t leadingInteger(QStringView text);
// The same with a fraction and an exponent; no number, or one that is not
// finite, gives 0.
double decimalValue(QStringView text);

// "h:mm:ss" (h, m as integers, s as a decimal) with two or three parts; any
// other number of parts gives 0.
double clockTime(QStringView text);

// Whole milliseconds of a time, never negative, never beyond 999 hours' worth
// of a 32-bit field.
int64_t wholeMilliseconds(double seconds);
// "H:MM:SS.cc" (ASS events: hundredths, rounded).
QString assTime(double seconds);
// "HH:MM:SS,mmm" (SubRip).
QString srtTime(double seconds);
// "MM:S.ss" (LRC lyric lines: hundredths, the seconds without a leading zero).
QString lrcTime(double seconds);

// A text made safe for one line of a line-based format: every line end
// inside it becomes `lineBreak`; with `dropEmptyLines` the empty lines go, so
// the text cannot end a block of a format that blank lines separate.
QString withLineBreaks(const QString& text, const QString& lineBreak, bool dropEmptyLines = false);

} // namespace subtitletext
