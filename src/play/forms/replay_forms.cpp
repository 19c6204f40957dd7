/*
 * Plays back the game's history stream on the board. view_replay saves the game state and checks
 * the stream; unless in replay view mode, it lets the user choose delay, start point and blinking
 * in set_replay_delay_form, then runs control_replay_form and restores the saved state. The player
 * first applies records silently up to replay_playback_start. After that, a single-shot timer
 * calls play_next_action once per record, which shows marks, rolls and comments and waits
 * according to replay_delay. The globals replay_blink, replay_first_record and
 * replay_playback_start carry the chosen settings from the settings form to the player, and
 * replay_paused_form is the modal prompt for stop-after-each-move.
 */
#include "replay_forms.h"

#include "data/board.h"
#include "data/command_state.h"
#include "data/history_records.h"
#include "data/hooks.h"
#include "data/options.h"
#include "data/records.h"
#include "data/view_state.h"
#include "history/forms/comment_forms.h"
#include "history/replay.h"
#include "mainwin/colour_table.h"
#include "mainwin/info_panel.h"
#include "mainwin/map_draw.h"
#include "mainwin/view_geometry.h"
#include "platform/app_services.h"
#include "platform/boxes.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "platform/slider_scale.h"
#include "play/dice.h"
#include "play/forms/RollDiceForm.h"
#include "play/replay_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// Nonzero blinks pieces on add, remove and change records. The settings form sets it from its
// checkbox, and play_next_action reads it.
std::uint8_t replay_blink = 1;
// replay_first_record is the offset of the first record after the header, where the player starts
// walking. Records before replay_playback_start are applied unseen. A start of
// history_stream.size() - 1 makes view_replay skip playing altogether.
std::size_t replay_first_record = 0, replay_playback_start = 0;

namespace {

// Caps how many hexes are remembered for clear_marks. Hexes past the cap are still redrawn when
// played, but not redrawn again when the marks are cleared.
constexpr std::size_t marks_max = 500;
// At most this many path hexes go into move_path, so index n is always left for the location_end
// terminator.
constexpr int path_kept_max = 99;

// The records from an offset to the end.
std::vector<std::size_t> record_starts_from(std::size_t from) {
    std::vector<std::size_t> out;
    history_walker w(game->history_stream);
    // An offset that cannot be sought gives an empty list, which the settings form reports as an
    // empty replay.
    if (!w.seek(from)) return out;
    history_record r;
    // Stops at the end or at the first record the walker cannot read, so records past a damaged
    // one are not listed.
    while (w.next(r))
        out.push_back(r.start);
    return out;
}

void show_in_unit_panel(const replay_display& d) {
    // The panel is cleared first so lines from an earlier record never remain under shorter new
    // text.
    clear_unit_info_panel();
    if (!unit_panel_canvas) return;
    canvas& c = *unit_panel_canvas;
    c.set_text_colour(make_rgb(0, 0, 0));
    const char* title_font = "10.MS Sans Serif.Bold.Underline";
    const char* line_font = "8.MS Sans Serif.Bold";
    c.set_font(title_font);
    // The title gets two extra pixels so the underline does not touch the next line.
    // lay_out_replay_panel uses both heights to place each line within unit_panel_height.
    const int title_height = c.text_height() + 2;
    c.set_font(line_font);
    const int line_height = c.text_height();
    bool title = true;
    for (const replay_panel_line& l : lay_out_replay_panel(d, unit_panel_height, title_height, line_height)) {
        // Only the first laid-out line is drawn in the title font; every later line uses the line
        // font.
        c.set_font(title ? title_font : line_font);
        c.draw_text(4, l.y, unit_panel_width - 8, l.height, l.text, text_h_align::left, text_v_align::top);
        title = false;
    }
    // Lets other info panels react to the new unit panel contents.
    if (info_panels_changed_hook) info_panels_changed_hook();
}

// The lower right corner of the main window, 5 pixels inside.
void place_at_lower_right(QWidget& w) {
    QWidget* main = dialog_parent();
    // Without a main window, the screen's available area from the origin serves as the corner to
    // place against.
    const QRect area = main ? main->frameGeometry() : QRect(QPoint(0, 0), w.screen()->availableSize());
    // Sizing comes first so width() and height() are final before the position is computed.
    w.adjustSize();
    w.move(area.right() - 5 - w.width(), area.bottom() - 5 - w.height());
}

} // namespace

