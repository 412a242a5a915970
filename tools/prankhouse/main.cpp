// The prankhouse program: play the game, check content, run scenario files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/content/SceneLoader.h"
#include "platform/core/Core.h"
#include "platform/core/Settings.h"
#include "platform/scenario/Runner.h"
#include "platform/ui/Controls.h"
#include "tools/prankhouse/Explore.h"
#include "tools/prankhouse/Play.h"

namespace fs = std::filesystem;
using namespace ph;

namespace {

void printUsage(FILE* to) {
    std::fprintf(to,
                 "usage: prankhouse [play [--headless] [--fullscreen] [--debug-view] [--scene NAME] [--level N]\n"
                 "                       [--runtime-demo | --scenario FILE] [--seed N]\n"
                 "                       [--at SECONDS --screenshot FILE.png [--size WxH]]]\n"
                 "       prankhouse check [PATH...]     validate content (default: content/)\n"
                 "       prankhouse run [--keys] SCENARIO.json...\n"
                 "                                      run scenario files headless; --keys taps the\n"
                 "                                      widgets they tap through their keys\n"
                 "       prankhouse explore [--level N]... [--seeds N] [--first-seed S] [--seconds T]\n"
                 "                          [--out DIR] [--verbose] [--fail-status N]\n"
                 "                                      play the levels with seeded random players and\n"
                 "                                      check what every level must keep; a run that\n"
                 "                                      breaks a rule writes the scenario that repeats it\n"
                 "       prankhouse help                 this text\n");
}

// Help is the usage and what each of play's options does.
void printHelp() {
    printUsage(stdout);
    std::printf("\n"
                "play (the default) starts the game in a window, from the splash screen:\n"
                "  --level N          start straight in level N (1-10)\n"
                "  --scene NAME       start on content/scenes/NAME.json (LevelSelection, GamePlay...)\n"
                "  --headless         no window: play the front end into level 1, printed as a scenario\n"
                "  --scenario FILE    play a scenario file in the window (headless with --headless),\n"
                "                     or drive a screenshot with it\n"
                "  --runtime-demo     the bare runtime's demo, headless\n"
                "  --seed N           roll the dice of an earlier run again (each run prints its seed)\n"
                "  --fullscreen       fill the screen (F11 toggles it)\n"
                "  --debug-view       start with the debug view on (F3 toggles it)\n"
                "  --at SECONDS --screenshot FILE.png [--size WxH]\n"
                "                     run to that moment without a display and write what the player sees\n");
}

// A usage mistake: the text on stderr, and the status scripts can tell from a failure.
int usage() {
    printUsage(stderr);
    return 2;
}

bool isHelpFlag(const std::string& a) { return a == "--help" || a == "-h"; }

// Every .json file below `dir`. A folder that cannot be read is an error of its own, and the
// walk goes on with the rest: a check that skipped part of the content must not pass.
void walkFolder(const fs::path& dir, std::vector<std::string>& found, std::vector<std::string>& errors) {
    // The error_code overloads report failure through `ec` instead of throwing. If the folder
    // cannot be opened, the iterator equals the end, the loop is skipped and the check after it
    // records the error.
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    std::vector<fs::path> folders;
    // A failed increment also leaves its error in `ec` and ends the loop, so entries found up to
    // then are kept and the folder is still reported.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code kindError;
        // symlink_status does not follow links, so a link to a folder is never descended into and
        // a cycle of links cannot recurse forever. The regular-file test below does follow them,
        // so a link to a file is collected when the link's own name ends in .json.
        const fs::file_status st = it->symlink_status(kindError);
        if (kindError) errors.push_back(it->path().string() + ": cannot be read (" + kindError.message() + ")");
        else if (fs::is_directory(st)) folders.push_back(it->path());
        else if (it->is_regular_file(kindError) && it->path().extension() == ".json") found.push_back(it->path().string());
    }
    if (ec) errors.push_back(dir.string() + ": cannot be read (" + ec.message() + ")");
    // Subfolders wait until this folder's listing is finished, and each call has its own `ec`, so
    // one unreadable folder does not stop its siblings.
    for (auto& f : folders) walkFolder(f, found, errors);
}

