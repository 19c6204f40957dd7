/*
 * Provides the dialogs for adding comments to a replay and for showing them again.
 * add_comment_form offers the four kinds: text goes through comment_text_form, while sound,
 * picture and video files are chosen, previewed and confirmed in a loop whose Pick Again answer
 * starts a new choice. Each accepted comment is recorded and sets game_modified. comment_pic_form
 * and comment_video_form report the pressed button through answer(), and the video form closes
 * itself through failed() when the clip cannot be opened or played. show_replay_comment reads a
 * recorded comment's fields and opens the matching form, asking the user to locate a comment file
 * that is not found.
 */
#include "comment_forms.h"

#include "data/current_player.h"
#include "data/folders.h"
#include "data/message_boxes.h"
#include "data/options.h"
#include "data/records.h"
#include "history/comments.h"
#include "history/replay.h"
#include "platform/app_services.h"
#include "platform/bitmap_qt.h"
#include "platform/boxes.h"
#include "platform/choosers.h"
#include "platform/files.h"
#include "platform/main_window_ref.h"
#include "platform/qt_text.h"
#include "platform/screen_area.h"

#include <QAudioOutput>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace {

// Shared by every comment_text_form, so a text form reopens where the last one was closed.
window_place remembered_text_place; // none until the form is first closed
// Likewise shared: each text form starts with the last wrap choice.
bool remembered_wrap = false;

QPushButton* make_button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Every chooser starts in comment_folder with a single filter; a cancelled chooser gives nullopt.
std::optional<std::string> pick_file(const char* title, const char* description, const char* pattern) {
    file_chooser_request r;
    r.title = title;
    r.filters = {{std::string(description) + " (" + pattern + ")", pattern}};
    r.start_folder = comment_folder;
    r.name = "comment_file";
    return choose_file(r);
}

// A clip file begins "RIFF", four bytes of length, "AVI "; anything else cannot be opened.
bool looks_like_avi(const std::string& path) {
    // The whole file is read just to check its first 12 bytes; e.g. a WAV file fails the second
    // test because it carries "WAVE" at offset 8.
    const auto bytes = read_whole_file(path);
    return bytes && bytes->size() >= 12 && std::equal(bytes->begin(), bytes->begin() + 4, "RIFF") &&
           std::equal(bytes->begin() + 8, bytes->begin() + 12, "AVI ");
}

// Who a comment made now is from.
std::string author_now() {
    // A negative current_player is passed to comment_author as 250.
    return comment_author(current_player >= 0 ? current_player : 250);
}

} // namespace

// Draws a 20-pixel icon for each comment kind on a pixmap sized for the screen; any kind other
// than text, sound and picture gets the film strip.
QIcon comment_kind_icon(int kind) {
    constexpr int size = 20;
    QPixmap pixmap = pixmap_for_screen(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.5));
    switch (kind) {
    case comment_text: // a page with lines of writing
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 1.5, 13, 17));
        // Rule lines at y 5, 8, 11 and 14.
        for (int y = 5; y <= 15; y += 3)
            p.drawLine(QPointF(6, y), QPointF(y == 15 ? 11 : 14, y));
        break;
    case comment_sound: { // a loudspeaker and its sound waves
        p.setBrush(ink);
        const QPointF cone[] = {{2, 7}, {6, 7}, {11, 3}, {11, 17}, {6, 13}, {2, 13}};
        p.drawPolygon(cone, 6);
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree: each arc starts at -60° and spans 120°, the
        // right-hand side of its ellipse.
        p.drawArc(QRectF(9, 6, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(8, 3, 10, 14), -60 * 16, 120 * 16);
        break;
    }
    case comment_picture: { // a framed landscape: sky, sun and hills
        p.setBrush(QColor(150, 200, 255));
        p.drawRect(QRectF(1.5, 3.5, 17, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 200, 0));
        p.drawEllipse(QPointF(14, 7.5), 2, 2);
        p.setBrush(QColor(40, 140, 40));
        const QPointF hills[] = {{2, 16}, {7, 9}, {11, 13}, {13, 11}, {18, 16}};
        p.drawPolygon(hills, 5);
        break;
    }
    default: // a strip of film
        p.setBrush(ink);
        p.drawRect(QRectF(3.5, 1.5, 13, 17));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Sprocket holes at y 3, 7, 11 and 15 along both edges.
        for (int y = 3; y <= 15; y += 4) {
            p.drawRect(QRectF(4.5, y, 2, 2));
            p.drawRect(QRectF(13.5, y, 2, 2));
        }
        p.setBrush(QColor(150, 200, 255));
        p.drawRect(QRectF(7.5, 3, 5, 6));
        p.drawRect(QRectF(7.5, 11, 5, 6));
        break;
    }
    p.end();
    return QIcon(pixmap);
}