// The settings.

set_replay_delay_form::set_replay_delay_form(QWidget* parent) : form_base(parent) {
    setObjectName("set_replay_delay_form");
    setWindowTitle("Replay Settings ");
    auto* layout = new QVBoxLayout(this);
    auto* delay = new QGroupBox(" Delay Amount ", this);
    auto* d = new QVBoxLayout(delay);
    d->addWidget(
        new QLabel("The replay pauses after each move or action.  The length of the pause can be set as "
                   "desired.  ",
                   delay));
    no_delay_ = new QRadioButton("NO DELAY (except after comments).", delay);
    no_delay_->setObjectName("no_delay_button");
    stop_ = new QRadioButton("STOP after each move - click to continue.", delay);
    stop_->setObjectName("stop_button");
    set_ = new QRadioButton("SET Pause duration:", delay);
    set_->setObjectName("set_button");
    // Values 1 to 19 are stored directly as replay_delay, and play_next_action waits replay_delay
    // * 200 ms; for example, 19 gives 3800 ms. 0 means no delay and 20 means stop after each move;
    // neither can be reached through the slider.
    slider_ = new QSlider(Qt::Horizontal, delay);
    slider_->setObjectName("slider");
    slider_->setRange(1, 19);
    for (QWidget* w : std::initializer_list<QWidget*>{no_delay_, stop_, set_, slider_})
        d->addWidget(w);
    d->addWidget(new slider_scale({"0", "1", "2", "3", "4"}, slider_, delay));
    d->addWidget(new QLabel("Approximate Pause (in seconds)", delay));
    auto* start = new QGroupBox(" Start Point ", this);
    auto* s = new QVBoxLayout(start);
    s->addWidget(
        new QLabel("A \"fast forward\" control to advance where replay viewing actually begins.", start));
    // Percentage of the listed records to skip before viewing begins: 0 shows all of them, 100
    // shows none.
    portion_ = new QSlider(Qt::Horizontal, start);
    portion_->setObjectName("portion_slide");
    portion_->setRange(0, 100);
    s->addWidget(portion_);
    s->addWidget(new slider_scale({"Full", "Half", "None"}, portion_, start));
    s->addWidget(new QLabel("Approximate amount of the replay file which will be shown", start));
    start_text_ = new QLabel(start);
    start_text_->setObjectName("label_12");
    s->addWidget(start_text_);
    blink_ = new QCheckBox("Blink pieces for Add, Remove, and Change.", this);
    blink_->setObjectName("blink");
    ok_ = new QPushButton("Start Replay", this);
    ok_->setObjectName("ok_button");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel_button");
    for (QWidget* w : std::initializer_list<QWidget*>{delay, start, blink_, ok_, cancel_})
        layout->addWidget(w);

    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }}});
    // Moving the slider selects SET. on_created blocks this while loading the stored value, so the
    // radio choice loaded there is not overridden.
    connect(slider_, &QSlider::valueChanged, this, [this] { set_->setChecked(true); });
    // Shows the index of the first viewed record; for example, 250 records at 40 percent give 40 *
    // 250 / 100 = 100.
    connect(portion_, &QSlider::valueChanged, this, [this](int p) {
        start_text_->setText(
            mixed_to_qstring(base_text_ + std::to_string(p * static_cast<int>(records_.size()) / 100) + "."));
    });
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  replay_blink = blink_->isChecked() ? 1 : 0;
                                  // SET stores the slider value, NO DELAY stores 0, and STOP
                                  // stores 20.
                                  replay_delay = set_->isChecked()
                                                     ? static_cast<std::uint8_t>(slider_->value())
                                                 : no_delay_->isChecked() ? 0
                                                                          : 20;
                                  const int p = portion_->value();
                                  const std::size_t n = records_.size();
                                  // At 100 percent, or with no records, the start is set to the
                                  // last byte, so view_replay plays nothing.
                                  if (p == 100 || n == 0) {
                                      replay_playback_start = game->history_stream.size() - 1;
                                  } else if (p > 0) {
                                      const std::size_t k = static_cast<std::size_t>(p) * n / 100;
                                      replay_playback_start =
                                          k < n ? records_[k] : game->history_stream.size() - 1;
                                  }
                                  accept();
                                  return true;
                              }}});
    hook_cancel(cancel_);
}

