#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <optional>
#include <variant>

#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/prefs/PrefsIo.h"
#include "tests/platform/prefs/PrefsTestSupport.h"

using namespace ph;
using namespace ph::test;

namespace {

// Comparing bit patterns tells -0.0f from 0.0f, which are equal as floats, and lets a NaN match
// itself.
uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

}  // namespace

TEST_F(PrefsFileTest, FreshStoreReadsDefaultsAndWritesNothing) {
    for (bool file : {false, true}) {
        SCOPED_TRACE(file ? "file" : "memory");
        if (file) open();
        else Prefs::useMemoryBackend();
        EXPECT_EQ(Prefs::getInt("Cash"), 0);
        EXPECT_EQ(Prefs::getInt("Cash", 500), 500);
        EXPECT_FLOAT_EQ(Prefs::getFloat("Sensitivity", 0.2f), 0.2f);
        EXPECT_EQ(Prefs::getString("Name", "boy"), "boy");
        EXPECT_FALSE(Prefs::hasKey("Cash"));
        Prefs::flush();
        EXPECT_EQ(Prefs::filePath(), file ? prefsPath() : "");
    }
    // The file pass called flush too, yet with no change to save no file appears.
    EXPECT_FALSE(exists(prefsPath()));
    EXPECT_EQ(log.lines().size(), 0u);
}

// Every kind and its awkward values survive a restart bit for bit, and keep their kind.
TEST_F(PrefsFileTest, ValuesSurviveARestart) {
    const float fmax = std::numeric_limits<float>::max();
    const float inf = std::numeric_limits<float>::infinity();
    // The type written here picks the variant alternative, and so the setter used below. The key
    // with a slash and a tilde is awkward because JSON Pointer gives both characters a meaning of
    // their own.
    const std::vector<std::pair<std::string, PrefValue>> cases = {
        {"Cash", int32_t(1500)},
        {"Min", std::numeric_limits<int32_t>::min()},
        {"Max", std::numeric_limits<int32_t>::max()},
        {"Sensitivity", 0.2f},
        {"Three", 3.0f},
        {"NegZero", -0.0f},
        {"Big", fmax},
        {"Lowest", -fmax},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Third", 1.0f / 3.0f},
        {"Inf", inf},
        {"NegInf", -inf},
        {"NaN", std::numeric_limits<float>::quiet_NaN()},
        {"Name", std::string("Zoë \"the\" prankster\n\ttab \\ slash")},
        {"Empty", std::string()},
        {"Door12", int32_t(1)},
        {"odd/key~with \"quotes\"", int32_t(7)},
        {"", std::string("empty key")},
    };
    open();
    for (auto& [k, v] : cases) {
        if (auto* i = std::get_if<int32_t>(&v)) Prefs::setInt(k, *i);
        else if (auto* f = std::get_if<float>(&v)) Prefs::setFloat(k, *f);
        else Prefs::setString(k, std::get<std::string>(v));
    }
    Prefs::flush();
    // Going to memory first drops the loaded values, so what is read after the next open can have
    // come from nowhere but the file.
    Prefs::useMemoryBackend();
    EXPECT_FALSE(Prefs::hasKey("Cash"));
    open();
    for (auto& [k, v] : cases) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(Prefs::hasKey(k));
        // The defaults -1 and "-" are not among the stored values, so a read that falls back to
        // its default cannot pass for a match.
        if (auto* i = std::get_if<int32_t>(&v)) EXPECT_EQ(Prefs::getInt(k, -1), *i);
        else if (auto* f = std::get_if<float>(&v)) EXPECT_EQ(bits(Prefs::getFloat(k, -1)), bits(*f));
        else EXPECT_EQ(Prefs::getString(k, "-"), std::get<std::string>(v));
    }
    EXPECT_EQ(log.lines().size(), 0u);
    // Floats keep their shortest form and a decimal point.
    std::string text = readBytes(prefsPath());
    // 0.2f widened to double is about 0.200000003, so finding plain 0.2 shows that the digits were
    // chosen for a float.
    EXPECT_NE(text.find("\"Sensitivity\":{\"float\":0.2}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Three\":{\"float\":3.0}"), std::string::npos) << text;
}

