#!/bin/sh
# The program installed as a user installs it: `cmake --install` into a prefix of its own, which
# is then made read-only; a user with an empty home starts it, first with nothing named (it makes
# the demo game in his data folder and opens it), then on the demo game. Checks that it found its
# own files in the prefix, kept its settings in the user's folders and wrote nothing under the
# prefix; that a settings file left beside the program is taken over once, byte for byte; that the
# desktop entry is valid and the files get their types by name and content.
#
#   installed_program.sh <build folder> <installed_run>
set -eu
build=$(cd "$1" && pwd) driver=$2
fail() { echo "FAILED: $*"; exit 1; }

work=$(mktemp -d "$build/installed-XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }

[ -x "$prefix/bin/zel2play" ] || fail "no bin/zel2play"

# A staged install writes under its stage only: nothing at the prefix it names, whether that
# prefix is not there or holds the desktop's databases.
DESTDIR="$work/stage" cmake --install "$build" --prefix "$work/live" > "$work/stage.log" 2>&1 ||
    { cat "$work/stage.log"; fail "staged cmake --install"; }
[ -x "$work/stage$work/live/bin/zel2play" ] || fail "nothing staged"
[ ! -e "$work/live" ] || { find "$work/live"; fail "a staged install wrote outside its stage"; }
grep -qi warning "$work/stage.log" && { cat "$work/stage.log"; fail "a staged install warned"; }
live="$work/system"
mkdir -p "$live/share/mime/packages" "$live/share/applications"
cp "$prefix/share/mime/packages/zel2play.xml" "$live/share/mime/packages/other.xml"
update-mime-database "$live/share/mime" > /dev/null 2>&1 || fail "update-mime-database"
printf '[MIME Cache]\n' > "$live/share/applications/mimeinfo.cache"
listing() { (cd "$1" && find . -exec ls -ld --time-style=+%s.%N {} + | sort); }
listing "$live" > "$work/live.before"
DESTDIR="$work/stage2" cmake --install "$build" --prefix "$live" > "$work/stage2.log" 2>&1 ||
    { cat "$work/stage2.log"; fail "staged cmake --install over a prefix with databases"; }
listing "$live" | diff "$work/live.before" - || fail "a staged install changed the prefix's databases"
for f in "share/zel2play/user-guide.html" "share/zel2play/first time help.rtf" \
         "share/applications/zel2play.desktop" "share/icons/hicolor/scalable/apps/zel2play.svg" \
         "share/mime/packages/zel2play.xml"; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
desktop-file-validate "$prefix/share/applications/zel2play.desktop" || fail "desktop entry"
grep -q '^Exec=zel2play %f$' "$prefix/share/applications/zel2play.desktop" || fail "Exec line"

# The stand-in beside the program, and settings an older copy kept beside it.
cp "$driver" "$prefix/bin/installed_run"
printf '/nowhere/pictures/;;;;;' > "$prefix/bin/ZEL_DIRS.LST"

# A user with an empty home; the demo in his data folder.
home="$work/home"
mkdir -p "$home"
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CONFIG_DIRS
export HOME="$home" QT_QPA_PLATFORM=offscreen
export XDG_DATA_DIRS="$prefix/share:/usr/share"
demo="$home/.local/share/zel2play/demo"

(cd "$prefix" && find . -exec ls -ld --time-style=+%s.%N {} + | sort) > "$work/before"
chmod -R a-w "$prefix"

run() {
    mode=$1
    shift
    ZEL_INSTALLED_RUN=$mode timeout 120 "$prefix/bin/installed_run" "$@" > "$work/$mode.out" 2>"$work/$mode.err" ||
        { cat "$work/$mode.out" "$work/$mode.err"; fail "run $mode"; }
}
value() { sed -n "s/^$1=//p" "$work/$2.out"; }

run first # nothing named: a first start
[ "$(value program_folder first)" = "$prefix/share/zel2play/" ] || fail "program files at $(value program_folder first)"
[ "$(value guide first)" = 1 ] || fail "user's guide not found"
[ "$(value settings_folder first)" = "$home/.config/zel2play/" ] || fail "settings at $(value settings_folder first)"
[ "$(value game first)" = "$demo/Demo.OPS" ] || fail "demo not open: $(value game first)"
[ "$(value type first)" = "application/x-zel2play-game" ] || fail "game type $(value type first)"
grep -q '^box=' "$work/first.out" && { cat "$work/first.out"; fail "a box was shown"; }
cmp "$prefix/bin/ZEL_DIRS.LST" "$home/.config/zel2play/ZEL_DIRS.LST" || fail "old settings not taken over"
[ -f "$home/.config/zel2play/ZEL_DFLT.LST" ] || fail "preferences not written"
[ -f "$demo/Demo.MAP" ] && [ -f "$demo/Demo.SET" ] || fail "the demo's board and symbols not made"
[ "$(tr '\0' '\n' < "$home/.config/zel2play/LASTGAME.LST" | head -1)" = "$demo/Demo.OPS" ] ||
    fail "the demo not in the recent games"

# File types: the program's boards and games by their first bytes, in any letter case; text files
# that other programs name .map or .ops keep the type they have without the program.
files="$work/files"
mkdir -p "$files"
cp "$demo/Demo.MAP" "$files/board.map"
cp "$demo/Demo.MAP" "$files/BOARD.MAP"
cp "$demo/Demo.OPS" "$files/game.ops"
cp "$demo/Demo.OPS" "$files/My Game.OPS"
printf 'Memory map of the linker\n.text 0x0000\n' > "$files/linker.map"
printf '{"version":3,"sources":["app.js"],"mappings":""}\n' > "$files/app.js.map"
printf 'OLD LINKER MAP\r\n' > "$files/OLDLINK.MAP"
printf 'notes of the meeting\n' > "$files/notes.ops"
: > "$files/empty.map"
: > "$files/EMPTY.OPS"
types() { (cd "$files" && ZEL_INSTALLED_RUN=types "$driver" *) > "$work/types.$1" || fail "typing files"; }
XDG_DATA_DIRS=/usr/share types without
types with
for f in board.map BOARD.MAP; do
    grep -qx "$f=application/x-zel2play-board" "$work/types.with" || { cat "$work/types.with"; fail "$f not a board"; }
done
for f in game.ops "My Game.OPS"; do
    grep -qx "$f=application/x-zel2play-game" "$work/types.with" || { cat "$work/types.with"; fail "$f not a game"; }
done
for f in linker.map app.js.map OLDLINK.MAP notes.ops; do
    before=$(grep "^$f=" "$work/types.without")
    grep -qxF "$before" "$work/types.with" || { cat "$work/types.with"; fail "$f typed otherwise ($before before)"; }
done
for f in empty.map EMPTY.OPS; do
    grep -q "^$f=application/x-zel2play" "$work/types.with" && { cat "$work/types.with"; fail "$f typed as the program's"; }
done
# The same through GIO, and through the generic typer that xdg-mime uses when no known desktop
# runs (a plain window manager): it takes the first type whose name fits, so the first bytes must
# come before the name.
mime_share="$work/mime"
mkdir -p "$mime_share/mime/packages"
cp "$prefix/share/mime/packages/zel2play.xml" "$mime_share/mime/packages/"
update-mime-database "$mime_share/mime" > /dev/null 2>&1 || fail "update-mime-database"
typer_of() {
    case "$1" in
    gio) XDG_DATA_DIRS="$mime_share:/usr/share" gio info -a standard::content-type "$files/$2" |
        sed -n 's/^ *standard::content-type: //p' ;;
    generic) XDG_DATA_DIRS="$mime_share:/usr/share" XDG_CURRENT_DESKTOP= DE= KDE_FULL_SESSION= GNOME_DESKTOP_SESSION_ID= \
        xdg-mime query filetype "$files/$2" ;;
    esac
}
for typer in gio generic; do
    for f in board.map BOARD.MAP; do
        [ "$(typer_of $typer "$f")" = application/x-zel2play-board ] || fail "$typer: $f typed $(typer_of $typer "$f")"
    done
    for f in game.ops "My Game.OPS"; do
        [ "$(typer_of $typer "$f")" = application/x-zel2play-game ] || fail "$typer: $f typed $(typer_of $typer "$f")"
    done
    for f in linker.map app.js.map OLDLINK.MAP notes.ops empty.map EMPTY.OPS; do
        case "$(typer_of $typer "$f")" in
        application/x-zel2play-*) fail "$typer: $f typed as the program's" ;;
        esac
    done
