#pragma once

// Gives a fuzz input a path, since the readers under test open files.
// The file lives in memory (memfd), so no disk is touched.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ebf::fuzz {

class MemoryFile {
public:
    MemoryFile(const std::uint8_t *data, std::size_t size)
    {
        m_fd = ::memfd_create("fuzz-input", 0);
        if (m_fd < 0)
            std::abort();
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, size - done);
            if (n <= 0)
                std::abort();
            done += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() { ::close(m_fd); }
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    std::filesystem::path path() const { return "/proc/self/fd/" + std::to_string(m_fd); }

private:
    int m_fd = -1;
};

} // namespace ebf::fuzz
