/*
 * The setters store a flag or the length's kind, restyle the buttons concerned and call
 * updateViews(), which shows, stacks and sizes the sections from those members. The button actions
 * close over the same setters after resetting the pop-ups, so code and clicks take one path.
 * Nothing is computed until startTI() or duration() is asked, as doneAction() does before it calls
 * the handler. The constructor builds every child first and runs the setters last, since the
 * layout touches them all.
 */
#include "recorders/devices/RecordTimerWindow.h"

#include "recorders/RecorderText.h"
#include "recorders/devices/TimerInputView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/BasePopView.h"
#include "uikit/SystemColorManager.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <mutex>

namespace {

constexpr int kTimerWidth = 360;
constexpr int kTitleBar = 22;

QLabel* label(QWidget* parent, const QRect& geometry, int pixelSize, bool wrap)
{
    auto* l = new QLabel(parent);
    l->setGeometry(geometry);
    l->setWordWrap(wrap);
    // Wrapped labels are the descriptions, drawn dimmer: alpha 150 of 255 instead of 222.
    l->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); font-size: %2px; background: transparent;")
                         .arg(wrap ? 150 : 222)
                         .arg(pixelSize));
    return l;
}

QString rgba(const QColor& c, double alpha)
{
    // Takes alpha as 0 to 1 and writes it as 0 to 255, fraction dropped: 0.1 becomes 25.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(int(alpha * 255));
}

} // namespace

// The destructor is private, so callers cannot delete the shared panel through the pointer they
// get here.
RecordTimerWindow* RecordTimerWindow::window()
{
    // Made once per process, whichever thread asks first.
    static std::once_flag once;
    static RecordTimerWindow* shared = nullptr;
    std::call_once(once, [] { shared = new RecordTimerWindow; });
    return shared;
}

