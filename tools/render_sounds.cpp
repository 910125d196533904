// Writes every event sound, and rotor scenes, as 16-bit mono WAV files for listening, and prints
// each one's peak and RMS. Usage: render_sounds [folder] (default build/sounds).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/mixer.h"

namespace {

// Every mixer here is set up at this rate and the WAV header declares it, so a count of
// kSampleRate samples is one second of sound.
constexpr int kSampleRate = 48000;
constexpr int kBlockSamples = 512;  // what a device callback typically asks for

// Indexed in main by the Sound value cast to an integer, so these names have to stay in the order
// of the Sound enumeration.
constexpr std::array<const char*, kSoundCount> kSoundNames = {
    "gun_burst",   "missile_launch",     "house_hit", "enemy_explosion", "player_hit",
    "lock_gained", "low_health_warning", "crash",     "shot_down",       "melt",
    "victory"};

// Appends the low byteCount bytes of value, lowest first; for example 0x12345678 with a count of 2
// appends 0x78, then 0x56.
void AppendLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int byteCount) {
    for (int i = 0; i < byteCount; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Builds the whole file in memory: a 44-byte header (RIFF, a 16-byte fmt chunk and the data
// chunk's header), then two bytes per sample.
bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: 4 bytes of WAVE, 8 + 16 for the fmt chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    AppendLittleEndian(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    AppendLittleEndian(bytes, 16, 4);
    AppendLittleEndian(bytes, 1, 2);  // PCM
    AppendLittleEndian(bytes, 1, 2);  // mono
    AppendLittleEndian(bytes, kSampleRate, 4);
    // Bytes per second: 48,000 frames of one 2-byte sample give 96,000; then a block align of 2
    // and 16 bits per sample.
    AppendLittleEndian(bytes, kSampleRate * 2, 4);
    AppendLittleEndian(bytes, 2, 2);
    AppendLittleEndian(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    AppendLittleEndian(bytes, dataBytes, 4);
    for (float sample : samples) {
        // Clamping first keeps a mix louder than full scale from wrapping around; 1.5 becomes
        // 32767, -1 becomes -32767, and 0.5 rounds 16383.5 up to 16384.
        const auto value =
            static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        // The unsigned cast keeps the two's-complement bits of the sample, written low byte first
        // as 16-bit PCM expects.
        AppendLittleEndian(bytes, static_cast<uint16_t>(value), 2);
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Fails on a short write or a failed close; the file is closed either way once it was opened.
    return std::fclose(file) == 0 && written;
}

// Appends count samples in pieces of at most kBlockSamples, as a device callback would pull them;
// 1300 samples render as 512, 512 and 276.
void Render(Mixer& mixer, std::vector<float>& samples, int count) {
    const size_t start = samples.size();
    samples.resize(start + static_cast<size_t>(count));
    for (int done = 0; done < count; done += kBlockSamples)
        RenderMix(mixer, samples.data() + start + done, std::min(kBlockSamples, count - done));
}

// Prints the duration, peak and RMS of the whole buffer before writing it; an empty buffer reports
// 0 s and an RMS of 0 instead of dividing by zero.
bool Save(const std::filesystem::path& folder, const std::string& name,
          const std::vector<float>& samples) {
    double sumOfSquares = 0.0;
    float peak = 0.0f;
    for (float sample : samples) {
        sumOfSquares += static_cast<double>(sample) * sample;
        peak = std::max(peak, std::fabs(sample));
    }
    const double rms =
        samples.empty() ? 0.0 : std::sqrt(sumOfSquares / static_cast<double>(samples.size()));
    std::printf("%-20s %6.2f s  peak %.3f  rms %.3f\n", name.c_str(),
                static_cast<double>(samples.size()) / kSampleRate, static_cast<double>(peak), rms);
    const auto path = folder / (name + ".wav");
    if (WriteWav(path, samples)) return true;
    std::fprintf(stderr, "render_sounds: cannot write %s\n", path.c_str());
    return false;
}

// The throttle from idle to full and back to cruise, then damaged, then shot down.
std::vector<float> RotorScene() {
    Mixer mixer;
    InitMixer(mixer, kSampleRate);
    std::vector<float> samples;
    // Each step holds for three seconds, so the scene lasts 18 seconds.
    const std::array<std::array<int16_t, 2>, 6> kSteps = {
        {{600, 100}, {0, 100}, {2000, 100}, {600, 100}, {600, 15}, {600, 0}}};
    for (const auto& step : kSteps) {
        SetRotor(mixer, step[0], step[1]);
        Render(mixer, samples, 3 * kSampleRate);
    }
    return samples;
}

// A busy moment: cruising rotor, gun bursts, a missile, a house and an enemy exploding.
std::vector<float> BattleScene() {
    Mixer mixer;
    InitMixer(mixer, kSampleRate);
    SetRotor(mixer, 600, 100);
    std::vector<float> samples;
    // One second of rotor alone before the first event.
    Render(mixer, samples, kSampleRate);
    // Each frame renders kSampleRate / 20 = 2400 samples; gun bursts start at frames 0, 7, ... 56,
    // nine in all, and the scene lasts four seconds.
    for (int frame = 0; frame < 60; ++frame) {  // three seconds of 50 ms frames
        if (frame % 7 == 0) StartSound(mixer, Sound::GunBurst);
        if (frame == 10) StartSound(mixer, Sound::MissileLaunch);
        if (frame == 16) StartSound(mixer, Sound::LockGained);
        if (frame == 22) StartSound(mixer, Sound::EnemyExplosion);
        if (frame == 30) StartSound(mixer, Sound::HouseHit);
        if (frame == 40) StartSound(mixer, Sound::PlayerHit);
        Render(mixer, samples, kSampleRate / 20);
    }
    return samples;
}

}  // namespace

int main(int argumentCount, char** arguments) {
    // A failure to create the folder is not reported here; it shows up as a write failure in Save.
    const std::filesystem::path folder = argumentCount > 1 ? arguments[1] : "build/sounds";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    // Each event sound gets a fresh mixer and exactly the length SoundLengthSamples gives it, so
    // no sound runs into the next.
    for (int index = 0; index < kSoundCount; ++index) {
        Mixer mixer;
        InitMixer(mixer, kSampleRate);
        const auto sound = static_cast<Sound>(index);
        StartSound(mixer, sound);
        std::vector<float> samples;
        Render(mixer, samples, SoundLengthSamples(sound, kSampleRate));
        // Save comes before && ok so that every sound is still written after a failure.
        ok = Save(folder, kSoundNames[static_cast<size_t>(index)], samples) && ok;
    }
    ok = Save(folder, "rotor_scene", RotorScene()) && ok;
    ok = Save(folder, "battle_scene", BattleScene()) && ok;
    return ok ? 0 : 1;
}
