#!/bin/bash
# Builds the Debian package of a build folder: `make install`'s tree with
# PREFIX=/usr, stripped, with the copyright file and changelog Debian asks
# for, and dependencies computed from the binaries (dpkg-shlibdeps).
#   tools/make-deb.sh BUILD [OUTPUT_FOLDER]   writes OUTPUT_FOLDER/pyramid_VERSION_ARCH.deb
# (PYRAMID_DEB_COMPRESSION and PYRAMID_DEB_LEVEL: dpkg-deb's -Z, xz by
# default, and -z; CMAKE: the cmake to install with.)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
output=$(mkdir -p "${2:-$build}" && cd "${2:-$build}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)

for tool in dpkg-deb dpkg-shlibdeps dpkg-gencontrol strip; do
  command -v "$tool" >/dev/null || { echo "make-deb: $tool is needed (tools/debian-packages-deb.txt)" >&2; exit 1; }
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-deb: no project version in $build/CMakeCache.txt" >&2; exit 1; }
arch=$(dpkg --print-architecture)
package=pyramid

# dpkg-shlibdeps and dpkg-gencontrol work in a source-package-shaped folder.
work=$(mktemp -d "$output/deb-work.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
root="$work/debian/$package"
mkdir -p "$root"
DESTDIR="$root" "${CMAKE:-cmake}" --install "$build" --prefix /usr >/dev/null

# Debian's file modes; the game's own libraries are not programs.
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
programs=(pyramid pyramid-solve)
for program in "${programs[@]}"; do chmod 0755 "$root/usr/bin/$program"; done
strip --strip-unneeded --remove-section=.comment --remove-section=.note \
  "${programs[@]/#/$root/usr/bin/}" "$root"/usr/lib/pyramid/*.so

# Section games: the programs live in /usr/games (their run paths and the
# resource lookup are relative to their own folder, so they hold there too).
mkdir -p "$root/usr/games"
for program in "${programs[@]}"; do mv "$root/usr/bin/$program" "$root/usr/games/$program"; done
rmdir "$root/usr/bin"

# The fonts are Debian's own: link them rather than ship copies (the package
# depends on theirs). A copy that differs from the system's stays a copy.
declare -A system_fonts=(
  ["Lato-Bold.ttf"]=/usr/share/fonts/truetype/lato/Lato-Bold.ttf
  ["Lato-Regular.ttf"]=/usr/share/fonts/truetype/lato/Lato-Regular.ttf
  ["Arial Rounded Bold.ttf"]=/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
  ["Hiragino Sans.ttc"]=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
)
for name in "${!system_fonts[@]}"; do
  copy="$root/usr/share/pyramid/fonts/$name"
  if [ -f "$copy" ] && cmp -s "$copy" "${system_fonts[$name]}"; then
    ln -sf "$(realpath -m --relative-to=/usr/share/pyramid/fonts "${system_fonts[$name]}")" "$copy"
  fi
done

# The manual pages make install put in place, compressed as Debian keeps them.
for page in "$root"/usr/share/man/man6/*.6; do gzip -9n "$page"; done

doc="$root/usr/share/doc/$package"
mkdir -p "$doc"
install -m 0644 "$source_dir/tools/debian/copyright" "$doc/copyright"
changelog_date=$(date -R -u -d "@${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)}")
{
  echo "$package ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- The Pyramid developers <pyramid@pyramidsolitaire.org>  $changelog_date"
} | gzip -9n > "$doc/changelog.gz"
chmod 0644 "$doc/changelog.gz"

cp "$source_dir/tools/debian/control" "$work/debian/control"
echo "$package ($version) unstable; urgency=medium" > "$work/debian/changelog"
printf '\n  * Release %s.\n\n -- The Pyramid developers <pyramid@pyramidsolitaire.org>  %s\n' \
  "$version" "$changelog_date" >> "$work/debian/changelog"
mkdir -p "$root/DEBIAN"
echo "misc:Depends=" > "$work/debian/substvars"
(
  cd "$work"
  dpkg-shlibdeps -Tdebian/substvars -l"$root/usr/lib/pyramid" $(printf -- '-e%s ' "${programs[@]/#/$root/usr/games/}") \
    $(printf -- '-e%s ' "$root"/usr/lib/pyramid/*.so) 2> >(grep -v "can't extract name and version from library name" >&2)
  dpkg-gencontrol -p"$package" -Pdebian/"$package" -Tdebian/substvars
)

(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum > DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/md5sums"

deb="$output/${package}_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Z"${PYRAMID_DEB_COMPRESSION:-xz}" ${PYRAMID_DEB_LEVEL:+-z"$PYRAMID_DEB_LEVEL"} --build "$root" "$deb" >/dev/null
echo "$deb"
