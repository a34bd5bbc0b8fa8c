#!/usr/bin/env bash
# The Debian package, built by CPack as `make package` builds it, into a
# folder of the test: its control fields, its files, sound inside, stripped,
# accepted by lintian without an error, and installable on this system as
# apt-get would judge it (simulated: nothing is installed).
#   check-package.sh CPACK_CONFIG VERSION WORK_DIR
set -uo pipefail
config="$1"
version="$2"
work="$3"
source "$(dirname "$0")/installed-tree.sh"

rm -rf "$work"
mkdir -p "$work"
if ! (cd "$work" && cpack -G DEB --config "$config" -B "$work" >cpack.log 2>&1); then
    cat "$work/cpack.log" >&2
    fail "cpack failed"
    exit 1
fi
deb="$(ls "$work"/*.deb)"
[ "$(basename "$deb")" = "zvm97_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected package name $deb"

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = zvm97 ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Section)" ] && [ -n "$(field Priority)" ] || fail "Section or Priority missing"
[ -n "$(field Description)" ] || fail "no Description"
depends="$(field Depends)"
depended="$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libicu72 qt6-qpa-plugins; do
    grep -Fqx "$package" <<<"$depended" || fail "Depends lacks $package: $depends"
done
grep -q "libqt6core6 (>= " <<<"$depends" || fail "Depends carries no versions, so dpkg-shlibdeps did not run: $depends"

# Files: owned by root, below /usr, the same as an install, stripped.
contents="$(dpkg-deb --contents "$deb")"
grep -qv " root/root " <<<"$contents" && fail "files not owned by root: $(grep -v ' root/root ' <<<"$contents")"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
[ "$(ls "$work/root")" = usr ] || fail "the package installs outside /usr: $(ls "$work/root")"
check_installed_tree "$work/root/usr"
for program in addressbook datconvert zvmexchange; do
    grep -q "^-rwxr-xr-x root/root .* ./usr/bin/$program$" <<<"$contents" || fail "/usr/bin/$program missing or not executable"
    file "$work/root/usr/bin/$program" | grep -q ", stripped" || fail "/usr/bin/$program is not stripped"
done

# Debian's own checks: lintian finds no error (what it finds is shown).
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian reports an error"
grep -v "running with root privileges" "$work/lintian.log"

# Every dependency can be met here; apt-get only simulates, taking no lock.
apt-get install --simulate -o Debug::NoLocking=true -q "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get cannot install the package"; }

[ "$failures" -eq 0 ] || exit 1
echo "package: all checks passed"
