#pragma once

// Cuts the byte stream of a control connection into whole requests: a head up to
// its blank line and as many body bytes as its Content-Length announces. A
// request split over several reads waits for its remaining bytes; several requests
// in one read come out one by one. A head is read once, when its blank line has
// come, however many reads its body then takes.

#include "airplay/AirRequest.h"

#include <QByteArray>

#include <algorithm>
#include <optional>

class AirRequestReader
{
public:
    // A head is a few lines: one longer than this is not a request.
    static constexpr qsizetype kMaxHeadLength = 16 * 1024;

    // The longest body taken, at most AirRequest::kMaxContentLength (the default).
    void setMaxBodyLength(qsizetype length) { m_maxBodyLength = std::min(length, AirRequest::kMaxContentLength); }

    // Appends received bytes; ignored once the stream was refused.
    void append(const QByteArray& bytes);
    // The next complete request, or nullopt when more bytes are needed or the stream
    // was refused.
    std::optional<AirRequest> takeRequest();
    // A head without a usable Content-Length (negative, not a number, over the
    // longest body) or a head longer than kMaxHeadLength: the
    // connection answers with an error and closes, since the stream's framing is lost.
    bool refused() const { return m_refused; }
    // Bytes received and not yet handed out.
    qsizetype pending() const { return m_buffer.size(); }
    // How many heads were read.
    int headsRead() const { return m_headsRead; }

private:
    void refuse();

    QByteArray m_buffer;
    // The request in hand once its head is read: the head's length (-1 before) and the body's.
    qsizetype m_headLength = -1;
    qsizetype m_bodyLength = 0;
    qsizetype m_maxBodyLength = AirRequest::kMaxContentLength;
    // How far the buffer was searched for the blank line.
    qsizetype m_searched = 0;
    int m_headsRead = 0;
    bool m_refused = false;
};