// Choosing a kind.

add_comment_form::add_comment_form(QWidget* parent) : form_base(parent) {
    setObjectName("add_comment_form");
    setWindowTitle("Add a Comment to Replay");
    auto* layout = new QGridLayout(this);
    text_ = make_button(this, "add_text_button", "Text");
    sound_ = make_button(this, "sound_button", "Sound (.WAV)");
    picture_ = make_button(this, "picture_button", "Picture (.BMP)");
    video_ = make_button(this, "video_button", "Video (.AVI)");
    done_ = make_button(this, "done_button", "Done");
    int row = 0;
    // row numbers both the grid row and the kinds array, so each icon button matches the text
    // button beside it and is named pictbttn_1 to pictbttn_4.
    for (QPushButton* b : {text_, sound_, picture_, video_}) {
        // The picture button beside each kind does what its button does.
        auto* twin = make_button(this, ("pictbttn_" + std::to_string(row + 1)).c_str(), "");
        constexpr int kinds[] = {comment_text, comment_sound, comment_picture, comment_video};
        twin->setIcon(comment_kind_icon(kinds[row]));
        twin->setIconSize(QSize(20, 20));
        twin->setFixedSize(30, 28);
        twin->setToolTip(b->text());
        // The icon button forwards its click to its text button, which runs the action bound
        // below.
        connect(twin, &QPushButton::clicked, b, &QPushButton::click);
        layout->addWidget(twin, row, 0);
        layout->addWidget(b, row++, 1);
    }
    layout->addWidget(done_, row, 1);
    // The create handler returns false, leaving the event to the default handling.
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return false; }}});
    // Binds a member action to a button's click; the handler returns true to mark the click
    // handled.
    auto on_click = [this](QPushButton* b, void (add_comment_form::*action)()) {
        set_event_handlers(b, {{ClickEvent, [this, action](QObject*, event_data&) {
                                    (this->*action)();
                                    return true;
                                }}});
    };
    on_click(text_, &add_comment_form::add_text);
    on_click(sound_, &add_comment_form::add_sound);
    on_click(picture_, &add_comment_form::add_picture);
    on_click(video_, &add_comment_form::add_video);
    // Done only closes the form; each comment was recorded as it was added.
    set_event_handlers(done_, {{ClickEvent, [this](QObject*, event_data&) {
                                    accept();
                                    return true;
                                }}});
}

void add_comment_form::add_text() {
    comment_text_form f(this, false);
    f.create_form();
    // game_modified is set only when the text form was accepted and the record succeeded;
    // cancelling leaves the game untouched.
    if (f.exec() == QDialog::Accepted && record_text_comment(f.text())) game_modified = 1;
}

void add_comment_form::add_sound() {
    // Each turn plays the chosen sound then asks: Yes records it, No picks again, Cancel or a
    // cancelled chooser ends without a comment.
    for (;;) {
        const auto path = pick_file("Select Sound File (.WAV) for Comment", "Sound", "*.WAV");
        if (!path) return;
        play_wave_file(*path);
        const box_answer a = message_box("Confim Sound", "Is this sound OK? (select NO to pick again)",
                                         box_buttons::yes_no_cancel, box_icon::question);
        if (a == box_answer::cancel) return;
        if (a == box_answer::no) continue;
        if (record_file_comment(comment_sound, *path)) game_modified = 1;
        return;
    }
}

namespace {
// The picture of a comment, or a null one after a box that names the file and why.
QImage open_comment_picture(const std::string& path) {
    QImage picture = read_picture_file(path);
    if (picture.isNull())
        show_info_box("Information", "Could not open the comment's picture file\n\r   " + path + "\n\r(" +
                                         bitmap::last_load_error() + ")");
    return picture;
}
} // namespace

