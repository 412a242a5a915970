/*
 * Reads a whole regular file into a string and refuses other kinds of path with a short reason.
 * The path is checked by name first, the opened descriptor is checked again, and the bytes then
 * arrive in chunks under a size cap. Every failure leaves the output empty, so a caller never gets
 * part of a file.
 */
#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ph {

namespace {

std::string whatItIs(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "a folder, not a file";
    if (S_ISFIFO(st.st_mode)) return "a named pipe, not a regular file";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a regular file";
    if (S_ISSOCK(st.st_mode)) return "a socket, not a regular file";
    return "not a regular file";
}

// The shift divides by 1048576 and rounds down: 67108864 gives "64 MB", while a cap under 1048576
// bytes gives "0 MB".
std::string megabytes(size_t n) { return std::to_string(n >> 20) + " MB"; }

}  // namespace

bool isRegularFile(const std::string& path, std::string* why) {
    struct stat st {};
    int rc;
    do rc = ::stat(path.c_str(), &st);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (why) *why = "cannot read the file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        if (why) *why = whatItIs(st);
        return false;
    }
    return true;
}

bool readRegularFile(const std::string& path, std::string& bytes, std::string& error, size_t maxBytes) {
    bytes.clear();
    // Look before opening, then open without blocking and look again at what was opened, should
    // something else have taken its place meanwhile.
    if (!isRegularFile(path, &error)) return false;
    int fd;
    // O_NONBLOCK keeps the open from waiting for a writer on a pipe, and O_NOCTTY keeps a terminal
    // from becoming the process's controlling one.
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = "cannot read the file";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISREG(st.st_mode) ? "cannot read the file" : whatItIs(st);
        ::close(fd);
        return false;
    }
    // Tested before the reserve, so an oversized file costs no allocation. A file of exactly
    // maxBytes passes.
    if (st.st_size > 0 && size_t(st.st_size) > maxBytes) {
        error = "larger than " + megabytes(maxBytes);
        ::close(fd);
        return false;
    }
    if (st.st_size > 0) bytes.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read the file";
            bytes.clear();
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // The chunk goes in before the cap is tested, so bytes can briefly exceed maxBytes by up
        // to 65536.
        bytes.append(buf, size_t(n));
        // The file may grow while it is read.
        if (bytes.size() > maxBytes) {
            error = "larger than " + megabytes(maxBytes);
            bytes.clear();
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

}  // namespace ph
