// The demo corpus of tests/demos/: its demos and what expected.txt says they end on.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct CorpusEntry {
    std::string name;
    uint32_t frames;
    uint64_t pictureHash, numbersHash;
};

// corpus is the folder (ROTORFIRE_DEMO_CORPUS).
inline std::vector<CorpusEntry> ReadCorpusList(const std::string& corpus) {
    std::ifstream list(corpus + "/expected.txt");
    std::vector<CorpusEntry> entries;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        CorpusEntry entry;
        fields >> entry.name >> entry.frames >> std::hex >> entry.pictureHash >> entry.numbersHash;
        entries.push_back(entry);
    }
    return entries;
}
