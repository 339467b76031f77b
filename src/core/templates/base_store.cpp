#include "templates/base_store.h"

#include "common/file_names.h"
#include "formats/byte_order.h"
#include "formats/package_layout.h"
#include "formats/param_sfo.h"
#include "formats/pbp.h"
#include "formats/startdat.h"
#include "io/file.h"
#include "io/local_time.h"

#include <cerrno>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <ctime>

namespace ebf {

namespace {

constexpr const char *RECORD_NAME = "base.json";
constexpr const char *DATA_PSP_NAME = "DATA.PSP";
constexpr const char *KEYS_NAME = "KEYS.BIN";
constexpr std::size_t MAX_RECORD_SIZE = std::size_t{64} * 1024;
constexpr std::size_t MAX_SFO_SIZE = std::size_t{64} * 1024;

Error badStore(const std::filesystem::path &path, Reason why, std::string found = {}, std::string expected = {})
{
    Error error{ErrorCode::BadBase, why, path};
    error.found = std::move(found);
    error.expected = std::move(expected);
    return error;
}

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

/// KEYS.BIN beside `eboot`, in any case of the name.
std::optional<std::filesystem::path> keysBeside(const std::filesystem::path &eboot)
{
    std::error_code ec;
    const auto folder = eboot.parent_path().empty() ? std::filesystem::path(".") : eboot.parent_path();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lowerAscii(utf8Name(it->path().filename())) == "keys.bin" && it->is_regular_file(ec))
            return it->path();
    }
    return std::nullopt;
}

Result<std::array<std::uint8_t, KEYS_SIZE>> readKeys(const std::filesystem::path &path)
{
    auto bytes = readWholeFile(path, 4096);
    if (!bytes)
        return bytes.error();
    if (bytes.value().size() != KEYS_SIZE)
        return badStore(path, Reason::KeysSize, std::to_string(bytes.value().size()));
    std::array<std::uint8_t, KEYS_SIZE> keys{};
    std::copy(bytes.value().begin(), bytes.value().end(), keys.begin());
    return keys;
}

std::string today()
{
    const std::tm local = localTimeNow();
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

} // namespace

Result<Base> readDonorPackage(const std::filesystem::path &eboot, const std::optional<std::filesystem::path> &keys)
{
    auto opened = File::openRead(eboot);
    if (!opened)
        return opened.error();
    const File &file = opened.value();
    auto size = file.size();
    if (!size)
        return size.error();
    std::array<std::uint8_t, PBP_HEADER_SIZE> header{};
    if (size.value() < header.size() || !file.readExactAt(0, header))
        return badStore(eboot, Reason::PackageNoSignature);
    auto parsed = PbpHeader::parse(header);
    if (!parsed)
        return badStore(eboot, parsed.error().reason);
    const PbpOffsets o = parsed.value().offsets;
    if (o.dataPsar > size.value())
        return badStore(eboot, Reason::PackageCutShort, std::to_string(o.dataPsar), std::to_string(size.value()));
    if (o.dataPsp >= o.dataPsar || o.paramSfo > o.icon0 || o.icon0 > o.dataPsp)
        return badStore(eboot, Reason::PackageSectionOrder);
    if (o.dataPsar - o.dataPsp > MAX_DATA_PSP_SIZE)
        return badStore(eboot, Reason::LoaderTooLarge, std::to_string(o.dataPsar - o.dataPsp));

    Base base;
    base.blobs.dataPsp.resize(o.dataPsar - o.dataPsp);
    if (Status st = file.readExactAt(o.dataPsp, base.blobs.dataPsp); !st)
        return st.error();
    auto info = checkDataPsp(base.blobs.dataPsp);
    if (!info) {
        Error error = info.error();
        error.path = eboot;
        return error;
    }
    base.record.contentId = info.value().contentId;
    base.record.tag = info.value().tag;
    base.record.knownTag = info.value().knownTag;

    std::vector<std::uint8_t> sfo(std::min<std::size_t>(o.icon0 - o.paramSfo, MAX_SFO_SIZE));
    if (Status st = file.readExactAt(o.paramSfo, sfo); !st)
        return st.error();
    base.record.title = readSfoText(sfo, "TITLE").value_or("");
    base.record.discId = readSfoText(sfo, "DISC_ID").value_or("");
    base.record.imported = today();

    const std::optional<std::filesystem::path> keysPath = keys ? keys : keysBeside(eboot);
    if (keysPath) {
        auto read = readKeys(*keysPath);
        if (!read)
            return read.error();
        base.blobs.keys = read.value();
    }
    auto embedded = PackageBlobs::embedded();
    if (!embedded)
        return embedded.error();
    base.blobs.pgd = embedded.value().pgd;
    return base;
}

std::filesystem::path defaultBaseFolder()
{
    return userDataFolder() / "ebootforge" / "base";
}

