// Reading files that come from outside: content, scenarios, settings. A path may name a named
// pipe, a device or a folder (a careless copy, a hostile mod); opening one of those can block for
// ever or have effects of its own, so only regular files are ever opened, and without blocking.
#pragma once

#include <cstddef>
#include <string>

namespace ph {

// The most any one content file may hold; nothing the game ships comes near it.
constexpr size_t kMaxContentFileBytes = size_t(64) << 20;

// Whether `path` names a regular file (links followed); `why` says what it is otherwise.
bool isRegularFile(const std::string& path, std::string* why = nullptr);

// The whole of a regular file in `bytes`; false with `error` set ("cannot read the file", "not a
// regular file", "larger than 64 MB") otherwise. An interrupted call is tried again.
bool readRegularFile(const std::string& path, std::string& bytes, std::string& error,
                     size_t maxBytes = kMaxContentFileBytes);

}  // namespace ph
