#include "manual/page_text.h"

#include "common/file_names.h"
#include "disc/title.h"

#include <uchardet.h>

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace ebf {

namespace {

/// Owns an iconv descriptor.
class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

Error badText(Reason why, std::string found = {})
{
    Error error{ErrorCode::BadPageText, why};
    error.found = std::move(found);
    return error;
}

/// `bytes` in `encoding` as UTF-8; every byte must belong to a character.
Result<std::string> convert(std::span<const std::uint8_t> bytes, const std::string &encoding)
{
    Converter cd("UTF-8", encoding.c_str());
    if (!cd.ok())
        return badText(Reason::UnknownEncoding, encoding);
    std::string out;
    char *in = const_cast<char *>(reinterpret_cast<const char *>(bytes.data()));
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
            return badText(Reason::PageNotInEncoding, encoding);
    }
    // A character cut short at the very end.
    char *outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return badText(Reason::PageNotInEncoding, encoding);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return out;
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

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> mark)
{
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

} // namespace

Result<PageText> decodePageText(std::span<const std::uint8_t> bytes, const std::optional<std::string> &encoding)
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
    if (detected.empty())
        return badText(Reason::PageEncodingUnknown);
    auto text = convert(bytes, detected);
    if (!text)
        return text.error();
    return PageText{std::move(text).value(), detected, TextEncodingSource::Detected};
}

} // namespace ebf
