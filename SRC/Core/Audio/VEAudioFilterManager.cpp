/*
 * Takes a block of interleaved samples through one clip's filters and then fits it to an output
 * buffer. The process methods take one snapshot from readSettings, run the enabled stages on the
 * caller's buffer and end with the volume; their longer overloads pass that same buffer to the
 * resample methods, which pick a route in convert. Stages that need 16-bit data borrow
 * shortScratch while convert borrows scratch, so the two intermediate buffers never collide.
 * Buffers and filters belong to the object and no lock here guards them, so blocks must come one
 * at a time.
 */
#include "Core/Audio/VEAudioFilterManager.h"

#include "Core/Audio/VEAudioDenoiseFilter.h"
#include "Core/Audio/VEAudioEQFilter.h"
#include "Core/Audio/VEAudioRechannelFilter.h"
#include "Core/Audio/VEAudioResampleFilter.h"
#include "Core/Audio/VEAudioVoiceShiftFilter.h"
#include "Core/Audio/VEAudioVolumeFilter.h"
#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <shared_mutex>

// ---- Sample conversions ---------------------------------------------------------

int16_t VEAudioFilterManager::floatToShort(float x)
{
    if (x < -1.0f)
        return -32768;
    // Maps -1..1 onto 0..65535; flipping the top bit then makes that scale signed. 1.0 gives 65535
    // and ends as 32767, -1.0 gives 0 and ends as -32768, and 0.0 gives 32767.5, is cut to 32767
    // and ends as -1.
    const auto t = static_cast<int64_t>((double(std::min(x, 1.0f)) + 1.0) * 32767.5);
    return static_cast<int16_t>(static_cast<uint16_t>(t) ^ 0x8000u);
}

// One divisor serves both signs, so -32768 becomes exactly -1.0 and 32767 stays just below 1.0.
float VEAudioFilterManager::shortToFloat(int16_t v)
{
    return float(v) / 32768.0f;
}

// Takes 127 as silence, which leaves 128 steps above it and 127 below, hence a scale for each
// side: 128 gives 256 and 0 gives -32767.
int16_t VEAudioFilterManager::byteToShort(uint8_t u)
{
    // 255 would give 128 * 256 = 32768, one more than int16_t holds, so it is capped.
    if (u >= 128)
        return static_cast<int16_t>(std::min((int(u) - 127) * 256, 32767));
    return static_cast<int16_t>(double(int(u) - 127) / 127.0 * 32767.0);
}

// Goes back to the zero of 127 and cuts off fractions: 256 gives 128 and -32767 gives 0. 32767
// gives 254.99 and so 254, which means a byte of 255 returns from a trip through 16 bits as 254.
uint8_t VEAudioFilterManager::shortToByte(int16_t v)
{
    if (v > 0)
        return static_cast<uint8_t>(double(v) / 32768.0 * 128.0 + 127.0);
    return static_cast<uint8_t>(double(v) / 32767.0 * 127.0 + 127.0);
}

// Uses the same divisor per side as eqFloatToShort uses as factor. -32768 lands slightly below
// -1.0.
float VEAudioFilterManager::shortToEqFloat(int16_t v)
{
    return v > 0 ? float(v) / 32768.0f : float(v) / 32767.0f;
}

// Clamps before scaling, since a boosted band can push a sample past full scale. 0.5 gives 16384,
// 1.0 gives 32768 and is capped at 32767, and -1.0 gives -32767, the lowest value returned.
int16_t VEAudioFilterManager::eqFloatToShort(float y)
{
    if (y > 0)
        return static_cast<int16_t>(std::min(std::min(y, 1.0f) * 32768.0f, 32767.0f));
    return static_cast<int16_t>(std::max(y, -1.0f) * 32767.0f);
}

// Both ends are reached exactly: 255 gives 128 / 128 = 1.0 and 0 gives -127 / 127 = -1.0.
float VEAudioFilterManager::byteToEqFloat(uint8_t u)
{
    return u >= 128 ? float(int(u) - 127) / 128.0f : float(int(u) - 127) / 127.0f;
}

