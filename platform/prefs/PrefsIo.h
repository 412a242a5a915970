// The system calls the store reads its file with. Tests replace them to make a read fail the way
// a failing card, a process out of file descriptors or a signal would; nothing else touches them.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace ph {

struct PrefsIo {
    int (*open)(const char* path, int flags);
    ssize_t (*read)(int fd, void* buffer, size_t size);
};

// The calls in use (the system's own unless a test has replaced them).
PrefsIo& prefsIo();

}  // namespace ph
