/*
 * Asks the process behind a local socket about its widgets, one line of JSON out and one line
 * back, and searches what it answers. Probe::widgets() turns an answer into a Widgets snapshot,
 * whose Widget and Entry objects read their JSON on demand, so a snapshot doesn't follow later
 * changes on the screen. WidgetTest predicates, joined with &&, || and !, pick widgets out of it.
 * Missing keys read as empty or zero values, while a failed exchange gives nullopt.
 */
#include "Probe.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QLocalSocket>

#include <thread>

namespace journey {

// A missing or malformed value gives an empty rectangle at 0,0, since absent numbers read as 0.
QRect rectOf(const QJsonValue& value)
{
    const QJsonObject r = value.toObject();
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("w")).toInt(), r.value(QStringLiteral("h")).toInt());
}

namespace {

std::vector<Entry> entriesOf(const QJsonObject& json, const char* key)
{
    std::vector<Entry> out;
    for (const QJsonValue& value : json.value(QLatin1String(key)).toArray())
        out.push_back(Entry{value.toObject()});
    return out;
}

QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

QRect Entry::rect() const
{
    return rectOf(json.value(QStringLiteral("rect")));
}

// Matches any name in the list, not just the first one that className() returns, so one widget can
// answer to several classes.
bool Widget::is(const QString& className) const
{
    for (const QJsonValue& value : json.value(QStringLiteral("classes")).toArray()) {
        if (value.toString() == className)
            return true;
    }
    return false;
}

QString Widget::className() const
{
    // With no classes listed, first() yields an undefined value and the result is an empty string.
    return json.value(QStringLiteral("classes")).toArray().first().toString();
}

QRect Widget::rect() const
{
    return rectOf(json.value(QStringLiteral("rect")));
}

std::vector<Entry> Widget::items() const
{
    return entriesOf(json, "items");
}

std::vector<Entry> Widget::actions() const
{
    return entriesOf(json, "actions");
}

std::vector<Entry> Widget::tabs() const
{
    return entriesOf(json, "tabs");
}

QStringList Widget::choices() const
{
    QStringList out;
    for (const QJsonValue& value : json.value(QStringLiteral("choices")).toArray())
        out.append(value.toString());
    return out;
}

WidgetTest isA(const QString& className)
{
    return [className](const Widget& w) { return w.is(className); };
}

// Mnemonic marks are dropped on both sides, so "&Save" matches "Save". Only the widget's text is
// trimmed: a `text` with outer blanks matches nothing.
WidgetTest hasText(const QString& text)
{
    return [text](const Widget& w) { return withoutMnemonic(w.text()).trimmed() == withoutMnemonic(text); };
}

// Looks in the raw text with its mnemonic marks: "save" is found in "&Save" but not in "Sa&ve".
WidgetTest textContains(const QString& part)
{
    return [part](const Widget& w) { return w.text().contains(part, Qt::CaseInsensitive); };
}

WidgetTest hasToolTip(const QString& text)
{
    return [text](const Widget& w) { return w.toolTip() == text; };
}

WidgetTest named(const QString& objectName)
{
    return [objectName](const Widget& w) { return w.name() == objectName; };
}

WidgetTest titled(const QString& title)
{
    return [title](const Widget& w) { return w.isWindow() && w.title() == title; };
}

WidgetTest shown()
{
    return [](const Widget& w) { return w.visible(); };
}

// An overloaded && evaluates both operands, but here that only builds the two tests; the && inside
// still skips b when a fails.
WidgetTest operator&&(WidgetTest a, WidgetTest b)
{
    return [a, b](const Widget& w) { return a(w) && b(w); };
}

WidgetTest operator||(WidgetTest a, WidgetTest b)
{
    return [a, b](const Widget& w) { return a(w) || b(w); };
}

WidgetTest operator!(WidgetTest a)
{
    return [a](const Widget& w) { return !a(w); };
}

std::vector<Widget> Widgets::all(const WidgetTest& test) const
{
    std::vector<Widget> out;
    for (const Widget& w : list) {
        if (test(w))
            out.push_back(w);
    }
    return out;
}

std::optional<Widget> Widgets::first(const WidgetTest& test) const
{
    for (const Widget& w : list) {
        if (test(w))
            return w;
    }
    return std::nullopt;
}

std::optional<Widget> Widgets::byId(const QString& id) const
{
    return first([&id](const Widget& w) { return w.id() == id; });
}

// Climbs the parent ids through the snapshot, starting above the widget, so a widget is not within
// itself. A parent absent from the list ends the climb with false, and the limit of 100 steps
// stops it should the ids form a loop.
bool Widgets::within(const Widget& widget, const Widget& ancestor) const
{
    QString at = widget.parent();
    for (int depth = 0; !at.isEmpty() && depth < 100; ++depth) {
        if (at == ancestor.id())
            return true;
        const std::optional<Widget> up = byId(at);
        if (!up)
            return false;
        at = up->parent();
    }
    return false;
}

std::vector<Widget> Widgets::inside(const Widget& ancestor, const WidgetTest& test) const
{
    // The test comes first because within() searches the whole list again for each step up.
    return all([&](const Widget& w) { return test(w) && within(w, ancestor); });
}

std::optional<Widget> Widgets::windowOf(const Widget& widget) const
{
    return byId(widget.window());
}

QString Widgets::describe(int limit) const
{
    QString out;
    int n = 0;
    for (const Widget& w : list) {
        if (++n > limit)
            break;
        const QRect r = w.rect();
        out += QStringLiteral("  %1%2 '%3' name=%4 tip='%5' at %6,%7 %8x%9%10%11\n")
                   .arg(w.isWindow() ? QStringLiteral("WINDOW ") : QString(), w.className(), w.text().left(40), w.name(),
                        w.toolTip().left(30))
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height())
                   .arg(w.enabled() ? QString() : QStringLiteral(" disabled"))
                   .arg(w.id() == focus ? QStringLiteral(" (focus)") : QString());
    }
    return out;
}

