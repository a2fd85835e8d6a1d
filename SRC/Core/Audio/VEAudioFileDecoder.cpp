#include "Core/Audio/VEAudioFileDecoder.h"

#include <mutex>

namespace {

std::mutex& makerMutex()
{
    static std::mutex mutex;
    return mutex;
}

VEAudioFileDecoder::Maker& installedMaker()
{
    static VEAudioFileDecoder::Maker maker;
    return maker;
}

std::unique_ptr<VEAudioFileDecoder> makeEngineDecoder()
{
    return nullptr;
}

} // namespace

std::unique_ptr<VEAudioFileDecoder> VEAudioFileDecoder::make()
{
    Maker maker;
    {
        std::lock_guard<std::mutex> lock(makerMutex());
        maker = installedMaker();
    }
    return maker ? maker() : makeEngineDecoder();
}

VEAudioFileDecoder::Maker VEAudioFileDecoder::setMaker(Maker maker)
{
    std::lock_guard<std::mutex> lock(makerMutex());
    Maker previous = std::move(installedMaker());
    installedMaker() = std::move(maker);
    return previous;
}
