#!/usr/bin/env bash
# Drives the real program in a virtual X display with xdotool:
#  1. a new student starts it, sees the main window, types "2x+1" and the
#     stacked fraction "-3/2x+3" with the keyboard alone, scrolls the page
#     with the mouse wheel, and quits;
#  2. another new student writes the eight correct answers with Enter, sees
#     the all-correct window, quits, and his folder holds his work;
#  3. he starts again: all eight marks are back and the all-correct window
#     comes up by itself about two seconds after the page loads.
#  ... then the installed copy runs read-only (ICHIJI_INSTALLED: its prefix),
#  and a second start brings the running copy to the front; a killed run's
#  answers reach their owner; SIGTERM (also with the exit question open) and a
#  session manager's logout save and end;
#  a screen reader's view of the window through the accessibility bus.
# Screenshots are left in the artefacts folder to be looked at.
set -euo pipefail
program=$1
artifacts=${2:-$PWD/e2e-artifacts}
session_manager=${3:-}   # a test session manager (tests/e2e/test_session_manager.cpp), optional
rm -rf "$artifacts"; mkdir -p "$artifacts"
work=$(mktemp -d)
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_DOCUMENTS_DIR XDG_CONFIG_HOME QT_QPA_PLATFORM
# A desktop without a session bus until step 10: nothing may start one for
# the program and leave it behind (dbus-launch and its dbus-daemon).
unset DBUS_SESSION_BUS_ADDRESS
autolaunched() { pgrep -c -f "dbus-launch --autolaunch" || true; }
autolaunched_before=$(autolaunched)

