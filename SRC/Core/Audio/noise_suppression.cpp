/*
 * Reduces noise in a one-band signal, frame by frame, by scaling the bins of its spectrum.
 * denoise_init sizes the state, after which denoise_analyze updates the noise estimate and the
 * speech probability from a frame, and denoise_process filters a frame with them and rebuilds the
 * signal by overlap-add. For each frame the analysis has to run first if the filter is to use that
 * frame's noise. The two keep separate sample histories but share one spectrum buffer, so calls on
 * one handle must not overlap. Samples are floats on the 16-bit scale.
 */
#include "Core/Audio/noise_suppression.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>

namespace {

constexpr int kMaxAnalysis = 1024;
// The per-bin arrays have this fixed size. denoise_init accepts frames below kMaxAnalysis, so the
// largest transform is 1024 points with 513 bins, which just fits.
constexpr int kMaxBins = kMaxAnalysis / 2 + 1;
constexpr int kSimult = 3;
constexpr int kStartupShort = 50;
constexpr int kStartupLong = 200;
constexpr int kStartBand = 5;
constexpr int kHistBins = 1000;

constexpr float kQuantile = 0.25f;
constexpr float kQuantileFactor = 40.0f;
constexpr float kQuantileWidth = 0.01f;
constexpr float kLrtTimeAvg = 0.5f;
constexpr float kFeatureTimeAvg = 0.3f;
constexpr float kPriorUpdate = 0.1f;
constexpr float kNoiseUpdate = 0.9f;
constexpr float kSpeechUpdate = 0.99f;
constexpr float kProbRange = 0.2f;
constexpr float kPauseUpdate = 0.05f;
constexpr float kPriorSnrWeight = 0.98f;
constexpr float kGainMapLimit = 0.5f;
constexpr float kPriorWidth = 4.0f;

// Radix-2 complex FFT over a fixed length, with its twiddles and bit-reversal order.
class Fft {
public:
    // n must be a power of two, because the stages in run double from 2 up to n. The reversal
    // table mirrors the index bits: with n = 8, index 1 (001) maps to 4 (100).
    void setup(int n)
    {
        m_n = n;
        m_twiddle.resize(size_t(n / 2));
        for (int k = 0; k < n / 2; ++k)
            m_twiddle[size_t(k)] = std::polar(1.0f, float(-2.0 * M_PI * k / n));
        m_reverse.resize(size_t(n));
        int bits = 0;
        while ((1 << bits) < n)
            ++bits;
        for (int i = 0; i < n; ++i) {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                if (i & (1 << b))
                    r |= 1 << (bits - 1 - b);
            m_reverse[size_t(i)] = r;
        }
    }

    // In place; `inverse` conjugates the twiddles (no scaling).
    void run(std::complex<float>* x, bool inverse) const
    {
        for (int i = 0; i < m_n; ++i) {
            // Swapping only when r is larger exchanges each pair once; a second swap would undo
            // the first.
            const int r = m_reverse[size_t(i)];
            if (r > i)
                std::swap(x[i], x[r]);
        }
        for (int len = 2; len <= m_n; len <<= 1) {
            const int half = len / 2;
            // The table holds the twiddles of the full length, so shorter stages stride through
            // it: for 1024 points and len 4, the step is 256 and entries 0 and 256 are used.
            const int step = m_n / len;
            for (int start = 0; start < m_n; start += len) {
                for (int k = 0; k < half; ++k) {
                    std::complex<float> w = m_twiddle[size_t(k * step)];
                    if (inverse)
                        w = std::conj(w);
                    const std::complex<float> t = w * x[start + k + half];
                    x[start + k + half] = x[start + k] - t;
                    x[start + k] += t;
                }
            }
        }
    }

private:
    int m_n = 0;
    std::vector<std::complex<float>> m_twiddle;
    std::vector<int> m_reverse;
};

// Feature counts of one model window. updateFeatures fills them and extractModelParameters reads
// them, so the bin widths (0.1, 0.05 and 0.1) must agree in both places.
struct Histograms {
    std::array<int, kHistBins> lrt{};
    std::array<int, kHistBins> flatness{};
    std::array<int, kHistBins> difference{};
    void clear()
    {
        lrt.fill(0);
        flatness.fill(0);
        difference.fill(0);
    }
};

} // namespace

// The whole state of one stream. denoise_init assigns a fresh value over it, so a field with a
// default initialiser is reset without further code.
struct NsHandleT {
    int initFlag = 0;
    int sampleRate = 0;
    int frameLength = 0; // L
    int anaLength = 0;   // N
    int bins = 0;        // N / 2 + 1

    // Policy.
    float overdrive = 1.0f;
    float denoiseBound = 0.5f;
    bool gainMap = false;
    int aggressiveness = 0;