done


# Taken over once: the user's own copy stays his.
chmod u+w "$home/.config/zel2play/ZEL_DIRS.LST"
printf '/home/pictures/;;;;;' > "$home/.config/zel2play/ZEL_DIRS.LST"

run again "$demo/Demo.OPS"
[ "$(value sort_classes again)" = "$(value sort_classes first)" ] || fail "preference not kept"
[ "$(value place again)" = "$(value place first)" ] || fail "window place $(value place again), left at $(value place first)"
[ "$(value place first)" = "137,91" ] || fail "window not moved: $(value place first)"
grep -q '^box=' "$work/again.out" && { cat "$work/again.out"; fail "a box was shown"; }
[ "$(cat "$home/.config/zel2play/ZEL_DIRS.LST")" = '/home/pictures/;;;;;' ] || fail "user's settings replaced"

# The program itself starts from the prefix (it waits for a log-on: stopped after a while).
set +e
timeout 10 "$prefix/bin/zel2play" "$demo/Demo.OPS" > "$work/program.out" 2>&1
code=$?
set -e
[ "$code" -eq 124 ] || { cat "$work/program.out"; fail "the installed program ended with $code"; }

# From a build tree the program's files stand beside the executable, and are found there.
tree="$work/tree"
mkdir -p "$tree"
cp "$driver" "$tree/installed_run"
cp "$prefix/share/zel2play/user-guide.html" "$tree/"
ZEL_INSTALLED_RUN=again timeout 120 "$tree/installed_run" "$demo/Demo.OPS" > "$work/tree.out" 2>"$work/tree.err" ||
    { cat "$work/tree.out" "$work/tree.err"; fail "run from a build tree"; }
[ "$(value program_folder tree)" = "$tree/" ] || fail "build tree's files at $(value program_folder tree)"
[ "$(value guide tree)" = 1 ] || fail "build tree's guide not found"

chmod -R u+w "$prefix"
(cd "$prefix" && find . -exec ls -ld --time-style=+%s.%N {} + | sort) > "$work/after"
# (the write bits were taken and given back: compare without them)
sed 's/^\(.\)\(..\)./\1\2-/' "$work/before" | cut -c1-2,5- > "$work/b"
sed 's/^\(.\)\(..\)./\1\2-/' "$work/after" | cut -c1-2,5- > "$work/a"
diff "$work/b" "$work/a" > /dev/null || { diff "$work/b" "$work/a"; fail "written under the prefix"; }
echo "installed program: all checks passed"
