// Scenario files: drive a scene through time, act as a player or as scene content would, and
// print what is probed. Output, one line each:
//   t=2.000 print <probe> = <value>
//   t=2.000 log <line>
//   t=3.000 ok <probe> = <value>      t=3.000 FAIL <probe> = <value> (expected ...)
// and last "N passed, M failed".
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace ph {

class World;

struct ScenarioResult {
    int passed = 0;
    int failed = 0;
    bool malformed = false;  // the file or a step could not be understood; nothing (more) ran
    bool stopped = false;    // the frame hook ended the run before its last step
};

class ScenarioRunner {
public:
    explicit ScenarioRunner(std::ostream& out) : m_out(out) {}
    // The seed of the random source for scenarios that name none, in every runner of this
    // program (1 unless set: `prankhouse run` and the tests repeat). `prankhouse play` sets the
    // seed of its run here. A scenario's own "seed" always wins.
    static void setDefaultSeed(uint32_t seed);
    // Called before every frame the scenario runs, with the scenario's clock (seconds since it
    // began, the time the frames so far have reached); false ends the run there, even in the
    // middle of a step (a walk still going): a screenshot is taken at its moment, a window that
    // was closed stops the run.
    using FrameHook = std::function<bool(World&, double clock)>;
    void setFrameHook(FrameHook hook) { m_hook = std::move(hook); }

    // Asked for more steps once the scenario's own have run: the next step (run as a step of the
    // file would be, at its "at" or "frame", or at once when that has passed), or nullopt to end
    // the run. The frame is the number of frames run so far. A player that decides as it goes
    // (the explorer) plays through it.
    using StepSource = std::function<std::optional<nlohmann::json>(World&, int64_t frame)>;
    void setStepSource(StepSource source) { m_source = std::move(source); }

    // From now on a fatal signal (a crash, an abort) prints one line naming the scenario file,
    // the step and the time the run had reached, on stdout (and on stderr when that is another
    // file), before the program dies as it would have.
    static void installCrashTrail();

    // Runs one scenario file; `display` names it in messages.
    ScenarioResult runFile(const std::string& path);
    ScenarioResult run(const nlohmann::json& scenario, const std::string& baseDir, const std::string& display);

    // Formats a probe value as the output shows it.
    static std::string format(const nlohmann::json& v);

private:
    std::ostream& m_out;
    FrameHook m_hook;
    StepSource m_source;
};

// Evaluates a probe against a world; nullopt with `error` set when it names nothing.
std::optional<nlohmann::json> evaluateProbe(World& world, const std::string& probe, std::string& error);

}  // namespace ph
