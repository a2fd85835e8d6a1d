#pragma once
// The journey's side of the probe loaded into the editor (probe/JourneyProbe.cpp):
// where the editor's widgets are on the screen and what they show. Reading
// only: input goes through the X server (Desktop).

#include <QJsonArray>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLocalSocket;

namespace journey {

// A rectangle as the probe writes one ({"x", "y", "w", "h"}).
QRect rectOf(const QJsonValue& value);

// One entry of an item view, a menu, a menu bar or a tab bar.
struct Entry {
    QJsonObject json;
    QString text() const { return json.value(QStringLiteral("text")).toString(); }
    QRect rect() const;
    QPoint center() const { return rect().center(); }
    bool enabled() const { return json.value(QStringLiteral("enabled")).toBool(true); }
    bool checked() const { return json.value(QStringLiteral("checked")).toBool(); }
    bool selected() const { return json.value(QStringLiteral("selected")).toBool(); }
};

struct Widget {
    QJsonObject json;
    QString id() const { return json.value(QStringLiteral("id")).toString(); }
    QString parent() const { return json.value(QStringLiteral("parent")).toString(); }
    QString window() const { return json.value(QStringLiteral("window")).toString(); }
    // Its class or any base class ("QPushButton", "MediaBinView").
    bool is(const QString& className) const;
    QString className() const;
    QString name() const { return json.value(QStringLiteral("name")).toString(); }
    QString text() const { return json.value(QStringLiteral("text")).toString(); }
    QString toolTip() const { return json.value(QStringLiteral("toolTip")).toString(); }
    QString title() const { return json.value(QStringLiteral("title")).toString(); }
    QRect rect() const;
    QPoint center() const { return rect().center(); }
    bool visible() const { return json.value(QStringLiteral("visible")).toBool(); }
    bool enabled() const { return json.value(QStringLiteral("enabled")).toBool(); }
    bool checked() const { return json.value(QStringLiteral("checked")).toBool(); }
    bool isWindow() const { return json.contains(QStringLiteral("title")); }
    unsigned long xid() const { return json.value(QStringLiteral("xid")).toString().toULong(); }
    int value() const { return json.value(QStringLiteral("value")).toInt(); }
    int maximum() const { return json.value(QStringLiteral("maximum")).toInt(); }
    std::vector<Entry> items() const;    // item views: the rows in sight
    std::vector<Entry> actions() const;  // menus and menu bars
    std::vector<Entry> tabs() const;     // tab bars
    QStringList choices() const;         // combo boxes
};

using WidgetTest = std::function<bool(const Widget&)>;

// Widget tests to combine: isA("QPushButton") && hasText("Export").
WidgetTest isA(const QString& className);
WidgetTest hasText(const QString& text);            // exactly, ignoring "&"
WidgetTest textContains(const QString& part);
WidgetTest hasToolTip(const QString& text);
WidgetTest named(const QString& objectName);
WidgetTest titled(const QString& title);             // a window
WidgetTest shown();                                  // visible now
WidgetTest operator&&(WidgetTest a, WidgetTest b);
WidgetTest operator||(WidgetTest a, WidgetTest b);
WidgetTest operator!(WidgetTest a);

// All widgets at one moment.
struct Widgets {
    std::vector<Widget> list;
    QString focus, active, modal, popup;

    std::vector<Widget> all(const WidgetTest& test) const;
    std::optional<Widget> first(const WidgetTest& test) const;
    std::optional<Widget> byId(const QString& id) const;
    // Inside `ancestor` (any depth).
    bool within(const Widget& widget, const Widget& ancestor) const;
    std::vector<Widget> inside(const Widget& ancestor, const WidgetTest& test) const;
    // The top-level window of a widget.
    std::optional<Widget> windowOf(const Widget& widget) const;
    // A compact listing for failure messages.
    QString describe(int limit = 400) const;
};

class Probe {
public:
    explicit Probe(QString socketName);
    ~Probe();
    // One request and its answer within `timeoutSeconds`; nullopt when the
    // editor does not answer (its main thread is busy or hung) or is gone.
    std::optional<QJsonObject> request(const QJsonObject& request, double timeoutSeconds = 5);
    bool ping(double timeoutSeconds = 5);
    std::optional<Widgets> widgets(bool all = false, double timeoutSeconds = 5);
    std::optional<QJsonObject> props(const Widget& widget);
    // The last presses and releases the editor took, oldest first, as text.
    std::optional<QStringList> presses();

private:
    bool connect(double timeoutSeconds);

    QString m_name;
    std::unique_ptr<QLocalSocket> m_socket;
};

} // namespace journey
