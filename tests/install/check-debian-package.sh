#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its fields and what it holds,
# and runs lintian on it.
#   check-debian-package.sh <build folder>
set -uo pipefail
build="$1"
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
package="$(ls "$scratch"/*.deb)"
version="$("$build/velomire" --version | cut -d' ' -f2)"
[ "$(basename "$package")" = "velomire_${version}-1_$(dpkg --print-architecture).deb" ] ||
    fail "the package is named $(basename "$package")"

field() { dpkg-deb --field "$package" "$1"; }
[ "$(field Package)" = velomire ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "${version}-1" ] || fail "Version is '$(field Version)'"
depends="$(field Depends)"
for needed in fonts-liberation libc6 libopenal1 libqt6widgets6 libx11-6; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# What makes the menu's links and help page open comes with an installation by apt.
# The links and the help page open through xdg-open; WebP characters need Qt's reader.
for recommended in xdg-utils qt6-image-formats-plugins; do
    grep -qE "(^|, )$recommended( |,|$)" <<<"$(field Recommends)" || fail "Recommends lacks $recommended: $(field Recommends)"
done

# Pictures in today's formats become characters: the package says how.
for told in GIF WebP PNG --add-character dropped; do
    grep -qF -- "$told" <<<"$(field Description)" || fail "the description does not mention $told"
done

echo "The package holds:"
dpkg-deb --contents "$package"
diff <(installed_files | sed 's|^|usr/|; s|\.1$|.1.gz|') \
    <(dpkg-deb --contents "$package" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort) ||
    fail "the package's files differ from the expected list"
dpkg-deb --contents "$package" | awk '$2 != "root/root" { exit 1 }' || fail "files not owned by root"

dpkg-deb --extract "$package" "$scratch/root"
desktop="$scratch/root/usr/share/applications/velomire.desktop"
grep -q '^Path=' "$desktop" && fail "the launcher entry still names a working directory"
expect_clean "desktop-file-validate" desktop-file-validate "$desktop"
expect_clean "man --warnings" render_manual "$scratch/root/usr/share/man/man1/velomire.1.gz"
expect_clean "man --warnings on the Russian page" render_manual "$scratch/root/usr/share/man/ru/man1/velomire.1.gz"

# One licence and one contact address: the copyright file, the metainfo, the
# maintainer and the About text compiled into the program.
copyright="$scratch/root/usr/share/doc/velomire/copyright"
metainfo="$scratch/root/usr/share/metainfo/org.quenbrak.velomire.metainfo.xml"
grep -qx "License: GPL-3.0-or-later" "$copyright" || fail "the copyright file names another licence"
grep -qF "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" || fail "the metainfo names another licence"
address="$(field Maintainer | sed -n 's/.*<\(.*\)>.*/\1/p')"
[ -n "$address" ] || fail "the maintainer has no address: $(field Maintainer)"
grep -qF "<update_contact>$address</update_contact>" "$metainfo" || fail "the metainfo's contact is not $address"
grep -qaF "Связь: $address" "$scratch/root/usr/bin/velomire" || fail "the About text does not name $address"

lintian --fail-on error "$package" || fail "lintian reports errors"
finish