# The display server picks a display number that is free both as a socket
# file and as an abstract socket (another sandbox on the same machine may
# hold the same number without a file here), and writes it once it listens.
# -noreset: by default the server resets whenever its last client leaves
# (after each xdotool call while the program is not running), and a client
# that connects during the reset may be turned away.
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
pid=
bus=
cleanup() {
  # SIGKILL: a test runner may start us with SIGTERM ignored.
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  [ -n "$bus" ] && kill "$bus" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A loaded machine can take a while to bring the display up.
display=
for _ in $(seq 300); do
  display=$(head -n1 "$work/display" 2>/dev/null || true)
  [ -n "$display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ] || ! kill -0 "$xvfb" 2>/dev/null; then
  echo "E2E FAILED: the virtual display did not start" >&2; cat "$work/xvfb.log" >&2; exit 1
fi
export DISPLAY=:$display
xdpyinfo >/dev/null || { echo "E2E FAILED: the virtual display does not answer" >&2; exit 1; }

fail() {
  echo "E2E FAILED: $*" >&2
  shot "failure"
  echo "--- windows on the display:" >&2
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    echo "$w '$(xdotool getwindowname "$w" 2>/dev/null)'" >&2
  done
  kill -0 "$xvfb" 2>/dev/null || echo "--- the display server has ended" >&2
  # What the program and the display said, so that a failure explains itself.
  for log in program xvfb atspi; do
    [ -s "$work/$log.log" ] && { echo "--- $log.log" >&2; tail -40 "$work/$log.log" >&2; }
  done
  exit 1
}
shot() { import -window root "$artifacts/$1.png" 2>/dev/null || true; }

# Window ids whose title is exactly the text (xdotool's own name search
# cannot match Japanese titles).
find_window() {
  local want=$1 w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    if [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$want" ]; then echo "$w"; return 0; fi
  done
  return 1
}
wait_window() {
  local want=$1 limit=${2:-100} w
  for _ in $(seq "$limit"); do
    if w=$(find_window "$want"); then echo "$w"; return 0; fi
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && { echo "the program has ended" >&2; return 1; }
    sleep 0.1
  done
  return 1
}
focus() { xdotool windowfocus --sync "$1"; }
shifted() { xdotool keydown shift key "$1" keyup shift; }

MAIN="中２数学 １次関数問題"
ASK="   ユーザ名"
TITLE="１次関数　問題"
ALL="  全問正解"
EXPLAIN=" 説明"

# Starts the program as a student; sets pid and main (the main window).
start() {
  local w try seen
  for try in 1 2 3; do
    touch "$work/program.log"
    seen=$(wc -l <"$work/program.log")
    "$program" >>"$work/program.log" 2>&1 &
    pid=$!
    w=$(wait_window "$ASK" 300) && break
    # A display server that drops a client's very first connection is a
    # fault of the harness's display, not of the program: start it again.
    if [ "$try" -lt 3 ] && tail -n +"$((seen + 1))" "$work/program.log" | grep -q "could not connect to display"; then
      echo "note: the display refused the program's connection; starting it again" >&2
      pid=; sleep 1; continue
    fi
    fail "no student number window"
  done
  focus "$w"
  xdotool type --delay 40 "$1"
  xdotool key Return
  main=$(wait_window "$MAIN" 300) || fail "no main window"
  focus "$main"
}

# Presses "終了" and answers Yes; the program saves and ends.
quit() {
  local main=$1 x y
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # "終了" sits at the right of the main strip, under the menu bar.
  xdotool mousemove $((X + 320 + 255)) $((Y + 42)) click 1
  local box
  box=$(wait_window "$TITLE" 50) || fail "no exit question"
  focus "$box"
  xdotool key Return
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  pid=
}

# 1. First start, typing with the keyboard alone.
start 101
sleep 2.5   # past the page's all-correct check
shot "01-main-window"
xdotool type --delay 40 "2x+1"
xdotool key Return Return Return Return     # on to field 4
xdotool type --delay 40 "-"
shifted Down; xdotool key 2; shifted Up; xdotool key 3; shifted Right
xdotool type --delay 40 "x+3"
sleep 0.6
shot "02-typed-answers"
# The mouse wheel over the page (here over the figure of question (4),
# which has no tooltip) scrolls it.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 430)) $((Y + 800))
sleep 0.3
import -window "$main" "$work/wheel-before.png"
xdotool click 5 click 5
sleep 0.5
import -window "$main" "$work/wheel-after.png"
moved=$(compare -metric AE "$work/wheel-before.png" "$work/wheel-after.png" null: 2>&1 | cut -d' ' -f1 || true)
[ "${moved%.*}" -gt 2000 ] 2>/dev/null || fail "the mouse wheel did not scroll the page ($moved pixels changed)"
quit "$main"
[ -f "$HOME/Documents/KwoSoft2/d101/kaitou/Yk242_5_0_1.dat" ] || fail "first answer not saved"

# 2. All eight answers.
start 102
sleep 2.5
xdotool type --delay 40 "-"; shifted Down; xdotool key 2; shifted Up; xdotool key 3; shifted Right
xdotool type --delay 40 "x+3"; xdotool key Return
for a in 0 1 7 x+1; do xdotool type --delay 40 "$a"; xdotool key Return; done
xdotool type --delay 40 "-"; shifted Down; xdotool key 3; shifted Up; xdotool key 5; shifted Right
xdotool type --delay 40 "x+5"; xdotool key Return
xdotool type --delay 40 "1.5"; xdotool key Return
xdotool type --delay 40 "2.5"; xdotool key Return
msg=$(wait_window "$ALL" 50) || fail "no all-correct window after the eighth answer"
shot "03-all-correct"
focus "$msg"; xdotool key Return
sleep 0.3
focus "$main"
quit "$main"
student=$HOME/Documents/KwoSoft2/d102
[ -f "$student/data/DK242_5.dat" ] || fail "no answer states in the student's folder"
for f in 0 1 2 3 4 5 6 7; do
  [ -f "$student/kaitou/Yk242_5_${f}_1.dat" ] || fail "answer $f not in the student's folder"
done
[ "$(grep -c . "$student/kaitou/YKNo_242.dat")" = 13 ] || fail "counters file"
ls "$HOME/Documents/KwoSoft2/KWOWork/"*/*.dat "$HOME/Documents/KwoSoft2/KWOWork/"*/kaitou/*.dat >/dev/null 2>&1 &&
  fail "work files left behind"

# 3. The same student again: everything is back.
start 102
msg=$(wait_window "$ALL" 60) || fail "no all-correct window at the second start"
shot "04-second-start"
focus "$msg"; xdotool key Return
sleep 0.3
focus "$main"

# 4. Explanations: question (1), a link word, back again.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 150)) $((Y + 250)) click 1      # inside question (1)
viewer=$(wait_window "$EXPLAIN" 50) || fail "no explanation window"
sleep 0.8
shot "05-explanation"
count_windows() { local n=0 w; for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
  [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$EXPLAIN" ] && n=$((n + 1)); done; echo $n; }
# The first link word on screen: the topmost pixels in the link colour
# below the strip with its colour swatch (the viewers draw text without
# antialiasing), clicked at their right end
# so that the caret lands after a link character.
eval "$(xdotool getwindowgeometry --shell "$viewer")"
link=
for _ in $(seq 20); do   # a slow machine may not have painted the document yet
  import -window "$viewer" "$work/viewer.png"
  link=$(convert "$work/viewer.png" txt:- | awk -F'[,: ]+' '/#800000/ && $2 > 50 { if (top == "" ) top = $2; if ($2 <= top + 6 && $1 > right) { right = $1; y = $2 } } END { if (right) print right, y }')
  [ -n "$link" ] && break
  sleep 0.5
done
[ -n "$link" ] || fail "no link word on screen"
set -- $link
xdotool mousemove $((X + $1 - 1)) $((Y + $2)) sleep 0.3 click 1
for _ in $(seq 50); do [ "$(count_windows)" -ge 2 ] && break; sleep 0.1; done
[ "$(count_windows)" -ge 2 ] || fail "no link viewer opened"
sleep 0.5
shot "06-link-viewer"
top=$(for w in $(xdotool search --onlyvisible --name ''); do [ "$(xdotool getwindowname "$w")" = "$EXPLAIN" ] && echo "$w"; done | tail -1)
eval "$(xdotool getwindowgeometry --shell "$top")"
xdotool mousemove $((X + 520)) $((Y + 20)) click 1       # "一つもどる"
for _ in $(seq 50); do [ "$(count_windows)" -eq 1 ] && break; sleep 0.1; done
[ "$(count_windows)" -eq 1 ] || fail "back one did not close the link viewer"
shot "07-back-one"
eval "$(xdotool getwindowgeometry --shell "$viewer")"
xdotool mousemove $((X + 484)) $((Y + 22)) click 1       # "もどる" closes the viewer
for _ in $(seq 50); do [ "$(count_windows)" -eq 0 ] && break; sleep 0.1; done
[ "$(count_windows)" -eq 0 ] || fail "the explanation viewer did not close"
focus "$main"
quit "$main"

# 5. Killed after a commit; the next start saves the work for its owner,
# says so before anyone types a number, and the owner gets it back.
root=$HOME/Documents/KwoSoft2
start 103
sleep 2.5
xdotool type --delay 40 "7"; xdotool key Return
for _ in $(seq 50); do ls "$root/KWOWork/"*/kaitou/Yk242_5_0_1.dat >/dev/null 2>&1 && break; sleep 0.1; done
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; pid=
"$program" >>"$work/program.log" 2>&1 &
pid=$!
box=$(wait_window "$TITLE" 300) || fail "no message about the work left by the killed run"
shot "08-left-work-saved"
focus "$box"; xdotool key Return
[ -f "$root/d103/kaitou/Yk242_5_0_1.dat" ] || fail "the killed run's answer is not in its owner's folder"
w=$(wait_window "$ASK" 100) || fail "no student number window after the message"
focus "$w"; xdotool type --delay 40 "104"; xdotool key Return
main=$(wait_window "$MAIN" 300) || fail "no main window"
sleep 2.5
focus "$main"
quit "$main"
[ -e "$root/d104/kaitou/Yk242_5_0_1.dat" ] && fail "another student's answer went into d104"

# 6. The system ends the program (logout, shutdown): saved without a question.
# A student writes one answer, then the command ends the run from outside;
# within 5 s the program has ended with the answer in his folder and the
# work folders empty.  Usage: ended_from_outside NUMBER WHAT COMMAND (a
# command line, run once the program is up: "$pid" is the program).
ended_from_outside() {
  local number=$1 what=$2 command=$3
  start "$number"
  sleep 2.5
  xdotool type --delay 40 "3"; xdotool key Return
  for _ in $(seq 50); do ls "$root/KWOWork/"*/kaitou/Yk242_5_0_1.dat >/dev/null 2>&1 && break; sleep 0.1; done
  eval "$command"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end within 5 s of $what"
  pid=
  [ -f "$root/d$number/kaitou/Yk242_5_0_1.dat" ] || fail "the answer is not in the student's folder after $what"
  ls "$root/KWOWork/"*/*.dat "$root/KWOWork/"*/kaitou/*.dat >/dev/null 2>&1 && fail "work files left behind after $what"
  return 0
}
ended_from_outside 105 SIGTERM 'kill -TERM "$pid"'
# The exit question open when the system ends the run: it closes unanswered.
open_exit_question() {
  local w x y
  w=$(wait_window "$MAIN" 50) || fail "no main window"
  eval "$(xdotool getwindowgeometry --shell "$w")"
  xdotool mousemove $((X + 320 + 255)) $((Y + 42)) click 1
  wait_window "$TITLE" 50 >/dev/null || fail "no exit question"
}
ended_from_outside 109 "SIGTERM with the exit question open" 'open_exit_question; kill -TERM "$pid"'

# 7. The installed copy (when the run is given one), its installation data
# read-only: a read-only bind mount where the system lets us make one, the
# files' write permission otherwise; either way nothing there may change.
if [ -n "${ICHIJI_INSTALLED:-}" ]; then
  share=$ICHIJI_INSTALLED/share/ichiji
  [ -x "$ICHIJI_INSTALLED/bin/ichiji" ] && [ -f "$share/data/CDFD.dat" ] || fail "no installed copy in $ICHIJI_INSTALLED"
  cat >"$work/installed" <<EOS
#!/bin/sh
exec unshare --map-current-user --mount sh -c 'mount --bind -o ro "\$1" "\$1" && exec "\$2"' sh "$share" "$ICHIJI_INSTALLED/bin/ichiji"
EOS
  chmod +x "$work/installed"
  if unshare --map-current-user --mount sh -c 'mount --bind -o ro "$1" "$1" && ! touch "$1/.w" 2>/dev/null' sh "$share"; then
    program=$work/installed
  else
    echo "note: no read-only bind mount here; the installation data is made read-only by its permissions" >&2
    chmod -R a-w "$share"
    trap 'chmod -R u+w "$share"; cleanup' EXIT
    program=$ICHIJI_INSTALLED/bin/ichiji
  fi
  touch "$work/before-installed"
else
  echo "note: no installed copy given (ICHIJI_INSTALLED); the build's copy runs step 8" >&2
fi
start 106
sleep 2.5
shot "09-installed-copy"
xdotool type --delay 40 "2x+1"; xdotool key Return
sleep 0.3

# 8. A second start while the program runs, with another window over it,
# ends by itself and brings the running copy's main window to the front.
eval "$(xdotool getwindowgeometry --shell "$main")"
LC_ALL=C xmessage -title cover -geometry 600x400+$((X + 40))+$((Y + 40)) "another program over the drill" &
other=$!
cover=$(wait_window cover 50) || fail "the covering window did not appear"
focus "$cover"
# xwininfo lists the windows in stacking order, the topmost first.
above() { xwininfo -root -children | awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" \
  '$1 == a { ia = NR } $1 == b { ib = NR } END { exit !(ia && ib && ia < ib) }'; }
above "$cover" "$main" || fail "the covering window is not over the main window"
shot "10-covered"
timeout 20 "$program" >>"$work/program.log" 2>&1 || fail "the second start did not end by itself (status $?)"
for _ in $(seq 50); do [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && above "$main" "$cover" && break; sleep 0.1; done
shot "11-brought-forward"
[ "$(xdotool getwindowfocus)" = "$main" ] || fail "the second start did not activate the main window"
above "$main" "$cover" || fail "the second start did not raise the main window"
kill "$other" 2>/dev/null; wait "$other" 2>/dev/null || true
quit "$main"
[ -f "$root/d106/kaitou/Yk242_5_0_1.dat" ] || fail "the installed copy's answer is not in the student's folder"
if [ -n "${ICHIJI_INSTALLED:-}" ]; then
  changed=$(find "$share" -newer "$work/before-installed" | head -3)
  [ -z "$changed" ] || fail "the installed copy wrote into its installation data: $changed"
  [ -e "$ICHIJI_INSTALLED/share/ichiji/d106" ] && fail "a student folder beside the installed program"
fi

# 9. The desktop session ends (a logout): the session manager asks the
# program to save and quit; the answers are saved without a question.
if [ -n "$session_manager" ]; then
  "$session_manager" >"$work/sm.out" 2>"$work/sm.log" &
  sm=$!
  for _ in $(seq 50); do [ -s "$work/sm.out" ] && break; sleep 0.1; done
  SESSION_MANAGER=$(head -1 "$work/sm.out")
  [ -n "$SESSION_MANAGER" ] || fail "the test session manager did not start: $(cat "$work/sm.log")"
  export SESSION_MANAGER
  ended_from_outside 107 "the session's end" 'kill -USR1 "$sm"'
  grep -q quit-asked "$work/sm.out" || fail "the session manager never asked the program to quit"
  kill "$sm" 2>/dev/null || true
  wait "$sm" 2>/dev/null || true
  unset SESSION_MANAGER
fi
# 10. A screen reader's view (AT-SPI): a session bus of the run's own
# starts the accessibility bus on demand, and the program joins it.  No
# enabled control without a name, no blank key exposed; field 0 says the
# answer as a teacher reads it, and says it again after each key.  Then F1,
# marking's words, and question (2)'s 「もう一問」 answered and explained.
atspi_python=/usr/bin/python3
checker=$(dirname "$0")/atspi_check.py
command -v dbus-daemon >/dev/null || fail "no dbus-daemon for the accessibility step"
"$atspi_python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  fail "no AT-SPI bindings for python (gir1.2-atspi-2.0, python3-gi)"
dbus-daemon --session --fork --print-address=1 --print-pid=4 4>"$work/bus.pid" >"$work/bus.address"
bus=$(head -1 "$work/bus.pid")
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.address")
export DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start 108
sleep 2.5
"$atspi_python" "$checker" walk >>"$work/atspi.log" 2>&1 || fail "the screen reader's view of the main window"
READING="マイナス 2分の3 x たす 3"
"$atspi_python" "$checker" listen 20 "$work/heard" "$READING" >>"$work/atspi.log" 2>&1 &
listener=$!
for _ in $(seq 100); do [ -f "$work/heard.ready" ] && break; sleep 0.1; done
focus "$main"
xdotool type --delay 40 "-"; shifted Down; xdotool key 2; shifted Up; xdotool key 3; shifted Right
xdotool type --delay 40 "x+3"
wait "$listener" || fail "the listener on the accessibility bus"
cp "$work/heard" "$artifacts/atspi-announced.txt"
grep -qF "$READING" "$work/heard" || fail "field 0 did not announce \"$READING\": $(cat "$work/heard")"
"$atspi_python" "$checker" field "（１） 直線ＣＰの式 ｙ＝" "$READING" >>"$work/atspi.log" 2>&1 ||
  fail "field 0 does not say \"$READING\""
shot "12-screen-reader-step"
# Without the mouse: F1 opens the explanation of the current field's
# question, Tab marks its first link word and Enter follows it, Esc goes
# back one window at a time.  The viewers, too, name every control.
focus "$main"
xdotool key F1
viewer=$(wait_window "$EXPLAIN" 50) || fail "F1 did not open the explanation of question (1)"
sleep 0.5
shot "13-f1-explanation"
"$atspi_python" "$checker" walk >>"$work/atspi.log" 2>&1 || fail "the screen reader's view of the explanation viewer"
xdotool key Tab
sleep 0.3
xdotool key Return
for _ in $(seq 50); do [ "$(count_windows)" -ge 2 ] && break; sleep 0.1; done
[ "$(count_windows)" -ge 2 ] || fail "Tab and Enter did not follow a link"
sleep 0.5
shot "14-link-by-keyboard"
"$atspi_python" "$checker" walk >>"$work/atspi.log" 2>&1 || fail "the screen reader's view of the link viewer"
xdotool key Escape
for _ in $(seq 50); do [ "$(count_windows)" -eq 1 ] && break; sleep 0.1; done
[ "$(count_windows)" -eq 1 ] || fail "Esc did not close the link viewer"
sleep 0.3
xdotool key Escape
for _ in $(seq 50); do [ "$(count_windows)" -eq 0 ] && break; sleep 0.1; done
[ "$(count_windows)" -eq 0 ] || fail "Esc did not close the explanation viewer"
focus "$main"
# Three answers written: each field is described by what marking said of it
# (right; letters for a number; cells that are no expression), and the words
# stand under the field.
xdotool key Return
xdotool type --delay 40 "x-x"
xdotool key Return
xdotool type --delay 40 "("
xdotool key Return
sleep 0.5
for said in "（１） 直線ＣＰの式 ｙ＝|正解です。" "（２） ｍ＝|数で答えましょう。" \
            "（３） ≦ｂ≦ の左|式として読めません：かっこの中に何も書かれていません。"; do
  "$atspi_python" "$checker" described "${said%%|*}" "${said#*|}" >>"$work/atspi.log" 2>&1 ||
    fail "the screen reader does not hear what marking said: $(tail -1 "$work/atspi.log")"
done
shot "15-marking-feedback"
# 「もう一問」 of question (2), pressed through the bus: the window 「練習」
# with fresh numbers.  The screen reader's user reads A, B and C(m, c) from
# its text, works m out, types it (a fraction stacked as on the page) and
# writes it with Enter: ○ and 「正解です。」.  Then 「解き方」 opens the worked
# solution in the explanation viewer; Esc closes the viewer, then the window.
"$atspi_python" "$checker" press "（２）のもう一問" >>"$work/atspi.log" 2>&1 ||
  fail "「（２）のもう一問」 cannot be pressed: $(tail -1 "$work/atspi.log")"
practice=$(wait_window "練習" 50) || fail "「もう一問」 did not open the window 「練習」"
m=$("$atspi_python" "$checker" collinear 2>>"$work/atspi.log") ||
  fail "the question of 「練習」 cannot be read: $(tail -1 "$work/atspi.log")"
echo "practice (2): m = $m" | tee -a "$work/atspi.log" >"$artifacts/practice-answer.txt"
focus "$practice"
sign=; [ "${m#-}" != "$m" ] && { sign="マイナス "; xdotool type --delay 40 "-"; }
case ${m#-} in
  */*) num=${m#-} num=${num%/*} den=${m#*/}
       shifted Down; xdotool type --delay 40 "$den"; shifted Up; xdotool type --delay 40 "$num"; shifted Right
       reading="$sign${den}分の$num" ;;
  *) xdotool type --delay 40 "${m#-}"; reading="$sign${m#-}" ;;
esac
xdotool key Return
"$atspi_python" "$checker" practice "（２） ｍ＝" "正解です。" "$reading" >>"$work/atspi.log" 2>&1 ||
  fail "m = $m was not marked right in 「練習」: $(tail -3 "$work/atspi.log")"
sleep 0.3
import -window "$practice" "$artifacts/16-practice-window.png" 2>/dev/null || true
"$atspi_python" "$checker" press "解き方" >>"$work/atspi.log" 2>&1 ||
  fail "「解き方」 cannot be pressed: $(tail -1 "$work/atspi.log")"
viewer=$(wait_window "$EXPLAIN" 50) || fail "「解き方」 did not open the explanation viewer"
"$atspi_python" "$checker" reads "$EXPLAIN" "これを解いて" >>"$work/atspi.log" 2>&1 ||
  fail "the viewer does not read the worked solution: $(tail -1 "$work/atspi.log")"
sleep 0.5
shot "17-practice-solution"
focus "$viewer"; xdotool key Escape
for _ in $(seq 50); do [ "$(count_windows)" -eq 0 ] && break; sleep 0.1; done
[ "$(count_windows)" -eq 0 ] || fail "Esc did not close the worked solution"
focus "$practice"; xdotool key Escape
for _ in $(seq 50); do find_window "練習" >/dev/null || break; sleep 0.1; done
find_window "練習" >/dev/null && fail "Esc did not close the window 「練習」"
focus "$main"
quit "$main"
kill "$bus" 2>/dev/null || true
bus=
unset DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
[ "$(autolaunched)" = "$autolaunched_before" ] || fail "a session bus was started for the program and left behind"
echo "E2E passed; screenshots in $artifacts"
