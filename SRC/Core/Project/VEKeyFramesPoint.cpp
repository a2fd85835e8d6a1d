#include "Core/Project/VEKeyFramesPoint.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEPlistValue.h"

using namespace veplist;

// ---- VEKeyFramesTransform ----------------------------------------------------

std::shared_ptr<VEKeyFramesTransform> VEKeyFramesTransform::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto transform = std::make_shared<VEKeyFramesTransform>();
    if (!dictionary)
        return transform;
    const foundation::PlistDictView& d = *dictionary;
    transform->anchor = NSPointFromString(stringValue(d.value(QStringLiteral("anchor"))));
    transform->position = NSPointFromString(stringValue(d.value(QStringLiteral("position"))));
    transform->scale = NSPointFromString(stringValue(d.value(QStringLiteral("scale"))));
    transform->rotate = floatValue(d.value(QStringLiteral("rotate")));
    transform->opacity = floatValue(d.value(QStringLiteral("opacity")));
    return transform;
}

foundation::PlistDictBuilder VEKeyFramesTransform::parameterDictionary() const
{
    return {
        {QStringLiteral("anchor"), NSStringFromPoint(anchor)},
        {QStringLiteral("position"), NSStringFromPoint(position)},
        {QStringLiteral("scale"), NSStringFromPoint(scale)},
        {QStringLiteral("rotate"), rotate},
        {QStringLiteral("opacity"), opacity},
    };
}

QVariantMap VEKeyFramesTransform::dictionaryOfParameter() const
{
    const foundation::PlistDictBuilder::AsMap asMap;
    return parameterDictionary().toMap();
}

std::shared_ptr<VEKeyFramesTransform> VEKeyFramesTransform::copy() const
{
    return std::make_shared<VEKeyFramesTransform>(*this);
}

// ---- VEKeyFramesTailor -----------------------------------------------------------

std::shared_ptr<VEKeyFramesTailor> VEKeyFramesTailor::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto tailor = std::make_shared<VEKeyFramesTailor>();
    if (dictionary)
        tailor->tailor = rectValue(stringValue(dictionary->value(QStringLiteral("tailor"))));
    return tailor;
}

foundation::PlistDictBuilder VEKeyFramesTailor::parameterDictionary() const
{
    return {{QStringLiteral("tailor"), stringFromRect(tailor)}};
}

QVariantMap VEKeyFramesTailor::dictionaryOfParameter() const
{
    const foundation::PlistDictBuilder::AsMap asMap;
    return parameterDictionary().toMap();
}

std::shared_ptr<VEKeyFramesTailor> VEKeyFramesTailor::copy() const
{
    return std::make_shared<VEKeyFramesTailor>(*this);
}

// ---- VEKeyFramesAudio ------------------------------------------------------------

std::shared_ptr<VEKeyFramesAudio> VEKeyFramesAudio::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto audio = std::make_shared<VEKeyFramesAudio>();
    if (dictionary)
        audio->volume = floatValue(dictionary->value(QStringLiteral("volume")));
    return audio;
}

foundation::PlistDictBuilder VEKeyFramesAudio::parameterDictionary() const
{
    return {{QStringLiteral("volume"), volume}};
}

QVariantMap VEKeyFramesAudio::dictionaryOfParameter() const
{
    const foundation::PlistDictBuilder::AsMap asMap;
    return parameterDictionary().toMap();
}

std::shared_ptr<VEKeyFramesAudio> VEKeyFramesAudio::copy() const
{
    return std::make_shared<VEKeyFramesAudio>(*this);
}

// ---- VEKeyFramesPoint ----------------------------------------------------------

VEKeyFramesPoint::VEKeyFramesPoint()
    : m_transform(std::make_shared<VEKeyFramesTransform>())
    , m_tailor(std::make_shared<VEKeyFramesTailor>())
    , m_audio(std::make_shared<VEKeyFramesAudio>())
{
}

std::shared_ptr<VEKeyFramesPoint> VEKeyFramesPoint::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto point = std::make_shared<VEKeyFramesPoint>();
    if (!dictionary)
        return point;
    const foundation::PlistDictView& d = *dictionary;
    point->m_time = floatValue(d.value(QStringLiteral("time")));
    point->m_value = floatValue(d.value(QStringLiteral("value")));
    point->m_valuePoint = NSPointFromString(stringValue(d.value(QStringLiteral("point"))));
    point->m_valueRect = NSRectFromString(stringValue(d.value(QStringLiteral("rect"))));
    point->m_transform = VEKeyFramesTransform::initWithParameterDictionary(d.dict(QStringLiteral("transform")));
    point->m_tailor = VEKeyFramesTailor::initWithParameterDictionary(d.dict(QStringLiteral("tailor")));
    point->m_audio = VEKeyFramesAudio::initWithParameterDictionary(d.dict(QStringLiteral("audio")));
    point->m_keyFramesPointType = intValue(d.value(QStringLiteral("keyFramesPointType")));
    return point;
}

foundation::PlistDictBuilder VEKeyFramesPoint::parameterDictionary() const
{
    foundation::PlistDictBuilder d{
        {QStringLiteral("time"), m_time},
        {QStringLiteral("value"), m_value},
        {QStringLiteral("point"), NSStringFromPoint(m_valuePoint)},
        {QStringLiteral("rect"), NSStringFromRect(m_valueRect)},
        {QStringLiteral("keyFramesPointType"), static_cast<qlonglong>(m_keyFramesPointType)},
    };
    d.insert(QStringLiteral("transform"), (m_transform ? *m_transform : VEKeyFramesTransform()).parameterDictionary());
    d.insert(QStringLiteral("tailor"), (m_tailor ? *m_tailor : VEKeyFramesTailor()).parameterDictionary());
    d.insert(QStringLiteral("audio"), (m_audio ? *m_audio : VEKeyFramesAudio()).parameterDictionary());
    return d;
}

QVariantMap VEKeyFramesPoint::dictionaryOfParameter() const
{
    const foundation::PlistDictBuilder::AsMap asMap;
    return parameterDictionary().toMap();
}

std::shared_ptr<VEKeyFramesPoint> VEKeyFramesPoint::copy() const
{
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->m_time = m_time;
    point->m_value = m_value;
    point->m_valuePoint = m_valuePoint;
    point->m_valueRect = m_valueRect;
    point->m_keyFramesPointType = m_keyFramesPointType;
    point->m_transform = m_transform ? m_transform->copy() : std::make_shared<VEKeyFramesTransform>();
    point->m_tailor = m_tailor ? m_tailor->copy() : std::make_shared<VEKeyFramesTailor>();
    point->m_audio = m_audio ? m_audio->copy() : std::make_shared<VEKeyFramesAudio>();
    return point;
}
