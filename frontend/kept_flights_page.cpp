// The page's side of keeping flights: the log in the page's database
// (flightlog/page_flight_log.cpp), each flight recorded in the page's in-memory
// files. Nothing in those files outlives the page: a recording the log did not
// take is dropped, and the flight in progress when the page goes is put in the
// page's storage (which takes it at once, as the page goes) for the next visit to
// keep as unfinished.
#include <vector>

#include "demo/demo_format.h"
#include "flightlog/flight_log.h"
#include "flightlog/flight_row_text.h"
#include "frontend/kept_flights.h"
#include "frontend/kept_flights_log.h"
#include "platform/file_bytes.h"
#include "platform/page_storage.h"
#include "platform/system.h"
#include "settings/settings_store.h"

namespace {

constexpr const char* kPageLogName = "the page's flight log";
constexpr const char* kPageRecording = "/tmp/flight.demo";
// The flight of a page that went away: its row, and its demo as "demo=" and hex.
// The page takes the item back when it comes back from the browser's cache.
constexpr const char* kUnfinishedItem = "rotorfire.unfinishedFlight";

KeptFlight flying;
const GameState* flyingGame = nullptr;

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

bool FromHex(const std::string& text, size_t at, size_t end, std::vector<uint8_t>& bytes) {
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if ((end - at) % 2 != 0) return false;
    bytes.clear();
    for (; at < end; at += 2) {
        const int high = digit(text[at]), low = digit(text[at + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

// The page goes in the middle of a flight: what its recording holds (it reaches
// the file once a second), with the game's numbers now.
void KeepFlightAsThePageGoes() {
    if (flyingGame == nullptr || flying.recording.empty()) return;
    static Demo demo;
    std::vector<uint8_t> bytes;
    std::string error;
    DemoError demoError = {};
    if (!ReadFileBytes(flying.recording + ".part", kMaxDemoFileBytes, bytes, error) ||
        !ReadDemo(bytes.data(), bytes.size(), demo, demoError) || demo.frames.empty()) {
        return;  // nothing flown reached the recording yet
    }
    const auto frames = static_cast<uint32_t>(demo.frames.size());
    const FlightRecord record = RecordFlight(*flyingGame, demo.header.seed, frames);
    LoggedFlight flight;
    flight.startedAt = flying.startedAt;
    flight.seed = demo.header.seed;
    flight.score = record.score;
    flight.enemiesDestroyed = record.enemiesDestroyed;
    flight.frames = frames;
    flight.ending = GameEnding::None;
    flight.assists.godMode = flyingGame->godMode != 0;
    flight.finished = false;
    flight.gameVersionMajor = demo.header.gameVersionMajor;
    flight.gameVersionMinor = demo.header.gameVersionMinor;
    if (!demo.checkpoints.empty()) {
        flight.finalPictureHash = demo.checkpoints.back().pictureHash;
        flight.finalNumbersHash = demo.checkpoints.back().numbersHash;
    }
    if (!WritePageStorage(kUnfinishedItem, FlightRowText(flight) + "demo=" + Hex(bytes) + "\n")) {
        SayAboutKeptFlights("the page's storage refused the flight in progress; it is not kept");
    }
}

// The flight a page left when it went, into the log as unfinished.
void KeepWhatThePageLeft() {
    std::string text;
    bool missing = false;
    if (!ReadPageStorage(kUnfinishedItem, text, missing) || missing || text.empty()) return;
    LoggedFlight flight;
    std::vector<uint8_t> demo;
    std::string error;
    const size_t start = text.find("\ndemo=");
    const size_t end = start == std::string::npos ? start : text.find('\n', start + 1);
    if (!ReadFlightRowText(text, flight, error)) {
        error = "it cannot be read: " + error;
    } else if (end == std::string::npos || !FromHex(text, start + 6, end, demo)) {
        error = "its demo cannot be read";
    } else {
        flight.finished = false;
        int64_t id = 0;
        bool added = false;
        if (!AddFlight(KeptFlightLog(), flight, demo, id, added, error)) {
            SayAboutKeptFlights(KeptFlightLog().path + ": " + error +
                                "; the flight of the page that went stays for the next visit");
            return;
        }
        SayAboutKeptFlights("an unfinished flight of the page that went is in the log as flight " +
                            std::to_string(id));
        WritePageStorage(kUnfinishedItem, "");
        return;
    }
    SayAboutKeptFlights("the flight of the page that went is not kept: " + error);
    WritePageStorage(kUnfinishedItem, "");
}

}  // namespace

void StartKeepingFlights() {
    CloseFlightLog(KeptFlightLog());
    RecordKeptFlightsTo("");
    if (!StoredSettings().keepFlights) return;
    std::string message;
    const bool open = OpenFlightLog(KeptFlightLog(), kPageLogName, message);
    if (!message.empty()) SayAboutKeptFlights(message);
    if (!open) return;
    KeepWhatThePageLeft();
    RecordKeptFlightsTo(kPageRecording);
    WhenPageGoes(KeepFlightAsThePageGoes);
}

void FlyingKeptFlight(const KeptFlight* flight, const GameState* game) {
    flying = flight != nullptr ? *flight : KeptFlight{};
    flyingGame = game;
}

void LeaveUnkeptRecording(const KeptFlight&, const std::string& path) {
    os::Remove(path);
}
