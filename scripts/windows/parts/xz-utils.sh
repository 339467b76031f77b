# liblzma only, static.
ebf_part_build() {
  (cd "$BUILD" && "$SRC/configure" --host="$EBF_WIN_HOST" --prefix="$OUT" \
    CC="ccache $EBF_WIN_HOST-gcc-posix" --disable-shared --enable-static \
    --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo \
    --disable-lzma-links --disable-scripts --disable-doc --disable-nls >&2)
  make -C "$BUILD/src/liblzma" -j "$J" install >&2
}
