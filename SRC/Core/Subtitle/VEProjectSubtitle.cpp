/*
 * Holds a subtitle file's path, its parsed document and its text style, and converts path and
 * style to and from a dictionary. Loading goes through setFilePath, so reading a dictionary also
 * parses the file it names; the parsed document itself is not written back.
 */
#include "Core/Subtitle/VEProjectSubtitle.h"

#include "Core/Project/VAGeneral.h"
#include "Core/Project/VEPlistValue.h"

#include <cmath>

using namespace veplist;

VEProjectSubtitle::VEProjectSubtitle()
    : m_color(Qt::white)
    , m_alpha(1)
    , m_alignmentType(2)
{
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSizeF(30);
    m_font = font;
}

std::shared_ptr<VEProjectSubtitle> VEProjectSubtitle::initWithParameterDictionary(
    const std::optional<QVariantMap>& dictionary)
{
    // The constructor taking Zero is private, so make_shared cannot reach it.
    auto subtitle = std::shared_ptr<VEProjectSubtitle>(new VEProjectSubtitle(Zero{}));
    if (!dictionary)
        return subtitle;
    const QVariantMap& d = *dictionary;
    subtitle->setFilePath(stringValue(d.value(QStringLiteral("filePath"))));
    subtitle->m_color = VAGeneral::colorWithHexString(stringValue(d.value(QStringLiteral("color"))));
    const QString fontName = stringValue(d.value(QStringLiteral("fontName")));
    const double fontSize = doubleValue(d.value(QStringLiteral("fontSize")));
    // Without a font name no font is set and the stored size is ignored.
    if (!fontName.isEmpty()) {
        QFont font(fontName);
        // Sizes a font cannot take fall back to the font's own.
        if (fontSize > 0 && fontSize < 10000)
            font.setPointSizeF(fontSize);
        subtitle->m_font = font;
    }
    subtitle->m_alignmentType = intAt(d, "alignmentType");
    // Presence is tested, not value, so a stored 0 stays fully transparent.
    subtitle->m_alpha = d.contains(QStringLiteral("alphaValue")) ? floatAt(d, "alphaValue") : 1.0f;
    return subtitle;
}

QVariantMap VEProjectSubtitle::dictionaryOfParameter() const
{
    // The alignment is written as an unsigned 32-bit number, so -1 is saved as 4294967295.
    QVariantMap d{
        {QStringLiteral("fontSize"), m_font ? m_font->pointSizeF() : 0.0},
        {QStringLiteral("alignmentType"), static_cast<qulonglong>(static_cast<uint32_t>(m_alignmentType))},
        {QStringLiteral("alphaValue"), static_cast<double>(m_alpha)},
    };
    if (!m_filePath.isNull())
        d.insert(QStringLiteral("filePath"), m_filePath);
    if (m_color.isValid())
        d.insert(QStringLiteral("color"), VAGeneral::hexStringWithAlphaColor(m_color));
    if (m_font)
        d.insert(QStringLiteral("fontName"), m_font->family());
    return d;
}

void VEProjectSubtitle::setFilePath(const QString& value)
{
    m_filePath = value;
    // An empty path drops the earlier document.
    m_model = value.isEmpty() ? nullptr : YVSubtitle::subtitleInfoWithFilePath(value);
}

std::shared_ptr<VEProjectSubtitle> VEProjectSubtitle::copy() const
{
    // Both objects share one parsed document until either is given another file or model.
    return std::make_shared<VEProjectSubtitle>(*this);
}