RecordTimerWindow::RecordTimerWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowCloseButtonHint)
{
    // By name: the class has no meta-object of its own, so a selector by class would match no widget
    // and the panel would keep the light ground under its white labels.
    setObjectName(QStringLiteral("RecordTimerWindow"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#RecordTimerWindow { background-color: #36353D; }"));
    setWindowTitle(QString());
    m_titleLbl = label(this, QRect(80, 1, kTimerWidth - 160, kTitleBar - 2), 13, false);
    m_titleLbl->setAlignment(Qt::AlignCenter);
    m_titleLbl->setText(recorderText("Schedule Recording"));

    // Each section is a title row with a body below it, inside one parent, so hiding the parent
    // hides both. updateViews() reads the heights given here back to stack the sections, but the y
    // of each body repeats its title's 44 and must change with it.
    m_startCTView = new QWidget(this);
    m_startCTTitleView = new QWidget(m_startCTView);
    m_startCTTitleView->setGeometry(0, 0, kTimerWidth, 44);
    m_startCTTitleLbl = label(m_startCTTitleView, QRect(20, 12, 200, 20), 14, false);
    m_startCTSwitch = new QPushButton(m_startCTTitleView);
    // The x of 0 is provisional: placeSwitch() moves the switch beside its title once the text is
    // known, and keeps this y.
    m_startCTSwitch->setGeometry(0, 12, 36, 20);
    m_startCTTimerView = new QWidget(m_startCTView);
    m_startCTTimerView->setGeometry(0, 44, kTimerWidth, 76);
    m_startTIInputView = new TimerInputView(m_startCTTimerView);
    m_startTIInputView->setGeometry(20, 0, 120, 28);
    m_startCTDescLbl = label(m_startCTTimerView, QRect(20, 34, kTimerWidth - 40, 36), 11, true);

    m_durationCrontrolView = new QWidget(this);
    m_durationCTTitleView = new QWidget(m_durationCrontrolView);
    m_durationCTTitleView->setGeometry(0, 0, kTimerWidth, 44);
    m_durationCrontrolTitleLbl = label(m_durationCTTitleView, QRect(20, 12, 200, 20), 14, false);
    m_durationCrontrolSwitch = new QPushButton(m_durationCTTitleView);
    m_durationCrontrolSwitch->setGeometry(0, 12, 36, 20);
    m_durationTimerView = new QWidget(m_durationCrontrolView);
    m_durationTimerView->setGeometry(0, 44, kTimerWidth, 84);
    m_customBtn = new QPushButton(recorderText("Custom"), m_durationTimerView);
    m_min30Btn = new QPushButton(recorderText("30 mins"), m_durationTimerView);
    m_min60Btn = new QPushButton(recorderText("60 mins"), m_durationTimerView);
    m_min30Btn->setGeometry(20, 0, 100, 30);
    m_min60Btn->setGeometry(130, 0, 100, 30);
    m_customBtn->setGeometry(240, 0, 100, 30);
    m_durationCrontrolDescLbl = label(m_durationTimerView, QRect(20, 38, kTimerWidth - 40, 40), 11, true);
    m_customTimeView = new QWidget(m_durationCrontrolView);
    // 128 is the 44 of the title row plus the 84 of the body above; updateViews() works out the
    // same sum again.
    m_customTimeView->setGeometry(0, 128, kTimerWidth, 44);
    m_hourPopView = new BasePopView(m_customTimeView);
    m_minPopView = new BasePopView(m_customTimeView);
    m_secPopView = new BasePopView(m_customTimeView);
    m_hourPopView->setGeometry(20, 4, 100, 30);
    m_minPopView->setGeometry(130, 4, 100, 30);
    m_secPopView->setGeometry(240, 4, 100, 30);

    m_doneView = new QWidget(this);
    m_doneView->resize(kTimerWidth, 60);
    m_doneBtn = new QPushButton(recorderText("Done"), m_doneView);
    m_doneBtn->setGeometry(kTimerWidth - 120, 14, 100, 32);
    const QColor main = SystemColorManager::systemColorManager().mainColor();
    m_doneBtn->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: rgba(255, 255, 255, 222);"
                                            " border-radius: 4px; }")
                                 .arg(main.name()));

    connect(m_startCTSwitch, &QPushButton::clicked, this, [this] { startCVOpenAction(); });
    connect(m_durationCrontrolSwitch, &QPushButton::clicked, this, [this] { durationOpenAction(); });
    connect(m_min30Btn, &QPushButton::clicked, this, [this] { min30Action(); });
    connect(m_min60Btn, &QPushButton::clicked, this, [this] { min60Action(); });
    connect(m_customBtn, &QPushButton::clicked, this, [this] { customAction(); });
    connect(m_doneBtn, &QPushButton::clicked, this, [this] { doneAction(); });

    styleSwitch(m_startCTSwitch, false);
    styleSwitch(m_durationCrontrolSwitch, false);
    m_startCTTitleLbl->setText(recorderText("Start Recording Time"));
    // Has to follow setText(), as the switch's place depends on the width of the text.
    placeSwitch(m_startCTTitleLbl, m_startCTSwitch);
    m_startCTDescLbl->setText(recorderText("When you set the start recording time, please do not quit Tavlo Editor."));
    m_durationCrontrolDescLbl->setText(
        recorderText("The recording will stop automatically when it reaches the scheduled recording length."));
    const QScreen* screen = this->screen();
    const float limit = menuHeightLimit(ui::visibleFrame(screen).height());
    for (BasePopView* pop : {m_hourPopView, m_minPopView, m_secPopView})
        pop->setMaxHeight(limit);
    m_hourPopView->setItems(popItems(24, recorderText("Hour"), recorderText("Hours")));
    m_minPopView->setItems(popItems(60, recorderText("Min"), recorderText("Mins")));
    m_secPopView->setItems(popItems(60, recorderText("Second"), recorderText("Seconds")));
    resize(kTimerWidth, 300);
    // These two need every child in place. The first also gives the length section its title and
    // places its switch; the second marks the 30-minute button. With both sections off the panel
    // ends up 22 + 44 + 60 = 126 high, replacing the 300 above.
    setStartControlEnabed(false);
    setControlType(Min30);
}

RecordTimerWindow::~RecordTimerWindow()
{
    // The pop-ups still exist here, as QWidget's destructor deletes the children only after this
    // body has run.
    resetPopViews();
}

float RecordTimerWindow::menuHeightLimit(double visibleHeight)
{
    // Half of what is left after 30 pixels, at most 400: a visible height of 800 gives 385, and
    // from 830 upwards the cap holds.
    return std::min((float(visibleHeight) - 30.0f) * 0.5f, 400.0f);
}

