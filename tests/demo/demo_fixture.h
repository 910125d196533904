// A private temporary folder, demos to record and the file helpers the demo tests share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "demo/demo_format.h"

namespace demo_test {

// Distinct hashes for every frame, so a checkpoint swapped or shifted shows.
inline DemoCheckpoint CheckpointAt(uint32_t frame) {
    return {frame, (frame + 1) * 0x9E3779B97F4A7C15ull, ~uint64_t{frame} * 0xC2B2AE3D27D4EB4Full};
}

// Checkpoints after frames 20, 40, ... and after the last frame.
inline std::vector<DemoCheckpoint> CheckpointsFor(uint32_t frames) {
    std::vector<DemoCheckpoint> checkpoints;
    for (uint32_t frame = kDemoCheckpointInterval; frame <= frames;
         frame += kDemoCheckpointInterval)
        checkpoints.push_back(CheckpointAt(frame));
    if (checkpoints.empty() || checkpoints.back().frame != frames)
        checkpoints.push_back(CheckpointAt(frames));
    return checkpoints;
}

// Every field changes, to its extremes, by small and large steps in both directions.
inline std::vector<DemoFrame> VariedFrames(uint32_t count) {
    std::vector<DemoFrame> frames;
    uint32_t state = 12345;
    for (uint32_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        const uint32_t r = state >> 8;
        DemoFrame frame{};
        switch (i % 6) {
            case 0:
                frame = {0, 0, 0, 0, 0};
                break;
            case 1:
                frame = {kDemoMouseWidth - 1, kDemoMouseHeight - 1, kDemoMouseButtonsMax,
                         kDemoKnownKeyBits, kDemoTypedKeysMax};
                break;
            default:
                frame = {static_cast<int32_t>(r % kDemoMouseWidth),
                         static_cast<int32_t>((r >> 10) % kDemoMouseHeight),
                         static_cast<int32_t>(r % 8),
                         static_cast<uint16_t>(1u << (i % kDemoKeyCount)),
                         static_cast<uint8_t>(i % (kDemoTypedKeysMax + 1))};
        }
        if (i % 7 == 3 && !frames.empty()) {
            frame = frames.back();  // a small step, and the same inputs right after
            frame.mouseX = frame.mouseX > 100 ? frame.mouseX - 100 : frame.mouseX + 100;
            frame.mouseY = frame.mouseY > 5 ? frame.mouseY - 5 : frame.mouseY + 5;
        }
        if (i % 11 == 5 && !frames.empty()) frame = frames.back();
        frames.push_back(frame);
    }
    return frames;
}

// A flight as a player flies it: the mouse drifts most frames, throttle and fire
// keys are held for stretches, a key now and then enters the buffer.
inline std::vector<DemoFrame> TypicalFlight(uint32_t count) {
    std::vector<DemoFrame> frames;
    DemoFrame frame = {320, 200, 0, 0, 0};
    uint32_t state = 777;
    for (uint32_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        const uint32_t r = state >> 8;
        if (r % 10 < 7) {
            frame.mouseX = std::clamp(frame.mouseX + static_cast<int32_t>(r % 21) - 10, 0, 639);
            frame.mouseY = std::clamp(frame.mouseY + static_cast<int32_t>(r / 21 % 15) - 7, 0, 399);
        }
        if (i % 60 == 0) frame.keys = static_cast<uint16_t>(frame.keys ^ (1u << 5));  // A
        if (i % 45 == 0) frame.mouseButtons = frame.mouseButtons ^ 1;                 // gun
        const bool pressed = i % 150 == 0;
        frame.typedKeys = pressed ? 1 : 0;
        if (pressed) frame.keys = static_cast<uint16_t>(frame.keys ^ (1u << 11));  // Space
        frames.push_back(frame);
    }
    return frames;
}

inline Demo FinishedDemo(std::vector<DemoFrame> frames, uint32_t spinPasses) {
    Demo demo{};
    demo.header = {kDemoFormatVersion, 1, 0, 0xC0FFEE, true, 0, 0, spinPasses, kAssistRewound};
    demo.header.frameCount = static_cast<uint32_t>(frames.size());
    demo.frames = std::move(frames);
    demo.checkpoints = CheckpointsFor(demo.header.frameCount);
    demo.header.checkpointCount = static_cast<uint32_t>(demo.checkpoints.size());
    return demo;
}

inline std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline uint64_t FileSize(const std::string& path) {
    return std::filesystem::file_size(path);
}

// A message the player can print after the file name.
inline void ExpectOneLine(const DemoError& error) {
    const std::string message = error.message;
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_FALSE(message.front() >= 'A' && message.front() <= 'Z') << message;
    EXPECT_NE(message.back(), '.') << message;
}

// A fresh folder per test, removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("rotorfire_demo_" + std::to_string(::getpid()) + "_" + test->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

}  // namespace demo_test
