/*
 * Plays a scenario, a JSON list of timed steps, against a fresh World, and prints log lines,
 * results and a final tally. The whole document is checked first, then prefs and scene names are
 * set up, the scene is loaded and the steps run in order. Before a step, frames are ticked at a
 * fixed rate until its frame is reached, so time comes from the frame count and not from a real
 * clock. One clock variable is shared by the log printer and the Run object. A global trail
 * mirrors the position for the crash handler, which may not touch ordinary objects.
 */
#include "platform/scenario/Runner.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/content/SceneLoader.h"
#include "platform/content/SceneManager.h"
#include "platform/core/Core.h"
#include "platform/core/Probes.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/scenario/Targets.h"

namespace ph {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Prints with four decimals, then drops what carries no information: 1.5 goes "1.5000" to "1.5",
// and 60 goes "60.0000" to "60." to "60". The zero stripping stops at the point, so 100 keeps its
// own zeros.
std::string formatNumber(double d) {
    if (!std::isfinite(d)) return d > 0 ? "inf" : (d < 0 ? "-inf" : "nan");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", d);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.00001 prints as "-0.0000" and is stripped to "-0"; it should read
    // the same as zero.
    if (s == "-0") s = "0";
    return s;
}

// An empty array gives false, so format() shows it as "[]" and not as an empty vector "()".
bool allNumbers(const json& a) {
    if (!a.is_array() || a.empty()) return false;
    for (auto& e : a)
        if (!e.is_number()) return false;
    return true;
}

// ---- Probes ----------------------------------------------------------------------------------

std::optional<json> objectProbe(GameObject& o, const std::string& key) {
    if (const Probes::ObjectFn* fn = Probes::findObject(key)) return (*fn)(o);
    return std::nullopt;
}

// Walks from the component's own type up to its bases, so a derived type's probe answers before
// its base's. A probe that returns nothing passes the key on; the field of that name is read last,
// so a probe can shadow a field.
std::optional<json> componentProbe(Component& c, const std::string& key) {
    for (const TypeInfo* t = c.typeInfo(); t; t = t->base)
        if (t->probe)
            if (auto v = t->probe(c, key)) return v;
    if (auto v = readField(c, key)) return v;
    return std::nullopt;
}

}  // namespace

// Evaluates one probe, or returns nothing with the reason in error. Registered globals are tried
// first, so the "#" or "/" test applies to names that none of them claimed. A JSON null is a value
// here ("none"), distinct from the empty optional.
std::optional<json> evaluateProbe(World& w, const std::string& probe, std::string& error) {
    std::string_view arg;
    if (const Probes::GlobalFn* fn = Probes::findGlobal(probe, arg)) {
        if (auto v = (*fn)(w, arg)) return v;
        error = "probe " + probe + " has no value";
        return std::nullopt;
    }
    if (probe.empty() || (probe[0] != '#' && probe[0] != '/')) {
        error = "unknown probe " + probe;
        return std::nullopt;
    }
    // The dot is looked for after the last slash, so dots in an earlier part belong to the target:
    // "#a.b/T.x" splits into "#a.b/T" and "x". With no slash, or just the leading one, the search
    // starts at 1. The first dot found wins, so "#id.a.b" has the key "a.b".
    size_t lastSlash = probe.rfind('/');
    size_t from = lastSlash == std::string::npos || lastSlash == 0 ? 1 : lastSlash;
    size_t dot = probe.find('.', from);
    if (dot == std::string::npos) {
        error = "probe " + probe + " names no key (expected TARGET.KEY)";
        return std::nullopt;
    }
    std::string target = probe.substr(0, dot), key = probe.substr(dot + 1);
    // Both pointers start unset and rely on resolveTarget to fill them when it succeeds. A null
    // comp then means that the target is the object itself.
    GameObject* obj;
    Component* comp;
    if (!resolveTarget(w, target, obj, comp, error)) return std::nullopt;
    std::optional<json> v = comp ? componentProbe(*comp, key) : objectProbe(*obj, key);
    if (!v) error = "unknown probe key " + key + " of " + target;
    return v;
}

