# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2016
# Sourced by scripts/qt-windows and scripts/exiv2-windows, which build for
# Windows from Debian's own source packages. debian_source_entry NAME
# [SUITE...] makes sure that apt knows the sources of each SUITE's main
# component (by default the host's release alone): when no deb-src entry
# names one, it adds one for the same archive the host's packages of that
# suite come from (once, for every later run) and reads the indexes. A suite
# beside the release that the host takes no packages from (say, no security
# updates) is left out with a note. NAME only labels the messages. apt-get
# indextargets lists what the sources files name.
debian_source_entry() {
  local who=$1
  shift
  local release suite archive file targets added=0
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  [[ $# -eq 0 ]] && set -- "$release"
  local format='$(TARGET_OF) $(RELEASE) $(COMPONENT) $(REPO_URI)'
  targets=$(apt-get indextargets --format "$format")
  # An image whose package lists were cleaned names no targets until apt
  # has read its sources again.
  if [[ -z $targets ]]; then
    "${sudo[@]}" apt-get update -qq >&2
    targets=$(apt-get indextargets --format "$format")
  fi
  for suite in "$@"; do
    grep -q "^deb-src $suite main " <<<"$targets" && continue
    # An address of our own could be a mirror the host never trusted or
    # cannot reach: only the host's own sources say where its packages came
    # from.
    archive=$(awk -v s="$suite" '$1 == "deb" && $2 == s && $3 == "main" { print $4; exit }' \
                  <<<"$targets")
    if [[ -z $archive && $suite != "$release" ]]; then
      echo "$who: the host takes no packages from $suite main: its sources stay out" >&2
      continue
    fi
    if [[ -z $archive ]]; then
      echo "$who: the host's package sources name no archive for $suite main" \
           "(apt-get indextargets): add a deb-src entry for $suite main of the archive" \
           "the host's packages come from, then run this again" >&2
      return 1
    fi
    file=/etc/apt/sources.list.d/tramsel-deb-src.sources
    [[ $suite != "$release" ]] && file=/etc/apt/sources.list.d/tramsel-deb-src-$suite.sources
    echo "$who: adding a deb-src entry for $suite main from $archive" >&2
    "${sudo[@]}" tee "$file" >/dev/null <<EOT
# Added by Tramsel's scripts (qt-windows, exiv2-windows): Qt and exiv2 for
# Windows are built from Debian's source packages.
Types: deb-src
URIs: $archive
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOT
    added=1
  done
  if [[ $added -eq 1 ]]; then
    "${sudo[@]}" apt-get update -qq >&2
  fi
}
