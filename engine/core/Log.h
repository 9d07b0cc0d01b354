#pragma once
// The engine log: one line a message, to standard output and to the current
// world's log (which tests read).

#include <string>

namespace engine {

void Log(const std::string& text);
void LogWarning(const std::string& text);
void LogError(const std::string& text);

}  // namespace engine
