/*
 * Reads sounds.json into clip, bus and engine tables, then makes samples and tunes from them on
 * first request. Parsing gathers problems instead of stopping at the first, and leaves out a clip
 * or engine with a bad field while keeping the others. The bank logs those problems once when it
 * is built, and its tables do not change afterwards. Samples and tunes are cached behind owning
 * pointers, so the raw pointers handed to the mixer stay valid while the caches grow. A clip that
 * has no usable file falls back to synthesis.
 */
#include "platform/audio/sound_bank.hpp"

#include <cmath>

#include "platform/audio/clip_synth.hpp"
#include "platform/audio/ogg_clip.hpp"
#include "platform/core/assets_dir.hpp"
#include "platform/core/data_file.hpp"
#include "platform/core/json.hpp"
#include "platform/core/log.hpp"

namespace kb::audio {
namespace {

using json::Value;

// Writes to out only on success, so a rejected value leaves the default already there. Both bounds
// are inclusive.
bool number(const Value& v, double lo, double hi, float& out) {
    if (!v.isNumber() || !std::isfinite(v.number()) || v.number() < lo || v.number() > hi) return false;
    out = static_cast<float>(v.number());
    return true;
}

// A file name beside sounds.json: no folders above it, no absolute paths.
bool plainRelative(const std::string& s) {
    // Subfolders are allowed, so "ui/click.ogg" passes. Two dots in a row are refused anywhere,
    // even inside a name such as "a..b.ogg".
    if (s.empty() || s.size() > 120 || s.front() == '/' || s.find("..") != std::string::npos) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/'))
            return false;
    return true;
}

// Gives loops an empty list when the value is not an object, so code that has already reported the
// wrong type can carry on without a branch. The list is static because a reference to it is
// returned.
const std::vector<std::pair<std::string, Value>>& membersOf(const Value& v) {
    static const std::vector<std::pair<std::string, Value>> none;
    return v.isObject() ? v.members() : none;
}

}  // namespace

static SoundBankFile readSoundBank(const data::ReadResult& read) {
    SoundBankFile out;
    if (!read.ok()) {
        // The caller still gets a usable result: default bus levels, empty tables and the one read
        // error.
        out.errors.push_back(read.error);
        return out;
    }
    auto error = [&](const std::string& path, const std::string& what) {
        out.errors.push_back(read.document->problem(path, what));
    };
    const Value& doc = read.document->root();
    if (!doc.isObject()) {
        error("/", "expected an object");
        return out;
    }
    if (const Value* buses = doc.get("buses")) {
        // The order must match the AudioBus values, because the position found here indexes
        // busGain and SoundBank::busGain() reads it back by enum value.
        static const char* const kBuses[] = {"music", "effects", "engine", "ambience"};
        for (const auto& [key, v] : membersOf(*buses)) {
            int b = 0;
            while (b < kAudioBusCount && key != kBuses[b]) ++b;
            // The search ends at kAudioBusCount when nothing matched, so this test has to come
            // before busGain[b] is touched.
            if (b == kAudioBusCount)
                error(json::pointer("/buses", key),
                      "unknown bus; expected music, effects, engine or ambience");
            else if (!number(v, 0.0, 2.0, out.busGain[b]))
                error(json::pointer("/buses", key), "expected a level 0 to 2");
        }
    }
    if (const Value* clips = doc.get("clips"); clips && clips->isObject()) {
        for (const auto& [name, v] : clips->members()) {
            const std::string path = json::pointer("/clips", name);
            ClipInfo c;
            // Turns false on the first bad field and stays false, yet the loop goes on so that one
            // run reports each problem in the clip.
            bool good = v.isObject();
            if (!good) error(path, "expected an object");
            for (const auto& [key, x] : membersOf(v)) {
                const std::string at = json::pointer(path, key);
                bool ok = true;
                if (key == "file" || key == "tune") {
                    ok = x.isString() && plainRelative(x.string());
                    if (ok) (key == "file" ? c.file : c.tune) = x.string();
                    if (!ok) error(at, "expected a file name beside sounds.json");
                } else if (key == "length") {
                    // number() fills a float while length is a double, hence the go-between. A
                    // rejected value leaves 0 in length, which does no harm because the clip is
                    // then dropped.
                    float len = 0.0f;
                    ok = number(x, 0.005, 600.0, len);
                    c.length = len;
                    if (!ok) error(at, "expected seconds, 0.005 to 600");
                } else if (key == "volume") {
                    ok = number(x, 0.0, 1.0, c.volume);
                    if (!ok) error(at, "expected a number 0 to 1");
                } else if (key == "loop") {
                    ok = x.isBool();
                    if (ok) c.loop = x.boolean();
                    if (!ok) error(at, "expected true or false");
                } else if (key == "pitch") {
                    // The size is tested before the items are indexed. Equal ends are accepted and
                    // mean a fixed pitch: MixerOutput::play() varies it only when the high end is
                    // above the low one.
                    ok = x.isArray() && x.items().size() == 2 &&
                         number(x.items()[0], 0.25, 4.0, c.pitchLow) &&
                         number(x.items()[1], 0.25, 4.0, c.pitchHigh) && c.pitchLow <= c.pitchHigh;
                    if (!ok) error(at, "expected [lowest, highest] pitch, each 0.25 to 4");
                } else if (key != "comment") {
                    // An unknown field drops the clip too, so a misspelt key is noticed rather
                    // than ignored; "comment" is the one key that passes unread.
                    error(at, "unknown field");
                    ok = false;
                }
                good = good && ok;
            }
            if (!c.file.empty() && !c.tune.empty()) {
                error(path, "a clip has a file or a tune, not both");
                good = false;
            }
            // emplace keeps the entry already there if a name is repeated.
            if (good) out.clips.emplace(name, std::move(c));
        }
    } else {
        error("/clips", "expected an object of clips by name");
    }
    if (const Value* engines = doc.get("engines"); engines && engines->isObject()) {
        for (const auto& [style, v] : engines->members()) {
            const std::string path = json::pointer("/engines", style);
            EngineCharacter e;
            // Each row ties a JSON key to its member of e and its range, so a new setting needs
            // only a new row. The pointers refer to this turn's local e, which is copied into the
            // table at the end.
            struct Field {
                const char* key;
                float* out;
                double lo, hi;
            } fields[] = {{"cylinders", &e.cylinders, 1, 16},
                          {"brightness", &e.cutoffHz, 50, 8000},
                          {"loadBrightness", &e.loadCutoff, 0, 8},
                          {"rumble", &e.rumble, 0, 1},
                          {"lope", &e.lope, 0, 1},
                          {"volume", &e.gain, 0, 1}};
            bool good = v.isObject();
            for (const auto& [key, x] : membersOf(v)) {
                Field* f = nullptr;
                for (Field& c : fields)
                    if (key == c.key) f = &c;
                if (!f) {
                    if (key != "comment") error(json::pointer(path, key), "unknown field");
                    // A comment leaves good as it was, while another unknown key makes the whole
                    // style fail.
                    good = good && key == "comment";
                } else if (!number(x, f->lo, f->hi, *f->out)) {
                    error(json::pointer(path, key), "expected a number " +
                                                        std::to_string(static_cast<int>(f->lo)) + " to " +
                                                        std::to_string(static_cast<int>(f->hi)));
                    good = false;
                }
            }
            if (good) out.engines.emplace(style, e);
        }
    }
    return out;
}

SoundBankFile parseSoundBank(std::string_view text, const std::string& file) {
    return readSoundBank(data::parseText(text, file, data::FileKind::Sounds));
}

SoundBank::SoundBank(std::filesystem::path dir) : dir_(std::move(dir)) {
    // The file is read once, here; later lookups see whatever entries survived the parse.
    file_ = readSoundBank(data::readFile(dir_ / "sounds.json", data::FileKind::Sounds));
    for (const auto& e : file_.errors) log::error(e);
    if (!file_.errors.empty()) log::error("Sounds not described in sounds.json use the game's own sounds");
}

std::shared_ptr<SoundBank> SoundBank::shared() {
    // A function-local static is built on the first call, even if several threads arrive together,
    // and the bank then lasts until the process ends.
    static const std::shared_ptr<SoundBank> bank = std::make_shared<SoundBank>(assetsDir() / "sounds");
    return bank;
}

// The maps compare with std::less<>, so a string_view is looked up without building a string. The
// pointer stays good for the bank's life because the table is not changed after construction.
const ClipInfo* SoundBank::info(std::string_view name) const {
    const auto it = file_.clips.find(name);
    return it == file_.clips.end() ? nullptr : &it->second;
}

double SoundBank::lengthOf(std::string_view name, double fallback) const {
    const ClipInfo* c = info(name);
    return c ? c->length : fallback;
}

// An unlisted style gets the defaults of EngineCharacter, such as 6 cylinders and 900 Hz, so
// callers need no failure case.
EngineCharacter SoundBank::engine(std::string_view style) const {
    const auto it = file_.engines.find(style);
    return it == file_.engines.end() ? EngineCharacter{} : it->second;
}

const Samples* SoundBank::samples(const std::string& name, double length, bool loop) {
    const ClipInfo* c = info(name);
    // A clip from a file sounds the same whatever the length and loop, so its name is enough. A
    // synthesised one depends on both: "horn" at 0.5 s gets "horn#0.500000", or
    // "horn#loop0.500000" when looped.
    const std::string key =
        c && !c->file.empty() ? name : name + (loop ? "#loop" : "#") + std::to_string(length);
    // The reference stays valid because map elements do not move. An empty slot means that this
    // key has not been made yet.
    auto& slot = samples_[key];
    if (slot) return slot.get();
    if (c && !c->file.empty()) {
        const std::string path = (dir_ / c->file).string();
        DecodedClip d = loadOggFile(path);
        if (d.samples) {
            slot = std::make_unique<const Samples>(std::move(*d.samples));
            return slot.get();
        }
        log::warning("Sound file " + path + " " + d.error + "; the game's own '" + name + "' plays instead");
    }
    // Also fills the slot after a failed file, so the file is not opened again and the warning is
    // not repeated at each play.
    slot = std::make_unique<const Samples>(synthesizeClip(name, length, loop));
    return slot.get();
}

const Tune* SoundBank::tune(const std::string& name) {
    const ClipInfo* c = info(name);
    if (!c || c->tune.empty()) return nullptr;
    auto it = tunes_.find(name);
    // Tests for the entry rather than its pointer: a tune that failed to load is remembered as
    // null, which keeps its errors from being logged again.
    if (it != tunes_.end()) return it->second.get();
    TuneFileResult r = loadTuneFile((dir_ / c->tune).string());
    for (const auto& e : r.errors) log::error(e);
    auto& slot = tunes_[name];
    if (r.tune) slot = std::make_unique<const Tune>(std::move(*r.tune));
    return slot.get();
}

}  // namespace kb::audio