// Renders a value as the output shows it. One to four numbers read as a vector, so [1, 2.5] gives
// "(1, 2.5)", while longer, empty or mixed arrays use brackets and format each element in turn.
// Objects fall through to plain JSON text.
std::string ScenarioRunner::format(const json& v) {
    if (v.is_null()) return "none";
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    // Integers pass through double as well, so one beyond 2^53 may print rounded.
    if (v.is_number()) return formatNumber(v.get<double>());
    if (v.is_string()) return v.get<std::string>();
    if (allNumbers(v) && v.size() <= 4) {
        std::string s = "(";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + formatNumber(v[i].get<double>());
        return s + ")";
    }
    if (v.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + format(v[i]);
        return s + "]";
    }
    return v.dump();
}

namespace {

// Prints log lines with the scenario's time and also keeps them, so that a "log.count:" probe can
// ask about them later.
class LogPrinter final : public LogSink {
public:
    // The clock is held by reference: each line is stamped with its value at the moment of
    // writing. The stream and the clock must outlive the printer.
    LogPrinter(std::ostream& out, const double& clock) : m_out(out), m_clock(clock) {}
    void write(LogLevel level, std::string_view line) override {
        char t[32];
        std::snprintf(t, sizeof t, "t=%.3f", m_clock);
        m_out << t << " log ";
        if (level >= LogLevel::Warning) m_out << logLevelName(level) << ": ";
        // Each line goes out as it is written, so a run that crashes into a file or a pipe
        // leaves every line it reached.
        m_out << line << std::endl;
        m_capture.write(level, line);
    }
    // "error" and "warning" count the lines logged at that level, whatever they say; any other
    // text counts the lines that contain it.
    int count(std::string_view text) const {
        if (text == "error") return m_capture.count(LogLevel::Error);
        if (text == "warning") return m_capture.count(LogLevel::Warning);
        return m_capture.count(text);
    }
private:
    std::ostream& m_out;
    const double& m_clock;
    CaptureSink m_capture;
};

// Also called for steps that failed validation, so nothing is assumed about the step: one that is
// no object, or has no text under "do", is shown as "?". The index counts from 0.
std::string stepError(size_t index, const json& step, const std::string& what) {
    std::string kind = step.is_object() && step.contains("do") && step["do"].is_string() ? step["do"].get<std::string>() : "?";
    return "step " + std::to_string(index) + " (" + kind + "): " + what;
}

// Structure of a step, checked before anything runs. No step may lie beyond the longest a
// scenario runs: a step at 1e9 s or at frame 2^63 would tick for ever.
std::string validateStep(const json& s, double fps) {
    // Each check guards the reads after it, since reading a JSON value as the wrong kind throws.
    // An empty string returned means the step is sound.
    if (!s.is_object()) return "expected an object";
    if (!s.contains("do") || !s["do"].is_string()) return "expected \"do\": a step kind";
    std::string kind = s["do"].get<std::string>();
    if (!ScenarioSteps::find(kind)) return "unknown step kind \"" + kind + "\"";
    bool hasAt = s.contains("at"), hasFrame = s.contains("frame");
    // Equal flags cover both bad cases at once: neither key given, and both given.
    if (hasAt == hasFrame) return "expected exactly one of \"at\" (seconds) or \"frame\"";
    const std::string longest = "at most " + formatNumber(kMaxScenarioSeconds) + " s (24 h, the longest a scenario runs)";
    if (hasAt) {
        const json& at = s["at"];
        // Written as !(x >= 0) so that NaN is refused too; x < 0 would let it through.
        if (!at.is_number() || !(at.get<double>() >= 0) || !std::isfinite(at.get<double>()))
            return "\"at\": expected a number of seconds >= 0, got " + jsonPreview(at);
        if (at.get<double>() > kMaxScenarioSeconds) return "\"at\": expected " + longest + ", got " + jsonPreview(at);
    }
    if (hasFrame) {
        const json& frame = s["frame"];
        // An unsigned value skips the signed read, where one above 2^63 would turn negative. Such
        // a value goes on to the limit below, which compares as double and refuses it with the
        // fitting message.
        if (!frame.is_number_integer() || (!frame.is_number_unsigned() && frame.get<int64_t>() < 0))
            return "\"frame\": expected a whole number >= 0, got " + jsonPreview(frame);
        // At 60 fps the limit is 86400 * 60 = 5184000 frames.
        const double maxFrame = std::floor(kMaxScenarioSeconds * fps);
        if (frame.get<double>() > maxFrame)
            return "\"frame\": expected at most " + formatNumber(maxFrame) + " (24 h at " + formatNumber(fps) +
                   " fps, the longest a scenario runs), got " + jsonPreview(frame);
    }
    // The kind's own check comes last, so it can count on an object with a known kind and valid
    // timing.
    if (const ScenarioSteps::CheckFn* check = ScenarioSteps::findCheck(kind)) return (*check)(s);
    return {};
}

// The scenario's own keys, each of its kind, before anything runs; empty when they are sound.
std::string validateScenario(const json& sc, double& fps, uint32_t& seed) {
    // fps and seed are written only if the scenario gives them, so the caller's defaults stand
    // otherwise. Checking stops at the first problem found.
    if (!sc.is_object()) return "expected a scenario object";
    // Unknown keys are errors, so a misspelt "prefs" or "seed" is reported and not silently
    // ignored.
    for (auto& [k, v] : sc.items())
        if (k != "scene" && k != "scenes" && k != "prefs" && k != "seed" && k != "fps" && k != "steps" && k != "description")
            return "unknown key \"" + k + "\"";
    if (!sc.contains("scene")) return "missing \"scene\"";
    if (!sc["scene"].is_string() && !sc["scene"].is_object())
        return "\"scene\": expected a scene file or an inline scene object, got " + jsonPreview(sc["scene"]);
    if (!sc.contains("steps") || !sc["steps"].is_array()) return "missing \"steps\": an array";
    if (sc.contains("description") && !sc["description"].is_string())
        return "\"description\": expected a string, got " + jsonPreview(sc["description"]);
    // Must be read before the steps are checked, because their frame limit depends on the rate.
    if (sc.contains("fps")) {
        const json& f = sc["fps"];
        if (!f.is_number() || !(f.get<double>() >= 1 && f.get<double>() <= 10000))
            return "\"fps\": expected a number of frames per second from 1 to 10000, got " + jsonPreview(f);
        fps = f.get<double>();
    }
    if (sc.contains("seed")) {
        const json& sd = sc["seed"];
        // The upper bound is 2^32 - 1, which a double holds exactly, so the cast to uint32_t below
        // loses nothing. A number written as 5.0 is not an integer in JSON terms and is refused.
        if (!sd.is_number_integer() || (!sd.is_number_unsigned() && sd.get<int64_t>() < 0) || sd.get<double>() > 4294967295.0)
            return "\"seed\": expected a whole number from 0 to 4294967295, got " + jsonPreview(sd);
        seed = uint32_t(sd.get<uint64_t>());
    }
    if (sc.contains("prefs") && !sc["prefs"].is_object()) return "\"prefs\": expected an object, got " + jsonPreview(sc["prefs"]);
    if (sc.contains("scenes")) {
        if (!sc["scenes"].is_object()) return "\"scenes\": expected an object of scene names to files, got " + jsonPreview(sc["scenes"]);
        for (auto& [name, file] : sc["scenes"].items())
            if (!file.is_string()) return "\"scenes\"/" + name + ": expected a file path, got " + jsonPreview(file);
    }
    const json& steps = sc["steps"];
    for (size_t i = 0; i < steps.size(); ++i)
        if (auto e = validateStep(steps[i], fps); !e.empty()) return stepError(i, steps[i], e);
    return {};
}

// Where the run is, for the line a fatal signal prints: plain memory a signal handler may read.
struct Trail {
    char file[512] = {};
    char kind[48] = {};
    // -1 means that no step has been reached yet, which the crash line words as "while loading".
    volatile long step = -1;
    volatile sig_atomic_t waiting = 0;  // frames run on the way to the step, which has not begun
    volatile long long clockMs = 0;
    volatile long long gameMs = 0;
    // Nonzero while the fields above describe a live run; the handler prints nothing otherwise.
    volatile sig_atomic_t running = 0;
};
Trail g_trail;
bool g_stderrToo = false;

// Cuts text that does not fit and always ends it with a zero byte, since the handler reads these
// fields as C strings. A 60-character kind keeps its first 47 in the 48-byte field. size must be
// at least 1.
void copyInto(char* to, size_t size, const std::string& from) {
    size_t n = std::min(size - 1, from.size());
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

// Appends text or a number to a fixed buffer, as a signal handler may (no allocation, no locale).
struct TrailLine {
    char buf[1024];
    size_t n = 0;
    void add(const char* s) {
        while (*s && n < sizeof buf - 1) buf[n++] = *s++;
    }
    // Digits are collected from the last to the first and then copied backwards: -42 stores '2',
    // '4' and comes out as "-42". The do loop makes 0 yield one digit.
    void add(long long v) {
        char d[24];
        int k = 0;
        bool neg = v < 0;
        // Negated in unsigned arithmetic because the smallest long long has no positive
        // counterpart.
        unsigned long long u = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do d[k++] = char('0' + u % 10); while ((u /= 10) && k < 23);
        if (neg) add("-");
        while (k && n < sizeof buf - 1) buf[n++] = d[--k];
    }
    // Milliseconds as seconds with three decimals, padded by hand: 2005 gives "2.", two zeros and
    // "5", so "2.005 s".
    void seconds(long long ms) {
        add(ms / 1000);
        add(".");
        long long frac = (ms < 0 ? -ms : ms) % 1000;
        if (frac < 100) add("0");
        if (frac < 10) add("0");
        add(frac);
        add(" s");
    }
};

// Indexed by signal number, filled by installCrashTrail and put back by the handler.
struct sigaction g_previous[32];
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The short name of a signal above (glibc's sigabbrev_np, which the browser build's C library
// does not have).
const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SEGV";
        case SIGBUS: return "BUS";
        case SIGFPE: return "FPE";
        case SIGILL: return "ILL";
        case SIGABRT: return "ABRT";
        default: return "?";
    }
}

// Builds one line such as "crash: signal 11 (SEGV) in a.json, in step 3 (walk), t=1.500 s, game
// time 1.500 s", then hands the signal on. It keeps to the trail, a buffer on the stack and
// write(), since the crash may have struck inside the allocator or a stream.
void onFatalSignal(int sig, siginfo_t* info, void* context) {
    if (g_trail.running) {
        TrailLine line;
        line.add("crash: signal ");
        line.add(static_cast<long long>(sig));
        line.add(" (");
        line.add(signalName(sig));
        line.add(") in ");
        line.add(g_trail.file);
        if (g_trail.step >= 0) {
            line.add(g_trail.waiting ? ", before step " : ", in step ");
            line.add(static_cast<long long>(g_trail.step));
            line.add(" (");
            line.add(g_trail.kind);
            line.add(")");
        } else {
            line.add(", while loading");
        }
        line.add(", t=");
        line.seconds(g_trail.clockMs);
        line.add(", game time ");
        line.seconds(g_trail.gameMs);
        line.add("\n");
        (void)!write(1, line.buf, line.n);
        if (g_stderrToo) (void)!write(2, line.buf, line.n);
        // Cleared so that a second fatal signal on the way down, such as an abort after a fault,
        // does not print another line.
        g_trail.running = 0;
    }
    // Die as the program would have: the handler that was there before (the sanitizers' report,
    // or the default's core) takes the signal. A fault comes back as the instruction runs again;
    // a signal sent from outside is sent again.
    sigaction(sig, &g_previous[sig], nullptr);
    // A si_code of 0 or less marks a signal sent by a process, which would not recur by itself.
    // The signal is blocked while this handler runs, so the raised one is delivered to the
    // restored handler on return.
    if (!info || info->si_code <= 0 || sig == SIGABRT) {
        raise(sig);
        return;
    }
    (void)context;
}

// One scenario's clock, output and tally, as its steps see them.
class Run final : public ScenarioRun {
public:
    Run(World& world, std::ostream& out, double fps, double& clock, LogPrinter& printer, ScenarioResult& result,
        const ScenarioRunner::FrameHook& hook)
        : m_world(world), m_out(out), m_fps(fps), m_clock(clock), m_printer(printer), m_result(result), m_hook(hook) {}

