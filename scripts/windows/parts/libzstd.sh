ebf_part_build() {
  cmake -S "$SRC/build/cmake" -B "$BUILD" $(ebf_win_cmake_args) -DCMAKE_INSTALL_PREFIX="$OUT" \
    -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON \
    -DZSTD_BUILD_TESTS=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF >&2
  cmake --build "$BUILD" -j "$J" >&2
  cmake --install "$BUILD" >&2
}
