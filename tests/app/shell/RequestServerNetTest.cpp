#include "shell/RequestServerNet.h"

#include "HttpStub.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {
struct Result {
    bool called = false;
    QVariant response;
    std::optional<RequestError> error;
    RequestTask task;
};

RequestServerNet::Completion recordInto(Result& result)
{
    return [&result](const RequestTask& task, const QVariant& response, const std::optional<RequestError>& error) {
        result.called = true;
        result.task = task;
        result.response = response;
        result.error = error;
    };
}

void waitForServer(const std::function<bool()>& done, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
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
    net.startAppendRequestWithURL(stub.url(QStringLiteral("/b")), QStringLiteral("GET"), {}, recordInto(second));
    waitForServer([&] { return first.called && second.called; });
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
        HttpStub stub;
        stub.answer(c.status, c.type, c.body);
        Result result;
        RequestServerNet::requestServer().startAppendRequestWithURL(stub.url(QStringLiteral("/x")), QStringLiteral("GET"),
                                                                    {}, recordInto(result));
        waitForServer([&] { return result.called; });
        ASSERT_TRUE(result.called) << c.type << " " << c.status;
        EXPECT_EQ(!result.error.has_value(), c.ok) << c.type << " " << c.status;
        if (!c.ok)
            EXPECT_FALSE(result.response.isValid()) << c.type << " " << c.status;
    }
}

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
            EXPECT_EQ(request.body, "{\"name\":\"a b&c\"}");
        } else {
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
    net.startAppendRequestWithURL(stub.url(QStringLiteral("/x")), QStringLiteral("get"), {}, recordInto(lower));
    net.startAppendRequestWithURL(QStringLiteral("not an address"), QStringLiteral("GET"), {}, recordInto(bad));
    waitForServer([&] { return put.called && lower.called && bad.called; });
    EXPECT_TRUE(put.error.has_value());
    EXPECT_TRUE(lower.error.has_value());
    EXPECT_TRUE(bad.error.has_value());
    EXPECT_TRUE(stub.requests().isEmpty());
}

TEST(RequestServerNet, RequestsStartedOnAnotherThreadCompleteOnTheMainThread)
{
    HttpStub stub;
    Result result;
    QThread* completedOn = nullptr;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        RequestServerNet::requestServer().startAppendRequestWithURL(
            stub.url(QStringLiteral("/t")), QStringLiteral("GET"), {},
            [&](const RequestTask& task, const QVariant& response, const std::optional<RequestError>& error) {
                completedOn = QThread::currentThread();
                recordInto(result)(task, response, error);
            });
    }));
    worker->start();
    worker->wait();
    waitForServer([&] { return result.called; });
    EXPECT_EQ(completedOn, QCoreApplication::instance()->thread());
}

TEST(RequestServerNet, DownloadsAppearAtTheirPathOnlyWhenComplete)
{
    HttpStub stub;
    stub.answer(200, "application/octet-stream", QByteArray(70000, 'k'));
    QTemporaryDir dir;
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
    EXPECT_EQ(again.size(), 70000);
}