    int64_t frame() const { return m_frame; }

    // Log counts are answered here and not by evaluateProbe, because the captured lines belong to
    // this run. The prefix is 10 characters long, so "log.count:error" asks the printer for
    // "error".
    ProbeResult probe(const std::string& probe, std::string& error) override {
        if (probe.rfind("log.count:", 0) == 0) return m_printer.count(probe.substr(10));
        return evaluateProbe(m_world, probe, error);
    }
    void print(const std::string& text) override { m_out << stamp() << "print " << printable(text) << std::endl; }
    // Prints one result and adds it to the tally. A failure is only counted here: it does not end
    // the run.
    void report(bool ok, const std::string& text) override {
        m_out << stamp() << (ok ? "ok " : "FAIL ") << printable(text) << std::endl;
        (ok ? m_result.passed : m_result.failed)++;
    }
    // Runs one frame. The hook is asked first, with the time at which the frame starts, so a
    // refusal leaves clock, world and frame count untouched. The clock is computed from the frame
    // number and not summed up, so rounding errors do not build up over a long run.
    void advanceFrame() {
        if (m_hook && !m_hook(m_world, double(m_frame) / m_fps)) throw Stopped{};
        // Lines logged during a frame carry that frame's time.
        m_clock = double(m_frame + 1) / m_fps;
        // Loads run on a worker; waiting for it keeps a scenario's frames the same on every
        // machine.
        if (SceneManager* sm = m_world.findSystem<SceneManager>()) sm->finishReading();
        m_world.tick(1.0 / m_fps);
        ++m_frame;
        // Updated after the tick, so a crash in the middle of a frame is reported with the time of
        // the last finished one.
        g_trail.clockMs = static_cast<long long>(std::llround(m_clock * 1000));
        g_trail.gameMs = static_cast<long long>(std::llround(m_world.time().time * 1000));
    }
    // Thrown out of a frame (and the step that ran it) when the frame hook ends the run.
    struct Stopped {};

private:
    std::string stamp() const {
        char t[32];
        std::snprintf(t, sizeof t, "t=%.3f ", m_clock);
        return t;
    }

