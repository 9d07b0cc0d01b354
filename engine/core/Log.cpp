#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/World.h"

namespace engine {

namespace {
void Write(const char* level, const std::string& text) {
    std::printf("%s%s\n", level, text.c_str());
    std::fflush(stdout);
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

}  // namespace engine
