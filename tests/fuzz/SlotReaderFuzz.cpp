// Feeds arbitrary bytes to the save-slot reader. It must never crash: every
// input either gives a record whose paired lists agree, whose counts are not
// negative and which writes and reads back unchanged, or a SlotError.
//   build/fuzz/fuzz_SlotReaderFuzz tests/fuzz/corpus/SlotReaderFuzz

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/progress/savefile/SlotFormat.h"
#include "game/world/inventory/Inventar.h"

namespace {

using Kind = game::Inventar::GOTypes;

const game::savefile::KindTable& Kinds() {
    return game::savefile::KindTable::Of<Kind>();
}

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace game::savefile;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SavedInfo<Kind> info;
    try {
        info = ReadSlot<Kind>(bytes, "fuzz", Kinds());
    } catch (const SlotError&) {
        return 0;
    }
    Require(info._inventarAllObjectsTypes.size() == info._inventaresIDs.size());
    Require(info._inventarAllObjectsCounts.size() == info._inventaresIDs.size());
    for (size_t i = 0; i < info._inventaresIDs.size(); ++i) {
        Require(info._inventarAllObjectsTypes[i].size() ==
                info._inventarAllObjectsCounts[i].size());
        for (int count : info._inventarAllObjectsCounts[i]) Require(count >= 0);
    }
    Require(info._interactivObjsStatuses.size() == info._interactivObjsIDs.size());

    std::string again = WriteSlot(info, Kinds());
    SavedInfo<Kind> back = ReadSlot<Kind>(again, "fuzz", Kinds());
    Require(WriteSlot(back, Kinds()) == again);
    return 0;
}