Probe::Probe(QString socketName)
    : m_name(std::move(socketName))
{
}

// Defined here, where QLocalSocket is a complete type, as deleting the socket requires.
Probe::~Probe() = default;

bool Probe::connect(double timeoutSeconds)
{
    // A live connection is reused; otherwise a new socket replaces the old one, which is also how
    // the probe recovers after request() has dropped it.
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState)
        return true;
    m_socket = std::make_unique<QLocalSocket>();
    m_socket->connectToServer(m_name);
    return m_socket->waitForConnected(int(timeoutSeconds * 1000));
}

// One deadline covers the whole exchange: if connecting takes 1 of 3 seconds, 2 are left for
// writing and reading. Each request waits for its answer before returning, so the answers need no
// numbering.
std::optional<QJsonObject> Probe::request(const QJsonObject& request, double timeoutSeconds)
{
    QDeadlineTimer deadline(qint64(timeoutSeconds * 1000));
    if (!connect(timeoutSeconds))
        return std::nullopt;
    m_socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    if (!m_socket->waitForBytesWritten(int(deadline.remainingTime()))) {
        m_socket.reset();
        return std::nullopt;
    }
    // An answer may arrive in pieces, so this waits until a whole line is buffered. The wait gets
    // at least 1 ms even if the deadline runs out just after the check.
    while (!m_socket->canReadLine()) {
        if (deadline.hasExpired() || !m_socket->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
            // A late answer would be read as the next one's: start afresh.
            m_socket.reset();
            return std::nullopt;
        }
    }
    // A line that is not a JSON object becomes an empty object, not nullopt, so callers that need
    // a certain key check for it themselves.
    return QJsonDocument::fromJson(m_socket->readLine()).object();
}

bool Probe::ping(double timeoutSeconds)
{
    // Any line that comes back in time counts; its content is not looked at.
    return request(QJsonObject{{QStringLiteral("op"), QStringLiteral("ping")}}, timeoutSeconds).has_value();
}

std::optional<Widgets> Probe::widgets(bool all, double timeoutSeconds)
{
    const std::optional<QJsonObject> answer = request(
        QJsonObject{{QStringLiteral("op"), QStringLiteral("widgets")}, {QStringLiteral("all"), all}}, timeoutSeconds);
    // Only a failed exchange gives nullopt. An answer without "widgets" gives a snapshot with an
    // empty list.
    if (!answer)
        return std::nullopt;
    Widgets out;
    for (const QJsonValue& value : answer->value(QStringLiteral("widgets")).toArray())
        out.list.push_back(Widget{value.toObject()});
    out.focus = answer->value(QStringLiteral("focus")).toString();
    out.active = answer->value(QStringLiteral("active")).toString();
    out.modal = answer->value(QStringLiteral("modal")).toString();
    out.popup = answer->value(QStringLiteral("popup")).toString();
    return out;
}

std::optional<QJsonObject> Probe::props(const Widget& widget)
{
    const std::optional<QJsonObject> answer =
        request(QJsonObject{{QStringLiteral("op"), QStringLiteral("props")}, {QStringLiteral("id"), widget.id()}});
    // Checking for the key keeps "no such answer" apart from a widget whose properties are an
    // empty object.
    if (!answer || !answer->contains(QStringLiteral("props")))
        return std::nullopt;
    return answer->value(QStringLiteral("props")).toObject();
}

std::optional<QStringList> Probe::presses()
{
    const std::optional<QJsonObject> answer = request(QJsonObject{{QStringLiteral("op"), QStringLiteral("presses")}}, 3);
    // An empty list means that no presses were reported; nullopt means that the question was not
    // answered.
    if (!answer || !answer->contains(QStringLiteral("presses")))
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& value : answer->value(QStringLiteral("presses")).toArray())
        out << value.toString();
    return out;
}

} // namespace journey
