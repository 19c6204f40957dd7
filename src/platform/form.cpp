/*
 * Turns Qt signals and events into event_data records and runs them through handler tables that
 * each form keeps per source object. hook_source connects control signals such as clicks, index
 * changes, menu openings, slider actions and timeouts to dispatch, and makes the form the event
 * filter of widgets. event() and eventFilter() hand raw Qt events to translate, which maps them to
 * event ids and dispatches them. While a held form's long operation runs, dispatch puts commands
 * off or drops input. On show the form takes its remembered place and fits the screen, wrapping
 * its layout in a scroll area if needed, and on hide it saves its place.
 */
#include "form.h"
#include "main_window_ref.h"
#include "list_columns.h"

#include "app_services.h"
#include "screen_area.h"
#include <algorithm>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QListView>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

QEvent::Type user_event::type() {
    // The static local registers the type once, so every user_event shares the one id that
    // translate compares against.
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

form_base::form_base(QWidget* parent) : QDialog(parent) {}

form_base::~form_base() {
    // The form's own DestroyEvent handlers run first; then the connections are cut so that no
    // signal reaches dispatch while the rest of the object is torn down.
    event_data d;
    d.id = DestroyEvent;
    dispatch(this, d);
    for (auto& c : connections_)
        QObject::disconnect(c);
}

namespace {
// One step shared by all forms, empty until set_creation_step gives one.
std::function<void(form_base&)>& creation_step() {
    static std::function<void(form_base&)> step;
    return step;
}
} // namespace

void form_base::hook_cancel(QObject* button) {
    // The row is appended after any ClickEvent rows the button already has, so an earlier row that
    // returns true keeps reject from running.
    set_event_handlers(button, {{ClickEvent, [this](QObject*, event_data&) {
                                     reject();
                                     return true;
                                 }}});
}

void form_base::set_creation_step(std::function<void(form_base&)> step) {
    creation_step() = std::move(step);
}

void form_base::create_form() {
    // The flag is set before the step and the handlers run, so a handler that calls create_form
    // again does nothing.
    if (created_) return;
    created_ = true;
    // Forms marked by keep_own_colours skip the step, and so does every form while no step is set.
    if (!own_colours_ && creation_step()) creation_step()(*this);
    event_data d;
    d.id = CreateEvent;
    dispatch(this, d);
}

void form_base::hook_source(QObject* source) {
    // The form's own events already come through event(), and a source with a table is already
    // hooked; without this check a second registration would connect the signals again and each
    // click would dispatch twice.
    if (source == this || tables_.count(source)) return;
    // Signals of controls become events; widgets' own events come through the filter.
    if (auto* button = qobject_cast<QAbstractButton*>(source)) {
        connections_.push_back(connect(button, &QAbstractButton::clicked, this, [this, button] {
            event_data d;
            d.id = ClickEvent;
            dispatch(button, d);
        }));
    }
    // A new choice in a drop-down or a list is its click, as the forms' tables expect.
    if (auto* combo = qobject_cast<QComboBox*>(source)) {
        connections_.push_back(connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] {
            event_data d;
            d.id = ClickEvent;
            dispatch(combo, d);
        }));
    }
    if (auto* list = qobject_cast<QListWidget*>(source)) {
        connections_.push_back(connect(list, &QListWidget::currentRowChanged, this, [this, list] {
            event_data d;
            d.id = ClickEvent;
            dispatch(list, d);
        }));
    }
    if (auto* action = qobject_cast<QAction*>(source)) {
        connections_.push_back(connect(action, &QAction::triggered, this, [this, action] {
            event_data d;
            d.id = ClickEvent;
            dispatch(action, d);
        }));
    }
    if (auto* menu = qobject_cast<QMenu*>(source)) {
        connections_.push_back(connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            event_data d;
            d.id = InitMenuEvent;
            dispatch(menu, d);
        }));
    }
    if (auto* slider = qobject_cast<QAbstractSlider*>(source)) {
        connections_.push_back(
            connect(slider, &QAbstractSlider::actionTriggered, this, [this, slider](int a) {
                event_data d;
                d.id = ScrollEvent;
                d.scroll_action = a;
                d.scroll_value = slider->sliderPosition();
                dispatch(slider, d);
            }));
    }
    if (auto* timer = qobject_cast<QTimer*>(source)) {
        connections_.push_back(connect(timer, &QTimer::timeout, this, [this, timer] {
            event_data d;
            d.id = TimerEvent;
            dispatch(timer, d);
        }));
    }
    // Only widgets get the filter; actions, timers and menus without widgets reach handlers
    // through their signals alone.
    if (source->isWidgetType()) source->installEventFilter(this);
}

void form_base::set_event_handlers(QObject* source, const std::vector<event_row>& table) {
    hook_source(source);
    // operator[] creates an empty table on first use; later calls append, and the rows run in
    // order of registration.
    auto& rows = tables_[source];
    for (const auto& row : table) {
        // Rows after the first NullEvent are ignored: {ClickEvent, NullEvent, TimerEvent}
        // registers only the click.
        if (row.id == NullEvent) break;
        rows.push_back(row);
    }
}

