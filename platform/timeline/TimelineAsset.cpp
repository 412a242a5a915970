/*
 * Turns a timeline's JSON into a TimelineAsset and checks it on the way. parse() reads the header
 * fields, hands the tracks to readTrack(), which reads the calls of signal tracks through
 * readCall(), and gives out the asset only if nothing failed. One AssetReader travels through all
 * of it, carrying the error list, the place in the document and the ok flag. Reading goes on after
 * most errors, so one pass can report several, and half-filled values are harmless because the
 * asset is then dropped. Loading and the "timeline" kind's check share parse() and so apply the
 * same rules.
 */
#include "platform/timeline/TimelineAsset.h"

#include <algorithm>
#include <filesystem>

#include "platform/anim/AnimatorController.h"
#include "platform/content/AssetReader.h"

namespace ph {

using json = nlohmann::json;

namespace {

// Accepts the same string arguments that callSignal() resolves as paths; the two conditions have
// to change together.
bool fitsCall(const json& arg, const ParamInfo& p) {
    // Object arguments are paths in a timeline, as targets are.
    if ((p.kind == ValueKind::Object || p.kind == ValueKind::Component) && arg.is_string()) return true;
    return jsonFitsParam(arg, p);
}

// Checks a call against the registered types, so a misspelt component or operation shows up when
// the asset is read and not when its signal fires. The component types a timeline names must
// therefore be registered before it is parsed.
void readCall(AssetReader& r, const json& cj, TimelineCall& call) {
    if (!r.isObject(cj, "a call {\"target\", \"component\", \"call\", \"arg\"}")) return;
    r.onlyKeys(cj, {"target", "component", "call", "arg"}, "a signal call");
    call.target = r.string(cj, "target", true);
    // Covers a target that is present but empty, which resolve() could not turn into an object.
    if (cj.contains("target") && call.target.empty()) r.failAt("target", "a call needs a target object path");
    call.component = r.string(cj, "component", true);
    call.call = r.string(cj, "call", true);
    call.hasArg = cj.contains("arg");
    if (call.hasArg) call.arg = cj["arg"];
    // Without both names there is nothing to look up, and going on would add misleading errors.
    if (call.component.empty() || call.call.empty()) return;
    // Handled apart from the type registry: setActive with a boolean is the one call allowed, and
    // callSignal() has a matching branch that builds the boolean value.
    if (call.component == "GameObject") {
        if (call.call != "setActive" || !call.hasArg || !call.arg.is_boolean())
            r.failAt("call", "GameObject offers only setActive(bool)");
        return;
    }
    const TypeInfo* type = types().find(call.component);
    if (!type) {
        r.failAt("component", "unknown component type \"" + call.component + "\"");
        return;
    }
    auto ops = type->findOps(call.call);
    if (ops.empty()) {
        r.failAt("call", "unknown operation \"" + call.call + "\" on " + call.component);
        return;
    }
    // One fitting overload is enough. A call without an argument needs an operation with no
    // parameters, and a call with one needs a single parameter that accepts it; an operation with
    // two or more parameters cannot be called from a timeline.
    for (const OpInfo* o : ops) {
        if (!call.hasArg && o->params.empty()) return;
        if (call.hasArg && o->params.size() == 1 && fitsCall(call.arg, o->params[0])) {
            // An asset's path is checked as an asset field's is; object paths are resolved on play.
            if (o->params[0].kind == ValueKind::Asset)
                r.at("arg", [&] { r.ok &= checkArg(call.arg, o->params[0], r.ctx); });
            return;
        }
    }
    // Reached when no overload fits. The message lists the signatures that exist and points at
    // "arg" if one was given, otherwise at "call".
    std::string sigs;
    for (const OpInfo* o : ops) sigs += (sigs.empty() ? "" : ", ") + o->signature();
    r.failAt(call.hasArg ? "arg" : "call", "no overload of " + call.component + "." + call.call + " takes " +
                                               (call.hasArg ? "the argument " + jsonPreview(call.arg) : std::string("no argument")) +
                                               "; there is " + sigs);
}

// A time on the timeline: a number in 0..duration.
double timeAt(AssetReader& r, const json& obj, const char* key, double duration, bool required) {
    // A missing time reads as 0 so that the caller can go on and report further errors.
    if (!obj.contains(key)) {
        if (required) r.fail(std::string("missing \"") + key + "\"");
        return 0;
    }
    double t = r.number(obj, key, 0);
    // The end has a tolerance of a microsecond: with a duration of 12, a time of 12.0000005 passes
    // and 12.001 is an error. A time out of range is still returned after the error is recorded.
    if (t < 0) r.failAt(key, "a time cannot be negative");
    else if (t > duration + 1e-6) r.failAt(key, "time " + std::to_string(t) + " is past the timeline's end (" + std::to_string(duration) + " s)");
    return t;
}

// Returns nullopt both for an absent key and for a malformed value; only the second clears r.ok. A
// caller that needs to tell them apart cannot do so from the result.
std::optional<Vec3> vec3(AssetReader& r, const json& obj, const char* key) {
    if (!obj.contains(key)) return std::nullopt;
    bool ok = true;
    r.at(key, [&] { ok = codecOf<Vec3>().check(obj[key], r.ctx); });
    if (!ok) {
        // The codec's check gets the context but not the reader's ok flag, so the flag is cleared
        // here; otherwise parse() would hand out an asset with a bad vector in it.
        r.ok = false;
        return std::nullopt;
    }
    Vec3 v;
    ReadContext rc;
    // Runs after the check has passed, so the value is known to have the right form.
    codecOf<Vec3>().read(obj[key], &v, rc);
    return v;
}

// The type decides which other keys are allowed, so "keys" on an audio track is an error and not
// silently ignored. Fields of the other track types keep their defaults.
void readTrack(AssetReader& r, const json& tj, TimelineTrack& t, double duration) {
    if (!r.isObject(tj, "a track {\"type\", ...}")) return;
    std::string type = r.string(tj, "type", true);
    t.name = r.string(tj, "name", false);
    using Type = TimelineTrack::Type;
    if (type == "activation") {
        t.type = Type::Activation;
        r.onlyKeys(tj, {"type", "name", "target", "postPlayback", "clips"}, "an activation track");
        t.target = r.string(tj, "target", true);
        std::string post = r.string(tj, "postPlayback", false, "restore");
        using P = TimelineTrack::PostPlayback;
        if (post == "restore") t.post = P::Restore;
        else if (post == "keep") t.post = P::Keep;
        else if (post == "active") t.post = P::Active;
        else if (post == "inactive") t.post = P::Inactive;
        else r.failAt("postPlayback", "expected \"restore\", \"keep\", \"active\" or \"inactive\", got \"" + post + "\"");
        if (const json* cs = r.array(tj, "clips")) {
            r.at("clips", [&] {
                for (size_t i = 0; i < cs->size(); ++i) {
                    const json& cj = (*cs)[i];
                    r.at(std::to_string(i), [&] {
                        if (!r.isObject(cj, "a clip {\"start\", \"end\"}")) return;
                        r.onlyKeys(cj, {"start", "end"}, "an activation clip");
                        double s = timeAt(r, cj, "start", duration, true);
                        double e = timeAt(r, cj, "end", duration, true);
                        // Compared only when both keys are present: a missing one reads as 0 and
                        // would cause a second, misleading error. A clip of zero length, such as 3
                        // to 3, is refused too.
                        if (cj.contains("start") && cj.contains("end") && e <= s)
                            r.failAt("end", "a clip ends after it starts (start " + std::to_string(s) + " s, end " +
                                                std::to_string(e) + " s)");
                        // Clips stay in file order, unlike signals and sounds; evaluate() looks at
                        // all of them, so their order does not matter.
                        t.clips.push_back({s, e});
                    });
                }
            });
        } else {
            r.fail("an activation track needs \"clips\"");
        }
    } else if (type == "signal") {
        t.type = Type::Signal;
        r.onlyKeys(tj, {"type", "name", "signals"}, "a signal track");
        if (const json* ss = r.array(tj, "signals")) {
            r.at("signals", [&] {
                for (size_t i = 0; i < ss->size(); ++i) {
                    const json& sj = (*ss)[i];
                    r.at(std::to_string(i), [&] {
                        if (!r.isObject(sj, "a signal {\"time\", \"calls\"}")) return;
                        r.onlyKeys(sj, {"time", "calls"}, "a signal");
                        TimelineSignal sig;
                        sig.time = timeAt(r, sj, "time", duration, true);
                        if (const json* cs = r.array(sj, "calls")) {
                            r.at("calls", [&] {
                                for (size_t k = 0; k < cs->size(); ++k)
                                    r.at(std::to_string(k), [&] {
                                        TimelineCall call;
                                        readCall(r, (*cs)[k], call);
                                        sig.calls.push_back(std::move(call));
                                    });
                            });
                        }
                        t.signals.push_back(std::move(sig));
                    });
                }
            });
        }
        // Within a track, signals fire in the order of this list, so it has to follow time. The
        // stable sort keeps signals with equal times in file order: times 3, 1, 1 become the first
        // 1, the second 1, then 3.
        std::stable_sort(t.signals.begin(), t.signals.end(), [](auto& a, auto& b) { return a.time < b.time; });
    } else if (type == "transform") {
        t.type = Type::Transform;
        r.onlyKeys(tj, {"type", "name", "target", "space", "keys"}, "a transform track");
        t.target = r.string(tj, "target", true);
        std::string space = r.string(tj, "space", false, "world");
        if (space != "world" && space != "local") r.failAt("space", "expected \"world\" or \"local\", got \"" + space + "\"");
        // An unknown space counts as world here, but the error above already keeps the asset from
        // being returned.
        t.worldSpace = space != "local";
        if (const json* ks = r.array(tj, "keys")) {
            r.at("keys", [&] {
                // Starts below any valid time, so a first pose at 0 passes.
                double last = -1;
                for (size_t i = 0; i < ks->size(); ++i) {
                    const json& kj = (*ks)[i];
                    r.at(std::to_string(i), [&] {
                        if (!r.isObject(kj, "a pose {\"time\", \"position\", \"rotation\"}")) return;
                        r.onlyKeys(kj, {"time", "position", "rotation"}, "a pose");
                        TimelinePose p;
                        p.time = timeAt(r, kj, "time", duration, true);
                        // Poses are refused when out of order instead of being sorted; the key
                        // search in playback relies on rising times. Equal times are allowed and
                        // make a cut: with poses at 0, 2 and 2, the object moves toward the second
                        // and jumps to the third at 2.
                        if (p.time < last) r.failAt("time", "poses go forward in time");
                        last = p.time;
                        p.position = vec3(r, kj, "position");
                        // The file gives Euler angles; they are stored as a quaternion because
                        // playback blends rotations with slerp.
                        if (auto e = vec3(r, kj, "rotation")) p.rotation = Quat::euler(*e);
                        // A pose whose only channel was malformed is empty as well and gets this
                        // error on top of the first.
                        if (!p.position && !p.rotation) r.fail("a pose needs a position or a rotation");
                        t.keys.push_back(p);
                    });
                }
            });
            if (ks->empty()) r.failAt("keys", "a transform track needs at least one pose");
        } else {
            r.fail("a transform track needs \"keys\"");
        }
    } else if (type == "audio") {
        t.type = Type::Audio;
        r.onlyKeys(tj, {"type", "name", "target", "clips"}, "an audio track");
        // Optional here, unlike on activation and transform tracks: a sound without an object can
        // still be played.
        t.target = r.string(tj, "target", false);
        if (const json* cs = r.array(tj, "clips")) {
            r.at("clips", [&] {
                for (size_t i = 0; i < cs->size(); ++i) {
                    const json& cj = (*cs)[i];
                    r.at(std::to_string(i), [&] {
                        if (!r.isObject(cj, "a sound {\"time\", \"clip\", \"volume\"}")) return;
                        r.onlyKeys(cj, {"time", "clip", "volume"}, "a sound");
                        TimelineAudioClip a;
                        a.time = timeAt(r, cj, "time", duration, true);
                        a.clip = r.string(cj, "clip", true);
                        a.volume = r.number(cj, "volume", 1.0f);
                        if (a.volume < 0 || a.volume > 1) r.failAt("volume", "a volume is 0..1");
                        // The file's existence is checked while parsing, so the content files have
                        // to be in place for a timeline to load.
                        if (!a.clip.empty()) {
                            std::string error;
                            auto abs = resolveContentPath(a.clip, &error);
                            // With an error code the file test does not throw; a failed lookup
                            // counts as a missing file.
                            std::error_code ec;
                            if (!abs) r.failAt("clip", error);
                            else if (!std::filesystem::is_regular_file(*abs, ec)) r.failAt("clip", "missing clip file: " + a.clip);
                        }
                        t.sounds.push_back(std::move(a));
                    });
                }
            });
        }
        // Stable for the same reason as the signals: sounds at one time start in file order.
        std::stable_sort(t.sounds.begin(), t.sounds.end(), [](auto& a, auto& b) { return a.time < b.time; });
    } else if (!type.empty()) {
        // An empty type does not get this message, as there is no wrong name to quote.
        r.failAt("type", "expected a track type \"activation\", \"signal\", \"transform\" or \"audio\", got \"" + type + "\"");
    }
}

}  // namespace

// The duration is read before the tracks because every time in them is checked against it. If it
// is missing it stays 0, and any track time above 0 is then reported as well.
std::shared_ptr<TimelineAsset> TimelineAsset::parse(const json& doc, const std::string& file, std::vector<std::string>& errors) {
    AssetReader r;
    r.ctx.file = file;
    r.ctx.errors = &errors;
    if (!r.isObject(doc, "a timeline document")) return nullptr;
    r.onlyKeys(doc, {"timeline", "duration", "tracks"}, "a timeline");
    auto t = std::make_shared<TimelineAsset>();
    t->file = file;
    t->name = r.string(doc, "timeline", true);
    if (!doc.contains("duration")) r.fail("missing \"duration\"");
    t->duration = r.number(doc, "duration", 0);
    // Zero is refused along with negative values; a missing duration already has its own message.
    if (doc.contains("duration") && !(t->duration > 0)) r.failAt("duration", "a timeline's duration must be above 0 s");
    if (const json* ts = r.array(doc, "tracks")) {
        r.at("tracks", [&] {
            for (size_t i = 0; i < ts->size(); ++i) {
                TimelineTrack track;
                r.at(std::to_string(i), [&] { readTrack(r, (*ts)[i], track, t->duration); });
                // Added even after errors in it; the flag tested at the end decides whether the
                // asset gets out.
                t->tracks.push_back(std::move(track));
            }
        });
    }
    return r.ok ? t : nullptr;
}

std::shared_ptr<TimelineAsset> AssetTraits<TimelineAsset>::load(const std::string& absPath, std::string& error) {
    return loadAssetJson<TimelineAsset>(absPath, error, TimelineAsset::parse);
}

// The parsed asset is thrown away here: the errors appended to the list are the result.
PH_ASSET_KIND("timeline", [](const json& doc, const std::string& file, std::vector<std::string>& errors) {
    TimelineAsset::parse(doc, file, errors);
});

}  // namespace ph
