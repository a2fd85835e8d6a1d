// Loaded into the editor by the user journeys (LD_PRELOAD), never linked into
// it: tells the journey where the widgets are on the screen, so that it can
// send its pointer and keys there through the X server. It only reads: it
// never calls a slot, emits a signal or triggers an action.
//
// One setting of the machine it holds, when the journey asks for it: with
// TAVLO_JOURNEY_PROCESSORS set to a number, FFmpeg counts that many
// processors in the editor from its start (the decoders' and encoders'
// threads, the export's one H.264 encoder or two), so a journey meets the
// editor of a small and of a large machine on any machine.
//
// The editor listens on the local socket named by TAVLO_JOURNEY_PROBE; each
// request is one line of JSON and gets one line of JSON back:
//   {"op":"ping"}                 -> {"ok":true}
//   {"op":"widgets","all":false}  -> {"widgets":[...], "focus":id, "active":id, "modal":id, "popup":id}
//   {"op":"props","id":"..."}     -> {"props":{name: value as text, ...}}
//   {"op":"windows"}              -> {"windows":[{id, xid, classes, title, shown}, ...]}
//   {"op":"look","id":"..."}      -> {"share":0..1, "colour":"#aarrggbb", "clear":[rect, ...]}
//   {"op":"presses"}              -> {"presses":["...", ...]}
// "windows" lists the top-level windows on screen, menus, lists and tool tips
// among them, with how many times each has been shown; "look" measures the
// window's own picture of itself (support/PlainShare.h), for the journey to
// tell a window that did not paint from one that has little to show, and
// gives the parts of that picture that are see-through. "presses" are the
// last button presses and releases the editor took, oldest first, each as the
// window of the toolkit got it and as the widget it went on to (or not): a
// click the journey made that did nothing shows where it was lost.
// Widgets are listed visible only unless "all" is true. Each has its id,
// classes (the C++ class, then the meta-object classes, most derived first), object name, the texts it shows, its global
// rectangle, and what item views, menus, tab bars, sliders and combo boxes
// hold. The answers come from the main thread, so a probe that does not
// answer means the event loop does not run.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>
#include <QWidget>
#include <QWindow>

#include "support/PlainShare.h"

#include <cxxabi.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <typeinfo>

extern "C" {
#include <libavutil/cpu.h>
}

namespace {

QString idOf(const QObject* object)
{
    return object ? QString::number(reinterpret_cast<quintptr>(object), 16) : QString();
}

QJsonObject rectJson(const QRect& r)
{
    return QJsonObject{{QStringLiteral("x"), r.x()}, {QStringLiteral("y"), r.y()}, {QStringLiteral("w"), r.width()},
                       {QStringLiteral("h"), r.height()}};
}

QRect globalRect(const QWidget* widget, const QRect& local)
{
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

// The text as it shows: a single "&" marks a mnemonic and is not drawn, "&&" draws one.
QString plainText(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && ++i == text.size())
            break;
        shown += text[i];
    }
    return shown;
}

void addItems(QJsonArray& out, const QAbstractItemView* view, const QModelIndex& parent, int depth)
{
    const QAbstractItemModel* model = view->model();
    if (!model || depth > 6 || out.size() > 2000)
        return;
    const QRect port = view->viewport()->rect();
    const int rows = model->rowCount(parent);
    const int columns = std::max(1, model->columnCount(parent));
    for (int row = 0; row < rows && out.size() <= 2000; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = model->index(row, column, parent);
            const QRect place = view->visualRect(index);
            // A hidden view lists every row: what it holds, not where.
            if (!view->isVisible() || (place.isValid() && place.intersects(port))) {
                out.append(QJsonObject{{QStringLiteral("row"), row},
                                       {QStringLiteral("column"), column},
                                       {QStringLiteral("depth"), depth},
                                       {QStringLiteral("text"), index.data(Qt::DisplayRole).toString()},
                                       {QStringLiteral("toolTip"), index.data(Qt::ToolTipRole).toString()},
                                       {QStringLiteral("selected"),
                                        view->selectionModel() && view->selectionModel()->isSelected(index)},
                                       {QStringLiteral("rect"),
                                        rectJson(globalRect(view->viewport(), place.intersected(port)))}});
            }
        }
        const QModelIndex first = model->index(row, 0, parent);
        const auto* tree = qobject_cast<const QTreeView*>(view);
        if (tree && tree->isExpanded(first))
            addItems(out, view, first, depth + 1);
    }
}

