#pragma once
// Single-channel noise suppressor: the classic statistical suppressor in its
// floating-point form. Per frame it keeps a quantile estimate of the noise
// spectrum (with a white and pink noise model while it starts up), derives a
// speech probability from three features (a likelihood-ratio test, spectral
// flatness and spectral difference, each tuned by histograms over a model
// window), and applies a decision-directed Wiener gain with a floor, then
// resynthesises with windowed overlap-add.
//
// Frames are L samples; the analysis length N is the smallest power of two
// above L (64 to 1024), and consecutive analysis windows overlap by N - L.
// The window rises and falls as a sine over exactly that overlap, so the
// squared windows of neighbouring frames add to one and a signal the gain
// leaves alone comes out unchanged, delayed by N - L samples.

#include <cstdint>
#include <memory>
#include <vector>

struct NsHandleT;

// A new suppressor, not yet initialised.
NsHandleT* denoise_create();
void denoise_free(NsHandleT* handle);
// The largest L from 32 to 1000 that divides `count` exactly (L <= count); 80 when none does.
int denoise_frame_length(int64_t count);
// 0 on success, -1 for a rate outside 8000, 16000, 32000, 44100, 48000,
// 88200, 96000, 192000 Hz or a frame length outside 32..1023.
int denoise_init(NsHandleT* handle, int sampleRate, int frameLength);
// Modes 0 to 3 (gain floor 0.5, 0.25, 0.125, 0.09); -1 for any other.
int denoise_set_policy(NsHandleT* handle, int mode);
// Updates the noise and speech estimates with one frame of L samples.
void denoise_analyze(NsHandleT* handle, const float* frame);
// Suppresses one frame of L samples (one band: `bands` must be 1); output
// limited to the 16-bit range. `in` and `out` may be the same.
void denoise_process(NsHandleT* handle, const float* const* in, int bands, float* const* out);

// Facts of an initialised suppressor.
int denoise_frame_length_of(const NsHandleT* handle);
int denoise_analysis_length_of(const NsHandleT* handle);
int denoise_bin_count_of(const NsHandleT* handle);
int denoise_sample_rate_of(const NsHandleT* handle);
bool denoise_is_initialized(const NsHandleT* handle);
// The analysis window (N values).
const float* denoise_window_of(const NsHandleT* handle);
