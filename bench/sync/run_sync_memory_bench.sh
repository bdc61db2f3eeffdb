#!/bin/sh
# Peak memory of glimmet-sync following a user of PHOTOS (40) photos whose thumbnails are
# 4 MiB each, against the same follow with 4 KiB thumbnails, in the same run (goal: at most
# 30 MB with the large ones; 195 MiB while every thumbnail stayed in its record for the whole
# run). Pictures are 200 KiB; the site answers at 0 ms.
# Usage: run_sync_memory_bench.sh <build dir> [<baseline build dir>]
# With a baseline (a build of an earlier commit) both cases are run with both builds.
set -eu
after=${1:?usage: run_sync_memory_bench.sh <build dir> [<baseline build dir>]}
before=${2:-}
photos=${PHOTOS:-40}
runs=${RUNS:-3}
work=$(mktemp -d /tmp/glimmet-sync-memory-XXXXXX)
pids=
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# Starts a sample site of one user with thumbnails of $1 bytes; its base goes to `site`.
start_site() {
    "$after/bin/glimmet-sample-site" --port 0 --users "bench:$photos" --thumbnail-bytes "$1" >"$work/site.$1.out" &
    pids="$pids $!"
    while ! grep -q Serving "$work/site.$1.out" 2>/dev/null; do sleep 0.05; done
    site=$(sed -n 's/^Serving \(http:[^ ]*\)\/$/\1/p' "$work/site.$1.out" | head -1)
}

# The least peak (KiB) of $runs follows by build $1 into fresh folders.
peak() {
    best=
    i=0
    while [ "$i" -lt "$runs" ]; do
        rm -rf "$work/out" && mkdir "$work/out"
        GLIMMET_VIEWER_BASE=$site /usr/bin/time -f '%M' -o "$work/time" \
            "$1/bin/glimmet-sync" --quiet --output "$work/out" follow bench >/dev/null 2>"$work/err" ||
            { cat "$work/err" >&2; return 1; }
        kib=$(cat "$work/time")
        [ -z "$best" ] || [ "$kib" -lt "$best" ] && best=$kib
        i=$((i + 1))
    done
    echo "$best"
}

builds="$after"
[ -n "$before" ] && builds="$before $after"
for bytes in 4096 4194304; do
    start_site "$bytes"
    for build in $builds; do
        echo "$build $bytes $(peak "$build")" >>"$work/results"
    done
done

echo "glimmet-sync follow of $photos photos: peak memory, least of $runs runs"
for build in $builds; do
    small=$(awk -v b="$build" '$1 == b && $2 == 4096 { print $3 }' "$work/results")
    large=$(awk -v b="$build" '$1 == b && $2 == 4194304 { print $3 }' "$work/results")
    printf '%s\n  4 KiB thumbnails: %6.1f MB\n  4 MiB thumbnails: %6.1f MB (goal <= 30), %.2f x the small ones\n' \
        "$build" "$(echo "$small * 1.024 / 1000" | bc -l)" "$(echo "$large * 1.024 / 1000" | bc -l)" "$(echo "$large / $small" | bc -l)"
done
