// The card windows and dialogs: the deck and hand lists, a deck's and a hand's window, the cards
// of a new deck, a new hand's name and owner, dealing, and the picker of a hand, a deck or a card.
#pragma once

#include "platform/form.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class QComboBox;
class QMenu;

// Picks a hand (mode 1), a card of a hand (2), a deck (3) or a card of a deck (4); the result is
// a pool (1, 3) or a piece (2, 4), or -1. The picked position: 0 the first line, 2 the last, 1
// any other.
class generic_list_form : public form_base {
    Q_OBJECT
public:
    generic_list_form(QWidget* parent, int mode);
    QListWidget* list() const { return list_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel() const { return cancel_; }
    QPushButton* random_button() const { return random_; }
    int result_value() const { return result_; }
    int picked_position() const { return picked_; }
    // With fewer than two lines the only line is taken at once: true when the form is done.
    bool decided() const { return decided_; }

private:
    void fill_pools();
    void take(int row);
    int mode_;
    std::vector<int> lines_; // the pool or piece of each line
    int result_ = -1, picked_ = 1;
    bool decided_ = false;
    QListWidget* list_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr, *random_ = nullptr;
    QLabel* label_ = nullptr;
};
// Runs the picker; the result (-1 cancelled), and the picked position when asked for.
int run_generic_list_form(int mode, int* picked_position = nullptr);

// The cards of a new deck, or more cards for a deck that has its classes.
class set_num_cards_to_add_form : public form_base {
    Q_OBJECT
public:
    set_num_cards_to_add_form(QWidget* parent, int deck_number, int pool);
    QLineEdit* textb_2() const { return name_; }
    QRadioButton* standard() const { return standard_; }
    QRadioButton* optb_1() const { return custom_; }
    QSpinBox* updown_1() const { return quantity_; }
    QRadioButton* all_hidden() const { return hidden_; }
    QRadioButton* known_to_player() const { return player_; }
    QRadioButton* known_to_all() const { return all_; }
    QLabel* label_1() const { return count_; }
    QPushButton* mainok() const { return ok_; }
    QPushButton* cancel() const { return cancel_; }
    QLabel* card_name() const { return card_name_; }
    QSpinBox* qty_to_add() const { return custom_quantity_; }
    QPushButton* add_this_card() const { return add_; }
    QLabel* frame_4() const { return picture_; }
    bool cancelled() const { return cancelled_; }

private:
    void start_custom();
    void offer_next();
    int deck_, pool_;
    bool adding_ = false, cancelled_ = true;
    int offered_class_ = -1, next_symbol_ = 0;
    int mode_byte_ = 0;
    QLineEdit* name_ = nullptr;
    QRadioButton *standard_ = nullptr, *custom_ = nullptr, *hidden_ = nullptr, *player_ = nullptr, *all_ = nullptr;
    QSpinBox *quantity_ = nullptr, *custom_quantity_ = nullptr;
    QLabel *count_ = nullptr, *card_name_ = nullptr, *picture_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr, *add_ = nullptr;
    QWidget* custom_part_ = nullptr;
};
// Runs the form for the deck; afterwards, unless it was cancelled, records "New Deck Added".
bool run_set_num_cards_to_add_form(int deck_number, int pool);

// The list of decks or of hands: one line per pool, a new one added, one or all opened.
class card_pool_list_form : public form_base {
    Q_OBJECT
public:
    struct list_kind {
        std::uint8_t type;
        const char *form_name, *caption, *label, *list_name, *add_text;
        int (*add)();
        void (*open)(int number);
    };
    card_pool_list_form(QWidget* parent, const list_kind& kind);
    QListWidget* list() const { return list_; }
    QPushButton* done() const { return done_; }
    QPushButton* open_all() const { return open_all_; }

protected:
    QPushButton* add_button() const { return add_; }

private:
    void fill();
    list_kind kind_;
    std::vector<int> pools_;
    QListWidget* list_ = nullptr;
    QPushButton *done_ = nullptr, *add_ = nullptr, *open_all_ = nullptr;
};

// The list of decks ("Card Decks").
class card_deck_form : public card_pool_list_form {
    Q_OBJECT
public:
    explicit card_deck_form(QWidget* parent);
    QListWidget* decklist() const { return list(); }
    QPushButton* add_new_deck() const { return add_button(); }
};

// What a deck's and a hand's window share: their buttons by name, the face-up box (the lowest bit
// of the pool's location word), and showing their cards again when asked.
class card_pool_window : public form_base {
    Q_OBJECT
public:
    QCheckBox* faceup() const { return faceup_; }
    QPushButton* button(const std::string& name) const;
    virtual void refresh() = 0;

protected:
    struct button_row {
        const char *name, *text, *tip;
    };
    card_pool_window(QWidget* parent, const char* object_name);
    // The buttons in rows of `per_row`, then the face-up box.
    void add_buttons(QVBoxLayout* layout, std::initializer_list<button_row> rows, int per_row);
    // Rename and Pick Up All; `slot` 0 for a deck's window, 1 for a hand's.
    void wire_shared_buttons(const char* rename_button, int slot);
    virtual int pool() const = 0;

private:
    QCheckBox* faceup_ = nullptr;
    std::vector<QPushButton*> buttons_;
    window_place place_; // where it stood when last hidden: it is hidden and shown again
};

// The window of one deck ("Card Deck"): kept per deck and hidden when closed.
class deck_form : public card_pool_window {
    Q_OBJECT
public:
    deck_form(QWidget* parent, int deck_number);
    int deck_number() const { return deck_; }
    QLabel* label_1() const { return count_; }
    QLabel* frame_1() const { return back_; }
    void refresh() override;

private:
    int pool() const override;
    int deck_;
    QLabel* count_ = nullptr;
    QLabel* back_ = nullptr;
};

// The list of hands ("Card Hands").
class hands_form : public card_pool_list_form {
    Q_OBJECT
public:
    explicit hands_form(QWidget* parent);
    QListWidget* handlist() const { return list(); }
    QPushButton* add_new_hand() const { return add_button(); }
};

// A new hand's name and owner ("Select Name and Player for New Hand").
class set_hand_owning_player_form : public form_base {
    Q_OBJECT
public:
    set_hand_owning_player_form(QWidget* parent, int pool);
    QLineEdit* textb_1() const { return name_; }
    QComboBox* combo_1() const { return owner_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel() const { return cancel_; }
    int result_pool() const { return result_; }

private:
    int pool_, result_ = -1;
    QLineEdit* name_ = nullptr;
    QComboBox* owner_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr;
};

// The window of one hand ("Card Hand"): kept per hand and hidden when closed.
class card_hand_form : public card_pool_window {
    Q_OBJECT
public:
    card_hand_form(QWidget* parent, int hand_number);
    QListWidget* cardlist() const { return list_; }
    void refresh() override;

private:
    int pool() const override;
    int selected_card();
    void after_move(int other_pool);
    int hand_;
    QListWidget* list_ = nullptr;
};

// Dealing the cards of a deck into the hands ("Deal Cards").
class deal_cards_form : public form_base {
    Q_OBJECT
public:
    deal_cards_form(QWidget* parent, int deck_number, int pool);
    QRadioButton* deal_all() const { return all_; }
    QRadioButton* deal_some() const { return some_; }
    QSpinBox* num_to_deal() const { return number_; }
    QCheckBox* check(int n) const; // 1..20
    QPushButton* deal_now() const { return deal_; }
    QPushButton* cancel() const { return cancel_; }
    bool has_hands() const { return !hands_.empty(); }

private:
    void deal();
    int deck_, pool_;
    std::vector<int> hands_;
    std::vector<QCheckBox*> checks_;
    QRadioButton *all_ = nullptr, *some_ = nullptr;
    QSpinBox* number_ = nullptr;
    QPushButton *deal_ = nullptr, *cancel_ = nullptr;
};
void run_deal_cards_form(int deck_number, int pool);

// Putting chosen cards of a deck on its top or bottom; the rest is shuffled into the open
// places. Closed without saving, the whole deck is shuffled.
class set_card_order_in_deck_form : public form_base {
    Q_OBJECT
public:
    set_card_order_in_deck_form(QWidget* parent, int deck_number, int pool);
    QListWidget* oldlist() const { return old_; }
    QListWidget* newlist() const { return new_; }
    QRadioButton* top() const { return top_; }
    QRadioButton* bottom() const { return bottom_; }
    QPushButton* save_button() const { return save_; }
    QPushButton* cancel() const { return cancel_; }
    // Applies the order (on every close).
    void finish();

private:
    void place(int row);
    void rebuild();
    int pool_;
    std::vector<int> current_, placed_;
    bool saved_ = false, finished_ = false;
    QListWidget *old_ = nullptr, *new_ = nullptr;
    QRadioButton *top_ = nullptr, *bottom_ = nullptr;
    QPushButton *save_ = nullptr, *cancel_ = nullptr;
};
void run_set_card_order_in_deck_form(int deck_number, int pool);

// Rearranging the cards of a hand: picked cards go to the first open place; saved, the rest fill
// the open places in their order. Cancel changes nothing.
class set_card_order_in_hand_form : public form_base {
    Q_OBJECT
public:
    set_card_order_in_hand_form(QWidget* parent, int hand_number, int pool);
    QListWidget* oldlist() const { return old_; }
    QListWidget* newlist() const { return new_; }
    QPushButton* save_button() const { return save_; }
    QPushButton* cancel() const { return cancel_; }

private:
    void rebuild();
    int pool_;
    std::vector<int> current_, placed_;
    QListWidget *old_ = nullptr, *new_ = nullptr;
    QPushButton *save_ = nullptr, *cancel_ = nullptr;
};
void run_set_card_order_in_hand_form(int hand_number, int pool);

// The menu commands and what a deck or hand starts.
void run_card_deck_form();
void run_hands_form();
void open_deck_window(int deck_number);
void open_hand_window(int hand_number);
int new_card_deck();
int new_card_hand();
// Closes and deletes every deck and hand window.
void close_card_windows();
// "Remove Hands and Decks": asks, then removes every card, deck and hand.
void remove_hands_and_decks();
// The main window's card work: the left click of modes 10 and 11, and the card popup of a hex.
void install_card_hooks();
// The card popup of a hex with cards (made with the main window): flip, return to a deck, put in
// a hand, move on the board, remove from the game, the piece actions of the hex.
QMenu* card_popup_menu();
// The top card of a hex (the last in piece order), or -1.
int top_card_in_hex(int hex);
