#include "platform/core/Json.h"

#include <fstream>
#include <sstream>

namespace ph {

namespace {

// nlohmann's reason without its prefix ("[json.exception...] parse error at ...: ") and
// without the bytes it last read.
std::string reasonOf(const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
    else if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
    if (auto pos = what.find("; last read"); pos != std::string::npos) what.erase(pos);
    return what;
}

}  // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, std::string& error) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        size_t byte = e.byte == 0 ? 0 : e.byte - 1;
        size_t line = 1, col = 1;
        for (size_t i = 0; i < byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        error = "malformed JSON at line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + reasonOf(e);
    } catch (const nlohmann::json::exception&) {
        // The only other failure while parsing: a number too large for a double.
        error = "malformed JSON: a number out of range";
    }
    return std::nullopt;
}

std::optional<nlohmann::json> loadJsonFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseJson(ss.str(), error);
}

}  // namespace ph
