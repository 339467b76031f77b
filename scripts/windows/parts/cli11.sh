# Headers and the CMake package only.
ebf_part_build() {
  cmake -S "$SRC" -B "$BUILD" $(ebf_win_cmake_args) -DCMAKE_INSTALL_PREFIX="$OUT" \
    -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF \
    -DCLI11_SINGLE_FILE=OFF -DCLI11_PRECOMPILED=OFF >&2
  cmake --install "$BUILD" >&2
}