    std::vector<float> window;
    std::vector<float> analysisBuffer;
    std::vector<float> dataBuffer;
    std::vector<float> synthesisBuffer;
    Fft fft;
    // Scratch for both transforms: denoise_analyze and denoise_process each overwrite it.
    std::vector<std::complex<float>> spectrum;

    // Quantile noise estimation.
    std::array<float, kSimult * kMaxBins> lquantile{};
    // As in lquantile, the values of estimator j start at j * bins, not at j * kMaxBins.
    std::array<float, kSimult * kMaxBins> density{};
    std::array<int, kSimult> counter{};
    std::array<float, kMaxBins> quantile{};
    int updates = 0;

    // Estimates carried from frame to frame.
    std::array<float, kMaxBins> noise{};
    std::array<float, kMaxBins> noisePrev{};
    std::array<float, kMaxBins> magnPrevAnalyze{};
    std::array<float, kMaxBins> magnPrevProcess{};
    std::array<float, kMaxBins> logLrtTimeAvg{};
    std::array<float, kMaxBins> speechProb{};
    std::array<float, kMaxBins> smooth{};
    std::array<float, kMaxBins> magnAvgPause{};
    std::array<float, kMaxBins> snrLocPrior{};
    std::array<float, kMaxBins> snrLocPost{};
    std::array<float, kMaxBins> magn{};
    std::array<float, kMaxBins> filter{};
    float priorSpeechProb = 0.5f;
    // Index of the latest frame with energy; silent frames do not advance it, and the first
    // counted one is 0.
    int blockInd = -1;

    // Start-up noise model.
    float whiteNoiseLevel = 0;
    float pinkNoiseNumerator = 0;
    float pinkNoiseExp = 0;

    // Features: 0 flatness, 3 average LRT, 4 spectral difference,
    // 5 difference normalisation, 6 energy sum over the model window.
    std::array<float, 7> featureData{};
    float signalEnergy = 0;
    float sumMagn = 0;
    float energyIn = 0;
    bool frameSilent = false;

    // Feature model: thresholds of LRT, flatness, difference, then their weights.
    std::array<float, 6> priorModel{};
    // 0 stops the model updates, 1 allows one more window and then drops to 0, and 2 keeps
    // updating window after window.
    int modelUpdateFlag = 2;
    int modelWindow = 500;
    int modelCounter = 500;
    Histograms histograms;
};

