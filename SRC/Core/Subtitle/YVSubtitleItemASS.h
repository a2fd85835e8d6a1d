#pragma once
// One "Dialogue: " event of an ASS/SSA script: style and speaker names,
// margins, effect, and the font, flags and colour of each of its two lines
// as the override tags gave them.

#include "Core/Subtitle/YVSubtitleItem.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class YVSubtitleItemASS : public YVSubtitleItem {
public:
    QString style() const { return m_style; }
    void setStyle(const QString& value) { m_style = value; }
    QString name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    uint64_t marginL() const { return m_marginL; }
    void setMarginL(uint64_t value) { m_marginL = value; }
    uint64_t marginR() const { return m_marginR; }
    void setMarginR(uint64_t value) { m_marginR = value; }
    uint64_t marginV() const { return m_marginV; }
    void setMarginV(uint64_t value) { m_marginV = value; }
    QString effect() const { return m_effect; }
    void setEffect(const QString& value) { m_effect = value; }

    // Setting a font also sets bold (its full name holds "Bold" or
    // "Emphasized") and italic (it holds "Italic"); no font clears both.
    const std::optional<QFont>& textFont() const { return m_textFont; }
    void setTextFont(const std::optional<QFont>& value);
    bool bold() const { return m_bold; }
    void setBold(bool value) { m_bold = value; }
    bool italic() const { return m_italic; }
    void setItalic(bool value) { m_italic = value; }
    bool underline() const { return m_underline; }
    void setUnderline(bool value) { m_underline = value; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& value) { m_textColor = value; }

    const std::optional<QFont>& subTextFont() const { return m_subTextFont; }
    void setSubTextFont(const std::optional<QFont>& value);
    bool subBold() const { return m_subBold; }
    void setSubBold(bool value) { m_subBold = value; }
    bool subItalic() const { return m_subItalic; }
    void setSubItalic(bool value) { m_subItalic = value; }
    bool subUnderline() const { return m_subUnderline; }
    void setSubUnderline(bool value) { m_subUnderline = value; }
    QColor subTextColor() const { return m_subTextColor; }
    void setSubTextColor(const QColor& value) { m_subTextColor = value; }

private:
    QString m_style = QStringLiteral("*Default");
    QString m_name = QStringLiteral("NTP");
    uint64_t m_marginL = 0;
    uint64_t m_marginR = 0;
    uint64_t m_marginV = 0;
    QString m_effect;
    std::optional<QFont> m_textFont;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    QColor m_textColor;
    std::optional<QFont> m_subTextFont;
    bool m_subBold = false;
    bool m_subItalic = false;
    bool m_subUnderline = false;
    QColor m_subTextColor;
};
