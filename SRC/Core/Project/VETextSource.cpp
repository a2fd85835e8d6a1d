#include "Core/Project/VETextSource.h"

#include "Core/Project/VEPlistValue.h"
#include "Core/Project/VETextParameter.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace foundation::plistKeyLiterals;

using namespace veplist;

namespace {

// Widths beyond this are unbounded for any text a clip can hold; the layout
// engine's fixed-point numbers would overflow on FLT_MAX.
constexpr double kUnboundedWidth = 1.0e7;

// The resolution a text layout without a paint device measures at: Qt's
// default, the primary screen's logical resolution.
double layoutDotsPerInch()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

// The font that lays out one point of the canvas to one pixel. The layout
// runs without a paint device of its own resolution: on such a device the
// layout engine drops the font's letter spacing.
QFont canvasFont(const QFont& font)
{
    QFont scaled = font;
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * 72.0 / layoutDotsPerInch());
    return scaled;
}

Qt::Alignment qtAlignment(int64_t alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    case 3: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

} // namespace

VETextSource::VETextSource()
    : m_textParameter(std::make_shared<VETextParameter>())
{
    setDuration(4.0);
}

VETextSource::~VETextSource() = default;

void VETextSource::setTextParameter(std::shared_ptr<VETextParameter> value)
{
    m_textParameter = value ? std::move(value) : std::make_shared<VETextParameter>();
    markChanged();
}

bool VETextSource::sharesParts() const
{
    return VESource::sharesParts() || m_textParameter.use_count() > 1;
}

void VETextSource::readParameterDictionary(const foundation::PlistDictView& d, const QString& projectPath, bool fetchData)
{
    VESource::readParameterDictionary(d, projectPath, fetchData);
    if (const auto& older = readOlderParameters()) {
        setTextParameter(VETextParameter::initWithParameterDictionary(*older));
        m_textParameter->setIsSupportAnimationText(boolValue(older->value(QStringLiteral("isSupportAnimationText"))));
    } else {
        setTextParameter(VETextParameter::initWithParameterDictionary(d.dict(QStringLiteral("textParameter"))));
    }
    m_animationTextType = intAt(d, "animationTextType");
    m_text = stringValue(d.value(QStringLiteral("text")));
}

void VETextSource::putKindParameters(foundation::PlistDictWriter& d, KindPlace place) const
{
    VESource::putKindParameters(d, place);
    if (place == KindPlace::AfterAnimation) {
        d.insert("animationTextType"_plistKey, static_cast<qulonglong>(static_cast<uint32_t>(m_animationTextType)));
    } else if (place == KindPlace::AfterSubType) {
        if (!m_text.isNull())
            d.insert("text"_plistKey, m_text);
        d.insertDictionary("textParameter"_plistKey,
                           [this](foundation::PlistDictWriter& c) { textParameter()->putParameters(c); });
    }
}

std::shared_ptr<VESource> VETextSource::copy() const
{
    auto source = std::make_shared<VETextSource>();
    copySourceFieldsTo(*source);
    source->m_animationTextType = m_animationTextType;
    source->m_text = m_text;
    source->m_textParameter = textParameter()->copy();
    return source;
}

VETextAttributes VETextSource::fetchAtttributeWithScale(double scale, bool isBorderString) const
{
    const auto style = textParameter();
    VETextAttributes attributes;
    attributes.alignment = style->textAligment();
    attributes.lineSpacing = style->lineSpacing() * scale;
    if (style->textFont()) {
        attributes.font = *style->textFont();
        // A font sized in pixels has no point size to scale.
        if (attributes.font.pointSizeF() > 0)
            attributes.font.setPointSizeF(attributes.font.pointSizeF() * scale);
        else if (attributes.font.pixelSize() > 0)
            attributes.font.setPixelSize(std::max(1, qRound(attributes.font.pixelSize() * scale)));
    } else {
        attributes.font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        attributes.font.setPointSizeF(18 * scale);
    }
    attributes.foregroundColor = style->textColor().isValid() ? style->textColor() : QColor(Qt::transparent);
    attributes.strokeColor = style->outlineColor().isValid() ? style->outlineColor() : QColor(Qt::transparent);
    attributes.strokeWidth = isBorderString ? style->thickness() * 5 * scale * -0.3 : -0.0;
    attributes.kern = style->kern() * scale;
    attributes.underlineStyle = style->textAttributed() == 2 ? 1 : 0;
    return attributes;
}

