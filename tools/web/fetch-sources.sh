#!/bin/sh
# Lays out what the browser build compiles in place of Debian's development
# packages, under DEST (build-web/deps): pugixml's Debian source package
# (apt-get source through a deb-src list of our own, so the system's sources
# stay as they are) and the nlohmann/json headers of nlohmann-json3-dev.
set -eu
dest=${1:?usage: fetch-sources.sh DEST}
mkdir -p "$dest/apt/parts" "$dest/apt/lists/partial" "$dest/src" "$dest/include"
dest=$(cd "$dest" && pwd)

if [ -z "$(ls -d "$dest"/src/pugixml-*/src 2>/dev/null)" ]; then
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  cat > "$dest/apt/parts/pyramid-web-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_options="-o Dir::Etc::SourceParts=$dest/apt/parts -o Dir::Etc::SourceList=/dev/null -o Dir::State::Lists=$dest/apt/lists -o APT::Sandbox::User=root"
  # shellcheck disable=SC2086
  apt-get $apt_options -qq update
  # shellcheck disable=SC2086
  (cd "$dest/src" && apt-get $apt_options -qq source pugixml)
fi

if [ ! -f "$dest/include/nlohmann/json.hpp" ]; then
  if [ ! -f /usr/include/nlohmann/json.hpp ]; then
    echo "fetch-sources.sh: no /usr/include/nlohmann/json.hpp (Debian's nlohmann-json3-dev)" >&2
    exit 1
  fi
  rm -rf "$dest/include/nlohmann"
  cp -r /usr/include/nlohmann "$dest/include/nlohmann"
fi
echo "Sources for the browser build are in $dest"
