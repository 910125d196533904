// The replay that proves a flight: the corpus replays to its pinned final
// checkpoints, and each kind of bad demo is refused with its reason.
#include "replay/verify_flight.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "generated/version.h"
#include "tests/support/server_fixture.h"

namespace {

using server_test::CorpusDemo;

// One line of expected.txt: a demo's name, its frame count, and its final picture and numbers
// hashes.
struct Expected {
    std::string name;
    uint32_t frames;
    uint64_t picture, numbers;
};

std::vector<Expected> ExpectedCorpus() {
    std::ifstream file(std::string(ROTORFIRE_DEMO_CORPUS) + "/expected.txt");
    std::vector<Expected> expected;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Expected e;
        // std::hex stays set once streamed, so frames is read in decimal and both hashes in
        // hexadecimal.
        words >> e.name >> e.frames >> std::hex >> e.picture >> e.numbers;
        expected.push_back(e);
    }
    return expected;
}

// The && stops at the read: ReplayFlight runs only on a demo ReadDemoForReplay accepted, and
// refusal holds whichever step said no.
bool Verify(const std::string& bytes, VerifiedFlight& flight, ReplayRefusal& refusal,
            const ReplayLimits& limits = {}) {
    // Static, so every call from every test hands the same Demo object to the reader.
    static Demo demo;
    return ReadDemoForReplay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), limits,
                             demo, refusal) &&
           ReplayFlight(demo, flight, refusal);
}

TEST(VerifyFlight, EveryCorpusDemoReplaysToItsPinnedEnd) {
    const auto expected = ExpectedCorpus();
    // A missing or unreadable expected.txt yields an empty list, which fails here rather than
    // passing with no demos checked.
    ASSERT_EQ(expected.size(), 10u);
    // The assists a version 2 demo declares; the first seven are version 1.
    const std::pair<const char*, DeclaredAssists> declared[] = {
        {"rewound", {.rewound = true, .loaded = false, .takenOver = false}},
        {"loaded", {.rewound = false, .loaded = true, .takenOver = false}},
        {"taken_over", {.rewound = false, .loaded = false, .takenOver = true}},
    };
    for (const Expected& e : expected) {
        // A demo not named in declared must declare no assists at all.
        DeclaredAssists assists = {};
        for (const auto& [name, bits] : declared) {
            if (e.name == name) assists = bits;
        }
        VerifiedFlight flight = {};
        ReplayRefusal refusal;
        ASSERT_TRUE(Verify(CorpusDemo(e.name), flight, refusal))
            << e.name << ": " << refusal.reason;
        EXPECT_EQ(flight.frames, e.frames) << e.name;
        // The final checkpoint falls on the last frame, so its frame equals the flight's frame
        // count.
        EXPECT_EQ(flight.finalCheckpoint.frame, e.frames) << e.name;
        EXPECT_EQ(flight.finalCheckpoint.pictureHash, e.picture) << e.name;
        EXPECT_EQ(flight.finalCheckpoint.numbersHash, e.numbers) << e.name;
        EXPECT_EQ(flight.declared, assists) << e.name;
    }
}

// What the corpus's flights came to, as the game shows them.
TEST(VerifyFlight, ScoreKillsEndingAndGodModeComeFromTheReplay) {
    struct Case {
        const char* name;
        GameEnding ending;
        int32_t kills;
        bool godMode;
    };
    const Case cases[] = {
        {"crash", GameEnding::Crashed, 0, false},
        {"shot_down", GameEnding::ShotDown, 0, false},
        {"victory", GameEnding::AllDestroyed, 10, true},
        {"fight", GameEnding::Left, 6, true},
    };
    for (const Case& c : cases) {
        VerifiedFlight flight = {};
        ReplayRefusal refusal;
        ASSERT_TRUE(Verify(CorpusDemo(c.name), flight, refusal)) << c.name;
        EXPECT_EQ(flight.ending, c.ending) << c.name;
        EXPECT_EQ(flight.enemiesDestroyed, c.kills) << c.name;
        EXPECT_EQ(flight.godMode, c.godMode) << c.name;
        // In these four cases Assisted() is true exactly when god mode is, so no other assist is
        // in play.
        EXPECT_EQ(flight.Assisted(), c.godMode) << c.name;
        static Demo demo;
        static DemoError error;
        const std::string bytes = CorpusDemo(c.name);
        // The seed is checked against the header as the plain ReadDemo parses it, outside the
        // replay path.
        ASSERT_TRUE(
            ReadDemo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), demo, error));
        EXPECT_EQ(flight.seed, demo.header.seed) << c.name;
    }
    VerifiedFlight victory = {};
    ReplayRefusal refusal;
    // victory is replayed a second time only to see that its score is above zero.
    ASSERT_TRUE(Verify(CorpusDemo("victory"), victory, refusal));
    EXPECT_GT(victory.score, 0);
}

TEST(VerifyFlight, BadDemosAreRefusedWithTheirReason) {
    const std::string tour = CorpusDemo("tour");
    std::string tampered = CorpusDemo("fight");
    tampered[10] = static_cast<char>(tampered[10] ^ 0x01);  // another world: the flight drifts
    std::string unfinished = tour;
    unfinished[14] = 0;  // state: still recording
    std::string newer = tour;
    newer[8] = static_cast<char>(kVersionMinor + 1);  // game version minor
    std::string ancient = tour;
    ancient[6] = 0;  // game version 0.x
    ReplayLimits shortLimits;
    // One frame under the tour's 2000, the count the refusal reason names.
    shortLimits.maxFrames = 1999;
    ReplayLimits smallLimits;
    // One byte under the tour's size, so the size check alone refuses it.
    smallLimits.maxBytes = tour.size() - 1;
    struct Case {
        const char* what;
        std::string bytes;
        ReplayLimits limits;
        Refusal kind;
        const char* reasonHas;
    };
    // An empty reasonHas matches any reason, since finding an empty string returns 0; those cases
    // check only the kind.
    const Case cases[] = {
        {"cut", tour.substr(0, 500), {}, Refusal::kUnreadable, "promises 2000 frames"},
        {"empty", "", {}, Refusal::kUnreadable, ""},
        {"not a demo", "GIF89a and more bytes than a header", {}, Refusal::kUnreadable, ""},
        {"unfinished", unfinished, {}, Refusal::kUnfinished, "unfinished"},
        {"too long", tour, shortLimits, Refusal::kTooLong, "2000 frames is longer"},
        {"too large", tour, smallLimits, Refusal::kTooLarge, "larger than the limit"},
        {"newer game", newer, {}, Refusal::kOtherVersion, "plays otherwise"},
        {"older game", ancient, {}, Refusal::kOtherVersion, "plays otherwise"},
        {"tampered", tampered, {}, Refusal::kOutOfStep, "out of step at frame"},
    };
    for (const Case& c : cases) {
        VerifiedFlight flight = {};
        ReplayRefusal refusal;
        EXPECT_FALSE(Verify(c.bytes, flight, refusal, c.limits)) << c.what;
        EXPECT_EQ(refusal.kind, c.kind) << c.what << ": " << refusal.reason;
        EXPECT_NE(refusal.reason.find(c.reasonHas), std::string::npos)
            << c.what << ": " << refusal.reason;
        // Every reason must be a single line, whatever the refusal.
        EXPECT_EQ(refusal.reason.find('\n'), std::string::npos) << c.what;
    }
}

}  // namespace
