#include "los_reveal.h"

#include "data/board.h"
#include "data/history_stream.h"
#include "data/hooks.h"
#include "data/los_settings.h"
#include "data/records.h"
#include "los/los_engine.h"
#include "platform/progress.h"
#include "play/reveal.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <atomic>

namespace {

struct candidate {
    std::int32_t piece, hex;
    int owner;
};

bool on_board(const piece_struct& p) {
    return !p.in_pool() && p.location >= 0 && p.location < board->hex_count;
}

int owner_of(const piece_struct& p) {
    if (p.class_index < 0 || static_cast<std::size_t>(p.class_index) >= game->class_array.size()) return -1;
    return game->class_array[static_cast<std::size_t>(p.class_index)].owner;
}

bool sees(std::int32_t from, std::int32_t to) {
    return check_line_of_sight(from, to, los_check.spotter_height, los_check.target_height, false, false) !=
           -1;
}

// Who may find whom: the rule of the range reveal (allies never), and a piece of nobody's class,
// which the run does not hide, is found by anyone else when it is hidden.
bool may_find(int target_owner, int finder_owner) {
    if (target_owner == owner_nobody) return finder_owner != owner_nobody;
    return reveal_is_allowed(target_owner, finder_owner);
}

// The pieces standing in one hex.
struct hex_group {
    std::int32_t hex;
    los_point centre;
    std::vector<candidate> members;
};

std::vector<hex_group> group_by_hex(std::vector<candidate> list) {
    std::stable_sort(list.begin(), list.end(), [](const candidate& a, const candidate& b) { return a.hex < b.hex; });
    std::vector<hex_group> groups;
    for (const candidate& c : list) {
        if (groups.empty() || groups.back().hex != c.hex) groups.push_back({c.hex, los_hex_centre(c.hex), {}});
        groups.back().members.push_back(c);
    }
    return groups;
}

std::int64_t squared_distance(los_point a, los_point b) {
    const std::int64_t dx = std::int64_t{a.x} - b.x, dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

int piece_end() {
    return std::min<int>(game->piece_end_index, static_cast<int>(game->piece_array.size()));
}

} // namespace

void apply_los_reveal(bool naive) {
    auto& pieces = game->piece_array;
    const int end = piece_end();
    // 1. Every player's piece on the board is hidden (a card's hidden state is its face: cards
    // are left as they lie).
    for (int i = 0; i < end; ++i) {
        piece_struct& p = pieces[static_cast<std::size_t>(i)];
        if (p.location == location_free || !on_board(p) || p.is_card()) continue;
        const int o = owner_of(p);
        if (o >= 0 && o < owner_all_players) p.hidden = 2;
    }
    // The pieces that look and those that may be found: on the board, not cards, not of all
    // players (a piece of nobody's class looks too).
    std::vector<candidate> spotters;
    for (int i = 0; i < end; ++i) {
        const piece_struct& p = pieces[static_cast<std::size_t>(i)];
        if (p.location == location_free || !on_board(p) || p.is_card()) continue;
        const int o = owner_of(p);
        if (o < 0 || o == owner_all_players) continue;
        spotters.push_back({i, p.location, o});
    }
    if (naive) {
        for (const candidate& a : spotters)
            for (const candidate& b : spotters) {
                piece_struct& target = pieces[static_cast<std::size_t>(b.piece)];
                if (target.hidden != 2 || !may_find(b.owner, a.owner)) continue;
                if (sees(a.hex, b.hex)) target.hidden = 0;
            }
        return;
    }
    // The answer depends on the two hexes only: the pieces are grouped by hex, each pair of hexes
    // is asked at most once, and a target hex is done when all its pieces are found. A target
    // looks at the nearest spotters first (whoever finds it usually stands near). The engine
    // keeps its path, result and asked hexes per thread and only reads the board and settings,
    // so the target hexes are shared out over the cores; each thread writes the hidden states of
    // its own targets only.
    std::vector<candidate> targets;
    for (const candidate& c : spotters)
        if (pieces[static_cast<std::size_t>(c.piece)].hidden == 2) targets.push_back(c);
    if (targets.empty()) return;
    const std::vector<hex_group> looking = group_by_hex(spotters);
    const std::vector<hex_group> found = group_by_hex(targets);
    prepare_los_engine(); // what the engine keeps of the board, built once before the threads
    std::atomic<std::size_t> next_group{0};
    auto work = [&] {
        const bool writes = los_writes_check_hexes;
        los_writes_check_hexes = false; // the check's hexes are shared: no thread writes them
        std::vector<std::pair<std::int64_t, std::uint32_t>> order(looking.size());
        std::vector<candidate> left;
        for (std::size_t g; (g = next_group.fetch_add(1)) < found.size();) {
            const hex_group& target = found[g];
            left.assign(target.members.begin(), target.members.end());
            for (std::size_t k = 0; k < looking.size(); ++k)
                order[k] = {squared_distance(looking[k].centre, target.centre), static_cast<std::uint32_t>(k)};
            const std::size_t nearest = std::min<std::size_t>(order.size(), 64);
            std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(nearest), order.end());
            for (const auto& [distance, k] : order) {
                const hex_group& spotter = looking[k];
                auto findable = [&](const candidate& b) {
                    return std::any_of(spotter.members.begin(), spotter.members.end(),
                                       [&](const candidate& a) { return may_find(b.owner, a.owner); });
                };
                if (std::none_of(left.begin(), left.end(), findable) || !sees(spotter.hex, target.hex)) continue;
                std::erase_if(left, [&](const candidate& b) {
                    if (!findable(b)) return false;
                    pieces[static_cast<std::size_t>(b.piece)].hidden = 0;
                    return true;
                });
                if (left.empty()) break;
            }
        }
        los_writes_check_hexes = writes;
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min(cores, std::max<std::size_t>(1, found.size() / 16));
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the others share the work
        }
    }
    work();
    for (std::thread& t : pool)
        t.join();
}

void run_los_auto_reveal() {
    progress_window progress;
    progress.open("Please Wait", "Checking LOS between all pieces, please wait...");
    apply_los_reveal();
    progress.set_position(100);
    append_los_reveal_record();
    los_check.spotter_hex = -1;
    los_check.target_hex = -1;
    game_modified = 1;
    redraw_whole_view();
    progress.close();
}