QJsonArray actionsOf(const QWidget* widget)
{
    QJsonArray out;
    const auto* bar = qobject_cast<const QMenuBar*>(widget);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    for (QAction* action : widget->actions()) {
        QRect place;
        if (bar)
            place = bar->actionGeometry(action);
        else if (menu)
            place = menu->actionGeometry(action);
        QJsonObject entry{{QStringLiteral("text"), plainText(action->text())},
                          {QStringLiteral("enabled"), action->isEnabled()},
                          {QStringLiteral("visible"), action->isVisible()},
                          {QStringLiteral("separator"), action->isSeparator()},
                          {QStringLiteral("checked"), action->isChecked()},
                          {QStringLiteral("shortcut"), action->shortcut().toString()},
                          {QStringLiteral("submenu"), action->menu() != nullptr}};
        if (place.isValid())
            entry.insert(QStringLiteral("rect"), rectJson(globalRect(widget, place)));
        out.append(entry);
    }
    return out;
}

QJsonArray classesOf(const QWidget* widget)
{
    QJsonArray classes;
    // The C++ class first: many views have no meta-object of their own.
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*widget).name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        const QString type = QString::fromLatin1(demangled);
        if (type != QLatin1String(widget->metaObject()->className()))
            classes.append(type);
    }
    std::free(demangled);
    for (const QMetaObject* meta = widget->metaObject(); meta; meta = meta->superClass())
        classes.append(QString::fromLatin1(meta->className()));
    return classes;
}

QJsonObject describe(const QWidget* widget)
{
    const QJsonArray classes = classesOf(widget);
    QJsonObject out{{QStringLiteral("id"), idOf(widget)},
                    {QStringLiteral("parent"), idOf(widget->parentWidget())},
                    {QStringLiteral("window"), idOf(widget->window())},
                    {QStringLiteral("classes"), classes},
                    {QStringLiteral("name"), widget->objectName()},
                    {QStringLiteral("visible"), widget->isVisible()},
                    {QStringLiteral("enabled"), widget->isEnabled()},
                    {QStringLiteral("toolTip"), widget->toolTip()},
                    {QStringLiteral("accessibleName"), widget->accessibleName()},
                    {QStringLiteral("rect"), rectJson(globalRect(widget, widget->rect()))}};
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = plainText(button->text());
        out.insert(QStringLiteral("checked"), button->isChecked());
    } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        text = line->text();
        out.insert(QStringLiteral("placeholder"), line->placeholderText());
    } else if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
        text = edit->toPlainText();
    } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        text = plain->toPlainText();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        text = combo->currentText();
        QJsonArray choices;
        for (int i = 0; i < combo->count(); ++i)
            choices.append(combo->itemText(i));
        out.insert(QStringLiteral("choices"), choices);
    } else if (widget->isWindow()) {
        text = widget->windowTitle();
    } else {
        // Custom widgets that keep their text as a property.
        const QVariant property = widget->property("text");
        if (property.canConvert<QString>())
            text = property.toString();
    }
    out.insert(QStringLiteral("text"), text);
    if (widget->isWindow()) {
        out.insert(QStringLiteral("title"), widget->windowTitle());
        out.insert(QStringLiteral("modal"), widget->isModal());
        if (const QWindow* handle = widget->windowHandle())
            out.insert(QStringLiteral("xid"), QString::number(handle->winId()));
    }
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(widget)) {
        out.insert(QStringLiteral("value"), slider->value());
        out.insert(QStringLiteral("minimum"), slider->minimum());
        out.insert(QStringLiteral("maximum"), slider->maximum());
    }
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        QJsonArray list;
        for (int i = 0; i < tabs->count(); ++i)
            list.append(QJsonObject{{QStringLiteral("text"), plainText(tabs->tabText(i))},
                                    {QStringLiteral("current"), i == tabs->currentIndex()},
                                    {QStringLiteral("rect"), rectJson(globalRect(widget, tabs->tabRect(i)))}});
        out.insert(QStringLiteral("tabs"), list);
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        QJsonArray items;
        addItems(items, view, view->rootIndex(), 0);
        out.insert(QStringLiteral("items"), items);
    }
    if (qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget))
        out.insert(QStringLiteral("actions"), actionsOf(widget));
    return out;
}

