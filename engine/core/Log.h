#pragma once
// The engine log: one line a message, to standard output and to the current
// world's log (which tests read).

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

void Log(const std::string& text);
void LogWarning(const std::string& text);
void LogError(const std::string& text);

/// `text` as a message may quote it: cut to `max` characters with a note of
/// the full length, so a huge value from a file never floods one log line.
std::string Shorten(std::string_view text, size_t max = 200);

}  // namespace engine
