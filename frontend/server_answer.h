// A score server's answer to a flight sent to it, as the player reads it: one line
// for the terminal and two short ones for the picture. Shared by the window's client
// (submit.cpp, over cpp-httplib) and the page's (page_sender.cpp, over fetch), which
// only carry the request and its answer.
#pragma once

#include <string>

// Seconds the game waits for the server, connecting and answering.
constexpr int kSubmitTimeoutSeconds = 5;

// What came back of one HTTP request.
struct HttpAnswer {
    bool validUrl = false;  // base was an address the client takes
    bool reached = false;   // an answer came
    std::string error;      // when none came: "no connection", "no answer in time", ...
    int status = 0;
    std::string body;
    std::string retryAfter;  // the Retry-After header, "" without one
};

// What the server made of a flight.
struct SubmitAnswer {
    enum class Outcome { kUnreachable, kVerified, kKnown, kQueued, kRefused };
    Outcome outcome = Outcome::kUnreachable;
    std::string line;  // one line for the player
};

// The server's address without the slashes that end it.
std::string ServerBase(const std::string& serverUrl);
// The request's target for a flight sent under name: /api/flights?name=NAME.
std::string FlightsTarget(const std::string& name);

// The answer to POSTing a flight to serverUrl, read from its status and JSON body.
SubmitAnswer ReadSubmitAnswer(const std::string& serverUrl, const HttpAnswer& result);

// The answer in two lines that fit the picture (40 characters each): what became of
// the flight, then the score and rank, else the line's reason.
void ShortLines(const SubmitAnswer& answer, std::string& first, std::string& second);
