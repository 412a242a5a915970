// Asset references (clips, sprites, controllers, timelines, ...) and the asset cache.
//
// A module gives an asset type T its loader by specialising AssetTraits<T>:
//   template <> struct ph::AssetTraits<AudioClip> {
//       static constexpr const char* kind = "clip";
//       // Loads from an absolute path; null with `error` set on failure.
//       static std::shared_ptr<AudioClip> load(const std::string& absPath, std::string& error);
//   };
// A field of type AssetRef<T> is then written in content as a path relative to content/.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace ph {

template <class T> struct AssetTraits;

// Joins `relative` to the content root; nullopt (with `error`) for absolute paths, "..",
// or anything that would leave the content folder, links included.
std::optional<std::string> resolveContentPath(const std::string& relative, std::string* error = nullptr);

class AssetCache {
public:
    template <class T>
    static std::shared_ptr<const T> load(const std::string& relative, std::string* errorOut = nullptr) {
        std::string error;
        auto abs = resolveContentPath(relative, &error);
        if (!abs) {
            if (errorOut) *errorOut = error;
            return nullptr;
        }
        std::lock_guard lock(mutex());
        auto& cache = storage<T>();
        if (auto it = cache.find(*abs); it != cache.end()) return it->second;
        std::shared_ptr<T> asset = AssetTraits<T>::load(*abs, error);
        if (!asset) {
            if (errorOut) *errorOut = relative + ": " + error;
            return nullptr;
        }
        cache[*abs] = asset;
        return asset;
    }
    template <class T> static void clear() {
        std::lock_guard lock(mutex());
        storage<T>().clear();
    }

private:
    static std::recursive_mutex& mutex();
    template <class T> static std::map<std::string, std::shared_ptr<const T>>& storage() {
        static std::map<std::string, std::shared_ptr<const T>> s;
        return s;
    }
};

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    explicit AssetRef(std::string path) : m_path(std::move(path)) {}
    const std::string& path() const { return m_path; }
    bool empty() const { return m_path.empty(); }
    // Loads on first use; null (with one logged error) when the file cannot be loaded.
    const T* get() const {
        if (m_path.empty()) return nullptr;
        if (!m_loaded) {
            m_loaded = true;
            std::string error;
            m_asset = AssetCache::load<T>(m_path, &error);
            if (!m_asset) Log::error("cannot load ", AssetTraits<T>::kind, " ", error);
        }
        return m_asset.get();
    }
    std::shared_ptr<const T> shared() const {
        get();
        return m_asset;
    }
    const T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const AssetRef& o) const { return m_path == o.m_path; }

private:
    std::string m_path;
    mutable bool m_loaded = false;
    mutable std::shared_ptr<const T> m_asset;
};

class AssetCodecBase : public Codec {
public:
    explicit AssetCodecBase(std::string kind) : m_kind(std::move(kind)) {}
    std::string expected() const override { return "a " + m_kind + " path relative to content/ (or null)"; }
    // Checks that the path is a string inside content/ naming an existing file.
    bool check(const json& j, CheckContext& c) const override;
protected:
    std::string m_kind;
};

template <class T>
struct CodecFor<AssetRef<T>> : AssetCodecBase {
    CodecFor() : AssetCodecBase(AssetTraits<T>::kind) {}
    void read(const json& j, void* d, ReadContext&) const override {
        *static_cast<AssetRef<T>*>(d) = j.is_string() ? AssetRef<T>(j.get<std::string>()) : AssetRef<T>();
    }
    json write(const void* s) const override {
        auto& r = *static_cast<const AssetRef<T>*>(s);
        return r.empty() ? json(nullptr) : json(r.path());
    }
    void copy(const void* s, void* d, const RemapContext&) const override {
        *static_cast<AssetRef<T>*>(d) = *static_cast<const AssetRef<T>*>(s);
    }
};

// Operations may take assets as arguments; content names them by kind and path:
//   {"target": "#slot", "component": "ItemUI", "call": "AddSprite", "arg": {"sprite": "sprites/key.png"}}
// The path is checked at load like an asset field's, and "arg": null passes no asset.
namespace detail {
template <class T> struct ParamTraits<AssetRef<T>> {
    static ParamInfo info() {
        ParamInfo p{ValueKind::Asset};
        p.assetKind = AssetTraits<T>::kind;
        p.assetCodec = &codecOf<AssetRef<T>>();
        return p;
    }
    static AssetRef<T> get(const Value& v) {
        std::string path = v.asAssetPath();
        return path.empty() ? AssetRef<T>() : AssetRef<T>(std::move(path));
    }
};
template <class T> struct ParamTraits<const AssetRef<T>&> : ParamTraits<AssetRef<T>> {};
}  // namespace detail

// Content files other than scenes and prefabs (controllers, timelines, navigation settings)
// register a validator, so `prankhouse check` covers them. A file is of a kind when its top
// level object has the kind's key ("controller": ..., "timeline": ...).
struct AssetKind {
    std::string key;
    // Appends errors "file:pointer: message"; `file` is the path shown in messages.
    std::function<void(const json& doc, const std::string& file, std::vector<std::string>& errors)> validate;
};

class AssetKinds {
public:
    static void add(AssetKind kind);
    static const AssetKind* detect(const json& doc);
};

// Registers an asset kind from a static initialiser: PH_ASSET_KIND("controller", fn);
#define PH_ASSET_KIND(KEY, FN) \
    static const bool PH_CONCAT(ph_asset_kind_, __LINE__) = (::ph::AssetKinds::add({KEY, FN}), true)

}  // namespace ph