QStringList RecordTimerWindow::popItems(int count, const QString& one, const QString& many)
{
    QStringList items;
    // Item i stands for the value i, which lets setDuration() and duration() use an index as the
    // number itself. Both 0 and 1 take the singular: "0 Hour", "1 Hour", "2 Hours".
    for (int i = 0; i < count; ++i)
        items << QStringLiteral("%1 %2").arg(i).arg(i < 2 ? one : many);
    return items;
}

void RecordTimerWindow::placeSwitch(QLabel* label, QPushButton* button)
{
    // Measured in the font its style sheet gives it, not the one it had before it was polished.
    label->ensurePolished();
    const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
    // For a label at x = 20 with text 100 wide, the label becomes 102 wide and the switch goes to
    // x = 130.
    label->resize(width + 2, label->height());
    button->move(label->x() + width + 10, button->y());
}

// Changes the look only; whether a section is on is kept in the members that the setters write.
void RecordTimerWindow::styleSwitch(QPushButton* button, bool on)
{
    // The switch's look; "btn_switch_on" and "btn_switch_off" when the pictures are there.
    const QPixmap picture = ui::imageNamed(on ? QStringLiteral("btn_switch_on") : QStringLiteral("btn_switch_off"));
    button->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    const QColor main = SystemColorManager::systemColorManager().mainColor();
    // The radius is half the switch's height of 20, which makes its ends round.
    button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 10px; background-color: %1; }")
                              .arg(on ? main.name() : QStringLiteral("#55545C")));
    button->setProperty("switchOn", on);
}

void RecordTimerWindow::setStartControlEnabed(bool enabled)
{
    m_startControlEnabed = enabled;
    // Without the start section the length section is the only one, so it carries the general
    // title. The two texts differ in width, hence the switch is placed again.
    m_durationCrontrolTitleLbl->setText(enabled ? recorderText("Screen Recording Length") : recorderText("Schedule Recording"));
    placeSwitch(m_durationCrontrolTitleLbl, m_durationCrontrolSwitch);
    updateViews();
}

void RecordTimerWindow::setStartControlOpened(bool opened)
{
    m_startControlOpened = opened;
    styleSwitch(m_startCTSwitch, opened);
    // Comes after the member is set, as the layout is worked out from it.
    updateViews();
}

void RecordTimerWindow::setDurationControlOpened(bool opened)
{
    m_durationControlOpened = opened;
    styleSwitch(m_durationCrontrolSwitch, opened);
    updateViews();
}

void RecordTimerWindow::setControlType(quint64 type)
{
    // A value outside the enum is stored too: no button is then marked as chosen, and duration()
    // gives -1.
    m_controlType = type;
    const QColor main = SystemColorManager::systemColorManager().mainColor();
    const std::pair<QPushButton*, quint64> buttons[] = {{m_customBtn, Custom}, {m_min30Btn, Min30}, {m_min60Btn, Min60}};
    for (const auto& [button, kind] : buttons) {
        const bool chosen = kind == type;
        button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 4px; border: %1px solid %2;"
                                             " background-color: %3; color: rgba(255, 255, 255, %4); }")
                                  .arg(chosen ? 1 : 0)
                                  .arg(main.name())
                                  .arg(chosen ? rgba(main, 0.1) : rgba(Qt::white, 0.1))
                                  .arg(chosen ? 222 : 102));
        button->setProperty("chosen", chosen);
    }
    updateViews();
}

void RecordTimerWindow::setStartTI(qint64 seconds)
{
    m_startTIInputView->setSeconds(seconds);
}

qint64 RecordTimerWindow::startTI() const
{
    // Both flags count, because disabling the section leaves m_startControlOpened as it was.
    if (!m_startControlEnabed || !m_startControlOpened)
        return -1;
    return m_startTIInputView->seconds();
}

void RecordTimerWindow::setDuration(qint64 seconds)
{
    // Negative lengths become 0, and only the hours can be cut: 3725 selects 1, 2 and 5, while
    // 90000 (25 hours) selects 23, 0 and 0. Neither the kind nor the switch changes, so duration()
    // returns this time only when the section is on and set to Custom.
    const qint64 d = std::max<qint64>(0, seconds);
    m_hourPopView->setIndexOfSelected(quint64(std::min<qint64>(d / 3600, 23)));
    m_minPopView->setIndexOfSelected(quint64(std::min<qint64>((d % 3600) / 60, 59)));
    m_secPopView->setIndexOfSelected(quint64(std::min<qint64>(d % 60, 59)));
}

