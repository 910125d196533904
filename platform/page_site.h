// The site the page was loaded from: its origin, its address's parameters, and a
// request sent to it in the background (the browser's fetch), whose answer the
// program polls while it waits for the player. Only the browser's backend has it.
#pragma once

#include <cstdint>
#include <string>

// The page's origin ("http://HOST:PORT"); "" for a page opened from a file.
std::string PageOrigin();

// A parameter of the page's address (?name=VALUE), decoded; false when absent.
bool PageParameter(const std::string& name, std::string& value);

// POSTs body to url (on the page's own site) in the background, giving up after
// timeoutMs; one request at a time: a new one forgets the last.
void StartPagePost(const std::string& url, const std::string& body, uint32_t timeoutMs);

// The answer, once it came: the status (0 when none came, with error saying why),
// the body and two of its headers ("" for one missing). False while it is awaited.
struct PagePostAnswer {
    int status = 0;
    std::string error;
    std::string body;
    std::string contentType;
    std::string retryAfter;
};
bool PagePostAnswered(PagePostAnswer& answer);
