// How asset files are read: loadAssetJson parses the file (through the one JSON parser) and
// hands the document to the asset's reader; AssetReader walks a document with a JSON pointer
// and collects "file:/pointer: message" errors. Controllers, clips, timelines, materials and
// meshes share both.
#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/core/Json.h"
#include "platform/core/Registry.h"

namespace ph {

// Walks a document with a JSON pointer, collecting errors; every check returns whether it passed.
struct AssetReader {
    CheckContext ctx;
    bool ok = true;

    void fail(const std::string& msg) {
        ctx.fail(msg);
        ok = false;
    }
    template <class F> void at(const std::string& key, F&& f) {
        const size_t saved = ctx.pointer.size();
        ctx.pointer.push_back('/');
        ctx.pointer.append(CheckContext::escapePointer(key));
        f();
        ctx.pointer.resize(saved);
    }
    void failAt(const std::string& key, const std::string& msg) {
        at(key, [&] { fail(msg); });
    }
    void onlyKeys(const json& obj, std::initializer_list<const char*> keys, const char* what) {
        for (auto& [k, v] : obj.items()) {
            bool known = false;
            for (const char* allowed : keys) known |= k == allowed;
            if (!known) failAt(k, "unknown key \"" + k + "\" in " + what);
        }
    }
    bool isObject(const json& j, const char* what) {
        if (j.is_object()) return true;
        fail(std::string("expected ") + what + ", got " + jsonPreview(j));
        return false;
    }
    std::string string(const json& obj, const char* key, bool required, const std::string& fallback = {}) {
        if (!obj.contains(key)) {
            if (required) fail(std::string("missing \"") + key + "\"");
            return fallback;
        }
        if (!obj[key].is_string()) {
            failAt(key, "expected a string, got " + jsonPreview(obj[key]));
            return fallback;
        }
        return obj[key].get<std::string>();
    }
    float number(const json& obj, const char* key, float fallback) {
        if (!obj.contains(key)) return fallback;
        const json& v = obj[key];
        if (!fitsFloat(v)) {
            failAt(key, "expected a number within a float's range, got " + jsonPreview(v));
            return fallback;
        }
        return v.get<float>();
    }
    bool boolean(const json& obj, const char* key, bool fallback) {
        if (!obj.contains(key)) return fallback;
        if (!obj[key].is_boolean()) {
            failAt(key, "expected a boolean, got " + jsonPreview(obj[key]));
            return fallback;
        }
        return obj[key].get<bool>();
    }
    const json* array(const json& obj, const char* key) {
        if (!obj.contains(key)) return nullptr;
        if (!obj[key].is_array()) {
            failAt(key, "expected an array, got " + jsonPreview(obj[key]));
            return nullptr;
        }
        return &obj[key];
    }
    // A curve whose key times are neither negative nor past the motion's end.
    Curve curve(const json& j, float length) {
        if (!codecOf<Curve>().check(j, ctx)) {
            ok = false;
            return {};
        }
        Curve c;
        ReadContext rc;
        codecOf<Curve>().read(j, &c, rc);
        if (c.empty()) fail("a curve needs at least one key");
        for (size_t i = 0; i < c.keys().size(); ++i) {
            float t = c.keys()[i].time;
            if (!std::isfinite(t) || t < 0 || t > length + 1e-4f)
                failAt(std::to_string(i), "key time " + std::to_string(t) + " is outside the motion (0.." +
                                              std::to_string(length) + " s)");
        }
        return c;
    }
};

// Reads an asset file and builds the asset with `parse(doc, absPath, errors)`; null with
// `error` set (every error, joined by "; ") when the file is unreadable or the asset is bad.
template <class T, class Parse>
std::shared_ptr<T> loadAssetJson(const std::string& absPath, std::string& error, Parse&& parse) {
    std::optional<json> doc = loadJsonFile(absPath, error);
    if (!doc) {
        error = absPath + ":" + error;
        return nullptr;
    }
    std::vector<std::string> errors;
    std::shared_ptr<T> asset = parse(*doc, absPath, errors);
    if (!asset) {
        error.clear();
        for (auto& e : errors) error += (error.empty() ? "" : "; ") + e;
        if (error.empty()) error = "invalid " + absPath;
    }
    return asset;
}

}  // namespace ph
