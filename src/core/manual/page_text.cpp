#include "manual/page_text.h"

#include "common/file_names.h"
#include "game/title.h"
#include "io/text_encoding.h"

#include <uchardet.h>

#include <memory>

namespace ebf {

namespace {

Error badText(Reason why, std::string found = {})
{
    Error error{ErrorCode::BadPageText, why};
    error.found = std::move(found);
    return error;
}

/// `bytes` in `encoding` as UTF-8; every byte must belong to a character.
Result<std::string> convert(std::span<const std::uint8_t> bytes, const std::string &encoding)
{
    std::string out;
    switch (convertToUtf8(bytes, encoding, out)) {
    case TextConversion::Done:
        return out;
    case TextConversion::UnknownEncoding:
        return badText(Reason::UnknownEncoding, encoding);
    case TextConversion::NotInEncoding:
        break;
    }
    return badText(Reason::PageNotInEncoding, encoding);
}

/// The detector's name for the encoding of `bytes`; empty when it cannot tell.
std::string detectEncoding(std::span<const std::uint8_t> bytes)
{
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
    if (!detector ||
        uchardet_handle_data(detector.get(), reinterpret_cast<const char *>(bytes.data()), bytes.size()) != 0)
        return {};
    uchardet_data_end(detector.get());
    const char *name = uchardet_get_charset(detector.get());
    return name != nullptr ? std::string(name) : std::string();
}

/// Whether `bytes` hold too little for the detector: few bytes outside
/// ASCII, some of them side by side as the characters of double-byte
/// encodings are. An accent here and there in a Latin text (isolated high
/// bytes) is told well.
bool tooFewToTell(std::span<const std::uint8_t> bytes)
{
    std::size_t beyondAscii = 0;
    bool adjacent = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] < 0x80)
            continue;
        ++beyondAscii;
        adjacent = adjacent || (i > 0 && bytes[i - 1] >= 0x80);
    }
    return adjacent && beyondAscii < PAGE_TEXT_DETECTABLE_BYTES;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> mark)
{
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

} // namespace

Result<PageText> decodePageText(std::span<const std::uint8_t> bytes, const std::optional<std::string> &encoding,
                                std::span<const std::string> usual)
{
    struct Mark {
        std::initializer_list<std::uint8_t> bytes;
        const char *encoding;
    };
    for (const Mark &mark :
         {Mark{{0xEF, 0xBB, 0xBF}, "UTF-8"}, Mark{{0xFF, 0xFE}, "UTF-16LE"}, Mark{{0xFE, 0xFF}, "UTF-16BE"}}) {
        if (!startsWith(bytes, mark.bytes))
            continue;
        auto text = convert(bytes.subspan(mark.bytes.size()), mark.encoding);
        if (!text)
            return text.error();
        return PageText{std::move(text).value(), mark.encoding, TextEncodingSource::ByteOrderMark};
    }
    if (encoding) {
        auto text = convert(bytes, *encoding);
        if (!text)
            return text.error();
        return PageText{std::move(text).value(), *encoding, TextEncodingSource::Option};
    }
    const std::string asIs(bytes.begin(), bytes.end());
    if (sanitizeUtf8(asIs) == asIs)
        return PageText{asIs, "UTF-8", TextEncodingSource::ValidUtf8};
    const std::string detected = detectEncoding(bytes);
    if (tooFewToTell(bytes)) {
        for (const std::string &candidate : usual) {
            std::string out;
            if (convertToUtf8(bytes, candidate, out) == TextConversion::Done)
                return PageText{std::move(out), candidate, TextEncodingSource::Usual};
        }
        return badText(detected.empty() ? Reason::PageEncodingUnknown : Reason::PageEncodingDoubtful, detected);
    }
    if (detected.empty())
        return badText(Reason::PageEncodingUnknown);
    auto text = convert(bytes, detected);
    if (!text)
        return text.error();
    return PageText{std::move(text).value(), detected, TextEncodingSource::Detected};
}

} // namespace ebf
