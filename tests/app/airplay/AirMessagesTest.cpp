// The receiver's message layer: reading requests out of a control connection's
// byte stream, the parts of one request, the answers' heads and the byte helpers.

#include "airplay/AirBytes.h"
#include "airplay/AirData.h"
#include "airplay/AirRequest.h"
#include "airplay/AirRequestReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QByteArray requestBytes(const QByteArray& firstLine, const QByteArray& headers, const QByteArray& body)
{
    return firstLine + "\r\n" + headers + "\r\n" + body;
}

std::unique_ptr<char, decltype(&std::free)> owned(char* text)
{
    return {text, &std::free};
}

} // namespace

TEST(AirRequestReader, ReassemblesRequestsByContentLength)
{
    const QByteArray body("\x00\x01\xfe\xff\r\n\r\nbplist", 14);
    const QByteArray setup = requestBytes("SETUP rtsp://10.0.0.7/5162 RTSP/1.0",
        "CSeq: 3\r\nContent-Length: 14\r\n", body);
    const QByteArray options = requestBytes("OPTIONS * RTSP/1.0", "CSeq: 4\r\n", {});

    AirRequestReader reader;
    // The head and the first bytes of the body in one read: the request waits for the rest.
    reader.append(setup.left(setup.size() - 5));
    EXPECT_FALSE(reader.takeRequest());
    // The rest of the body together with the next request.
    reader.append(setup.right(5) + options);
    const auto first = reader.takeRequest();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->bytes(), setup);
    EXPECT_EQ(first->contentData(), body);
    const auto second = reader.takeRequest();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->headString(), QStringLiteral("OPTIONS * RTSP/1.0"));
    EXPECT_EQ(second->contentData(), QByteArray());
    EXPECT_FALSE(reader.takeRequest());
    EXPECT_EQ(reader.pending(), 0);
    EXPECT_FALSE(reader.refused());
}

