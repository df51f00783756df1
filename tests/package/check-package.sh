#!/usr/bin/env bash
# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package `make package` built, the way a user's system would meet it:
# lintian, the desktop entry and AppStream data, and the unpacked programs themselves (version,
# an analysis that needs kalvento-msgtext from beside kalvento-cli, the help page's place).
# Usage: check-package.sh RELEASE_BUILD_DIR PACKAGE_PROBE
set -euo pipefail

release_dir=${1:?usage: check-package.sh RELEASE_BUILD_DIR PACKAGE_PROBE}
probe=${2:?usage: check-package.sh RELEASE_BUILD_DIR PACKAGE_PROBE}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

fail() {
  echo "check-package: $*" >&2
  exit 1
}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$release_dir/CPackConfig.cmake")
[ -n "$version" ] || fail "no CPACK_PACKAGE_VERSION in $release_dir/CPackConfig.cmake"
deb="$release_dir/kalvento_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "$deb is missing (make package)"
echo "check-package: $deb"

# Errors fail; every other tag is shown.
lintian --display-info --pedantic --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian found errors"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"

# The desktop integration comes with the window, and only with it, named by the one application
# id the build was given (the window names it too).
app_id=$(sed -n 's/^KALVENTO_APP_ID:STRING=//p' "$release_dir/CMakeCache.txt")
[ -n "$app_id" ] || fail "no KALVENTO_APP_ID in $release_dir/CMakeCache.txt"
desktop="$root/usr/share/applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
if [ -e "$root/usr/bin/kalvento" ]; then
  for file in "$desktop" "$metainfo" "$root/usr/share/man/man1/kalvento.1.gz" \
    "$root/usr/share/icons/hicolor/scalable/apps/kalvento.svg"; do
    [ -f "$file" ] || fail "missing ${file#"$root"}"
  done
  for size in 16 24 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/kalvento.png"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "${png#"$root"} is no $size px PNG"
  done
else
  if [ -e "$desktop" ] || [ -e "$metainfo" ]; then fail "a desktop entry without the window"; fi
  # Not packaged yet: the files the window will install are checked where they stand.
  desktop="$release_dir/data/$app_id.desktop"
  metainfo="$release_dir/data/$app_id.metainfo.xml"
fi
grep -qx "<id>$app_id</id>" <(sed 's/^ *//' "$metainfo") || fail "the AppStream id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream data launches no $app_id.desktop"
grep -qx "StartupWMClass=Kalvento" "$desktop" || fail "the desktop entry names no StartupWMClass"
if grep -q "example" "$desktop" "$metainfo"; then fail "a placeholder address in the desktop data"; fi
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli: $metainfo"
bash -n "$root/usr/share/bash-completion/completions/kalvento-cli" || fail "bash completion"

cli="$root/usr/bin/kalvento-cli"
shown=$("$cli" --version)
[ "$(head -n 1 <<<"$shown")" = "Kalvento $version" ] ||
  fail "kalvento-cli --version says '$shown', the package is $version"
grep -q "GPLv3+" <<<"$shown" || fail "kalvento-cli --version names no licence"

# An analysis by the unpacked program in a scratch home, with a search path that holds nothing:
# the message's date comes from the program alone (its .msg reader runs in process).
mkdir -p "$work/home" "$work/tmp" "$work/nothing" "$work/mails"
"$probe" msg "$work/mails/mail.msg"
list=$(env -i HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp" \
  PATH="$work/nothing" TZ=Europe/Berlin LC_ALL=C.UTF-8 \
  "$cli" analyse "$work/mails" --created "DOCS created" --no-modified </dev/null) ||
  fail "the installed kalvento-cli analyse failed"
# C.UTF-8 shows dates as yyyy.MM.dd; the third field is the proposed Created date, marked "-- "
# where the file system cannot take it.
row=$(printf '%s\n' "$list" | grep '^mail\.msg	') || fail "no row for mail.msg in:"$'\n'"$list"
proposal=$(printf '%s\n' "$row" | cut -f3)
[ "${proposal#-- }" = "2019.07.14 10:12:33" ] || fail "the message's date was not read: $row"

# The help page where the installed program looks for it.
cp "$probe" "$root/usr/bin/package_probe"
found=$("$root/usr/bin/package_probe" help)
if [ -f "$source_dir/docs/Kalvento-Hilfe.html" ]; then
  expected="$root/usr/share/doc/kalvento/Kalvento-Hilfe.html"
  [ "$found" = "$expected" ] || fail "help page found at '$found', expected $expected"
  cmp -s "$found" "$source_dir/docs/Kalvento-Hilfe.html" || fail "the packaged help page differs"
  [ -f "$release_dir/bin/docs/Kalvento-Hilfe.html" ] || fail "no help page in the build tree"
  # The English page travels beside it.
  cmp -s "$root/usr/share/doc/kalvento/Kalvento-Help.html" "$source_dir/docs/Kalvento-Help.html" ||
    fail "the English help page is not packaged"
else
  [ -z "$found" ] || fail "a help page '$found' that docs/ does not have"
  echo "check-package: docs/Kalvento-Hilfe.html does not exist yet; none packaged"
fi
echo "check-package: all checks passed"
