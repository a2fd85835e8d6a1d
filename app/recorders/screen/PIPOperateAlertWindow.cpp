/*
 * Builds, places and closes the tip, and watches for the clicks that dismiss it. The constructor
 * lays out the label and button and starts monitoring, while showAtPoint() decides whether the tip
 * appears or the handler runs straight away. Clicks inside the application reach eventFilter(),
 * and presses elsewhere are found by a timer that calls checkPointer(). Closing by either route,
 * or by the button, ends in hidden(), which stops the monitoring and clears the shared pointer.
 * That pointer is a QPointer, so it also turns null when the widget is destroyed.
 */
#include "recorders/screen/PIPOperateAlertWindow.h"
#include "platform/ui/SeeThroughBackground.h"

#include "platform/media/DesktopWindows.h"

#include "platform/foundation/UserDefaults.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPointer<PIPOperateAlertWindow>& sharedTip()
{
    static QPointer<PIPOperateAlertWindow> tip;
    return tip;
}

constexpr int kLabelWidth = 220;

} // namespace

PIPOperateAlertWindow* PIPOperateAlertWindow::window()
{
    if (!sharedTip())
        sharedTip() = new PIPOperateAlertWindow;
    return sharedTip();
}

PIPOperateAlertWindow* PIPOperateAlertWindow::sharedWindow()
{
    return sharedTip();
}

PIPOperateAlertWindow::PIPOperateAlertWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing destroys the widget through deleteLater(), so hidden() can be called from the tip's
    // own timer, filter or button handler.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::setSeeThroughBackground(this, Qt::black);
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setWordWrap(true);
    m_label->setFixedWidth(kLabelWidth);
    QFont font(QStringLiteral("Helvetica Neue"));
    if (!QFontDatabase::families().contains(font.family()))
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The size is set after the fallback, because assigning the system font replaces the whole
    // QFont.
    font.setPixelSize(14);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,160); padding: 2px;"));
    layout->addWidget(m_label);
    m_close = new QPushButton(uikit::localizedString(QStringLiteral("OK")), this);
    m_close->setFixedHeight(26);
    m_close->setStyleSheet(QStringLiteral("background: white; color: %1; border-radius: 2px; font-weight: bold;")
                               .arg(SystemColorManager::systemColorManager().mainColor().name()));
    m_close->setFixedWidth(QFontMetrics(m_close->font()).horizontalAdvance(m_close->text()) + 20);
    connect(m_close, &QPushButton::clicked, this, [this] { hiddenAction(); });
    layout->addWidget(m_close, 0, Qt::AlignHCenter);
    setAlertString(uikit::localizedString(QStringLiteral("You can move or zoom the window")));
    addMonitor();
}

void PIPOperateAlertWindow::setAlertString(const QString& text)
{
    // The tip grows or shrinks about its centre to hold the text.
    const QPoint centre = geometry().center();
    m_label->setText(text);
    const QRect needed = QFontMetrics(m_label->font()).boundingRect(QRect(0, 0, kLabelWidth, 100000),
                                                                     Qt::TextWordWrap, text);
    // The label's width is fixed, so only the wrapped text's height matters; the 8 extra pixels
    // leave room for the style sheet's padding.
    m_label->setFixedHeight(needed.height() + 4 + 4);
    adjustSize();
    // Half the new size is taken from the old centre: a tip that grows from 60 to 80 pixels in
    // height moves its top up by about 10.
    move(centre - QPoint(width() / 2, height() / 2));
}

QString PIPOperateAlertWindow::alertString() const
{
    return m_label->text();
}

void PIPOperateAlertWindow::showAtPoint(const QPoint& point)
{
    if (sharedTip() && sharedTip() != this)
        sharedTip()->hidden();
    sharedTip() = nullptr;
    foundation::UserDefaults& defaults = foundation::UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(kShownKey) || QGuiApplication::screens().size() > 1) {
        if (m_hander)
            m_hander();
        return;
    }
    // Stored before the tip is shown, so it counts as seen however it is closed later.
    defaults.setBool(true, kShownKey);
    defaults.synchronize();
    // With point (500, 300) and a tip of 240 by 90, the top left corner goes to (380, 210), which
    // puts the bottom edge at 300.
    move(point.x() - width() / 2, point.y() - height());
    show();
    sharedTip() = this;
}

