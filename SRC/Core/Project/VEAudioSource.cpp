/*
 * Sets up and copies sound clips, lists the file extensions they accept, and works out how much
 * media a clip covers once speed changes are taken into account.
 */
#include "Core/Project/VEAudioSource.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"

VEAudioSource::VEAudioSource()
{
    setStartTime(0);
    audioRenderParameter()->setVolume(1.0f);
}

VEAudioSource::~VEAudioSource() = default;

QStringList VEAudioSource::supportedFileTypes()
{
    return {QStringLiteral("wav"),  QStringLiteral("mp3"), QStringLiteral("aac"), QStringLiteral("ac3"),
            QStringLiteral("aiff"), QStringLiteral("aif"), QStringLiteral("aifc"), QStringLiteral("caf"),
            QStringLiteral("m4a"),  QStringLiteral("snd"), QStringLiteral("au"),  QStringLiteral("atds")};
}

std::shared_ptr<VESource> VEAudioSource::copy() const
{
    auto source = std::make_shared<VEAudioSource>();
    copyPlaybackFieldsTo(*source);
    return source;
}

float VEAudioSource::durationWithoutPlaybackSpeed() const
{
    // The clip's end is mapped to media time and the trimmed start taken off: an end at 12 with a
    // trim of 2 gives 10.
    if (!keyFramesParameter()->speedArray().empty())
        return static_cast<float>(videoTimeForPlayTime(duration()) - trimLocation());
    return static_cast<float>(duration());
}