// The clamp keeps the result in 0..255: 1.0 gives 255, 0.0 gives 127, and -1.0 or less gives 0.
// Without it an overshoot would leave the range of uint8_t, where the cast is undefined.
uint8_t VEAudioFilterManager::eqFloatToByte(float y)
{
    if (y > 0)
        return static_cast<uint8_t>(std::min(y, 1.0f) * 128.0f + 127.0f);
    return static_cast<uint8_t>(std::max(y, -1.0f) * 127.0f + 127.0f);
}

// ---- Construction -------------------------------------------------------------------

VEAudioFilterManager::VEAudioFilterManager() = default;

// Creates all the filters together, so in the other methods one non-null filter implies the rest.
VEAudioFilterManager::VEAudioFilterManager(std::shared_ptr<VESource> source) : m_source(std::move(source))
{
    m_sampleRate = 48000;
    m_channels = 2;
    // 48000 * 2 * 4 = 384000 bytes hold one second of stereo at four bytes a sample; conversions
    // up to that size need no allocation.
    m_cache.assign(size_t(m_sampleRate) * 2 * 4, 0);
    m_eqFilter = std::make_unique<VEAudioEQFilter>();
    m_denoiseFilter = std::make_unique<VEAudioDenoiseFilter>();
    m_voiceShiftFilter = std::make_unique<VEAudioVoiceShiftFilter>();
    m_eqFilter->setChannels(m_channels);
    m_eqFilter->setSampleRate(m_sampleRate);
    m_denoiseFilter->setChannels(m_channels);
    m_denoiseFilter->setSampleRate(m_sampleRate);
    m_voiceShiftFilter->setSampleRate(m_sampleRate);
    m_voiceShiftFilter->setChannels(m_channels);
    m_resampleFilter = std::make_unique<VEAudioResampleFilter>();
    m_resampleFilter->setSampleRate(m_sampleRate);
    m_resampleFilter->setChannels(m_channels);
    // Gets no channel count here because convert passes both counts with each call.
    m_reChannelFilter = std::make_unique<VEAudioRechannelFilter>();
    m_volumeFilter = std::make_unique<VEAudioVolumeFilter>();
    m_volumeFilter->setChannels(m_channels);
}

VEAudioFilterManager::~VEAudioFilterManager() = default;

// Setting the same clip again returns early and so keeps the filters' running state.
void VEAudioFilterManager::setSource(std::shared_ptr<VESource> source)
{
    if (source == m_source)
        return;
    m_source = std::move(source);
    clear();
}

// Has to match the blocks handed in: convert takes it as the input rate, and it is also the output
// rate when a caller passes 0.
void VEAudioFilterManager::setSampleRate(int32_t sampleRate)
{
    m_sampleRate = sampleRate;
    if (m_eqFilter)
        m_eqFilter->setSampleRate(sampleRate);
    if (m_denoiseFilter)
        m_denoiseFilter->setSampleRate(sampleRate);
    if (m_voiceShiftFilter)
        m_voiceShiftFilter->setSampleRate(sampleRate);
    if (m_resampleFilter)
        m_resampleFilter->setSampleRate(sampleRate);
}

// The process methods turn frames into samples with this count, so it must be right before the
// next block arrives.
void VEAudioFilterManager::setChannels(int32_t channels)
{
    const bool changed = channels != m_channels;
    m_channels = channels;
    if (m_eqFilter)
        m_eqFilter->setChannels(channels);
    if (m_denoiseFilter)
        m_denoiseFilter->setChannels(channels);
    // Left alone when the count is already right, so a repeated call does not disturb the pitch
    // shifter. The second test catches a filter whose own count differs although m_channels has
    // not changed.
    if (m_voiceShiftFilter && (changed || m_voiceShiftFilter->channels() != channels))
        m_voiceShiftFilter->setChannels(channels);
    if (m_resampleFilter)
        m_resampleFilter->setChannels(channels);
    if (m_volumeFilter)
        m_volumeFilter->setChannels(channels);
}

