# Qt Core, Gui, Widgets and Test as DLLs, with the windows platform plugin
# and the styles. The host's own Qt (the same version) gives moc, uic, rcc.
# tabletevent: the dfsg sources lack wintab.h; dynamicgl: it refers to
# OpenGL code that is off; zstd: would find our static one, and only rcc
# compression uses it.
ebf_part_build() {
  cmake -S "$SRC" -B "$BUILD" $(ebf_win_cmake_args) -DCMAKE_INSTALL_PREFIX="$OUT" \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_zstd=OFF >&2
  cmake --build "$BUILD" -j "$J" >&2
  cmake --install "$BUILD" >&2
}
