#!/bin/sh
# Follow a user of 1,000 photos (20 a page) from the sample site into an empty folder,
# and mirror the same pages and pictures with wget -r -np, at 0 ms and 20 ms per
# response. Prints wall times, their ratio and the bytes written to the store.
# Usage: bench/load/run_load_bench.sh <build dir>
set -eu
build=${1:?usage: run_load_bench.sh <build dir>}
site_bin=$build/bin/glimmet-sample-site
follow_bin=$build/bin/glimmet-load-follow
photos=${PHOTOS:-1000}
work=$(mktemp -d)
site_pid=
cleanup() { [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

now() { date +%s.%N; }

printf '%-8s %10s %10s %8s %8s %14s %12s %8s\n' latency follow_s wget_s ratio saves store_written final_store ratio
for latency in 0 20; do
    "$site_bin" --port 0 --users "bench:$photos" --page-size 20 --latency-ms "$latency" >"$work/site.out" &
    site_pid=$!
    while ! grep -q Serving "$work/site.out" 2>/dev/null; do sleep 0.05; done
    base=$(sed -n 's/^Serving \(http:[^ ]*\)\/$/\1/p' "$work/site.out" | head -1)

    rm -rf "$work/follow" && mkdir "$work/follow"
    line=$(GLIMMET_VIEWER_BASE=$base "$follow_bin" "$work/follow" bench)
    set -- $line
    follow_s=$1 saves=$3 written=$4 final=$5

    rm -rf "$work/wget" && mkdir "$work/wget"
    t0=$(now)
    # From the start page: the user's list pages, the photo pages, their Thumb and Large pictures.
    wget -q -r -np -l inf -e robots=off -P "$work/wget" \
        -I /n/bench,/p,/pic --reject-regex '_(o|m)\.jpg$' "$base/" || true
    t1=$(now)
    wget_s=$(echo "$t1 - $t0" | bc -l)

    kill "$site_pid"; wait "$site_pid" 2>/dev/null || true; site_pid=
    printf '%-8s %10.3f %10.3f %8.2f %8s %14s %12s %8.1f\n' "${latency}ms" "$follow_s" "$wget_s" \
        "$(echo "$follow_s / $wget_s" | bc -l)" "$saves" "$written" "$final" "$(echo "$written / $final" | bc -l)"
done