QSizeF VETextSource::textSize(const QSizeF& size, double scale) const
{
    const QString text = m_text.isNull() ? QStringLiteral(" ") : m_text;
    return calculateRowHeight(text, fetchAtttributeWithScale(scale), size);
}

QSizeF VETextSource::textSizeWithScale(double scale) const
{
    const QSizeF atScale = textSize(QSizeF(FLT_MAX, FLT_MAX), scale);
    if (scale == 1.0)
        return atScale;
    // The reader draws the text at the canvas's own scale, where glyphs do not grow in
    // proportion to the size: a box measured only at another scale can be too narrow there,
    // and its last letter wraps onto a line below the box, which is not drawn.
    return atScale.expandedTo(textSize(QSizeF(FLT_MAX, FLT_MAX), 1.0) * scale);
}

namespace {

// The layout of a text as the canvas measures and draws it: one point of the
// canvas to one pixel, line ends as line separators, lines broken at
// characters inside the box; lines that would start below the box are left
// out. Answers the laid-out width and height.
QSizeF layoutCanvasText(QTextLayout& layout, const QString& text, const VETextAttributes& attributes,
                        const QSizeF& size, const QTextCharFormat* format = nullptr)
{
    QFont font = canvasFont(attributes.font);
    // Canvas pixels after every character, as the drawing spaces them.
    font.setLetterSpacing(QFont::AbsoluteSpacing, attributes.kern);
    font.setUnderline(attributes.underlineStyle == 1);

    // Line ends become line separators, which is what the layout breaks on.
    QString laidOut = text;
    laidOut.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    laidOut.replace(QLatin1Char('\r'), QChar::LineSeparator);

    layout.setText(laidOut);
    layout.setFont(font);
    QTextOption option(qtAlignment(attributes.alignment));
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    // Formats go in before the layout: setting them afterwards drops it.
    if (format) {
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = int(laidOut.size());
        range.format = *format;
        layout.setFormats({range});
    }

    const double boxWidth = std::clamp(size.width(), 0.0, kUnboundedWidth);
    const double boxHeight = size.height() > 0 ? size.height() : 0;
    double width = 0;
    double height = 0;
    layout.beginLayout();
    for (int line = 0;; ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLeadingIncluded(true);
        textLine.setLineWidth(boxWidth);
        const double top = line == 0 ? 0 : height + attributes.lineSpacing;
        // Lines that would start below the box are not laid out.
        if (line > 0 && top >= boxHeight) {
            textLine.setPosition(QPointF(0, 1.0e7));
            break;
        }
        textLine.setPosition(QPointF(0, top));
        height = top + textLine.height();
        width = std::max(width, textLine.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(width, height);
}

} // namespace

QSizeF VETextSource::calculateRowHeight(const QString& text, const VETextAttributes& attributes, const QSizeF& size)
{
    if (text.isEmpty())
        return QSizeF(1, 1);
    QTextLayout layout;
    const QSizeF laidOut = layoutCanvasText(layout, text, attributes, size);
    return QSizeF(std::ceil(laidOut.width()) + 1, std::ceil(laidOut.height()) + 1);
}

void VETextSource::drawText(QPainter& painter, const QString& text, const VETextAttributes& attributes,
                            const QRectF& rect)
{
    if (text.isEmpty())
        return;
    QTextCharFormat format;
    format.setForeground(attributes.foregroundColor);
    // A stroke width counts in hundredths of the font size; a negative one
    // fills and strokes, as the outline text is drawn.
    const double stroke = std::abs(attributes.strokeWidth) * attributes.font.pointSizeF() / 100.0;
    if (stroke > 0 && attributes.strokeColor.alpha() > 0)
        format.setTextOutline(QPen(attributes.strokeColor, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QTextLayout layout;
    layoutCanvasText(layout, text, attributes, rect.size(), &format);
    painter.save();
    painter.setClipRect(rect);
    layout.draw(&painter, rect.topLeft());
    painter.restore();
}
