#pragma once
// ListPool: working lists lent for the length of a scope and kept, with
// their room, for the next loan. The frame loop's routines (destroying,
// waking new components, starting them) need such lists every time they
// run; borrowing them means no allocation once the lists have grown to the
// game's needs. Loans nest: a hook the routine calls may make it run again,
// and the inner run borrows a list of its own.
//
//   ListPool<Behaviour*> pool;                // a member of the owner
//   ListPool<Behaviour*>::Loan list(pool);    // empty, for this scope
//   list->push_back(b);

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T>
class ListPool {
public:
    class Loan {
    public:
        explicit Loan(ListPool& pool) : pool_(pool) {
            // Held by pointer: the outer loans' lists stay where they are
            // when a deeper loan adds one.
            if (pool.lent_ == pool.lists_.size()) pool.lists_.push_back(std::make_unique<std::vector<T>>());
            list_ = pool.lists_[pool.lent_++].get();
        }
        ~Loan() {
            list_->clear();
            --pool_.lent_;
        }
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;

        std::vector<T>& operator*() const { return *list_; }
        std::vector<T>* operator->() const { return list_; }

    private:
        ListPool& pool_;
        std::vector<T>* list_;
    };

private:
    std::vector<std::unique_ptr<std::vector<T>>> lists_;
    size_t lent_ = 0;
};

}  // namespace engine
