/*
 * Drives the one shared request object against local HTTP and TLS stub servers and checks both
 * what the caller gets back and what the servers received. A test programs a stub, starts a
 * request or download whose completion writes into the test's local variables, pumps the main
 * thread until those variables show the end, and then looks at the outcome and the stub's record.
 * Completions hold these locals by reference, so the wait must come before the checks and before
 * the locals leave scope. Since the request object outlives each test, anything one request left
 * behind in it could show up in a later one.
 */
#include "shell/RequestServerNet.h"

#include "HttpStub.h"
#include "TlsStub.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <zlib.h>

namespace {
// The outcome of one request. The other fields mean something once called is true: before that, an
// empty error would look just like success.
struct Result {
    bool called = false;
    QVariant response;
    std::optional<RequestError> error;
    RequestTask task;
};

// The returned completion keeps a reference, so the Result must stay alive until the request has
// ended. A second completion would overwrite the first without a trace.
RequestServerNet::Completion recordInto(Result& result)
{
    return [&result](const RequestTask& task, const QVariant& response, const std::optional<RequestError>& error) {
        result.called = true;
        result.task = task;
        result.response = response;
        result.error = error;
    };
}

// Completions arrive through the main thread's event loop, so this pumps it; sleeping here would
// hold them back. A time-out is not reported: the function just returns, and the caller has to
// check its own flag afterwards.
void waitForServer(const std::function<bool()>& done, int ms = 30000)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the first pump, so one that already holds returns at once.
    while (!done() && !deadline.hasExpired())
        testsupport::pumpMainOnce();
}
} // namespace

TEST(RequestServerNet, HeadersSetForOneRequestDoNotReachTheNext)
{
    HttpStub stub;
    Result first, second;
    RequestServerNet& net = RequestServerNet::requestServer();
    net.startAppendRequestWithURL(stub.url(QStringLiteral("/a")), QStringLiteral("GET"), {},
                                  [](RequestBuilder& request) { request.setValue("Bearer 91f3", "Authorization"); },
                                  recordInto(first));
    // Both requests are started before the loop is pumped, so they are under way together and a
    // header kept in shared state would have its chance to leak.
    net.startAppendRequestWithURL(stub.url(QStringLiteral("/b")), QStringLiteral("GET"), {}, recordInto(second));
    waitForServer([&] { return first.called && second.called; });
    // An empty list would let the loop below pass without checking anything. The loop tells the
    // requests apart by target, since their order of arrival is not fixed.
    ASSERT_EQ(stub.requests().size(), 2);
    for (const StubRequest& request : stub.requests()) {
        if (request.target == "/a")
            EXPECT_EQ(request.headers.value("authorization"), "Bearer 91f3");
        else
            EXPECT_FALSE(request.headers.contains("authorization"));
    }
    // A GET without parameters asks for the address unchanged.
    EXPECT_EQ(second.task.url.path(), QStringLiteral("/b"));
    EXPECT_FALSE(second.error.has_value());
}

// Success needs a 200 status, an accepted content type and a body that parses, and the rows break
// these one at a time. Valid JSON sent as application/xml fails on its type, "<html>" sent as
// application/json fails on its body, and valid JSON with 404 fails on its status. The image/gif
// row shows that the accepted types go beyond JSON and text.
TEST(RequestServerNet, AnswerTypesStatusAndBodiesDecideSuccess)
{
    const struct {
        int status;
        const char* type;
        const char* body;
        bool ok;
    } cases[] = {
        {200, "text/html; charset=utf-8", "{\"check_update\":true}", true},
        {200, "application/json", "[1,2,3]", true},
        {200, "image/gif", "{}", true},
        {200, "application/xml", "{\"a\":1}", false},
        {200, "application/json", "<html>", false},
        {404, "application/json", "{\"a\":1}", false},
        {503, "text/plain", "{}", false},
    };
    for (const auto& c : cases) {
        // A new stub for each row keeps the answer and the recorded requests of one row out of the
        // next.
        HttpStub stub;
        stub.answer(c.status, c.type, c.body);
        Result result;
        RequestServerNet::requestServer().startAppendRequestWithURL(stub.url(QStringLiteral("/x")), QStringLiteral("GET"),
                                                                    {}, recordInto(result));
        waitForServer([&] { return result.called; });
        // This has to stop the test, because a request that never ended has no error and would
        // count as a success below.
        ASSERT_TRUE(result.called) << c.type << " " << c.status;
        EXPECT_EQ(!result.error.has_value(), c.ok) << c.type << " " << c.status;
        // A refused answer hands over no value even where its body was valid JSON, as in the 404
        // row.
        if (!c.ok)
            EXPECT_FALSE(result.response.isValid()) << c.type << " " << c.status;
    }
}

