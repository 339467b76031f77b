# The sources libgtest-dev installs; not a source package download.
ebf_part_build() {
  cmake -S /usr/src/googletest -B "$BUILD" $(ebf_win_cmake_args) -DCMAKE_INSTALL_PREFIX="$OUT" \
    -Dgtest_disable_pthreads=OFF >&2
  cmake --build "$BUILD" -j "$J" >&2
  cmake --install "$BUILD" >&2
}
