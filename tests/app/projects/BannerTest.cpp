/*
 * Follows banner adverts from the server's list to a click. AdvertNetworkTool requests the list
 * and filters it, ProjectsBannerModel turns raw items into image and link entries, and
 * ProjectsBannerView picks a language, rotates the entries and opens their links. The view test
 * injects an image loader and an open handler that merely record URLs, and the last test talks
 * HTTP over loopback. The request parameters are static state, so configInfoWithAppID has to run
 * before a URL is built.
 */
#include "projects/AdvertNetworkTool.h"
#include "projects/ProjectsBannerModel.h"
#include "projects/ProjectsBannerView.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

TEST(AdvertNetworkTool, TheFilterKeepsCurrentActiveBannerItems)
{
    // Passed in explicitly, so the result does not depend on the clock. The 30 seconds let the
    // items below sit exactly on a boundary.
    const QDateTime now(QDate(2026, 5, 10), QTime(12, 0, 30));
    auto item = [](const char* id, QVariant start, QVariant end, bool status, const char* style) {
        return QVariantMap{{"id", id}, {"start_at", start}, {"end_at", end}, {"status", status}, {"style_name", style}};
    };
    // The time window counts only when both ends can be read: "no end" starts in 2030 and
    // "unreadable start" ended in 2020, yet both stay. The end is exclusive, so "over", ending
    // exactly at now, is dropped, as is "not yet", which starts one second later.
    const QVariantList data = {
        item("current", "2026-05-10 12:00:00", "2026-05-10 12:01:00", true, "Editor_banner_style"),
        item("no end", "2030-01-01 00:00:00", QVariant(), true, "Editor_banner_style"),
        item("unreadable start", "soon", "2020-01-01 00:00:00", true, "Editor_banner_style"),
        item("over", "2026-05-10 11:00:00", "2026-05-10 12:00:30", true, "Editor_banner_style"),
        item("not yet", "2026-05-10 12:00:31", "2026-06-01 00:00:00", true, "Editor_banner_style"),
        item("inactive", QVariant(), QVariant(), false, "Editor_banner_style"),
        item("other style", QVariant(), QVariant(), true, "Launcher_style"),
    };
    QStringList kept;
    for (const QVariant& v : AdvertNetworkTool::bannerItems(QVariantMap{{"data", data}}, now))
        kept << v.toMap().value("id").toString();
    EXPECT_EQ(kept, (QStringList{"current", "no end", "unreadable start"}));
    // A reply that holds no list gives an empty result.
    EXPECT_TRUE(AdvertNetworkTool::bannerItems(QVariant(QStringLiteral("junk")), now).isEmpty());
}

TEST(ProjectsBannerModel, EntriesAndLanguages)
{
    ProjectsBannerModel model;
    // Of the categories 1, 2, 0 and 3 only 1 and 3 survive, in input order, so entries[1] below is
    // the one with a link. A missing image or link turns into an empty value and does not remove
    // the entry.
    model.allInfoDicts = {QVariantMap{{"app_type_cate", 1}, {"image_url", QVariantMap{{"English", "https://e/1.png"}}}},
                          QVariantMap{{"app_type_cate", 2}}, QVariantMap{{"app_type_cate", 0}},
                          QVariantMap{{"app_type_cate", 3}, {"link_url", "https://l/3"}}};
    const QVariantList entries = model.validInfoDicts();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].toMap().value("linkURL").toString(), "https://l/3");
    EXPECT_EQ(entries[1].toMap().value("imageURL").toList().size(), 0);
    EXPECT_EQ(entries[0].toMap().value("linkURL").toString(), "");

    struct Case {
        QVariantMap dict;
        QString language;
        QString expected;
    };
    // Each Chinese language tries its own key first, then "ch" or "ch-T"; simplified Chinese is
    // also seen falling back to English. An empty string counts as missing, which is why an empty
    // "简中" gives "E". Chinese images are no last resort for other languages: "Deutsch" with just
    // "ch" gets nothing.
    const std::vector<Case> cases = {
        {{{"ch", "C"}, {"English", "E"}}, "简体中文", "C"},
        {{{"简中", "S"}, {"ch", "C"}}, "简体中文", "S"},
        {{{"English", "E"}}, "简体中文", "E"},
        {{{"简中", ""}, {"English", "E"}}, "简体中文", "E"},
        {{{"繁中", "T"}, {"ch-T", "CT"}}, "繁體中文", "T"},
        {{{"ch-T", "CT"}, {"English", "E"}}, "繁體中文", "CT"},
        {{{"ch", "C"}, {"English", "E"}}, "English", "E"},
        {{{"ch", "C"}}, "Deutsch", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectsBannerView::validImageURLFromDict(c.dict, c.language), c.expected)
            << c.language.toStdString();
}

