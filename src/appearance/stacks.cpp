/*
 * Keeps the game's list of stack definitions, each naming the symbol shown for a hex crowded with
 * pieces, held in a vector that ends with a record whose stack_symbol is class_end.
 * stack_def_count finds that end, and the other functions work only on the records before it.
 * choose_stack_symbol picks a symbol for a hex's pieces. The remove and store functions get the
 * owners' consent through stack_defs_change_agreed before changing anything, and set game_modified
 * afterwards. stack_def_clash lets a form test a definition against the others before saving it.
 */
#include "stacks.h"

#include "platform/boxes.h"
#include "players/consent.h"
#include "players/visibility.h"

#include <algorithm>
#include <new>
#include <set>

// Counts up to the first record whose stack_symbol is class_end, or up to the vector's size when
// there is none.
int stack_def_count() {
    const auto& a = game->stack_def_array;
    int n = 0;
    while (static_cast<std::size_t>(n) < a.size() && a[static_cast<std::size_t>(n)].stack_symbol != class_end)
        ++n;
    return n;
}

// Builds the longer list in a separate vector and swaps it in only when it is complete, so a
// bad_alloc leaves the old list untouched. With n = 3, the new vector holds the three old
// definitions, the new one at 3 and a default-constructed record at 4. Nothing the old vector held
// past its first n records is copied.
int add_stack_def() {
    const int n = stack_def_count();
    try {
        std::vector<stack_def_struct> grown(game->stack_def_array.begin(), game->stack_def_array.begin() + n);
        grown.resize(static_cast<std::size_t>(n) + 2);
        grown[static_cast<std::size_t>(n)] = stack_def_struct{};
        grown[static_cast<std::size_t>(n)].stack_symbol = 0; // a definition, not the end
        grown[static_cast<std::size_t>(n) + 1] = stack_def_struct{};
        game->stack_def_array.swap(grown);
    } catch (const std::bad_alloc&) {
        message_box("Memory Allocation Error",
                    "Memory for the new definition could not be allocated. \n\rOperation aborted.",
                    box_buttons::ok, box_icon::stop);
        // After the box, -1 tells the caller that nothing was added.
        return -1;
    }
    return n;
}

std::int32_t choose_stack_symbol(const std::vector<std::int32_t>& pieces, int zoom) {
    // Any other zoom would index minimum_pieces outside its three entries, so it matches nothing.
    if (zoom < 0 || zoom > 2) return -1;
    const auto& defs = game->stack_def_array;
    const int n = stack_def_count();
    // Finds a piece's owner through its class. A piece or class index outside the arrays gives -1,
    // which never equals a definition's owner.
    auto owner_of = [](std::int32_t piece) -> int {
        if (piece < 0 || static_cast<std::size_t>(piece) >= game->piece_array.size()) return -1;
        const std::int32_t c = game->piece_array[static_cast<std::size_t>(piece)].class_index;
        if (c < 0 || static_cast<std::size_t>(c) >= game->class_array.size()) return -1;
        return game->class_array[static_cast<std::size_t>(c)].owner;
    };
    for (int i = 0; i < n; ++i) {
        const stack_def_struct& d = defs[static_cast<std::size_t>(i)];
        if (d.stack_symbol < 0) continue;
        int counted = 0;
        // With no required class, the condition is met from the start. Otherwise only a counted
        // piece of that class can meet it.
        bool required_there = d.required_class == class_end;
        for (std::int32_t piece : pieces) {
            if (d.owner != owner_all_players && owner_of(piece) != d.owner) continue;
            ++counted;
            // A piece seen only by its hidden symbol shows no class to require.
            if (game->piece_array[static_cast<std::size_t>(piece)].class_index == d.required_class &&
                get_piece_visibility(piece) >= visibility_info_hidden)
                required_there = true;
        }
        // counted > 0 keeps a definition with a minimum of 0 from matching a hex that has none of
        // its owner's pieces. Example: owner 1 with a minimum of 3 at zoom 0, and pieces two of
        // owner 1 and one of owner 2. counted is 2, so the next definition is tried.
        if (required_there && counted > 0 && counted >= d.minimum_pieces[zoom]) return d.stack_symbol;
    }
    return -1;
}

