#!/usr/bin/env bash
# Cross-builds Lumivo for 64-bit Windows on Debian, with MinGW-w64, and runs
# its tests under Wine. Run as root, with no input; safe to run again.
#
# The libraries the Windows program needs (Qt's base, libzip, libxlsxwriter,
# libcsv) are built from Debian's own source packages into a prefix kept
# outside the clone, in a folder named by what went into it: the source
# versions and the text of the functions that build them. A run with nothing
# changed finds the folder and goes straight to Lumivo; a change of version or
# of a build flag makes a new one.
#
#   LUMIVO_WINDOWS_CACHE  where the prefixes are kept (/var/cache/lumivo-windows)
#   LUMIVO_WINDOWS_JOBS   parallel jobs (the cores, at most 8)
#
# Lumivo itself is built in build-windows/ of the clone.
set -euo pipefail

REPO="$(cd "$(dirname "$0")/.." && pwd)"
CACHE="${LUMIVO_WINDOWS_CACHE:-/var/cache/lumivo-windows}"
cores="$(nproc)"
JOBS="${LUMIVO_WINDOWS_JOBS:-$((cores < 8 ? cores : 8))}"
TOOLCHAIN="$REPO/cmake/mingw-w64-x86_64.cmake"
BUILD="$REPO/build-windows"

# The Debian source packages built for Windows, in build order; each has a
# function build_<name> (dashes become underscores) below.
SOURCE_PACKAGES=(qt6-base libzip libxlsxwriter libcsv)

# The cross compiler and the Windows zlib; Wine (wine64 is the loader, wine
# the launcher that finds it), and Xvfb for runs that want a display; dpkg-dev to
# unpack source packages; the build machine's tools: the Windows Qt takes
# moc, rcc and uic from the build machine's Qt of the same version, and the
# build draws the artwork with a tool built against the build machine's Qt Svg;
# and the fonts that the tests draw with, as on Linux.
APT_PACKAGES=(
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64 xvfb xauth
  dpkg-dev xz-utils perl
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  fonts-dejavu-core fonts-liberation2
  nsis zip xdotool imagemagick
)

