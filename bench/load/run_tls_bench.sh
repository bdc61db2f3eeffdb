#!/bin/sh
# Follow a user of 1,000 photos (20 a page) at 20 ms per response over TLS, and in the
# same run: fetch the same list pages, photo pages, thumbnails and large pictures with
# wget -r over TLS (one after another), with aria2c over TLS (the addresses wget fetched,
# six at a time, as our client's per-host limit), both trusting the site's test authority
# (--ca-certificate), and follow once more over plain HTTP. Prints wall times and ratios.
# Goals: the follow over TLS at most 0.30 of wget's time and at most 1.20 of the follow
# over plain HTTP.
# Usage: bench/load/run_tls_bench.sh <build dir>
set -eu
build=${1:?usage: run_tls_bench.sh <build dir>}
site_bin=$build/bin/glimmet-sample-site
follow_bin=$build/bin/glimmet-load-follow
authority=$build/bin/glimmet-sample-site-ca.pem
photos=${PHOTOS:-1000}
latency=${LATENCY_MS:-20}
work=$(mktemp -d)
pids=
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

now() { date +%s.%N; }

# Starts a site ("" or --tls); its base address goes to `base`. Not in a subshell: the
# site's process id must reach the clean-up.
start_site() {
    "$site_bin" --port 0 --users "bench:$photos" --page-size 20 --latency-ms "$latency" $1 >"$work/site$1.out" &
    pids="$pids $!"
    while ! grep -q Serving "$work/site$1.out" 2>/dev/null; do sleep 0.05; done
    base=$(sed -n 's/^Serving \(https*:[^ ]*\)\/$/\1/p' "$work/site$1.out" | head -1)
}

# Seconds of one follow into an empty folder from `$1`; fails unless every photo came.
follow() {
    rm -rf "$work/follow" && mkdir "$work/follow"
    set -- $(SSL_CERT_FILE=$authority GLIMMET_VIEWER_BASE=$1 "$follow_bin" "$work/follow" bench)
    [ "$2" = "$photos" ] || { echo "follow got $2 of $photos photos" >&2; exit 1; }
    echo "$1"
}

start_site ""
plain=$base
start_site --tls
secure=$base

plain_s=$(follow "$plain")
tls_s=$(follow "$secure")

rm -rf "$work/wget" && mkdir "$work/wget"
t0=$(now)
# From the start page: the user's list pages, the photo pages, their Thumb and Large pictures.
wget -nv -r -np -l inf -e robots=off --ca-certificate="$authority" -P "$work/wget" \
    -I /n/bench,/p,/pic --reject-regex '_(o|m)\.jpg$' "$secure/" 2>"$work/wget.log" || true
t1=$(now)
wget_s=$(echo "$t1 - $t0" | bc -l)

sed -n 's/.*URL:\(https:[^ ]*\) .*/\1/p' "$work/wget.log" | sort -u >"$work/urls"
count=$(wc -l <"$work/urls")
rm -rf "$work/aria2" && mkdir "$work/aria2"
t0=$(now)
aria2c -q -i "$work/urls" -j 6 -x 1 --ca-certificate="$authority" --check-certificate=true \
    --auto-file-renaming=false --allow-overwrite=true -d "$work/aria2" || true
t1=$(now)
aria2_s=$(echo "$t1 - $t0" | bc -l)

printf '%-8s %7s %9s %9s %9s %9s %8s %6s %8s %6s %10s\n' latency photos plain_s tls_s wget_s aria2c_s \
    tls/wget goal tls/plain goal aria2/wget
printf '%-8s %7s %9.3f %9.3f %9.3f %9.3f %8.2f %6s %8.2f %6s %10.2f\n' "${latency}ms" "$photos" "$plain_s" "$tls_s" \
    "$wget_s" "$aria2_s" "$(echo "$tls_s / $wget_s" | bc -l)" \
    "$(echo "$tls_s / $wget_s <= 0.30" | bc -l | sed 's/1/met/;s/0/missed/')" \
    "$(echo "$tls_s / $plain_s" | bc -l)" \
    "$(echo "$tls_s / $plain_s <= 1.20" | bc -l | sed 's/1/met/;s/0/missed/')" \
    "$(echo "$aria2_s / $wget_s" | bc -l)"
echo "wget and aria2c fetched $count addresses each"
