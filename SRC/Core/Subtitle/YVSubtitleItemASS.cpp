/*
 * Sets the bold and italic flags of either text line from its font's full name; a flag set by hand
 * lasts until the next font is set.
 */
#include "Core/Subtitle/YVSubtitleItemASS.h"

#include "Core/Subtitle/SubtitleFonts.h"

namespace {

void flagsOfFont(const std::optional<QFont>& font, bool* bold, bool* italic)
{
    // The searches are case-sensitive: "bold" in lower case sets nothing.
    const QString name = font ? subtitlefonts::fullName(*font) : QString();
    *bold = name.contains(QLatin1String("Bold")) || name.contains(QLatin1String("Emphasized"));
    *italic = name.contains(QLatin1String("Italic"));
}

} // namespace

void YVSubtitleItemASS::setTextFont(const std::optional<QFont>& value)
{
    m_textFont = value;
    flagsOfFont(value, &m_bold, &m_italic);
}

void YVSubtitleItemASS::setSubTextFont(const std::optional<QFont>& value)
{
    m_subTextFont = value;
    flagsOfFont(value, &m_subBold, &m_subItalic);
}