bool set_replay_delay_form::on_created() {
    {
        const QSignalBlocker quiet(slider_);
        // 1 to 19 goes to the slider with SET, 0 selects NO DELAY, and 20 or more selects STOP.
        if (replay_delay >= 1 && replay_delay < 20) {
            slider_->setValue(replay_delay);
            set_->setChecked(true);
        } else if (replay_delay == 0) {
            no_delay_->setChecked(true);
        } else {
            stop_->setChecked(true);
        }
    }
    // Listed from the current start, so the percentages apply to the records view_replay would
    // show.
    records_ = record_starts_from(replay_playback_start);
    if (records_.empty()) {
        message_box("Replay Empty", "There are no actions stored in the replay file.", box_buttons::ok,
                    box_icon::information);
        // Moving the start to the last byte makes view_replay skip the player. The accept is
        // deferred to the event loop because the form is still being created here.
        replay_playback_start = game->history_stream.size() - 1;
        QTimer::singleShot(0, this, [this] { accept(); });
        return false;
    }
    // The record count is fixed here, and the portion slider's handler appends the chosen index to
    // this text.
    base_text_ = "'Fast forward' to set where replay viewing begins. \n\r" + std::to_string(records_.size()) +
                 "  Actions (Not all may be viewable)  Current Start=";
    start_text_->setText(mixed_to_qstring(base_text_ + "0."));
    blink_->setChecked(replay_blink != 0);
    return false;
}

// The pause.

replay_paused_form::replay_paused_form(QWidget* parent, int action) : form_base(parent) {
    setObjectName("replay_paused_form");
    // The caption carries the action number passed in, which the player sets to its counter.
    setWindowTitle(QString("Action: %1").arg(action));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("Replay paused.  Click OK to continue...", this);
    label->setObjectName("label_1");
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("cb_1");
    quit_ = new QPushButton("Quit", this);
    quit_->setObjectName("cb_2");
    layout->addWidget(label);
    layout->addWidget(ok_);
    layout->addWidget(quit_);
    // Uses place_at_lower_right as its placing function.
    remember_place(nullptr, true, place_at_lower_right);
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  accept();
                                  return true;
                              }}});
    set_event_handlers(quit_, {{ClickEvent, [this](QObject*, event_data&) {
                                    // Read through quit() by play_next_action, which then ends
                                    // playback instead of arming the next record.
                                    quit_chosen_ = true;
                                    accept();
                                    return true;
                                }}});
}

// The player.

// Owned by the main window, so that the window manager keeps it above it.
control_replay_form::control_replay_form() : form_base(dialog_parent()) {
    setObjectName("control_replay_form");
    // Room for its caption, "Replay Action: N", however far the replay goes.
    setMinimumWidth(fontMetrics().horizontalAdvance(" Replay Action: 000000") + 120);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName("label_1");
    stop_button_ = new QPushButton("Stop", this);
    stop_button_->setObjectName("pictbttn_1");
    layout->addWidget(label_);
    layout->addWidget(stop_button_);
    // Each timeout plays one record, and play_next_action re-arms the timer through arm, so
    // stopping only needs the timer not to be re-armed.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { play_next_action(); });
    remember_place(nullptr, true, place_at_lower_right);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return on_created(); }},
                              // The main window's Done key (O) asks a running replay to stop; this
                              // window holds the keyboard while it plays.
                              {KeyDownEvent, [this](QObject*, event_data& e) {
                                   // Any other key is left unhandled for normal processing.
                                   if (e.key != Qt::Key_O) return false;
                                   stop_button_->click();
                                   return true;
                               }}});
    set_event_handlers(stop_button_, {{ClickEvent, [this](QObject*, event_data&) {
                                           // Also ends blink_piece's loop and makes
                                           // play_next_action finish after a roll, comment or
                                           // record that is still in progress.
                                           stop_after_ = true;
                                           timer_->stop();
                                           finish();
                                           return true;
                                       }}});
}

