/*
 * Asks the desktop's portal over D-Bus to share a screen and hands back a PipeWire node and
 * descriptor. The conversation is a chain: begin() reads what the portal offers, then
 * createSession(), selectSources(), startCast() and openRemote() follow, each started by the
 * answer to the one before. The middle three get their results from a Response signal, awaited for
 * one request at a time. Failures end in finish(), which hands the outcome to the start callback
 * once. The session then stays open until the object is destroyed or the desktop closes it.
 * Answers arrive through Qt's event loop, which has to be running.
 */
#include "platform/media/ScreenCastPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QRandomGenerator>

#include <optional>

#include <fcntl.h>

namespace media {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenCast = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");

// The portal's source types and cursor modes (bit sets).
constexpr uint kMonitor = 1, kWindow = 2;
constexpr uint kCursorHidden = 1, kCursorEmbedded = 2;

// The connection set in place of the session bus, empty until setConnection() is called. It is
// shared by the whole process and has no lock.
std::optional<QDBusConnection>& chosenConnection()
{
    static std::optional<QDBusConnection> connection;
    return connection;
}

QDBusConnection bus()
{
    // A chosen connection that has dropped is passed over in favour of the session bus.
    const std::optional<QDBusConnection>& chosen = chosenConnection();
    return chosen && chosen->isConnected() ? *chosen : QDBusConnection::sessionBus();
}

QString refusalText(uint32_t response)
{
    return response == 1 ? QStringLiteral("The screen sharing was cancelled.")
                         : QStringLiteral("The desktop did not share the screen.");
}

} // namespace

// A QObject so that D-Bus signals can reach its slots, and so that replies still pending are
// dropped when it is destroyed.
class ScreenCastPortal::Conversation : public QObject {
    Q_OBJECT
public:
    // Taken once, at construction: a later setConnection() does not move a conversation to another
    // bus.
    QDBusConnection connection = bus();
    Started started;
    std::function<void()> closed;
    bool showCursor = true;
    uint sourceTypes = kMonitor;
    uint cursorModes = 0;
    QString session;         // the session's object path once created
    QString waitingRequest;  // the request whose Response is awaited
    std::function<void(const QVariantMap&)> answered;
    // Set by a successful finish(). It decides whether a closed session counts as a failed start
    // or as the end of a running share, and it bars a second start().
    bool granted = false;
    ScreenCastGrant grant;

    // Closing the session ends the sharing, so the portal object has to live as long as its stream
    // is used. The path is empty when no session was made or the desktop has closed it already.
    ~Conversation() override
    {
        if (!session.isEmpty() && connection.isConnected())
            connection.asyncCall(QDBusMessage::createMethodCall(kService, session, kSession, QStringLiteral("Close")));
    }

    // Ends the start with 0 for success, 1 for cancelled by the user or 2 for other failures.
    // Without a text of its own, a failure gets the one from refusalText().
    void finish(uint32_t response, const QString& error = {})
    {
        stopWaiting();
        grant.response = response;
        grant.error = response == 0 ? QString() : error.isEmpty() ? refusalText(response) : error;
        granted = response == 0;
        // Taken out of the member before the call, so that a later failure finds nothing to call a
        // second time.
        if (Started done = std::exchange(started, {}))
            done(grant);
    }

    // The request path the portal gives a call carrying `token`: known
    // before the call, so the answer cannot come before we listen for it.
    QString requestPath(const QString& token) const
    {
        // The bus name ":1.42" becomes "1_42", so the token "tavlo7" gives
        // /org/freedesktop/portal/desktop/request/1_42/tavlo7.
        QString sender = connection.baseService();
        sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    }

    static QString newToken()
    {
        return QStringLiteral("tavlo%1").arg(QRandomGenerator::global()->generate());
    }

    void listen(const QString& path)
    {
        // The slot is found by the text of its name and parameters at run time: changing
        // response() without changing this string still compiles, but no answer would arrive.
        connection.connect(kService, path, kRequest, QStringLiteral("Response"), this,
                           SLOT(response(uint, QVariantMap)));
    }

    // Disconnects with the same arguments that listen() connected with, and drops the
    // continuation, so that an answer coming late is ignored by response().
    void stopWaiting()
    {
        if (!waitingRequest.isEmpty())
            connection.disconnect(kService, waitingRequest, kRequest, QStringLiteral("Response"), this,
                                  SLOT(response(uint, QVariantMap)));
        waitingRequest.clear();
        answered = {};
    }

