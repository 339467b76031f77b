# Shared by build.sh and the parts it builds: where the Windows prefix lives,
# Debian's source packages through a private source list, and the cache key.
# Sourced, never run.

EBF_WIN_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
EBF_WIN_REPO=$(cd "$EBF_WIN_HERE/../.." && pwd)
EBF_WIN_ROOT=${EBF_WINDOWS_PREFIX:-/var/cache/ebootforge/windows}
EBF_WIN_HOST=x86_64-w64-mingw32
EBF_WIN_TOOLCHAIN=$EBF_WIN_HERE/toolchain.cmake

# The parts in build order; each is a Debian source package (googletest: the
# sources libgtest-dev installs) built by parts/<name>.sh.
EBF_WIN_PARTS=(libdeflate xz-utils flac libzstd libpng1.6 pugixml uchardet cli11 nlohmann-json3 googletest qt6-base)

# The machine's own apt setup stays untouched: the source lists live in a
# folder of their own beside the prefix.
ebf_win_apt_opts() {
  local d=$EBF_WIN_ROOT/apt
  echo "-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$d/parts -o Dir::State::Lists=$d/lists -o Dir::Cache=$d/cache"
}

ebf_win_update_sources() {
  local d=$EBF_WIN_ROOT/apt
  mkdir -p "$d/parts" "$d/lists/partial" "$d/cache/archives/partial"
  local src=/etc/apt/sources.list.d/debian.sources
  if [ -f "$src" ]; then
    sed 's/^Types: deb$/Types: deb deb-src/' "$src" > "$d/parts/src.sources"
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$d/parts/src.list"
    rm -f "$d/parts/src.sources"
  fi
  # shellcheck disable=SC2046
  apt-get $(ebf_win_apt_opts) update -q >&2
  touch "$d/updated"
}

# Lists older than a week are fetched again: a point release moves source
# versions and the archive drops the old ones.
ebf_win_sources_ready() {
  local stamp=$EBF_WIN_ROOT/apt/updated
  if [ ! -f "$stamp" ] || [ -n "$(find "$stamp" -mtime +7)" ]; then
    ebf_win_update_sources
  fi
}

# The versions Debian ships of a part's sources, newest first.
ebf_win_versions() {
  # shellcheck disable=SC2046
  apt-cache $(ebf_win_apt_opts) showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -Vr | uniq
}

# The version of a part's sources: the one fetched, or else the newest.
ebf_win_version() {
  local part=$1
  if [ "$part" = googletest ]; then
    dpkg-query -W -f='${Version}' libgtest-dev
    return
  fi
  if [ -f "$EBF_WIN_ROOT/sources/$part.version" ]; then
    cat "$EBF_WIN_ROOT/sources/$part.version"
    return
  fi
  ebf_win_versions "$part" | head -1
}

ebf_win_hash() { sha256sum | cut -c1-16; }

# What a part's build depends on: its recipe, the toolchain, this file and
# the source version. Changing one part's recipe rebuilds that part only.
ebf_win_part_key() {
  local part=$1
  { cat "$EBF_WIN_HERE/parts/$part.sh" "$EBF_WIN_TOOLCHAIN" "$EBF_WIN_HERE/common.sh"
    echo "$part $(ebf_win_version "$part")"
    x86_64-w64-mingw32-g++-posix --version | head -1; } | ebf_win_hash
}

ebf_win_part_dir() { echo "$EBF_WIN_ROOT/parts/$1-$(ebf_win_part_key "$1")"; }

# The key of the whole prefix: everything in scripts/windows/ and every
# source version.
ebf_win_key() {
  { find "$EBF_WIN_HERE" -type f -print0 | sort -z | xargs -0 cat
    for p in "${EBF_WIN_PARTS[@]}"; do echo "$p $(ebf_win_version "$p")"; done
    x86_64-w64-mingw32-g++-posix --version | head -1; } | ebf_win_hash
}

ebf_win_prefix() { echo "$EBF_WIN_ROOT/$(ebf_win_key)"; }

# Downloads Debian's source package of a part, the newest version the
# archive still serves (a mirror may lack a security update's sources), and
# records which.
ebf_win_download() {
  local part=$1 version
  [ "$part" = googletest ] && return 0
  [ -f "$EBF_WIN_ROOT/sources/$part.version" ] && return 0
  for version in $(ebf_win_versions "$part"); do
    local dl=$EBF_WIN_ROOT/sources/$part-$version
    rm -rf "$dl"
    mkdir -p "$dl"
    # shellcheck disable=SC2046
    if (cd "$dl" && apt-get $(ebf_win_apt_opts) source --download-only "$part=$version" >&2); then
      echo "$version" > "$EBF_WIN_ROOT/sources/$part.version"
      return 0
    fi
  done
  echo "no sources of $part could be downloaded" >&2
  return 1
}

# Unpacks the downloaded source package of a part (its patches applied) into $2.
ebf_win_unpack() {
  local part=$1 into=$2
  rm -rf "$into"
  dpkg-source --no-check -x "$EBF_WIN_ROOT/sources/$part-$(ebf_win_version "$part")"/*.dsc "$into" >&2
}

# The prefix paths every part but the first builds against.
ebf_win_prefix_path() {
  local p out=""
  for p in "${EBF_WIN_PARTS[@]}"; do
    local d
    d=$(ebf_win_part_dir "$p")
    [ -f "$d/.done" ] && out="$out${out:+:}$d"
  done
  echo "$out"
}

ebf_win_cmake_args() {
  echo "-G Ninja -DCMAKE_TOOLCHAIN_FILE=$EBF_WIN_TOOLCHAIN -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
}

ebf_win_ccache_env() {
  export CCACHE_DIR=${CCACHE_DIR:-$EBF_WIN_ROOT/ccache}
  export CCACHE_BASEDIR=$EBF_WIN_ROOT
  export CCACHE_NOHASHDIR=1
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
}
