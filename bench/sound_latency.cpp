// The delay from the frame that announces a sound to the first sample of it
// leaving the game: the device's callback picks the command up at its next
// buffer, and the buffer then plays. Opened as the window opens its device (48
// kHz, 512-sample buffers), on SDL's disk driver so that it runs anywhere.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "sound/audio_output.h"

namespace {

AudioOutput output;
std::atomic<int64_t> pushedAt{0};    // steady clock, microseconds
std::atomic<int64_t> renderedAt{0};  // when the callback first mixed the sound

int64_t NowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void OnAudio(void*, Uint8* stream, int length) {
    const int64_t pushed = pushedAt.load();
    FillAudio(output, reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
    if (pushed != 0 && renderedAt.load() == 0) renderedAt.store(NowMicroseconds());
}

}  // namespace

int main() {
    SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
    SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return 1;
    SDL_AudioSpec wanted = {};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = OnAudio;
    SDL_AudioSpec obtained = {};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return 1;
    InitAudioOutput(output, obtained.freq, 100, false);
    SDL_PauseAudioDevice(device, 0);
    std::vector<double> pickups;
    for (int i = 0; i < 200; ++i) {
        SDL_Delay(50 + i % 7);  // a frame, at every phase of the device's buffers
        renderedAt.store(0);
        pushedAt.store(NowMicroseconds());
        PushStartSound(output.queue, Sound::GunBurst);
        while (renderedAt.load() == 0)
            SDL_Delay(1);
        pickups.push_back(static_cast<double>(renderedAt.load() - pushedAt.load()) / 1000.0);
        pushedAt.store(0);
    }
    SDL_CloseAudioDevice(device);
    SDL_Quit();
    std::sort(pickups.begin(), pickups.end());
    const double buffer = 1000.0 * obtained.samples / obtained.freq;
    std::printf("buffer %d samples at %d Hz: %.1f ms\n", obtained.samples, obtained.freq, buffer);
    std::printf("event to the callback that mixes it: median %.1f ms, slowest %.1f ms\n",
                pickups[pickups.size() / 2], pickups.back());
    std::printf(
        "event to its first sample leaving the game (plus the buffer's own %.1f ms): "
        "median %.1f ms, slowest %.1f ms\n",
        buffer, pickups[pickups.size() / 2] + buffer, pickups.back() + buffer);
    return 0;
}
