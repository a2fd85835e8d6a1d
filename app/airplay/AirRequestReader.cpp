#include "airplay/AirRequestReader.h"

namespace {

const QByteArray kHeadEnd = QByteArrayLiteral("\r\n\r\n");

} // namespace

void AirRequestReader::append(const QByteArray& bytes)
{
    if (!m_refused)
        m_buffer.append(bytes);
}

std::optional<AirRequest> AirRequestReader::takeRequest()
{
    if (m_refused)
        return std::nullopt;
    const qsizetype blank = m_buffer.indexOf(kHeadEnd);
    if (blank < 0) {
        // A head is a few lines; one that runs past the body limit is not a request.
        if (m_buffer.size() > AirRequest::kMaxContentLength) {
            m_refused = true;
            m_buffer.clear();
        }
        return std::nullopt;
    }
    const qsizetype headLength = blank + kHeadEnd.size();
    const auto headers = AirRequest(m_buffer.left(headLength)).info();
    qsizetype bodyLength = 0;
    const auto found = headers.constFind(QStringLiteral("Content-Length"));
    if (found != headers.cend()) {
        const auto length = AirRequest::parseContentLength(*found);
        if (!length) {
            m_refused = true;
            m_buffer.clear();
            return std::nullopt;
        }
        bodyLength = *length;
    }
    // Both terms are bounded (the head by the buffer, the body by the limit), so the sum cannot overflow.
    if (m_buffer.size() - headLength < bodyLength)
        return std::nullopt;
    AirRequest request(m_buffer.left(headLength + bodyLength));
    m_buffer.remove(0, headLength + bodyLength);
    return request;
}