// The same kind of parameter travels in two ways: as a JSON object in the body of a POST, and as a
// query in the address of a GET.
TEST(RequestServerNet, PostSendsJsonAndGetEncodesTheQuery)
{
    HttpStub stub;
    Result posted, got;
    RequestServerNet& net = RequestServerNet::requestServer();
    net.startAppendRequestWithURL(stub.url(QStringLiteral("/p")), QStringLiteral("POST"),
                                  {{QStringLiteral("name"), QStringLiteral("a b&c")}}, recordInto(posted));
    net.startAppendRequestWithURL(stub.url(QStringLiteral("/g?x=1")), QStringLiteral("GET"),
                                  {{QStringLiteral("q"), QStringLiteral("a b&c")}}, recordInto(got));
    waitForServer([&] { return posted.called && got.called; });
    ASSERT_EQ(stub.requests().size(), 2);
    for (const StubRequest& request : stub.requests()) {
        if (request.method == "POST") {
            EXPECT_EQ(request.headers.value("content-type"), "application/json");
            // In JSON the space and the ampersand need no escaping, so the value arrives as it was
            // given.
            EXPECT_EQ(request.body, "{\"name\":\"a b&c\"}");
        } else {
            // The address already has a query, so the parameter is joined with "&" rather than a
            // second "?". Inside the value the space becomes %20 and the ampersand %26; left bare,
            // the ampersand would end q at "a b" and begin another parameter named c.
            EXPECT_EQ(request.target, "/g?x=1&q=a%20b%26c");
        }
    }
}

TEST(RequestServerNet, UnknownMethodsAndBadAddressesCompleteWithAnError)
{
    HttpStub stub;
    Result put, lower, bad;
    RequestServerNet& net = RequestServerNet::requestServer();
    net.startAppendRequestWithURL(stub.url(QStringLiteral("/x")), QStringLiteral("PUT"), {}, recordInto(put));
    // Method names are compared with their case, so "get" is refused just as PUT is.
    net.startAppendRequestWithURL(stub.url(QStringLiteral("/x")), QStringLiteral("get"), {}, recordInto(lower));
    net.startAppendRequestWithURL(QStringLiteral("not an address"), QStringLiteral("GET"), {}, recordInto(bad));
    waitForServer([&] { return put.called && lower.called && bad.called; });
    EXPECT_TRUE(put.error.has_value());
    EXPECT_TRUE(lower.error.has_value());
    EXPECT_TRUE(bad.error.has_value());
    // The refusals happen before anything is sent, yet they still reach the caller through the
    // completion.
    EXPECT_TRUE(stub.requests().isEmpty());
}

TEST(RequestServerNet, RequestsStartedOnAnotherThreadCompleteOnTheMainThread)
{
    HttpStub stub;
    Result result;
    QThread* completedOn = nullptr;
    // The worker runs this function and ends without an event loop of its own, so a completion
    // bound to that thread could not be delivered by one.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        RequestServerNet::requestServer().startAppendRequestWithURL(
            stub.url(QStringLiteral("/t")), QStringLiteral("GET"), {},
            [&](const RequestTask& task, const QVariant& response, const std::optional<RequestError>& error) {
                completedOn = QThread::currentThread();
                recordInto(result)(task, response, error);
            });
    }));
    worker->start();
    // The main thread is blocked here and pumps nothing, so starting a request must not wait for
    // the main thread: that would be a deadlock. After this line the worker has finished with the
    // captured locals, and just the completion still uses them.
    worker->wait();
    waitForServer([&] { return result.called; });
    // If the completion never ran, completedOn is still null and this check fails, so the flag
    // needs no assertion of its own.
    EXPECT_EQ(completedOn, QCoreApplication::instance()->thread());
}

