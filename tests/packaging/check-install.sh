#!/usr/bin/env bash
# The install rules, as `make install DESTDIR=...` runs them, into a folder of
# the test: every file where it belongs and sound; then `make uninstall`
# removes them all, with the folders they leave empty, and nothing else.
#   check-install.sh BUILD_DIR WORK_DIR
set -uo pipefail
build="$1"
work="$2"
source "$(dirname "$0")/installed-tree.sh"

rm -rf "$work"
mkdir -p "$work"
destdir="$work/root"
prefix=/usr/local

record="$work/installed.txt"
DESTDIR="$destdir" cmake -DBUILD="$build" -DPREFIX="$prefix" -DRECORD="$record" \
    -P "$(dirname "$0")/../../packaging/Install.cmake" >/dev/null || fail "the install failed"
check_installed_tree "$destdir$prefix"

# Something else installed beside ours stays.
mkdir -p "$destdir$prefix/share/applications"
echo "[Desktop Entry]" >"$destdir$prefix/share/applications/other.desktop"
cmake -DRECORD="$record" -P "$(dirname "$0")/../../packaging/Uninstall.cmake" >/dev/null ||
    fail "the uninstall failed"
[ ! -e "$record" ] || fail "the uninstall left its record"
left="$(cd "$destdir" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')"
expected="usr usr/local usr/local/share usr/local/share/applications usr/local/share/applications/other.desktop "
[ "$left" = "$expected" ] || fail "after the uninstall: '$left', expected '$expected'"

[ "$failures" -eq 0 ] || exit 1
echo "install rules: all checks passed"
