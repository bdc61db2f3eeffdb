#!/bin/sh
# Start-up on an output folder of USERS x PHOTOS stored photos against an empty folder,
# each start in a process of its own so that its peak memory is its own: the model alone,
# then with the main window over it (offscreen). gap_ms is the longest wait between two
# ticks of a 10 ms timer on the GUI thread; with the window, the list is then scrolled from
# its first user to its last (scroll_gap_ms, the longest gap meanwhile). Then the follow of a pasted address whose site
# answers every list page after 5 s (follow_gap_ms: the GUI thread must not wait for it).
# Usage: run_startup_bench.sh <build-dir> [users=20] [photos=500] [runs=3]
# (the large case: run_startup_bench.sh build/release 101 1000)
# With <build-dir>/bin/glimmet present, the whole program (window offscreen) is timed
# too, until its CPU use stops.
set -eu
build=${1:?usage: $0 <build-dir> [users] [photos] [runs]}
users=${2:-20}
photos=${3:-500}
runs=${4:-3}
bin="$build/bin"
# STARTUP_BIN: another build's glimmet-bench-startup (an earlier layout) on the same folders.
startup=${STARTUP_BIN:-$bin/glimmet-bench-startup}
work=$(mktemp -d /tmp/glimmet-startup-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/full"

start=$(date +%s%N)
"$bin/glimmet-bench-store" "$work/full/Pictures/Glimmet" "$users" "$photos"
echo "store written in $((($(date +%s%N) - start) / 1000000)) ms, $(du -sh "$work/full" | cut -f1) on disk"

# Alternate the cases so that machine load hits both alike.
results="$work/results"
window_results="$work/window-results"
i=0
while [ "$i" -lt "$runs" ]; do
    "$startup" "$work/empty" empty | tee -a "$results"
    "$startup" "$work/full" full | tee -a "$results"
    "$startup" "$work/empty" empty --window --scroll | tee -a "$window_results"
    "$startup" "$work/full" full --window --scroll | tee -a "$window_results"
    i=$((i + 1))
done

# Median of each figure per case, then full / empty.
summary() {
awk '
function median(list, n,    a, k, j, t) {
    n = split(list, a, " ")
    for (k = 2; k <= n; k++) { t = a[k]; for (j = k - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
    for (f = 2; f <= NF; f++) { split($f, kv, "="); v[$1, kv[1]] = v[$1, kv[1]] " " kv[2]; keys[kv[1]] = f }
}
END {
    n = split("done_ms replayed_ms settled_ms done_peak_kib peak_kib window_ms gap_ms scroll_ms scroll_gap_ms scroll_peak_kib", names, " ")
    printf "\n%s, medians of %s runs\n%-14s %12s %12s %8s %10s\n", title, runs, "figure", "empty", "full", "ratio", "full-empty"
    for (k = 1; k <= n; k++) {
        e = median(v["empty", names[k]]); f = median(v["full", names[k]])
        printf "%-14s %12.1f %12.1f %8.2f %10.1f\n", names[k], e, f, (e > 0 ? f / e : 0), f - e
    }
}' runs="$runs" title="$2" "$1"
}
summary "$results" "model alone"
summary "$window_results" "model and window"

# Following a pasted address on a site that answers after 5 s.
echo
mkdir -p "$work/follow"
echo "follow, model alone:      $("$startup" "$work/follow" follow --follow)"
rm -rf "$work/follow" && mkdir -p "$work/follow"
echo "follow, model and window: $("$startup" "$work/follow" follow --follow --window)"

# The whole program: time until it has used no CPU for a second, and its peak memory.
idle_run() {
    home=$1
    # A runtime folder of its own, so a window the user has open does not take this start for a second one.
    mkdir -p -m 700 "$home/runtime"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=offscreen GLIMMET_VIEWER_BASE=http://127.0.0.1:9 GLIMMET_SITE_BASE=http://127.0.0.1:9 \
        "$bin/glimmet" > "$work/glimmet.log" 2>&1 &
    pid=$!
    t0=$(date +%s%N)
    last=0 quiet_since=$t0 result=""
    while kill -0 "$pid" 2> /dev/null; do
        sleep 0.05
        stat=$(cat "/proc/$pid/stat" 2> /dev/null) || break
        ticks=$(echo "$stat" | sed 's/^.*) //' | awk '{ print $12 + $13 }')
        now=$(date +%s%N)
        if [ "$ticks" -gt "$((last + 1))" ]; then
            last=$ticks quiet_since=$now
        elif [ $((now - quiet_since)) -ge 1000000000 ]; then
            hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
            result="busy_ms=$(((quiet_since - t0) / 1000000)) cpu_ms=$((ticks * 10)) peak_kib=$hwm"
            break
        elif [ $((now - t0)) -ge 300000000000 ]; then
            result="no idle within 300 s"
            break
        fi
    done
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    echo "${result:-the program ended by itself (another instance running?)}"
}
if [ -x "$bin/glimmet" ]; then
    echo
    echo "whole program, offscreen, until a second without CPU use"
    echo "empty: $(idle_run "$work/empty")"
    echo "full:  $(idle_run "$work/full")"
fi