// Leaves the equaliser and m_lastPacktLength as they are, so both carry over to the new clip or
// position.
void VEAudioFilterManager::clear()
{
    if (m_voiceShiftFilter)
        m_voiceShiftFilter->clear();
    if (m_denoiseFilter)
        m_denoiseFilter->clear();
}

// ---- Settings -------------------------------------------------------------------------

VEAudioFilterManager::Settings VEAudioFilterManager::readSettings() const
{
    // Without a clip these defaults go back with valid false, and callers then skip their stage.
    Settings s;
    if (!m_source)
        return s;
    // Declared before the lock and therefore destroyed after it, so the project outlives its own
    // lock even if this is the last reference.
    const std::shared_ptr<VEProject> project = m_source->project();
    // Stays empty for a clip without a project. Otherwise it is held until the return, and the
    // filters later work on the copy without holding it.
    std::shared_lock<std::shared_mutex> lock;
    if (project)
        lock = project->readLock();
    s.valid = true;
    // A source of another type keeps the defaults, with all three effects off, and only its level
    // counts.
    if (const auto* playback = dynamic_cast<const VEPlaybackSource*>(m_source.get())) {
        const VEAudioRenderParameter& p = *playback->audioRenderParameter();
        s.enableDenoise = p.enableDenoise();
        s.denoiseLevel = p.denoiseLevel();
        s.enableEQFilter = p.enableEQFilter();
        s.audioPeakEffectType = p.audioPeakEffectType();
        s.gains = p.gains();
        s.enablePitchShift = p.enablePitchShift();
        s.tones = p.appliedSemitones();
    }
    // Evaluated once, so a single gain covers the whole block and the caller has to move
    // m_currentTime on between blocks. A level of 0.5 and a project volume of 0.8 give 0.4.
    const double level = KeyValuesModel::fetchKeyValue(*m_source, KeyValuesModel::kAudioLevel, double(m_currentTime));
    const double master = project ? double(project->volume()) : 1.0;
    s.volumeRate = float(level * master);
    return s;
}

// Called before each equalised block because type and gains may have changed since the last one.
// Callers make sure m_eqFilter exists.
void VEAudioFilterManager::prepareEqualiser(const Settings& s)
{
    if (m_eqFilter->shouldInitEqFilter())
        m_eqFilter->initTenEqFilter();
    // Only the custom type uses the clip's ten gains; other types are passed on by number.
    if (s.audioPeakEffectType == VEAudioRenderParameter::kCustomEffectType)
        m_eqFilter->selectCoefients(s.gains);
    else
        m_eqFilter->setPeakEffectType(s.audioPeakEffectType);
}

// Returns the start of m_cache as count zeroed elements. The next call returns the same memory and
// may move it by growing, so only one result can be in use at a time; convert takes at most one
// per conversion.
template <class T>
T* VEAudioFilterManager::scratch(int64_t count)
{
    const size_t bytes = size_t(count) * sizeof(T);
    if (m_cache.size() < bytes)
        m_cache.resize(bytes);
    std::memset(m_cache.data(), 0, bytes);
    return reinterpret_cast<T*>(m_cache.data());
}

// Unlike scratch, this leaves old samples in place, so a caller must write all count elements
// before reading them. The pointer holds until the next call, which may reallocate.
int16_t* VEAudioFilterManager::shortScratch(int64_t count)
{
    if (int64_t(m_shortCache.size()) < count)
        m_shortCache.resize(size_t(count));
    return m_shortCache.data();
}

// ---- 16-bit stages ------------------------------------------------------------------

