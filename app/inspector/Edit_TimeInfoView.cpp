/*
 * Edits a duration as text that is checked twice: the validator puts each proposed edit to
 * acceptsText, and commit parses the finished text again before storing it. currentValue_ is the
 * reference, and setCurrentValue clamps it and rewrites the field from it. Both bounds start at 0,
 * so setMaxValue must come before setCurrentValue or the value ends up as 0.
 */
#include "inspector/Edit_TimeInfoView.h"

#include "uikit/SystemFontManager.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

class TimeFormatter : public QValidator {
public:
    using QValidator::QValidator;
    qint64 minValue = std::numeric_limits<qint64>::min();
    qint64 maxValue = std::numeric_limits<qint64>::max();

    State validate(QString& text, int&) const override
    {
        // There is no Intermediate state: Qt drops an edit that is Invalid, and editingFinished
        // needs Acceptable input, which is why an empty field has to pass too.
        return Edit_TimeInfoView::acceptsText(text, minValue, maxValue) ? Acceptable : Invalid;
    }
};

// Needs at least three parts. An empty part counts as 0, and minutes may exceed 59: 00:90:00 is
// 5400 seconds, which a commit rewrites as 01:30:00.
qint64 secondsOfParts(const QStringList& parts)
{
    return parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60 + parts[2].toLongLong();
}

} // namespace

Edit_TimeInfoView::Edit_TimeInfoView(QWidget* parent)
    : QWidget(parent)
    , timeField_(new QLineEdit(this))
{
    resize(80, 24);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("timeInfoBackground"));
    setStyleSheet(QStringLiteral("#timeInfoBackground { background: #444444; border-radius: 4px; }"));
    timeField_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    timeField_->setFrame(false);
    timeField_->setValidator(new TimeFormatter(timeField_));
    connect(timeField_, &QLineEdit::editingFinished, this, [this] { commit(); });
    setEditEnabled(true);
    setCurrentValue(0);
}

// Fractions are cut off and negative values show as zero: 3725.9 gives 01:02:05.
QString Edit_TimeInfoView::textForSeconds(double seconds)
{
    const qint64 whole = seconds > 0 ? qint64(seconds) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600, 2, 10, QChar(u'0'))
        .arg(whole / 60 % 60, 2, 10, QChar(u'0'))
        .arg(whole % 60, 2, 10, QChar(u'0'));
}

bool Edit_TimeInfoView::acceptsText(const QString& text, qint64 minSeconds, qint64 maxSeconds)
{
    if (text.isEmpty())
        return true;
    if (text.size() > 8)
        return false;
    const QStringList parts = text.split(u':');
    if (parts.size() < 3 || parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() > 2)
        return false;
    static const QRegularExpression timeCharacters(QStringLiteral("^[0123456789:]*$"));
    if (!timeCharacters.match(text).hasMatch())
        return false;
    const qint64 seconds = secondsOfParts(parts);
    return seconds >= minSeconds && seconds <= maxSeconds;
}

void Edit_TimeInfoView::setMinValue(double value)
{
    minValue_ = value;
    // The cast relies on the constructor having installed a TimeFormatter. The current value is
    // not clamped again until the next setCurrentValue.
    static_cast<TimeFormatter*>(const_cast<QValidator*>(timeField_->validator()))->minValue = qint64(value);
}

void Edit_TimeInfoView::setMaxValue(double value)
{
    maxValue_ = value;
    static_cast<TimeFormatter*>(const_cast<QValidator*>(timeField_->validator()))->maxValue = qint64(value);
}

void Edit_TimeInfoView::setCurrentValue(double value)
{
    // Nested min and max stay defined when the bounds cross, which std::clamp does not.
    currentValue_ = std::min(std::max(value, minValue_), maxValue_);
    timeField_->setText(textForSeconds(currentValue_));
}

void Edit_TimeInfoView::setEditEnabled(bool enabled)
{
    timeField_->setReadOnly(!enabled);
    timeField_->setEnabled(enabled);
    timeField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: rgba(255, 255, 255, %1); }")
                                  .arg(enabled ? 222 : 153));
}

void Edit_TimeInfoView::commit()
{
    // The began report holds the value from before the typing, so the
    // owner's one undo step for the commit restores it.
    const double before = currentValue_;
    // An empty field splits into one part, so the previous value is put back, as it is for a time
    // above the maximum. A time below the minimum is raised to it by setCurrentValue.
    const QStringList parts = timeField_->text().split(u':');
    if (parts.size() == 3 && double(secondsOfParts(parts)) <= maxValue_)
        setCurrentValue(double(secondsOfParts(parts)));
    else
        setCurrentValue(currentValue_);
    if (updateHandle_) {
        updateHandle_(0, before);
        updateHandle_(2, currentValue_);
    }
}

void Edit_TimeInfoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    timeField_->setGeometry(rect().adjusted(6, 2, -4, -2));
}
