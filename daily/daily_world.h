// The world of the day: one seed per calendar day (UTC), the same for every player,
// so that everyone flies the same world and the day's board is a contest. Called by
// the game (--daily) and the score server (the day's board).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

struct CalendarDay {
    int32_t year;   // 1970..9999
    int32_t month;  // 1..12
    int32_t day;    // 1..31, within the month
    bool operator==(const CalendarDay&) const = default;
};

// "YYYY-MM-DD".
std::string DayText(const CalendarDay& day);

// Reads exactly "YYYY-MM-DD" naming a real date from 1970-01-01 to 9999-12-31.
bool ParseDay(const std::string& text, CalendarDay& day);

// The UTC date of a moment given in seconds since 1970-01-01 00:00 UTC.
CalendarDay DayOfUtc(std::time_t seconds);
CalendarDay TodayUtc();

// The rule: the 32-bit FNV-1a hash of the ten characters "YYYY-MM-DD" (offset basis
// 2166136261, prime 16777619), taken as the seed. Documented in docs/server.md.
uint32_t DailySeed(const CalendarDay& day);