void VEAudioFilterManager::denoiseShort(const Settings& s, int16_t* samples, int64_t count)
{
    // count is samples over all channels, not frames. The switch is tested here, so
    // processShortSamples can call this unconditionally.
    if (s.enableDenoise && m_denoiseFilter)
        m_denoiseFilter->webrtcDenoiseProcessWithAudioBuffer(samples, uint64_t(count), s.denoiseLevel, m_channels);
}

void VEAudioFilterManager::eqShort(int16_t* samples, int64_t count)
{
    // Keeps the modulo below from dividing by zero.
    const int ch = std::max(m_channels, 1);
    // Interleaved samples take turns: with two channels, positions 0, 2, 4 go to channel 0 and 1,
    // 3, 5 to channel 1, so the channels are filtered as separate signals.
    for (int64_t i = 0; i < count; ++i)
        samples[i] = eqFloatToShort(m_eqFilter->doTenBandProcess(shortToEqFloat(samples[i]), int(i % ch)));
}

// Expects m_voiceShiftFilter to exist, which its callers ensure. The tones are set first so that a
// changed value already applies to this block.
void VEAudioFilterManager::pitchShort(const Settings& s, int16_t* samples, int64_t count)
{
    m_voiceShiftFilter->setTones(s.tones);
    m_voiceShiftFilter->applyVoiceShift(samples, samples, count);
}

void VEAudioFilterManager::processShortSamples(int16_t* samples, int64_t frames)
{
    // m_eqFilter stands for the whole chain here, which is why the pitch shifter is used below
    // without a test of its own.
    if (!samples || frames <= 0 || !m_eqFilter)
        return;
    const Settings s = readSettings();
    if (!s.valid)
        return;
    // The filter stages count samples while the volume stage counts frames: 480 stereo frames make
    // n = 960.
    const int64_t n = frames * m_channels;
    denoiseShort(s, samples, n);
    if (s.enableEQFilter) {
        prepareEqualiser(s);
        eqShort(samples, n);
    }
    if (s.enablePitchShift)
        pitchShort(s, samples, n);
    adjustShortVolumeSamples(samples, frames, s.volumeRate);
}

void VEAudioFilterManager::processFloatSamples(float* samples, int64_t frames)
{
    if (!samples || frames <= 0 || !m_eqFilter)
        return;
    const Settings s = readSettings();
    if (!s.valid)
        return;
    const int64_t n = frames * m_channels;
    const int ch = std::max(m_channels, 1);
    // The denoiser takes 16-bit samples, so this is the one stage that leaves float. The trip
    // clips the block to -1..1; with denoising off, louder samples go on to the equaliser
    // unclipped.
    if (s.enableDenoise) {
        int16_t* tmp = shortScratch(n);
        for (int64_t i = 0; i < n; ++i)
            tmp[i] = floatToShort(samples[i]);
        denoiseShort(s, tmp, n);
        for (int64_t i = 0; i < n; ++i)
            samples[i] = shortToFloat(tmp[i]);
    }
    if (s.enableEQFilter) {
        prepareEqualiser(s);
        for (int64_t i = 0; i < n; ++i)
            samples[i] = m_eqFilter->doTenBandProcess(samples[i], int(i % ch));
    }
    if (s.enablePitchShift) {
        m_voiceShiftFilter->setTones(s.tones);
        m_voiceShiftFilter->applyVoiceShiftFloat(samples, samples, n);
    }
    adjustFloatVolumeSamples(samples, frames, s.volumeRate);
}

