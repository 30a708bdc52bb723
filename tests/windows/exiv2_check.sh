#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The static exiv2 for Windows under Wine: a JPEG that ImageMagick makes and
# exiftool dates (EXIF with subseconds and offset, XMP through expat) is read
# back by exiv2_check.exe from memory, and a file that is no image gives an
# exiv2 error that the program catches.
#   exiv2_check.sh EXIV2_CHECK_EXE WORK_DIR
set -euo pipefail
exe=$(realpath "$1")
work=$2/fixtures
rm -rf "$work"
mkdir -p "$work"
cd "$work"

convert -size 16x16 xc:gray photo.jpg
exiftool -q -overwrite_original \
         -EXIF:DateTimeOriginal='2021:07:14 09:26:53' -EXIF:SubSecTimeOriginal=45 \
         -EXIF:OffsetTimeOriginal=+02:00 \
         -XMP-photoshop:DateCreated='2021:07:14 09:26:53.45+02:00' photo.jpg
printf 'not an image\n' >garbage.jpg

status=0
output=$(wine "$exe" photo.jpg garbage.jpg </dev/null | tr -d '\r') || status=$?
echo "$output"
expected="photo.jpg: Exif.Photo.DateTimeOriginal=2021:07:14 09:26:53
photo.jpg: Exif.Photo.SubSecTimeOriginal=45
photo.jpg: Exif.Photo.OffsetTimeOriginal=+02:00
photo.jpg: Xmp.photoshop.DateCreated=2021-07-14T09:26:53.45+02:00"
failed=0
if [[ $status -ne 0 ]]; then
  echo "exiv2_check: the program ended with status $status" >&2
  failed=1
fi
version=$(sed -n '1s/^exiv2 //p' <<<"$output")
if [[ $version != "$EXPECTED_EXIV2_VERSION" ]]; then
  echo "exiv2_check: exiv2 says its version is '$version', not '$EXPECTED_EXIV2_VERSION'" >&2
  failed=1
fi
if [[ $(grep '^photo\.jpg: ' <<<"$output") != "$expected" ]]; then
  echo "exiv2_check: the dates read back are not the ones written:" >&2
  echo "$expected" >&2
  failed=1
fi
if ! grep -qx 'garbage\.jpg: exiv2 error [0-9]*' <<<"$output"; then
  echo "exiv2_check: a file that is no image did not end in a caught exiv2 error" >&2
  failed=1
fi
[[ $failed -eq 0 ]] && echo "exiv2_check: exiv2 $version reads EXIF and XMP dates under Wine"
exit $failed