bool form_base::has_event_handler(QObject* source, event_id event) const {
    const auto it = tables_.find(source);
    if (it == tables_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [event](const event_row& r) { return r.id == event; });
}

void form_base::reset_event_handlers(QObject* source) {
    // Only the rows go; the signal connections and the filter stay, and their events find no
    // table, so dispatch returns false.
    tables_.erase(source);
}

void form_base::post_user_event(int value) {
    // The event is queued and comes back through event(), where translate recognises its type as
    // UserEvent.
    QCoreApplication::postEvent(this, new user_event(value));
}

bool form_base::dispatch(QObject* source, event_data& ev) {
    auto it = tables_.find(source);
    // A source without a table is unhandled, and Qt treats the event as usual.
    if (it == tables_.end()) return false;
    // Events not named below, such as paint, create, activate and focus, run at once even while
    // busy.
    if (held_while_busy_ && long_operation_running()) {
        switch (ev.id) {
        case CloseEvent:
            // The close is repeated through close() once the operation ends, so closeEvent
            // dispatches CloseEvent afresh; the QPointer skips it if the form is gone by then.
            after_long_operation([self = QPointer<form_base>(this)] {
                if (self) self->close();
            });
            return true; // stays open for now
        case ClickEvent:
        case TimerEvent:
        case UserEvent:
        case ScrollEvent:
        case ResizeEvent:
        case InitMenuEvent:
        case SystemCommandEvent: {
            event_data later = ev;
            later.qt_event = nullptr; // gone by then
            // The later dispatch checks the busy state again, so an event that meets another
            // operation is put off once more.
            after_long_operation([self = QPointer<form_base>(this), from = QPointer<QObject>(source), later] {
                event_data e = later;
                if (self && from) self->dispatch(from, e);
            });
            return true;
        }
        case DoubleClickEvent:
        case MouseDownEvent:
        case MouseUpEvent:
        case MouseMoveEvent:
        case WheelEvent:
        case KeyDownEvent:
        case CharacterPressEvent:
            // Reported as handled, so translate's caller swallows the input instead of passing it
            // on to Qt.
            return true;
        default:
            break;
        }
    }
    // Copy: a handler may change the table while it runs.
    std::vector<event_row> rows = it->second;
    // The first row with this id whose handler returns true stops the loop; rows without a handler
    // are skipped.
    for (const auto& row : rows)
        if (row.id == ev.id && row.handler && row.handler(source, ev)) return true;
    return false;
}

// Returns whether the event was consumed; events without a mapping return false and go on to Qt.
bool form_base::translate(QObject* source, QEvent* e) {
    event_data d;
    d.qt_event = e;
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        d.id = KeyDownEvent;
        d.key = k->key();
        d.modifiers = k->modifiers();
        // Keys come first as KeyDownEvent; only if no handler took it and the key produces text is
        // it dispatched again as CharacterPressEvent with the same data. An arrow key, which has
        // no text, stops here.
        if (dispatch(source, d)) return true;
        if (!k->text().isEmpty()) {
            d.id = CharacterPressEvent;
            return dispatch(source, d);
        }
        return false;
    }
    case QEvent::Resize: {
        auto* r = static_cast<QResizeEvent*>(e);
        d.id = ResizeEvent;
        d.old_size = r->oldSize();
        d.new_size = r->size();
        return dispatch(source, d);
    }
    case QEvent::Paint:
        d.id = PaintEvent;
        return dispatch(source, d);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        // A double click arrives as its own event and maps to DoubleClickEvent.
        d.id = e->type() == QEvent::MouseButtonPress     ? MouseDownEvent
               : e->type() == QEvent::MouseButtonRelease ? MouseUpEvent
               : e->type() == QEvent::MouseMove          ? MouseMoveEvent
                                                         : DoubleClickEvent;
        d.pos = m->position().toPoint();
        d.button = m->button();
        d.modifiers = m->modifiers();
        return dispatch(source, d);
    }
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(e);
        d.id = WheelEvent;
        d.pos = w->position().toPoint();
        d.modifiers = w->modifiers();
        d.wheel_angle = w->angleDelta();
        return dispatch(source, d);
    }
    case QEvent::WindowActivate:
        d.id = ActivateEvent;
        return dispatch(source, d);
    case QEvent::FocusIn:
        d.id = GotFocusEvent;
        return dispatch(source, d);
    // HoverMove reaches only widgets with hover enabled; Enter and HoverMove both ask for the
    // cursor.
    case QEvent::Enter:
    case QEvent::HoverMove:
        d.id = GetCursorEvent;
        return dispatch(source, d);
    default:
        // Posted user events count as handled whether or not a handler took them, so they never
        // reach QDialog::event.
        if (e->type() == user_event::type()) {
            d.id = UserEvent;
            d.user_value = static_cast<user_event*>(e)->value();
            dispatch(source, d);
            return true;
        }
        return false;
    }
}

