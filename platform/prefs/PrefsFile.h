// The store's file format, apart from any file system access so it can be tested and fuzzed:
//
//   {"version": 1,
//    "values": {"Cash": {"int": 1500}, "Sensitivity": {"float": 0.2}, "Name": {"string": "x"}}}
//
// Each value keeps its kind, so an int 3 and a float 3.0 stay distinct. Floats that JSON has no
// number for are the strings "nan", "inf" and "-inf".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace ph {

using PrefValue = std::variant<int32_t, float, std::string>;
using PrefValues = std::map<std::string, PrefValue, std::less<>>;

// Same kind and the same bits (a NaN equals itself, 0.0 and -0.0 differ).
bool samePrefValue(const PrefValue& a, const PrefValue& b);

class PrefsFile {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kFileName = "prefs.json";
    // Store files are a few kilobytes; anything larger than this is not read, so nothing larger
    // is ever written either.
    static constexpr size_t kMaxFileSize = size_t(64) << 20;

    // Reads a whole file. On success `out` holds exactly the file's values. On failure `out` is
    // empty and `error` says what was wrong (with a JSON pointer where there is one) without
    // quoting any stored value. Any byte sequence is safe to pass.
    static bool parse(std::string_view bytes, PrefValues& out, std::string& error);
    // The file for `values`, compact (one line). Bytes of a key or string that are not UTF-8 are
    // written as U+FFFD.
    static std::string serialize(const PrefValues& values);

    // $PRANKHOUSE_DATA_DIR, else $XDG_DATA_HOME/prankhouse (when absolute), else
    // $HOME/.local/share/prankhouse (the password database's home when HOME is unset);
    // empty when none of them gives a folder.
    static std::string defaultFolder();
};

}  // namespace ph