TEST_F(PrefsFileTest, AnotherKindReadsAsTheDefault) {
    open();
    Prefs::setInt("n", 3);
    Prefs::setFloat("f", 3.0f);
    Prefs::setString("s", "3");
    // The first pass reads the values as they were set, the second as they were loaded, because
    // each pass ends with a flush and a new open.
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        EXPECT_EQ(Prefs::getFloat("n", -1.0f), -1.0f);
        EXPECT_EQ(Prefs::getString("n", "d"), "d");
        EXPECT_EQ(Prefs::getInt("f", -1), -1);
        EXPECT_EQ(Prefs::getInt("s", -1), -1);
        EXPECT_EQ(Prefs::getInt("n"), 3);
        EXPECT_EQ(Prefs::getFloat("f"), 3.0f);
        Prefs::flush();
        open();
    }
    // Writing another kind replaces the value and its kind.
    Prefs::setFloat("n", 0.5f);
    EXPECT_EQ(Prefs::getInt("n", -1), -1);
    EXPECT_EQ(Prefs::getFloat("n"), 0.5f);
}

TEST_F(PrefsFileTest, DeletedKeysStayDeletedAfterARestart) {
    open();
    Prefs::setInt("a", 1);
    Prefs::setInt("b", 2);
    // Both keys are on disk before the deletion, so "a" has to be taken out of a saved file and
    // not just out of pending changes.
    Prefs::flush();
    Prefs::deleteKey("a");
    Prefs::deleteKey("never");
    Prefs::flush();
    open();
    EXPECT_FALSE(Prefs::hasKey("a"));
    EXPECT_EQ(Prefs::getInt("b"), 2);
    Prefs::deleteAll();
    Prefs::flush();
    open();
    EXPECT_FALSE(Prefs::hasKey("b"));
    // Clearing the store saves a file without values; it does not remove the file.
    EXPECT_TRUE(exists(prefsPath()));
}

// Many writes in a frame reach the disk once, at the end of the frame; unchanged values and
// quiet frames write nothing.
TEST_F(PrefsFileTest, WritesAreCoalescedToOnePerFrame) {
    open();
    World w;
    // The counter runs on across tests, so the checks use the difference from this starting value.
    const uint64_t before = Prefs::fileWrites();
    for (int i = 0; i < 1000; ++i) {
        Prefs::setInt("Cash", i);
        Prefs::setFloat("Sensitivity", float(i) / 1000);
        Prefs::setInt("Door" + std::to_string(i % 10), 1);
    }
    // 3000 set calls have been made by now, leaving 12 keys, and none of them has touched the disk
    // before the frame ends.
    EXPECT_FALSE(exists(prefsPath()));
    w.tick(1.0 / 60);
    EXPECT_EQ(Prefs::fileWrites(), before + 1);
    w.tick(1.0 / 60);
    Prefs::setInt("Cash", 999);  // the value it already has
    w.tick(1.0 / 60);
    Prefs::flush();
    // Two quiet frames, a repeated 999 and an explicit flush have added nothing to the count.
    EXPECT_EQ(Prefs::fileWrites(), before + 1);
    // Two changes within one frame cost a single write, and the later one, 2500, is what the
    // reload below finds.
    Prefs::setInt("Cash", 1500);
    Prefs::setInt("Cash", 2500);
    w.tick(1.0 / 60);
    EXPECT_EQ(Prefs::fileWrites(), before + 2);

    open();
    EXPECT_EQ(Prefs::getInt("Cash"), 2500);
    EXPECT_EQ(Prefs::getInt("Door9"), 1);
}

TEST_F(PrefsFileTest, DestroyingTheWorldWritesPendingValues) {
    open();
    {
        World w;
        w.tick(1.0 / 60);
        // Set after the last tick, so no end of frame is left to save it and the World's
        // destructor has to.
        Prefs::setInt("UnlockedLevel", 4);
    }
    // The file is read directly because open() would itself save pending values and so hide a
    // destructor that had not.
    EXPECT_NE(readBytes(prefsPath()).find("UnlockedLevel"), std::string::npos);
}

TEST_F(PrefsFileTest, SwitchingBackEndsWritesPendingValuesFirst) {
    open();
    Prefs::setInt("CurrentLevel", 6);
    // With no flush and no World in this test, the switch is the one thing that can save the 6.
    Prefs::useMemoryBackend();
    EXPECT_FALSE(Prefs::hasKey("CurrentLevel"));
    open();
    EXPECT_EQ(Prefs::getInt("CurrentLevel"), 6);
}