namespace {

bool acceptedRate(int rate)
{
    static constexpr int rates[] = {8000, 16000, 32000, 44100, 48000, 88200, 96000, 192000};
    return std::find(std::begin(rates), std::end(rates), rate) != std::end(rates);
}

// Shifts a buffer of N left by L and appends the frame.
void updateBuffer(const float* frame, int L, int N, float* buffer)
{
    // The ranges can overlap, hence memmove. With N = 512 and L = 480, the last 32 samples move to
    // the front and the new frame follows them. A null frame appends silence.
    std::memmove(buffer, buffer + L, size_t(N - L) * sizeof(float));
    if (frame)
        std::memcpy(buffer + N - L, frame, size_t(L) * sizeof(float));
    else
        std::fill(buffer + N - L, buffer + N, 0.0f);
}

// Windowed forward transform of a buffer; returns the windowed energy.
float windowAndTransform(NsHandleT& s, const float* buffer)
{
    float energy = 0;
    for (int i = 0; i < s.anaLength; ++i) {
        const float v = s.window[size_t(i)] * buffer[i];
        s.spectrum[size_t(i)] = {v, 0.0f};
        energy += v * v;
    }
    if (energy > 0)
        s.fft.run(s.spectrum.data(), false);
    return energy;
}

// Tracks the lower quartile of each bin's log magnitude with three staggered estimators. A step up
// weighs 0.25 and a step down 0.75, so the value settles where about a quarter of the frames lie
// below it. Speech that comes and goes therefore moves it little, while steady noise sets it.
void quantileNoiseEstimate(NsHandleT& s, const float* logMagn)
{
    const int bins = s.bins;
    int lastOffset = 0;
    for (int j = 0; j < kSimult; ++j) {
        const int offset = j * bins;
        lastOffset = offset;
        const float norm = 1.0f / float(s.counter[size_t(j)] + 1);
        for (int i = 0; i < bins; ++i) {
            float& lq = s.lquantile[size_t(offset + i)];
            float& dens = s.density[size_t(offset + i)];
            // A low density means widely spread values and gets a larger step: density 4 gives 10,
            // while 1 or less gives the full 40.
            const float delta = dens > 1.0f ? kQuantileFactor / dens : kQuantileFactor;
            if (logMagn[i] > lq)
                lq += kQuantile * delta * norm;
            else
                lq -= (1.0f - kQuantile) * delta * norm;
            // A hit within 0.01 of the quantile feeds 1 / 0.02 = 50 into a running average of the
            // density. Misses leave the density as it is.
            if (std::fabs(logMagn[i] - lq) < kQuantileWidth)
                dens = (float(s.counter[size_t(j)]) * dens + 1.0f / (2.0f * kQuantileWidth)) * norm;
        }
        // A wrap restarts the step size but keeps the quantile. The following frame is weighed 1/2
        // instead of 1/201, so the estimator can follow changed noise again. Its result is
        // published only at this moment.
        if (s.counter[size_t(j)] >= kStartupLong) {
            s.counter[size_t(j)] = 0;
            if (s.updates >= kStartupLong)
                for (int i = 0; i < bins; ++i)
                    s.quantile[size_t(i)] = std::exp(s.lquantile[size_t(offset + i)]);
        }
        ++s.counter[size_t(j)];
    }
    // Until the estimators have cycled once, follow the most advanced one.
    if (s.updates < kStartupLong) {
        // The last estimator wraps on the first frame and again 200 frames later, just when this
        // branch ends, so publishing takes over without a gap.
        for (int i = 0; i < bins; ++i)
            s.quantile[size_t(i)] = std::exp(s.lquantile[size_t(lastOffset + i)]);
        ++s.updates;
    }
    for (int i = 0; i < bins; ++i)
        s.noise[size_t(i)] = s.quantile[size_t(i)];
}

// During start-up: blends the quantile estimate with a white and pink noise
// model fitted to the log spectrum from band kStartBand up.
void startupNoiseModel(NsHandleT& s, const float* logMagn)
{
    // Least-squares fit of log magnitude against log bin index. The intercept gives the pink noise
    // level and the negated slope its exponent, which is held between 0 and 1. Both are summed
    // over the blocks and averaged below.
    const int bins = s.bins;
    double sumLogI = 0, sumLogISquare = 0, sumLogMagn = 0, sumLogILogMagn = 0;
    for (int i = kStartBand; i < bins; ++i) {
        const double li = std::log(double(i));
        sumLogI += li;
        sumLogISquare += li * li;
        sumLogMagn += logMagn[i];
        sumLogILogMagn += li * logMagn[i];
    }
    s.whiteNoiseLevel += s.sumMagn / float(bins) * s.overdrive;
    const double count = double(bins - kStartBand);
    const double denom = sumLogISquare * count - sumLogI * sumLogI;
    if (denom != 0) {
        double num = (sumLogISquare * sumLogMagn - sumLogI * sumLogILogMagn) / denom;
        s.pinkNoiseNumerator += float(std::max(num, 0.0));
        double ex = (sumLogI * sumLogMagn - count * sumLogILogMagn) / denom;
        s.pinkNoiseExp += float(std::clamp(ex, 0.0, 1.0));
    }
    const float blocks = float(s.blockInd + 1);
    float parametricNum = 0, parametricExp = 0;
    if (s.pinkNoiseExp > 0) {
        // The averaged level is multiplied by the block count to match whiteNoiseLevel, which is
        // also a sum; the blend below divides either one by the count again.
        parametricNum = std::exp(s.pinkNoiseNumerator / blocks) * blocks;
        parametricExp = s.pinkNoiseExp / blocks;
    }
    for (int i = 0; i < bins; ++i) {
        float parametric;
        if (s.pinkNoiseExp == 0)
            parametric = s.whiteNoiseLevel;
        else
            parametric = parametricNum / std::pow(float(std::max(i, kStartBand)), parametricExp);
        float& n = s.noise[size_t(i)];
        // The weight moves from the model to the quantile estimate over 50 blocks: block 0 uses
        // the model alone, block 10 takes 80% model and 20% quantile. Bins below kStartBand take
        // the model value of that band.
        n = (n * float(s.blockInd) + parametric * float(kStartupShort - s.blockInd) / blocks) / float(kStartupShort);
    }
}

// Flatness is the geometric mean of the magnitudes over their arithmetic mean, without bin 0.
// Equal magnitudes give 1, and peaks lower it: 1 and 100 give 10 / 50.5, about 0.2. The result is
// smoothed into featureData[0].
void spectralFlatness(NsHandleT& s)
{
    const int bins = s.bins;
    float logSum = 0;
    for (int i = 1; i < bins; ++i) {
        if (s.magn[size_t(i)] <= 0) {
            s.featureData[0] -= kFeatureTimeAvg * s.featureData[0];
            return;
        }
        logSum += std::log(s.magn[size_t(i)]);
    }
    const float n = float(bins - 1);
    const float arithmetic = (s.sumMagn - s.magn[0]) / n;
    const float flatness = arithmetic > 0 ? std::exp(logSum / n) / arithmetic : 0.0f;
    s.featureData[0] += kFeatureTimeAvg * (flatness - s.featureData[0]);
}

void spectralDifference(NsHandleT& s)
{
    const int bins = s.bins;
    float avgPause = 0;
    for (int i = 0; i < bins; ++i)
        avgPause += s.magnAvgPause[size_t(i)];
    avgPause /= float(bins);
    const float avgMagn = s.sumMagn / float(bins);
    float covariance = 0, varPause = 0, varMagn = 0;
    for (int i = 0; i < bins; ++i) {
        const float dm = s.magn[size_t(i)] - avgMagn;
        const float dp = s.magnAvgPause[size_t(i)] - avgPause;
        covariance += dm * dp;
        varPause += dp * dp;
        varMagn += dm * dm;
    }
    covariance /= float(bins);
    varPause /= float(bins);
    varMagn /= float(bins);
    s.featureData[6] += s.signalEnergy;
    // What remains is the variance of the magnitudes that the average pause spectrum does not
    // explain. A frame shaped like the pauses comes out near 0, whatever its level.
    float difference = varMagn - covariance * covariance / (varPause + 0.0001f);
    // featureData[5] stays 0 until the first model window ends, and the small constant keeps the
    // division finite until then.
    difference /= s.featureData[5] + 0.0001f;
    s.featureData[4] += kFeatureTimeAvg * (difference - s.featureData[4]);
}

// The larger and the second histogram peak, as bin centre and weight.
void histogramPeaks(const std::array<int, kHistBins>& hist, float binSize, float& pos1, int& weight1, float& pos2,
                    int& weight2)
{
    // An empty histogram leaves both weights and positions at 0. On equal counts the earlier bin
    // stays first and the later one can become second. The two peaks may be neighbouring bins,
    // which is why the caller merges close ones.
    pos1 = pos2 = 0;
    weight1 = weight2 = 0;
    for (int i = 0; i < kHistBins; ++i) {
        const float mid = (float(i) + 0.5f) * binSize;
        if (hist[size_t(i)] > weight1) {
            weight2 = weight1;
            pos2 = pos1;
            weight1 = hist[size_t(i)];
            pos1 = mid;
        } else if (hist[size_t(i)] > weight2) {
            weight2 = hist[size_t(i)];
            pos2 = mid;
        }
    }
}

// Tunes the feature thresholds and weights from the histograms of one model window.
void extractModelParameters(NsHandleT& s)
{
    constexpr float binLrt = 0.1f, binFlat = 0.05f, binDiff = 0.1f;
    constexpr float rangeAvgLrt = 1.0f;
    constexpr float factor1 = 1.2f, factor2 = 0.9f;
    constexpr float thresPosFlat = 0.6f;
    constexpr float spacingFlat = 0.1f, spacingDiff = 0.2f;
    constexpr float peakWeightsFlat = 0.5f, peakWeightsDiff = 0.5f;
    constexpr float thresFluctLrt = 0.05f;
    constexpr float maxLrt = 1.0f, minLrt = 0.2f;
    constexpr float maxFlat = 0.95f, minFlat = 0.1f;
    constexpr float maxDiff = 1.0f, minDiff = 0.16f;
    const int thresWeight = int(0.3f * float(s.modelWindow)); // 150

    const Histograms& h = s.histograms;
    float avgLrt = 0, avgLrtCompl = 0, avgSquareLrt = 0;
    int countLow = 0, countAll = 0;
    for (int i = 0; i < kHistBins; ++i) {
        const float mid = (float(i) + 0.5f) * binLrt;
        // Only the first ten bins, with centres 0.05 to 0.95, enter the low average; the other two
        // averages cover the whole histogram.
        if (mid <= rangeAvgLrt) {
            avgLrt += float(h.lrt[size_t(i)]) * mid;
            countLow += h.lrt[size_t(i)];
        }
        avgLrtCompl += float(h.lrt[size_t(i)]) * mid;
        avgSquareLrt += float(h.lrt[size_t(i)]) * mid * mid;
        countAll += h.lrt[size_t(i)];
    }
    if (countLow > 0)
        avgLrt /= float(countLow);
    if (countAll > 0) {
        avgLrtCompl /= float(countAll);
        avgSquareLrt /= float(countAll);
    }
    const float fluctLrt = avgSquareLrt - avgLrt * avgLrtCompl;
    // A likelihood ratio that hardly fluctuates suggests noise alone, so the threshold goes to its
    // maximum. Otherwise it sits above the low average: 0.5 gives 0.6.
    s.priorModel[0] = fluctLrt < thresFluctLrt ? maxLrt : std::clamp(factor1 * avgLrt, minLrt, maxLrt);

    float pos1, pos2;
    int w1, w2;
    histogramPeaks(h.flatness, binFlat, pos1, w1, pos2, w2);
    // Peaks at 0.625 and 0.675 with weights 100 and 60 merge into weight 160 at 0.65. That passes
    // both the 150 and the 0.6 limit below, and the threshold becomes 0.9 x 0.65 = 0.585.
    if (std::fabs(pos2 - pos1) < spacingFlat && float(w2) > peakWeightsFlat * float(w1)) {
        w1 += w2;
        pos1 = 0.5f * (pos1 + pos2);
    }
    const bool useFlat = !(w1 < thresWeight || pos1 < thresPosFlat);
    if (useFlat)
        s.priorModel[1] = std::clamp(factor2 * pos1, minFlat, maxFlat);

    histogramPeaks(h.difference, binDiff, pos1, w1, pos2, w2);
    if (std::fabs(pos2 - pos1) < spacingDiff && float(w2) > peakWeightsDiff * float(w1)) {
        w1 += w2;
        pos1 = 0.5f * (pos1 + pos2);
    }
    // The difference feature also needs a fluctuating likelihood ratio. A rejected feature keeps
    // its old threshold but gets weight 0.
    const bool useDiff = !(fluctLrt < thresFluctLrt || w1 < thresWeight);
    if (useDiff)
        s.priorModel[2] = std::clamp(factor1 * pos1, minDiff, maxDiff);

    // The weights sum to 1: the likelihood ratio always counts, alone with 1 or with both others
    // at a third each.
    const float features = 1.0f + float(useFlat) + float(useDiff);
    s.priorModel[3] = 1.0f / features;
    s.priorModel[4] = float(useFlat) / features;
    s.priorModel[5] = float(useDiff) / features;
}

// Runs before speechProbability, so the likelihood ratio that enters the histogram here is still
// the one of the previous analysed frame.
void updateFeatures(NsHandleT& s)
{
    spectralFlatness(s);
    spectralDifference(s);
    if (s.modelUpdateFlag < 1)
        return;
    --s.modelCounter;
    // With a window of 500, the first 499 frames fill the histograms and the 500th evaluates them.
    // Values outside a histogram's range are dropped.
    if (s.modelCounter > 0) {
        auto add = [](std::array<int, kHistBins>& hist, float value, float binSize) {
            if (value >= 0 && value < binSize * float(kHistBins)) {
                const int bin = std::min(int(value / binSize), kHistBins - 1);
                ++hist[size_t(bin)];
            }
        };
        add(s.histograms.lrt, s.featureData[3], 0.1f);
        add(s.histograms.flatness, s.featureData[0], 0.05f);
        add(s.histograms.difference, s.featureData[4], 0.1f);
    } else {
        extractModelParameters(s);
        s.histograms.clear();
        s.modelCounter = s.modelWindow;
        if (s.modelUpdateFlag == 1) {
            s.modelUpdateFlag = 0;
        } else {
            s.featureData[6] /= float(s.modelWindow);
            // The mean energy of the window is averaged with the old normaliser, so one loud
            // window shifts the difference feature only halfway.
            s.featureData[5] = 0.5f * (s.featureData[6] + s.featureData[5]);
            s.featureData[6] = 0;
        }
    }
}

// Combines per-bin evidence with a frame-wide prior. The smoothed log likelihood ratio of each bin
// is averaged into one feature, the three features set the prior, and prior and ratio together
// give each bin's speech probability.
void speechProbability(NsHandleT& s)
{
    const int bins = s.bins;
    float lrtSum = 0;
    for (int i = 0; i < bins; ++i) {
        const float prior = s.snrLocPrior[size_t(i)];
        const float t1 = 1.0f + 2.0f * prior;
        const float t2 = 2.0f * prior / (t1 + 0.0001f);
        const float bessel = (s.snrLocPost[size_t(i)] + 1.0f) * t2;
        float& avg = s.logLrtTimeAvg[size_t(i)];
        // A prior SNR of 0 adds no evidence, so the average halves. A prior of 1 with a posterior
        // of 3 gives about 2.67 - 1.10 = 1.57.
        avg += kLrtTimeAvg * (bessel - std::log(t1) - avg);
        lrtSum += avg;
    }
    lrtSum /= float(bins);
    s.featureData[3] = lrtSum;

    const float threshLrt = s.priorModel[0], threshFlat = s.priorModel[1], threshDiff = s.priorModel[2];
    // Each indicator is 0.5 at its threshold and nears 1 for speech. The curve is twice as steep
    // on the noise side. Flatness has its sign turned round, because a flat spectrum points to
    // noise.
    float width = lrtSum < threshLrt ? 2.0f * kPriorWidth : kPriorWidth;
    const float indLrt = 0.5f * (std::tanh(width * (lrtSum - threshLrt)) + 1.0f);
    const float flat = s.featureData[0];
    width = flat > threshFlat ? 2.0f * kPriorWidth : kPriorWidth;
    const float indFlat = 0.5f * (std::tanh(width * (threshFlat - flat)) + 1.0f);
    const float diff = s.featureData[4];
    width = diff < threshDiff ? 2.0f * kPriorWidth : kPriorWidth;
    const float indDiff = 0.5f * (std::tanh(width * (diff - threshDiff)) + 1.0f);
    const float indicator = s.priorModel[3] * indLrt + s.priorModel[4] * indFlat + s.priorModel[5] * indDiff;

    s.priorSpeechProb += kPriorUpdate * (indicator - s.priorSpeechProb);
    // The floor of 0.01 keeps the odds below finite (about 98) and lets the prior recover when
    // speech starts.
    s.priorSpeechProb = std::clamp(s.priorSpeechProb, 0.01f, 1.0f);
    const float gainPrior = (1.0f - s.priorSpeechProb) / (s.priorSpeechProb + 0.0001f);
    for (int i = 0; i < bins; ++i) {
        // The cap at 80 keeps the exponential within the normal float range. With a prior of 0.5
        // and a ratio of 0, the probability is about 0.5.
        const float inv = gainPrior * std::exp(-std::min(s.logLrtTimeAvg[size_t(i)], 80.0f));
        s.speechProb[size_t(i)] = 1.0f / (1.0f + inv);
    }
}

// Replaces the noise of each bin with a recursive average of the previous frame's noise and the
// current magnitude. The quantile estimate that was in `noise` has by then served the SNR terms. A
// likely speech bin mostly keeps its old noise.
void updateNoise(NsHandleT& s)
{
    float gamma = kNoiseUpdate;
    for (int i = 0; i < s.bins; ++i) {
        const float pSpeech = s.speechProb[size_t(i)];
        const float pNoise = 1.0f - pSpeech;
        const float prev = s.noisePrev[size_t(i)];
        const float magn = s.magn[size_t(i)];
        // gamma still belongs to the bin below. If this bin needs another one, the smaller result
        // wins: with previous noise 10, magnitude 50, probability 0.5 and gamma going from 0.9 to
        // 0.99, the candidates are 12 and 10.2, and 10.2 is kept.
        const float tentative = gamma * prev + (1.0f - gamma) * (pNoise * magn + pSpeech * prev);
        const float previousGamma = gamma;
        gamma = pSpeech > kProbRange ? kSpeechUpdate : kNoiseUpdate;
        // Only bins that are probably noise feed the pause spectrum, which spectralDifference
        // compares with the next analysed frame.
        if (pSpeech < kProbRange)
            s.magnAvgPause[size_t(i)] += kPauseUpdate * (magn - s.magnAvgPause[size_t(i)]);
        if (gamma == previousGamma) {
            s.noise[size_t(i)] = tentative;
        } else {
            const float n = gamma * prev + (1.0f - gamma) * (pNoise * magn + pSpeech * prev);
            s.noise[size_t(i)] = std::min(n, tentative);
        }
    }
}

} // namespace

