/*
 * Turns a JSON tune into one list of notes in time order, with beats converted to sample counts
 * and MIDI keys to frequencies. The tempo, length and track list are checked first because the
 * note conversions depend on them. Tracks and notes are then checked one by one, and problems are
 * collected so that a single load can report many. A tune is returned only if there were none, so
 * callers never receive part of one.
 */
#include "platform/audio/tune.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/mixer.hpp"
#include "platform/core/data_file.hpp"
#include "platform/core/json.hpp"

namespace kb::audio {
namespace {

using json::Value;

constexpr std::size_t kMaxNotes = 20000;
// Even at the slowest tempo, 30, this many beats come to 176,400,000 samples, well within the
// 32-bit counts.
constexpr double kMaxBeats = 2000.0;

struct Named {
    const char* name;
    Instrument instrument;
};
constexpr Named kInstruments[] = {{"lead", Instrument::Lead}, {"pluck", Instrument::Pluck},
                                  {"bass", Instrument::Bass}, {"pad", Instrument::Pad},
                                  {"kick", Instrument::Kick}, {"snare", Instrument::Snare},
                                  {"hat", Instrument::Hat}};

// Takes a pointer so that a missing field fails in the same way as a wrong one; out is then left
// as it was.
bool number(const Value* v, double lo, double hi, double& out) {
    if (!v || !v->isNumber() || !std::isfinite(v->number()) || v->number() < lo || v->number() > hi)
        return false;
    out = v->number();
    return true;
}

}  // namespace

static TuneFileResult readTune(const data::ReadResult& read, const std::string& file) {
    TuneFileResult out;
    if (!read.ok()) {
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
    double tempo = 0.0;
    double beats = 0.0;
    if (!number(doc.get("tempo"), 30.0, 300.0, tempo))
        error("/tempo", "expected beats per minute, 30 to 300");
    if (!number(doc.get("lengthBeats"), 1.0, kMaxBeats, beats))
        error("/lengthBeats", "expected the tune's length in beats, 1 to 2000");
    const Value* tracks = doc.get("tracks");
    if (!tracks || !tracks->isArray() || tracks->items().empty()) {
        error("/tracks", "expected a list of tracks");
        return out;
    }
    // Has to come before the division below, since a rejected tempo is still 0.
    if (!out.errors.empty()) return out;

    // At tempo 120 a beat lasts half a second, or 22050 samples.
    const double samplesPerBeat = 60.0 / tempo * kSampleRate;
    Tune tune;
    // The path is used only for the name here: "music/menu.json" gives "menu".
    tune.name = std::filesystem::path(file).stem().string();
    tune.lengthSamples = static_cast<std::uint32_t>(std::lround(beats * samplesPerBeat));
    for (std::size_t t = 0; t < tracks->items().size(); ++t) {
        const Value& track = tracks->items()[t];
        const std::string path = json::pointer("/tracks", t);
        const Value* inst = track.get("instrument");
        const Named* found = nullptr;
        for (const Named& n : kInstruments)
            if (inst && inst->isString() && inst->string() == n.name) found = &n;
        // A missing, non-text or unknown instrument ends up here. Only this track is skipped, so
        // the later ones are still checked.
        if (!found) {
            error(path + "/instrument", "expected one of lead, pluck, bass, pad, kick, snare, hat");
            continue;
        }
        double volume = 1.0;
        // Optional: without the field the track plays at 1. A value that is present must be in
        // range.
        if (track.get("volume") && !number(track.get("volume"), 0.0, 1.0, volume))
            error(path + "/volume", "expected a number 0 to 1");
        const Value* notes = track.get("notes");
        if (!notes || !notes->isArray()) {
            error(path + "/notes", "expected a list of [beat, beats held, MIDI note, velocity]");
            continue;
        }
        for (std::size_t i = 0; i < notes->items().size(); ++i) {
            const Value& n = notes->items()[i];
            const std::string np = json::pointer(path + "/notes", i);
            double start = 0, held = 0, key = 0, velocity = 0;
            // The four-item test comes first because the checks after it index the items directly.
            const bool shape = n.isArray() && n.items().size() == 4;
            // The start may be as late as the tune's end, and the time held is not cut to fit, so
            // a note can reach past lengthSamples.
            if (!shape || !number(&n.items()[0], 0.0, beats, start) ||
                !number(&n.items()[1], 0.01, 64.0, held) || !number(&n.items()[2], 0.0, 127.0, key) ||
                !number(&n.items()[3], 0.0, 1.0, velocity)) {
                error(np,
                      "expected [beat within the tune, beats held 0.01 to 64, MIDI note 0 to 127, "
                      "velocity 0 to 1]");
                continue;
            }
            // Counts notes over the tracks so far, not per track. Returning at once avoids one
            // error for each further note, and the result then holds errors and no tune.
            if (tune.notes.size() >= kMaxNotes) {
                error(np, "more than " + std::to_string(kMaxNotes) + " notes");
                return out;
            }
            TuneNote note;
            // Start and length are rounded separately from beats, so rounding does not build up
            // along the tune. At tempo 120, beat 2.5 starts at sample 55125.
            note.start = static_cast<std::uint32_t>(std::lround(start * samplesPerBeat));
            note.length =
                std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(held * samplesPerBeat)));
            // Equal temperament around key 69 at 440 Hz, where 12 keys double the frequency: key
            // 81 gives 880 and key 60 about 261.6.
            note.frequency = static_cast<float>(440.0 * std::pow(2.0, (key - 69.0) / 12.0));
            note.gain = static_cast<float>(velocity * volume);
            note.instrument = found->instrument;
            tune.notes.push_back(note);
        }
    }
    if (!out.errors.empty()) return out;
    // Notes arrive track by track, so they are merged into one timeline here. The stable sort
    // keeps notes with the same start in file order, which makes the result repeatable.
    std::stable_sort(tune.notes.begin(), tune.notes.end(),
                     [](const TuneNote& a, const TuneNote& b) { return a.start < b.start; });
    out.tune = std::move(tune);
    return out;
}

TuneFileResult parseTune(std::string_view text, const std::string& file) {
    return readTune(data::parseText(text, file, data::FileKind::Sounds), file);
}

TuneFileResult loadTuneFile(const std::string& path) {
    return readTune(data::readFile(path, data::FileKind::Sounds), path);
}

}  // namespace kb::audio
