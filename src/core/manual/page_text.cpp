#include "manual/page_text.h"

#include "disc/title.h"

#include <cerrno>
#include <iconv.h>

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

std::string fromGb18030(std::span<const std::uint8_t> bytes)
{
    Converter cd("UTF-8", "GB18030");
    if (!cd.ok())
        return sanitizeUtf8(std::string(bytes.begin(), bytes.end()));
    std::string out;
    char *in = const_cast<char *>(reinterpret_cast<const char *>(bytes.data()));
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // A byte that starts no valid sequence (or one cut short at the end).
        out += "\xEF\xBF\xBD";
        ++in;
        --inLeft;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

} // namespace

std::string decodePageText(std::span<const std::uint8_t> bytes)
{
    std::string text(bytes.begin(), bytes.end());
    if (sanitizeUtf8(text) == text) {
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            text.erase(0, 3);
        return text;
    }
    return fromGb18030(bytes);
}

} // namespace ebf