    // One portal method whose result comes by its request's Response signal.
    void request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                 std::function<void(const QVariantMap&)> then)
    {
        const QString token = newToken();
        // The token makes the portal use the path from requestPath(). The options go in last,
        // after the method's own arguments.
        options.insert(QStringLiteral("handle_token"), token);
        arguments.append(options);
        stopWaiting();
        waitingRequest = requestPath(token);
        answered = std::move(then);
        listen(waitingRequest);
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kScreenCast, method);
        message.setArguments(arguments);
        // This reply only names the request; the result itself still comes through response().
        call(message, [this](const QDBusMessage& reply) {
            // An older portal may place the request elsewhere: its answer is taken there too.
            const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
            if (!handle.isEmpty() && handle != waitingRequest) {
                connection.disconnect(kService, waitingRequest, kRequest, QStringLiteral("Response"), this,
                                      SLOT(response(uint, QVariantMap)));
                waitingRequest = handle;
                listen(handle);
            }
        });
    }

    // Sends a message without blocking and passes on only replies that are not errors; an error
    // ends the conversation through finish(). The watcher is a child of this object, so `then` is
    // not run after its destruction.
    void call(const QDBusMessage& message, std::function<void(const QDBusMessage&)> then)
    {
        auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, then = std::move(then)](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    const QDBusMessage reply = w->reply();
                    if (reply.type() == QDBusMessage::ErrorMessage) {
                        // These three names mean that no portal runs or that it lacks this
                        // interface; other errors are passed on with their own message.
                        const bool missing = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
                                             reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
                                             reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
                        finish(2, missing ? QStringLiteral("The desktop offers no screen sharing.")
                                          : QStringLiteral("The desktop's screen sharing failed: %1").arg(reply.errorMessage()));
                        return;
                    }
                    then(reply);
                });
    }

    void begin()
    {
        // This failure is reported at once, so the callback may run before start() has returned.
        if (!connection.isConnected()) {
            finish(2, QStringLiteral("The desktop's screen sharing cannot be reached: there is no session bus."));
            return;
        }
        QDBusMessage properties = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                                 QStringLiteral("GetAll"));
        properties << kScreenCast;
        call(properties, [this](const QDBusMessage& reply) {
            const QVariantMap values = qdbus_cast<QVariantMap>(reply.arguments().value(0));
            const uint types = values.value(QStringLiteral("AvailableSourceTypes"), kMonitor).toUInt();
            // Keeps the monitor and window bits: 7 becomes 3, while 4 leaves nothing and falls
            // back to monitor. A portal that does not tell its types is taken to offer monitors.
            sourceTypes = (types & (kMonitor | kWindow)) ? (types & (kMonitor | kWindow)) : kMonitor;
            // Without this property no mode counts as offered, and selectSources() names none.
            cursorModes = values.value(QStringLiteral("AvailableCursorModes"), 0u).toUInt();
            createSession();
        });
    }

    void createSession()
    {
        QVariantMap options{{QStringLiteral("session_handle_token"), newToken()}};
        request(QStringLiteral("CreateSession"), {}, options, [this](const QVariantMap& results) {
            const QVariant handle = results.value(QStringLiteral("session_handle"));
            // The handle is accepted as an object path or as a plain string.
            session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
            if (session.isEmpty()) {
                finish(2, QStringLiteral("The desktop's screen sharing gave no session."));
                return;
            }
            // Connected before the sources are chosen, so that a session closed while the user is
            // still deciding ends the start with an error.
            connection.connect(kService, session, kSession, QStringLiteral("Closed"), this, SLOT(sessionClosed()));
            selectSources();
        });
    }

    void selectSources()
    {
        QVariantMap options{{QStringLiteral("types"), sourceTypes}, {QStringLiteral("multiple"), false}};
        const uint wanted = showCursor ? kCursorEmbedded : kCursorHidden;
        // A mode is named only when the portal offers it. With cursorModes 2 and a hidden pointer
        // wanted, 2 & 1 is 0, so the option is left out and the portal uses its default.
        if (cursorModes & wanted)
            options.insert(QStringLiteral("cursor_mode"), wanted);
        request(QStringLiteral("SelectSources"), {QVariant::fromValue(QDBusObjectPath(session))}, options,
                [this](const QVariantMap&) { startCast(); });
    }

    void startCast()
    {
        // The empty string stands for the parent window: the desktop's dialog belongs to none of
        // ours. The answer may take as long as the user does.
        request(QStringLiteral("Start"), {QVariant::fromValue(QDBusObjectPath(session)), QString()}, {},
                [this](const QVariantMap& results) {
                    // a(ua{sv}): the node of each stream with its properties; the first one is ours.
                    const QDBusArgument streams = results.value(QStringLiteral("streams")).value<QDBusArgument>();
                    bool found = false;
                    if (streams.currentType() == QDBusArgument::ArrayType) {
                        streams.beginArray();
                        while (!streams.atEnd()) {
                            uint node = 0;
                            QVariantMap properties;
                            streams.beginStructure();
                            streams >> node >> properties;
                            streams.endStructure();
                            // Later streams are still read to their end, because the argument has
                            // to be walked through before its array can be closed.
                            if (found)
                                continue;
                            found = true;
                            grant.node = node;
                            const QDBusArgument size = properties.value(QStringLiteral("size")).value<QDBusArgument>();
                            // The size is optional: when it is absent or not positive, grant.size
                            // stays as it was and the node alone is enough to go on.
                            if (size.currentType() == QDBusArgument::StructureType) {
                                int width = 0, height = 0;
                                size.beginStructure();
                                size >> width >> height;
                                size.endStructure();
                                if (width > 0 && height > 0)
                                    grant.size = QSize(width, height);
                            }
                        }
                        streams.endArray();
                    }
                    if (!found) {
                        finish(2, QStringLiteral("The desktop shared no stream."));
                        return;
                    }
                    openRemote();
                });
    }

    void openRemote()
    {
        // This method answers in its direct reply, not through a request, so there is no Response
        // left to wait for.
        stopWaiting();
        QDBusMessage message =
            QDBusMessage::createMethodCall(kService, kPath, kScreenCast, QStringLiteral("OpenPipeWireRemote"));
        message << QVariant::fromValue(QDBusObjectPath(session)) << QVariantMap();
        call(message, [this](const QDBusMessage& reply) {
            const auto fd = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
            // The descriptor object closes its own copy: ours outlives it.
            const int own = fd.isValid() ? fcntl(fd.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
            // Covers both a reply without a descriptor and a failed duplication. The duplicate is
            // also closed on exec, so programs started later do not inherit it.
            if (own < 0) {
                finish(2, QStringLiteral("The desktop's screen sharing gave no PipeWire connection."));
                return;
            }
            // From here on the descriptor belongs to whoever receives the grant; the conversation
            // does not close it.
            grant.pipeWireFd = own;
            finish(0);
        });
    }

public slots:
    void response(uint code, const QVariantMap& results)
    {
        // Moved out before it runs, since the continuation usually calls request(), which clears
        // and replaces `answered` while this one is still executing.
        std::function<void(const QVariantMap&)> then = std::exchange(answered, {});
        if (!then)
            return;
        if (code != 0) {
            // Codes above 1 are all reported as 2.
            finish(code == 1 ? 1 : 2);
            return;
        }
        then(results);
    }

    void sessionClosed()
    {
        // Forgotten first, so that the destructor does not try to close a session that is gone.
        session.clear();
        if (!granted) {
            finish(2, QStringLiteral("The desktop ended the screen sharing."));
            return;
        }
        if (std::function<void()> done = std::exchange(closed, {}))
            done();
    }
};

