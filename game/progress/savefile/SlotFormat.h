#pragma once
// The save-slot file: one XML document per slot, written and read with
// pugixml.
//
// Format, as the writer produces it (byte for byte):
//   UTF-8 byte order mark, <?xml version="1.0" encoding="utf-8"?>, then the
//   root <GameSavedInfo> declaring the prefixes xsi and xsd and nothing else,
//   no indentation and no line breaks. Its children, in this order:
//     _player_position      x, y, z floats
//     _player_eulerAngles   x, y, z floats (degrees)
//     _inventaresIDs        one <int> per inventory
//     _inventarAllObjectsTypes   one <ArrayOfGOTypes> per inventory, each one
//                                <GOTypes> per kind, by the kind's name
//     _inventarAllObjectsCounts  one <ArrayOfInt> per inventory, each one
//                                <int> per kind, paired by position
//     _interactivObjsIDs    one <int> per object
//     _interactivObjsStatuses    one <int> per object, paired by position
//   Numbers are invariant: ints in decimal, floats in the shortest form that
//   reads back to the same single-precision value (1.5, -0.25, 1E-05,
//   3.4028235E+38, INF, -INF, NaN, -0). An empty list is an empty element.
//
// Reading matches children by name, skips unknown ones and keeps defaults for
// missing ones. A document is read and checked whole before the caller sees
// it: bad XML, a wrong root, a number that does not parse, an item kind with
// no name in the table, a coordinate that is not finite, a negative count, or
// paired lists of different lengths are refused
// with a SlotError naming the file and the element, so a caller never applies
// half a slot.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/Math.h"
#include "engine/data/FieldCodec.h"

namespace game::savefile {

/// A slot file that cannot be written, read, parsed or trusted.
class SlotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Longest text FormatFloat or FormatInt writes, without a terminator.
inline constexpr size_t kNumberChars = 16;

/// Writes `value` the way the slot file holds a float into `out`
/// (kNumberChars at least); returns the length.
size_t FormatFloat(float value, char* out);
std::string FormatFloat(float value);
size_t FormatInt(int value, char* out);

/// Reads a float as the slot file holds it: a decimal or exponent form with
/// an optional sign, INF, -INF or NaN; surrounding XML white space is allowed.
std::optional<float> ParseFloat(std::string_view text);
/// Reads a decimal int with an optional sign and surrounding white space.
std::optional<int> ParseInt(std::string_view text);
/// The same for a terminated text (the form pugixml hands out).
std::optional<int> ParseInt(const char* text);

/// The names of an item-kind enumeration, as the file stores kinds.
class KindTable {
public:
    struct Entry {
        int value;
        const char* name;
    };
    explicit KindTable(std::vector<Entry> entries);

    /// The table of an enumeration that scene data names (engine::EnumNames).
    template <class Kind>
    static const KindTable& Of() {
        static const KindTable table = [] {
            std::vector<Entry> entries;
            for (const auto& [value, name] : engine::EnumNames<Kind>::values)
                entries.push_back({static_cast<int>(value), name});
            return KindTable(std::move(entries));
        }();
        return table;
    }

