#include "airplay/AirRequestReader.h"

namespace {

const QByteArray kHeadEnd = QByteArrayLiteral("\r\n\r\n");

} // namespace

void AirRequestReader::append(const QByteArray& bytes)
{
    if (!m_refused)
        m_buffer.append(bytes);
}

void AirRequestReader::refuse()
{
    m_refused = true;
    m_buffer.clear();
}

std::optional<AirRequest> AirRequestReader::takeRequest()
{
    if (m_refused)
        return std::nullopt;
    if (m_headLength < 0) {
        // The search goes on where the last one stopped, less a blank line cut by a read.
        const qsizetype blank = m_buffer.indexOf(kHeadEnd, std::max<qsizetype>(0, m_searched - kHeadEnd.size() + 1));
        m_searched = m_buffer.size();
        if (blank < 0 ? m_buffer.size() > kMaxHeadLength : blank + kHeadEnd.size() > kMaxHeadLength) {
            refuse();
            return std::nullopt;
        }
        if (blank < 0)
            return std::nullopt;
        const qsizetype headLength = blank + kHeadEnd.size();
        ++m_headsRead;
        const auto headers = AirRequest(m_buffer.left(headLength)).info();
        qsizetype bodyLength = 0;
        const auto found = headers.constFind(QStringLiteral("Content-Length"));
        if (found != headers.cend()) {
            const auto length = AirRequest::parseContentLength(*found);
            if (!length || *length > m_maxBodyLength) {
                refuse();
                return std::nullopt;
            }
            bodyLength = *length;
        }
        m_headLength = headLength;
        m_bodyLength = bodyLength;
    }
    // Both terms are bounded (the head by its limit, the body by its own), so the sum cannot overflow.
    if (m_buffer.size() - m_headLength < m_bodyLength)
        return std::nullopt;
    AirRequest request(m_buffer.left(m_headLength + m_bodyLength));
    m_buffer.remove(0, m_headLength + m_bodyLength);
    m_headLength = -1;
    m_bodyLength = 0;
    m_searched = 0;
    return request;
}
