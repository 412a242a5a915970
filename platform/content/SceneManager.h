// Scene loading by name. Reading, parsing and checking run on a worker thread while frames go
// on; the new scene replaces the current one at the end of the frame in which it is ready.
// Where there are no threads to be had (a web page), the reading runs between two frames
// instead: at the end of the frame after the one that asked, so the loading screen has been
// drawn once, and the scene replaces the current one a frame later.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/SceneLoader.h"
#include "platform/core/World.h"

namespace ph {

class SceneLoadOperation {
public:
    // 0..1: reading and parsing reach 0.9, the replacement at the end of a frame gives 1.
    float progress() const { return m_progress.load(); }
    bool isDone() const { return m_done.load(); }
    bool failed() const { return m_failed.load(); }
    const std::string& sceneName() const { return m_name; }

private:
    friend class SceneManager;
    std::string m_name, m_path;
    std::atomic<float> m_progress{0};
    std::atomic<bool> m_ready{false}, m_done{false}, m_failed{false};
    // The frame the load was asked for in: it replaces the scene at the end of a later frame
    // only, however fast the worker reads, so a load takes the same frames on every machine.
    uint64_t m_askedInFrame = 0;
    std::unique_ptr<PreparedScene> m_prepared;  // written by the worker before m_ready
    std::vector<std::string> m_errors;
    std::thread m_worker;
    double m_readMs = 0;          // how long reading and parsing took
};

class SceneManager final : public System {
public:
    ~SceneManager() override;
    static SceneManager& get();  // of the current world

    // Begins loading scene `name` (content/scenes/<name>.json unless mapped).
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& name);
    // Maps a scene name to a file (scenarios map names to fixtures).
    void mapScene(const std::string& name, const std::string& path) { m_map[name] = path; }
    std::string pathOf(const std::string& name) const;
    // Loads at once, replacing the active scene now (start-up, tests).
    bool loadNow(const std::string& name, std::vector<std::string>& errors);

    void endOfFrame(World& w) override;
    int order() const override { return SystemOrder::SceneManager; }
    size_t pendingLoads() const { return m_ops.size(); }
    // Milliseconds the last scene that replaced the current one took to read, parse and build
    // (not the frames it waited for); -1 before any ("scene.loadMs").
    double lastLoadMs() const { return m_lastLoadMs; }
    // Waits until every pending load has been read and parsed (it is still swapped in at the
    // end of a frame). Scenario runs call it before each frame, so a load takes the same frames
    // on a fast machine and a slow one.
    void finishReading();
    // While held, loads that have been read wait at 0.9 instead of replacing the scene (tests
    // and screenshots of a loading screen); releasing lets the next end of frame swap.
    void holdLoads(bool hold) { m_hold = hold; }

    // Reads scenes between frames on the main thread instead of on a worker (for every world
    // from now on).
    static void setReadBetweenFrames(bool on);

private:
    static void read(SceneLoadOperation& op);
    std::map<std::string, std::string> m_map;
    std::vector<std::shared_ptr<SceneLoadOperation>> m_ops;
    bool m_hold = false;
    double m_lastLoadMs = -1;
};

}  // namespace ph
