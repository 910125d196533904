// Rendering and measuring helpers the sound tests share: RMS, peak, the strongest frequency in a
// band, and the thump rate of a rhythmic signal.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sound/mixer.h"

namespace sound_test {

constexpr int kBlockSamples = 512;  // a typical device callback

// The mixer's next count samples, rendered block by block as a device would ask for them.
inline std::vector<float> Render(Mixer& mixer, int count) {
    std::vector<float> samples(static_cast<size_t>(count));
    for (int done = 0; done < count; done += kBlockSamples)
        RenderMix(mixer, samples.data() + done, std::min(kBlockSamples, count - done));
    return samples;
}

inline double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float sample : samples)
        sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

inline float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

// The frequency with the most energy between lowHz and highHz, in 1 Hz steps (Goertzel over a
// Hann window).
inline double StrongestFrequencyHz(const std::vector<float>& samples, int sampleRate, double lowHz,
                                   double highHz) {
    const size_t count = samples.size();
    std::vector<double> windowed(count);
    for (size_t i = 0; i < count; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                 static_cast<double>(count - 1));
        windowed[i] = hann * samples[i];
    }
    double bestHz = lowHz, bestPower = -1.0;
    for (double hz = lowHz; hz <= highHz; hz += 1.0) {
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / sampleRate);
        double previous = 0.0, beforePrevious = 0.0;
        for (double value : windowed) {
            const double next = value + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = next;
        }
        const double power = previous * previous + beforePrevious * beforePrevious -
                             coefficient * previous * beforePrevious;
        if (power > bestPower) {
            bestPower = power;
            bestHz = hz;
        }
    }
    return bestHz;
}

// The loudness contour at 1000 points a second: rectified and averaged over 5 ms, its mean
// removed.
constexpr double kEnvelopeRateHz = 1000.0;

inline std::vector<double> Envelope(const std::vector<float>& samples, int sampleRate) {
    const size_t step = static_cast<size_t>(sampleRate / 1000);
    const size_t span = 5 * step;
    std::vector<double> envelope;
    for (size_t start = 0; start + span <= samples.size(); start += step) {
        double sum = 0.0;
        for (size_t j = 0; j < span; ++j)
            sum += std::fabs(samples[start + j]);
        envelope.push_back(sum / static_cast<double>(span));
    }
    double mean = 0.0;
    for (double value : envelope)
        mean += value;
    mean /= static_cast<double>(envelope.size());
    for (double& value : envelope)
        value -= mean;
    return envelope;
}

// The beat of the loudness contour between 2 and 50 a second: its rate and how alike
// successive beats are (normalised autocorrelation, 1 for a perfect beat). The beat is the
// shortest repetition nearly as strong as the strongest, so a multiple of the period is not
// taken for it.
struct Beat {
    double rateHz;
    double regularity;
};

inline Beat MeasureBeat(const std::vector<float>& samples, int sampleRate) {
    const std::vector<double> envelope = Envelope(samples, sampleRate);
    constexpr size_t kShortestLag = 20, kLongestLag = 500;  // 50 down to 2 a second
    double energy = 0.0;
    for (double value : envelope)
        energy += value * value;
    std::vector<double> correlation(kLongestLag + 2, 0.0);
    for (size_t lag = kShortestLag - 1; lag <= kLongestLag + 1; ++lag) {
        double sum = 0.0;
        for (size_t i = 0; i + lag < envelope.size(); ++i)
            sum += envelope[i] * envelope[i + lag];
        correlation[lag] = sum / energy;
    }
    const double strongest = *std::max_element(correlation.begin() + kShortestLag,
                                               correlation.begin() + kLongestLag + 1);
    for (size_t lag = kShortestLag; lag <= kLongestLag; ++lag) {
        const bool peak =
            correlation[lag] >= correlation[lag - 1] && correlation[lag] >= correlation[lag + 1];
        if (peak && correlation[lag] >= 0.85 * strongest)
            return {kEnvelopeRateHz / static_cast<double>(lag), correlation[lag]};
    }
    return {0.0, strongest};
}

}  // namespace sound_test