qint64 RecordTimerWindow::duration() const
{
    if (!m_durationControlOpened)
        return -1;
    switch (m_controlType) {
    case Min30: return 1800;
    case Min60: return 3600;
    case Custom:
        // Three zeros give 0, which a handler can tell apart from the -1 of a section switched
        // off.
        return qint64(m_hourPopView->indexOfSelected()) * 3600 + qint64(m_minPopView->indexOfSelected()) * 60 +
               qint64(m_secPopView->indexOfSelected());
    default: return -1;
    }
}

// doneAction() calls this before it reads duration(), so reset() must leave the selected items
// alone.
void RecordTimerWindow::resetPopViews()
{
    for (BasePopView* pop : {m_hourPopView, m_minPopView, m_secPopView})
        if (pop)
            pop->reset();
}

void RecordTimerWindow::startCVOpenAction()
{
    resetPopViews();
    // The negated member is the new state; the setter stores it, so the next click turns it back.
    setStartControlOpened(!m_startControlOpened);
}

void RecordTimerWindow::durationOpenAction()
{
    resetPopViews();
    setDurationControlOpened(!m_durationControlOpened);
}

void RecordTimerWindow::min30Action()
{
    resetPopViews();
    setControlType(Min30);
}

void RecordTimerWindow::min60Action()
{
    resetPopViews();
    setControlType(Min60);
}

void RecordTimerWindow::customAction()
{
    resetPopViews();
    // The row of pop-ups appears only while the length section is on, as it is whenever this
    // button can be clicked.
    setControlType(Custom);
}

void RecordTimerWindow::doneAction()
{
    resetPopViews();
    // Both are read before the handler runs, so a handler that sets the panel up anew cannot
    // change what it is given. The panel is hidden by then, and the handler may show it again.
    const qint64 start = startTI();
    const qint64 length = duration();
    hide();
    if (m_hander)
        m_hander(start, length);
}

void RecordTimerWindow::closeEvent(QCloseEvent* event)
{
    // The close button hides the panel; the panel itself lives on for the next schedule.
    event->ignore();
    resetPopViews();
    hide();
    // Closing reports through this handler alone and passes no times; "Done" in turn does not call
    // it.
    if (m_disapperHander)
        m_disapperHander();
}

void RecordTimerWindow::updateViews()
{
    // The kind is kept while the section is off, so switching it on again brings the custom row
    // back.
    const bool customShown = m_controlType == Custom && m_durationControlOpened;
    m_startCTView->setVisible(m_startControlEnabed);
    m_startCTTimerView->setVisible(m_startControlOpened);
    m_durationTimerView->setVisible(m_durationControlOpened);
    m_customTimeView->setVisible(customShown);
    // Heights follow the flags and not isVisible(), which is false for every child while the panel
    // itself is hidden.
    const int s = m_startControlEnabed
                      ? m_startCTTitleView->height() + (m_startControlOpened ? m_startCTTimerView->height() : 0)
                      : 0;
    // With everything open, s = 44 + 76 = 120 and l = 44 + 84 + 44 = 172; adding 60 for the bar
    // and 22 for the title makes a window 374 high.
    const int l = m_durationCTTitleView->height() + (m_durationControlOpened ? m_durationTimerView->height() : 0) +
                  (customShown ? m_customTimeView->height() : 0);
    const int d = m_doneView->height();
    // Top to bottom under the title: the start section, the length section, the bar with "Done".
    m_startCTView->setGeometry(0, kTitleBar, kTimerWidth, s);
    m_durationCrontrolView->setGeometry(0, kTitleBar + s, kTimerWidth, l);
    m_customTimeView->move(0, m_durationCTTitleView->height() + (m_durationControlOpened ? m_durationTimerView->height() : 0));
    m_doneView->move(0, kTitleBar + s + l);
    // The top edge stays where it was; the window grows or shrinks downwards.
    const QRect g = geometry();
    setGeometry(g.x(), g.y(), kTimerWidth, s + l + d + kTitleBar);
}