TEST(ProjectsBannerView, LinksOpenOnlyForHttpsAndMailto)
{
    // The angle brackets mark which pieces went through translation; they show up as %3C and %3E
    // in the expected URLs.
    auto localize = [](const QString& key) { return QStringLiteral("<") + key + QStringLiteral(">"); };
    struct Case {
        QString link;
        std::optional<QString> url;
    };
    // In a mailto link the text is split at [n], and each piece is translated and followed by a
    // newline: "Hi[n]There" becomes <Hi>, %0A, <There>, %0A. The subject then gets a space and the
    // suffix, the body does not. Without a body the field stays empty, and without any query the
    // whole link serves as the subject.
    const std::vector<Case> cases = {
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"http://example.com/", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"", std::nullopt},
        {"mailto:help@example.com?subject=Hi[n]There&body=One[n]Two",
         "mailto:help@example.com?subject=%3CHi%3E%0A%3CThere%3E%0A%20SUBJ&body=%3COne%3E%0A%3CTwo%3E%0A"},
        {"mailto:help@example.com?subject=Hi", "mailto:help@example.com?subject=%3CHi%3E%0A%20SUBJ&body="},
        {"mailto:a@b", "mailto:a@b?subject=%3Cmailto%3Aa%40b%3E%0A%20SUBJ&body="},
    };
    for (const Case& c : cases) {
        const auto url = ProjectsBannerView::urlForLink(c.link, localize, QStringLiteral("SUBJ"));
        if (!c.url) {
            EXPECT_FALSE(url) << c.link.toStdString();
            continue;
        }
        // Has to be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(url) << c.link.toStdString();
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), *c.url) << c.link.toStdString();
    }
}

TEST(ProjectsBannerView, RotationAndClicks)
{
    ProjectsBannerView view;
    QStringList loaded;
    view.setImageLoader([&](const QString& url, QLabel*) { loaded << url; });
    QList<QUrl> opened;
    view.setOpenHandler([&](const QUrl& url) { opened << url; });

    ProjectsBannerModel one;
    one.allInfoDicts = {QVariantMap{{"app_type_cate", 1},
                                    {"image_url", QVariantMap{{"English", "https://e/a.png"}}},
                                    {"link_url", QVariantMap{{"English", "https://e/a"}}}}};
    view.setBannerModel(one);
    EXPECT_EQ(view.clickIndex(), 0u);
    ASSERT_TRUE(view.timer());
    EXPECT_EQ(view.timer()->interval(), 5000);
    view.btnClicked();
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://e/a")});

    ProjectsBannerModel two;
    // The second entry's ftp link is one the view refuses to open, which the click at the end
    // relies on.
    two.allInfoDicts = {one.allInfoDicts[0], QVariantMap{{"app_type_cate", 3}, {"link_url", "ftp://x/"}}};
    view.setBannerModel(two);
    quint64 previous = view.clickIndex();
    // Each refresh must move to a different entry; with two entries that means alternating.
    for (int i = 0; i < 6; ++i) {
        view.refreshUI();
        EXPECT_NE(view.clickIndex(), previous);
        previous = view.clickIndex();
    }
    // Makes sure the ftp entry is showing. From index 0 one refresh is enough, as there is just
    // one other entry.
    if (view.clickIndex() != 1)
        view.refreshUI();
    // Removes the URL recorded by the first click, which would hide the result of this one.
    opened.clear();
    view.btnClicked();
    EXPECT_TRUE(opened.isEmpty());
    // The view is never shown, so isVisible() would be false here; isVisibleTo() asks whether the
    // image would appear along with its parent.
    EXPECT_TRUE(view.imageViewB()->isVisibleTo(&view));
}

TEST(AdvertNetworkTool, RequestsTheListFromAServer)
{
    // A loopback stand-in for the content server.
    QTcpServer server;
    // No port is given, so the system picks a free one; serverPort() supplies it for the base URL
    // below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QByteArray requestLine;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        // The pointer is captured by value because the local variable is gone by the time data
        // arrives. The other captures are references to locals of the test, which outlive the
        // exchange.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            const QByteArray request = socket->readAll();
            requestLine = request.left(request.indexOf("\r\n"));
            // The item carries no dates, so it passes the filter whatever the current time is.
            const QByteArray body = R"([{"style_name":"Editor_banner_style","status":true}])";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    });
    // The space, & and = must be escaped as %20, %26 and %3D; left raw, "&x=1" would become a
    // parameter of its own.
    AdvertNetworkTool::configInfoWithAppID(QStringLiteral("T E&x=1"), 1, QStringLiteral("Mac"));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    EXPECT_TRUE(AdvertNetworkTool::requestURL(base).contains(QStringLiteral("app=T%20E%26x%3D1&platform=Mac&app_type=1")));

    QVariant answer;
    // An empty error means success, so the wait needs a non-empty starting value to tell "not
    // answered yet" from "answered without error".
    QString error = QStringLiteral("pending");
    AdvertNetworkTool::loadDataFromServer(base, [&](const QVariant& result, const QString& e) {
        answer = result;
        error = e;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return error != QLatin1String("pending"); }, 10));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(requestLine.startsWith("GET /api/advertisements/list?app=T%20E%26x%3D1&platform=Mac&app_type=1"));
    EXPECT_EQ(AdvertNetworkTool::bannerItems(answer).size(), 1);
    // The id is static and outlives this test, so the awkward one is replaced before other tests
    // run.
    AdvertNetworkTool::configInfoWithAppID(QStringLiteral("TE"), 1, QStringLiteral("Mac"));
}