void VEAudioFilterManager::processByteSamples(uint8_t* samples, int64_t frames)
{
    if (!samples || frames <= 0 || !m_eqFilter)
        return;
    const Settings s = readSettings();
    if (!s.valid)
        return;
    const int64_t n = frames * m_channels;
    const int ch = std::max(m_channels, 1);
    // Lends a stage a 16-bit copy of the block and writes the result back as bytes. Each use is a
    // complete trip, so denoising and pitch shift can share shortScratch: the first has finished
    // with it before the second asks.
    auto through16 = [&](auto stage) {
        int16_t* tmp = shortScratch(n);
        for (int64_t i = 0; i < n; ++i)
            tmp[i] = byteToShort(samples[i]);
        stage(tmp);
        for (int64_t i = 0; i < n; ++i)
            samples[i] = shortToByte(tmp[i]);
    };
    if (s.enableDenoise)
        through16([&](int16_t* tmp) { denoiseShort(s, tmp, n); });
    // Goes from bytes straight to float and back, without the 16-bit step between.
    if (s.enableEQFilter) {
        prepareEqualiser(s);
        for (int64_t i = 0; i < n; ++i)
            samples[i] = eqFloatToByte(m_eqFilter->doTenBandProcess(byteToEqFloat(samples[i]), int(i % ch)));
    }
    if (s.enablePitchShift)
        through16([&](int16_t* tmp) { pitchShort(s, tmp, n); });
    adjustByteVolumeSamples(samples, frames, s.volumeRate);
}

void VEAudioFilterManager::processData(QByteArray& data, int32_t dataType)
{
    if (m_channels <= 0 || data.isEmpty())
        return;
    // dataType doubles as the bytes per sample and must not be 0. With a value of 2 and two
    // channels, 3840 bytes are 3840 / 4 = 960 frames; bytes at the end that fill no frame stay as
    // they are.
    const int64_t frames = data.size() / (int64_t(dataType) * m_channels);
    // data() detaches a shared QByteArray, so other copies keep their samples. A type that matches
    // none of the three changes nothing.
    if (dataType == VEAudioDataTypeByte)
        processByteSamples(reinterpret_cast<uint8_t*>(data.data()), frames);
    else if (dataType == VEAudioDataTypeShort)
        processShortSamples(reinterpret_cast<int16_t*>(data.data()), frames);
    else if (dataType == VEAudioDataTypeFloat)
        processFloatSamples(reinterpret_cast<float*>(data.data()), frames);
}

// ---- Single stages -------------------------------------------------------------------

void VEAudioFilterManager::denoiseShortSamples(int16_t* samples, int64_t frames)
{
    Settings s = readSettings();
    // Overrides the clip's switch: called on its own, this stage runs whenever there is a clip, at
    // the clip's level.
    s.enableDenoise = s.valid;
    if (samples && s.valid)
        denoiseShort(s, samples, frames * m_channels);
}

void VEAudioFilterManager::denoiseFloatSamples(float* samples, int64_t frames)
{
    const int64_t n = frames * m_channels;
    if (!samples || n <= 0)
        return;
    int16_t* tmp = shortScratch(n);
    for (int64_t i = 0; i < n; ++i)
        tmp[i] = floatToShort(samples[i]);
    // Wants frames, as it multiplies by m_channels itself. It makes no call to shortScratch, so
    // tmp stays intact until it is copied back.
    denoiseShortSamples(tmp, frames);
    for (int64_t i = 0; i < n; ++i)
        samples[i] = shortToFloat(tmp[i]);
}

void VEAudioFilterManager::denoiseByteSamples(uint8_t* samples, int64_t frames)
{
    const int64_t n = frames * m_channels;
    if (!samples || n <= 0)
        return;
    int16_t* tmp = shortScratch(n);
    for (int64_t i = 0; i < n; ++i)
        tmp[i] = byteToShort(samples[i]);
    denoiseShortSamples(tmp, frames);
    for (int64_t i = 0; i < n; ++i)
        samples[i] = shortToByte(tmp[i]);
}

// Equalises even if the clip has the effect switched off, since enableEQFilter is tested only in
// the full chain.
void VEAudioFilterManager::eqFilterShortSamples(int16_t* samples, int64_t frames)
{
    const Settings s = readSettings();
    if (!samples || !s.valid || !m_eqFilter)
        return;
    prepareEqualiser(s);
    eqShort(samples, frames * m_channels);
}