// Bad files of every sort: kept aside byte for byte, one error line naming the file and the
// fault (never a stored value), defaults, and the next write makes a good file.
TEST_F(PrefsFileTest, CorruptFileIsKeptAsideAndTheStoreStartsFromDefaults) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;
    };
    // The numbers sit just past different limits: 2147483648 is one above the int32_t maximum,
    // 1e39 fits a double but not a float, and 1e999 overflows a double, so the JSON parser itself
    // refuses it. In the last case the log must show the escape byte as the text \x1b and the
    // slash inside the key as ~1, the JSON Pointer form.
    const std::vector<Case> cases = {
        {"not JSON", "Cash=1500 hunter2", "malformed JSON at line 1, column 1"},
        {"empty", "", "empty"},
        {"cut short", R"({"version":1,"values":{"Pw":{"string":"hunter2)", "malformed JSON"},
        {"bad UTF-8", "{\"version\":1,\"values\":{\"Pw\":{\"string\":\"\xff\xfehunter2\"}}}", "malformed JSON"},
        {"array", "[1,2,3]", "at the top"},
        {"no version", R"({"values":{}})", "/version: missing"},
        {"newer version", R"({"version":2,"values":{}})", "/version: expected 1"},
        {"values not object", R"({"version":1,"values":[]})", "/values: expected an object"},
        {"extra member", R"({"version":1,"values":{},"x":0})", "/x: unexpected member"},
        {"int with fraction", R"({"version":1,"values":{"Pw":{"string":"hunter2"},"Cash":{"int":1.5}}})",
         "/values/Cash/int: expected a whole number"},
        {"int too big", R"({"version":1,"values":{"Cash":{"int":2147483648}}})", "/values/Cash/int"},
        {"float out of range", R"({"version":1,"values":{"S":{"float":1e39}}})", "/values/S/float"},
        {"number overflow", R"({"version":1,"values":{"S":{"float":1e999}}})", "malformed JSON"},
        {"two kinds", R"({"version":1,"values":{"S":{"int":1,"float":2}}})", "/values/S: expected"},
        {"unknown kind", R"({"version":1,"values":{"S":{"bool":true}}})", "/values/S: unknown kind"},
        {"bare value", R"({"version":1,"values":{"S":3}})", "/values/S: expected"},
        {"control bytes in key", "{\"version\":1,\"values\":{\"a\\u001b[31m/b\":3}}", "/values/a\\x1b[31m~1b: expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case lets the list of names below be checked exactly.
        TempFolder d;
        log.clear();
        writeBytes(d.file("prefs.json"), c.bytes);
        Prefs::useFileBackend(d.path());
        EXPECT_FALSE(Prefs::hasKey("Cash"));
        EXPECT_EQ(Prefs::getInt("Cash", 500), 500);
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0].text;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(line.find(d.file("prefs.json") + " is corrupt"), std::string::npos) << line;
        EXPECT_NE(line.find(c.fault), std::string::npos) << line;
        // The message may name a key and a place in the file, but must not quote what was stored
        // there.
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        auto names = d.names();
        // One name means that the bad file was moved, not copied, and that loading did not write a
        // new prefs.json.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("prefs.json.corrupt-", 0), 0u);
        EXPECT_NE(line.find(names[0]), std::string::npos) << line;
        EXPECT_EQ(readBytes(d.file(names[0])), c.bytes);

        Prefs::setInt("Cash", 1500);
        Prefs::flush();
        // The first save after the fault goes to prefs.json and must leave the kept file as it
        // was.
        EXPECT_EQ(readBytes(d.file(names[0])), c.bytes);
        Prefs::useFileBackend(d.path());
        EXPECT_EQ(Prefs::getInt("Cash"), 1500);
        // Still one line: loading the newly saved file adds no complaint.
        EXPECT_EQ(log.lines().size(), 1u);
        // The store leaves the folder before d goes out of scope, so no later save is aimed at a
        // folder that is gone.
        Prefs::useMemoryBackend();
    }
}

