#pragma once
// The formatter of the time field "00:00:00:00": a whole number's decimal
// digits are laid into the hour, minute, second and frame pairs from the
// right; typed text becomes the number again once its separators are dropped;
// only digits and ":" may be typed.

#include <QString>
#include <QValidator>

#include <optional>

class VETimeFormatter : public QValidator {
    Q_OBJECT
public:
    explicit VETimeFormatter(QObject* parent = nullptr);

    // The display text of a number; nothing without a template. Eight digits
    // fill the four pairs; a longer number shows the largest time.
    std::optional<QString> stringForObjectValue(qint64 value) const;
    // The number of a text: every ":" and ";" removed, then its leading
    // whole number (0 when none).
    static qint64 getObjectValue(const QString& text);
    // Empty text, or text made only of the valid characters.
    bool isPartialStringValid(const QString& text) const;

    const QString& formatString() const { return formatString_; }
    void setFormatString(const QString& format) { formatString_ = format; }
    const QString& validCharacterSet() const { return validCharacterSet_; }
    void setValidCharacterSet(const QString& characters) { validCharacterSet_ = characters; }

    State validate(QString& input, int& pos) const override;

private:
    void cf_commonInit();

    QString formatString_;
    QString validCharacterSet_;
};
