// The window client's frame on this machine's renderer (Mesa's llvmpipe when offscreen): the
// largest scene at 1280 x 720 with its HUD, each frame simulated, drawn, swapped and finished.
// Prints the median and 99th percentile of 600 frames, the draw calls and triangles of a frame,
// the time from start to the first frame on screen and the resident memory; and, as this run's
// yardstick, what a view of the sky alone costs in the same window.
//
//   bench_RenderBench [--scene NAME] [--frames N] [--size WxH]
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchReport.h"
#include "bench/BudgetRunner.h"
#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/core/Settings.h"
#include "platform/gfx/Camera.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Client.h"
#include "platform/render/Gl.h"
#include "platform/render/SceneRenderer.h"

using namespace ph;
namespace fs = std::filesystem;

namespace {

// Seconds since this process was started by the system (dynamic loading included).
double secondsSinceStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::stoull(field);
    std::ifstream up("/proc/uptime");
    double uptime = 0;
    up >> uptime;
    return uptime - double(start) / double(sysconf(_SC_CLK_TCK));
}

// Processor time of every thread of the process (the renderer's workers included), seconds.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The scene with the most objects once loaded (prefabs and all) among content/scenes.
std::string largestScene() {
    std::string best;
    size_t bestCount = 0;
    for (auto& e : fs::directory_iterator(fs::path(contentRoot()) / "scenes")) {
        if (e.path().extension() != ".json") continue;
        World world;
        std::vector<std::string> errors;
        if (!SceneLoader::loadNow(world, e.path().string(), errors)) continue;
        size_t count = 0;
        world.forEachObject([&](GameObject&) { ++count; });
        if (count > bestCount) {
            bestCount = count;
            best = e.path().stem().string();
        }
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const double beforeMain = secondsSinceStart();
    std::string scene;
    int frames = 600, width = 1280, height = 720;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--scene") scene = argv[++i];
        else if (std::string(argv[i]) == "--frames") frames = std::max(10, std::atoi(argv[++i]));
        else if (std::string(argv[i]) == "--size") std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    Prefs::useMemoryBackend();
    if (scene.empty()) scene = largestScene();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // From here on as the program starts the game: window, scene, first frame. Choosing the
    // scene above is the benchmark's own business and does not count.
    const auto start = std::chrono::steady_clock::now();

    WindowOptions wo;
    wo.vsync = false;  // the frame's own cost, not the screen's rate
    wo.width = width;
    wo.height = height;
    std::string why;
    auto client = Client::open(wo, why);
    if (!client) {
        std::printf("render bench: no GL ES 3.0 context (%s); nothing measured\n", why.c_str());
        return 0;
    }
    World world;
    std::vector<std::string> errors;
    const auto loadStart = std::chrono::steady_clock::now();
    if (!SceneLoader::loadNow(world, (fs::path(contentRoot()) / "scenes" / (scene + ".json")).string(), errors)) {
        for (auto& e : errors) std::printf("%s\n", e.c_str());
        return 1;
    }
    const double loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
    int w = 0, h = 0;
    client->window().drawableSize(w, h);
    Input::setScreenSize({float(w), float(h)});
    auto frame = [&](World& wld) {
        wld.tick(1.0 / 60.0);
        client->draw(wld, FrameTarget{0, w, h});
        client->window().swap();
        glFinish();
    };
    frame(world);
    const double first = beforeMain + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Wall time per frame, sorted, and processor time per frame over all threads.
    RenderStats worst;
    auto measure = [&](World& wld, int n, std::vector<double>& ms) {
        ms.clear();
        const double cpu0 = cpuSeconds();
        for (int i = 0; i < n; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            frame(wld);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            const RenderStats& s = client->context().stats();
            if (&wld == &world && s.drawCalls > worst.drawCalls) worst = s;
        }
        std::sort(ms.begin(), ms.end());
        return (cpuSeconds() - cpu0) * 1000.0 / n;
    };
    // The player turns slowly the whole time, so every direction of the house is drawn.
    Input::setLookDelta({3, 0});
    std::vector<double> ms;
    const double cpuMs = measure(world, frames, ms);
    double median = ms[ms.size() / 2];
    double p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    const SceneRenderer::FrameInfo info = client->scene().frameInfo();

    // This run's yardstick: the same window showing nothing but the sky. The machine's load
    // moves both alike, so the ratio says what the scene costs whatever else runs.
    Input::setLookDelta({0, 0});
    World empty;
    empty.createObject("Camera").addComponent<Camera>();
    std::vector<double> emptyMs;
    const double emptyCpuMs = measure(empty, std::min(frames, 200), emptyMs);
    const double emptyMedian = emptyMs[emptyMs.size() / 2];

    std::printf("render bench: scene %s at %d x %d, %d frames on %s\n", scene.c_str(), w, h, frames,
                client->window().description().c_str());
    std::printf("render bench: scene %s loaded in %.1f ms\n", scene.c_str(), loadMs);
    std::printf("render bench: %.1f ms of processor time a frame over all threads\n", cpuMs);
    std::printf("render bench: busiest frame %d draw calls, %lld triangles\n", worst.drawCalls,
                static_cast<long long>(worst.triangles));
    std::printf("render bench: %d renderers, %d of them merged in %d buffers, %d culled in the last frame\n",
                info.renderers, info.staticRenderers, info.staticBatches, info.culled);
    std::printf("render bench: the sky alone in this run: median %.1f ms, %.1f ms of processor time a frame; "
                "the scene costs %.1f times its processor time (median %.1f times)\n",
                emptyMedian, emptyCpuMs, emptyCpuMs > 0 ? cpuMs / emptyCpuMs : 0.0, emptyMedian > 0 ? median / emptyMedian : 0.0);
    bench::reportBudget("render_frame_median", median, "ms", 16.7);
    bench::reportBudget("render_frame_p99", p99, "ms", 25);
    bench::reportBudget("render_draw_calls", worst.drawCalls, "calls", 150);
    bench::reportBudget("render_first_frame", first, "s", 1.0);
    bench::reportBudget("render_memory", bench::residentMegabytes(), "MB", 300);
    return 0;
}