TEST(RequestServerNet, DownloadsAppearAtTheirPathOnlyWhenComplete)
{
    HttpStub stub;
    stub.answer(200, "application/octet-stream", QByteArray(70000, 'k'));
    QTemporaryDir dir;
    // The folder "sub" does not exist in the new temporary directory, so the download has to
    // create it.
    const QString target = dir.path() + QStringLiteral("/sub/file.bin");
    bool done = false;
    std::optional<RequestError> error;
    RequestServerNet::requestServer().downLoadWithURL(stub.url(QStringLiteral("/f")), target, nullptr,
                                                      [&](const RequestTask&, const QUrl& fileURL,
                                                          const std::optional<RequestError>& failure) {
                                                          done = true;
                                                          error = failure;
                                                          EXPECT_EQ(fileURL.toLocalFile(), target);
                                                      });
    waitForServer([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_FALSE(error.has_value());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(70000, 'k'));

    // A failed download leaves nothing at the path and keeps an older file untouched.
    stub.answer(404, "text/plain", "gone");
    // Without this reset the flag left from the first download would end the next wait at once.
    // The error is still empty from that download, so a second one that never finishes fails the
    // check for an error.
    done = false;
    RequestServerNet::requestServer().downLoadWithURL(stub.url(QStringLiteral("/f")), target, nullptr,
                                                      [&](const RequestTask&, const QUrl&, const std::optional<RequestError>& failure) {
                                                          done = true;
                                                          error = failure;
                                                      });
    waitForServer([&] { return done; });
    EXPECT_TRUE(error.has_value());
    QFile again(target);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The 404 body is 4 bytes long, so the size alone tells the older file from one that was
    // overwritten.
    EXPECT_EQ(again.size(), 70000);
}

namespace {
// The process's resident memory in megabytes.
qint64 residentMegabytes()
{
    // This file exists on Linux. Where it can't be opened the result is -1, which the caller's
    // check for a positive start value turns into a failure.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages, taken here as 4096 bytes each: 25600 pages give 100.
    // A missing field reads as 0.
    return fields.value(1).toLongLong() * 4096 / (1 << 20);
}
} // namespace

TEST(RequestServerNet, TheCallersKeysStayWithTheOriginTheyWereSentTo)
{
    // The service at 127.0.0.1 sends the request on; 127.0.0.2 is another host, another port another origin.
    HttpStub service, otherPort;
    HttpStub otherHost(QHostAddress(QStringLiteral("127.0.0.2")));
    // The second loopback address may not be available on a machine. This stops the test with a
    // clear message instead of letting the redirect rows fail later for that reason.
    ASSERT_TRUE(otherHost.url({}).contains(QLatin1String("127.0.0.2"))) << "no listener on 127.0.0.2";
    const struct {
        const char* name;
        HttpStub* target;
        bool keyArrives;
    } cases[] = {
        {"a path of the same origin", &service, true},
        {"another port of the same host", &otherPort, false},
        {"another host", &otherHost, false},
    };
    for (const auto& c : cases) {
        // In the first row the target is the service itself, so one stub holds both the redirect
        // and the landing route.
        c.target->route("/landed", 200, "application/json", "{\"where\":\"there\"}");
        service.route("/v1/curated", 302, "text/html", "moved",
                      "Location: " + c.target->url(QStringLiteral("/landed?page=2")).toUtf8() + "\r\n");
        // The stubs live through the whole loop and keep their earlier requests, so arrival is
        // judged by growth. In the first row the service receives both hops, and the landing
        // request is the later one, which is why last() is read below.
        const qsizetype before = c.target->requests().size();
        Result result;
        RequestServerNet::requestServer().startAppendRequestWithURL(
            service.url(QStringLiteral("/v1/curated")), QStringLiteral("GET"), {},
            [](RequestBuilder& request) {
                request.setValue("563492ad6f9170000100000", "Authorization");
                request.setValue("c1d2", "X-Api-Key");
            },
            recordInto(result));
        waitForServer([&] { return result.called; });
        ASSERT_TRUE(result.called) << c.name;
        EXPECT_FALSE(result.error.has_value()) << c.name << ": "
                                               << result.error.value_or(RequestError{}).message.toStdString();
        EXPECT_EQ(result.response.toMap().value(QStringLiteral("where")).toString(), QStringLiteral("there")) << c.name;
        ASSERT_GT(c.target->requests().size(), before) << c.name;
        const StubRequest& arrived = c.target->requests().last();
        EXPECT_EQ(arrived.target, "/landed?page=2") << c.name;
        EXPECT_EQ(arrived.headers.contains("authorization"), c.keyArrives) << c.name;
        // The rule is not tied to the Authorization name: a key in a header of the caller's own
        // naming must be dropped at a foreign origin as well.
        EXPECT_EQ(arrived.headers.contains("x-api-key"), c.keyArrives) << c.name;
        // The service itself had them.
        bool serviceHadKey = false;
        for (const StubRequest& request : service.requests())
            serviceHadKey |= request.target == "/v1/curated" &&
                             request.headers.value("authorization") == "563492ad6f9170000100000";
        EXPECT_TRUE(serviceHadKey) << c.name;
    }
}

// The chain runs from the service's /start to the other host's /out and back to the service's
// /back. The last address has the same origin as the first, so code that compared each hop with
// the starting origin alone would send the key again.
TEST(RequestServerNet, KeysDroppedOnceStayDroppedAndStrangeSchemesAreRefused)
{
    // Out to another host and back: the way back carries no key either.
    HttpStub service;
    HttpStub otherHost(QHostAddress(QStringLiteral("127.0.0.2")));
    otherHost.route("/out", 307, "text/plain", "", "Location: " + service.url(QStringLiteral("/back")).toUtf8() + "\r\n");
    service.route("/start", 302, "text/plain", "", "Location: " + otherHost.url(QStringLiteral("/out")).toUtf8() + "\r\n");
    service.route("/back", 200, "application/json", "[7]");
    Result result;
    RequestServerNet::requestServer().startAppendRequestWithURL(
        service.url(QStringLiteral("/start")), QStringLiteral("GET"), {},
        [](RequestBuilder& request) { request.setValue("Client-ID 7f3e", "Authorization"); }, recordInto(result));
    waitForServer([&] { return result.called; });
    ASSERT_TRUE(result.called);
    EXPECT_FALSE(result.error.has_value());
    // Exactly two requests are expected, /start and /back, which makes first() and last() below
    // the two ends of the chain.
    ASSERT_EQ(service.requests().size(), 2);
    EXPECT_TRUE(service.requests().first().headers.contains("authorization"));
    EXPECT_EQ(service.requests().last().target, "/back");
    EXPECT_FALSE(service.requests().last().headers.contains("authorization"));
    EXPECT_EQ(result.response.toList(), QVariantList{7});

    // A redirect to a file address, or round in a circle, is refused: nothing is read from the disk.
    HttpStub refusing;
    refusing.route("/f", 301, "text/plain", "", "Location: file:///etc/hostname\r\n");
    // The relative address resolves to the same path again, so following it would never come to an
    // end by itself.
    refusing.route("/loop", 302, "text/plain", "", "Location: /loop\r\n");
    for (const char* path : {"/f", "/loop"}) {
        Result refused;
        RequestServerNet::requestServer().startAppendRequestWithURL(refusing.url(QString::fromLatin1(path)),
                                                                    QStringLiteral("GET"), {}, recordInto(refused));
        waitForServer([&] { return refused.called; });
        ASSERT_TRUE(refused.called) << path;
        ASSERT_TRUE(refused.error.has_value()) << path;
        EXPECT_EQ(refused.error->code, RequestServerNet::kRedirectRefusedError) << path;
        EXPECT_FALSE(refused.response.isValid()) << path;
    }
}

// The body of 50 << 20 bytes, or 52,428,800, is far past the 4 MB limit. Both settings of the stub
// must end in the same error, so the limit can't rest on one way of sending the body.
TEST(RequestServerNet, AnAnswerPastTheLimitIsRefusedWithoutBeingHeld)
{
    // Taken once before both rounds, so memory kept from the first round also counts against the
    // second.
    const qint64 startMegabytes = residentMegabytes();
    ASSERT_GT(startMegabytes, 0);
    for (bool promised : {true, false}) {
        HttpStub stub;
        stub.answerLarge(qint64(50) << 20, promised);
        Result result;
        RequestServerNet::requestServer().startAppendRequestWithURL(stub.url(QStringLiteral("/api/audios")),
                                                                    QStringLiteral("GET"), {}, recordInto(result));
        waitForServer([&] { return result.called; }, 20000);
        ASSERT_TRUE(result.called) << promised;
        ASSERT_TRUE(result.error.has_value()) << promised;
        EXPECT_EQ(result.error->code, RequestServerNet::kAnswerTooLargeError) << promised;
        EXPECT_TRUE(result.error->message.contains(QLatin1String("127.0.0.1"))) << result.error->message.toStdString();
        EXPECT_TRUE(result.error->message.contains(QLatin1String("4 MB"))) << result.error->message.toStdString();
        EXPECT_FALSE(result.response.isValid());
        // The figure covers the whole process, not just the answer, so the bound leaves room for
        // other growth.
        EXPECT_LT(residentMegabytes() - startMegabytes, 100) << promised;
    }
    // Just under the limit an answer is read and parsed whole.
    QByteArray array = "[";
    // Each step adds 9 bytes and the last one starts at 65 or more below the limit, so the array
    // ends at least 56 below it, and at least 54 below once the closing two bytes are added.
    while (array.size() < RequestServerNet::kAnswerLimit - 64)
        array += "12345678,";
    array += "9]";
    HttpStub stub;
    stub.answer(200, "application/json", array);
    Result result;
    RequestServerNet::requestServer().startAppendRequestWithURL(stub.url(QStringLiteral("/p")), QStringLiteral("GET"),
                                                                {}, recordInto(result));
    waitForServer([&] { return result.called; }, 20000);
    ASSERT_TRUE(result.called);
    EXPECT_FALSE(result.error.has_value());
    const QVariantList items = result.response.toList();
    ASSERT_FALSE(items.isEmpty());
    // With n long items the array has 1 + 9n + 2 bytes, so (size - 2) / 9 rounds down to n, and
    // the closing 9 adds one. For n = 2 that is 21 bytes, 19 / 9 = 2, and 3 items.
    EXPECT_EQ(items.size(), (array.size() - 2) / 9 + 1);
    // The last item is the one short number, so finding it shows that the end of the answer was
    // read too.
    EXPECT_EQ(items.last().toInt(), 9);
}

namespace {
// Compresses in a single call, which works because the output buffer is given zlib's worst-case
// size first and cut to the real length afterwards. The input length must fit zlib's 32-bit
// counter.
QByteArray gzipped(const QByteArray& bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits asks for a gzip header and trailer instead of zlib's own. This
    // must come before deflateBound, which works out its bound from the stream's settings.
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    // The cast is needed because zlib may declare its input pointer as non-const; deflate reads
    // these bytes and does not write them.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}
} // namespace

TEST(RequestServerNet, ADownloadHoldsNoMoreThanItsAnswerPromised)
{
    // 20 MB of zeros squeezed into a few kilobytes: the file is what the answer's length promised, never inflated.
    const QByteArray squeezed = gzipped(QByteArray(20 << 20, '\0'));
    // Keeps the two possible sizes far apart: below 102,400 bytes squeezed, against 20,971,520
    // inflated.
    ASSERT_LT(squeezed.size(), 100 * 1024);
    HttpStub stub;
    stub.answer(200, "video/mp4", squeezed, "Content-Encoding: gzip\r\n");
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("12345.mp4"));
    bool done = false;
    std::optional<RequestError> error;
    RequestServerNet::requestServer().downLoadWithURL(stub.url(QStringLiteral("/v.mp4")), target, nullptr,
                                                      [&](const RequestTask&, const QUrl&,
                                                          const std::optional<RequestError>& failure) {
                                                          done = true;
                                                          error = failure;
                                                      });
    waitForServer([&] { return done; });
    ASSERT_TRUE(done);
    ASSERT_EQ(stub.requests().size(), 1);
    // The download asks for an uncompressed answer, and the stub sends gzip all the same. The
    // bytes are then stored as they came, so the size below is that of the squeezed data.
    EXPECT_EQ(stub.requests().first().headers.value("accept-encoding"), "identity");
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(QFileInfo(target).size(), squeezed.size());
}

// A server that sends a byte every 200 ms is never silent for the time-out
// between bytes (2 s), and never done: the deadline for the whole answer ends
// the request, and the download, with its message, and no file stays.
TEST(RequestServerNet, ATricklingAnswerEndsAtItsDeadlineWithItsMessage)
{
    // The request sets its limits through the builder and the download takes them as its last two
    // arguments; one set of checks then holds for both.
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download ? "a download" : "a request");
        HttpStub stub;
        stub.answerTrickling(200);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sound.mp3"));
        bool done = false;
        std::optional<RequestError> error;
        const QString url = stub.url(QStringLiteral("/api/audios"));
        RequestServerNet& net = RequestServerNet::requestServer();
        if (download) {
            net.downLoadWithURL(
                url, target, nullptr,
                [&](const RequestTask&, const QUrl&, const std::optional<RequestError>& failure) {
                    done = true;
                    error = failure;
                },
                2, 1.5);
        } else {
            net.startAppendRequestWithURL(
                url, QStringLiteral("GET"), {},
                [](RequestBuilder& request) {
                    request.setTimeoutInterval(2);
                    // With a byte every 0.2 s, about seven arrive before 1.5 s have passed. The
                    // deadline therefore counts from a fixed point and is not pushed back by
                    // arriving data.
                    request.setDeadlineInterval(1.5);
                },
                [&](const RequestTask&, const QVariant&, const std::optional<RequestError>& failure) {
                    done = true;
                    error = failure;
                });
        }
        // Ten times the deadline, so a slow machine still passes while a request that never ends
        // is caught.
        waitForServer([&] { return done; }, 15000);
        ASSERT_TRUE(done);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->code, RequestServerNet::kDeadlineError);
        // The literal pins the wording and the way 1.5 is printed; the next check ties it to the
        // public function that builds the same message.
        EXPECT_EQ(error->message, QStringLiteral("127.0.0.1 did not send its whole answer within 1.5 seconds."));
        EXPECT_EQ(error->message, RequestServerNet::deadlineMessage(QUrl(url), 1.5));
        // Hidden entries are listed too, so a partial file under a dotted or temporary name would
        // also be found.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

