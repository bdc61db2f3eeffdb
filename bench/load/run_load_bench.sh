#!/bin/sh
# Follow a user of 1,000 photos (20 a page) from the sample site into an empty folder,
# and fetch the same list pages, photo pages, thumbnails and large pictures one after
# another with wget -r -np, at 0 ms and 20 ms per response. Prints wall times, their
# ratio (goal at 20 ms: at most 0.30) and the bytes written to the store.
# BASELINE=<another glimmet-load-follow> adds its time in the same run (before/after).
# Usage: bench/load/run_load_bench.sh <build dir>
set -eu
build=${1:?usage: run_load_bench.sh <build dir>}
site_bin=$build/bin/glimmet-sample-site
follow_bin=$build/bin/glimmet-load-follow
baseline=${BASELINE:-}
photos=${PHOTOS:-1000}
work=$(mktemp -d)
site_pid=
cleanup() { [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

now() { date +%s.%N; }

# Seconds and photo count of one follow into an empty folder: "<seconds> <photos> ...".
follow() {
    rm -rf "$work/follow" && mkdir "$work/follow"
    GLIMMET_VIEWER_BASE=$base "$1" "$work/follow" bench
}

printf '%-8s %7s %10s %10s %8s %6s %8s %14s %12s %8s %10s %8s\n' latency photos follow_s wget_s ratio goal \
    saves store_written final_store ratio baseline_s after/before
for latency in 0 20; do
    "$site_bin" --port 0 --users "bench:$photos" --page-size 20 --latency-ms "$latency" >"$work/site.out" &
    site_pid=$!
    while ! grep -q Serving "$work/site.out" 2>/dev/null; do sleep 0.05; done
    base=$(sed -n 's/^Serving \(http:[^ ]*\)\/$/\1/p' "$work/site.out" | head -1)

    set -- $(follow "$follow_bin")
    follow_s=$1 got=$2 saves=$3 written=$4 final=$5

    base_s=- change=-
    if [ -n "$baseline" ]; then
        set -- $(follow "$baseline")
        base_s=$1
        change=$(printf '%.2f' "$(echo "$follow_s / $base_s" | bc -l)")
    fi

    rm -rf "$work/wget" && mkdir "$work/wget"
    t0=$(now)
    # From the start page: the user's list pages, the photo pages, their Thumb and Large pictures.
    wget -q -r -np -l inf -e robots=off -P "$work/wget" \
        -I /n/bench,/p,/pic --reject-regex '_(o|m)\.jpg$' "$base/" || true
    t1=$(now)
    wget_s=$(echo "$t1 - $t0" | bc -l)

    kill "$site_pid"; wait "$site_pid" 2>/dev/null || true; site_pid=
    ratio=$(echo "$follow_s / $wget_s" | bc -l)
    goal=-
    [ "$latency" = 20 ] && goal=$(echo "$ratio <= 0.30" | bc -l | sed 's/1/met/;s/0/missed/')
    printf '%-8s %7s %10.3f %10.3f %8.2f %6s %8s %14s %12s %8.1f %10s %8s\n' "${latency}ms" "$got" "$follow_s" \
        "$wget_s" "$ratio" "$goal" "$saves" "$written" "$final" "$(echo "$written / $final" | bc -l)" \
        "$base_s" "$change"
done
