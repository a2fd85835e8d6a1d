#pragma once

// Cuts the byte stream of a control connection into whole requests: a head up to
// its blank line and as many body bytes as its Content-Length announces. A
// request split over several reads waits for its remaining bytes; several requests
// in one read come out one by one.

#include "airplay/AirRequest.h"

#include <QByteArray>

#include <optional>

class AirRequestReader
{
public:
    // Appends received bytes; ignored once the stream was refused.
    void append(const QByteArray& bytes);
    // The next complete request, or nullopt when more bytes are needed or the stream
    // was refused.
    std::optional<AirRequest> takeRequest();
    // A head without a usable Content-Length (negative, not a number, over
    // AirRequest::kMaxContentLength) or a head that never ends: the connection answers
    // with an error and closes, since the stream's framing is lost.
    bool refused() const { return m_refused; }
    // Bytes received and not yet handed out.
    qsizetype pending() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    bool m_refused = false;
};
