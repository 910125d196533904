// What the score server reads from a request besides the demo: the pilot's name,
// flight ids in paths and the query's values. Each says in one line what is wrong.
#pragma once

#include <cstdint>
#include <string>

constexpr size_t kMaxNameLength = 16;
constexpr int64_t kMaxBoardLimit = 1000;

// 1 to 16 printable ASCII characters (space to tilde), not all spaces.
bool ParseName(const std::string& text, std::string& name, std::string& error);

// A flight's id: 1 to 18 decimal digits, above 0.
bool ParseFlightId(const std::string& text, int64_t& id);

// A board's length: 1 to kMaxBoardLimit.
bool ParseBoardLimit(const std::string& text, int64_t& limit, std::string& error);

// A switch: "0" or "1".
bool ParseSwitch(const std::string& key, const std::string& text, bool& on, std::string& error);

// "YYYY-MM-DD", a real date.
bool ParseBoardDay(const std::string& text, std::string& day, std::string& error);

// The text made safe inside HTML: & < > " ' as entities.
std::string EscapeHtml(const std::string& text);
