/*
 * Loads scenes by name and swaps them in at the end of a frame. A request joins a queue, its file
 * is read and checked on a worker thread or, in the between-frames mode, on the thread that calls
 * endOfFrame, and endOfFrame then builds the objects and replaces the active scene. Requests share
 * the queue m_ops, and one is taken off it per frame at most. A failed load leaves the current
 * scene in place and marks its operation both failed and done.
 */
#include "platform/content/SceneManager.h"

#include <chrono>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace ph {

PH_AUTO_SYSTEM(SceneManager);

namespace {
bool g_readBetweenFrames = false;
}

void SceneManager::setReadBetweenFrames(bool on) { g_readBetweenFrames = on; }

namespace {
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// Writes its results only into op, and sets m_ready last because endOfFrame takes that flag to
// mean the other fields are filled.
void SceneManager::read(SceneLoadOperation& op) {
    const auto start = std::chrono::steady_clock::now();
    op.m_progress = 0.1f;
    std::vector<std::string> errors;
    auto prepared = SceneLoader::prepare(op.m_path, errors);
    op.m_prepared = std::move(prepared);
    op.m_errors = std::move(errors);
    op.m_readMs = msSince(start);
    op.m_progress = 0.9f;
    op.m_ready = true;
}

// A std::thread destroyed while joinable ends the program, and a running worker still writes into
// its operation.
SceneManager::~SceneManager() {
    for (auto& op : m_ops)
        if (op->m_worker.joinable()) op->m_worker.join();
}

SceneManager& SceneManager::get() { return World::current().system<SceneManager>(); }

std::string SceneManager::pathOf(const std::string& name) const {
    if (auto it = m_map.find(name); it != m_map.end()) return it->second;
    return contentRoot() + "/scenes/" + name + ".json";
}

static bool validSceneName(const std::string& name) {
    // A name, not a path: it must not reach outside the scenes folder.
    if (name.empty() || name.size() > 128) return false;
    // The cast matters: isalnum is undefined for negative char values. Dots and slashes fail, so
    // "../x" is rejected.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) return false;
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_name = name;
    if (World* w = World::currentOrNull()) op->m_askedInFrame = w->time().frameCount;
    // Names in m_map skip the character check. A rejected name still becomes a ready operation
    // without a scene, so endOfFrame reports it like a failed read.
    if (!m_map.count(name) && !validSceneName(name)) {
        op->m_errors.push_back("cannot load scene \"" + name + "\": not a scene name");
        op->m_ready = true;
        m_ops.push_back(op);
        return op;
    }
    op->m_path = pathOf(name);
    types();  // the registry is finished on the main thread; the worker only reads it
    ProjectSettings::get().ensureLoaded();
    if (!g_readBetweenFrames) {
        // The raw pointer stays valid if the caller drops its handle: m_ops owns the operation
        // until the worker is joined.
        SceneLoadOperation* raw = op.get();
        op->m_worker = std::thread([raw] { read(*raw); });
    }
    m_ops.push_back(op);
    return op;
}

// Bypasses the queue, so loads already pending there can still replace this scene later.
bool SceneManager::loadNow(const std::string& name, std::vector<std::string>& errors) {
    std::string path = pathOf(name);
    if (!m_map.count(name) && !validSceneName(name)) {
        errors.push_back("cannot load scene \"" + name + "\": not a scene name");
        return false;
    }
    return SceneLoader::loadNow(World::current(), path, errors);
}

// Leaves the operations queued; endOfFrame still does the replacing.
void SceneManager::finishReading() {
    for (auto& op : m_ops) {
        if (op->m_worker.joinable()) op->m_worker.join();
        else if (!op->m_ready) read(*op);
    }
}

void SceneManager::endOfFrame(World& w) {
    // Read between frames: each load asked for before this frame is read now, and replaces
    // the scene at the end of the next frame.
    bool readNow = false;
    // Asked for in frame 10, a load is read at the end of 11 and can replace the scene at the end
    // of 12.
    for (auto& op : m_ops)
        if (!op->m_ready && !op->m_worker.joinable() && op->m_askedInFrame < w.time().frameCount) {
            read(*op);
            readNow = true;
        }
    if (readNow) return;
    // The first finished load of this frame replaces the scene; later ones wait a frame.
    if (m_hold) return;
    for (size_t i = 0; i < m_ops.size(); ++i) {
        // This copy keeps the operation alive after the erase below.
        auto op = m_ops[i];
        if (!op->m_ready || op->m_askedInFrame == w.time().frameCount) continue;
        if (op->m_worker.joinable()) op->m_worker.join();
        m_ops.erase(m_ops.begin() + long(i));
        if (!op->m_prepared) {
            for (auto& e : op->m_errors) Log::error(e);
            Log::error("scene \"", op->m_name, "\" was not loaded; the current scene stays");
            op->m_failed = true;
            op->m_done = true;
            return;
        }
        const auto buildStart = std::chrono::steady_clock::now();
        auto scene = SceneLoader::build(w, *op->m_prepared);
        // Collected after build, which sets built, and before m_prepared is released.
        std::vector<GameObject*> persistent;
        for (auto& r : op->m_prepared->roots)
            if (r->dontDestroyOnLoad && r->built) persistent.push_back(r->built);
        w.replaceActiveScene(std::move(scene));
        for (GameObject* o : persistent) w.setDontDestroyOnLoad(*o);
        // Leaves out the frames spent waiting: 40 ms of reading and 5 ms of building and replacing
        // give 45.
        m_lastLoadMs = op->m_readMs + msSince(buildStart);
        op->m_prepared.reset();
        op->m_progress = 1.0f;
        op->m_done = true;
        return;
    }
}

}  // namespace ph
