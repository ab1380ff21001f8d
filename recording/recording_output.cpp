// SPDX-License-Identifier: GPL-3.0-or-later
#include "recording_output.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace varnet {

namespace {

// Appends text to a file descriptor through a few calls that differ between Windows and POSIX. The
// writing loop goes on after short writes, and when a write fails the file is cut back to the last
// newline that got through. That cut relies on a running byte count, which must match the file's
// real length. An empty path marks the standard output, which is neither cut back nor closed here.
std::string system_reason() { return std::generic_category().message(errno); }

std::string display_name(const std::filesystem::path& file) {
    const std::u8string name = file.u8string();
    return std::string(name.begin(), name.end());
}

#if defined(_WIN32)
int create_file(const std::filesystem::path& path) {
    // Binary mode keeps each newline one byte, so the count in length_ matches the file.
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long write_some(int fd, const char* data, std::size_t size) {
    // _write takes an unsigned count, so a larger size is capped at 1 GiB and append's loop sends
    // the rest.
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
void cut_back(int fd, long long length) { _chsize_s(fd, length); }
void close_file(int fd) { _close(fd); }
constexpr int standard_output_fd = 1;
#else
int create_file(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}
long write_some(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
void cut_back(int fd, long long length) { [[maybe_unused]] int ignored = ::ftruncate(fd, length); }
void close_file(int fd) { ::close(fd); }
constexpr int standard_output_fd = STDOUT_FILENO;
#endif

}  // namespace

RecordingOutput::RecordingOutput(int fd, std::string name, std::filesystem::path path)
    : fd_(fd), name_(std::move(name)), path_(std::move(path)) {}

// Leaves -1 behind, so that the temporary create() returns from does not close the descriptor its
// result now holds.
RecordingOutput::RecordingOutput(RecordingOutput&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)),
      length_(other.length_) {}

RecordingOutput::~RecordingOutput() {
    if (fd_ >= 0 && !path_.empty()) close_file(fd_);
}

std::variant<RecordingOutput, std::string> RecordingOutput::create(const std::filesystem::path& file) {
    const int fd = create_file(file);
    if (fd < 0) return "cannot create " + display_name(file) + ": " + system_reason();
    return RecordingOutput(fd, display_name(file), file);
}

RecordingOutput RecordingOutput::standard_output() { return RecordingOutput(standard_output_fd, "the standard output", {}); }

std::optional<std::string> RecordingOutput::append(std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const long written = write_some(fd_, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as failure too, as the loop would otherwise spin without progress.
        if (written <= 0) {
            // Taken before the cut, whose own system call may change errno.
            std::string reason = written == 0 ? "nothing more could be written" : system_reason();
            keep_whole_rows(text.substr(0, done));
            return reason;
        }
        done += static_cast<std::size_t>(written);
    }
    length_ += static_cast<long long>(text.size());
    return std::nullopt;
}

void RecordingOutput::keep_whole_rows(std::string_view written) {
    // With "1,2\n3,4\n5," written, the last newline is at 7, so 8 bytes are kept and 2 cut.
    // Without a newline, npos + 1 wraps to 0.
    const std::size_t rows_end = written.rfind('\n') + 1;  // 0 when no row ended
    length_ += static_cast<long long>(rows_end);
    if (rows_end < written.size() && !path_.empty()) cut_back(fd_, length_);
}

bool RecordingOutput::still_in_place() const {
    if (path_.empty()) return true;
#if defined(_WIN32)
    // Windows does not let an open file's folder go.
    return true;
#else
    struct stat open_file{}, at_path{};
    if (::fstat(fd_, &open_file) != 0 || ::stat(path_.c_str(), &at_path) != 0) return false;
    // Device and inode together identify a file, so another one put at the same path does not
    // match.
    return open_file.st_dev == at_path.st_dev && open_file.st_ino == at_path.st_ino;
#endif
}

}  // namespace varnet