void PIPOperateAlertWindow::hiddenAction()
{
    // The handler runs from a copy, so it may call setHander() without destroying the function
    // being executed.
    if (auto hander = m_hander)
        hander();
    hidden();
}

void PIPOperateAlertWindow::hidden()
{
    removeMonitor();
    // Cleared before close(), since deletion comes later and window() would otherwise return a tip
    // that is already going away.
    if (sharedTip() == this)
        sharedTip() = nullptr;
    close();
}

namespace {

PIPOperateAlertWindow::Pointer systemPointer()
{
    PIPOperateAlertWindow::Pointer pointer;
    // Only an X server tells where another application's clicks are.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return pointer;
    const media::PointerState state = media::DesktopWindows::pointer();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen ? std::max(1.0, screen->devicePixelRatio()) : 1.0;
    pointer.valid = state.valid;
    // Device pixels are divided by the primary screen's ratio to give Qt's coordinates: at a ratio
    // of 2, (1000, 600) becomes (500, 300). Without a primary screen the ratio is 1.
    pointer.position = QPoint(int(state.position.x() / scale), int(state.position.y() / scale));
    pointer.leftButtonDown = state.leftButtonDown;
    return pointer;
}

std::function<PIPOperateAlertWindow::Pointer()>& pointerSource()
{
    static std::function<PIPOperateAlertWindow::Pointer()> source;
    return source;
}

PIPOperateAlertWindow::Pointer currentPointer()
{
    // A source set by setPointerSource() replaces the system's pointer entirely; an empty function
    // brings the system's back.
    return pointerSource() ? pointerSource()() : systemPointer();
}

} // namespace

void PIPOperateAlertWindow::setPointerSource(std::function<Pointer()> source)
{
    pointerSource() = std::move(source);
}

void PIPOperateAlertWindow::addMonitor()
{
    if (m_monitoring || !qApp)
        return;
    qApp->installEventFilter(this);
    m_monitoring = true;
    // Other applications' presses reach no event of ours: the pointer's button is looked at instead.
    if (!m_pointerTimer) {
        m_pointerTimer = new QTimer(this);
        m_pointerTimer->setInterval(50);
        connect(m_pointerTimer, &QTimer::timeout, this, [this] { checkPointer(); });
    }
    // Starting from the button's present state keeps a press already held when the tip is made
    // from counting as a new one.
    m_wasDown = currentPointer().leftButtonDown;
    m_pointerTimer->start();
}

void PIPOperateAlertWindow::removeMonitor()
{
    if (!m_monitoring)
        return;
    qApp->removeEventFilter(this);
    if (m_pointerTimer)
        m_pointerTimer->stop();
    m_monitoring = false;
}

void PIPOperateAlertWindow::checkPointer()
{
    const Pointer pointer = currentPointer();
    // Only the change from up to down counts, so samples of up, down, down give one press. An
    // invalid sample counts as up.
    const bool pressed = pointer.valid && pointer.leftButtonDown && !m_wasDown;
    m_wasDown = pointer.valid && pointer.leftButtonDown;
    // A press over one of our windows comes as our own event, which the filter handles.
    if (pressed && isVisible() && !QApplication::widgetAt(pointer.position))
        hidden();
}

bool PIPOperateAlertWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A click anywhere else in the application closes the tip and goes on as it was.
    if (event->type() == QEvent::MouseButtonRelease && isVisible()) {
        QWidget* target = qobject_cast<QWidget*>(watched);
        // The tip itself and its children are left out, so a click on the text does nothing and
        // the button keeps its own handler. Receivers that are not widgets, such as the native
        // window that sees the release first, fail the cast and are passed over.
        if (target && target != m_close && !isAncestorOf(target) && target != this)
            hidden();
    }
    return false;
}
