ebf_part_build() {
  cmake -S "$SRC" -B "$BUILD" $(ebf_win_cmake_args) -DCMAKE_INSTALL_PREFIX="$OUT" \
    -DBUILD_BINARY=OFF -DBUILD_STATIC=ON >&2
  cmake --build "$BUILD" -j "$J" >&2
  cmake --install "$BUILD" >&2
}
