// Helpers shared by the card forms: a pool's record, name and list line, its renaming, and the
// requests to refresh windows.
#pragma once

#include "cards/cards.h"
#include "data/records.h"
#include "mainwin/forms/edit_text_form.h"
#include "mainwin/forms/main_form.h"
#include "mainwin/forms/map_hooks.h"
#include "platform/form.h"
#include "platform/main_window_ref.h"
#include "play/pools.h"
#include "players/visibility.h"

#include <QPointer>
#include <QPushButton>

#include <string>

namespace card_form_helpers {

inline pool_struct* pool_record(int pool) {
    auto& a = game->pool_array;
    if (pool < 0 || static_cast<std::size_t>(pool) + 1 >= a.size()) return nullptr;
    pool_struct& p = a[static_cast<std::size_t>(pool)];
    return p.piece_count == class_end || p.piece_count == class_free ? nullptr : &p;
}

inline std::string pool_name(int pool) {
    const pool_struct* p = pool_record(pool);
    return p ? name_of(p->name) : std::string();
}

// "Open to All", "Hidden to All" or the owner's name.
inline std::string owner_text(int owner) {
    if (owner == owner_all_players) return "Open to All";
    if (owner >= owner_all_players) return "Hidden to All";
    return player_display_name(owner);
}

inline std::string pool_line(int pool) {
    const pool_struct* p = pool_record(pool);
    if (!p) return {};
    return name_of(p->name) + " (" + owner_text(p->owner) + " - " + std::to_string(p->piece_count) + " Cards)";
}

inline QPushButton* make_button(QWidget* parent, const char* name, const char* text, const char* tip = nullptr) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    if (tip) b->setToolTip(QString::fromUtf8(tip));
    return b;
}

// Renames a pool through the text form; nothing when cancelled or its owner does not agree.
inline bool rename_card_pool(int pool) {
    pool_struct* p = pool_record(pool);
    if (!p) return false;
    const std::string text = run_edit_text_form(name_of(p->name), {}, static_cast<int>(pool_editor_name_length));
    return !text.empty() && rename_pool(pool, text);
}

inline void post_to_main_window(int value) {
    if (main_window) main_window->post_user_event(value);
}

// The window of a deck or hand, when it is open, is asked to show its cards again.
inline void refresh_window_of(int pool) {
    const pool_struct* p = pool_record(pool);
    if (!p) return;
    const int n = pool_number(pool);
    if (n < 0 || n >= 20) return;
    QPointer<QWidget>& w = p->type == pool_type_deck ? deck_windows[n] : hand_windows[n];
    if (auto* f = qobject_cast<form_base*>(w.data())) f->post_user_event(1);
}


} // namespace card_form_helpers
