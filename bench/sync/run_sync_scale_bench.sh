#!/bin/sh
# glimmet-sync on a large output folder (USERS x PHOTOS stored photos, made by
# glimmet-bench-store) against an empty one, with Release builds:
#  - follow of a user of NEW photos (1,000) from the sample site at 0 ms per response,
#    into the large folder and into an empty folder: wall time and their ratio (goal
#    <= 1.1; the first follow into the large folder, which writes the store's snapshot,
#    is shown on its own), peak memory (goal <= 120 MB into the large folder) and the bytes the
#    process wrote to the disk against the bytes of the pictures and thumbnails it
#    fetched (goal <= 1.2);
#  - update of 100 followed users with nothing new at 20 ms per response (goal <= 1.0 s).
# Bytes written are the process's write_bytes from /proc/<pid>/io, read by the shell
# that waited for it (a reaped child's I/O is added to its parent's).
# Usage: run_sync_scale_bench.sh <build dir> [<baseline build dir>]   (RUNS=3: medians)
# With a baseline (for example a Release build of an earlier commit) every case is run
# with both, alternating, and reported side by side.
set -eu
after=${1:?usage: run_sync_scale_bench.sh <build dir> [<baseline build dir>]}
before=${2:-}
users=${USERS:-101}
photos=${PHOTOS:-1000}
new=${NEW:-1000}
updated=${UPDATED:-100}
runs=${RUNS:-3}
work=$(mktemp -d /tmp/glimmet-sync-bench-XXXXXX)
pids=
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# Starts a sample site with these users and latency; its base address goes to `base`.
start_site() {
    "$after/bin/glimmet-sample-site" --port 0 --users "$1" --page-size 20 --latency-ms "$2" >"$work/site.$2.out" &
    pids="$pids $!"
    while ! grep -q Serving "$work/site.$2.out" 2>/dev/null; do sleep 0.05; done
    base=$(sed -n 's/^Serving \(http:[^ ]*\)\/$/\1/p' "$work/site.$2.out" | head -1)
}

# Runs glimmet-sync of build $1 with the rest as arguments against site $site; prints
# "<seconds> <peak KiB> <bytes written>"; fails when glimmet-sync does.
measure() {
    bin=$1/bin/glimmet-sync
    shift
    GLIMMET_VIEWER_BASE=$site /usr/bin/time -f '%e %M' -o "$work/time" \
        sh -c '"$@" >/dev/null 2>"$0.err"; rc=$?; sed -n "s/^write_bytes: //p" /proc/$$/io >"$0"; exit $rc' \
        "$work/io" "$bin" --quiet "$@" || { cat "$work/io.err" >&2; return 1; }
    echo "$(cat "$work/time") $(cat "$work/io")"
}

# The large folder once; each follow into it starts from the same store.
start=$(date +%s)
"$after/bin/glimmet-bench-store" "$work/large" "$users" "$photos"
cp "$work/large/.glimmet.xml" "$work/large.xml"
echo "large folder made in $(($(date +%s) - start)) s: $(du -sh "$work/large" | cut -f1), store $(du -h "$work/large.xml" | cut -f1)"

start_site "bench:$new" 0
site=$base
# $1 build, $2 large|empty: one follow into a fresh copy of that folder.
follow() {
    if [ "$2" = large ]; then
        rm -rf "$work/large/bench" "$work/large/.glimmet.journal"
        cp "$work/large.xml" "$work/large/.glimmet.xml"
        folder=$work/large
    else
        rm -rf "$work/empty" && mkdir "$work/empty"
        folder=$work/empty
    fi
    set -- $(measure "$1" follow bench --output "$folder")
    fetched=$(du -sb "$folder/bench" | cut -f1)
    echo "$1 $2 $3 $(echo "$3 / $fetched" | bc -l)"
}

builds="$after"
[ -n "$before" ] && builds="$before $after"
results=$work/results
# The first follow into the large folder reads the store's text and writes the snapshot
# beside it, as the first start after an upgrade does; the runs after it read the snapshot.
for build in $builds; do
    echo "$build first $(follow "$build" large)" | tee -a "$results"
done
run=0
while [ "$run" -lt "$runs" ]; do
    for build in $builds; do
        echo "$build empty $(follow "$build" empty)" | tee -a "$results"
        echo "$build large $(follow "$build" large)" | tee -a "$results"
    done
    run=$((run + 1))
done

# 100 users of one photo each, followed at 0 ms, then updated at 20 ms with nothing new.
names=
i=0
while [ "$i" -lt "$updated" ]; do
    names="$names u$i"
    i=$((i + 1))
done
list=$(echo $names | sed 's/ /:1,/g'):1
start_site "$list" 20
site=$base
mkdir "$work/many"
measure "$after" follow $names --output "$work/many" >/dev/null
for build in $builds; do
    set -- $(measure "$build" update --output "$work/many")
    echo "$build update $1" | tee -a "$results"
done

echo
printf '%-10s %-28s %12s %12s %8s\n' build "case (medians of $runs)" seconds peak_MB written/pictures
show() {
    label=$1 build=$2
    awk -v b="$build" -v label="$label" -v updated="$updated" '
    function median(list,    a, n, k, j, t) {
        n = split(list, a, " ")
        for (k = 2; k <= n; k++) { t = a[k]; for (j = k - 1; j >= 1 && a[j] + 0 > t + 0; j--) a[j + 1] = a[j]; a[j + 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $1 == b && $2 != "update" { ls[$2] = ls[$2] " " $3; lm[$2] = lm[$2] " " $4 * 1024 / 1000000; lw[$2] = lw[$2] " " $6 }
    $1 == b && $2 == "update" { u = $3 }
    END {
        for (c in ls) { s[c] = median(ls[c]); m[c] = median(lm[c]); w[c] = median(lw[c]) }
        printf "%-10s %-28s %12.2f %12.1f %8.2f\n", label, "first follow, large folder", s["first"], m["first"], w["first"]
        printf "%-10s %-28s %12.2f %12.1f %8.2f\n", label, "follow into empty folder", s["empty"], m["empty"], w["empty"]
        printf "%-10s %-28s %12.2f %12.1f %8.2f\n", label, "follow into large folder", s["large"], m["large"], w["large"]
        printf "%-10s %-28s %12.2f  goal <= 1.1: %s\n", label, "  time large / empty", s["large"] / s["empty"], (s["large"] <= 1.1 * s["empty"] ? "met" : "missed")
        printf "%-10s %-28s %12.1f  goal <= 120 MB: %s\n", label, "  peak MB, large", m["large"], (m["large"] <= 120 ? "met" : "missed")
        printf "%-10s %-28s %12.2f  goal <= 1.2: %s\n", label, "  written / pictures, large", w["large"], (w["large"] <= 1.2 ? "met" : "missed")
        printf "%-10s %-28s %12.2f  goal <= 1.0 s: %s\n", label, "update of " updated " users, 20 ms", u, (u <= 1.0 ? "met" : "missed")
    }' "$results"
}
[ -n "$before" ] && show before "$before"
show after "$after"
