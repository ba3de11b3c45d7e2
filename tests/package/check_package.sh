#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks it the way the archive's tools
# and a user's machine would: lintian without errors, a valid desktop entry and AppStream file,
# every program answering --version from the unpacked tree, a man page for each, the manual with
# its pictures, the icon sizes, and a fresh data root filled and read by the installed tools.
# usage: check_package.sh BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
build=$1 source=$2 version=$3

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb="$work/out/vorelin_${version}_$(dpkg --print-architecture).deb"
if [[ ! -f "$deb" ]]; then
  echo "FAIL: cpack wrote no $(basename "$deb"):"
  ls "$work/out"
  exit 1
fi
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in fonts-wqy-microhei fonts-wqy-zenhei qt6-translations-l10n libqt6widgets6 libsqlite3-0 libsodium23; do
  [[ ", $depends," =~ ,\ $package[\ ,] ]] || fail "Depends lacks $package"
done

if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || fail "lintian reports errors"
  grep -v "^running with root privileges" "$work/lintian.log"
else
  echo "SKIP lintian: not installed (scripts/install-deps.sh installs it)"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"

desktop="$root/usr/share/applications/vorelin.desktop"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate"
  [[ -z "$out" ]] || fail "desktop-file-validate: $out"
else
  echo "SKIP desktop-file-validate: not installed (scripts/install-deps.sh installs it)"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
else
  echo "SKIP appstreamcli: not installed (scripts/install-deps.sh installs it)"
fi

# Every program of the package: --version says the package's version, and it has a man page.
programs=0
for program in "$root"/usr/bin/*; do
  name=$(basename "$program")
  programs=$((programs + 1))
  answer=$("$program" --version 2>&1)
  [[ "$answer" == "$name $version" ]] || fail "$name --version said: $answer"
  usage=$("$program" --help)
  [[ "$usage" == *"$name "* && ("$usage" == *usage* || "$usage" == *用法*) ]] || fail "$name --help shows no usage"
  [[ -f "$root/usr/share/man/man1/$name.1.gz" ]] || fail "no man page for $name"
done
[[ $programs -eq 8 ]] || fail "expected 8 programs in /usr/bin, found $programs"
grep -q "^Exec=vorelin$" "$desktop" && [[ -x "$root/usr/bin/vorelin" ]] || fail "the desktop entry does not start /usr/bin/vorelin"

# The manual finds every picture it shows at the same relative place.
manual="$root/usr/share/vorelin/manual"
[[ -f "$manual/README.md" ]] || fail "no manual in /usr/share/vorelin/manual"
for image in $(grep -o 'docs/images/[^)]*' "$source/README.md"); do
  [[ -f "$manual/$image" ]] || fail "the manual's picture $image is missing"
done

for size in 16 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x$size/apps/vorelin.png"
  file "$png" | grep -q "PNG image data, $size x $size" || fail "no $size-pixel icon"
done
[[ -f "$root/usr/share/icons/hicolor/scalable/apps/vorelin.svg" ]] || fail "no scalable icon"

# No data file of the package may lead back to the tree it was built from (the programs are
# run from the unpacked tree below).
leaks=$(grep -rlF -e "$build" -e "$source" "$root" --exclude-dir=bin)
[[ -z "$leaks" ]] || fail "files name the build or source folder: $leaks"

# The unpacked programs on a fresh data root: the default root under a new home.
home="$work/home"
mkdir -p "$home"
data="$home/.local/share/vorelin"
env -u VORELIN_ROOT -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/vorelin-sample" >/dev/null ||
  fail "vorelin-sample on a fresh data root"
env -u VORELIN_ROOT -u XDG_DATA_HOME HOME="$home" "$root/usr/bin/vorelin-formula" run \
  --data "$data/DayData/600001.TXT" --builtin MACD --csv "$work/macd.csv" || fail "vorelin-formula run"
[[ $(wc -l <"$work/macd.csv") -eq 2401 ]] || fail "vorelin-formula wrote $(wc -l <"$work/macd.csv") lines, not 2401"

[[ $failures -eq 0 ]] || exit 1
echo "package checks passed"
