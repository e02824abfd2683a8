#!/bin/bash
# Runs the game in a tmux pane the way a shell with job control does (the game in its own
# foreground process group), then records what it left behind: its exit status and `stty -a` of
# the terminal. The pane stays open so that tmux can be asked about the cursor afterwards.
# Usage: wrapper.sh OUT_DIR GAME_DIR BINARY [TERM [NAME=VALUE]]  (one variable for the game)
# Files in OUT_DIR: pid (the game's), stderr; stopped and stty-stopped once it is suspended
# (Ctrl-Z), after which a line typed into the pane resumes it with fg (once); stty and rc when it
# has ended.
#
# Keep the commands after the game plain lists at the top level: when a job resumed by fg dies of
# SIGINT, bash abandons a compound command (if, while) around the fg, and a redirected fg does
# not hand the terminal to the job.
if [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ] || [ $# -lt 3 ]; then
  sed -n '2,8s/^# \{0,1\}//p' "$0"
  [ $# -ge 3 ] || [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]
  exit
fi
set -m
out=$1 game=$2 bin=$3
[ -n "${4:-}" ] && export TERM=$4
[ -n "${5:-}" ] && export "${5?}"
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
ulimit -c 0
# A shell that is not interactive ends itself when its child dies of SIGINT; this one must live
# on to look at the terminal. (A trapped signal is back at its default in the game.)
trap : INT QUIT
cd "$game" || exit 99
bash -c 'echo $$ >"$0/pid"; exec "$1"' "$out" "$bin" 2>"$out/stderr"
rc=$?
[ "$rc" -eq 148 ] && stty -a >"$out/stty-stopped" 2>&1 && : >"$out/stopped" && IFS= read -r line
[ "$rc" -eq 148 ] && fg
resumed=$?
[ "$rc" -eq 148 ] && rc=$resumed
stty -a >"$out/stty" 2>&1
echo "$rc" >"$out/rc.new" && mv "$out/rc.new" "$out/rc"
echo "[exit $rc]"
while :; do sleep 60; done
