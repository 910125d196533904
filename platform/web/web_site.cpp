// The site the page came from (page_site.h), through web_library.js: the page's
// address, and the fetch whose answer the game polls while it waits for the player.
#include <vector>

#include "platform/page_site.h"
#include "platform/web/web_page.h"

namespace {

// A text of the site; false when there is none.
bool SiteText(int which, const char* name, std::string& text) {
    text.clear();
    const int size = rotorfire_site_text_size(which, name);
    if (size < 0) return false;
    std::vector<char> bytes(static_cast<size_t>(size) + 1);
    rotorfire_site_text(which, name, bytes.data(), size + 1);
    text.assign(bytes.data(), static_cast<size_t>(size));
    return true;
}

}  // namespace

std::string PageOrigin() {
    std::string origin;
    SiteText(kSiteOrigin, nullptr, origin);
    return origin;
}

bool PageParameter(const std::string& name, std::string& value) {
    return SiteText(kSiteParameter, name.c_str(), value);
}

void StartPagePost(const std::string& url, const std::string& body, uint32_t timeoutMs) {
    rotorfire_post_start(url.c_str(), reinterpret_cast<const uint8_t*>(body.data()),
                         static_cast<int>(body.size()), timeoutMs);
}

bool PagePostAnswered(PagePostAnswer& answer) {
    const int status = rotorfire_post_status();
    if (status < 0) return false;
    answer.status = status;
    SiteText(kSiteAnswerError, nullptr, answer.error);
    SiteText(kSiteAnswerBody, nullptr, answer.body);
    SiteText(kSiteAnswerType, nullptr, answer.contentType);
    SiteText(kSiteAnswerRetry, nullptr, answer.retryAfter);
    return true;
}