void add_comment_form::add_picture() {
    for (;;) {
        const auto path = pick_file("Select Picture (.BMP) for Comment", "Picture", "*.BMP");
        if (!path) return;
        const QImage picture = open_comment_picture(*path);
        if (picture.isNull()) continue; // said why; another may be picked
        // The picture is previewed with Pick Again shown; only the ok answer records it, and
        // cancel ends without a comment.
        comment_pic_form f(this, picture, author_now(), true);
        f.create_form();
        f.exec();
        if (f.answer() == preview_answer::pick_again) continue;
        if (f.answer() == preview_answer::ok && record_file_comment(comment_picture, *path))
            game_modified = 1;
        return;
    }
}

void add_comment_form::add_video() {
    for (;;) {
        const auto path = pick_file("Select Video Clip (.AVI) for Comment", "Video", "*.AVI");
        if (!path) return;
        // The video form checks and plays the clip itself; a clip that fails ends the form with
        // the cancel answer, so nothing is recorded.
        comment_video_form f(this, *path, author_now(), true);
        f.create_form();
        f.exec();
        if (f.answer() == preview_answer::pick_again) continue;
        if (f.answer() == preview_answer::ok && record_file_comment(comment_video, *path)) game_modified = 1;
        return;
    }
}

// Text.

comment_text_form::comment_text_form(QWidget* parent, bool reading, const std::string& text,
                                     const std::string& author)
    : form_base(parent), reading_(reading) {
    setObjectName("comment_text_form");
    setWindowTitle("Text Comment:");
    // Four text boxes are built, editable and read-only, each plain and wrapped; show_boxes shows
    // just the one matching reading_ and the wrap choice.
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(reading ? mixed_to_qstring("Comment from " + author + " player:")
                                : QString("Enter Text and Hit Enter/Click OK:"),
                        this);
    label_->setObjectName("label");
    layout->addWidget(label_);
    auto box = [this, layout](QTextEdit*& b, const char* name, bool wrapped, bool read_only) {
        b = new QTextEdit(this);
        b->setObjectName(name);
        b->setAcceptRichText(false);
        b->setLineWrapMode(wrapped ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
        b->setReadOnly(read_only);
        layout->addWidget(b);
    };
    box(enter_, "enter_text_box", false, false);
    box(enter_wrapped_, "enter_text_box_wr", true, false);
    box(read_, "rtb_1", false, true);
    box(read_wrapped_, "rtb_2", true, true);
    read_->setPlainText(to_qstring(text));
    read_wrapped_->setPlainText(to_qstring(text));
    wrap_ = new QCheckBox("Wrap Text", this);
    wrap_->setObjectName("checkbox_1");
    wrap_->setChecked(remembered_wrap);
    layout->addWidget(wrap_);
    auto* hint =
        new QLabel(reading ? "Highlight a text selection and use Ctrl-C to Copy or Ctrl-X to Cut."
                           : "Highlight a text selection and use Ctrl-C to Copy or Ctrl-X to Cut.    Use "
                             "Ctrl-V to Paste.   Use Ctrl-Z to Undo.",
                   this);
    hint->setObjectName("label_1");
    layout->addWidget(hint);
    // Only the editable boxes get the key filter, so Enter submits only while text is being
    // entered.
    if (!reading) {
        auto* new_line = new QLabel("Use Shift+Enter (or Ctrl+Enter) to start a new line.", this);
        new_line->setObjectName("label_2");
        layout->addWidget(new_line);
        enter_->installEventFilter(this);
        enter_wrapped_->installEventFilter(this);
    }
    auto* row = new QHBoxLayout;
    ok_ = make_button(this, "cb_1", "OK");
    cancel_ = make_button(this, "cb_2", "Cancel");
    row->addWidget(ok_);
    row->addWidget(cancel_);
    layout->addLayout(row);
    show_boxes();
    // Toggling copies the text from the box that was shown into the one about to be shown before
    // their visibility swaps; the read-only pair already holds the same text.
    connect(wrap_, &QCheckBox::toggled, this, [this](bool on) {
        // The text moves to the box that wraps as asked.
        if (!reading_)
            (on ? enter_wrapped_ : enter_)->setPlainText((on ? enter_ : enter_wrapped_)->toPlainText());
        remembered_wrap = on;
        show_boxes();
    });
    // Given the shared place so that the next text form opens where this one was closed.
    remember_place(&remembered_text_place);
    set_event_handlers(ok_, {{ClickEvent, [this](QObject*, event_data&) {
                                  take_text();
                                  return true;
                              }}});
    set_event_handlers(cancel_, {{ClickEvent, [this](QObject*, event_data&) {
                                      reject();
                                      return true;
                                  }}});
}

void comment_text_form::take_text() {
    // The text comes from whichever editable box is shown.
    text_ = from_qstring((wrap_->isChecked() ? enter_wrapped_ : enter_)->toPlainText());
    accept();
}

bool comment_text_form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == enter_ || watched == enter_wrapped_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Plain Return or keypad Enter submits the text; with Shift or Ctrl held a newline is
        // inserted instead, and every other key goes to the base filter.
        if (enter && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            take_text();
            return true;
        }
        if (enter) {
            static_cast<QTextEdit*>(watched)->insertPlainText("\n");
            return true;
        }
    }
    return form_base::eventFilter(watched, event);
}