    /// The name of a kind value, or null when the enumeration has none.
    const char* Name(int value) const;
    /// The value named `name`, or nothing.
    std::optional<int> Value(std::string_view name) const;
    size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
    std::vector<std::string_view> names_;        // of entries_
    std::vector<std::vector<size_t>> byLength_;  // entries_ indices by name length
    std::vector<const char*> byValue_;           // for values 0 .. n-1
};

/// The record one slot file holds. `Kind` is the item-kind enumeration.
template <class Kind>
struct SavedInfo {
    engine::Vec3 _player_position{0, 0, 0};
    engine::Vec3 _player_eulerAngles{0, 0, 0};
    std::vector<int> _inventaresIDs;
    std::vector<std::vector<Kind>> _inventarAllObjectsTypes;
    std::vector<std::vector<int>> _inventarAllObjectsCounts;
    std::vector<int> _interactivObjsIDs;
    std::vector<int> _interactivObjsStatuses;
};

namespace detail {

/// Builds the document element by element; the typed front ends below walk
/// the record.
class DocumentWriter {
public:
    DocumentWriter();
    void Vector(const char* name, const engine::Vec3& v);
    void Ints(const char* name, const std::vector<int>& values);
    pugi::xml_node List(const char* name);
    pugi::xml_node List(pugi::xml_node parent, const char* name);
    void Int(pugi::xml_node list, int value);
    /// Throws SlotError when `kind` has no name.
    void Kind(pugi::xml_node list, int kind, const KindTable& kinds);
    /// The finished file bytes.
    std::string Finish();
    /// Streams the finished file into `out`.
    void Finish(pugi::xml_writer& out);
    pugi::xml_document& document() { return doc_; }

private:
    void Text(pugi::xml_node element, const char* text, size_t length);
    pugi::xml_document doc_;
    pugi::xml_node root_;
};

/// Parses a whole document and reads its parts with messages that name the
/// file and the element.
class DocumentReader {
public:
    /// Throws SlotError when the bytes are not a GameSavedInfo document.
    DocumentReader(std::string_view bytes, std::string fileName);
    /// Parses `buffer` in place (it must outlive the reader).
    DocumentReader(std::string& buffer, std::string fileName);
    pugi::xml_node root() const { return root_; }
    engine::Vec3 Vector(pugi::xml_node element) const;
    void Ints(pugi::xml_node list, const char* itemName, std::vector<int>& out) const;
    int Kind(pugi::xml_node item, const KindTable& kinds) const;
    /// Number of element children (to size lists before filling them).
    static size_t CountChildren(pugi::xml_node parent);
    /// Whether `node` is an element named `name`.
    static bool Named(pugi::xml_node node, const char* name) {
        // Only elements have names here: text and comments have none, and
        // processing instructions are not parsed.
        const char* n = node.name();
        while (*n != 0 && *n == *name) ++n, ++name;
        return *n == *name;
    }
    [[noreturn]] void Fail(pugi::xml_node at, const std::string& what) const;
    [[noreturn]] void Fail(const std::string& what) const;

private:
    void Check(const pugi::xml_parse_result& parsed);
    pugi::xml_document doc_;
    pugi::xml_node root_;
    std::string fileName_;
};

/// Refuses a record whose paired lists differ in length.
void CheckPairs(size_t inventories, size_t kindLists, size_t countLists, size_t objects,
                size_t statuses, const std::vector<size_t>& kindSizes,
                const std::vector<size_t>& countSizes, const std::string& fileName);

/// A kind listed more than once, if any.
template <class Kind>
std::optional<Kind> Repeated(const std::vector<Kind>& kinds) {
    if (kinds.size() <= 32) {
        for (size_t a = 1; a < kinds.size(); ++a)
            for (size_t b = 0; b < a; ++b)
                if (kinds[a] == kinds[b]) return kinds[a];
        return std::nullopt;
    }
    std::vector<Kind> sorted(kinds);
    std::sort(sorted.begin(), sorted.end());
    auto at = std::adjacent_find(sorted.begin(), sorted.end());
    if (at == sorted.end()) return std::nullopt;
    return *at;
}

}  // namespace detail

/// The complete file bytes for `info`. Throws SlotError for an item kind the
/// table cannot name, or for paired lists of different lengths.
template <class Kind>
std::string WriteSlot(const SavedInfo<Kind>& info, const KindTable& kinds = KindTable::Of<Kind>());
/// The same bytes streamed into `out`; nothing is written when it throws.
template <class Kind>
void WriteSlot(const SavedInfo<Kind>& info, pugi::xml_writer& out,
               const KindTable& kinds = KindTable::Of<Kind>());

/// Parses and checks a whole slot document. Throws SlotError.
template <class Kind>
SavedInfo<Kind> ReadSlot(std::string_view bytes, const std::string& fileName,
                         const KindTable& kinds = KindTable::Of<Kind>());
/// The same, parsing `bytes` in place (they are overwritten).
template <class Kind>
SavedInfo<Kind> ReadSlotInPlace(std::string& bytes, const std::string& fileName,
                                const KindTable& kinds = KindTable::Of<Kind>());

/// Refuses (SlotError) paired lists of different lengths (kinds and counts
/// per inventory, one list of each per inventory id, one status per object),
/// an inventory that lists one kind twice, which no map can hold, and a
/// negative count, which no inventory can hold either (taking items never
/// goes below none).
template <class Kind>
void CheckSlot(const SavedInfo<Kind>& info, const std::string& fileName,
               const KindTable& names = KindTable::Of<Kind>()) {
    std::vector<size_t> kindSizes, countSizes;
    kindSizes.reserve(info._inventarAllObjectsTypes.size());
    countSizes.reserve(info._inventarAllObjectsCounts.size());
    for (const auto& k : info._inventarAllObjectsTypes) kindSizes.push_back(k.size());
    for (const auto& c : info._inventarAllObjectsCounts) countSizes.push_back(c.size());
    detail::CheckPairs(info._inventaresIDs.size(), kindSizes.size(), countSizes.size(),
                       info._interactivObjsIDs.size(), info._interactivObjsStatuses.size(),
                       kindSizes, countSizes, fileName);
    for (size_t i = 0; i < info._inventarAllObjectsTypes.size(); ++i) {
        const auto& kinds = info._inventarAllObjectsTypes[i];
        std::optional<Kind> repeated = detail::Repeated(kinds);
        if (!repeated) continue;
        const char* name = names.Name(static_cast<int>(*repeated));
        throw SlotError("save slot " + fileName + ": inventory " + std::to_string(i) +
                        " lists the item kind " +
                        (name ? name : std::to_string(static_cast<int>(*repeated))) + " twice");
    }
    for (size_t i = 0; i < info._inventarAllObjectsCounts.size(); ++i) {
        const auto& counts = info._inventarAllObjectsCounts[i];
        for (size_t k = 0; k < counts.size(); ++k) {
            if (counts[k] >= 0) continue;
            const char* name = names.Name(static_cast<int>(info._inventarAllObjectsTypes[i][k]));
            throw SlotError("save slot " + fileName + ": inventory " + std::to_string(i) +
                            " holds " + std::to_string(counts[k]) + " of " +
                            (name ? name : "an unnamed kind") + "; a count is never negative");
        }
    }
}

// ------------------------------------------------------------------ templates

namespace detail {
template <class Kind>
void Build(DocumentWriter& w, const SavedInfo<Kind>& info, const KindTable& kinds) {
    CheckSlot(info, "record", kinds);
    w.Vector("_player_position", info._player_position);
    w.Vector("_player_eulerAngles", info._player_eulerAngles);
    w.Ints("_inventaresIDs", info._inventaresIDs);
    pugi::xml_node types = w.List("_inventarAllObjectsTypes");
    for (const auto& held : info._inventarAllObjectsTypes) {
        pugi::xml_node list = w.List(types, "ArrayOfGOTypes");
        for (Kind k : held) w.Kind(list, static_cast<int>(k), kinds);
    }
    pugi::xml_node counts = w.List("_inventarAllObjectsCounts");
    for (const auto& held : info._inventarAllObjectsCounts) {
        pugi::xml_node list = w.List(counts, "ArrayOfInt");
        for (int c : held) w.Int(list, c);
    }
    w.Ints("_interactivObjsIDs", info._interactivObjsIDs);
    w.Ints("_interactivObjsStatuses", info._interactivObjsStatuses);
}
}  // namespace detail

template <class Kind>
std::string WriteSlot(const SavedInfo<Kind>& info, const KindTable& kinds) {
    detail::DocumentWriter w;
    detail::Build(w, info, kinds);
    return w.Finish();
}

template <class Kind>
void WriteSlot(const SavedInfo<Kind>& info, pugi::xml_writer& out, const KindTable& kinds) {
    detail::DocumentWriter w;
    detail::Build(w, info, kinds);
    w.Finish(out);
}

namespace detail {
template <class Kind>
SavedInfo<Kind> Read(const DocumentReader& r, const std::string& fileName, const KindTable& kinds) {
    SavedInfo<Kind> info;
    for (pugi::xml_node e = r.root().first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        std::string_view name = e.name();
        if (name == "_player_position") {
            info._player_position = r.Vector(e);
        } else if (name == "_player_eulerAngles") {
            info._player_eulerAngles = r.Vector(e);
        } else if (name == "_inventaresIDs") {
            r.Ints(e, "int", info._inventaresIDs);
        } else if (name == "_inventarAllObjectsTypes") {
            info._inventarAllObjectsTypes.clear();
            for (pugi::xml_node list = e.first_child(); list; list = list.next_sibling()) {
                if (!DocumentReader::Named(list, "ArrayOfGOTypes")) continue;
                // One inventory lists each kind at most once.
                auto& held = info._inventarAllObjectsTypes.emplace_back();
                held.reserve(kinds.size());
                for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling())
                    if (DocumentReader::Named(item, "GOTypes"))
                        held.push_back(static_cast<Kind>(r.Kind(item, kinds)));
            }
        } else if (name == "_inventarAllObjectsCounts") {
            info._inventarAllObjectsCounts.clear();
            for (pugi::xml_node list = e.first_child(); list; list = list.next_sibling())
                if (DocumentReader::Named(list, "ArrayOfInt"))
                    r.Ints(list, "int", info._inventarAllObjectsCounts.emplace_back());
        } else if (name == "_interactivObjsIDs") {
            r.Ints(e, "int", info._interactivObjsIDs);
        } else if (name == "_interactivObjsStatuses") {
            r.Ints(e, "int", info._interactivObjsStatuses);
        }
    }
    CheckSlot(info, fileName, kinds);
    return info;
}
}  // namespace detail

template <class Kind>
SavedInfo<Kind> ReadSlot(std::string_view bytes, const std::string& fileName,
                         const KindTable& kinds) {
    detail::DocumentReader r(bytes, fileName);
    return detail::Read<Kind>(r, fileName, kinds);
}

template <class Kind>
SavedInfo<Kind> ReadSlotInPlace(std::string& bytes, const std::string& fileName,
                                const KindTable& kinds) {
    detail::DocumentReader r(bytes, fileName);
    return detail::Read<Kind>(r, fileName, kinds);
}

}  // namespace game::savefile
