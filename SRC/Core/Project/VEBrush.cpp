/*
 * Reads, writes and copies the drawing tool settings. VEBrush holds five VEBrushItem records and
 * passes loading, saving and copying on to them, while VESketchParameter stands alone with its own
 * keys. The two save differently: items write their numbers as texts with one decimal, the sketch
 * record writes them as numbers.
 */
#include "Core/Project/VEBrush.h"

#include "Core/Project/VAGeneral.h"
#include "Core/Project/VEPlistValue.h"

#include <cmath>
#include <cstdio>

using namespace foundation::plistKeyLiterals;

using namespace veplist;

namespace {

// Saving rounds: an opacity of 0.87 is stored as "0.9" and reads back as that. Infinity and NaN
// become "0.0".
QString oneDecimal(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", std::isfinite(v) ? v : 0.0);
    return QString::fromLatin1(buffer);
}

} // namespace

std::shared_ptr<VEBrushItem> VEBrushItem::initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary)
{
    auto item = std::make_shared<VEBrushItem>();
    // A new item starts as a usable tool of size 10 and opacity 1; these values are cleared so
    // that a missing dictionary gives a blank one.
    item->colorHexString = QString();
    item->size = 0;
    item->opacity = 0;
    if (!dictionary)
        return item;
    const foundation::PlistDictView& d = *dictionary;
    item->brushType = int64At(d, "brushType");
    item->colorHexString = stringValue(d.value(QStringLiteral("colorHexString")));
    item->size = floatAt(d, "size");
    item->opacity = floatAt(d, "opacity");
    return item;
}

QVariantMap VEBrushItem::dictionaryOfParameter() const
{
    QVariantMap d{
        {QStringLiteral("brushType"), QString::number(brushType)},
        {QStringLiteral("opacity"), oneDecimal(opacity)},
        {QStringLiteral("size"), oneDecimal(size)},
    };
    // A null text means no colour and leaves the key out; an empty but non-null text is still
    // written.
    if (!colorHexString.isNull())
        d.insert(QStringLiteral("colorHexString"), colorHexString);
    return d;
}

std::shared_ptr<VEBrushItem> VEBrushItem::copy() const
{
    // Copied field by field because the copy constructor would carry brushImageName along. A new
    // field has to be added here by hand.
    auto item = std::make_shared<VEBrushItem>();
    item->brushType = brushType;
    item->opacity = opacity;
    item->size = size;
    item->colorHexString = colorHexString;
    return item;
}

std::shared_ptr<VEBrush> VEBrush::initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary)
{
    auto brush = std::make_shared<VEBrush>();
    if (!dictionary)
        return brush;
    const foundation::PlistDictView& d = *dictionary;
    // Without a dictionary the five tools keep their defaults. With one, all five are replaced,
    // and a tool that gets no dictionary of its own ends up with size 0 and opacity 0.
    brush->m_pen = VEBrushItem::initWithParameterDictionary(d.dict(QStringLiteral("pen")));
    brush->m_pencil = VEBrushItem::initWithParameterDictionary(d.dict(QStringLiteral("pencil")));
    brush->m_eraser = VEBrushItem::initWithParameterDictionary(d.dict(QStringLiteral("eraser")));
    brush->m_marker = VEBrushItem::initWithParameterDictionary(d.dict(QStringLiteral("marker")));
    brush->m_brush = VEBrushItem::initWithParameterDictionary(d.dict(QStringLiteral("brush")));
    return brush;
}

QVariantMap VEBrush::dictionaryOfParameter() const
{
    // The tools are used without a null check: they are made with the brush, and both loading and
    // copying put a new item in their place.
    return {
        {QStringLiteral("pen"), pen()->dictionaryOfParameter()},
        {QStringLiteral("pencil"), pencil()->dictionaryOfParameter()},
        {QStringLiteral("eraser"), eraser()->dictionaryOfParameter()},
        {QStringLiteral("marker"), marker()->dictionaryOfParameter()},
        {QStringLiteral("brush"), brush()->dictionaryOfParameter()},
    };
}

std::shared_ptr<VEBrush> VEBrush::copy() const
{
    // The items are copied too, since sharing the pointers would let a change to one brush show in
    // the other.
    auto copy = std::make_shared<VEBrush>();
    copy->m_eraser = eraser()->copy();
    copy->m_pencil = pencil()->copy();
    copy->m_marker = marker()->copy();
    copy->m_brush = brush()->copy();
    copy->m_pen = pen()->copy();
    return copy;
}

std::shared_ptr<VESketchParameter> VESketchParameter::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    // Unlike VEBrushItem, a missing dictionary leaves the defaults here: size 32, black, opacity
    // 1.
    auto parameter = std::make_shared<VESketchParameter>();
    if (!dictionary)
        return parameter;
    const foundation::PlistDictView& d = *dictionary;
    // A text of fewer than six digits gives an invalid colour, not the default black, and
    // putParameters then leaves the key out.
    parameter->brushColor = VAGeneral::colorWithHexString(stringValue(d.value(QStringLiteral("brushColor"))));
    parameter->brushSize = floatAt(d, "brushSize");
    parameter->brushOpacity = floatAt(d, "brushOpacity");
    parameter->brushType = int64At(d, "brushType");
    return parameter;
}

void VESketchParameter::putParameters(foundation::PlistDictWriter& d) const
{
    // Alpha is part of the text, so opaque black is written as "#000000FF". brushOpacity is saved
    // separately and does not change it.
    if (brushColor.isValid())
        d.insert("brushColor"_plistKey, VAGeneral::hexStringWithAlphaColor(brushColor));
    d.insert("brushOpacity"_plistKey, brushOpacity);
    d.insert("brushSize"_plistKey, brushSize);
    d.insert("brushType"_plistKey, static_cast<qlonglong>(brushType));
}

QVariantMap VESketchParameter::dictionaryOfParameter() const
{
    // Built through putParameters, so the map and the file share one list of keys.
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VESketchParameter> VESketchParameter::copy() const
{
    return std::make_shared<VESketchParameter>(*this);
}
