#pragma once
// OrderedMap: a small map that enumerates its entries by slot.
//
// Entries live in a row of slots. A new key goes into the slot freed last
// (if any is free), otherwise into a new slot at the end; enumeration walks
// the slots in order and skips the free ones. So with no removals the order
// is the order of insertion, and after a removal the next new key takes the
// removed key's place:
//
//   add A, B, C; remove B; add D   ->   A, D, C
//
// Inventories rely on this order: the panels list items in it and save files
// keep it. Lookups scan the slots, which is the right trade for the dozen
// item kinds an inventory can hold. Clear() forgets every slot.

#include <cstddef>
#include <utility>
#include <vector>

namespace game {

template <class K, class V>
class OrderedMap {
    struct Slot {
        K key{};
        V value{};
        bool used = false;
        int nextFree = -1;
    };

public:
    template <bool Const>
    class Iterator {
        using SlotPtr = std::conditional_t<Const, const Slot*, Slot*>;
        using ValueRef = std::conditional_t<Const, const V&, V&>;

    public:
        Iterator(SlotPtr at, SlotPtr end) : at_(at), end_(end) { Skip(); }
        std::pair<const K&, ValueRef> operator*() const { return {at_->key, at_->value}; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& o) const { return at_ == o.at_; }

    private:
        void Skip() {
            while (at_ != end_ && !at_->used) ++at_;
        }
        SlotPtr at_;
        SlotPtr end_;
    };

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    bool Contains(const K& key) const { return Find(key) != nullptr; }
    /// The value stored for `key`, or null.
    V* Find(const K& key) {
        int i = IndexOf(key);
        return i < 0 ? nullptr : &slots_[i].value;
    }
    const V* Find(const K& key) const {
        int i = IndexOf(key);
        return i < 0 ? nullptr : &slots_[i].value;
    }
    /// Stores `value` for `key`: in place when present, else as a new entry.
    void Set(const K& key, const V& value) {
        if (V* v = Find(key)) {
            *v = value;
            return;
        }
        int i = freeHead_;
        if (i >= 0) {
            freeHead_ = slots_[i].nextFree;
        } else {
            i = static_cast<int>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[i];
        s.key = key;
        s.value = value;
        s.used = true;
        s.nextFree = -1;
        ++count_;
    }
    /// Removes `key`; false when it had no entry.
    bool Remove(const K& key) {
        int i = IndexOf(key);
        if (i < 0) return false;
        Slot& s = slots_[i];
        s.used = false;
        s.value = V{};
        s.nextFree = freeHead_;
        freeHead_ = i;
        --count_;
        return true;
    }
    void Clear() {
        slots_.clear();
        freeHead_ = -1;
        count_ = 0;
    }

    Iterator<false> begin() { return {slots_.data(), slots_.data() + slots_.size()}; }
    Iterator<false> end() { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
    Iterator<true> begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    Iterator<true> end() const {
        return {slots_.data() + slots_.size(), slots_.data() + slots_.size()};
    }

private:
    int IndexOf(const K& key) const {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].used && slots_[i].key == key) return static_cast<int>(i);
        return -1;
    }

    std::vector<Slot> slots_;
    int freeHead_ = -1;
    size_t count_ = 0;
};

}  // namespace game