TEST(AirRequestReader, RefusesLengthsThatAreNotSaneCounts)
{
    struct Case {
        const char* length;
        bool refused;
    };
    const Case cases[] = {
        {"-1", true},
        {"-4294967296", true},
        {"+3", true},
        {"12abc", true},
        {"", true},
        {"1048577", true},
        {"4294967296", true},
        {"99999999999999999999999", true},
        {"1048576", false},
        {" 7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        AirRequestReader reader;
        reader.append(requestBytes("POST /fp-setup RTSP/1.0", QByteArray("Content-Length: ") + c.length + "\r\n", "abcdefg"));
        const auto request = reader.takeRequest();
        EXPECT_EQ(reader.refused(), c.refused);
        if (c.refused) {
            EXPECT_FALSE(request);
            EXPECT_EQ(reader.pending(), 0);
            // Nothing after a refusal is read: the framing is lost.
            reader.append(requestBytes("OPTIONS * RTSP/1.0", "CSeq: 1\r\n", {}));
            EXPECT_FALSE(reader.takeRequest());
        }
    }

    // The largest body is taken whole once it has arrived.
    AirRequestReader reader;
    reader.append(requestBytes("POST /stream RTSP/1.0", "Content-Length: 1048576\r\n", {}));
    reader.append(QByteArray(AirRequest::kMaxContentLength - 1, 'x'));
    EXPECT_FALSE(reader.takeRequest());
    reader.append("y");
    const auto large = reader.takeRequest();
    ASSERT_TRUE(large);
    EXPECT_EQ(large->contentData()->size(), AirRequest::kMaxContentLength);
    EXPECT_TRUE(large->contentData()->endsWith("xy"));
}

TEST(AirRequestReader, RefusesAHeadThatNeverEnds)
{
    AirRequestReader reader;
    reader.append("GET /info RTSP/1.0\r\nX-Filler: ");
    EXPECT_FALSE(reader.takeRequest());
    reader.append(QByteArray(AirRequest::kMaxContentLength, 'a'));
    EXPECT_FALSE(reader.takeRequest());
    EXPECT_TRUE(reader.refused());
    EXPECT_EQ(reader.pending(), 0);

    // A head is refused once it is longer than its limit, whether or not its blank line came.
    for (const qsizetype extra : {0, 1}) {
        SCOPED_TRACE(extra);
        const QByteArray start = "GET /info RTSP/1.0\r\nX-Filler: ";
        const QByteArray head = start + QByteArray(AirRequestReader::kMaxHeadLength - start.size() - 4 + extra, 'f') + "\r\n\r\n";
        AirRequestReader whole;
        whole.append(head + "OPTIONS * RTSP/1.0\r\n\r\n");
        EXPECT_EQ(whole.takeRequest().has_value(), extra == 0);
        EXPECT_EQ(whole.refused(), extra == 1);
        AirRequestReader cut;
        cut.append(start + QByteArray(AirRequestReader::kMaxHeadLength - start.size() + extra, 'f'));
        EXPECT_FALSE(cut.takeRequest());
        EXPECT_EQ(cut.refused(), extra == 1);
    }
}

TEST(AirRequestReader, ReadsAHeadOnceHoweverSlowlyItsBodyComes)
{
    const QByteArray body = QByteArray(2999, 'b') + 'e';
    const QByteArray post = requestBytes("POST /reverse RTSP/1.0", "CSeq: 7\r\nContent-Length: 3000\r\n", body);
    AirRequestReader reader;
    // The head one byte a read, its blank line split between reads; then the body likewise.
    for (qsizetype i = 0; i < post.size() - 1; ++i) {
        reader.append(post.mid(i, 1));
        ASSERT_FALSE(reader.takeRequest()) << i;
    }
    EXPECT_EQ(reader.headsRead(), 1);
    reader.append(post.right(1) + requestBytes("OPTIONS * RTSP/1.0", "CSeq: 8\r\n", {}));
    const auto request = reader.takeRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->contentData(), body);
    EXPECT_EQ(request->info().value(QStringLiteral("CSeq")), QStringLiteral("7"));
    const auto next = reader.takeRequest();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->info().value(QStringLiteral("CSeq")), QStringLiteral("8"));
    EXPECT_EQ(reader.headsRead(), 2);
}

TEST(AirRequest, ReadsHeadHeadersAndBody)
{
    // The body is counted back from the end of the block, into the head if need be.
    const QByteArray head = "POST /fp-setup RTSP/1.0\r\nContent-Length: 96\r\n\r\n";
    ASSERT_LT(head.size(), 50);
    const QByteArray block = head + QByteArray(100 - head.size(), '\xc3');
    EXPECT_EQ(AirRequest(block).contentData(), block.right(96));
    EXPECT_FALSE(AirRequest(block.left(50)).contentData());

    const AirRequest request(requestBytes("GET /server-info RTSP/1.0",
        "X-Apple-Session-ID: 1a2b: trailing\r\nCSeq: 1\r\nCSeq: 12\r\ncseq: 99\r\nNo-Separator:x\r\n", "\xff\xfe"));
    EXPECT_EQ(request.headString(), QStringLiteral("GET /server-info RTSP/1.0"));
    const auto info = request.info();
    // The value ends at a second separator; names are case-sensitive; a repeated name keeps its last value.
    EXPECT_EQ(info.value(QStringLiteral("X-Apple-Session-ID")), QStringLiteral("1a2b"));
    EXPECT_EQ(info.value(QStringLiteral("CSeq")), QStringLiteral("12"));
    EXPECT_EQ(info.value(QStringLiteral("cseq")), QStringLiteral("99"));
    EXPECT_EQ(info.size(), 3);
    // Bytes above 127 after the blank line stay out of the head.
    EXPECT_FALSE(request.xmlString().contains(QChar(0xff)));

    // A negative length is not counted back from the end.
    EXPECT_FALSE(AirRequest(requestBytes("POST /play HTTP/1.1", "Content-Length: -4\r\n", "abcd")).contentData());

    const QByteArray playBody = "Content-Location: http://10.0.0.9:7000/a.mp4\nStart-Position: 0.25\n";
    const AirRequest play(requestBytes("POST /play HTTP/1.1",
        "Content-Length: " + QByteArray::number(playBody.size()) + "\r\n", playBody));
    const auto lines = play.infos();
    EXPECT_EQ(lines.value(QStringLiteral("Content-Location")), QStringLiteral("http://10.0.0.9:7000/a.mp4"));
    EXPECT_EQ(lines.value(QStringLiteral("Start-Position")), QStringLiteral("0.25"));
    EXPECT_EQ(lines.size(), 2);
}

