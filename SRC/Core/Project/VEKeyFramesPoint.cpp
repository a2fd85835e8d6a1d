/*
 * Reads, writes and copies a key frame point together with its transform, tailor and audio parts.
 * Reading starts from default objects and fills them from the dictionary, with the same small
 * readers serving a part read alone and a part inside a point. Writing goes through putParameters,
 * which dictionaryOfParameter wraps to get a map, and a point calls the putParameters of its parts
 * for the nested dictionaries. The keys and text forms used on both sides must stay paired, or
 * saved values will not come back.
 */
#include "Core/Project/VEKeyFramesPoint.h"

#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEPlistValue.h"

using namespace foundation::plistKeyLiterals;

using namespace veplist;

namespace {

// The parts' readings into the part a point has already: a point read from
// a file fills its own parts in place of making each one twice.
void readPointTransform(VEKeyFramesTransform& transform, const foundation::PlistDictView& d)
{
    // Every field is assigned, so a key missing from `d` leaves what the reading helper returns
    // for it, not the default the part was made with. An empty dictionary may therefore give
    // another result than no dictionary at all.
    transform.anchor = platformPointAt(d, QStringLiteral("anchor"));
    transform.position = platformPointAt(d, QStringLiteral("position"));
    transform.scale = platformPointAt(d, QStringLiteral("scale"));
    transform.rotate = floatAt(d, "rotate");
    transform.opacity = floatAt(d, "opacity");
}

void readPointTailor(VEKeyFramesTailor& tailor, const foundation::PlistDictView& d)
{
    // The rectangle is in the engine's text form here, while a point's own "rect" uses the
    // platform form; the writers below keep the same split.
    tailor.tailor = engineRectAt(d, QStringLiteral("tailor"));
}

void readPointAudio(VEKeyFramesAudio& audio, const foundation::PlistDictView& d)
{
    audio.volume = floatAt(d, "volume");
}

// A part of a point that reads `d` when there is one, as its own reading
// makes it; the default part otherwise.
template <typename Part, typename Read>
void readPointPart(std::shared_ptr<Part>& part, const std::optional<foundation::PlistDictView>& d, const Read& read)
{
    // An existing part keeps its object and only its contents are replaced, so every holder of the
    // pointer sees the change. Call this only for a part the point holds alone, as one just made
    // does. The reset comes before the check of `d`, so no old value survives when there is
    // nothing to read.
    if (!part)
        part = std::make_shared<Part>();
    else
        *part = Part();
    if (d)
        read(*part, *d);
}

} // namespace

// ---- VEKeyFramesTransform ----------------------------------------------------

std::shared_ptr<VEKeyFramesTransform> VEKeyFramesTransform::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto transform = std::make_shared<VEKeyFramesTransform>();
    if (dictionary)
        readPointTransform(*transform, *dictionary);
    return transform;
}

void VEKeyFramesTransform::putParameters(foundation::PlistDictWriter& d) const
{
    // The text is a temporary that lives until the end of this statement, which is long enough for
    // insert to use its view; do not keep the view in a variable.
    d.insert("anchor"_plistKey, platformPointText(anchor).view());
    d.insert("opacity"_plistKey, opacity);
    d.insert("position"_plistKey, platformPointText(position).view());
    d.insert("rotate"_plistKey, rotate);
    d.insert("scale"_plistKey, platformPointText(scale).view());
}

QVariantMap VEKeyFramesTransform::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VEKeyFramesTransform> VEKeyFramesTransform::copy() const
{
    // The copy constructor carries over every member, so a field added to this part needs no
    // change here, though it does in the reader and in putParameters.
    return std::make_shared<VEKeyFramesTransform>(*this);
}

// ---- VEKeyFramesTailor -----------------------------------------------------------

std::shared_ptr<VEKeyFramesTailor> VEKeyFramesTailor::initWithParameterDictionary(
    const std::optional<foundation::PlistDictView>& dictionary)
{
    auto tailor = std::make_shared<VEKeyFramesTailor>();
    if (dictionary)
        readPointTailor(*tailor, *dictionary);
    return tailor;
}