// Takes one path from the command line. The .json filter applies only inside folders: a file named
// directly is taken whatever its extension, and a path given twice is collected twice.
void collectJson(const fs::path& p, std::vector<std::string>& out, std::vector<std::string>& errors) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        std::vector<std::string> found;
        walkFolder(p, found, errors);
        // Directory order is unspecified, so the finds are sorted to keep reports repeatable. Only
        // this path's finds are sorted, which keeps the paths themselves in the order given.
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(p, ec)) {
        out.push_back(p.string());
    } else {
        // A mistyped path becomes an error, so the check fails instead of passing with nothing
        // checked.
        errors.push_back(p.string() + ": no such file or folder");
    }
}

int check(const std::vector<std::string>& args) {
    std::vector<std::string> files, errors;
    std::vector<std::string> paths = args;
    if (paths.empty()) paths.push_back(contentRoot());
    for (auto& p : paths) collectJson(p, files, errors);
    ProjectSettings::get().ensureLoaded();
    // The same list that holds the folder errors is handed on, so both kinds count in the total
    // and in the status.
    for (auto& f : files) SceneLoader::checkFile(f, errors);
    for (auto& e : errors) std::printf("%s\n", printable(e).c_str());
    std::printf("checked %zu file(s): %zu error(s)\n", files.size(), errors.size());
    return errors.empty() ? 0 : 2;
}

int run(std::vector<std::string> args) {
    // The keyboard player's run: the scenarios' taps on widgets strike the widgets' keys.
    auto keys = std::find(args.begin(), args.end(), "--keys");
    setScenarioTapsByKeys(keys != args.end());
    if (keys != args.end()) args.erase(keys);
    if (args.empty()) return usage();
    ScenarioRunner::installCrashTrail();
    int status = 0;
    for (auto& a : args) {
        ScenarioRunner runner(std::cout);
        std::cout << "# " << displayPath(a) << std::endl;
        ScenarioResult r = runner.runFile(a);
        if (r.malformed) status = std::max(status, 2);
        else if (r.failed > 0) status = std::max(status, 1);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string cmd = args.empty() ? "play" : args[0];
    if (!args.empty()) args.erase(args.begin());
    // Static, both: in a web page play() hands the frames to the browser and this stack unwinds,
    // destructors and all, while the game and its log go on.
    static ConsoleSink console(LogLevel::Warning);
    static ScopedLogSink guard(console);
    // Help asked for, before or after the command, is an answer, not a mistake.
    bool help = cmd == "help" || isHelpFlag(cmd);
    if (cmd == "play" || cmd == "check" || cmd == "run" || cmd == "explore" || cmd.rfind("--", 0) == 0)
        help = help || std::any_of(args.begin(), args.end(), isHelpFlag);
    if (help) {
        printHelp();
        return 0;
    }
    if (cmd == "check") return check(args);
    if (cmd == "run") {
        // Scenario output carries the log itself.
        Log::removeSink(&console);
        int s = run(args);
        Log::addSink(&console);
        return s;
    }
    if (cmd == "explore") {
        ExploreOptions options;
        std::string error;
        if (!parseExploreOptions(args, options, error)) {
            std::fprintf(stderr, "prankhouse explore: %s\n", error.c_str());
            return usage();
        }
        // The runs' lines carry the log; only a failing run's are printed.
        Log::removeSink(&console);
        ScenarioRunner::installCrashTrail();
        int s = explore(options);
        Log::addSink(&console);
        return s;
    }
    if (cmd == "play" || cmd.rfind("--", 0) == 0) {
        // "prankhouse --headless" is "prankhouse play --headless".
        if (cmd != "play") args.insert(args.begin(), cmd);
        PlayOptions options;
        std::string error;
        if (!parsePlayOptions(args, options, error)) {
            std::fprintf(stderr, "prankhouse play: %s\n", error.c_str());
            return usage();
        }
        return play(options);
    }
    std::fprintf(stderr, "prankhouse: unknown command %s\n", cmd.c_str());
    return usage();
}