void VEAudioFilterManager::eqFilterFloatSamples(float* samples, int64_t frames)
{
    const Settings s = readSettings();
    if (!samples || !s.valid || !m_eqFilter)
        return;
    prepareEqualiser(s);
    const int ch = std::max(m_channels, 1);
    for (int64_t i = 0; i < frames * m_channels; ++i)
        samples[i] = m_eqFilter->doTenBandProcess(samples[i], int(i % ch));
}

void VEAudioFilterManager::eqFilterByteSamples(uint8_t* samples, int64_t frames)
{
    const Settings s = readSettings();
    if (!samples || !s.valid || !m_eqFilter)
        return;
    prepareEqualiser(s);
    const int ch = std::max(m_channels, 1);
    for (int64_t i = 0; i < frames * m_channels; ++i)
        samples[i] = eqFloatToByte(m_eqFilter->doTenBandProcess(byteToEqFloat(samples[i]), int(i % ch)));
}

// Ignores enablePitchShift in the same way and shifts by the clip's semitones.
void VEAudioFilterManager::pitchShiftShortSamples(int16_t* samples, int64_t frames)
{
    const Settings s = readSettings();
    if (samples && s.valid && m_voiceShiftFilter)
        pitchShort(s, samples, frames * m_channels);
}

void VEAudioFilterManager::pitchShiftFloatSamples(float* samples, int64_t frames)
{
    const Settings s = readSettings();
    if (!samples || !s.valid || !m_voiceShiftFilter)
        return;
    m_voiceShiftFilter->setTones(s.tones);
    m_voiceShiftFilter->applyVoiceShiftFloat(samples, samples, frames * m_channels);
}

// Shifts a 16-bit copy, so the bytes are rounded once on the way back.
void VEAudioFilterManager::pitchShiftByteSamples(uint8_t* samples, int64_t frames)
{
    const int64_t n = frames * m_channels;
    if (!samples || n <= 0)
        return;
    int16_t* tmp = shortScratch(n);
    for (int64_t i = 0; i < n; ++i)
        tmp[i] = byteToShort(samples[i]);
    pitchShiftShortSamples(tmp, frames);
    for (int64_t i = 0; i < n; ++i)
        samples[i] = shortToByte(tmp[i]);
}

// In a chain without filters the block keeps its level.
void VEAudioFilterManager::adjustShortVolumeSamples(int16_t* samples, int64_t frames, float volumeRate)
{
    if (m_volumeFilter)
        m_volumeFilter->applyShortSamples(samples, frames, volumeRate);
}

void VEAudioFilterManager::adjustFloatVolumeSamples(float* samples, int64_t frames, float volumeRate)
{
    if (m_volumeFilter)
        m_volumeFilter->applyFloatSamples(samples, frames, volumeRate);
}

void VEAudioFilterManager::adjustByteVolumeSamples(uint8_t* samples, int64_t frames, float volumeRate)
{
    // 8-bit blocks follow the clip's level like the other types, around their zero of 127.
    if (!samples || volumeRate > 1.0f || volumeRate < 0.0f || volumeRate == 1.0f)
        return;
    const int64_t n = frames * m_channels;
    // lrint rounds where a plain cast would cut off. 227 at a rate of 0.5 gives 100 * 0.5 + 127 =
    // 177, and a rate of 0 gives 127 throughout. As the rate lies within 0..1 here, the result
    // cannot leave 0..255.
    for (int64_t i = 0; i < n; ++i)
        samples[i] = static_cast<uint8_t>(std::lrint(float(int(samples[i]) - 127) * volumeRate) + 127);
}

// ---- Conversion ---------------------------------------------------------------------