// A download answered with a status other than a success leaves no file,
// whatever body came with it.
TEST(RequestServerNet, ADownloadAnsweredWithoutSuccessLeavesNoFile)
{
    // The 300 answer is given no Location header, so there is nowhere to go on to and it has to
    // end as a failure like the others.
    for (const int status : {300, 404, 503}) {
        SCOPED_TRACE(status);
        HttpStub stub;
        // The body is not empty, so a download that wrote before looking at the status would have
        // something to leave behind.
        stub.answer(status, "audio/mpeg", QByteArray(5000, 'e'));
        QTemporaryDir dir;
        bool done = false;
        std::optional<RequestError> error;
        RequestServerNet::requestServer().downLoadWithURL(
            stub.url(QStringLiteral("/s.mp3")), dir.filePath(QStringLiteral("s.mp3")), nullptr,
            [&](const RequestTask&, const QUrl&, const std::optional<RequestError>& failure) {
                done = true;
                error = failure;
            });
        waitForServer([&] { return done; });
        ASSERT_TRUE(done);
        EXPECT_TRUE(error.has_value());
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

// An answer over https that sends the request on to http is not followed,
// neither by a request (a stock page) nor by a download (a sticker or a
// sound): the http server hears nothing, and no file is written. The same
// server's own answers are taken, so the refusal is the redirect's.
TEST(RequestServerNet, ARedirectFromHttpsToHttpIsNotFollowed)
{
    HttpStub plain;
    // The http server would give a perfectly good answer, so following the redirect would show up
    // as a success rather than as some other error.
    plain.answer(200, "application/json", "[2]");
    TlsStub secure;
    secure.route("/ok", 200, "[1]");
    secure.route("/away", 302, "[]", "Location: " + plain.url(QStringLiteral("/api/audios")).toUtf8() + "\r\n");
    RequestServerNet& net = RequestServerNet::requestServer();
    Result ok;
    net.startAppendRequestWithURL(secure.url(QStringLiteral("/ok")), QStringLiteral("GET"), {}, recordInto(ok));
    waitForServer([&] { return ok.called; }, 10000);
    ASSERT_TRUE(ok.called);
    // The message is read just when the check fails, and then the error is present. Stopping here
    // matters, since a failed TLS connection would also give the later requests an error.
    ASSERT_FALSE(ok.error.has_value()) << ok.error->message.toStdString();
    EXPECT_EQ(ok.response.toList(), QVariantList{1});

    Result away;
    net.startAppendRequestWithURL(secure.url(QStringLiteral("/away")), QStringLiteral("GET"), {},
                                  [](RequestBuilder& request) { request.setValue("Client-ID 5e1", "Authorization"); },
                                  recordInto(away));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("sticker.png"));
    bool downloaded = false;
    std::optional<RequestError> downloadError;
    net.downLoadWithURL(secure.url(QStringLiteral("/away")), target, nullptr,
                        [&](const RequestTask&, const QUrl&, const std::optional<RequestError>& failure) {
                            downloaded = true;
                            downloadError = failure;
                        });
    waitForServer([&] { return away.called && downloaded; }, 10000);
    ASSERT_TRUE(away.called);
    ASSERT_TRUE(away.error.has_value());
    EXPECT_EQ(away.error->code, RequestServerNet::kRedirectRefusedError);
    EXPECT_FALSE(away.response.isValid());
    ASSERT_TRUE(downloaded);
    EXPECT_TRUE(downloadError.has_value());
    // Here requests() is a number, not a list as in HttpStub. The three are /ok once and /away
    // twice, so neither refused redirect was tried again.
    EXPECT_EQ(secure.requests(), 3);
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
