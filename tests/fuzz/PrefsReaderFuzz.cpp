// Feeds arbitrary bytes to the preferences reader. It must never crash:
// every input is either refused with a reason or gives values that the
// writer stores and the reader reads back unchanged.
//   build/fuzz/fuzz_PrefsReaderFuzz tests/fuzz/corpus/PrefsReaderFuzz

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::PrefsStore;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, PrefsStore::Value> values;
    std::string why;
    if (!PrefsStore::Decode(text, values, why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    const std::string stored = PrefsStore::Encode(values);
    std::map<std::string, PrefsStore::Value> back;
    if (!PrefsStore::Decode(stored, back, why)) std::abort();
    if (PrefsStore::Encode(back) != stored) std::abort();
    return 0;
}
