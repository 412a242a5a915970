#include "platform/content/Assets.h"

#include <mutex>
#include <system_error>
#include <unordered_map>

#include "platform/core/Settings.h"

namespace ph {

namespace fs = std::filesystem;

// Recursive because the cache holds it while an asset's loader runs, and that loader may load
// further assets on the same thread.
std::recursive_mutex& AssetCache::mutex() {
    static std::recursive_mutex m;
    return m;
}

std::optional<std::string> resolveContentPath(const std::string& relative, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (relative.empty()) return fail("empty path");
    if (relative.find('\0') != std::string::npos) return fail("path contains a NUL character");
    fs::path rel(relative);
    if (rel.is_absolute() || relative[0] == '/' || relative[0] == '\\') return fail("absolute paths are not allowed: " + relative);
    for (auto& part : rel)
        if (part == "..") return fail("paths may not leave content/: " + relative);
    // A scene names the same few hundred files thousands of times, and resolving one asks the
    // file system about every folder on the way (on a web page's file system, slowly). What a
    // path resolved to is kept while the content folder stays the same; a path that failed is
    // asked again.
    static std::mutex mutex;
    static std::string cachedRoot, canonicalRoot;
    static std::unordered_map<std::string, std::string> resolved;
    std::unique_lock lock(mutex);
    if (cachedRoot != contentRoot()) {
        std::error_code ec;
        fs::path root = fs::weakly_canonical(fs::path(contentRoot()), ec);
        if (ec) return fail("content folder not found: " + contentRoot());
        cachedRoot = contentRoot();
        canonicalRoot = root.lexically_normal().string();
        resolved.clear();
    }
    if (auto it = resolved.find(relative); it != resolved.end()) return it->second;
    const std::string r = canonicalRoot;
    lock.unlock();
    // The folder, which a scene's other files share, is resolved once; then only the file's own
    // name is asked about, and followed only when it is a link.
    fs::path full;
    std::error_code ec;
    if (rel.has_parent_path() && rel.parent_path() != rel) {
        auto folder = resolveContentPath(rel.parent_path().string(), error);
        if (!folder) return std::nullopt;
        full = fs::path(*folder) / rel.filename();
        // A name that is not there resolves to itself: what reads it says it is missing.
        std::error_code missing;
        if (fs::is_symlink(fs::symlink_status(full, missing))) full = fs::weakly_canonical(full, ec);
    } else {
        full = fs::weakly_canonical(fs::path(r) / rel, ec);
    }
    if (ec) return fail("cannot resolve " + relative);
    // Links out of the content folder are refused too.
    auto f = full.lexically_normal().string();
    if (f.compare(0, r.size(), r) != 0 || (f.size() > r.size() && f[r.size()] != '/'))
        return fail("path leaves content/: " + relative);
    lock.lock();
    if (cachedRoot == contentRoot() && canonicalRoot == r) resolved.emplace(relative, f);
    return f;
}

bool AssetCodecBase::check(const json& j, CheckContext& c) const {
    // Null means "no asset" and is valid; an empty string is not, as the resolver refuses it.
    if (j.is_null()) return true;
    if (!j.is_string()) {
        c.expected(expected(), j);
        return false;
    }
    std::string error;
    auto abs = resolveContentPath(j.get<std::string>(), &error);
    if (!abs) {
        c.fail(error);
        return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(*abs, ec)) {
        c.fail("missing " + m_kind + " file: " + j.get<std::string>());
        return false;
    }
    return true;
}

namespace {
std::vector<AssetKind>& kinds() {
    static std::vector<AssetKind> k;
    return k;
}
}  // namespace

void AssetKinds::add(AssetKind kind) { kinds().push_back(std::move(kind)); }

const AssetKind* AssetKinds::detect(const json& doc) {
    if (!doc.is_object()) return nullptr;
    for (auto& k : kinds())
        if (doc.contains(k.key)) return &k;
    return nullptr;
}

}  // namespace ph
