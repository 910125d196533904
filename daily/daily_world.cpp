/*
 * Converts between calendar days and their "YYYY-MM-DD" text, finds the UTC day of a moment, and
 * derives the day's seed by hashing that text. ParseDay checks the shape, then the digits, then
 * the range through DaysInMonth and Leap. DailySeed hashes DayText's zero-padded form, so changing
 * that format changes every day's seed.
 */
#include "daily/daily_world.h"

#include <chrono>
#include <cstdio>

namespace {

bool Leap(int32_t year) {
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month must already be 1..12, as ParseDay checks before calling, because kDays is indexed
    // directly.
    return month == 2 && Leap(year) ? 29 : kDays[month - 1];
}

bool Digits(const std::string& text, size_t from, size_t count, int32_t& value) {
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        // Signs and spaces fail here, so "+123-01-01" is rejected.
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string DayText(const CalendarDay& day) {
    char text[16];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", static_cast<int>(day.year),
                  static_cast<int>(day.month), static_cast<int>(day.day));
    return text;
}

bool ParseDay(const std::string& text, CalendarDay& day) {
    // Checking the length and dashes first keeps Digits from reading past the string.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    CalendarDay read = {};
    if (!Digits(text, 0, 4, read.year) || !Digits(text, 5, 2, read.month) ||
        !Digits(text, 8, 2, read.day)) {
        return false;
    }
    if (read.year < 1970 || read.month < 1 || read.month > 12 || read.day < 1 ||
        read.day > DaysInMonth(read.year, read.month)) {
        return false;
    }
    // Day is written only on success; on failure the caller's value stays as it was.
    day = read;
    return true;
}

CalendarDay DayOfUtc(std::time_t seconds) {
    // The calendar's own arithmetic, the same on every system (no gmtime_r on Windows).
    const std::chrono::sys_days days = std::chrono::floor<std::chrono::days>(
        std::chrono::system_clock::time_point(std::chrono::seconds(seconds)));
    const std::chrono::year_month_day date(days);
    return {static_cast<int32_t>(date.year()),
            static_cast<int32_t>(static_cast<unsigned>(date.month())),
            static_cast<int32_t>(static_cast<unsigned>(date.day()))};
}

CalendarDay TodayUtc() {
    return DayOfUtc(std::time(nullptr));
}

uint32_t DailySeed(const CalendarDay& day) {
    uint32_t hash = 2166136261u;
    // Years from 1970 give exactly ten characters through %04d.
    for (const char c : DayText(day)) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}