MINGW_ROOT=/usr/x86_64-w64-mingw32
MINGW_GCC_LIBS=/usr/lib/gcc/x86_64-w64-mingw32/12-posix
QT_HOST_ARGS=(-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
WINE=/usr/lib/wine/wine64

# The private apt folder: source lists of its own, so that fetching sources
# changes nothing in the machine's apt configuration, lists or caches.
APT_DIR="$CACHE/apt"
APT_OPTS=(
  -o Dir::Etc::SourceList=/dev/null
  -o Dir::Etc::SourceParts="$APT_DIR/sources.list.d"
  -o Dir::State::Lists="$APT_DIR/lists"
  -o Dir::Cache="$APT_DIR/cache"
)

log() { printf '%s\n' "$*"; }
fail() {
  printf 'windows.sh: %s\n' "$*" >&2
  exit 1
}

# Each stage is timed; the times are listed at the end.
STAGE_TIMES=()
stage() {
  local name=$1
  shift
  local start=$SECONDS
  log "== $name"
  "$@"
  STAGE_TIMES+=("$(printf '%-22s %5d s' "$name" $((SECONDS - start)))")
}

# ---------------------------------------------------------------------------
# Tools

install_tools() {
  local missing=() p
  for p in "${APT_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    log "all installed"
    return
  fi
  log "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ---------------------------------------------------------------------------
# Source packages

# The source lists are the machine's own binary lists turned into source ones.
# They are refreshed on every run, so that a new Debian revision makes a new
# key; without a network the lists of the last run serve.
update_source_lists() {
  mkdir -p "$APT_DIR/sources.list.d" "$APT_DIR/lists/partial" "$APT_DIR/cache"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    >"$APT_DIR/sources.list.d/debian-src.sources"
  if ! apt-get "${APT_OPTS[@]}" update -qq; then
    compgen -G "$APT_DIR/lists/*Sources*" >/dev/null || fail "the source lists cannot be fetched"
    log "the source lists cannot be refreshed: those of the last run are used"
  fi
}

# The version of source package $1 that `apt-get source` fetches: its .dsc file
# is named <package>_<version>.dsc (the version without its epoch).
source_version() {
  local dsc
  dsc="$(apt-get "${APT_OPTS[@]}" source --only-source --print-uris "$1" |
    awk -v p="$1" '$2 ~ "^" p "_.*\\.dsc$" { print $2; exit }')"
  [ -n "$dsc" ] || fail "no source package $1 is served"
  dsc="${dsc#"$1"_}"
  printf '%s\n' "${dsc%.dsc}"
}

# Fetches and unpacks source package $1 into folder $2; prints the unpacked tree.
fetch_source() {
  local name=$1 dir=$2
  mkdir -p "$dir"
  # apt fetches as its own user where it may write: the folder is lent to it.
  chown _apt "$dir" 2>/dev/null || true
  (cd "$dir" && apt-get "${APT_OPTS[@]}" source --only-source "$name" >fetch.log 2>&1) ||
    {
      tail -n 20 "$dir/fetch.log" >&2
      fail "source package $name not fetched"
    }
  find "$dir" -mindepth 1 -maxdepth 1 -type d -print -quit
}

# ---------------------------------------------------------------------------
# Dependency builds. Each build_<name> is called with the unpacked source and
# a build folder, with PREFIX (the prefix's final place, which the builds write
# into their configuration files) and DESTDIR (where the install actually lands
# until the whole prefix is complete) set.

# Configures, builds and installs one CMake project for Windows.
cmake_cross() {
  local src=$1 build=$2
  shift 2
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DBUILD_SHARED_LIBS=ON \
    "$@"
  cmake --build "$build" -j"$JOBS"
  DESTDIR="$DESTDIR" cmake --install "$build"
}

# Qt's base modules, shared, with the build machine's Qt tools. Left out: what
# Lumivo does not use (SQL, network, D-Bus, OpenGL, Vulkan) and ICU, which has
# no Windows build here. OpenGL is turned off as configure's -no-opengl does:
# FEATURE_opengl=OFF alone leaves Windows' dynamic OpenGL on, and the Windows
# platform plugin then does not compile. Tablet events need the Wintab header,
# which Debian's source leaves out; the linker version script is an ELF thing.
build_qt6_base() {
  cmake_cross "$1" "$2" "${QT_HOST_ARGS[@]}" \
    -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON \
    -DHAVE_LD_VERSION_SCRIPT=OFF
}

# libzip with the MinGW zlib and Windows' own cryptography (for encrypted
# entries, as Debian's has); no other compression or crypto library, and none
# of its tools, tests, examples or manual.
build_libzip() {
  cmake_cross "$1" "$2" \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

# libxlsxwriter with its own minizip and MD5 (Debian's uses the system's
# minizip and OpenSSL, which have no Windows builds here).
build_libxlsxwriter() {
  cmake_cross "$1" "$2" \
    -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=OFF \
    -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
}

# libcsv with its own autotools build, as libcsv-3.dll. Its configure script
# is older than this machine, whose kind it cannot guess, so it is told;
# libtool makes a DLL only of a library that says it leaves no symbol
# undefined. The libtool archive is left out, as Debian's package leaves it.
# Each step waits on the one before: the caller's test turns off set -e here.
build_libcsv() {
  local src=$1 build=$2
  mkdir -p "$build" &&
    (cd "$build" &&
      "$src/configure" --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)" --host=x86_64-w64-mingw32 \
        CC=x86_64-w64-mingw32-gcc-posix --prefix="$PREFIX" --enable-shared --disable-static &&
      make -j"$JOBS" libcsv_la_LDFLAGS="-version-info 3:2:0 -no-undefined" &&
      make install DESTDIR="$DESTDIR") &&
    rm -f "$DESTDIR$PREFIX/lib/libcsv.la"
}

build_function() { printf 'build_%s\n' "${1//-/_}"; }

# ---------------------------------------------------------------------------
# The cache key

# The key names the source versions and ends in a hash of everything else that
# shapes the prefix: the build functions' text, the toolchain file and the
# versions of the compiler, the MinGW headers and zlib, and the host Qt tools.
KEY=""
KEY_INPUTS=""
compute_key() {
  local name version versions=() functions=(cmake_cross)
  for name in "${SOURCE_PACKAGES[@]}"; do
    version="$(source_version "$name")"
    versions+=("$name-$version")
    functions+=("$(build_function "$name")")
  done
  KEY_INPUTS="$(
    printf 'sources: %s\n' "${versions[*]}"
    declare -p QT_HOST_ARGS
    declare -f "${functions[@]}"
    cat "$TOOLCHAIN"
    dpkg-query -W g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev qt6-base-dev-tools
  )"
  local hash
  hash="$(printf '%s\n' "$KEY_INPUTS" | sha256sum | cut -c1-12)"
  KEY="$(
    IFS=_
    printf '%s' "${versions[*]}"
  )_$hash"
  PREFIX="$CACHE/$KEY/prefix"
  log "key: $KEY"
}

