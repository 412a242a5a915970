#include "platform/prefs/Prefs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/prefs/PrefsIo.h"

namespace ph {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kMaxFileSize = PrefsFile::kMaxFileSize;
constexpr const char* kTempPrefix = "prefs.json.tmp-";

enum class Backend { None, Memory, File };

struct Store {
    std::mutex mutex;
    Backend backend = Backend::None;
    PrefValues values;
    bool dirty = false;
    std::string folder;
    std::string path;
    // Off when the file could not be read, or a bad one could not be moved aside: it must not be
    // overwritten.
    bool writable = true;
    bool failureLogged = false;
    Clock::time_point retryAfter{};
    uint64_t writes = 0;
    bool atExitRegistered = false;
    void (*afterSave)() = nullptr;
};

void flushAtExit();

int openFile(const char* path, int flags) { return ::open(path, flags); }

Store& store() {
    // Never destroyed: the exit flush may run after other statics are gone.
    static Store* s = new Store;
    return *s;
}

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

bool makeFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the folder: " + ec.message();
        return false;
    }
    return true;
}

// Temporary file, sync, rename over the old file, sync the folder: a crash at any point leaves
// either the old file or the new one, never a mix.
bool writeAtomically(const std::string& folder, const std::string& path, const std::string& bytes, std::string& error) {
    if (!makeFolder(folder, error)) return false;
    std::string tmp = folder + "/" + kTempPrefix + "XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errnoText("cannot create a temporary file");
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (!ok) error = errnoText("cannot write the temporary file");
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errnoText("cannot sync the temporary file");
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errnoText("cannot close the temporary file");
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errnoText("cannot rename the temporary file");
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Makes the rename itself durable. Some file systems cannot sync folders; the new file is
    // in place either way.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Temporary files of writes that never finished (the process died). Only old ones, so another
// copy of the game writing right now keeps its own.
void removeStaleTemporaries(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    const time_t now = std::time(nullptr);
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, kTempPrefix, std::strlen(kTempPrefix)) != 0) continue;
        std::string p = folder + "/" + e->d_name;
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60) ::unlink(p.c_str());
    }
    ::closedir(d);
}

// Moves a bad file to prefs.json.corrupt-<unix time>[-N] without replacing anything there.
bool moveAside(const std::string& path, std::string& aside, std::string& error) {
    const std::string base = path + ".corrupt-" + std::to_string(long(std::time(nullptr)));
    for (int n = 0; n < 1000; ++n) {
        aside = n == 0 ? base : base + "-" + std::to_string(n);
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
#else
        errno = ENOSYS;  // a web page's file system: no rename that refuses to replace
#endif
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // The file system cannot refuse to replace; look first (only this process writes here).
            struct stat st {};
            if (::lstat(aside.c_str(), &st) == 0) continue;
            if (::rename(path.c_str(), aside.c_str()) == 0) return true;
        }
        error = std::strerror(errno);
        return false;
    }
    error = "too many kept-aside files";
    return false;
}

// What reading prefs.json found. Only a file whose content is not a store is corrupt; a file
// that could not be read may well hold the player's progress and is left alone.
enum class ReadResult { Read, Missing, Corrupt, Unreadable };

ReadResult readFile(const std::string& path, PrefValues& out, std::string& error) {
    // Look before opening: opening a named pipe or a device can block or have effects of its own.
    struct stat st {};
    int rc;
    do rc = ::stat(path.c_str(), &st);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = errnoText("cannot look at it");
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return ReadResult::Corrupt;
    }
    // Non-blocking all the same, should something else take its place meanwhile.
    int fd;
    do fd = prefsIo().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = errnoText("cannot open it");
        return ReadResult::Unreadable;
    }
    if (::fstat(fd, &st) != 0) {
        error = errnoText("cannot look at it");
        ::close(fd);
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return ReadResult::Corrupt;
    }
    std::string bytes;
    char buf[65536];
    for (;;) {
        ssize_t n = prefsIo().read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errnoText("cannot read it");
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        bytes.append(buf, size_t(n));
        if (bytes.size() > kMaxFileSize) {
            ::close(fd);
            error = "larger than 64 MB";
            return ReadResult::Corrupt;
        }
    }
    ::close(fd);
    return PrefsFile::parse(bytes, out, error) ? ReadResult::Read : ReadResult::Corrupt;
}

// Caller holds the lock. `force`: flush() and exit ignore the wait after a failure.
void flushLocked(Store& s, bool force) {
    if (!s.dirty) return;
    if (s.backend != Backend::File) {
        s.dirty = false;
        return;
    }
    if (!s.writable) return;
    if (!force && Clock::now() < s.retryAfter) return;
    std::string error;
    const std::string bytes = PrefsFile::serialize(s.values);
    bool written = false;
    if (bytes.size() > kMaxFileSize) {
        // A file this large would be refused on the next start; the old one stays instead.
        char size[32];
        std::snprintf(size, sizeof size, "%.1f", double(bytes.size()) / (1 << 20));
        error = std::string("the values would take ") + size + " MB, more than the 64 MB a store file may hold";
    } else {
        written = writeAtomically(s.folder, s.path, bytes, error);
    }
    if (written) {
        s.dirty = false;
        s.writes++;
        if (s.afterSave) s.afterSave();
        if (s.failureLogged) Log::info("prefs: saved ", s.path, " again");
        s.failureLogged = false;
        return;
    }
    s.retryAfter = Clock::now() + std::chrono::seconds(1);
    if (!s.failureLogged) {
        s.failureLogged = true;
        Log::error("prefs: cannot save ", s.path, " (", error, "); progress is kept in memory and saving is retried");
    }
}