// Until denoise_init succeeds, denoise_analyze and denoise_process return without doing anything.
// The caller ends the handle with denoise_free.
NsHandleT* denoise_create()
{
    return new NsHandleT();
}

void denoise_free(NsHandleT* handle)
{
    delete handle;
}

// Picks the largest divisor of the block size between 32 and 1000, so that whole frames fill the
// block: 960 gives 960 and 1024 gives 512. When none exists, as for 1009, the result is 80 and
// does not divide the block.
int denoise_frame_length(int64_t count)
{
    for (int64_t L = std::min<int64_t>(count, 1000); L >= 32; --L)
        if (count % L == 0)
            return int(L);
    return 80;
}

int denoise_init(NsHandleT* s, int sampleRate, int frameLength)
{
    // A refusal leaves the handle as it was, including an earlier successful set-up.
    if (!s || !acceptedRate(sampleRate) || frameLength < 32 || frameLength >= kMaxAnalysis)
        return -1;
    *s = NsHandleT();
    s->sampleRate = sampleRate;
    s->frameLength = frameLength;
    int n = 64;
    // Takes the first power of two strictly above the frame: 480 gives 512, and 512 gives 1024.
    // The overlap is thus at least one sample and at most half the window, so rise and fall never
    // cross.
    while (n <= frameLength)
        n <<= 1;
    s->anaLength = n;
    s->bins = n / 2 + 1;

    // Sine rise and fall over the overlap of neighbouring windows, flat between.
    const int overlap = n - frameLength;
    s->window.assign(size_t(n), 1.0f);
    for (int i = 0; i < overlap; ++i) {
        // The window is applied before the transform and again at synthesis. Rise and fall are
        // sine and cosine of the same angle, so their squares add up to 1 and an unfiltered signal
        // keeps its level.
        const float w = float(std::sin(M_PI * (i + 0.5) / (2.0 * overlap)));
        s->window[size_t(i)] = w;
        s->window[size_t(n - 1 - i)] = w;
    }
    s->analysisBuffer.assign(size_t(n), 0.0f);
    s->dataBuffer.assign(size_t(n), 0.0f);
    s->synthesisBuffer.assign(size_t(n), 0.0f);
    s->spectrum.assign(size_t(n), {});
    s->fft.setup(n);

    s->lquantile.fill(8.0f);
    s->density.fill(0.3f);
    // The counters start at 66, 133 and 200, so one of the estimators wraps about every 67 frames.
    for (int j = 0; j < kSimult; ++j)
        s->counter[size_t(j)] = int(std::floor(float(kStartupLong) * float(j + 1) / float(kSimult)));
    s->smooth.fill(1.0f);
    s->logLrtTimeAvg.fill(0.5f);
    s->priorSpeechProb = 0.5f;
    s->featureData[0] = 0.5f;
    s->featureData[3] = 0.5f;
    s->featureData[4] = 0.5f;
    s->priorModel = {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f};
    s->modelUpdateFlag = 2;
    s->modelWindow = 500;
    s->modelCounter = 500;
    s->blockInd = -1;
    s->aggressiveness = 0;
    s->overdrive = 1.0f;
    s->denoiseBound = 0.5f;
    s->gainMap = false;
    s->initFlag = 1;
    return 0;
}