# ---------------------------------------------------------------------------
# Building the prefix

# Everything is built under a partial folder and installed there with DESTDIR;
# only when every package is in is the key's folder renamed into place, in one
# step, so that a run stopped half way never leaves a prefix that looks whole.
build_dependencies() {
  if [ -d "$CACHE/$KEY" ]; then
    log "prefix cached: $PREFIX"
    return
  fi
  mkdir -p "$CACHE"
  # One builder at a time for the whole cache: a second run waits, then finds
  # the prefix that the first one made.
  local lock_fd
  exec {lock_fd}>"$CACHE/.lock"
  flock "$lock_fd"
  if [ -d "$CACHE/$KEY" ]; then
    log "prefix made meanwhile: $PREFIX"
    exec {lock_fd}>&-
    return
  fi

  # What a stopped run left half built is of no use: the lock says no other
  # build is going on.
  rm -rf "$CACHE"/.partial-*
  local partial="$CACHE/.partial-$KEY"
  mkdir -p "$partial/logs"
  DESTDIR="$partial/root"
  local name start src
  for name in "${SOURCE_PACKAGES[@]}"; do
    start=$SECONDS
    src="$(fetch_source "$name" "$partial/src/$name")"
    log "-- $name: $(basename "$src")"
    if ! "$(build_function "$name")" "$src" "$partial/build/$name" >"$partial/logs/$name.log" 2>&1; then
      tail -n 40 "$partial/logs/$name.log" >&2
      fail "$name did not build (log: $partial/logs/$name.log)"
    fi
    log "   built in $((SECONDS - start)) s"
  done

  local staged="$DESTDIR$CACHE/$KEY"
  [ -d "$staged/prefix" ] || fail "nothing was installed under $staged"
  printf '%s\n' "$KEY_INPUTS" >"$staged/inputs.txt"
  cp -r "$partial/logs" "$staged/logs"
  mv "$staged" "$CACHE/$KEY"
  rm -rf "$partial"
  exec {lock_fd}>&-
  log "prefix: $PREFIX ($(du -sh "$PREFIX" | cut -f1))"
}

# ---------------------------------------------------------------------------
# Lumivo

# A build folder made against another prefix is started afresh: its cache
# holds the old prefix's paths.
configure_lumivo() {
  if [ -f "$BUILD/CMakeCache.txt" ] && [ "$(cat "$BUILD/.prefix" 2>/dev/null)" != "$PREFIX" ]; then
    log "build-windows was made against another prefix: starting afresh"
    rm -rf "$BUILD"
  fi
  mkdir -p "$BUILD"
  cmake -S "$REPO" -B "$BUILD" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$PREFIX" \
    "${QT_HOST_ARGS[@]}" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DLUMIVO_BENCH=OFF >"$BUILD/configure.log" 2>&1 ||
    {
      tail -n 40 "$BUILD/configure.log" >&2
      fail "Lumivo's configuration failed (log: $BUILD/configure.log)"
    }
  printf '%s\n' "$PREFIX" >"$BUILD/.prefix"
}

