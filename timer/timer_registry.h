// Which object owns which system timer id. Pure: no <windows.h>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ts {

class Timer;

// Module-wide: one entry per running timer, removed before its object can go away.
class TimerRegistry {
public:
    static TimerRegistry& Instance();
    void Add(std::uintptr_t id, Timer* owner) {
        Remove(id);
        owners_.emplace_back(id, owner);
    }
    void Remove(std::uintptr_t id) {
        for (std::size_t i = 0; i < owners_.size(); ++i) {
            if (owners_[i].first != id) continue;
            owners_[i] = owners_.back();
            owners_.pop_back();
            return;
        }
    }
    // nullptr for an id without an entry: such a tick is dropped.
    Timer* Find(std::uintptr_t id) const {
        for (const auto& entry : owners_) {
            if (entry.first == id) return entry.second;
        }
        return nullptr;
    }
    std::size_t Size() const { return owners_.size(); }

private:
    // A handful of timers: a list costs the release program less code than a tree.
    std::vector<std::pair<std::uintptr_t, Timer*>> owners_;
};

}  // namespace ts
