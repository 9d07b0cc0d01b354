#pragma once
// Event<Args...>: a list of listeners called in the order they were added.
// Listeners from code are functions; listeners from scene data name a
// component and one of its registered methods (bound by the data loader).

#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Handle = size_t;

    Handle AddListener(Listener l) {
        listeners_.push_back({nextHandle_, std::move(l)});
        return nextHandle_++;
    }
    void RemoveListener(Handle h) {
        std::erase_if(listeners_, [h](const Entry& e) { return e.handle == h; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        // A copy: a listener may add or remove listeners.
        auto copy = listeners_;
        for (auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        Handle handle;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Handle nextHandle_ = 1;
};

}  // namespace engine