// The hook a web page copies the folder to the browser's storage in: after every completed
// save and after a damaged file was kept aside, never for a write that did not happen.
namespace {
int g_hookCalls = 0;
std::string g_hookFile, g_hookSaw;
}  // namespace

TEST_F(PrefsFileTest, TheAfterSaveHookRunsOnceEachChangeIsOnDisk) {
    g_hookCalls = 0;
    g_hookFile = prefsPath();
    Prefs::setAfterSave([] {
        ++g_hookCalls;
        g_hookSaw = exists(g_hookFile) ? readBytes(g_hookFile) : "";
    });
    struct Restore {
        ~Restore() { Prefs::setAfterSave(nullptr); }
    } restore;
    writeBytes(prefsPath(), "not a store");
    open();
    EXPECT_EQ(Prefs::getInt("Cash", 500), 500);
    EXPECT_EQ(g_hookCalls, 1);  // the damaged file was moved aside
    EXPECT_EQ(g_hookSaw, "");
    Prefs::setInt("Cash", 1500);
    Prefs::endOfFrame();
    EXPECT_EQ(g_hookCalls, 2);
    EXPECT_NE(g_hookSaw.find("1500"), std::string::npos) << g_hookSaw;  // the new file was in place
    Prefs::endOfFrame();  // nothing changed: no write, no call
    Prefs::setInt("Cash", 1500);
    Prefs::flush();
    EXPECT_EQ(g_hookCalls, 2);
    Prefs::setInt("Cash", 2500);
    Prefs::flush();
    EXPECT_EQ(g_hookCalls, 3);
}

