# Shared by the packaging tests: what an installation holds, and failing.

# The files every installation holds, relative to its prefix.
installed_files() {
    cat <<'LIST'
bin/velomire
share/applications/velomire.desktop
share/doc/velomire/changelog.Debian.gz
share/doc/velomire/copyright
share/icons/hicolor/128x128/apps/velomire.png
share/icons/hicolor/16x16/apps/velomire.png
share/icons/hicolor/256x256/apps/velomire.png
share/icons/hicolor/32x32/apps/velomire.png
share/icons/hicolor/48x48/apps/velomire.png
share/icons/hicolor/64x64/apps/velomire.png
share/man/man1/velomire.1
share/man/ru/man1/velomire.1
share/metainfo/org.quenbrak.velomire.metainfo.xml
share/velomire/characters/pCat04.bmp
share/velomire/characters/pGhost06.bmp
LIST
}

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Fails unless the command succeeds and reports nothing, hints and pedantic
# notes included, beyond a plain all-clear line.
expect_clean() {
    local what="$1"
    shift
    local out status=0
    out="$("$@" 2>&1)" || status=$?
    out="$(grep -v '^✔ Validation was successful\.$' <<<"$out")"
    [ "$status" -eq 0 ] && [ -z "$out" ] || fail "$what (exit status $status): $out"
}

# Renders a manual page as man does, its warnings on standard error (in UTF-8,
# which the Russian page needs).
render_manual() {
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" >/dev/null
}

# The languages of the clock beside Russian, from po/LINGUAS.
clock_languages() {
    grep -v '^#' "$(dirname "${BASH_SOURCE[0]}")/../../po/LINGUAS"
}

# The value of a key in the [Desktop Entry] group of a launcher entry.
desktop_value() {
    sed -n "s/^$2=//p" "$1"
}

finish() {
    [ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
    echo "all checks passed"
}
