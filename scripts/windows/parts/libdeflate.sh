# libdeflate 1.14 builds with its own Makefile; only the static library.
ebf_part_build() {
  make -C "$SRC" -j "$J" CC="ccache $EBF_WIN_HOST-gcc-posix" AR="$EBF_WIN_HOST-ar" \
    CFLAGS="-O2" libdeflatestatic.lib
  mkdir -p "$OUT/lib/pkgconfig" "$OUT/include"
  cp "$SRC/libdeflatestatic.lib" "$OUT/lib/libdeflate.a"
  cp "$SRC/libdeflate.h" "$OUT/include/"
  cat > "$OUT/lib/pkgconfig/libdeflate.pc" <<PC
prefix=$OUT
Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: $(ebf_win_version libdeflate)
Libs: -L\${prefix}/lib -ldeflate
Cflags: -I\${prefix}/include -DLIBDEFLATE_STATIC
PC
}