# Compiles, for its errors alone, each source whose object is out of date after
# a failed build: the build never reached it, because its area waits (for its
# moc step) on an area below that failed. The moc output that such a source
# includes has not been made, and g++ reads a whole file before it reports
# anything, so an empty stand-in takes its place.
check_unreached_sources() {
  python3 - "$BUILD" "$JOBS" <<'PY'
import json, os, re, shlex, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

build, jobs = sys.argv[1], int(sys.argv[2])
ninja = ["ninja", "-C", build, "--quiet"]
# Only what the build makes: the Linux-only programs are left out of it.
wanted = set(subprocess.run(ninja + ["-t", "inputs", "all"], capture_output=True, text=True).stdout.split())
deps, current = {}, None
listing = subprocess.run(ninja + ["-t", "deps"], capture_output=True, text=True).stdout
for line in listing.splitlines():
    if line and not line.startswith(" "):
        current = line.split(": #deps")[0]
        deps[current] = []
    elif line.strip() and current:
        deps[current].append(line.strip())

def mtime(path):
    try:
        return os.stat(path).st_mtime_ns
    except OSError:
        return None

stand_ins = tempfile.mkdtemp()

def check(entry):
    if "_autogen/" in entry["file"]:
        return ""
    args, kept, obj, i = shlex.split(entry["command"]), [], None, 0
    while i < len(args):
        if args[i] in ("-o", "-MT", "-MF"):
            obj = args[i + 1] if args[i] == "-o" else obj
            i += 2
            continue
        if args[i] not in ("-MD", "-MMD"):
            kept.append(args[i])
        i += 1
    if obj not in wanted:
        return ""
    built = mtime(os.path.join(entry["directory"], obj))
    inputs = deps.get(obj, [entry["file"]])
    if built is not None and all((m := mtime(d)) is not None and m <= built for d in inputs):
        return ""
    with open(entry["file"], errors="replace") as source:
        for moc in re.findall(r'#include "([^"/]+\.moc)"', source.read()):
            open(os.path.join(stand_ins, moc), "a").close()
    run = subprocess.run(kept + ["-fsyntax-only", "-idirafter", stand_ins], cwd=entry["directory"],
                         capture_output=True, text=True)
    return run.stderr

with open(os.path.join(build, "compile_commands.json")) as f:
    entries = json.load(f)
with ThreadPoolExecutor(jobs) as pool:
    for text in pool.map(check, entries):
        sys.stdout.write(text)
PY
}

# Everything is built that can be (-k 0); the outcome is kept for the end of
# the run. On failure every compile error is listed, of the sources built and
# of those the build could not reach.
LUMIVO_BUILT=0
build_lumivo() {
  if cmake --build "$BUILD" -j"$JOBS" -- -k 0 >"$BUILD/build.log" 2>&1; then
    LUMIVO_BUILT=1
    rm -f "$BUILD/unreached.log"
    log "built"
    return
  fi
  check_unreached_sources >"$BUILD/unreached.log" 2>&1
  local errors
  errors="$(cat "$BUILD/build.log" "$BUILD/unreached.log" |
    grep -E '^[^ ]+:[0-9]+:[0-9]+: (fatal )?error:' | sed "s|^$REPO/||" | sort -u || true)"
  log "the build failed (logs: $BUILD/build.log, $BUILD/unreached.log); compile errors:"
  if [ -n "$errors" ]; then
    printf '%s\n' "$errors"
  else
    grep -E 'error|FAILED' "$BUILD/build.log" | head -n 20
  fi
}

# ---------------------------------------------------------------------------
# Tests under Wine