// Call it after denoise_init, which resets the policy to mode 0. A higher mode lowers the gain
// floor, so more noise is removed: 0.5 is about -6 dB and 0.125 about -18 dB. An unknown mode
// changes nothing.
int denoise_set_policy(NsHandleT* s, int mode)
{
    if (!s)
        return -1;
    switch (mode) {
    case 0: s->overdrive = 1.0f; s->denoiseBound = 0.5f; s->gainMap = false; break;
    case 1: s->overdrive = 1.0f; s->denoiseBound = 0.25f; s->gainMap = true; break;
    case 2: s->overdrive = 1.1f; s->denoiseBound = 0.125f; s->gainMap = true; break;
    case 3: s->overdrive = 1.25f; s->denoiseBound = 0.09f; s->gainMap = true; break;
    default: return -1;
    }
    s->aggressiveness = mode;
    return 0;
}

void denoise_analyze(NsHandleT* sp, const float* frame)
{
    if (!sp || sp->initFlag != 1)
        return;
    NsHandleT& s = *sp;
    updateBuffer(frame, s.frameLength, s.anaLength, s.analysisBuffer.data());
    const float energy = windowAndTransform(s, s.analysisBuffer.data());
    // A silent window enters the history but leaves all estimates alone; otherwise digital silence
    // would pull the noise estimate down.
    if (energy == 0)
        return;
    ++s.blockInd;

    std::array<float, kMaxBins> logMagn;
    float signalEnergy = 0, sumMagn = 0;
    for (int i = 0; i < s.bins; ++i) {
        const std::complex<float> c = s.spectrum[size_t(i)];
        const float power = std::norm(c);
        signalEnergy += power;
        // Adding 1 keeps the logarithm at 0 or above, even for an empty bin.
        s.magn[size_t(i)] = std::sqrt(power) + 1.0f;
        sumMagn += s.magn[size_t(i)];
        logMagn[size_t(i)] = std::log(s.magn[size_t(i)]);
    }
    s.signalEnergy = signalEnergy / float(s.bins);
    s.sumMagn = sumMagn;

    // The order matters: the start-up model blends into the noise just written here, the SNR terms
    // read the result, and features, speech probability and noise update build on each other.
    quantileNoiseEstimate(s, logMagn.data());
    if (s.blockInd < kStartupShort)
        startupNoiseModel(s, logMagn.data());

    for (int i = 0; i < s.bins; ++i) {
        // Last frame's SNR after its gain, which denoise_process left in `smooth`. It carries 98%
        // of the prior SNR and so damps jumps between frames. A magnitude of 30 over noise 10
        // gives a posterior SNR of about 2.
        const float previous = s.magnPrevAnalyze[size_t(i)] / (s.noisePrev[size_t(i)] + 0.0001f) * s.smooth[size_t(i)];
        const float magn = s.magn[size_t(i)], noise = s.noise[size_t(i)];
        s.snrLocPost[size_t(i)] = magn > noise ? magn / (noise + 0.0001f) - 1.0f : 0.0f;
        s.snrLocPrior[size_t(i)] = kPriorSnrWeight * previous + (1.0f - kPriorSnrWeight) * s.snrLocPost[size_t(i)];
    }
    updateFeatures(s);
    speechProbability(s);
    updateNoise(s);

    // Saved last, because the steps above still need the values of the previous frame.
    for (int i = 0; i < s.bins; ++i) {
        s.magnPrevAnalyze[size_t(i)] = s.magn[size_t(i)];
        s.noisePrev[size_t(i)] = s.noise[size_t(i)];
    }
}