// Exactly one of the four boxes is visible: reading picks the read-only pair, the wrap box picks
// within the pair.
void comment_text_form::show_boxes() {
    const bool wrapped = wrap_->isChecked();
    enter_->setVisible(!reading_ && !wrapped);
    enter_wrapped_->setVisible(!reading_ && wrapped);
    read_->setVisible(reading_ && !wrapped);
    read_wrapped_->setVisible(reading_ && wrapped);
}

// Picture.

comment_pic_form::comment_pic_form(QWidget* parent, const QImage& picture, const std::string& author,
                                   bool choosing)
    : form_base(parent) {
    setObjectName("comment_pic_form");
    setWindowTitle(mixed_to_qstring(author + " Player Picture Comment"));
    auto* layout = new QVBoxLayout(this);
    picture_ = new QLabel(this);
    picture_->setObjectName("pictb_1");
    picture_->setPixmap(QPixmap::fromImage(picture));
    layout->addWidget(picture_);
    auto* row = new QHBoxLayout;
    ok_ = make_button(this, "ok_button", "OK");
    cancel_ = make_button(this, "cancel", "Cancel");
    again_ = make_button(this, "pick_again", "Pick Again");
    for (QPushButton* b : {ok_, cancel_, again_})
        row->addWidget(b);
    layout->addLayout(row);
    // Pick Again appears only while a file is being chosen, not when a recorded comment is shown.
    again_->setVisible(choosing);
    set_event_handlers(this, {{CreateEvent, [this](QObject*, event_data&) { return false; }}});
    // Every button accepts the dialog; which one was pressed is kept in answer_ for the caller.
    for (QPushButton* b : {ok_, cancel_, again_})
        set_event_handlers(b, {{ClickEvent, [this, b](QObject*, event_data&) {
                                    answer_ = b == ok_      ? preview_answer::ok
                                              : b == again_ ? preview_answer::pick_again
                                                            : preview_answer::cancel;
                                    accept();
                                    return true;
                                }}});
}

// Video.

comment_video_form::comment_video_form(QWidget* parent, const std::string& path, const std::string& author,
                                       bool choosing)
    : form_base(parent) {
    setObjectName("comment_video_form");
    setWindowTitle(mixed_to_qstring(author + " Player Comment - Video Clip"));
    auto* layout = new QVBoxLayout(this);
    video_ = new QVideoWidget(this);
    video_->setObjectName("anim_1");
    video_->setMinimumSize(320, 240);
    layout->addWidget(video_);
    auto* row = new QHBoxLayout;
    ok_ = make_button(this, "ok_button", "OK");
    cancel_ = make_button(this, "cancel_button", "Cancel");
    again_ = make_button(this, "repick_button", "Pick Again");
    for (QPushButton* b : {ok_, cancel_, again_})
        row->addWidget(b);
    layout->addLayout(row);
    again_->setVisible(choosing);
    // The file header is checked when the form is created; a file that fails it calls failed(true)
    // before any player exists, otherwise the player is built and starts at once.
    set_event_handlers(this, {{CreateEvent, [this, path](QObject*, event_data&) {
                                   if (!looks_like_avi(path)) {
                                       failed(true);
                                       return false;
                                   }
                                   start_player();
                                   player_->setSource(QUrl::fromLocalFile(path_to_qstring(path)));
                                   player_->play();
                                   return false;
                               }}});
    for (QPushButton* b : {ok_, cancel_, again_})
        set_event_handlers(b,
                           {{ClickEvent, [this, b](QObject*, event_data&) {
                                 // While the clip plays, Cancel (then labelled Stop) only stops
                                 // playback and keeps the form open.
                                 if (b == cancel_ && player_->playbackState() == QMediaPlayer::PlayingState) {
                                     player_->stop();
                                     return true;
                                 }
                                 answer_ = b == ok_      ? preview_answer::ok
                                           : b == again_ ? preview_answer::pick_again
                                                         : preview_answer::cancel;
                                 // Any other press stops playback and closes the form with the
                                 // pressed button's answer.
                                 player_->stop();
                                 accept();
                                 return true;
                             }}});
}