# Lays beside the executables what they load: the prefix's DLLs (Qt, libzip,
# libxlsxwriter, libcsv), the MinGW runtime and zlib, and Qt's plugins in
# their folders (platforms/qwindows.dll and qoffscreen.dll, image formats,
# styles), where Qt looks for them next to the program.
deploy_runtime() {
  local bin=$1
  cp -u "$PREFIX"/bin/*.dll "$bin"/
  cp -u "$MINGW_GCC_LIBS"/libstdc++-6.dll "$MINGW_GCC_LIBS"/libgcc_s_seh-1.dll \
    "$MINGW_ROOT"/lib/libwinpthread-1.dll "$MINGW_ROOT"/lib/zlib1.dll "$bin"/
  cp -ru "$PREFIX"/plugins/. "$bin"/
  # Without fontconfig, the offscreen platform reads the fonts in lib/fonts
  # beside the program, and nothing else.
  mkdir -p "$bin/lib/fonts"
  cp -u /usr/share/fonts/truetype/dejavu/*.ttf /usr/share/fonts/truetype/liberation2/*.ttf "$bin/lib/fonts/"
}

# The test programs that are current: all of them after a build that
# succeeded; after one that failed, only those it linked (one it did not link
# may be up to date, or may be left over from an earlier build and wait on a
# library that no longer compiles).
current_test_programs() {
  if [ "$LUMIVO_BUILT" -eq 1 ]; then
    find "$BUILD/bin" -maxdepth 1 -name '*_test_*.exe' | sort
    return
  fi
  local exe
  sed -n 's|^\[[0-9/]*\] Linking CXX executable \(bin/[^ ]*_test_[^ ]*\.exe\)$|\1|p' "$BUILD/build.log" |
    sort -u | while read -r exe; do
    if [ -f "$BUILD/$exe" ] && ! grep -qF "FAILED: $exe " "$BUILD/build.log"; then
      printf '%s\n' "$BUILD/$exe"
    fi
  done
}

# Runs each current test program, as an ordinary user: Wine run as root
# ignores the read-only attribute, so the tests of read-only files need
# someone it binds (and the ordinary user gets every result root gets). Wine
# hands Windows programs none of the QT_* variables of its own environment,
# but it does hand them those of the Wine prefix's registry: the offscreen
# platform is set there (a -platform argument would be refused by the tests
# that make no QGuiApplication). A program without a console prints nothing,
# so Qt Test writes its report to a file. Any failing program fails the run.
# CI is not handed on: the spreadsheet and page readers (LibreOffice,
# Gnumeric, poppler) are Linux programs, whose read-backs the Linux suite runs
# and demands; under Wine they skip.
WINE_USER=nobody
as_wine_user() {
  runuser -u "$WINE_USER" -- env -u CI HOME="$WINE_HOME" WINEPREFIX="$WINE_HOME/wine" WINEDEBUG=-all \
    WINELOADER="$WINE" WINEDLLOVERRIDES="mscoree,mshtml=" LUMIVO_FAIL_UNSCRIPTED_MODALS=1 "$@"
}

# One test program under Wine as the ordinary user, its report in the results folder.
run_one_test_under_wine() {
  local t="$1" name="$2" results="$3"
  (cd "$results" && timeout 600 runuser -u "$WINE_USER" -- env -u CI HOME="$WINE_HOME" WINEPREFIX="$WINE_HOME/wine" \
    WINEDEBUG=-all WINELOADER="$WINE" WINEDLLOVERRIDES="mscoree,mshtml=" LUMIVO_FAIL_UNSCRIPTED_MODALS=1 \
    "$WINE" "$t" -o "$name.txt,txt" >/dev/null 2>&1)
}

run_tests_under_wine() {
  local bin="$BUILD/bin" results="$BUILD/wine-results"
  local tests=()
  mapfile -t tests < <(current_test_programs)
  if [ ${#tests[@]} -eq 0 ]; then
    log "no test program is current"
    TESTS_FAILED=1
    return
  fi
  deploy_runtime "$bin"
  WINE_HOME="$CACHE/wine-user"
  rm -rf "$results"
  install -d -o "$WINE_USER" -g "$(id -gn "$WINE_USER")" "$WINE_HOME" "$results"
  # The ordinary user reads the programs where the clone is, and passes
  # through the folders above it (their other bits stay as they are).
  chmod -R a+rX "$bin"
  local up="$BUILD"
  while [ "$up" != "/" ]; do
    chmod o+x "$up"
    up="$(dirname "$up")"
  done
  if [ ! -f "$WINE_HOME/wine/system.reg" ]; then
    log "making the Wine prefix $WINE_HOME/wine"
    as_wine_user "$WINE" wineboot --init >/dev/null 2>&1 || fail "wineboot failed"
  fi
  as_wine_user "$WINE" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1 ||
    fail "the Wine prefix's environment cannot be set"
  # The prefix's own start-up work (the registry written above, services
  # starting) is over before the first test program starts.
  as_wine_user wineserver -w >/dev/null 2>&1 || true
  local t name rc passed=0 failed=0
  for t in "${tests[@]}"; do
    name="$(basename "$t" .exe)"
    run_one_test_under_wine "$t" "$name" "$results" && rc=0 || rc=$?
    # A program that wrote no report at all never came to run its tests
    # (Wine failed to start it): it is started once more, and says so.
    if [ "$rc" -ne 0 ] && ! grep -q '^Totals:' "$results/$name.txt" 2>/dev/null; then
      log "$name exited $rc before writing any report: starting it once more"
      as_wine_user wineserver -w >/dev/null 2>&1 || true
      run_one_test_under_wine "$t" "$name" "$results" && rc=0 || rc=$?
    fi
    if [ "$rc" -eq 0 ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      grep -h -A3 '^FAIL!' "$results/$name.txt" 2>/dev/null || true
    fi
    printf '%-45s exit %3d  %s\n' "$name" "$rc" "$(grep -h '^Totals:' "$results/$name.txt" 2>/dev/null || echo 'no report')"
  done
  log "test programs: $passed passed, $failed failed (reports: $results)"
  [ "$failed" -eq 0 ] || TESTS_FAILED=1
}

# ---------------------------------------------------------------------------
# Packages: a portable zip and an installer

# What the program loads, and nothing of the tests': its libraries, the
# MinGW runtime, zlib, the print module, and the Qt plugins it uses (the
# Windows platform, the image formats, the native style).
PROGRAM_DLLS=(Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6PrintSupport.dll libzip.dll libxlsxwriter.dll libcsv-3.dll)
PROGRAM_PLUGINS=(platforms/qwindows.dll imageformats styles)

# Lays the program folder down in $1: stripped copies, and the icon.
stage_program() {
  local dir=$1 f plugin
  mkdir -p "$dir"
  cp "$BUILD/bin/lumivo.exe" "$BUILD/bin/liblumivo_print.dll" "$dir/"
  for f in "${PROGRAM_DLLS[@]}"; do cp "$PREFIX/bin/$f" "$dir/"; done
  cp "$MINGW_GCC_LIBS"/libstdc++-6.dll "$MINGW_GCC_LIBS"/libgcc_s_seh-1.dll \
    "$MINGW_ROOT"/lib/libwinpthread-1.dll "$MINGW_ROOT"/lib/zlib1.dll "$dir/"
  for plugin in "${PROGRAM_PLUGINS[@]}"; do
    mkdir -p "$dir/$(dirname "$plugin")"
    cp -r "$PREFIX/plugins/$plugin" "$dir/$(dirname "$plugin")/"
  done
  find "$dir" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
  cp "$PACKAGE_WORK/lumivo.ico" "$dir/"
}

# The icon: the clapperboard of the hub on a square canvas, drawn at the
# sizes Windows asks for, as the Linux package draws it.
make_icon() {
  local work=$PACKAGE_WORK s pngs=()
  sed 's/width="96" height="80" viewBox="0 0 96 80"/width="96" height="96" viewBox="0 -8 96 96"/' \
    "$REPO/resources/shell/clapperboard.svg" >"$work/lumivo.svg"
  grep -q 'viewBox="0 -8 96 96"' "$work/lumivo.svg" || fail "clapperboard.svg is no longer 96 x 80: adjust the icon"
  for s in 16 24 32 48 64 256; do
    XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen "$BUILD/host-tools/lumivo-prerender" \
      "$work/lumivo.svg" "$s" "$s" "$work/icon-$s.png" >/dev/null 2>&1 || fail "the icon was not drawn at $s px"
    pngs+=("$work/icon-$s.png")
  done
  convert "${pngs[@]}" "$work/lumivo.ico"
}

# The password file and the guide, laid down by the program's own installer
# under Wine, in a Wine prefix of its own.
make_package_data() {
  local data=$1
  mkdir -p "$data"
  WINEPREFIX="$PACKAGE_WORK/wine" WINEDEBUG=-all WINELOADER="$WINE" WINEDLLOVERRIDES="mscoree,mshtml=" \
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '"$1" wineboot --init && "$1" "$2" "$3"; rc=$?; wineserver -w; exit $rc' \
    sh "$WINE" "$BUILD/bin/lumivo-install.exe" "Z:${data//\//\\}" >"$PACKAGE_WORK/install-data.log" 2>&1 ||
    {
      cat "$PACKAGE_WORK/install-data.log" >&2
      fail "lumivo-install.exe did not lay down the package data"
    }
  if [ ! -s "$data/unins000.dll" ] || [ ! -s "$data/Guida.pdf" ]; then
    fail "no password file or guide in $data"
  fi
}

# The lists of what the installer lays down and what its uninstaller takes
# away: every file by name, so that uninstalling leaves what the user put in.
write_nsis_lists() {
  local root=$1 lists=$2 d f
  {
    (cd "$root" && find . -type d | sort) | while read -r d; do
      printf 'SetOutPath "$INSTDIR%s"\n' "$(printf '%s' "${d#.}" | tr / '\\')"
      (cd "$root/$d" && find . -maxdepth 1 -type f | sort) | while read -r f; do
        printf 'File "%s/%s/%s"\n' "$root" "${d#./}" "${f#./}"
      done
    done
  } >"$lists/files.nsh"
  {
    (cd "$root" && find . -type f | sort) | while read -r f; do
      printf 'Delete "$INSTDIR%s"\n' "$(printf '%s' "${f#.}" | tr / '\\')"
    done
    (cd "$root" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
      printf 'RMDir "$INSTDIR%s"\n' "$(printf '%s' "${d#.}" | tr / '\\')"
    done
  } >"$lists/unfiles.nsh"
}

# build-windows/package/Lumivo-<version>-portable.zip: a folder that runs where
# it is unpacked and keeps its catalogue beside the program (the password file
# beside lumivo.exe makes it portable). Lumivo-<version>-setup.exe: the
# installer, which lays the program under bin\ and the data that seeds a new
# user's data folder under share\lumivo\, where the program looks for it.
make_packages() {
  local version out=$BUILD/package
  version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
  [ -n "$version" ] || fail "no project version in $BUILD/CMakeCache.txt"
  PACKAGE_WORK="$(mktemp -d /tmp/ship-package.XXXXXX)"
  rm -rf "$out"
  mkdir -p "$out"
  make_icon
  make_package_data "$PACKAGE_WORK/data"

  local portable="$PACKAGE_WORK/portable/Lumivo-$version"
  stage_program "$portable"
  cp "$PACKAGE_WORK/data/unins000.dll" "$PACKAGE_WORK/data/Guida.pdf" "$portable/"
  (cd "$PACKAGE_WORK/portable" && zip -q -r -X -9 "$out/Lumivo-$version-portable.zip" "Lumivo-$version")

  local tree="$PACKAGE_WORK/installer/tree"
  stage_program "$tree/bin"
  mkdir -p "$tree/share/lumivo"
  cp "$PACKAGE_WORK/data/unins000.dll" "$PACKAGE_WORK/data/Guida.pdf" "$tree/share/lumivo/"
  write_nsis_lists "$tree" "$PACKAGE_WORK/installer"
  makensis -V2 -DVERSION="$version" -DSTAGE="$tree" -DLISTS="$PACKAGE_WORK/installer" \
    -DOUTFILE="$out/Lumivo-$version-setup.exe" "$REPO/packaging/windows/lumivo.nsi" >"$PACKAGE_WORK/makensis.log" 2>&1 ||
    {
      cat "$PACKAGE_WORK/makensis.log" >&2
      fail "makensis failed"
    }
  rm -rf "$PACKAGE_WORK"
  log "$(cd "$out" && du -h ./*.zip ./*.exe)"
}

# Each package used as a new user would, under Wine on a virtual display.
# They are made and checked only after a build that succeeded: what a failed
# one left is no program to ship.
PACKAGES_FAILED=0
check_packages() {
  if [ "$LUMIVO_BUILT" -ne 1 ]; then
    log "skipped: Lumivo did not build"
    return
  fi
  make_packages
  "$REPO/packaging/windows/check-windows-packages.sh" "$BUILD/package" \
    "$(sed -n 's/^LUMIVO_INITIAL_PASSWORD:STRING=//p' "$BUILD/CMakeCache.txt")" || PACKAGES_FAILED=1
}

# ---------------------------------------------------------------------------

TESTS_FAILED=0

main() {
  [ "$(id -u)" -eq 0 ] || fail "run as root: it installs packages and writes $CACHE"
  stage "tools" install_tools
  stage "source lists" update_source_lists
  stage "cache key" compute_key
  stage "dependencies" build_dependencies
  stage "Lumivo configure" configure_lumivo
  stage "Lumivo build" build_lumivo
  stage "tests under Wine" run_tests_under_wine
  stage "packages under Wine" check_packages
  log "== times"
  printf '%s\n' "${STAGE_TIMES[@]}"
  [ "$LUMIVO_BUILT" -eq 1 ] || fail "Lumivo did not build for Windows"
  [ "$TESTS_FAILED" -eq 0 ] || fail "a Windows test failed"
  [ "$PACKAGES_FAILED" -eq 0 ] || fail "a Windows package failed its check under Wine"
}

main "$@"
