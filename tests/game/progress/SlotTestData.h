#pragma once
// What the slot tests share: the example slot file, byte for byte, and a way
// to make writes fail half way.

#include <sys/resource.h>

#include <csignal>
#include <string>

namespace slot_test {

inline const std::string kBom = "\xEF\xBB\xBF";
inline const std::string kHead =
    kBom +
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<GameSavedInfo xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">)";

// One inventory (id 1) with a Gun and 30 Gun_Ammo, one object (id 7) at
// status 2, the player at (12.5, 0.1, -40) turned 270 degrees.
inline const std::string kExample =
    kHead +
    "<_player_position><x>12.5</x><y>0.1</y><z>-40</z></_player_position>"
    "<_player_eulerAngles><x>0</x><y>270</y><z>0</z></_player_eulerAngles>"
    "<_inventaresIDs><int>1</int></_inventaresIDs>"
    "<_inventarAllObjectsTypes><ArrayOfGOTypes><GOTypes>Gun</GOTypes><GOTypes>Gun_Ammo</GOTypes>"
    "</ArrayOfGOTypes></_inventarAllObjectsTypes>"
    "<_inventarAllObjectsCounts><ArrayOfInt><int>1</int><int>30</int></ArrayOfInt>"
    "</_inventarAllObjectsCounts>"
    "<_interactivObjsIDs><int>7</int></_interactivObjsIDs>"
    "<_interactivObjsStatuses><int>2</int></_interactivObjsStatuses>"
    "</GameSavedInfo>";

/// Makes every write past `bytes` of one file fail with EFBIG while alive:
/// a real write error half way through, also when running as root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace slot_test
