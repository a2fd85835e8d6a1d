#pragma once

// Read-only views of one received request of a sender's control connection:
// its head text, first line, headers and body.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class AirRequest
{
public:
    // Bodies are refused above this size before any length arithmetic.
    static constexpr qsizetype kMaxContentLength = 1 << 20;

    AirRequest() = default;
    explicit AirRequest(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    const QByteArray& bytes() const { return m_bytes; }

    // The bytes as single-byte characters up to the first blank line (the whole text without one).
    QString xmlString() const;
    // The first line of the head.
    QString headString() const;
    // The head's "name: value" lines; a repeated name keeps its last value.
    QHash<QString, QString> info() const;
    // The last Content-Length bytes; empty for no length or 0, nullopt when the buffer is shorter
    // or the length is not a plain decimal count of at most kMaxContentLength.
    std::optional<QByteArray> contentData() const;
    // The header-like lines after the last blank line, such as the body of a play request.
    QHash<QString, QString> infos() const;

    // The value of a Content-Length header text: nullopt for anything but decimal digits
    // (signs included) or a count above kMaxContentLength. Checked on the text itself, so
    // nothing is converted or added before the length is known to be sane.
    static std::optional<qsizetype> parseContentLength(const QString& text);

private:
    QByteArray m_bytes;
};
