/*
 * Builds three text fields and two step buttons, and keeps typed and stepped values within a
 * clock's range. Focus entering a field reaches beginEditing through the event filter, which
 * records the field as the buttons' target. Typing runs through textDidChange and the buttons
 * through step, and both ask limitOf for the highest value. The field texts are the sole store of
 * the time: seconds() parses them and setSeconds rewrites them.
 */
#include "recorders/devices/TimerInputView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The field's leading digits, 0 when it starts with none.
int leadingNumber(const QString& text)
{
    // "07x" is read as 0, then 0 * 10 + 7 = 7, and stops at the x.
    int value = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

TimerInputView::TimerInputView(QWidget* parent) : QWidget(parent)
{
    // A QWidget subclass paints its style sheet's background only with this attribute set. The
    // object name below ties the frame rule to this widget, so its children do not get the border.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("TimerInputView"));
    setStyleSheet(QStringLiteral("#TimerInputView { background-color: #29272E; border: 1px solid #1A1A1A;"
                                 " border-radius: 4px; } QLineEdit { background: transparent; color: white; border: none; }"
                                 " QLabel { color: white; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 2, 2);
    row->setSpacing(2);
    const auto field = [this, row] {
        auto* tf = new QLineEdit(this);
        tf->setFixedWidth(24);
        tf->setAlignment(Qt::AlignCenter);
        // Only digits are taken, two at most.
        tf->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), tf));
        // QLineEdit has no signal for gaining focus, so the filter watches for the event.
        tf->installEventFilter(this);
        // textEdited is sent for the user's edits and not for setText, so the corrections in
        // textDidChange do not call it again.
        connect(tf, &QLineEdit::textEdited, this, [this, tf] { textDidChange(tf); });
        row->addWidget(tf);
        return tf;
    };
    m_hourTF = field();
    row->addWidget(new QLabel(QStringLiteral(":"), this));
    m_minTF = field();
    row->addWidget(new QLabel(QStringLiteral(":"), this));
    m_secTF = field();
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    m_upBtn = new QPushButton(QStringLiteral("▲"), this);
    m_downloadBtn = new QPushButton(QStringLiteral("▼"), this);
    for (QPushButton* b : {m_upBtn, m_downloadBtn}) {
        b->setFixedSize(16, 11);
        // Clicking a button leaves the keyboard focus in the field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; font-size: 8px; }"));
        buttons->addWidget(b);
    }
    row->addLayout(buttons);
    connect(m_upBtn, &QPushButton::clicked, this, [this] { upAction(); });
    connect(m_downloadBtn, &QPushButton::clicked, this, [this] { downAction(); });
    setSeconds(0);
}

qint64 TimerInputView::seconds() const
{
    // 01:02:05 gives 3600 + 120 + 5 = 3725; the hours are widened to 64 bits before the
    // multiplication.
    return qint64(leadingNumber(m_hourTF->text())) * 3600 + leadingNumber(m_minTF->text()) * 60 +
           leadingNumber(m_secTF->text());
}

void TimerInputView::setSeconds(qint64 seconds)
{
    // 3725 splits into 3725 / 3600 = 1, 125 / 60 = 2 and a remainder of 5, shown as 01, 02 and 05.
    const qint64 s = std::max<qint64>(0, seconds);
    m_hourTF->setText(twoDigits(s / 3600));
    m_minTF->setText(twoDigits((s % 3600) / 60));
    m_secTF->setText(twoDigits(s % 60));
}

bool TimerInputView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            beginEditing(field);
    return QWidget::eventFilter(watched, event);
}

void TimerInputView::beginEditing(QLineEdit* field)
{
    m_selectedTF = field;
    field->selectAll();
}

int TimerInputView::limitOf(const QLineEdit* field) const
{
    return field == m_hourTF ? 23 : 59;
}

void TimerInputView::textDidChange(QLineEdit* field)
{
    const QString text = field->text().left(2);
    // 24 typed as hours becomes 23, and 75 typed as minutes becomes 59. Text within the limit is
    // left untouched, so a single digit is not padded and the cursor does not jump while the user
    // types.
    if (leadingNumber(text) > limitOf(field))
        field->setText(twoDigits(limitOf(field)));
    else if (text != field->text())
        field->setText(text);
}

void TimerInputView::step(int delta)
{
    // The last field entered stays the target even after the focus has left it; the search by
    // focus serves while none has been recorded.
    QLineEdit* field = m_selectedTF;
    if (!field)
        for (QLineEdit* f : {m_hourTF, m_minTF, m_secTF})
            if (!field && f->hasFocus())
                field = f;
    if (!field)
        return;
    // Hours stop at 23 as typed ones do: a time of day has no 24th hour.
    const int value = std::clamp(leadingNumber(field->text()) + delta, 0, limitOf(field));
    // Stepping up from 59 stays at 59 and nothing carries into the neighbouring field.
    field->setText(twoDigits(value));
}

void TimerInputView::upAction()
{
    step(1);
}

void TimerInputView::downAction()
{
    step(-1);
}
