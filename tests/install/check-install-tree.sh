#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what it holds, that the
# launcher entry, metainfo and manual page pass their validators, and that the
# install manifest removes every file again.
#   check-install-tree.sh <build folder>
set -uo pipefail
build="$1"
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix with space"

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed" >&2; exit 1; }

diff <(installed_files) <(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) ||
    fail "the installed files differ from the expected list"
[ -x "$prefix/bin/velomire" ] || fail "bin/velomire is not executable"

for size in 16 32 48 64 128 256; do
    actual="$(identify -format '%wx%h %m' "$prefix/share/icons/hicolor/${size}x${size}/apps/velomire.png")"
    [ "$actual" = "${size}x${size} PNG" ] || fail "the ${size}-pixel icon is $actual"
done

desktop="$prefix/share/applications/velomire.desktop"
expect_clean "desktop-file-validate" desktop-file-validate "$desktop"
[ "$(desktop_value "$desktop" Exec)" = velomire ] || fail "Exec is not velomire"
[ "$(desktop_value "$desktop" Icon)" = velomire ] || fail "Icon is not velomire"
[ "$(PATH="$prefix/bin:$PATH" command -v velomire)" = "$prefix/bin/velomire" ] ||
    fail "Exec does not find the installed program on the prefix's PATH"
grep -q '^Path=' "$desktop" && fail "the launcher entry still names a working directory"
characters="$prefix/share/velomire/characters"
for character in pCat04.bmp pGhost06.bmp; do
    [ -f "$characters/$character" ] || fail "the characters folder does not hold $character"
done

expect_clean "appstreamcli validate" appstreamcli validate --no-net --pedantic \
    "$prefix/share/metainfo/org.quenbrak.velomire.metainfo.xml"

# What the launcher and the software centre show, in every language of the clock.
metainfo="$prefix/share/metainfo/org.quenbrak.velomire.metainfo.xml"
for language in $(clock_languages); do
    [ "$language" = en ] && continue
    for key in GenericName Comment Keywords; do
        [ -n "$(desktop_value "$desktop" "$key\\[$language\\]")" ] || fail "the launcher entry has no $key[$language]"
    done
    for element in summary p; do
        grep -q "<$element xml:lang=\"$language\">" "$metainfo" || fail "the metainfo has no $element in $language"
    done
done
for told in GIF WebP PNG --add-character drop; do
    grep -qF -- "$told" "$prefix/share/metainfo/org.quenbrak.velomire.metainfo.xml" ||
        fail "the metainfo does not mention $told"
done

manual="$prefix/share/man/man1/velomire.1"
expect_clean "man --warnings" render_manual "$manual"
expect_clean "man --warnings on the Russian page" render_manual "$prefix/share/man/ru/man1/velomire.1"
rendered="$(MANWIDTH=80 man -l "$manual" 2>/dev/null)"
for topic in --help --version --add-character --name --frames --replace Quenbrak/Velomire.conf \
    autostart/Velomire.desktop 'p<Name><NN>.bmp' velomire/characters XDG_CONFIG_HOME XDG_DATA_HOME XDG_DATA_DIRS \
    LC_TIME LANG "$characters"; do
    grep -qF -- "$topic" <<<"$rendered" || fail "the manual page does not mention $topic"
done

[[ "$("$prefix/bin/velomire" --version)" =~ ^velomire\ [0-9]+\.[0-9]+$ ]] ||
    fail "the installed program does not tell its version"

xargs -d '\n' rm -f <"$build/install_manifest.txt"
left="$(find "$prefix" -type f)"
[ -z "$left" ] || fail "the install manifest leaves files behind: $left"
finish
