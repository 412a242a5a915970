// What scenarios see of the store, and how they seed it.
//
//   prefs.int:KEY, prefs.float:KEY, prefs.string:KEY   the stored value, or none when the key
//                                                      was never written or holds another kind
//                                                      (so "stored 0" and "never written" differ)
//   "prefs": {"CurrentLevel": 3, "Sensitivity": {"float": 0.5}, "Name": "x"}
//       seeds a fresh memory store: whole numbers are ints, strings are strings, and the
//       {"int": n} / {"float": x} / {"string": s} forms of the store file also work. A bare
//       number with a fraction is refused: 1.0 and 1 would read as different kinds.
//   {"do": "prefs-file"}                               switches to the file store of the data
//                                                      folder (tests that restart the program)
#include <nlohmann/json.hpp>

#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/core/Probes.h"

namespace ph {

namespace {

using nlohmann::json;

template <class T> ProbeResult stored(std::string_view key) {
    std::string k(key);
    if (!Prefs::hasKey(k)) return json(nullptr);
    // A sentinel pair tells "holds another kind" from a stored value equal to one default.
    if constexpr (std::is_same_v<T, int>) {
        int a = Prefs::getInt(k, 0), b = Prefs::getInt(k, 1);
        return a == b ? json(a) : json(nullptr);
    } else if constexpr (std::is_same_v<T, float>) {
        float a = Prefs::getFloat(k, 0.0f), b = Prefs::getFloat(k, 1.0f);
        return a == b || (a != a && b != b) ? json(double(a)) : json(nullptr);
    } else {
        std::string a = Prefs::getString(k, ""), b = Prefs::getString(k, "-");
        return a == b ? json(a) : json(nullptr);
    }
}

bool seed(StepContext& ctx) {
    json values = json::object();
    for (auto& [key, v] : ctx.step.items()) {
        if (v.is_number_integer()) values[key] = {{"int", v}};
        else if (v.is_string()) values[key] = {{"string", v}};
        else if (v.is_object()) values[key] = v;
        else if (v.is_number_float()) {
            ctx.error = "\"" + key + "\": write {\"float\": x} for a float (a bare number with a fraction is ambiguous)";
            return false;
        } else {
            ctx.error = "\"" + key + "\": expected a whole number, a string or {\"float\": x}";
            return false;
        }
    }
    json doc = {{"version", PrefsFile::kVersion}, {"values", values}};
    PrefValues parsed;
    std::string error;
    if (!PrefsFile::parse(doc.dump(-1, ' ', false, json::error_handler_t::replace), parsed, error)) {
        ctx.error = error;
        return false;
    }
    Prefs::useMemoryBackend();
    for (auto& [key, v] : parsed) {
        if (const int32_t* i = std::get_if<int32_t>(&v)) Prefs::setInt(key, *i);
        else if (const float* f = std::get_if<float>(&v)) Prefs::setFloat(key, *f);
        else Prefs::setString(key, std::get<std::string>(v));
    }
    return true;
}

const bool registered = [] {
    Probes::addGlobal("prefs.int:", [](World&, std::string_view key) { return stored<int>(key); });
    Probes::addGlobal("prefs.float:", [](World&, std::string_view key) { return stored<float>(key); });
    Probes::addGlobal("prefs.string:", [](World&, std::string_view key) { return stored<std::string>(key); });
    // The runner calls these before the scene loads: every scenario starts from an empty
    // memory store, then takes the scenario's "prefs".
    ScenarioSteps::add("__prefs-reset", [](StepContext&) {
        Prefs::useMemoryBackend();
        return true;
    });
    ScenarioSteps::add("__prefs-seed", seed);
    // {"do": "prefs-file"}: from here on the run uses the file store in the data folder
    // ($PRANKHOUSE_DATA_DIR), so two runs of the program can show what survives a restart.
    ScenarioSteps::add("prefs-file", [](StepContext&) {
        Prefs::useFileBackend();
        return true;
    });
    return true;
}();

}  // namespace

}  // namespace ph
