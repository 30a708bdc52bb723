# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2016
# Sourced by scripts/qt-windows and scripts/exiv2-windows, which build for
# Windows from Debian's own source packages. debian_source_entry NAME makes
# sure that apt knows the sources of the suite and component the host's
# packages come from: when no deb-src entry names them, it adds one for the
# same archive (once, for every later run) and reads its index. NAME only
# labels the messages. apt-get indextargets lists what the sources files name.
debian_source_entry() {
  local who=$1 suite archive
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  if apt-get indextargets --format '$(TARGET_OF) $(RELEASE) $(COMPONENT)' |
     grep -qx "deb-src $suite main"; then
    return 0
  fi
  archive=$(apt-get indextargets --format '$(TARGET_OF) $(RELEASE) $(COMPONENT) $(REPO_URI)' |
            awk -v s="$suite" '$1 == "deb" && $2 == s && $3 == "main" { print $4; exit }')
  # An address of our own could be a mirror the host never trusted or
  # cannot reach: only the host's own sources say where its packages came
  # from.
  if [[ -z $archive ]]; then
    echo "$who: the host's package sources name no archive for $suite main" \
         "(apt-get indextargets): add a deb-src entry for $suite main of the archive" \
         "the host's packages come from, then run this again" >&2
    return 1
  fi
  echo "$who: adding a deb-src entry for $suite main from $archive" >&2
  "${sudo[@]}" tee /etc/apt/sources.list.d/tramsel-deb-src.sources >/dev/null <<EOT
# Added by Tramsel's scripts (qt-windows, exiv2-windows): Qt and exiv2 for
# Windows are built from Debian's source packages.
Types: deb-src
URIs: $archive
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOT
  "${sudo[@]}" apt-get update -qq >&2
}