Status storeBase(const std::filesystem::path &folder, const Base &base)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder))
        return systemFailure(ErrorCode::WriteFailed, folder, ec ? ec.value() : ENOTDIR);
    nlohmann::ordered_json record;
    record["title"] = base.record.title;
    record["discId"] = base.record.discId;
    record["contentId"] = base.record.contentId;
    record["tag"] = base.record.tag;
    record["imported"] = base.record.imported;
    record["dataPsp"] = {{"size", base.blobs.dataPsp.size()}, {"crc32", crc32Of(base.blobs.dataPsp)}};
    record["keys"] = base.blobs.keys ? nlohmann::ordered_json{{"crc32", crc32Of(*base.blobs.keys)}} : nullptr;

    // The three files take their names as one set, the record that names
    // the others last: a run cut off leaves the old base or the new one.
    const std::string text = record.dump(2) + "\n";
    std::vector<PendingFile> set;
    std::vector<std::filesystem::path> removals;
    for (const auto &[name, bytes] :
         {std::pair<const char *, std::span<const std::uint8_t>>{DATA_PSP_NAME, base.blobs.dataPsp},
          {KEYS_NAME,
           base.blobs.keys ? std::span<const std::uint8_t>(*base.blobs.keys) : std::span<const std::uint8_t>()},
          {RECORD_NAME, std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size())}}) {
        if (name == std::string_view(KEYS_NAME) && !base.blobs.keys) {
            if (std::filesystem::exists(folder / KEYS_NAME, ec))
                removals.push_back(folder / KEYS_NAME);
            continue;
        }
        auto file = PendingFile::holding(folder / name, bytes);
        if (!file)
            return file.error();
        set.push_back(std::move(file).value());
    }
    return commitAll(set, removals);
}

Result<std::optional<Base>> loadStoredBase(const std::filesystem::path &folder)
{
    std::error_code ec;
    if (!std::filesystem::exists(folder / RECORD_NAME, ec))
        return std::optional<Base>{};
    // Which of the stored files is wrong; how it is wrong matters less than
    // the advice to store the parts again.
    auto damaged = [&folder](const std::string &file) { return badStore(folder, Reason::StoredPartsDamaged, file); };
    auto text = readWholeFile(folder / RECORD_NAME, MAX_RECORD_SIZE);
    if (!text)
        return damaged(RECORD_NAME);
    nlohmann::json record = nlohmann::json::parse(text.value().begin(), text.value().end(), nullptr, false);
    if (record.is_discarded() || !record.is_object() || !record.contains("dataPsp") || !record["dataPsp"].is_object())
        return damaged(RECORD_NAME);
    Base base;
    try {
        base.record.title = record.value("title", "");
        base.record.discId = record.value("discId", "");
        base.record.contentId = record.value("contentId", "");
        base.record.tag = record.value("tag", 0u);
        base.record.imported = record.value("imported", "");
        const std::uint64_t size = record["dataPsp"].at("size").get<std::uint64_t>();
        const std::uint32_t crc = record["dataPsp"].at("crc32").get<std::uint32_t>();
        auto dataPsp = readWholeFile(folder / DATA_PSP_NAME, MAX_DATA_PSP_SIZE);
        if (!dataPsp)
            return damaged(DATA_PSP_NAME);
        if (dataPsp.value().size() != size || crc32Of(dataPsp.value()) != crc)
            return damaged(DATA_PSP_NAME);
        base.blobs.dataPsp = std::move(dataPsp).value();
        if (record.contains("keys") && record["keys"].is_object()) {
            const std::uint32_t keysCrc = record["keys"].at("crc32").get<std::uint32_t>();
            auto keys = readKeys(folder / KEYS_NAME);
            if (!keys)
                return damaged(KEYS_NAME);
            if (crc32Of(keys.value()) != keysCrc)
                return damaged(KEYS_NAME);
            base.blobs.keys = keys.value();
        }
    } catch (const nlohmann::json::exception &) {
        return damaged(RECORD_NAME);
    }
    auto info = checkDataPsp(base.blobs.dataPsp);
    if (!info)
        return damaged(DATA_PSP_NAME);
    base.record.knownTag = info.value().knownTag;
    auto embedded = PackageBlobs::embedded();
    if (!embedded)
        return embedded.error();
    base.blobs.pgd = embedded.value().pgd;
    return std::optional<Base>(std::move(base));
}

Status clearBase(const std::filesystem::path &folder)
{
    for (const char *name : {RECORD_NAME, DATA_PSP_NAME, KEYS_NAME}) {
        std::error_code ec;
        std::filesystem::remove(folder / name, ec);
        if (ec)
            return systemFailure(ErrorCode::WriteFailed, folder / name, ec.value());
    }
    return {};
}

} // namespace ebf
