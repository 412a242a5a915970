/*
 * Works out the channels, sample rate and length of a WAV or Ogg sound from its headers, without
 * decoding samples. readAudioClip picks a parser by extension and hands it a stream at position 0
 * with the file's size; the parser fills the clip and returns a problem text, empty on success. A
 * file that cannot be opened gives a null clip, while one that opens but cannot be understood
 * gives a clip marked corrupt. The sound-list check runs listed paths through the same reader and
 * reports both cases.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Registry.h"

namespace ph {

namespace {

// Bytes are combined one by one, so the result does not depend on host byte order or alignment:
// 0x44 0xAC gives 0xAC44, which is 44100.
uint32_t le16(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t le32(const unsigned char* p) { return le16(p) | (le16(p + 2) << 16); }
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32); }

std::string lowerExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory, so sounds.d/door has no extension, while
    // door.WAV gives wav.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = path.substr(dot + 1);
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e;
}

// Returns an empty string on success, else what is wrong with the file.
std::string parseWav(std::ifstream& in, uint64_t fileSize, AudioClip& clip) {
    unsigned char h[12];
    if (!in.read(reinterpret_cast<char*>(h), 12) || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0)
        return "not a WAV file (no RIFF/WAVE header)";
    bool haveFmt = false;
    uint32_t blockAlign = 0;
    uint64_t pos = 12;
    // Positions are 64-bit, so a chunk size near the 32-bit limit cannot wrap pos back. Each turn
    // advances by at least 8 bytes, so the loop ends.
    while (pos + 8 <= fileSize) {
        unsigned char ch[8];
        // The absolute seek skips whatever was left unread of the chunk before, such as format
        // bytes past the first 16.
        in.seekg(std::streamoff(pos));
        if (!in.read(reinterpret_cast<char*>(ch), 8)) break;
        uint64_t size = le32(ch + 4);
        uint64_t body = pos + 8;
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char f[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) return "WAV format chunk is too short";
            uint32_t tag = le16(f);
            if (tag != 1 && tag != 3 && tag != 0xFFFE) return "WAV sample format " + std::to_string(tag) + " is not PCM";
            clip.channels = int(le16(f + 2));
            clip.sampleRate = int(le32(f + 4));
            blockAlign = le16(f + 12);
            if (clip.channels < 1 || clip.channels > 8) return "WAV file has " + std::to_string(clip.channels) + " channels";
            if (clip.sampleRate < 1 || clip.sampleRate > 768000) return "WAV file has an impossible sample rate";
            // blockAlign divides the data size below, so a zero has to stop here.
            if (blockAlign == 0) return "WAV file has a block size of 0";
            haveFmt = true;
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (!haveFmt) return "WAV data comes before its format";
            // Writers that stream leave the size too large; what is there is what plays.
            uint64_t avail = fileSize > body ? fileSize - body : 0;
            // 176400 bytes in blocks of 4 make 44100 frames, one second at 44100 Hz. The integer
            // division drops an incomplete last block.
            clip.frames = std::min(size, avail) / blockAlign;
            clip.length = double(clip.frames) / clip.sampleRate;
            return {};
        }
        // Chunks are padded to an even size: one of 5 bytes with its body at 20 puts the next
        // header at 26.
        pos = body + size + (size & 1);
    }
    return haveFmt ? "WAV file has no data" : "WAV file has no format chunk";
}

struct OggPage {
    uint64_t granule = 0;
    uint32_t serial = 0;
    std::vector<unsigned char> body;
};

// Reads one page from the current position: a 27-byte header, a table of up to 255 segment sizes,
// then a body as long as their sum. False means a wrong signature, a version other than 0 or a
// short read, and page may be partly filled by then.
bool readOggPage(std::ifstream& in, OggPage& page) {
    unsigned char h[27];
    if (!in.read(reinterpret_cast<char*>(h), 27) || std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return false;
    page.granule = le64(h + 6);
    page.serial = le32(h + 14);
    unsigned nseg = h[26];
    unsigned char seg[255];
    if (!in.read(reinterpret_cast<char*>(seg), nseg)) return false;
    size_t len = 0;
    for (unsigned i = 0; i < nseg; ++i) len += seg[i];
    page.body.resize(len);
    return len == 0 || bool(in.read(reinterpret_cast<char*>(page.body.data()), std::streamsize(len)));
}

std::string parseOgg(std::ifstream& in, uint64_t fileSize, AudioClip& clip) {
    OggPage first;
    if (!readOggPage(in, first)) return "not an Ogg file (no first page)";
    const auto& b = first.body;
    // The size tests come first so that the fixed offsets read below stay inside the body.
    bool vorbis = b.size() >= 30 && b[0] == 1 && std::memcmp(b.data() + 1, "vorbis", 6) == 0;
    bool opus = b.size() >= 19 && std::memcmp(b.data(), "OpusHead", 8) == 0;
    uint32_t preSkip = 0;
    if (vorbis) {
        clip.channels = b[11];
        clip.sampleRate = int(le32(b.data() + 12));
    } else if (opus) {
        clip.channels = b[9];
        preSkip = le16(b.data() + 10);
        clip.sampleRate = 48000;  // Opus positions always count at 48 kHz
    } else {
        return "Ogg file holds neither Vorbis nor Opus";
    }
    if (clip.channels < 1 || clip.sampleRate < 1 || clip.sampleRate > 768000) return "Ogg header has impossible values";
    // The last page of the stream carries the position of its last sample.
    const uint64_t tail = std::min<uint64_t>(fileSize, 65536 + 65307);
    std::vector<unsigned char> buf(tail);
    in.clear();
    in.seekg(std::streamoff(fileSize - tail));
    if (!in.read(reinterpret_cast<char*>(buf.data()), std::streamsize(tail))) return "cannot read the end of the Ogg file";
    // Searches backwards from the last offset where a 27-byte header fits: with a tail of 100, the
    // first i tested is 73. The condition decrements i before the body uses it, so offset 0 is
    // tested too.
    for (size_t i = tail >= 27 ? tail - 27 + 1 : 0; i-- > 0;) {
        if (std::memcmp(buf.data() + i, "OggS", 4) != 0 || buf[i + 4] != 0) continue;
        // Other streams in the same file have their own serial numbers and positions, which say
        // nothing about this one.
        if (le32(buf.data() + i + 14) != first.serial) continue;
        uint64_t g = le64(buf.data() + i + 6);
        if (g == ~uint64_t(0)) continue;  // a page where no packet ends
        if (g < preSkip) return "Ogg stream is empty";
        // For Opus, position 48312 with a pre-skip of 312 leaves 48000 frames, one second. Vorbis
        // keeps the pre-skip of 0.
        clip.frames = g - preSkip;
        clip.length = double(clip.frames) / clip.sampleRate;
        return {};
    }
    return "Ogg file has no final page position";
}

}  // namespace

std::shared_ptr<AudioClip> readAudioClip(const std::string& absPath, std::string& error) {
    std::string ext = lowerExtension(absPath);
    if (ext != "wav" && ext != "ogg") {
        error = "not a sound file (expected .wav or .ogg)";
        return nullptr;
    }
    // Only a regular file is opened: a named pipe would block the load for ever.
    if (!isRegularFile(absPath, &error)) return nullptr;
    std::ifstream in(absPath, std::ios::binary);
    if (!in) {
        error = "cannot read the sound file";
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    auto end = in.tellg();
    in.seekg(0);
    uint64_t size = end > 0 ? uint64_t(end) : 0;
    auto clip = std::make_shared<AudioClip>();
    clip->file = absPath;
    clip->format = ext == "wav" ? AudioClip::Format::Wav : AudioClip::Format::Ogg;
    std::string problem = ext == "wav" ? parseWav(in, size, *clip) : parseOgg(in, size, *clip);
    if (!problem.empty()) {
        // The parser may have set some fields before it failed. The length is zeroed, but channels
        // and sample rate can still hold values from the bad header, so callers must test corrupt
        // on a non-null clip.
        clip->corrupt = true;
        clip->problem = problem;
        clip->frames = 0;
        clip->length = 0;
    }
    return clip;
}

// A sound listing ({"sounds": {"name": "sounds/file.wav", ...}}) names the clips the game
// ships, so the content check reads every one of them: a missing file, a path that leaves
// content/ or a header the runtime cannot understand is an error at its entry.
void validateSoundList(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors) {
    auto fail = [&](const std::string& pointer, const std::string& what) { errors.push_back(file + ":" + pointer + ": " + what); };
    if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_object()) {
        fail("/sounds", "expected an object of sound name -> clip path");
        return;
    }
    for (auto& [key, value] : doc.items())
        if (key != "sounds") fail("/" + CheckContext::escapePointer(key), "unknown key (a sound listing has only sounds)");
    for (auto& [name, path] : doc["sounds"].items()) {
        const std::string ptr = "/sounds/" + CheckContext::escapePointer(name);
        if (!path.is_string()) {
            fail(ptr, "expected a clip path relative to content/");
            continue;
        }
        std::string why;
        auto abs = resolveContentPath(path.get<std::string>(), &why);
        if (!abs) {
            fail(ptr, why);
            continue;
        }
        std::string error;
        // A bad entry does not end the loop, so one run reports them all. A clip can parse without
        // a problem and still have no frames, which is why its length is tested too.
        auto clip = readAudioClip(*abs, error);
        if (!clip) fail(ptr, path.get<std::string>() + ": " + error);
        else if (clip->corrupt) fail(ptr, path.get<std::string>() + ": " + clip->problem);
        else if (clip->length <= 0) fail(ptr, path.get<std::string>() + ": the clip holds no sound");
    }
}

PH_ASSET_KIND("sounds", validateSoundList);

}  // namespace ph