QJsonObject widgetsAnswer(bool all)
{
    QJsonArray list;
    for (const QWidget* widget : QApplication::allWidgets()) {
        if (all || widget->isVisible())
            list.append(describe(widget));
    }
    return QJsonObject{{QStringLiteral("widgets"), list},
                       {QStringLiteral("focus"), idOf(QApplication::focusWidget())},
                       {QStringLiteral("active"), idOf(QApplication::activeWindow())},
                       {QStringLiteral("modal"), idOf(QApplication::activeModalWidget())},
                       {QStringLiteral("popup"), idOf(QApplication::activePopupWidget())}};
}

// How many times each top-level window has been shown: a window hidden and
// shown again between two looks of the journey is looked at again.
QHash<const QWidget*, int>& showCounts()
{
    static QHash<const QWidget*, int> counts;
    return counts;
}

// The last presses and releases, as the failure report gives them.
QStringList& presses()
{
    static QStringList kept;
    return kept;
}

// Started with the probe: the times of the presses are the editor's own.
const QElapsedTimer& sinceStart()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started;
}

QString pressText(const QObject* receiver, const QMouseEvent& event)
{
    QString where;
    if (receiver->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(receiver);
        where = QStringLiteral("widget %1 '%2'%3, its window where the editor has it %4,%5")
                    .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                         widget->isEnabled() ? QString() : QStringLiteral(" disabled"))
                    .arg(widget->window()->x())
                    .arg(widget->window()->y());
    } else {
        const auto* window = static_cast<const QWindow*>(receiver);
        where = QStringLiteral("window %1 '%2'").arg(QString::fromLatin1(window->metaObject()->className()), window->objectName());
    }
    return QStringLiteral("%1 ms: %2 of buttons %3 at %4,%5 (on the screen %6,%7) to %8")
        .arg(sinceStart().elapsed())
        .arg(event.type() == QEvent::MouseButtonRelease  ? QStringLiteral("release")
             : event.type() == QEvent::MouseButtonPress ? QStringLiteral("press")
                                                         : QStringLiteral("double click"))
        .arg(int(event.buttons()))
        .arg(event.position().x())
        .arg(event.position().y())
        .arg(event.globalPosition().x())
        .arg(event.globalPosition().y())
        .arg(where);
}

// Counts the showings of each top-level window and keeps the last presses.
class EventWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            ++showCounts()[static_cast<const QWidget*>(object)];
        const bool button = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                            event->type() == QEvent::MouseButtonDblClick;
        if (button && (object->isWidgetType() || object->isWindowType())) {
            presses().append(pressText(object, *static_cast<const QMouseEvent*>(event)));
            if (presses().size() > 16)
                presses().removeFirst();
        }
        return false;
    }
};

QJsonObject windowsAnswer()
{
    QJsonArray list;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        const QWindow* handle = widget->windowHandle();
        if (!widget->isVisible() || !handle || widget->testAttribute(Qt::WA_DontShowOnScreen))
            continue;
        list.append(QJsonObject{{QStringLiteral("id"), idOf(widget)},
                                {QStringLiteral("xid"), QString::number(handle->winId())},
                                {QStringLiteral("classes"), classesOf(widget)},
                                {QStringLiteral("title"), widget->windowTitle()},
                                {QStringLiteral("shown"), showCounts().value(widget)}});
    }
    return QJsonObject{{QStringLiteral("windows"), list}};
}

// Where a window's picture of itself is more see-through than not, in its
// own coordinates: the screen shows what is behind there only when a
// compositing manager runs, and black otherwise. At most some hundreds of
// rectangles, enough for the journey to count.
QRegion seeThroughPart(const QImage& picture)
{
    QRegion part;
    int rects = 0;
    for (int y = 0; y < picture.height() && rects < 400; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(row[x]) >= 128)
                continue;
            const int from = x;
            while (x < picture.width() && qAlpha(row[x]) < 128)
                ++x;
            part += QRect(from, y, x - from, 1);
            ++rects;
        }
    }
    return part;
}

