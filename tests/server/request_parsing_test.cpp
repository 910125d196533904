/*
 * Tests the server's own request readers and the daily-world date helpers with fixed inputs. Each
 * reader returns whether it accepted the text. On acceptance the tests check the value written
 * out, and on refusal they check that an error text was filled in. The readers are probed at their
 * edges: length, leading zeros, int64 overflow, limit bounds and calendar validity. EscapeHtml and
 * DailySeed are compared against exact pinned outputs.
 */
#include "server/request_parsing.h"

#include <gtest/gtest.h>

#include "daily/daily_world.h"

namespace {

TEST(ServerRequests, NamesAreOneToSixteenPrintableCharacters) {
    struct Case {
        std::string text;
        bool accepted;
    };
    // Printable ASCII with quotes, angle brackets or SQL-looking text is kept as given. Refused
    // are empty, all-space and 17-character text, control characters, a NUL kept in by the
    // explicit length of 5, and the two UTF-8 bytes of an accented letter.
    const Case cases[] = {
        {"A", true},
        {"sixteen chars ok", true},
        {"seventeen chars!!", false},
        {"", false},
        {"   ", false},
        {"O'Brien \"x\"", true},
        {"<b>&amp;</b>", true},
        {"x'); DROP TABLE", true},
        {"tab\there", false},
        {"new\nline", false},
        {std::string("nul\0x", 5), false},
        {"caf\xc3\xa9", false},
        {"~`!@#$%^&*()_+", true},
    };
    for (const Case& c : cases) {
        std::string name, error;
        EXPECT_EQ(ParseName(c.text, name, error), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(name, c.text);
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(ServerRequests, FlightIdsAreWholeNumbersAboveZero) {
    // Leading zeros are allowed, so "007" reads as 7, and eighteen nines still fits in int64.
    const std::pair<std::string, int64_t> good[] = {
        {"1", 1}, {"42", 42}, {"007", 7}, {"999999999999999999", 999999999999999999}};
    for (const auto& [text, value] : good) {
        int64_t id = 0;
        EXPECT_TRUE(ParseFlightId(text, id)) << text;
        EXPECT_EQ(id, value);
    }
    // Nineteen nines is above the int64 maximum of 9223372036854775807, so overflow is refused, as
    // are signs, spaces, fractions, exponents and hex.
    for (const std::string bad : {"", "0", "-1", "+1", "1.5", "abc", "1e3", " 1", "0x10",
                                  "9999999999999999999", "12345678901234567890123"}) {
        int64_t id = 0;
        EXPECT_FALSE(ParseFlightId(bad, id)) << bad;
    }
}

TEST(ServerRequests, BoardQueriesTakeOnlyTheirValues) {
    std::string error;
    int64_t limit = 0;
    EXPECT_TRUE(ParseBoardLimit("1", limit, error));
    EXPECT_TRUE(ParseBoardLimit("1000", limit, error));
    EXPECT_EQ(limit, 1000);
    // Limits outside 1 to 1000, negative values and non-numbers are all refused.
    for (const std::string bad : {"0", "1001", "-5", "", "ten", "10000"}) {
        EXPECT_FALSE(ParseBoardLimit(bad, limit, error)) << bad;
    }
    bool on = false;
    EXPECT_TRUE(ParseSwitch("assists", "1", on, error) && on);
    EXPECT_TRUE(ParseSwitch("assists", "0", on, error) && !on);
    EXPECT_FALSE(ParseSwitch("assists", "yes", on, error));
    EXPECT_EQ(error, "assists must be 0 or 1");
    std::string day;
    EXPECT_TRUE(ParseBoardDay("2024-02-29", day, error));
    EXPECT_EQ(day, "2024-02-29");
    // Each string breaks one rule: a non-leap February 29, month 13, a one-digit month, a day
    // before 1970, April 31, another separator, no separators, or trailing text.
    for (const std::string bad : {"2023-02-29", "2024-13-01", "2024-1-01", "1969-12-31",
                                  "2024-04-31", "2024/04/01", "20240401", "2024-04-01x"}) {
        EXPECT_FALSE(ParseBoardDay(bad, day, error)) << bad;
    }
}

TEST(ServerRequests, HtmlEscapingLeavesNoMarkup) {
    EXPECT_EQ(EscapeHtml("<script>alert('x')</script> & \"q\""),
              "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;");
    EXPECT_EQ(EscapeHtml("plain name"), "plain name");
}

// The rule is documented: FNV-1a of "YYYY-MM-DD". Pinned so it never changes.
TEST(DailyWorld, SeedIsTheFnvHashOfTheDate) {
    EXPECT_EQ(DailySeed({1970, 1, 1}), 0x54be32e0u);
    EXPECT_NE(DailySeed({2026, 12, 17}), DailySeed({2026, 12, 18}));
    EXPECT_EQ(DayText(DayOfUtc(0)), "1970-01-01");
    EXPECT_EQ(DayText(DayOfUtc(86400 * 366 - 1)), "1971-01-01");  // 1970 has 365 days
    EXPECT_EQ(DayText(DayOfUtc(951782400)), "2000-02-29");
}

}  // namespace