TEST(AirData, AnswersCarryTheCommonHeaders)
{
    const QByteArray body = "<plist/>";
    const AirRequest withCSeq(requestBytes("GET /info RTSP/1.0", "CSeq: 41\r\n", {}));
    const AirRequest withoutCSeq(requestBytes("POST /play HTTP/1.1", "Content-Length: 0\r\n", {}));
    for (const auto& [request, cseq] : {std::pair{withCSeq, "41"}, std::pair{withoutCSeq, "0"}}) {
        const AirData answer = AirData::okResponse(AirData::commonHeaders(request, body.size()), body);
        // The answer reads back as a request would.
        const AirRequest readBack(answer.data);
        EXPECT_EQ(readBack.headString(), QStringLiteral("RTSP/1.0 200 OK"));
        const auto headers = readBack.info();
        EXPECT_EQ(headers.value(QStringLiteral("CSeq")), QString::fromLatin1(cseq));
        EXPECT_EQ(headers.value(QStringLiteral("Server")), QStringLiteral("AirTunes/150.33"));
        EXPECT_EQ(headers.value(QStringLiteral("Content-Length")), QStringLiteral("8"));
        EXPECT_FALSE(headers.value(QStringLiteral("Date")).isEmpty());
        EXPECT_EQ(readBack.contentData(), body);
    }

    EXPECT_EQ(AirData::responseHeadForRequest(QString(), {{QStringLiteral("Audio-Latency"), 11025}}),
        QByteArray("\r\nAudio-Latency: 11025\r\n\r\n"));
}

TEST(AirBytes, HexTexts)
{
    const unsigned char mac[] = {0x0a, 0xff, 0x3c, 0x00, 0x91, 0x5e};
    EXPECT_STREQ(owned(hex_lower_text(mac, 6)).get(), "0aff3c00915e");

    char buffer[18];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(hex_colon_text(buffer, 18, mac, 6), 18);
    EXPECT_STREQ(buffer, "0a:ff:3c:00:91:5e");
    EXPECT_EQ(hex_colon_text(buffer, 17, mac, 6), -1);
    EXPECT_EQ(hex_colon_text(buffer, 0, mac, 0), -1);
    EXPECT_EQ(hex_colon_text(buffer, 1, mac, 0), 1);
    EXPECT_STREQ(buffer, "");

    // Lower and upper case read alike; an odd last character is left out.
    const char text[] = "0aFf3C9";
    const auto bytes = std::unique_ptr<unsigned char, decltype(&std::free)>(hex_text_to_bytes(text, 7), &std::free);
    EXPECT_EQ(bytes.get()[0], 0x0a);
    EXPECT_EQ(bytes.get()[1], 0xff);
    EXPECT_EQ(bytes.get()[2], 0x3c);
    EXPECT_EQ(bytes.get()[3], 0);
}

TEST(AirBytes, SplitTokenYieldsEmptyPiecesBetweenSeparators)
{
    char text[] = "a  b";
    char* cursor = text;
    EXPECT_STREQ(split_token(&cursor, " "), "a");
    EXPECT_STREQ(split_token(&cursor, " "), "");
    EXPECT_STREQ(split_token(&cursor, " "), "b");
    EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(split_token(&cursor, " "), nullptr);
}