bool control_replay_form::on_created() {
    read_ = replay_first_record;
    counter_ = 0;
    shown_ = false;
    // stopped_ stays true during the silent pass, so a timer tick cannot play anything until it is
    // cleared below.
    stopped_ = true;
    // Applies records from replay_first_record up to replay_playback_start and counts them, so the
    // numbers in the window title continue from there.
    fast_forward();
    timer_->stop();
    stopped_ = false;
    shown_ = true;
    marks_pending_ = false;
    // One whole-map redraw shows the state after the fast forward.
    redraw_map();
    if (replay_delay == 20 || operation_mode == op_mode::replay_view) setWindowOpacity(0.0); // runs unseen
    // The first viewed record plays after 100 ms.
    arm(100);
    return false;
}

void control_replay_form::fast_forward() {
    history_walker w(game->history_stream);
    // If the offset cannot be sought, read_ is left unchanged.
    if (!w.seek(read_)) return;
    history_record r;
    // Position is tested before reading, so the record that starts at replay_playback_start is
    // left for playing.
    while (w.position() < replay_playback_start && w.next(r)) {
        apply_history_record(game->history_stream, r);
        ++counter_;
    }
    // The end of the stream is normal; any other status is reported as corruption. read_ still
    // moves to where the walker stopped.
    if (w.status() != history_walk_status::ok && w.status() != history_walk_status::end)
        message_box("Replay Error!", "Corruption in replay file.  Playback aborted.", box_buttons::ok,
                    box_icon::information);
    read_ = w.position();
}

void control_replay_form::arm(int ms) {
    // Does nothing while stopped_ is set, so one flag suppresses every re-arm.
    if (!stopped_) timer_->start(ms);
}

void control_replay_form::finish() {
    // The timer stops before accept so no pending tick fires while the dialog closes.
    timer_->stop();
    accept();
}

void control_replay_form::clear_marks() {
    // Resets the selection, path and combat lists to their terminators and the mode to normal. It
    // then redraws each remembered hex so that the marks drawn from those lists disappear.
    clear_unit_info_panel();
    operation_mode = op_mode::normal;
    selected_pieces[0] = -1;
    move_path[0] = location_end;
    attacker_list[0] = -1;
    defender_list[0] = -1;
    for (std::int32_t hex : marked_)
        redraw_map_hex(hex);
    marked_.clear();
    marks_pending_ = false;
    if (info_panels_changed_hook) info_panels_changed_hook();
}

void control_replay_form::show_die_roll(const history_record& r) {
    record_fields f;
    if (!read_record_fields(game->history_stream, r, f)) return;
    std::string text = "[Original Roll:  ";
    // The results are joined by commas; for example, results 3 and 5 give "[Original Roll:  3, 5]
    // ".
    const auto results = f.numbers("result");
    for (std::size_t i = 0; i < results.size(); ++i)
        text += (i > 0 ? ", " : "") + std::to_string(results[i]);
    text += "]  ";
    // A roll with a comment: the comment record follows it and is shown with it.
    if (f.number("comment flag") != 0 && operation_mode != op_mode::replay_view) {
        history_walker w(game->history_stream);
        history_record next;
        // Advancing read_ past the comment record keeps it from also playing as its own action. In
        // replay view mode the flag is ignored and the comment plays separately.
        if (w.seek(read_) && w.next(next) && next.code == history_code_comment) {
            record_fields c;
            if (read_record_fields(game->history_stream, next, c)) text += c.bytes("text");
            read_ = w.position();
        } else {
            // Reached when the flag is set but the next record is not a comment; read_ is left in
            // place.
            message_box("Replay Error!", "Die roll 253 flag error for comment", box_buttons::ok,
                        box_icon::information);
        }
    }
    // comment_text holds the text only while the roll form is open and is cleared afterwards.
    comment_text = text;
    RollDiceForm form(dialog_parent());
    form.create_form();
    form.exec();
    comment_text.clear();
}

void control_replay_form::blink_piece(const history_record& r) {
    record_fields f;
    if (!read_record_fields(game->history_stream, r, f)) return;
    const std::int64_t index = f.number("piece");
    // Indexes outside both piece_end_index and the array size are ignored.
    if (index < 0 || index >= game->piece_end_index ||
        static_cast<std::size_t>(index) >= game->piece_array.size())
        return;
    const auto piece = static_cast<std::size_t>(index);
    const std::int32_t hex = game->piece_array[piece].location;
    // Pieces off the board or in the pool are not blinked.
    if (hex < 0 || hex >= board->hex_count || game->piece_array[piece].in_pool()) return;
    // Twice: a second off, a second on. The piece is only taken out of the drawing.
    for (int i = 0; i < 2 && !stop_after_; ++i) {
        // location_free removes the piece from the drawing. Its location is restored before the
        // loop condition is checked again, so even after a stop the piece ends up back on its hex.
        game->piece_array[piece].location = location_free;
        redraw_map_hex(hex);
        wait_ms(1000);
        game->piece_array[piece].location = hex;
        redraw_map_hex(hex);
        wait_ms(1000);
    }
}