TEST_F(PrefsFileTest, KeptAsideFilesAreNeverReplaced) {
    // Earlier bad files of this very second (and the next few, should the clock tick).
    const long now = long(std::time(nullptr));
    for (long t = now; t < now + 3; ++t) writeBytes(dir.file("prefs.json.corrupt-" + std::to_string(t)), "old");
    writeBytes(prefsPath(), "new garbage");
    open();
    auto names = dir.names();
    // Three old files and the new one. Had the store taken a name already in use, there would be
    // three.
    ASSERT_EQ(names.size(), 4u);
    int olds = 0, news = 0;
    for (auto& n : names) {
        std::string b = readBytes(dir.file(n));
        olds += b == "old";
        news += b == "new garbage";
    }
    EXPECT_EQ(olds, 3);
    EXPECT_EQ(news, 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

// Something other than a file in its place (opening a named pipe would wait for a writer for
// ever) is kept aside like a corrupt file.
TEST_F(PrefsFileTest, SomethingOtherThanAFileInItsPlaceIsKeptAside) {
    // The folder case has a file inside, so it is not an empty directory that a plain rmdir could
    // clear away.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> cases = {
        {"folder", [](const std::string& p) {
             std::filesystem::create_directory(p);
             writeBytes(p + "/inside", "x");
         }},
        {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        TempFolder d;
        log.clear();
        make(d.file("prefs.json"));
        Prefs::useFileBackend(d.path());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("not a regular file"), std::string::npos);
        // exists() uses lstat, which looks at the name alone and so cannot block on a pipe.
        EXPECT_FALSE(exists(d.file("prefs.json")));
        Prefs::setInt("Cash", 1);
        Prefs::flush();
        Prefs::useFileBackend(d.path());
        EXPECT_EQ(Prefs::getInt("Cash"), 1);
        Prefs::useMemoryBackend();
    }
}

namespace {

// Opens and reads that fail the way a failing card, a process out of descriptors or a signal
// makes them fail, a given number of times.
struct Faults {
    // Each errno is paired with the number of calls still to fail with it, and at 0 calls go
    // through. {EINTR, 3, 0, 0} makes three opens fail and lets the fourth succeed.
    int openErrno = 0, opens = 0;
    int readErrno = 0, reads = 0;
};
// The replacement functions take no context argument, so the remaining counts have to be global.
Faults g_faults;

// Uses up one planned failure per call and then passes on to the real open. errno is set right
// before the return so that nothing can overwrite it.
int faultyOpen(const char* path, int flags) {
    if (g_faults.opens > 0) {
        --g_faults.opens;
        errno = g_faults.openErrno;
        return -1;
    }
    return ::open(path, flags);
}

ssize_t faultyRead(int fd, void* buffer, size_t size) {
    if (g_faults.reads > 0) {
        --g_faults.reads;
        errno = g_faults.readErrno;
        return -1;
    }
    return ::read(fd, buffer, size);
}

class FaultyIo {
public:
    // The current functions are copied in the initialiser list, before the body overwrites them
    // through the reference prefsIo() returns. The counts are shared, so a second object alive at
    // the same time would replace the first one's faults.
    explicit FaultyIo(Faults f) : m_saved(prefsIo()) {
        g_faults = f;
        prefsIo() = {faultyOpen, faultyRead};
    }
    // Counts not used up stay in g_faults, which does no harm once the saved functions are back.
    ~FaultyIo() { prefsIo() = m_saved; }
private:
    PrefsIo m_saved;
};

}  // namespace

// Only a file whose content is bad is corrupt. An interrupted call is tried again; any other
// failure to read leaves the player's file where it is, untouched for the whole run, and the
// next run reads it.
TEST_F(PrefsFileTest, AFileThatCannotBeReadIsLeftAloneAndNeverSavedOver) {
    struct Case {
        const char* name;
        Faults faults;
        // True when the load must succeed in spite of the faults.
        bool reads;
    };
    // The EINTR rows fail several times in a row, so a single retry would not be enough; the other
    // errors occur once and must not be retried.
    const std::vector<Case> cases = {
        {"open interrupted", {EINTR, 3, 0, 0}, true},
        {"read interrupted", {0, 0, EINTR, 2}, true},
        {"open I/O error", {EIO, 1, 0, 0}, false},
        {"no descriptors left", {EMFILE, 1, 0, 0}, false},
        {"permission denied", {EACCES, 1, 0, 0}, false},
        {"read I/O error", {0, 0, EIO, 1}, false},
    };
    const std::string good = R"({"version":1,"values":{"Cash":{"int":1500}}})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder d;
        log.clear();
        writeBytes(d.file("prefs.json"), good);
        {
            // The faults cover the load alone. Later saves would find working I/O, so an unchanged
            // file proves that the store holds back by itself.
            FaultyIo io(c.faults);
            Prefs::useFileBackend(d.path());
        }
        if (c.reads) {
            EXPECT_EQ(Prefs::getInt("Cash"), 1500);
            EXPECT_EQ(log.lines().size(), 0u);
        } else {
            EXPECT_EQ(Prefs::getInt("Cash", 7), 7);
            ASSERT_EQ(log.lines().size(), 1u);
            const std::string& line = log.lines()[0].text;
            EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
            EXPECT_NE(line.find(d.file("prefs.json") + " cannot be read"), std::string::npos) << line;
            // One of the two numbers is 0 in each row; the other gives the system text that the
            // message must contain.
            EXPECT_NE(line.find(std::strerror(c.faults.openErrno ? c.faults.openErrno : c.faults.readErrno)),
                      std::string::npos) << line;
            // The run goes on from memory, and nothing it does reaches the file.
            Prefs::setInt("Cash", 3);
            EXPECT_EQ(Prefs::getInt("Cash"), 3);
            World w;
            // Each usual way to save is tried: the end of a frame, flush, the World's destruction
            // at the end of this block and the back end switch after it.
            w.tick(1.0 / 60);
            Prefs::flush();
        }
        Prefs::useMemoryBackend();
        // No kept-aside copy and no leftover of a save may lie beside the file.
        EXPECT_EQ(d.names(), std::vector<std::string>{"prefs.json"});
        EXPECT_EQ(readBytes(d.file("prefs.json")), good);
        Prefs::useFileBackend(d.path());
        // A new open without faults finds the 1500 from the file, not the 3 set during the failed
        // run.
        EXPECT_EQ(Prefs::getInt("Cash"), 1500);
        Prefs::useMemoryBackend();
    }
}

