/*
 * Keeps the equaliser, pitch shifter and noise suppressors on one sample rate. No function here
 * takes the mutex, so a caller's guard() must already cover the call.
 */
#include "Core/Audio/VEAudioEffectManager.h"

VEAudioEffectManager& VEAudioEffectManager::defaultManager()
{
    static VEAudioEffectManager instance;
    return instance;
}

VEAudioEffectManager::VEAudioEffectManager()
{
    m_voiceShift.setSampleRate(m_sampleRate);
    m_voiceShift.setChannels(1);
    m_voiceShift.setTones(-12);
    m_denoise.setSampleRate(m_sampleRate);
    initTenEqFilter();
}

void VEAudioEffectManager::initTenEqFilter()
{
    m_channels = 1;
    m_eq.initTenEqFilter();
    // The equaliser's own init went back to 44100 Hz, so any other rate has to be applied again.
    if (m_sampleRate != 44100)
        m_eq.setSampleRate(m_sampleRate);
}

void VEAudioEffectManager::setSampleRate(int32_t sampleRate)
{
    m_sampleRate = sampleRate;
    m_voiceShift.setSampleRate(sampleRate);
    m_eq.setSampleRate(sampleRate);
    m_denoise.setSampleRate(sampleRate);
}

void VEAudioEffectManager::setPitchChannels(int32_t channels)
{
    if (channels != m_voiceShift.channels())
        m_voiceShift.setChannels(channels);
}