void control_replay_form::play_next_action() {
    // Stops the timer in case this call did not come from the timer itself.
    timer_->stop();
    if (stopped_) return;
    // counter_ + 1 is the number of the record about to be shown.
    setWindowTitle(QString(" Replay Action: %1").arg(counter_ + 1));
    // A tick after a shown record only clears its marks and waits 100 ms, so each record's marks
    // stay visible until the next tick.
    if (marks_pending_) {
        clear_marks();
        arm(100);
        return;
    }
    history_walker w(game->history_stream);
    history_record r;
    for (;;) {
        // The end of the stream finishes quietly; any other failure is reported as corruption
        // first.
        if (!w.seek(read_) || !w.next(r)) {
            if (w.status() != history_walk_status::end)
                message_box("Replay Error!", "Corruption in replay file.  Playback aborted.", box_buttons::ok,
                            box_icon::information);
            finish();
            return;
        }
        // read_ advances before the record is applied, so a record is never played twice.
        read_ = w.position();
        ++counter_;
        // Class deletions and piece-order records are applied and counted inside this loop, and
        // the loop continues to the next record.
        if (r.code != history_code_delete_class && r.code != history_code_piece_order) break;
        apply_history_record(game->history_stream, r); // shown by nothing, no tick of its own
    }
    // Rolls and comments are shown in dialogs and are not applied to the board.
    if (r.code == history_code_die_roll || r.code == history_code_comment) {
        if (r.code == history_code_comment)
            show_replay_comment(game->history_stream, r);
        else
            show_die_roll(r);
        if (stop_after_) {
            finish();
            return;
        }
        arm(10);
        return;
    }
    // The record is described before it is applied. A removal blinks before being applied, while
    // the piece is still on the board; adds and changes blink after, once the piece is present.
    const replay_display d = describe_replay_record(game->history_stream, r);
    if (d.sound_before) play_game_sound(*d.sound_before);
    const bool removal = r.code == history_code_remove_piece || r.code == history_code_remove_piece_v1;
    const bool blinks = replay_blink && d.marks &&
                        (removal || r.code == history_code_add_piece || r.code == history_code_change_class);
    if (blinks && removal) blink_piece(r);
    replay_effect effect;
    // effect collects the hexes the record touched and whether the whole map needs redrawing.
    apply_history_record(game->history_stream, r, &effect);
    if (blinks && !removal) blink_piece(r);
    if (d.shown) {
        record_fields f;
        read_record_fields(game->history_stream, r, f);
        if (r.code == history_code_move && d.marks) {
            // The path and the moved pieces show as a move being made until the next record.
            const auto path = f.numbers("hex");
            // For example, a 5-hex path fills move_path[0] to [4] and puts location_end at [5];
            // longer paths are cut at path_kept_max.
            int n = 0;
            for (; n < path_kept_max && n < static_cast<int>(path.size()); ++n)
                move_path[n] = static_cast<std::int32_t>(path[static_cast<std::size_t>(n)]);
            move_path[n] = location_end;
            const auto pieces = f.numbers("piece");
            int k = 0;
            // Filled up to one less than capacity so the -1 terminator always fits.
            for (; k < selected_pieces_capacity - 1 && k < static_cast<int>(pieces.size()); ++k)
                selected_pieces[k] = static_cast<std::int32_t>(pieces[static_cast<std::size_t>(k)]);
            selected_pieces[k] = -1;
            operation_mode = op_mode::moving;
            // Scrolls the view to the first hex the move touched.
            if (!effect.hexes.empty()) bring_hex_into_view(effect.hexes.front());
        }
        if (r.code == history_code_combat) {
            // The first "attackers" entries of the piece list fill attacker_list and the rest fill
            // defender_list, each capped so its -1 terminator fits. For example, attackers = 2 and
            // pieces 7, 8, 9 give 7, 8, -1 and 9, -1.
            const std::int64_t attackers = f.number("attackers");
            const auto pieces = f.numbers("piece");
            int a = 0, b = 0;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                std::int32_t* list = static_cast<std::int64_t>(i) < attackers ? attacker_list : defender_list;
                int& n = static_cast<std::int64_t>(i) < attackers ? a : b;
                if (n < combat_list_capacity - 1) list[n++] = static_cast<std::int32_t>(pieces[i]);
            }
            attacker_list[a] = -1;
            defender_list[b] = -1;
            operation_mode = op_mode::combat;
        }
        if (!d.title.empty()) show_in_unit_panel(d);
        if (effect.whole_map) redraw_map();
        // Marked hexes are remembered so that the next tick's clear_marks redraws them without
        // their marks.
        if (d.marks) {
            for (std::int32_t hex : effect.hexes) {
                redraw_map_hex(hex);
                if (marked_.size() < marks_max) marked_.push_back(hex);
            }
            marks_pending_ = true;
        } else {
            for (std::int32_t hex : effect.hexes)
                redraw_map_hex(hex);
        }
        // The hook runs after the lists and the map are updated.
        if (r.code == history_code_combat && combat_summary_hook) combat_summary_hook();
        if (d.sound_after) play_game_sound(*d.sound_after);
    } else {
        // A record that is not shown still has its hexes redrawn.
        for (std::int32_t hex : effect.hexes)
            redraw_map_hex(hex);
        if (effect.whole_map) redraw_map();
    }
    if (stop_after_) {
        finish();
        return;
    }
    // A record that needs no pause moves on after 10 ms.
    if (!d.pause) {
        arm(10);
        return;
    }
    // Waits replay_delay * 200 ms; for example, a delay of 5 gives 1000 ms.
    if (replay_delay < 20) {
        arm(replay_delay * 200);
        return;
    }
    // Stop mode: the next record waits until the user clicks OK, and Quit ends playback.
    replay_paused_form pause(this, counter_);
    pause.create_form();
    pause.exec();
    if (pause.quit()) {
        finish();
        return;
    }
    // A 1 ms wait after the pause dialog closes.
    arm(1);
}

