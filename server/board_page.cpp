/*
 * Builds the score board's HTML page. BoardPage writes a fixed head, a title naming the day or
 * "All time" and whether the board is assisted, and links to four boards: all time and today, each
 * plain or assisted. It then writes one table row per stored flight in the order given, with the
 * flight time, ending and assists filled in by the helpers here. Names and the title are
 * HTML-escaped, and each row gets a Watch link when canWatch is set.
 */
#include <cstdio>

#include "server/request_parsing.h"
#include "server/score_service.h"

namespace {

// At 20 frames a second: 1250 frames are 62 seconds, shown as "1:02"; minutes are not split into
// hours.
std::string FlightTime(uint32_t frames) {
    const uint32_t seconds = frames / 20;
    char text[32];
    std::snprintf(text, sizeof(text), "%u:%02u", seconds / 60, seconds % 60);
    return text;
}

// Lists the flags in a fixed order, comma separated, or gives "none" when no flag is set.
std::string Assists(const VerifiedFlight& flight) {
    std::string list;
    const std::pair<bool, const char*> assists[] = {{flight.godMode, "god mode"},
                                                    {flight.declared.rewound, "rewound"},
                                                    {flight.declared.loaded, "loaded"},
                                                    {flight.declared.takenOver, "taken over"}};
    for (const auto& [used, name] : assists) {
        if (!used) continue;
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list.empty() ? "none" : list;
}

// The day goes first and the assists flag second, joined by &amp; because the link sits in an HTML
// attribute: day D with assists gives "/?day=D&amp;assists=1". The board on show is written in
// bold instead of as a link.
std::string BoardLink(const std::string& day, bool assisted, const char* label, bool current) {
    std::string href = "/";
    std::string separator = "?";
    if (!day.empty()) {
        href += separator + "day=" + day;
        separator = "&amp;";
    }
    if (assisted) href += separator + "assists=1";
    if (current) return std::string("<strong>") + label + "</strong>";
    return "<a href=\"" + href + "\">" + label + "</a>";
}

}  // namespace

std::string BoardPage(const std::vector<StoredFlight>& rows, const BoardQuery& query,
                      const std::string& today, bool canWatch) {
    const std::string title = (query.day.empty() ? std::string("All time") : query.day) +
                              (query.assisted ? ", assisted" : "");
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Rotorfire scores: " +
        EscapeHtml(title) +
        "</title>\n"
        "<style>\n"
        "body { background: #000; color: #a8a8a8; font: 16px monospace; margin: 2em; }\n"
        "h1 { color: #fcfc54; font-size: 1.4em; }\n"
        "a { color: #54fcfc; }\n"
        "table { border-collapse: collapse; }\n"
        "th, td { padding: 0.2em 0.8em; text-align: right; }\n"
        "th { color: #fcfcfc; border-bottom: 1px solid #545454; }\n"
        "td.name { text-align: left; color: #fcfcfc; }\n"
        "</style>\n</head>\n<body>\n"
        "<h1>Rotorfire scores: " +
        EscapeHtml(title) + "</h1>\n<p>" +
        BoardLink("", false, "All time", query.day.empty() && !query.assisted) + " | " +
        BoardLink("", true, "All time, assisted", query.day.empty() && query.assisted) + " | " +
        BoardLink(today, false, "Today", query.day == today && !query.assisted) + " | " +
        BoardLink(today, true, "Today, assisted", query.day == today && query.assisted) +
        "</p>\n<p>Every score here was computed by replaying the flight. God mode is proven "
        "by the replay; the other assists are as the recording game declared them. Today's "
        "board takes only flights of today's world (<kbd>rotorfire --daily</kbd>).</p>\n";
    // With no rows the page ends on a notice and has no table.
    if (rows.empty()) return page + "<p id=\"empty\">No flights yet.</p>\n</body>\n</html>\n";
    page +=
        "<table id=\"board\">\n<tr><th>#</th><th>Name</th><th>Score</th><th>Enemies</th>"
        "<th>Time</th><th>Ending</th><th>Assists</th><th>World</th><th></th></tr>\n";
    // Ranks follow the given order, so equal scores still get different ranks.
    int rank = 0;
    for (const StoredFlight& row : rows) {
        const VerifiedFlight& flight = row.flight;
        const std::string id = std::to_string(row.id);
        page += "<tr data-id=\"" + id + "\"><td>" + std::to_string(++rank) +
                "</td><td class=\"name\">" + EscapeHtml(row.name) + "</td><td>" +
                std::to_string(flight.score) + "</td><td>" +
                std::to_string(flight.enemiesDestroyed) + "</td><td>" + FlightTime(flight.frames) +
                "</td><td>" + EndingName(flight.ending) + "</td><td>" + Assists(flight) +
                "</td><td>" + std::to_string(flight.seed) + "</td><td>";
        // The watch page gets the address of this flight's demo, built from the stored id.
        if (canWatch) {
            page += "<a class=\"watch\" href=\"/watch/index.html?demo=/api/flights/" + id +
                    "/demo\">Watch</a>";
        }
        page += "</td></tr>\n";
    }
    return page + "</table>\n</body>\n</html>\n";
}