void denoise_process(NsHandleT* sp, const float* const* in, int bands, float* const* out)
{
    // Only a single band is handled; on a refused call the output is not written.
    if (!sp || sp->initFlag != 1 || bands != 1 || !in || !out || !in[0] || !out[0])
        return;
    NsHandleT& s = *sp;
    const int L = s.frameLength, N = s.anaLength;
    // The input is copied before any output is written, so both may be the same buffer.
    updateBuffer(in[0], L, N, s.dataBuffer.data());
    const float energyIn = windowAndTransform(s, s.dataBuffer.data());

    // For a silent window nothing is added, but the tail of earlier windows still goes out below.
    if (energyIn > 0) {
        for (int i = 0; i < s.bins; ++i) {
            const float magn = std::abs(s.spectrum[size_t(i)]) + 1.0f;
            const float noise = s.noise[size_t(i)];
            const float previous = s.magnPrevProcess[size_t(i)] / (s.noisePrev[size_t(i)] + 0.0001f) * s.smooth[size_t(i)];
            const float current = magn > noise ? magn / (noise + 0.0001f) - 1.0f : 0.0f;
            const float prior = kPriorSnrWeight * previous + (1.0f - kPriorSnrWeight) * current;
            // A prior SNR of 3 with overdrive 1 gives gain 0.75, and a larger overdrive lowers it.
            // The floor leaves some noise in place rather than cutting bins to zero.
            float gain = prior / (s.overdrive + prior);
            gain = std::clamp(gain, s.denoiseBound, 1.0f);
            s.filter[size_t(i)] = gain;
            s.smooth[size_t(i)] = gain;
            s.magnPrevProcess[size_t(i)] = magn;
        }
        // Gains apply to both halves of the spectrum, so the result stays real.
        for (int i = 0; i < s.bins; ++i) {
            s.spectrum[size_t(i)] *= s.filter[size_t(i)];
            // Bins 0 and N / 2 have no mirror bin, so they are scaled only once.
            if (i > 0 && i < N / 2)
                s.spectrum[size_t(N - i)] *= s.filter[size_t(i)];
        }
        s.fft.run(s.spectrum.data(), true);
        const float scale = 1.0f / float(N);
        float energyOut = 0;
        for (int i = 0; i < N; ++i) {
            const float v = s.spectrum[size_t(i)].real() * scale;
            s.spectrum[size_t(i)] = {v, 0.0f};
            energyOut += v * v;
        }
        float factor = 1.0f;
        // After the first blocks, the level is corrected by how much energy the filter kept. A
        // gain of 0.9 would ask for factor 1.52, but is limited to 1 / 0.9 so the level does not
        // exceed the input. A gain of 0.3, if above the floor, gives 0.94. The speech prior blends
        // the two factors.
        if (s.gainMap && s.blockInd > kStartupLong) {
            float factor1 = 1.0f, factor2 = 1.0f;
            float gain = std::sqrt(energyOut / (energyIn + 1.0f));
            if (gain > kGainMapLimit) {
                factor1 = 1.0f + 1.3f * (gain - kGainMapLimit);
                if (gain * factor1 > 1.0f)
                    factor1 = 1.0f / gain;
            }
            if (gain < kGainMapLimit) {
                gain = std::max(gain, s.denoiseBound);
                factor2 = 1.0f - 0.3f * (kGainMapLimit - gain);
            }
            factor = s.priorSpeechProb * factor1 + (1.0f - s.priorSpeechProb) * factor2;
        }
        for (int i = 0; i < N; ++i)
            s.synthesisBuffer[size_t(i)] += factor * s.window[size_t(i)] * s.spectrum[size_t(i)].real();
    }
    // The first L samples are complete, since later windows start after them. Output lags input by
    // N - L samples, 32 for a frame of 480.
    for (int i = 0; i < L; ++i)
        out[0][i] = std::clamp(s.synthesisBuffer[size_t(i)], -32768.0f, 32767.0f);
    // Has to follow the output loop: it drops the samples just sent and appends zeros for the next
    // window to add to.
    updateBuffer(nullptr, L, N, s.synthesisBuffer.data());
}

int denoise_frame_length_of(const NsHandleT* s)
{
    return s ? s->frameLength : 0;
}

int denoise_analysis_length_of(const NsHandleT* s)
{
    return s ? s->anaLength : 0;
}

int denoise_bin_count_of(const NsHandleT* s)
{
    return s ? s->bins : 0;
}

int denoise_sample_rate_of(const NsHandleT* s)
{
    return s ? s->sampleRate : 0;
}

bool denoise_is_initialized(const NsHandleT* s)
{
    return s && s->initFlag == 1;
}

// The handle owns the array, which has denoise_analysis_length_of entries. Do not keep the pointer
// past denoise_init or denoise_free.
const float* denoise_window_of(const NsHandleT* s)
{
    return s ? s->window.data() : nullptr;
}