std::vector<int> stack_defs_of_symbol(std::int32_t symbol) {
    std::vector<int> out;
    const int n = stack_def_count();
    for (int i = 0; i < n; ++i)
        if (game->stack_def_array[static_cast<std::size_t>(i)].stack_symbol == symbol) out.push_back(i);
    return out;
}

namespace {
void erase_stack_def(int position) {
    // Erasing shifts every later record down one place, the end record included.
    game->stack_def_array.erase(game->stack_def_array.begin() + position);
}
} // namespace

bool remove_stack_def(int position) {
    // new_owner is -1 because a removal names no new owner.
    if (position < 0 || position >= stack_def_count() || !stack_defs_change_agreed({position}, -1)) return false;
    erase_stack_def(position);
    game_modified = 1;
    return true;
}

bool remove_stack_defs_of_symbol(std::int32_t symbol) {
    const auto positions = stack_defs_of_symbol(symbol);
    if (!stack_defs_change_agreed(positions, -1)) return false;
    // Erasing from the back keeps the positions still to be erased valid. With {1, 4}, erasing 1
    // first would move the definition at 4 to 3.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        erase_stack_def(*it);
    // This is reached even when the symbol has no definitions, once consent for the empty set
    // returns true.
    game_modified = 1;
    return true;
}

int store_stack_def(int target, const stack_def_struct& d) {
    // Any negative target means a new definition. Consent covers the owner of the replaced
    // definition, if there is one, and d.owner. It is asked before the list grows, so a refusal
    // leaves the list unchanged.
    if (target >= stack_def_count() ||
        !stack_defs_change_agreed(target >= 0 ? std::vector<int>{target} : std::vector<int>{}, d.owner))
        return -1;
    if (target < 0) target = add_stack_def();
    if (target < 0) return -1;
    game->stack_def_array[static_cast<std::size_t>(target)] = d;
    game_modified = 1;
    return target;
}

bool swap_stack_defs(int a, int b) {
    const int n = stack_def_count();
    if (a < 0 || b < 0 || a >= n || b >= n || a == b) return false;
    std::swap(game->stack_def_array[static_cast<std::size_t>(a)],
              game->stack_def_array[static_cast<std::size_t>(b)]);
    return true;
}

// A candidate with a required class clashes with any other definition of the same class, whatever
// its owner. A candidate without one clashes only with another class-less definition of the same
// owner.
stack_clash stack_def_clash(const stack_def_struct& c, int skip) {
    const int n = stack_def_count();
    for (int i = 0; i < n; ++i) {
        if (i == skip) continue;
        const stack_def_struct& d = game->stack_def_array[static_cast<std::size_t>(i)];
        if (c.required_class != class_end && d.required_class == c.required_class)
            return stack_clash::required_class;
        if (c.required_class == class_end && d.required_class == class_end && d.owner == c.owner)
            return stack_clash::owner_default;
    }
    return stack_clash::none;
}

bool stack_defs_change_agreed(const std::vector<int>& positions, int new_owner) {
    // A set, so an owner of several positions is asked only once. Positions outside the list are
    // ignored.
    std::set<int> owners;
    for (int position : positions)
        if (position >= 0 && position < stack_def_count())
            owners.insert(game->stack_def_array[static_cast<std::size_t>(position)].owner);
    // The owners of replaced or removed definitions are asked first. If they refuse, the && stops
    // before the new owner is asked.
    const bool replaced = owners_agree(owners, [](int owner) {
        return "Changing or deleting a stack definition of " + player_display_name(owner) +
               " changes how his pieces are stacked on the map.";
    });
    // A new owner already asked above (the same player) is not asked again.
    return replaced && (owners.count(new_owner) || owners_agree({new_owner}, [](int owner) {
                            return "Saving a stack definition in the name of " + player_display_name(owner) +
                                   " decides how his pieces are stacked on the map.";
                        }));
}
