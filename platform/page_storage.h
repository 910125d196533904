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
// keep what is not kept yet. It must not wait for anything.
void WhenPageGoes(void (*keep)());

// The demo the page was opened to show (a file the player chose on the page), and
// its file's name; false when it was opened to fly.
bool PageDemo(std::vector<uint8_t>& bytes, std::string& name);