int view_replay() {
    // The main window takes no command and no timer while the board shows the replay.
    long_operation busy;
    // Playback changes the live game state; this saved copy is restored on every path after it
    // succeeds.
    replay_saved_state saved;
    if (!save_replay_state(saved)) {
        message_box("Memory Allocation Error", "* Can not allocate unit holding array! *", box_buttons::ok,
                    box_icon::stop);
        // Returns 0 only when the replay could not be prepared; it returns 1 once the saved state
        // is restored, whether or not anything played.
        return 0;
    }
    const byte_vector& stream = game->history_stream;
    const replay_contents contents = replay_stream_contents(stream);
    if (contents == replay_contents::corrupt) {
        restore_replay_state(saved);
        message_box("Replay Error!", "Corruption in replay file.  Playback aborted.", box_buttons::ok,
                    box_icon::information);
        return 0;
    }
    if (!set_replay_start_pieces(stream)) {
        restore_replay_state(saved);
        message_box("Memory Allocation Error", "Can not allocate new units array!", box_buttons::ok,
                    box_icon::stop);
        return 0;
    }
    // history_header_length gets the stream size less one, and an empty stream passes 0.
    const auto header = history_header_length(stream.data(), stream.empty() ? 0 : stream.size() - 1);
    if (contents == replay_contents::empty || !header) {
        message_box("Replay Empty", "There are no actions stored in the replay file.", box_buttons::ok,
                    box_icon::information);
    } else {
        // Replay view mode skips the settings form and keeps the replay_playback_start already
        // set.
        const bool undo_view = operation_mode == op_mode::replay_view;
        if (!undo_view) replay_playback_start = *header;
        replay_first_record = *header;
        bool go = true;
        if (!undo_view) {
            set_replay_delay_form settings(dialog_parent());
            settings.create_form();
            go = settings.exec() == QDialog::Accepted;
        }
        // A start at the last byte, as the settings form sets for "None" or an empty list, skips
        // the player.
        if (go && replay_playback_start < stream.size() - 1) {
            control_replay_form player;
            player.create_form();
            player.exec();
        }
    }
    restore_replay_state(saved);
    redraw_map();
    return 1;
}
