// The one order change of a piece-order record, for play, replay and the renumbering of a history.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Moves the element in slot a to slot b; those between move one place towards a. Nothing moves
// (false) when a or b lies outside 0..end-1 or they are equal.
template <class T> bool move_slot(std::vector<T>& v, std::int64_t a, std::int64_t b, std::int64_t end) {
    end = std::min<std::int64_t>(end, static_cast<std::int64_t>(v.size()));
    if (a < 0 || b < 0 || a >= end || b >= end || a == b) return false;
    auto first = v.begin();
    if (a < b)
        std::rotate(first + a, first + a + 1, first + b + 1);
    else
        std::rotate(first + b, first + a, first + a + 1);
    return true;
}