// Whatever the store writes it reads back on the next start: a store that has grown past the
// size a file may have is not saved, the last good file stays, and the values stay in memory.
TEST_F(PrefsFileTest, AStoreTooLargeToReadBackIsNotSaved) {
    // Size of the file with both keys and no text in Big. Each plain letter adds one byte, so a
    // text of kMaxFileSize - overhead letters makes a file of exactly the limit.
    const size_t overhead = PrefsFile::serialize({{"Cash", int32_t(1500)}, {"Big", std::string()}}).size();
    open();
    Prefs::setInt("Cash", 1500);
    Prefs::setString("Big", std::string(PrefsFile::kMaxFileSize - overhead, 'x'));
    Prefs::flush();
    EXPECT_EQ(log.lines().size(), 0u);
    const std::string atLimit = readBytes(prefsPath());
    EXPECT_EQ(atLimit.size(), PrefsFile::kMaxFileSize);
    open();
    EXPECT_EQ(Prefs::getString("Big").size(), PrefsFile::kMaxFileSize - overhead);

    // One letter more puts the file one byte over. Changing 1500 to 2000 keeps four digits and
    // does not disturb the sum.
    Prefs::setString("Big", std::string(PrefsFile::kMaxFileSize - overhead + 1, 'y'));
    Prefs::setInt("Cash", 2000);
    World w;
    for (int i = 0; i < 3; ++i) w.tick(1.0 / 60);
    Prefs::flush();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("more than the 64 MB"), std::string::npos) << log.lines()[0].text;
    EXPECT_EQ(log.count("yyyy"), 0);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two huge strings.
    EXPECT_TRUE(readBytes(prefsPath()) == atLimit);
    EXPECT_EQ(Prefs::getInt("Cash"), 2000);

    // Once it fits again it is saved.
    Prefs::setString("Big", "small");
    Prefs::flush();
    open();
    EXPECT_EQ(Prefs::getString("Big"), "small");
    EXPECT_EQ(Prefs::getInt("Cash"), 2000);
}

// A folder that cannot be made: one error line however many frames try, the values stay
// readable in memory, and nothing crashes.
TEST_F(PrefsFileTest, UnwritableFolderLogsOnceAndKeepsValues) {
    // A regular file stands where a parent folder is needed, so creating the folder fails whatever
    // rights the test runs with.
    writeBytes(dir.file("blocker"), "a file, not a folder");
    Prefs::useFileBackend(dir.file("blocker") + "/data");
    World w;
    for (int i = 0; i < 5; ++i) {
        // The value differs each time, so each frame has something new to save and a reason to
        // fail again.
        Prefs::setInt("Cash", 100 + i);
        w.tick(1.0 / 60);
        Prefs::flush();
    }
    EXPECT_EQ(Prefs::getInt("Cash"), 104);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("hunter"), 0);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
}

TEST_F(PrefsFileTest, DataFolderComesFromTheEnvironment) {
    // The optional keeps a variable that was unset apart from one set to an empty text, and the
    // string is a copy because setenv may invalidate what getenv returned.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* n : {"PRANKHOUSE_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(n);
        saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
    struct Case {
        const char* data;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // PRANKHOUSE_DATA_DIR comes first and is used as it stands, while the other two get a
    // subfolder added. A relative XDG_DATA_HOME is passed over in favour of HOME, and a slash at
    // the end of HOME is not doubled.
    const std::vector<Case> cases = {
        {"/d/ph", "/x", "/h", "/d/ph"},
        {"", "/x", "/h", "/x/prankhouse"},
        {nullptr, "/x", "/h", "/x/prankhouse"},
        {nullptr, "relative", "/h", "/h/.local/share/prankhouse"},
        {nullptr, nullptr, "/h/", "/h/.local/share/prankhouse"},
    };
    for (const Case& c : cases) {
        auto set = [](const char* n, const char* v) { v ? setenv(n, v, 1) : unsetenv(n); };
        set("PRANKHOUSE_DATA_DIR", c.data);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(PrefsFile::defaultFolder(), c.expected);
    }
    // With HOME unset the password database still knows a home.
    unsetenv("HOME");
    // The last case left the other two variables unset, so no variable can supply this answer.
    EXPECT_NE(PrefsFile::defaultFolder(), "");

    // Neither nested nor data exists yet, so opening the store has to create both levels.
    setenv("PRANKHOUSE_DATA_DIR", (dir.path() + "/nested/data").c_str(), 1);
    Prefs::useFileBackend();
    EXPECT_EQ(Prefs::filePath(), dir.path() + "/nested/data/prefs.json");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/nested/data"));
    for (auto& [n, v] : saved) v ? setenv(n.c_str(), v->c_str(), 1) : unsetenv(n.c_str());
}