void openFileLocked(Store& s, std::string folder) {
    flushLocked(s, true);
    s.values.clear();
    s.dirty = false;
    s.writable = true;
    s.failureLogged = false;
    s.retryAfter = {};
    if (folder.empty()) folder = PrefsFile::defaultFolder();
    if (folder.empty()) {
        Log::error("prefs: no data folder (set PRANKHOUSE_DATA_DIR or HOME); progress is kept in memory only this run");
        s.backend = Backend::Memory;
        s.folder.clear();
        s.path.clear();
        return;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    s.backend = Backend::File;
    s.folder = folder;
    s.path = folder + "/" + PrefsFile::kFileName;
    if (!s.atExitRegistered) {
        s.atExitRegistered = true;
        // The log's sinks must outlive the exit flush: statics built before this registration
        // are destroyed after the handler runs.
        Log::removeSink(nullptr);
        std::atexit(flushAtExit);
    }
    std::string error;
    if (!makeFolder(folder, error)) {
        // Not fatal: the write retries, and logs if it still cannot.
        Log::error("prefs: ", s.path, ": ", error, "; progress is kept in memory for now");
        s.failureLogged = true;
        return;
    }
    removeStaleTemporaries(folder);
    PrefValues read;
    switch (readFile(s.path, read, error)) {
    case ReadResult::Read:
        s.values = std::move(read);
        return;
    case ReadResult::Missing:
        return;
    case ReadResult::Unreadable:
        s.writable = false;
        Log::error("prefs: ", s.path, " cannot be read (", error,
                   "); it is left as it is, the game starts from defaults and nothing is saved over it this run");
        return;
    case ReadResult::Corrupt:
        break;
    }
    std::string aside, moveError;
    if (moveAside(s.path, aside, moveError)) {
        Log::error("prefs: ", s.path, " is corrupt (", error, "); kept it as ", aside, " and started from defaults");
        if (s.afterSave) s.afterSave();
    } else {
        s.writable = false;
        Log::error("prefs: ", s.path, " is corrupt (", error, ") and cannot be kept aside (", moveError,
                   "); started from defaults and nothing is saved this run so the file stays as it is");
    }
}

Store& ready() {
    Store& s = store();
    if (s.backend == Backend::None) openFileLocked(s, "");
    return s;
}

void flushAtExit() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    flushLocked(s, true);
}

template <class T> T getValue(const std::string& key, const T& def) {
    std::lock_guard lock(store().mutex);
    Store& s = ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return def;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : def;
}

void setValue(const std::string& key, PrefValue v) {
    std::lock_guard lock(store().mutex);
    Store& s = ready();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (samePrefValue(it->second, v)) return;
        it->second = std::move(v);
    } else {
        s.values.emplace(key, std::move(v));
    }
    s.dirty = true;
}

}  // namespace

PrefsIo& prefsIo() {
    static PrefsIo io{openFile, ::read};
    return io;
}

int Prefs::getInt(const std::string& key, int def) { return getValue<int32_t>(key, def); }
void Prefs::setInt(const std::string& key, int v) { setValue(key, int32_t(v)); }
float Prefs::getFloat(const std::string& key, float def) { return getValue<float>(key, def); }
void Prefs::setFloat(const std::string& key, float v) { setValue(key, v); }
std::string Prefs::getString(const std::string& key, const std::string& def) { return getValue<std::string>(key, def); }
void Prefs::setString(const std::string& key, const std::string& v) { setValue(key, v); }

bool Prefs::hasKey(const std::string& key) {
    std::lock_guard lock(store().mutex);
    return ready().values.count(key) != 0;
}

void Prefs::deleteKey(const std::string& key) {
    std::lock_guard lock(store().mutex);
    Store& s = ready();
    if (s.values.erase(key)) s.dirty = true;
}

void Prefs::deleteAll() {
    std::lock_guard lock(store().mutex);
    Store& s = ready();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

void Prefs::flush() {
    std::lock_guard lock(store().mutex);
    flushLocked(store(), true);
}

void Prefs::endOfFrame() {
    std::lock_guard lock(store().mutex);
    flushLocked(store(), false);
}

void Prefs::useMemoryBackend() {
    std::lock_guard lock(store().mutex);
    Store& s = store();
    flushLocked(s, true);
    s.backend = Backend::Memory;
    s.values.clear();
    s.dirty = false;
    s.folder.clear();
    s.path.clear();
    s.writable = true;
    s.failureLogged = false;
}

void Prefs::useFileBackend(const std::string& folder) {
    std::lock_guard lock(store().mutex);
    openFileLocked(store(), folder);
}

std::string Prefs::filePath() {
    std::lock_guard lock(store().mutex);
    Store& s = ready();
    return s.backend == Backend::File ? s.path : std::string();
}

void Prefs::setAfterSave(void (*hook)()) {
    std::lock_guard lock(store().mutex);
    store().afterSave = hook;
}

uint64_t Prefs::fileWrites() {
    std::lock_guard lock(store().mutex);
    return store().writes;
}

namespace {

// Writes the store at the end of every frame in which something changed, and once more when
// the world goes away.
class PrefsSystem final : public System {
public:
    ~PrefsSystem() override { Prefs::flush(); }
    void endOfFrame(World&) override { Prefs::endOfFrame(); }
    int order() const override { return SystemOrder::Prefs; }
};

}  // namespace

PH_AUTO_SYSTEM(PrefsSystem);

}  // namespace ph
