#!/bin/sh
# Follow a user of 300 photos over a link with a real round-trip time: the sample site
# (connections kept alive) behind rtt_relay.py at 40 ms, over plain HTTP and over TLS.
# In the same run: curl with 6 kept-alive connections fetching the same 600 pictures
# through the relay, and the limit: requests x RTT / 6. Prints the times and the ratios.
# Goals: the follow at most 1.2x the limit over HTTP and 1.3x over HTTPS.
# BASELINE=<another glimmet-load-follow> adds its follow in the same run (before/after).
# Usage: bench/load/run_link_bench.sh <build dir>
set -eu
build=${1:?usage: run_link_bench.sh <build dir>}
here=$(cd "$(dirname "$0")" && pwd)
site_bin=$build/bin/glimmet-sample-site
follow_bin=$build/bin/glimmet-load-follow
authority=$build/bin/glimmet-sample-site-ca.pem
baseline=${BASELINE:-}
photos=${PHOTOS:-300}
rtt=${RTT_MS:-40}
work=$(mktemp -d)
pids=
cleanup() { for pid in $pids; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

now() { date +%s.%N; }
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# Starts a site ("" or --tls) behind a relay; the relay's base address goes to `base`,
# the site's own to `direct`. Not in a subshell: the process ids must reach the clean-up.
start_linked_site() {
    scheme=http
    [ -n "$1" ] && scheme=https
    relay_port=$(free_port)
    "$site_bin" --port 0 --users "bench:$photos" --page-size 20 --link-base "$scheme://127.0.0.1:$relay_port" \
        $1 >"$work/site$1.out" &
    pids="$pids $!"
    while ! grep -q Serving "$work/site$1.out" 2>/dev/null; do sleep 0.05; done
    direct=$(sed -n 's/^Serving \(https*:[^ ]*\)\/$/\1/p' "$work/site$1.out" | head -1)
    python3 "$here/rtt_relay.py" "$relay_port" "${direct##*:}" "$rtt" >"$work/relay$1.out" &
    pids="$pids $!"
    while ! grep -q Relaying "$work/relay$1.out" 2>/dev/null; do sleep 0.05; done
    base=$scheme://127.0.0.1:$relay_port
}

# Seconds of one follow into an empty folder from `$1` (with `$2`, else our follow);
# fails unless every photo came.
follow() {
    rm -rf "$work/follow" && mkdir "$work/follow"
    set -- $(SSL_CERT_FILE=$authority GLIMMET_VIEWER_BASE=$1 "${2:-$follow_bin}" "$work/follow" bench)
    [ "$2" = "$photos" ] || { echo "follow got $2 of $photos photos" >&2; exit 1; }
    echo "$1"
}

# The addresses of the thumbnails and large pictures, found on the site directly.
pictures() {
    rm -rf "$work/wget" && mkdir "$work/wget"
    wget -nv -r -np -l inf -e robots=off --ca-certificate="$authority" -P "$work/wget" \
        -I /n/bench,/p,/pic --reject-regex '_(o|m)\.jpg$' "$direct/" 2>"$work/wget.log" || true
    sed -n 's/.*URL:\(https*:[^ ]*\/pic\/[^ ]*\) .*/\1/p' "$work/wget.log" | sort -u | sed "s|$direct|$base|"
}

requests=$((photos / 20 + 3 * photos))
limit=$(echo "$requests * $rtt / 6 / 1000" | bc -l)
printf '%-6s %6s %8s %9s %9s %9s %10s %6s %10s %10s %10s\n' scheme photos requests follow_s limit_s curl6_s \
    follow/lim goal curl/lim baseline_s base/lim
for tls in "" --tls; do
    start_linked_site "$tls"
    follow_s=$(follow "$base")
    base_s=- base_ratio=-
    if [ -n "$baseline" ]; then
        base_s=$(follow "$base" "$baseline")
        base_ratio=$(printf '%.2f' "$(echo "$base_s / $limit" | bc -l)")
    fi
    pictures >"$work/urls"
    sed 's|^\(.*\)$|url = \1\noutput = /dev/null|' "$work/urls" >"$work/curl.cfg"
    t0=$(now)
    curl -s --no-progress-meter -Z --parallel-max 6 --cacert "$authority" -K "$work/curl.cfg" 2>/dev/null || true
    t1=$(now)
    curl_s=$(echo "$t1 - $t0" | bc -l)
    goal=1.2
    [ -n "$tls" ] && goal=1.3
    ratio=$(echo "$follow_s / $limit" | bc -l)
    printf '%-6s %6s %8s %9.3f %9.3f %9.3f %10.2f %6s %10.2f %10s %10s\n' "${tls:-plain}" "$photos" "$requests" \
        "$follow_s" "$limit" "$curl_s" "$ratio" "$(echo "$ratio <= $goal" | bc -l | sed 's/1/met/;s/0/missed/')" \
        "$(echo "$curl_s / $limit" | bc -l)" "$base_s" "$base_ratio"
    echo "curl fetched $(wc -l <"$work/urls") pictures"
done
