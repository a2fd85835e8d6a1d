/*
 * Works out each view of a request from the stored bytes when it is asked for; nothing parsed is
 * kept. headString and info build on xmlString, which cuts the text at the first blank line, while
 * infos reads what follows the last one. contentData takes the length from info and lets
 * parseContentLength bound it before the body is cut.
 */
#include "airplay/AirRequest.h"

#include <QStringList>

namespace {

const QString kBlankLine = QStringLiteral("\r\n\r\n");
const QString kSeparator = QStringLiteral(": ");

// Names are kept exactly as sent, so a lookup must match their case.
void addHeaderLine(QHash<QString, QString>& into, const QString& line)
{
    if (!line.contains(kSeparator))
        return;
    // Text after a second separator in the same line is not part of the value.
    const QStringList pieces = line.split(kSeparator);
    into.insert(pieces.at(0), pieces.at(1));
}

} // namespace

QString AirRequest::xmlString() const
{
    const QString text = QString::fromLatin1(m_bytes);
    const qsizetype end = text.indexOf(kBlankLine);
    return end < 0 ? text : text.left(end);
}

QString AirRequest::headString() const
{
    const QString head = xmlString();
    const qsizetype end = head.indexOf(QStringLiteral("\r\n"));
    return end < 0 ? head : head.left(end);
}

QHash<QString, QString> AirRequest::info() const
{
    QHash<QString, QString> headers;
    const QStringList lines = xmlString().split(QStringLiteral("\r\n"));
    for (qsizetype i = 1; i < lines.size(); ++i)
        addHeaderLine(headers, lines.at(i));
    return headers;
}

std::optional<QByteArray> AirRequest::contentData() const
{
    const auto headers = info();
    const auto found = headers.constFind(QStringLiteral("Content-Length"));
    if (found == headers.cend())
        return QByteArray();
    const auto length = parseContentLength(*found);
    // right() returns the whole buffer for a count above its size, so 500 announced against 300
    // bytes must end here, or the head would pass for body.
    if (!length || *length > m_bytes.size())
        return std::nullopt;
    return m_bytes.right(*length);
}

QHash<QString, QString> AirRequest::infos() const
{
    QHash<QString, QString> lines;
    const QString text = QString::fromLatin1(m_bytes);
    const qsizetype blank = text.lastIndexOf(kBlankLine);
    if (blank < 0)
        return lines;
    for (const QString& line : text.mid(blank + kBlankLine.size()).split(QLatin1Char('\n')))
        addHeaderLine(lines, line);
    return lines;
}

std::optional<qsizetype> AirRequest::parseContentLength(const QString& text)
{
    const QString digits = text.trimmed();
    // Seven digits cover kMaxContentLength; longer texts are refused unread.
    if (digits.isEmpty() || digits.size() > 7)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    // At most 9999999 here, so the conversion cannot overflow; 1048576 is accepted and 1048577
    // refused.
    const qsizetype length = digits.toLongLong();
    if (length > kMaxContentLength)
        return std::nullopt;
    return length;
}