    World& m_world;
    std::ostream& m_out;
    double m_fps;
    // The caller's variable, also read by the LogPrinter: moving it here moves the stamps on log
    // lines.
    double& m_clock;
    LogPrinter& m_printer;
    ScenarioResult& m_result;
    const ScenarioRunner::FrameHook& m_hook;
    int64_t m_frame = 0;
};

// Marks the trail as this run's while it lives.
struct TrailGuard {
    explicit TrailGuard(const std::string& display) {
        // Switched off while the fields are rewritten and on again at the end, so a signal in
        // between cannot print a half-copied name.
        g_trail.running = 0;
        copyInto(g_trail.file, sizeof g_trail.file, display);
        g_trail.step = -1;
        g_trail.clockMs = 0;
        g_trail.gameMs = 0;
        g_trail.running = 1;
    }
    // Runs on each way out of run(), early returns and exceptions included.
    ~TrailGuard() { g_trail.running = 0; }
};

}  // namespace

// Parse errors count as a malformed scenario, not as failed steps. The file's folder becomes the
// base for relative paths in it.
ScenarioResult ScenarioRunner::runFile(const std::string& path) {
    std::vector<std::string> errors;
    auto doc = SceneLoader::parseFile(path, errors);
    if (!doc) {
        for (auto& e : errors) m_out << "error: " << printable(e) << "\n";
        ScenarioResult r;
        r.malformed = true;
        return r;
    }
    return run(*doc, fs::path(path).parent_path().string(), displayPath(path));
}

