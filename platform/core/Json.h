// The one place JSON text becomes a document. Scene and prefab files, scenario files, assets,
// settings and the key-value store's file all come through here, so whatever limits the
// runtime sets on what it accepts hold for every one of them.
//
// Errors read "malformed JSON at line L, column C: <reason>". They never quote the text
// itself: a store file may hold values that are nobody's business in a log.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ph {

// The document, or nullopt with `error` set.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error);

// Reads a whole file and parses it; "cannot read the file" when it cannot be opened.
std::optional<nlohmann::json> loadJsonFile(const std::string& path, std::string& error);

}  // namespace ph