// The player is created only after the header check passed, so it may be null here.
comment_video_form::~comment_video_form() {
    if (player_) player_->stop();
}

// The player and audio output are children of the form and go with it; their signals route errors
// to failed() and keep the Cancel button's text in step with playback.
void comment_video_form::start_player() {
    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    player_->setAudioOutput(audio_);
    player_->setVideoOutput(video_);
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e, const QString&) {
        // Resource and format errors count as a file that could not be opened; any other error as
        // one that could not be played.
        failed(e == QMediaPlayer::ResourceError || e == QMediaPlayer::FormatError);
    });
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        cancel_->setText(s == QMediaPlayer::PlayingState ? "Stop" : "Cancel");
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::InvalidMedia) failed(true);
    });
}

void comment_video_form::failed(bool could_not_open) {
    // Several signals can report the same failure; the flag lets only the first show a box.
    if (error_shown_) return;
    error_shown_ = true;
    if (player_) player_->stop();
    if (could_not_open)
        message_box("File Error!  Aborting Operation.",
                    "Could not open the specified file.  The file may be not an .AVI,\n\rthe wrong format, "
                    "or damaged.",
                    box_buttons::ok, box_icon::stop);
    else
        message_box("Play Error!  Aborting Operation.",
                    "Could not play the specified file.  The file may be the wrong format, or damaged.",
                    box_buttons::ok, box_icon::stop);
    answer_ = preview_answer::cancel;
    // The rejection is queued so the form closes after the current handler or signal has returned,
    // which also covers a failure raised while the form is being created.
    QMetaObject::invokeMethod(
        this, [this] { reject(); }, Qt::QueuedConnection);
}

// Runs the kind chooser modally; each kind button records its own comment, so the result of exec
// is not needed.
void run_add_comment_form() {
    add_comment_form f(dialog_parent());
    f.create_form();
    f.exec();
}

// Asks the user to locate the comment file for as long as the path is not a readable file, and
// returns an empty string when the chooser is cancelled; the title wording differs for pictures.
std::string find_comment_file(const std::string& name, bool picture) {
    std::string path = comment_file_path(name);
    while (!path_is_readable_file(path)) {
        file_chooser_request r;
        r.title = picture ? name + " Not Found.  You may search or Cancel."
                          : "'" + name + "' Not Found!  You may search or cancel now.";
        r.filters = {{"Comment file (" + name + ")", name}};
        // Falls back to program_folder when no comment folder is set.
        r.start_folder = comment_folder.empty() ? program_folder : comment_folder;
        r.name = "comment_file";
        const auto chosen = choose_file(r);
        if (!chosen) return {};
        path = *chosen;
    }
    return path;
}

void show_replay_comment(const byte_vector& stream, const history_record& record) {
    record_fields f;
    // A record whose fields cannot be read shows nothing.
    if (!read_record_fields(stream, record, f)) return;
    const std::int64_t kind = f.number("kind");
    // For a text comment this field is the text itself; for the other kinds it names the comment
    // file.
    const std::string text = f.bytes("text");
    const std::string author = comment_author(f.number("player"));
    switch (kind) {
    case comment_text: {
        comment_text_form form(dialog_parent(), true, text, author);
        form.create_form();
        form.exec();
        return;
    }
    case comment_picture: {
        const std::string path = find_comment_file(text, true);
        if (path.empty()) return;
        const QImage picture = open_comment_picture(path);
        if (picture.isNull()) return;
        comment_pic_form form(dialog_parent(), picture, author);
        form.create_form();
        form.exec();
        return;
    }
    case comment_sound: {
        const std::string path = find_comment_file(text, false);
        // The sound file is looked for even when sound is off, but played only when it is on.
        if (!path.empty() && sound_on) play_wave_file(path);
        return;
    }
    case comment_video: {
        const std::string path = find_comment_file(text, false);
        if (path.empty()) return;
        comment_video_form form(dialog_parent(), path, author);
        form.create_form();
        form.exec();
        return;
    }
    // Unknown kinds are skipped without a message.
    default:
        return;
    }
}
