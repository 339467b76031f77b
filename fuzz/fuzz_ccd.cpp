// The INI reader and the TOC import on any text: never more entries than
// the TOC area holds, never a crash.
#include "disc/ccd_import.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const ebf::IniFile ini = ebf::IniFile::parse(text);
    auto toc = ebf::tocFromCcd(ini);
    if (toc && toc.value().size() > ebf::PSISO_TOC_MAX_ENTRIES)
        std::abort();
    if (toc && static_cast<std::size_t>(ini.intValue("Disc", "TocEntries", 0)) != toc.value().size())
        std::abort();
    (void)ebf::parseIniInteger(text);
    return 0;
}