namespace {
// Used by scenarios that give no "seed" of their own.
uint32_t g_defaultSeed = 1;
}  // namespace

void ScenarioRunner::setDefaultSeed(uint32_t seed) { g_defaultSeed = seed; }

// Expects to be called once: a second call would save onFatalSignal as its own predecessor, and
// the signal would never reach the real one.
void ScenarioRunner::installCrashTrail() {
    struct stat out {}, err {};
    // The crash line goes to stderr as well unless both streams are the same file, where it would
    // appear twice. If either cannot be examined, they are taken as different.
    g_stderrToo = fstat(1, &out) != 0 || fstat(2, &err) != 0 || out.st_dev != err.st_dev || out.st_ino != err.st_ino;
    for (int sig : kFatalSignals) {
        struct sigaction sa {};
        sa.sa_sigaction = onFatalSignal;
        // SA_SIGINFO supplies the si_code the handler decides by. SA_ONSTACK uses the alternate
        // stack if the thread has set one up, which a stack overflow needs for the handler to run
        // at all.
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, &g_previous[sig]);
    }
}

ScenarioResult ScenarioRunner::run(const json& sc, const std::string& baseDir, const std::string& display) {
    ScenarioResult result;
    auto malformed = [&](const std::string& what) {
        m_out << "error: " << printable(display + ": " + what) << "\n";
        result.malformed = true;
        return result;
    };
    double fps = 60.0;
    uint32_t seed = g_defaultSeed;
    // Comes before any global state is touched, so a malformed document leaves input, the random
    // generator and the scene names as they were.
    if (std::string e = validateScenario(sc, fps, seed); !e.empty()) return malformed(e);
    const json& steps = sc["steps"];

    auto resolvePath = [&](const std::string& p) {
        // "content/a/b.json" loses its first 8 characters and is placed under the content root.
        // Other paths are taken from the base folder, except that an absolute one stays as it is.
        if (p.rfind("content/", 0) == 0) {
            fs::path content(contentRoot());
            return (content / p.substr(8)).string();
        }
        return (fs::path(baseDir) / p).string();
    };

    // Declared before the printer and the Run, which both keep references to it.
    double clock = 0;
    TrailGuard trail(display);
    LogPrinter printer(m_out, clock);
    ScopedLogSink sinkGuard(printer);
    // Input and random state are global and outlive a run. Both are set before the world exists,
    // so loading starts from the same state each time.
    Input::reset();
    Random::seed(seed);
    {
        // The inner block destroys the world while the printer and the trail are still in place,
        // so lines logged during teardown are printed, ahead of the tally.
        World world;
        // Done even if the scenario has no "prefs", so values from an earlier one do not carry
        // over. The step is optional: without it registered there is nothing to reset.
        if (const ScenarioSteps::StepFn* reset = ScenarioSteps::find("__prefs-reset")) {
            json none = json::object();
            StepContext ctx{world, none, nullptr, nullptr, {}};
            (*reset)(ctx);
        }
        if (sc.contains("prefs")) {
            const ScenarioSteps::StepFn* seedPrefs = ScenarioSteps::find("__prefs-seed");
            if (!seedPrefs) return malformed("\"prefs\" needs the key-value store, which is not built in");
            // The prefs object itself is passed as the step. The target resolvers and runFrame are
            // empty here, so this step must not call them.
            StepContext ctx{world, sc["prefs"], nullptr, nullptr, {}};
            if (!(*seedPrefs)(ctx)) return malformed("prefs: " + ctx.error);
        }
        // Names are mapped before the scene loads, so they are known by the time anything in it
        // asks for one.
        if (sc.contains("scenes")) {
            for (auto& [name, file] : sc["scenes"].items())
                SceneManager::get().mapScene(name, resolvePath(file.get<std::string>()));
        }
        std::vector<std::string> errors;
        bool loaded;
        if (sc["scene"].is_string()) {
            loaded = SceneLoader::loadNow(world, resolvePath(sc["scene"].get<std::string>()), errors);
        } else {
            loaded = SceneLoader::loadNow(world, std::make_shared<json>(sc["scene"]), display + " (inline scene)", errors);
        }
        if (!loaded) {
            for (auto& e : errors) m_out << "error: " << printable(e) << "\n";
            result.malformed = true;
            return result;
        }

        // Created after loading, so frame 0 is the first one the loaded scene runs, and lines
        // logged while loading carry t=0.000.
        Run run(world, m_out, fps, clock, printer, result, m_hook);
        // A failed lookup gives the step just null; the resolver's message is dropped, so the step
        // has to word its own error.
        auto objectOf = [&](const std::string& t) -> GameObject* {
            GameObject* o;
            Component* c;
            std::string e;
            return resolveTarget(world, t, o, c, e) ? o : nullptr;
        };
        auto componentOf = [&](const std::string& t) -> Component* {
            GameObject* o;
            Component* c;
            std::string e;
            return resolveTarget(world, t, o, c, e) ? c : nullptr;
        };
        auto runFrame = [&] { run.advanceFrame(); };
        auto elapsed = [&] { return double(run.frame()) / fps; };
        auto runStep = [&](size_t i, const json& s) {
            // Picks the first frame at or after the time: at 60 fps, 0.5 s is frame 30 and 0.51 s
            // (30.6) is frame 31. Subtracting 1e-6 keeps a product that rounding left a hair above
            // 30 from becoming 31. A step for frame 30 begins once 30 frames have been ticked.
            int64_t targetFrame = s.contains("frame") ? s["frame"].get<int64_t>()
                                                      : int64_t(std::ceil(s["at"].get<double>() * fps - 1e-6));
            const std::string kind = s["do"].get<std::string>();
            // Set before the wait, so a crash in those frames is reported as "before step" with
            // the step they lead to.
            g_trail.step = long(i);
            copyInto(g_trail.kind, sizeof g_trail.kind, kind);
            g_trail.waiting = 1;
            // A step whose time has passed while an earlier one ran frames runs at once.
            while (run.frame() < targetFrame) run.advanceFrame();
            g_trail.waiting = 0;
            StepContext ctx{world, s, objectOf, componentOf, {}, runFrame, 1.0 / fps, elapsed, &run};
            // The lookup cannot fail, as validation has already found the kind. A step that
            // returns false adds one failure, and the next step still runs.
            if (!(*ScenarioSteps::find(kind))(ctx)) run.report(false, stepError(i, s, ctx.error.empty() ? "step failed" : ctx.error));
        };
        try {
            for (size_t i = 0; i < steps.size(); ++i) runStep(i, steps[i]);
            // After the listed steps, more are drawn from the source, if there is one, until it
            // returns nothing. Numbering continues: after three listed steps, the first drawn one
            // is step 3.
            for (size_t i = steps.size(); m_source; ++i) {
                std::optional<json> s = m_source(world, run.frame());
                if (!s) break;
                // Drawn steps were not there for the check at the start, so each is checked just
                // before it runs. A bad one ends the run as malformed but keeps the results so
                // far.
                if (std::string e = validateStep(*s, fps); !e.empty()) {
                    m_out << "error: " << printable(display + ": " + stepError(i, *s, e)) << std::endl;
                    result.malformed = true;
                    break;
                }
                runStep(i, *s);
            }
        } catch (const Run::Stopped&) {
            // The step that was running is left where the frame hook stopped it.
            Input::reset();
            result.stopped = true;
        }
    }
    // Reached by finished and stopped runs and by those ended by a bad drawn step; failures in
    // setup or loading return earlier, without a tally.
    m_out << result.passed << " passed, " << result.failed << " failed\n";
    m_out.flush();
    return result;
}

}  // namespace ph
