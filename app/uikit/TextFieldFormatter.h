#pragma once
// The formatter of the numeric fields: switched to numbers only, it lets a
// text in, keystroke by keystroke, when it is made of digits and the extra
// characters (the point when there are none) and its leading whole number
// lies within the bounds, or can still reach them as more digits are typed.

#include <QString>
#include <QValidator>

#include <limits>

class TextFieldFormatter : public QValidator {
    Q_OBJECT
public:
    explicit TextFieldFormatter(QObject* parent = nullptr);

    void setIsOnlyNumber(bool onlyNumber) { isOnlyNumber_ = onlyNumber; }
    bool isOnlyNumber() const { return isOnlyNumber_; }
    void setSpecialChart(const QString& characters) { specialChart_ = characters; }
    const QString& specialChart() const { return specialChart_; }
    void setMinValue(qint64 value) { minValue_ = value; }
    qint64 minValue() const { return minValue_; }
    void setMaxValue(qint64 value) { maxValue_ = value; }
    qint64 maxValue() const { return maxValue_; }

    bool isPartialStringValid(const QString& text) const;
    State validate(QString& input, int& pos) const override;

    // The leading whole number of a text (optional sign, then digits), held
    // at the 64-bit limits; 0 when there is none.
    static qint64 leadingInteger(const QString& text, bool* onlyInteger = nullptr);
    // The leading decimal number of a text (optional sign, digits, one point); 0 when there is none.
    static double leadingDouble(const QString& text);

private:
    bool isOnlyNumber_ = false;
    QString specialChart_;
    qint64 minValue_ = std::numeric_limits<qint64>::min();
    qint64 maxValue_ = std::numeric_limits<qint64>::max();
};
