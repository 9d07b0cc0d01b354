/*
 * Prints each message behind its level prefix and hands it to the current world, if there is one;
 * Shorten trims long text for quoting.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/World.h"

namespace engine {

namespace {
void Write(const char* level, const std::string& text) {
    std::printf("%s%s\n", level, text.c_str());
    std::fflush(stdout);
    // The world's log gets the text without the level prefix.
    if (World* w = World::CurrentOrNull()) w->AddLogLine(text);
}
}  // namespace

void Log(const std::string& text) {
    Write("", text);
}
void LogWarning(const std::string& text) {
    Write("warning: ", text);
}
void LogError(const std::string& text) {
    Write("error: ", text);
}

// Both max and the noted length count bytes: "abcéd" with max 4 gives "abc... (6 characters)",
// because byte 4 is the second half of é.
std::string Shorten(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    // Never cut inside a UTF-8 sequence.
    size_t cut = max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut))
        .append("... (")
        .append(std::to_string(text.size()))
        .append(" characters)");
}

}  // namespace engine
