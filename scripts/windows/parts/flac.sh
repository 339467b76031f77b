# libFLAC without Ogg, static: the CHD reader decodes FLAC frames only.
ebf_part_build() {
  cmake -S "$SRC" -B "$BUILD" $(ebf_win_cmake_args) -DCMAKE_INSTALL_PREFIX="$OUT" \
    -DWITH_OGG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DBUILD_CXXLIBS=OFF -DWITH_STACK_PROTECTOR=OFF >&2
  cmake --build "$BUILD" -j "$J" >&2
  cmake --install "$BUILD" >&2
  # A static libFLAC's headers must not declare their functions dllimport.
  sed -i 's|^Cflags: \(.*\)$|Cflags: \1 -DFLAC__NO_DLL|' "$OUT/lib/pkgconfig/flac.pc"
}
