# On Debian's MinGW zlib (libz-mingw-w64-dev), static.
ebf_part_build() {
  (cd "$BUILD" && "$SRC/configure" --host="$EBF_WIN_HOST" --prefix="$OUT" \
    CC="ccache $EBF_WIN_HOST-gcc-posix" --disable-shared --enable-static >&2)
  make -C "$BUILD" -j "$J" install >&2
}
