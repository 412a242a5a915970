// The one place JSON text becomes a document. Scene and prefab files, scenario files, assets,
// settings and the key-value store's file all come through here, so whatever limits the
// runtime sets on what it accepts hold for every one of them: no value nests deeper than
// kMaxJsonDepth (every reader after this one may walk a document recursively), and an object
// names each key once.
//
// An error starts with the JSON pointer of what is wrong, then says what: "/: malformed JSON at
// line L, column C: <reason>", "/objects/0/children/0/...: nested too deeply (more than 256
// levels)", "/objects/2/name: duplicate key \"name\"". Callers put the file in front
// ("file" + ":" + error). Errors never quote the text itself: a store file may hold values that
// are nobody's business in a log.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ph {

constexpr size_t kMaxJsonDepth = 256;

// The document, or nullopt with `error` set.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error);

// Reads a whole regular file (see Files.h) and parses it; "/: cannot read the file", "/: a named
// pipe, not a regular file" and the like when it cannot be read.
std::optional<nlohmann::json> loadJsonFile(const std::string& path, std::string& error);

// A value as an error line may show it: compact JSON, cut to at most `maxChars` with "..." at
// the end. It never serialises more than it shows, however large the value.
std::string jsonPreview(const nlohmann::json& j, size_t maxChars = 60);

// An object key as one step of a JSON pointer: "~" becomes "~0" and "/" becomes "~1".
std::string escapePointerToken(const std::string& key);

}  // namespace ph