QJsonObject lookAnswer(const QString& id)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (idOf(widget) != id)
            continue;
        const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const journey::PlainShare plain = journey::plainShare(picture);
        QJsonArray clear;
        for (const QRect& r : seeThroughPart(picture))
            clear.append(rectJson(r));
        return QJsonObject{{QStringLiteral("share"), plain.share},
                           {QStringLiteral("colour"), QColor::fromRgba(plain.colour).name(QColor::HexArgb)},
                           {QStringLiteral("clear"), clear}};
    }
    return QJsonObject{{QStringLiteral("error"), QStringLiteral("no such window")}};
}

QJsonObject propsAnswer(const QString& id)
{
    for (const QWidget* widget : QApplication::allWidgets()) {
        if (idOf(widget) != id)
            continue;
        QJsonObject props;
        const QMetaObject* meta = widget->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            props.insert(QString::fromLatin1(property.name()), property.read(widget).toString());
        }
        for (const QByteArray& name : widget->dynamicPropertyNames())
            props.insert(QString::fromLatin1(name), widget->property(name.constData()).toString());
        return QJsonObject{{QStringLiteral("props"), props}};
    }
    return QJsonObject{{QStringLiteral("error"), QStringLiteral("no such widget")}};
}

QByteArray answer(const QByteArray& line)
{
    const QJsonObject request = QJsonDocument::fromJson(line).object();
    const QString op = request.value(QStringLiteral("op")).toString();
    QJsonObject out;
    if (op == QLatin1String("ping"))
        out = QJsonObject{{QStringLiteral("ok"), true}};
    else if (op == QLatin1String("widgets"))
        out = widgetsAnswer(request.value(QStringLiteral("all")).toBool());
    else if (op == QLatin1String("props"))
        out = propsAnswer(request.value(QStringLiteral("id")).toString());
    else if (op == QLatin1String("windows"))
        out = windowsAnswer();
    else if (op == QLatin1String("presses"))
        out = QJsonObject{{QStringLiteral("presses"), QJsonArray::fromStringList(presses())}};
    else if (op == QLatin1String("look"))
        out = lookAnswer(request.value(QStringLiteral("id")).toString());
    else
        out = QJsonObject{{QStringLiteral("error"), QStringLiteral("unknown request")}};
    return QJsonDocument(out).toJson(QJsonDocument::Compact) + '\n';
}

// The probe is the editor's alone, never the programs it starts: in the
// sanitised tree the probe needs the sanitizer's runtime, which they lack
// (the symbolizer the runtime starts to name a finding's frames would not
// start, and the finding would come unnamed).
[[maybe_unused]] const bool leftOutOfChildren = [] {
    unsetenv("LD_PRELOAD");
    return true;
}();

void startProbe()
{
    const QString name = qEnvironmentVariable("TAVLO_JOURNEY_PROBE");
    if (name.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The journey prints every thread's stack when the editor hangs: gdb,
    // a sibling of the editor, may attach to it.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    sinceStart();
    QCoreApplication::instance()->installEventFilter(new EventWatch(QCoreApplication::instance()));
    auto* server = new QLocalServer(QCoreApplication::instance());
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        qWarning("journey probe: cannot listen on %s", qPrintable(name));
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                while (socket->canReadLine())
                    socket->write(answer(socket->readLine().trimmed()));
                socket->flush();
            });
        }
    });
}

// Runs as the library is loaded, before the editor's main: FFmpeg's library, which it needs,
// is loaded by then, and nothing of the editor has counted yet.
__attribute__((constructor)) void countProcessors()
{
    const char* asked = std::getenv("TAVLO_JOURNEY_PROCESSORS");
    const int count = asked ? std::atoi(asked) : 0;
    if (count > 0)
        av_cpu_force_count(count);
}

} // namespace

// Runs when the application object is made (the library is loaded before main).
Q_COREAPP_STARTUP_FUNCTION(startProbe)
