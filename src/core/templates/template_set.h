#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ebf {

/// The language of the text in the default pictures.
enum class PictureLanguage { Chinese, English };

/// The blobs every package is made from, compiled into the program. The
/// spans point at read-only data that lives as long as the program; writers
/// patch their own copies, so nothing a build does reaches the next one.
class TemplateSet {
public:
    /// PbpHeader and PARAM.SFO of a new package, 984 bytes.
    static std::span<const std::uint8_t> pbpHeadTemplate();
    /// The DATA.PSP section, 29,248 bytes beginning "~PSP"; copied unchanged.
    static std::span<const std::uint8_t> dataPspBlob();
    /// A fresh copy of the 1 MiB PSISOIMG0000 header template.
    static std::vector<std::uint8_t> psarHeadTemplate();
    /// The STARTDAT head, 80 bytes.
    static std::span<const std::uint8_t> startDatHead();
    /// The opaque block after the warning picture, 4,976 bytes.
    static std::span<const std::uint8_t> pgdBlob();
    /// The contents of keys.bin, 16 bytes.
    static std::span<const std::uint8_t> keysBlob();
    /// The header of DOCUMENT.DAT, 132 bytes.
    static std::span<const std::uint8_t> docHeadTemplate();
    /// What the Icon0 slot holds when there is no icon, 8 bytes.
    static std::span<const std::uint8_t> emptyIconMarker();

    /// The pictures a new package starts with: 8-bit RGBA PNG files of
    /// 144 x 80, 310 x 180, 480 x 272 and 480 x 272 pixels. PIC0 and the
    /// warning carry text, drawn once per language (never at run time, so
    /// packages stay the same from build to build).
    static std::span<const std::uint8_t> defaultIcon0();
    static std::span<const std::uint8_t> defaultPic0(PictureLanguage language = PictureLanguage::Chinese);
    static std::span<const std::uint8_t> defaultPic1();
    static std::span<const std::uint8_t> defaultWarning(PictureLanguage language = PictureLanguage::Chinese);
};

/// True when the PARAM.SFO in a 984-byte package head has the layout this
/// program writes (same header, entry table and key table as the template,
/// the title's length word aside), so the fixed places hold title and code.
bool hasTemplateSfoLayout(std::span<const std::uint8_t> pbpHead);

} // namespace ebf