void form_base::remember_place(window_place* slot, bool with_size, std::function<void(QWidget&)> first_place) {
    place_slot_ = slot;
    place_with_size_ = with_size;
    first_place_ = std::move(first_place);
}

bool form_base::event(QEvent* e) {
    // Events of the form itself are translated with the form as source; one a handler takes never
    // reaches QDialog. Close goes on to QDialog, which calls closeEvent.
    if (e->type() != QEvent::Close && translate(this, e)) return true;
    // Only a show by the program, not one from the window system such as a restore, places the
    // form; a saved place comes before first_place.
    if ((place_slot_ || first_place_) && e->type() == QEvent::Show && !e->spontaneous() && isWindow()) {
        if (place_slot_ && place_slot_->valid())
            put_window_at(*this, *place_slot_, place_with_size_);
        else if (first_place_)
            first_place_(*this);
    }
    if (place_slot_ && e->type() == QEvent::Hide && !e->spontaneous() && isWindow())
        *place_slot_ = place_of(*this);
    const bool handled = QDialog::event(e);
    // Runs after the base class has shown the window; a maximised or full-screen window is left as
    // it is.
    if (e->type() == QEvent::Show && isWindow() && !isMaximized() && !isFullScreen()) fit_on_screen();
    // A caption that grows while a form is shown (a renamed hand) widens it too. (The main
    // window's caption names the game; its size is the user's.)
    if (e->type() == QEvent::WindowTitleChange && isVisible() && isWindow() && this != dialog_parent() &&
        !isMaximized() && !isFullScreen()) {
        // A window not yet on a screen uses the primary one; without any screen nothing changes.
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            widen_for_caption(s->availableGeometry());
            keep_window_on_screen(*this);
        }
    }
    return handled;
}

// A window as it is about to be shown: wide enough for its caption, no larger than its screen's
// work area and whole on it. A form whose contents cannot shrink to the work area (large fonts or
// a high scale on a small screen) scrolls them.
void form_base::fit_on_screen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Lists as wide as their entries (a drop-down's own list belongs to another window).
    for (QListView* list : findChildren<QListView*>())
        if (list->window() == this) keep_list_fitted_to_text(*list);
    // Activated so that totalMinimumSize reflects the contents as they are now.
    if (layout()) layout()->activate();
    // scrolled_ makes the wrapping happen once; later shows only widen and move the window.
    if (!scrolled_ && layout()) {
        const QSize least = layout()->totalMinimumSize();
        // A minimum of 900x700 on a 1280x680 work area is too tall, so the contents are wrapped.
        if (least.width() > area.width() || least.height() > area.height()) {
            scrolled_ = true;
            auto* contents = new QWidget;
            contents->setObjectName("contents");
            contents->setLayout(layout()); // its widgets go along
            auto* scroll = new QScrollArea;
            scroll->setObjectName("contents_scroll");
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidget(contents);
            auto* outer = new QVBoxLayout(this);
            outer->setContentsMargins(0, 0, 0, 0);
            outer->addWidget(scroll);
            // Made while the form is already shown: a new child stays hidden unless shown.
            scroll->show();
            // Without this the form's minimum would keep it larger than the work area; the size is
            // then clamped to the area.
            setMinimumSize(0, 0);
            resize(std::min(width(), area.width()), std::min(height(), area.height()));
        }
    }
    widen_for_caption(area);
    keep_window_on_screen(*this);
}

// The title bar shows the caption with room for the window's icon and buttons. Window managers
// draw titles in a bold face, often a size larger: measured so, with a margin.
void form_base::widen_for_caption(const QRect& area) {
    QFont title_font = font();
    title_font.setBold(true);
    // pointSizeF is not positive for a font sized in pixels, which then falls back to 10 points; a
    // 9-point font is measured at 10 points, bold.
    title_font.setPointSizeF(title_font.pointSizeF() > 0 ? title_font.pointSizeF() + 1 : 10);
    // A title 300 pixels wide asks for 460; the window only grows, capped by the work area and
    // maximumWidth.
    const int caption = QFontMetrics(title_font).horizontalAdvance(windowTitle()) + 160;
    if (width() < caption) resize(std::min({caption, area.width(), maximumWidth()}), height());
}

bool form_base::eventFilter(QObject* watched, QEvent* e) {
    // The form's own events are already translated in event().
    if (watched != this && translate(watched, e)) return true;
    return QDialog::eventFilter(watched, e);
}

void form_base::closeEvent(QCloseEvent* e) {
    event_data d;
    d.id = CloseEvent;
    d.qt_event = e;
    // A handler that returns true keeps the window open, as does a close put off by a long
    // operation.
    if (dispatch(this, d)) {
        e->ignore();
        return;
    }
    // Not through reject(): a form may give Escape its own meaning.
    e->accept();
    // Sets the result to rejected and hides the form, ending exec if it runs.
    done(QDialog::Rejected);
}
