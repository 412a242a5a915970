// Any bytes as a store file: the reader must never crash, and whatever it accepts must write
// out and read back as the same values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/prefs/PrefsFile.h"

using namespace ph;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrefValues values;
    std::string error;
    if (!PrefsFile::parse(std::string_view(reinterpret_cast<const char*>(data), size), values, error)) {
        if (error.empty() || !values.empty()) std::abort();
        return 0;
    }
    PrefValues back;
    if (!PrefsFile::parse(PrefsFile::serialize(values), back, error)) std::abort();
    if (back.size() != values.size()) std::abort();
    for (auto& [key, v] : values) {
        auto it = back.find(key);
        if (it == back.end()) std::abort();
        const float* f = std::get_if<float>(&v);
        if (f && std::isnan(*f)) {
            const float* g = std::get_if<float>(&it->second);
            if (!g || !std::isnan(*g)) std::abort();
        } else if (!samePrefValue(v, it->second)) {
            std::abort();
        }
    }
    return 0;
}
