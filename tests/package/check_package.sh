#!/usr/bin/env bash
# Makes the Debian package from the build tree with CPack and checks what it holds.
#   check_package.sh CPACK CPACK_CONFIG WORK_DIR EXPECTED_FILES
# Exit 77 (skipped) when a tool it needs is missing.
set -euo pipefail
cpack=$1 config=$2 work=$3 expected=$4

missing=()
for tool in dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: missing ${missing[*]} (scripts/setup installs dpkg-dev, file, desktop-file-utils, appstream)"
    exit 77
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/glimmet_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single glimmet_<version>_amd64.deb in $work/out"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Files only (directories follow from them), in the order of the expected list.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | LC_ALL=C sort >"$work/files.txt"
LC_ALL=C sort "$expected" >"$work/expected.txt"
diff -u "$work/expected.txt" "$work/files.txt" || fail "the package's files differ from $expected"

# Programs alone in bin/, owned by root, nothing writable by others.
dpkg-deb -c "$deb" | awk '$2 != "root/root" || $1 ~ /^.{8}w/ { print; bad = 1 } END { exit bad }' ||
    fail "files not owned by root or writable by others"

# Dependencies: the libraries linked, the QML modules loaded, and nothing for tests or builds.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Page scraping no longer goes through Boost.Regex: its runtime is not needed.
for needed in libqt6quick6 libqt6widgets6 libqt6quickcontrols2-6 libboost-serialization1.74.0 \
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
for unwanted in libqt6test6 libqt6quicktest6 libgtest libgmock -dev; do
    ! grep -q -- "$unwanted" <<<"$depends" || fail "Depends names $unwanted"
done
grep -q qt6-translations-l10n <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Qt's translations not recommended"

root=$work/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/example.glimmet.Glimmet.desktop" || fail "desktop-file-validate"
# The whole tree: the metainfo file, and the desktop file and icon it names.
appstreamcli validate-tree --no-net --pedantic "$root" || fail "appstreamcli validate-tree"

service=$root/usr/lib/systemd/user/glimmet-sync.service
timer=$root/usr/lib/systemd/user/glimmet-sync.timer
grep -qx 'ExecStart=/usr/bin/glimmet-sync --quiet update' "$service" ||
    fail "the service does not run the installed glimmet-sync"
# A run that cannot end is stopped; the hardening a user manager applies without namespaces.
for line in 'TimeoutStartSec=6h' 'NoNewPrivileges=yes' 'LockPersonality=yes' 'RestrictRealtime=yes' \
    'RestrictSUIDSGID=yes' 'SystemCallArchitectures=native' 'RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6' \
    'RestrictNamespaces=yes' 'MemoryDenyWriteExecute=yes' 'SystemCallFilter=@system-service'; do
    grep -qx "$line" "$service" || fail "the service lacks $line"
done
# Nothing that would keep --output from naming any folder the user can write to.
! grep -Eq '^(ProtectSystem|ProtectHome|PrivateTmp|ReadOnlyPaths|InaccessiblePaths|TemporaryFileSystem)=' "$service" ||
    fail "the service hides or protects folders an output folder may be in"
if command -v systemd-analyze >/dev/null; then
    # Both units as installed, the service naming the extracted program (verify wants it to
    # be executable); a warning, an unknown key say, fails as an error does.
    units=$work/units
    mkdir -p "$units"
    sed "s#^ExecStart=/usr/bin/#ExecStart=$root/usr/bin/#" "$service" >"$units/glimmet-sync.service"
    cp "$timer" "$units/glimmet-sync.timer"
    said=$(systemd-analyze --user verify --man=no "$units/glimmet-sync.service" "$units/glimmet-sync.timer" 2>&1) ||
        fail "systemd-analyze verify: $said"
    [ -z "$said" ] || fail "systemd-analyze verify: $said"
    # The exposure of the hardened service (9.8 without it), where the review works offline.
    if systemd-analyze --help 2>&1 | grep -q -- '--offline'; then
        systemd-analyze --user security --offline=true --threshold=70 "$units/glimmet-sync.service" \
            >"$work/security.txt" 2>&1 || fail "exposure over 7.0: $(tail -1 "$work/security.txt")"
        echo "service $(tail -1 "$work/security.txt")"
    fi
fi
for page in glimmet glimmet-sync; do
    file=$root/usr/share/man/man1/$page.1.gz
    if command -v man >/dev/null && command -v groff >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man page $page: $warnings"
    fi
    zcat "$file" | grep -q "^\.SH NAME" || fail "man page $page has no NAME section"
done

# The installed program finds its translations beside its bin/ folder, starts headless and
# ends cleanly on SIGTERM.
home=$work/home
mkdir -p "$home/tmp"
chmod 700 "$home/tmp"
"$root/usr/bin/glimmet" --version | grep -qx 'glimmet [0-9.]*' || fail "glimmet --version"
"$root/usr/bin/glimmet-sync" --version >/dev/null || fail "glimmet-sync --version"
# Its own runtime folder: a window the user has open elsewhere is not taken for this one.
HOME=$home XDG_CONFIG_HOME=$home/.config TMPDIR=$home/tmp XDG_RUNTIME_DIR=$home/tmp QT_QPA_PLATFORM=offscreen LANG=de_DE.UTF-8 QML_IMPORT_TRACE=1 \
    GLIMMET_SITE_BASE=http://127.0.0.1:9 GLIMMET_VIEWER_BASE=http://127.0.0.1:9 \
    "$root/usr/bin/glimmet" --output "$home/photos" >"$work/glimmet.log" 2>&1 &
program=$!
settings="$home/.config/glimmet.example/Kestro Glimmet.conf"
for _ in $(seq 1 300); do
    [ -f "$settings" ] && [ -f "$home/photos/.glimmet.lock" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
[ -f "$settings" ] || { kill "$program" 2>/dev/null; cat "$work/glimmet.log"; fail "the installed program did not start"; }
kill -TERM "$program"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || { cat "$work/glimmet.log"; fail "the installed program ended with $status on SIGTERM"; }
# Every QML module the window loaded comes from a package it depends on.
modules=$(grep -o '/[^" ]*/qml/[^" ]*/qmldir' "$work/glimmet.log" | sort -u || true)
[ -n "$modules" ] || { cat "$work/glimmet.log"; fail "no QML module seen loading"; }
for qmldir in $modules; do
    owner=$(dpkg -S "$qmldir" 2>/dev/null | head -n1 | cut -d: -f1) || true
    [ -n "$owner" ] || fail "no package holds $qmldir"
    grep -Eq "(^|, )$owner( |,|$)" <<<"$depends" || fail "Depends lacks $owner, which holds $qmldir"
done
echo "QML modules loaded: $(echo $modules | wc -w), each from a package in Depends"
echo "package checked"
