# Checks of an installed tree shared by the install and the package tests:
# sourced, then `check_installed_tree PREFIX_DIR` checks the files below the
# prefix against installed-files.txt and looks inside them with the desktop's
# own tools. Each failure is printed; `failures` counts them.

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

here="$(dirname "${BASH_SOURCE[0]}")"

check_installed_tree() {
    local prefix="$1"
    local found
    found="$(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)"
    if ! diff -u <(LC_ALL=C sort "$here/installed-files.txt") - <<<"$found"; then
        fail "the installed files differ from installed-files.txt (- expected, + installed)"
    fi

    local program
    for program in addressbook datconvert zvmexchange; do
        [ -x "$prefix/bin/$program" ] || fail "bin/$program is not an executable"
    done

    # The desktop entry: valid, starting an installed program, naming an
    # installed icon, offering the vCard types.
    local entry="$prefix/share/applications/com.zembrin.Velmarindo97.desktop"
    desktop-file-validate "$entry" || fail "desktop-file-validate refused the desktop entry"
    local exec icon
    exec="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
    [ -x "$prefix/bin/$exec" ] || fail "the desktop entry starts '$exec', which is not installed"
    icon="$(sed -n 's/^Icon=//p' "$entry")"
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon '$icon' is not installed"
    local type
    for type in text/vcard text/x-vcard text/directory; do
        grep -q "^MimeType=.*$type;" "$entry" || fail "the desktop entry does not open $type"
    done

    # The metainfo: valid, launching the installed desktop entry.
    local metainfo="$prefix/share/metainfo/com.zembrin.Velmarindo97.metainfo.xml"
    appstreamcli validate --no-net "$metainfo" >"$prefix.appstream.log" 2>&1 ||
        fail "appstreamcli refused the metainfo: $(cat "$prefix.appstream.log")"
    rm -f "$prefix.appstream.log"
    grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" ||
        fail "the metainfo does not launch the installed desktop entry"

    # Each icon's pixels are the size its folder says.
    local png size
    for png in "$prefix"/share/icons/hicolor/*x*/apps/*.png; do
        size="$(basename "$(dirname "$(dirname "$png")")")"
        file "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "$png is not a ${size} PNG"
    done

    # Each manual page renders without a warning and names its program.
    local page text warnings
    for program in addressbook datconvert zvmexchange; do
        page="$prefix/share/man/man1/$program.1.gz"
        warnings="$(mktemp)"
        text="$(MANWIDTH=80 man --warnings -l "$page" 2>"$warnings")" || fail "man -l $page failed"
        [ ! -s "$warnings" ] || fail "man -l $page warned: $(cat "$warnings")"
        rm -f "$warnings"
        grep -q "^NAME" <<<"$text" && grep -Eq "^ +$program +- " <<<"$text" ||
            fail "the manual page of $program does not name it"
    done
}