void VEKeyFramesTailor::putParameters(foundation::PlistDictWriter& d) const
{
    // Inside a point this gives two levels of the same name: the point's "tailor" dictionary holds
    // a "tailor" rectangle text.
    d.insert("tailor"_plistKey, engineRectText(tailor).view());
}

QVariantMap VEKeyFramesTailor::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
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
    // Without a dictionary the volume keeps the default of the type.
    if (dictionary)
        readPointAudio(*audio, *dictionary);
    return audio;
}

void VEKeyFramesAudio::putParameters(foundation::PlistDictWriter& d) const
{
    d.insert("volume"_plistKey, volume);
}

QVariantMap VEKeyFramesAudio::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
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
    // The constructor has already made all three parts, so the early return below gives a complete
    // default point.
    auto point = std::make_shared<VEKeyFramesPoint>();
    if (!dictionary)
        return point;
    const foundation::PlistDictView& d = *dictionary;
    point->m_time = floatAt(d, "time");
    point->m_value = floatAt(d, "value");
    point->m_valuePoint = platformPointAt(d, QStringLiteral("point"));
    point->m_valueRect = platformRectAt(d, QStringLiteral("rect"));
    // Each part is read on its own: a point dictionary with "transform" but no "audio" gets its
    // transform from the file and a default audio part.
    readPointPart(point->m_transform, d.dict(QStringLiteral("transform")), readPointTransform);
    readPointPart(point->m_tailor, d.dict(QStringLiteral("tailor")), readPointTailor);
    readPointPart(point->m_audio, d.dict(QStringLiteral("audio")), readPointAudio);
    point->m_keyFramesPointType = intAt(d, "keyFramesPointType");
    return point;
}

void VEKeyFramesPoint::putParameters(foundation::PlistDictWriter& d) const
{
    // A point without an audio part writes a default one, so the key is there in any case and the
    // output has the same shape for each point. The tailor and transform parts follow the same
    // rule. The keys of a point are put in alphabetical order.
    d.insertDictionary("audio"_plistKey, [this](foundation::PlistDictWriter& c) {
        (m_audio ? *m_audio : VEKeyFramesAudio()).putParameters(c);
    });
    d.insert("keyFramesPointType"_plistKey, static_cast<qlonglong>(m_keyFramesPointType));
    d.insert("point"_plistKey, platformPointText(m_valuePoint).view());
    d.insert("rect"_plistKey, platformRectText(m_valueRect).view());
    d.insertDictionary("tailor"_plistKey, [this](foundation::PlistDictWriter& c) {
        (m_tailor ? *m_tailor : VEKeyFramesTailor()).putParameters(c);
    });
    d.insert("time"_plistKey, m_time);
    d.insertDictionary("transform"_plistKey, [this](foundation::PlistDictWriter& c) {
        (m_transform ? *m_transform : VEKeyFramesTransform()).putParameters(c);
    });
    d.insert("value"_plistKey, m_value);
}

QVariantMap VEKeyFramesPoint::dictionaryOfParameter() const
{
    return foundation::PlistDictWriter::map([this](foundation::PlistDictWriter& d) { putParameters(d); });
}

std::shared_ptr<VEKeyFramesPoint> VEKeyFramesPoint::copy() const
{
    // Copying with the copy constructor, as the parts do, would copy only the shared pointers, and
    // an edit to the copy's transform would then change this point too. The fields are therefore
    // set one by one, and a new field must be added here as well.
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->m_time = m_time;
    point->m_value = m_value;
    point->m_valuePoint = m_valuePoint;
    point->m_valueRect = m_valueRect;
    point->m_keyFramesPointType = m_keyFramesPointType;
    // A missing part becomes a default one, so the copy has all three parts even where this point
    // lacks one.
    point->m_transform = m_transform ? m_transform->copy() : std::make_shared<VEKeyFramesTransform>();
    point->m_tailor = m_tailor ? m_tailor->copy() : std::make_shared<VEKeyFramesTailor>();
    point->m_audio = m_audio ? m_audio->copy() : std::make_shared<VEKeyFramesAudio>();
    return point;
}
