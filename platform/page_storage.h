// The page's own storage (the browser's localStorage): items of text by name,
// kept between visits. Only the browser's backend has it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An item's text; missing (and an empty text) when there is no such item. False
// when the page may not use its storage.
bool ReadPageStorage(const std::string& name, std::string& text, bool& missing);
// The item's new text; false when the storage refuses it (full, or forbidden).
bool WritePageStorage(const std::string& name, const std::string& text);

// Runs keep when the page goes away (closed, reloaded, left): the last moment to
// keep what is not kept yet. It must not wait for anything. Each of a few callers
// adds its own; the same function twice runs once.
void WhenPageGoes(void (*keep)());

// The demo the page was opened to show (a file the player chose on the page), and
// its file's name; false when it was opened to fly.
bool PageDemo(std::vector<uint8_t>& bytes, std::string& name);

// The page's flight log: one record per flight in the page's database (IndexedDB),
// read by the page before the program started. A record is the flight's id, its
// format, its row (text) and its demo's bytes.
struct PageFlightRecord {
    int64_t id = 0;
    int format = 0;
    std::string row;
    std::vector<uint8_t> demo;
};
// Hands over the records read (once: the page keeps no copy); false, with the
// reason in why, when the page has no database for them (refused, private mode).
bool TakePageFlights(std::vector<PageFlightRecord>& records, std::string& why);
// Writes one record in a transaction of its own, in the background; false when
// the database cannot take it at all. A write that fails later says so on the console.
bool WritePageFlight(const PageFlightRecord& record);
