// 50 animators' per-frame update (budget 50 µs): each plays a looping state with a float curve,
// a transform curve on a child and a bool transition it keeps checking.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/BenchReport.h"
#include "bench/BudgetRunner.h"
#include "platform/anim/Animator.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"

using namespace ph;
using nlohmann::json;

namespace {

// mkdtemp rewrites the X's inside tmpl, so the template must be a writable string; dir then copies
// the finished path.
std::string writeController() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ph-bench-XXXXXX").string();
    std::string dir = mkdtemp(tmpl.data());
    // nlohmann::json makes an object of a braced list whose items are all pairs led by a string,
    // and an array of any other: {{"name", "Open"}, {"type", "bool"}} is an object, {{0, 0}, {1.2,
    // 90}} an array of keys. The extra braces around a lone object keep it inside an array. The
    // benchmark sets no parameter, which keeps the animators looping in Walk.
    json doc = {{"controller", "Bench"},
                {"parameters",
                 {{{"name", "Open"}, {"type", "bool"}},
                  {{"name", "Speed"}, {"type", "float"}},
                  {{"name", "Pick"}, {"type", "trigger"}},
                  {{"name", "PushValue"}, {"type", "float"}}}},
                {"layers",
                 {{{"name", "Base"},
                   {"default", "Walk"},
                   {"anyState", {{{"to", "Pick"}, {"conditions", {{{"param", "Pick"}}}}}}},
                   {"states",
                    {{{"name", "Walk"},
                      {"length", 1.2},
                      {"loop", true},
                      {"curves", {{"PushValue", {{0, 0}, {0.6, 1}, {1.2, 0}}}}},
                      {"transforms", {{{"path", "Wing"}, {"rotation", {{"y", {{0, 0}, {1.2, 90}}}}}}}},
                      {"transitions",
                       {{{"to", "Open"}, {"conditions", {{{"param", "Open"}}, {{"param", "Speed"}, {"op", "greater"}, {"value", 0.5}}}}}}}},
                     {{"name", "Open"}, {"length", 1.0}},
                     {{"name", "Pick"}, {"length", 0.5}}}}},
                  {{"name", "Carry"}, {"weight", 0.5}, {"states", {{{"name", "Hold"}, {"loop", true}}}}}}}};
    std::filesystem::create_directories(dir + "/controllers");
    std::ofstream(dir + "/controllers/bench.json") << doc.dump();
    return dir;
}

void BM_Animators50(benchmark::State& state) {
    World w;
    std::vector<GameObject*> objects;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = w.createObject("Character" + std::to_string(i));
        // The name must match the "Wing" path in the controller's transforms.
        w.createObject("Wing", &o.transform());
        auto& a = o.addComponent<Animator>();
        a.setController(AssetRef<AnimatorController>("controllers/bench.json"));
        objects.push_back(&o);
    }
    auto& sys = w.system<AnimatorSystem>();
    // One untimed update first, so work done just once stays out of the measured loop.
    sys.frameUpdate(w, 1.0f / 60);
    for (auto _ : state) sys.frameUpdate(w, 1.0f / 60);
}
BENCHMARK(BM_Animators50);

}  // namespace

int main(int argc, char** argv) {
    // Set before the runs, because "controllers/bench.json" is relative to this root.
    setContentRoot(writeController());
    auto r = ph::bench::runAll(argc, argv);
    // Deletes the whole content root, so it must still be the temporary directory made above.
    std::filesystem::remove_all(contentRoot());
    // Nanoseconds become microseconds: 42000 ns is reported as 42.00 us, within the 50.
    ph::bench::reportBudget("anim.animators50_frame", r.ns("BM_Animators50") / 1000.0, "us", 50);
    return 0;
}