// Takes effect for available() and for portal objects made afterwards.
void ScreenCastPortal::setConnection(const QDBusConnection& connection)
{
    chosenConnection() = connection;
}

bool ScreenCastPortal::available()
{
    QDBusConnection connection = bus();
    if (!connection.isConnected() || !connection.interface())
        return false;
    QDBusConnectionInterface* daemon = connection.interface();
    // A portal that is not running still counts when the bus can start it on demand. Both
    // questions wait for the bus daemon's answer.
    return daemon->isServiceRegistered(kService).value() || daemon->activatableServiceNames().value().contains(kService);
}

ScreenCastPortal::ScreenCastPortal() : d(std::make_unique<Conversation>()) {}

ScreenCastPortal::~ScreenCastPortal() = default;

void ScreenCastPortal::start(bool showCursor, Started started)
{
    // Refuses while a start is under way, after a grant, or while a session is still held. The
    // refusal goes to the new callback alone and leaves the first start undisturbed. A start that
    // failed before it had a session may be repeated.
    if (d->started || d->granted || !d->session.isEmpty()) {
        if (started) {
            ScreenCastGrant refused;
            refused.error = QStringLiteral("The screen sharing has already been asked for.");
            started(refused);
        }
        return;
    }
    d->showCursor = showCursor;
    d->started = std::move(started);
    d->begin();
}

void ScreenCastPortal::setClosedHander(std::function<void()> closed)
{
    // Runs at most once, when the desktop closes a granted session; destroying the portal object
    // does not call it.
    d->closed = std::move(closed);
}

} // namespace media

#include "ScreenCastPortal.moc"
