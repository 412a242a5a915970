// The key-value store the game keeps its progress in between runs.
//
// Values are 32-bit integers, 32-bit floats or strings under a string key. Reading a key that
// was never written, or that holds a value of another kind, gives the caller's default (an int
// 3 is not read back as a float 3.0 nor the other way round, like the usual engine stores);
// writing a key replaces its value and its kind.
//
// Every call is one access to the store's own map; nothing above it caches values.
//
// Back ends:
//  - file (the default, opened on first use): one JSON file prefs.json in the data folder,
//    $PRANKHOUSE_DATA_DIR if set, else $XDG_DATA_HOME/prankhouse, else
//    ~/.local/share/prankhouse. Writes are coalesced: a set only marks the store dirty, and the
//    prefs system writes the file at the end of a frame when something changed, again when a
//    world is destroyed and at exit. A write goes to a temporary file in the same folder that
//    is synced and renamed over prefs.json, so a crash at any moment leaves the old or the new
//    state. A file whose content is not a store (or that is not a regular file) is moved aside
//    to prefs.json.corrupt-<unix time> (never overwritten), one error line is logged and the
//    store starts from defaults. A file that cannot be read (an I/O error, no file descriptors
//    left) stays where it is: one error line, defaults in memory, and nothing is saved over it
//    in this run. A write that would make a file larger than the store reads back (64 MB) is
//    refused and the old file kept. The file is compact JSON.
//  - memory: an empty store that never touches the disk (tests and scenarios).
//
// Stored values are never logged. Main thread only, like the game code that calls it; a lock
// still guards the map so a stray call from another thread cannot corrupt it.
#pragma once

#include <cstdint>
#include <string>

namespace ph {

class Prefs {
public:
    static int getInt(const std::string& key, int def = 0);
    static void setInt(const std::string& key, int v);
    static float getFloat(const std::string& key, float def = 0.0f);
    static void setFloat(const std::string& key, float v);
    static std::string getString(const std::string& key, const std::string& def = "");
    static void setString(const std::string& key, const std::string& v);
    static bool hasKey(const std::string& key);
    static void deleteKey(const std::string& key);
    static void deleteAll();
    // Writes now if anything changed since the last write.
    static void flush();
    // Tests and scenarios: an empty store in memory. Pending writes of a file store go out first.
    static void useMemoryBackend();
    // Opens (or re-opens) the store file in `folder`, "" for the default data folder, after
    // writing out anything pending in the current store.
    static void useFileBackend(const std::string& folder = "");
    // prefs.json of the file back end; empty for the memory back end.
    static std::string filePath();

    // How many times prefs.json has been written by this process (tests and benchmarks).
    static uint64_t fileWrites();
    // The end-of-frame flush: like flush(), but after a failed write it waits a second before
    // trying again, so a full disk does not cost a failing write every frame.
    static void endOfFrame();
    // Called after every change the file back end makes to its folder (a save, a damaged file
    // kept aside), once the change is complete on the file system. A web page copies the folder
    // to the browser's storage here; null (the default) for none.
    static void setAfterSave(void (*hook)());
};

}  // namespace ph
