// A process killed at any moment, in the middle of a write or not, leaves a store file that
// reads back as either the state before the write or the state after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"
#include "tests/platform/prefs/PrefsTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace ph;
using namespace ph::test;

namespace {

constexpr int kKeys = 64;

// Each write stores one counter value under every key, plus a text whose length follows it,
// so a torn or mixed file cannot pass for a whole one.
// `ready` hears one byte once the store is open, so the kill delays all fall in the writes.
[[noreturn]] void writeForever(const std::string& folder, int ready) {
    Prefs::useFileBackend(folder);
    int n = Prefs::getInt("n", 0);
    char byte = 1;
    if (write(ready, &byte, 1) != 1) _exit(3);
    for (;;) {
        ++n;
        for (int k = 0; k < kKeys; ++k) Prefs::setInt("k" + std::to_string(k), n);
        Prefs::setFloat("f", float(n) / 8);
        Prefs::setString("pad", std::string(size_t(n % 2000), char('a' + n % 26)));
        Prefs::setInt("n", n);
        Prefs::flush();
    }
}

// The counter of a whole state, or -1 with a failure recorded.
int checkState(const PrefValues& v) {
    auto it = v.find("n");
    if (it == v.end() || !std::holds_alternative<int32_t>(it->second)) {
        ADD_FAILURE() << "no counter";
        return -1;
    }
    const int n = std::get<int32_t>(it->second);
    for (int k = 0; k < kKeys; ++k) {
        auto e = v.find("k" + std::to_string(k));
        if (e == v.end() || e->second != PrefValue(int32_t(n))) {
            ADD_FAILURE() << "key k" << k << " is not at " << n;
            return -1;
        }
    }
    if (v.at("f") != PrefValue(float(n) / 8) ||
        v.at("pad") != PrefValue(std::string(size_t(n % 2000), char('a' + n % 26)))) {
        ADD_FAILURE() << "mixed state at " << n;
        return -1;
    }
    return n;
}

}  // namespace

TEST(PrefsCrash, KilledWriterLeavesTheOldOrTheNewState) {
    Prefs::useMemoryBackend();
    TempFolder dir;
    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> delayUs(0, 5000);
    int last = 0, killsMidRun = 0;
    for (int round = 0; round < 200; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            writeForever(dir.path(), pipeFds[1]);
        }
        close(pipeFds[1]);
        char byte = 0;
        ssize_t got = read(pipeFds[0], &byte, 1);
        close(pipeFds[0]);
        usleep(useconds_t(delayUs(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own";
        ASSERT_EQ(got, 1) << "the writer never opened the store";

        std::string bytes = readBytes(dir.file("prefs.json"));
        if (bytes.empty() && last == 0) continue;  // killed before its first write
        PrefValues values;
        std::string error;
        ASSERT_TRUE(PrefsFile::parse(bytes, values, error)) << "round " << round << ": " << error;
        int n = checkState(values);
        ASSERT_GE(n, last) << "round " << round << " went back to an older state";
        killsMidRun += n > last;
        last = n;
    }
    // The writer got somewhere, so the kills did land between and inside writes. How far it
    // gets in 0-5 ms depends on the machine's load, so only its progress is required here.
    EXPECT_GT(killsMidRun, 0);
    for (auto& name : dir.names()) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;

    // And the store itself opens it without complaint.
    test::LogCapture log;
    Prefs::useFileBackend(dir.path());
    EXPECT_EQ(Prefs::getInt("n"), last);
    EXPECT_EQ(log.lines().size(), 0u);
    Prefs::useMemoryBackend();
}