template <class T, class Resample, class Rechannel>
void VEAudioFilterManager::convert(const T* in, int64_t a, T* out, int64_t b, int32_t c, int32_t d,
                                   Resample resample, Rechannel rechannel)
{
    // a and b are input and output length in frames, c and d the output's channels and rate; the
    // input has the chain's own. Callers have already refused null pointers and values of zero or
    // less.
    const int32_t ch = m_channels;
    const int32_t r = m_sampleRate;
    if (c == ch && a == b && d == r) {
        // memmove allows the two buffers to overlap; if they are the same, the data is already in
        // place.
        if (static_cast<const void*>(in) != static_cast<const void*>(out))
            std::memmove(out, in, size_t(a * ch) * sizeof(T));
        return;
    }
    // Only the length differs, so a frames are fitted to b frames at the chain's own rate.
    if (c == ch && d == r) {
        m_resampleFilter->setChannels(ch);
        resample(in, a, out, b, r);
        return;
    }
    // Resampling runs at the smaller of the two channel counts, whichever order that takes. Mono
    // to stereo from 441 to 480 frames resamples one channel into 480 samples, then spreads them
    // over 960.
    if (a != b || d != r) {
        if (ch < c) {
            T* tmp = scratch<T>(b * ch);
            m_resampleFilter->setChannels(ch);
            resample(in, a, tmp, b, d);
            rechannel(tmp, ch, out, c, b);
        } else {
            // Also the route for equal channel counts with a new rate; rechannel then goes from ch
            // to ch.
            T* tmp = scratch<T>(a * c);
            rechannel(in, ch, tmp, c, a);
            // The filter still has the count of its last use, so each route sets it before
            // resampling.
            m_resampleFilter->setChannels(c);
            resample(tmp, a, out, b, d);
        }
        return;
    }
    // Length and rate match at this point, so a is the frame count on both sides.
    rechannel(in, ch, out, c, a);
}

void VEAudioFilterManager::resampleShortSamples(const int16_t* samples, int64_t frames, int16_t* outSamples,
                                                int64_t outFrames, int32_t outChannels, int32_t outSampleRate)
{
    // A chain without a rate leaves this at 0, which the next test refuses.
    if (outSampleRate == 0)
        outSampleRate = m_sampleRate;
    // A refused call reports nothing and leaves outSamples as it was. Testing m_resampleFilter
    // covers m_reChannelFilter too, since they are created together.
    if (!samples || !outSamples || frames <= 0 || outFrames <= 0 || outChannels <= 0 || outSampleRate <= 0 ||
        m_channels <= 0 || !m_resampleFilter)
        return;
    convert(samples, frames, outSamples, outFrames, outChannels, outSampleRate,
            [this](const int16_t* i, int64_t n, int16_t* o, int64_t m, int32_t rate) {
                m_resampleFilter->resampleShortSamples(i, n, o, m, rate);
            },
            [this](const int16_t* i, int32_t a, int16_t* o, int32_t b, int64_t f) {
                m_reChannelFilter->rechannelShortSamples(i, a, o, b, f);
            });
}

void VEAudioFilterManager::resampleFloatSamples(const float* samples, int64_t frames, float* outSamples,
                                                int64_t outFrames, int32_t outChannels, int32_t outSampleRate)
{
    if (outSampleRate == 0)
        outSampleRate = m_sampleRate;
    if (!samples || !outSamples || frames <= 0 || outFrames <= 0 || outChannels <= 0 || outSampleRate <= 0 ||
        m_channels <= 0 || !m_resampleFilter)
        return;
    // A block far longer than the one before is refused rather than stretched,
    // and it is the one the next block is measured by: the short head of a
    // clip that starts just before a block ends must not refuse every full
    // block after it, which left the whole clip silent.
    const bool refused = m_lastPacktLength != 0 && frames > 20 * int64_t(m_lastPacktLength);
    // Stored before the return, so a refused block counts as well. After 10 frames the limit is
    // 200 and a block of 512 is refused, but the next 512 are held against 20 * 512 = 10240 and
    // pass. With 0 stored, the first block always passes this test.
    m_lastPacktLength = int32_t(std::min<int64_t>(frames, INT32_MAX));
    if (refused)
        return;
    convert(samples, frames, outSamples, outFrames, outChannels, outSampleRate,
            [this](const float* i, int64_t n, float* o, int64_t m, int32_t rate) {
                m_resampleFilter->resampleFloatSamples(i, n, o, m, rate);
            },
            [this](const float* i, int32_t a, float* o, int32_t b, int64_t f) {
                m_reChannelFilter->rechannelFloatSamples(i, a, o, b, f);
            });
}

