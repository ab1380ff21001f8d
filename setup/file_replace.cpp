// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_replace.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace varnet::setup_detail {

namespace {

namespace fs = std::filesystem;

std::string system_reason() { return std::generic_category().message(errno); }

#if defined(_WIN32)
int open_new_file(const fs::path& path) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long write_some(int fd, const char* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
int flush_to_disk(int fd) { return _commit(fd); }
int close_file(int fd) { return _close(fd); }
// The write-through flag makes the rename itself reach the disk before it returns.
std::optional<std::string> move_over(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return std::nullopt;
    return std::system_category().message(static_cast<int>(GetLastError()));
}
#else
int open_new_file(const fs::path& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
long write_some(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int flush_to_disk(int fd) { return ::fsync(fd); }
int close_file(int fd) { return ::close(fd); }
// The folder is flushed too: only then is the new name, not only the new contents, on
// the disk. A folder that cannot be flushed still holds the new file, so that is no
// failure of the save.
std::optional<std::string> move_over(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return system_reason();
    const int folder = ::open(from.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}
#endif

// The temporary file is removed unless it was renamed over the target.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) close_file(fd_);
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }

    // A short name of its own, whatever the length of the target's name; several tries,
    // in case another save in the same folder drew the same one.
    std::optional<std::string> create_beside(const fs::path& target, std::string_view kind_extension) {
        const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        std::random_device random;
        for (int attempt = 0; attempt < 16; ++attempt) {
            const fs::path path = folder / (std::string(kind_extension) + "-" + std::to_string(random()) + ".tmp");
            fd_ = open_new_file(path);
            if (fd_ >= 0) {
                path_ = path;
                return std::nullopt;
            }
            if (errno != EEXIST) break;
        }
        return "cannot create a file in its folder (" + system_reason() + ")";
    }

    std::optional<std::string> write_and_flush(std::string_view text) {
        while (!text.empty()) {
            const long written = write_some(fd_, text.data(), text.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return "writing failed (" + system_reason() + ")";
            text.remove_prefix(static_cast<std::size_t>(written));
        }
        if (flush_to_disk(fd_) != 0) return "writing to the disk failed (" + system_reason() + ")";
        const int closed = close_file(std::exchange(fd_, -1));
        if (closed != 0) return "writing failed (" + system_reason() + ")";
        return std::nullopt;
    }

    std::optional<std::string> rename_over(const fs::path& target) {
        if (auto failure = move_over(path_, target)) return "the new file could not take its place (" + *failure + ")";
        path_.clear();
        return std::nullopt;
    }

private:
    fs::path path_;
    int fd_ = -1;
};

}  // namespace

std::optional<std::string> replace_file_contents(const fs::path& file, std::string_view text,
                                                 std::string_view kind_extension) {
    TemporaryFile temporary;
    if (auto failure = temporary.create_beside(file, kind_extension)) return failure;
    if (auto failure = temporary.write_and_flush(text)) return failure;
    return temporary.rename_over(file);
}

}  // namespace varnet::setup_detail
