# Headers and the CMake package only.
ebf_part_build() {
  cmake -S "$SRC" -B "$BUILD" $(ebf_win_cmake_args) -DCMAKE_INSTALL_PREFIX="$OUT" \
    -DJSON_BuildTests=OFF -DJSON_Install=ON >&2
  cmake --install "$BUILD" >&2
}