// Like the 16-bit version, this does not compare the block with the previous one; only the float
// version does.
void VEAudioFilterManager::resampleByteSamples(const uint8_t* samples, int64_t frames, uint8_t* outSamples,
                                               int64_t outFrames, int32_t outChannels, int32_t outSampleRate)
{
    if (outSampleRate == 0)
        outSampleRate = m_sampleRate;
    if (!samples || !outSamples || frames <= 0 || outFrames <= 0 || outChannels <= 0 || outSampleRate <= 0 ||
        m_channels <= 0 || !m_resampleFilter)
        return;
    convert(samples, frames, outSamples, outFrames, outChannels, outSampleRate,
            [this](const uint8_t* i, int64_t n, uint8_t* o, int64_t m, int32_t rate) {
                m_resampleFilter->resampleByteSamples(i, n, o, m, rate);
            },
            [this](const uint8_t* i, int32_t a, uint8_t* o, int32_t b, int64_t f) {
                m_reChannelFilter->rechannelByteSamples(i, a, o, b, f);
            });
}

void VEAudioFilterManager::processShortSamples(int16_t* samples, int64_t frames, int16_t* outSamples,
                                               int64_t outFrames, int32_t outChannels, int32_t outSampleRate)
{
    // Overwrites the caller's input with the processed sound, which the conversion then reads.
    processShortSamples(samples, frames);
    resampleShortSamples(samples, frames, outSamples, outFrames, outChannels ? outChannels : m_channels,
                         outSampleRate);
}

void VEAudioFilterManager::processFloatSamples(float* samples, int64_t frames, float* outSamples, int64_t outFrames,
                                               int32_t outChannels, int32_t outSampleRate)
{
    // The effects run even if the conversion then refuses the block, so filter state moves on
    // either way.
    processFloatSamples(samples, frames);
    resampleFloatSamples(samples, frames, outSamples, outFrames, outChannels ? outChannels : m_channels,
                         outSampleRate);
}

void VEAudioFilterManager::processByteSamples(uint8_t* samples, int64_t frames, uint8_t* outSamples,
                                              int64_t outFrames, int32_t outChannels)
{
    processByteSamples(samples, frames);
    // No rate is passed, so the default of 0 selects the chain's own.
    resampleByteSamples(samples, frames, outSamples, outFrames, outChannels ? outChannels : m_channels);
}

void VEAudioFilterManager::processData(QByteArray& data, QByteArray& outputData, int32_t outChannels,
                                       int32_t dataType)
{
    if (m_channels <= 0 || outChannels <= 0 || data.isEmpty())
        return;
    const int64_t frames = data.size() / (int64_t(dataType) * m_channels);
    // The size of outputData sets the target length and is not changed here, so the caller sizes
    // it beforehand. With a dataType of 2, 1920 bytes of mono are 960 frames. An empty output
    // gives 0 frames: the effects still run on data, but nothing is converted.
    const int64_t outFrames = outputData.size() / (int64_t(dataType) * outChannels);
    if (dataType == VEAudioDataTypeByte)
        processByteSamples(reinterpret_cast<uint8_t*>(data.data()), frames,
                           reinterpret_cast<uint8_t*>(outputData.data()), outFrames, outChannels);
    else if (dataType == VEAudioDataTypeShort)
        processShortSamples(reinterpret_cast<int16_t*>(data.data()), frames,
                            reinterpret_cast<int16_t*>(outputData.data()), outFrames, outChannels);
    else if (dataType == VEAudioDataTypeFloat)
        processFloatSamples(reinterpret_cast<float*>(data.data()), frames,
                            reinterpret_cast<float*>(outputData.data()), outFrames, outChannels);
}
