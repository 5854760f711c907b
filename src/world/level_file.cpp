/*
 * Turns level files into checked plans and compares the plans with one another. parseLevel and
 * loadLevelFile both feed readLevel, which passes one Reader through the sections of the document;
 * the Reader appends problems to the result, and a single error is enough to leave it not ok. The
 * order matters: the road comes first because its length bounds whatever stands along it, and the
 * stops and pick-ups come before the finish and targets that are checked against them.
 * loadLevelDirectory gathers the accepted plans, and layoutPlans fills up with the built-in one.
 */
#include "world/level_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <system_error>

#include "platform/core/data_file.hpp"
#include "platform/core/json.hpp"
#include "platform/core/log.hpp"
#include "world/road_path.hpp"

namespace content {
namespace {

using kb::json::Value;

std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Walks one document, collecting every problem instead of stopping at the first.
class Reader {
  public:
    // Keeps references to both arguments, so the file name and the result must outlive the reader.
    // In readLevel all three end together.
    Reader(const std::string& file, LevelFileResult& out) : file_(file), out_(out) {}

    void error(const std::string& path, const std::string& what) { out_.errors.push_back(line(path, what)); }
    void warning(const std::string& path, const std::string& what) {
        out_.warnings.push_back(line(path, what));
    }
    // Needed before the first problem about the document is recorded: line() looks places up from
    // this root, and without it a message carries no location. The document must stay alive as
    // long as the reader is used.
    void setRoot(const Value& root) { root_ = &root; }

    // Warns about members that no reader knows, so a misspelt field does not silently fall back.
    void knownFields(const Value& o, const std::string& path, std::initializer_list<const char*> names) {
        // Looks at the direct members of this one object; nested objects need their own call with
        // their own path. Being warnings, these findings do not stop a file from loading.
        for (const auto& [key, v] : o.members()) {
            const bool known =
                std::any_of(names.begin(), names.end(), [&field = key](const char* n) { return field == n; });
            if (!known) warning(kb::json::pointer(path, key), "unknown field, ignored");
        }
    }

    // Null means absent. Whether that is also an error depends on `required`, so callers can
    // simply return on null without reporting anything themselves.
    const Value* member(const Value& o, const std::string& path, const char* key, bool required) {
        const Value* v = o.get(key);
        if (!v && required) error(kb::json::pointer(path, key), "missing");
        return v;
    }

    // Null covers both an absent member and one of the wrong type; by then any error due is
    // already recorded.
    const Value* object(const Value& o, const std::string& path, const char* key, bool required) {
        const Value* v = member(o, path, key, required);
        if (v && !v->isObject()) {
            error(kb::json::pointer(path, key), "expected an object");
            return nullptr;
        }
        return v;
    }

    const Value* array(const Value& o, const std::string& path, const char* key, bool required,
                       std::size_t least, std::size_t most) {
        const Value* v = member(o, path, key, required);
        if (!v) return nullptr;
        const std::string at = kb::json::pointer(path, key);
        if (!v->isArray()) {
            error(at, "expected an array");
            return nullptr;
        }
        // Both limits are inclusive. A list of the wrong size is refused whole rather than cut
        // short, so none of its entries are read.
        if (v->items().size() < least || v->items().size() > most) {
            error(at, "expected " + std::to_string(least) + " to " + std::to_string(most) +
                          " entries, found " + std::to_string(v->items().size()));
            return nullptr;
        }
        return v;
    }

    // A number in [lo, hi]; `out` keeps its default when the member is absent and not required.
    void real(const Value& o, const std::string& path, const char* key, float& out, float lo, float hi,
              bool required = false) {
        const Value* v = member(o, path, key, required);
        if (!v) return;
        const std::string at = kb::json::pointer(path, key);
        if (!v->isNumber()) {
            error(at, "expected a number");
            return;
        }
        const double d = v->number();
        // The finite test has to be there: every comparison with NaN is false, so NaN would slip
        // past both range tests. On any failure `out` keeps its earlier value, and reading goes on
        // with that.
        if (!std::isfinite(d) || d < lo || d > hi) {
            error(at, number(d) + " is out of range " + number(lo) + " to " + number(hi));
            return;
        }
        out = static_cast<float>(d);
    }

    void integer(const Value& o, const std::string& path, const char* key, int& out, int lo, int hi,
                 bool required = false) {
        const Value* v = member(o, path, key, required);
        if (!v) return;
        const std::string at = kb::json::pointer(path, key);
        if (!v->isNumber() || !v->integral()) {
            error(at, "expected a whole number");
            return;
        }
        // The range is tested on the double, before the cast, because converting a double that
        // does not fit an int is undefined behaviour.
        const double d = v->number();
        if (d < lo || d > hi) {
            error(at, number(d) + " is out of range " + std::to_string(lo) + " to " + std::to_string(hi));
            return;
        }
        out = static_cast<int>(d);
    }

    // One of `names`; returns its index, or -1 (absent, or an error was recorded).
    int choice(const Value& o, const std::string& path, const char* key,
               std::initializer_list<const char*> names, bool required) {
        const Value* v = member(o, path, key, required);
        if (!v) return -1;
        const std::string at = kb::json::pointer(path, key);
        if (!v->isString()) {
            error(at, "expected a text");
            return -1;
        }
        // The index is the position in `names`, and callers cast it straight to an enum, so the
        // order of a list passed here must match its enum's order. The comparison is exact, upper
        // and lower case included.
        int i = 0;
        for (const char* n : names) {
            if (v->string() == n) return i;
            ++i;
        }
        std::string list;
        for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string("\"") + n + "\"";
        error(at, "\"" + v->string() + "\" is not one of " + list);
        return -1;
    }

  private:
    std::string line(const std::string& path, const std::string& what) const {
        return kb::data::problemLine(file_, path, root_ ? &kb::json::locate(*root_, path) : nullptr, what);
    }

    const Value* root_ = nullptr;
    const std::string& file_;
    LevelFileResult& out_;
};

// The position here becomes PickUpPlan::kind and the index into pickUpScore's table: "smallGem" is
// 0 and scores 25, "star" is 4 and scores 150. Reordering one list without the other changes what
// the pick-ups are worth.
constexpr std::initializer_list<const char*> kPickUpKinds = {"smallGem", "mediumGem", "largeGem",
                                                             "extraLarge", "star"};

// Reads the carriageway's measures and then its pieces in driving order. Optional measures that
// are absent keep the plan's defaults, while a bad piece is reported and the loop goes on, so one
// pass shows the problems of the whole road.
void readRoad(Reader& r, const Value& doc, RoadPlan& road) {
    const Value* o = r.object(doc, "", "road", true);
    if (!o) return;
    const std::string path = "/road";
    r.knownFields(*o, path, {"laneWidth", "leftLanes", "kerbWidth", "pieces"});
    r.real(*o, path, "laneWidth", road.laneWidth, 3.0f, 6.0f);
    r.integer(*o, path, "leftLanes", road.leftLanes, 0, 3);
    r.real(*o, path, "kerbWidth", road.kerbWidth, 1.0f, 8.0f);
    const Value* pieces = r.array(*o, path, "pieces", true, 1, 64);
    if (!pieces) return;
    for (std::size_t i = 0; i < pieces->items().size(); ++i) {
        const Value& p = pieces->items()[i];
        const std::string at = kb::json::pointer(kb::json::pointer(path, "pieces"), i);
        if (!p.isObject()) {
            r.error(at, "expected an object");
            continue;
        }
        RoadPiece piece;
        const int type = r.choice(p, at, "type", {"straight", "curve", "junction"}, true);
        // Without a type there is no telling which fields belong to the piece, so the rest of it
        // is not looked at.
        if (type < 0) continue;
        piece.type = static_cast<PieceType>(type);
        switch (piece.type) {
            case PieceType::Straight:
                r.knownFields(p, at, {"type", "length", "narrow"});
                r.real(p, at, "length", piece.length, 5.0f, 400.0f, true);
                r.real(p, at, "narrow", piece.narrow, 3.0f, 6.0f);
                break;
            case PieceType::Curve:
                r.knownFields(p, at, {"type", "radius", "angle"});
                r.real(p, at, "radius", piece.radius, 15.0f, 300.0f, true);
                r.real(p, at, "angle", piece.angle, -180.0f, 180.0f, true);
                // The range above lets small angles through, so they are caught here: 3 is
                // refused, -5 is accepted. The tests on the member keep an absent or non-numeric
                // angle, already reported, from being reported a second time.
                if (std::fabs(piece.angle) < 5.0f && p.get("angle") && p.get("angle")->isNumber())
                    r.error(kb::json::pointer(at, "angle"), "a curve turns at least 5 degrees either way");
                break;
            case PieceType::Junction: {
                r.knownFields(p, at, {"type", "turn", "radius"});
                const int turn = r.choice(p, at, "turn", {"left", "straight", "right"}, true);
                if (turn >= 0) piece.turn = static_cast<Turn>(turn);
                // Set before the read, so a junction that gives no radius turns on 14 m. The range
                // has a gap that real() cannot express: 0 is valid, 5 is refused below, and 10 to
                // 40 is valid again.
                piece.radius = 14.0f;
                r.real(p, at, "radius", piece.radius, 0.0f, 40.0f);
                if (piece.radius > 0.0f && piece.radius < 10.0f)
                    r.error(kb::json::pointer(at, "radius"),
                            "a turn is 0 (on a turntable) or 10 to 40 metres");
                break;
            }
        }
        road.pieces.push_back(piece);
    }
    // The limits on single pieces do not bound the sum: 64 straights of 400 m would make 25,600 m.
    // The total is therefore checked once all the pieces are in.
    const float length = roadLength(road);
    if (length > 1500.0f) r.error("/road/pieces", "the road is " + number(length) + " m long; at most 1500");
}

// Expects a road that has passed its checks, since it builds a RoadPath from it and measures each
// stop against the pieces. `length` must be that same road's length.
void readStops(Reader& r, const Value& doc, const RoadPlan& road, float length,
               std::vector<StopPlan>& stops) {
    // The layout's bays: how far off the marking's middle the vehicle may stand, for every stop that
    // does not say otherwise.
    StopPlan base;
    if (const Value* bays = r.object(doc, "", "bays", false)) {
        r.knownFields(*bays, "/bays", {"sideTolerance", "lengthTolerance"});
        r.real(*bays, "/bays", "sideTolerance", base.sideTolerance, 0.3f, 1.5f);
        r.real(*bays, "/bays", "lengthTolerance", base.lengthTolerance, 0.5f, 3.0f);
    }
    const Value* list = r.array(doc, "", "stops", true, 2, 8);
    if (!list) return;
    const RoadPath path(road);
    for (std::size_t i = 0; i < list->items().size(); ++i) {
        const Value& s = list->items()[i];
        const std::string at = kb::json::pointer("/stops", i);
        if (!s.isObject()) {
            r.error(at, "expected an object");
            continue;
        }
        r.knownFields(s, at, {"at", "side", "heading", "sideTolerance", "lengthTolerance"});
        // Starts from the layout's tolerances, so a stop's own values override them one at a time:
        // a stop that gives just sideTolerance still takes lengthTolerance from "bays".
        StopPlan stop = base;
        // The wide range is a first sieve; the limit that depends on the road follows below. On a
        // 200 m road a stop must lie between 25 and 190. On a 30 m road no place qualifies, and
        // the message's upper end is held at 25 so that it does not fall below the lower one.
        r.real(s, at, "at", stop.at, 0.0f, 1500.0f, true);
        const int side = r.choice(s, at, "side", {"right", "lane", "left"}, false);
        if (side >= 0) stop.side = static_cast<StopSide>(side);
        r.real(s, at, "heading", stop.heading, -10.0f, 10.0f);
        r.real(s, at, "sideTolerance", stop.sideTolerance, 0.3f, 1.5f);
        r.real(s, at, "lengthTolerance", stop.lengthTolerance, 0.5f, 3.0f);
        // A bay needs a straight stretch under the whole bus, and room to drive in.
        if (stop.at < 25.0f || stop.at > length - 10.0f) {
            r.error(kb::json::pointer(at, "at"), number(stop.at) + " is out of range 25 to " +
                                                     number(std::max(length - 10.0f, 25.0f)) +
                                                     " (the road's length less 10)");
        } else {
            // The 16 m around the stop must lie within one piece: a stop at 45 needs a straight
            // from 37 or less to 53 or more. Two straights that meet under the bay do not count as
            // one.
            const PieceSpan* under = path.spanAt(stop.at);
            const bool straight = under && under->piece->type == PieceType::Straight &&
                                  stop.at - 8.0f >= under->from && stop.at + 8.0f <= under->to;
            if (!straight)
                r.error(kb::json::pointer(at, "at"), "a stop must lie 8 m or more inside a straight piece");
            if (under && under->piece->narrow > 0.0f && stop.side != StopSide::Lane)
                r.error(kb::json::pointer(at, "side"),
                        "a narrowed stretch has room only for a stop in the lane");
        }
        // Compares with the stop accepted into the list just before, which also forces the stops
        // into driving order: after one at 45, the next may stand at 75 but not at 74. The finish
        // check relies on this when it takes the last stop as the farthest.
        if (!stops.empty() && stop.at < stops.back().at + 30.0f)
            r.error(kb::json::pointer(at, "at"), "must be 30 m or more past the previous stop");
        stops.push_back(stop);
    }
}

// Expands each entry into single pick-ups, so later code sees no rows. The limit of 200 counts
// entries; with 40 to a row, the plan itself can hold up to 8,000.
void readPickUps(Reader& r, const Value& doc, float length, std::vector<PickUpPlan>& out) {
    const Value* list = r.array(doc, "", "pickUps", false, 0, 200);
    if (!list) return;
    for (std::size_t i = 0; i < list->items().size(); ++i) {
        const Value& p = list->items()[i];
        const std::string at = kb::json::pointer("/pickUps", i);
        if (!p.isObject()) {
            r.error(at, "expected an object");
            continue;
        }
        r.knownFields(p, at, {"kind", "at", "offset", "count", "spacing"});
        PickUpPlan pick;
        const int kind = r.choice(p, at, "kind", kPickUpKinds, true);
        r.real(p, at, "at", pick.at, 0.0f, length, true);
        r.real(p, at, "offset", pick.offset, -8.0f, 8.0f);
        int count = 1;
        float spacing = 4.0f;
        r.integer(p, at, "count", count, 1, 40);
        r.real(p, at, "spacing", spacing, 2.0f, 50.0f);
        // Left until here so that the entry's other fields are still checked when its kind is bad.
        if (kind < 0) continue;
        pick.kind = kind;
        for (int k = 0; k < count; ++k) {
            PickUpPlan one = pick;
            one.at = pick.at + spacing * static_cast<float>(k);
            // Ends the row at its first pick-up past the road, giving one error instead of one for
            // each. From 190 with a spacing of 4 on a 200 m road, the pick-ups at 190, 194 and 198
            // are added and the fourth, at 202, is reported.
            if (one.at > length) {
                r.error(kb::json::pointer(at, "count"), "the row runs past the end of the road");
                break;
            }
            out.push_back(one);
        }
    }
}

void readProps(Reader& r, const Value& doc, float length, std::vector<PropPlan>& out) {
    const Value* list = r.array(doc, "", "props", false, 0, 100);
    if (!list) return;
    static const char* const kTypes[] = {"barrier",    "stoneTrap", "turntable", "cargoLoader",
                                         "trailer",    "parkedCar", "cone",      "stopCollider",
                                         "failVolume", "countdown"};
    for (std::size_t i = 0; i < list->items().size(); ++i) {
        const Value& p = list->items()[i];
        const std::string at = kb::json::pointer("/props", i);
        if (!p.isObject()) {
            r.error(at, "expected an object");
            continue;
        }
        // The type is looked up by hand because choice() would record an unknown name as an error
        // and so reject the file. Here an unknown prop is a warning and is left out, while a
        // missing type or one that is not text remains an error.
        const Value* type = p.get("type");
        if (!type) {
            r.error(kb::json::pointer(at, "type"), "missing");
            continue;
        }
        if (!type->isString()) {
            r.error(kb::json::pointer(at, "type"), "expected a text");
            continue;
        }
        int found = -1;
        for (int k = 0; k < static_cast<int>(std::size(kTypes)); ++k)
            if (type->string() == kTypes[k]) found = k;
        if (found < 0) {
            r.warning(kb::json::pointer(at, "type"), "unknown type \"" + type->string() + "\", ignored");
            continue;
        }
        r.knownFields(p, at, {"type", "at", "offset", "length", "turn"});
        PropPlan prop;
        // The cast makes the order of kTypes part of the format: it must match PropType entry for
        // entry, and a new type has to be added at the same place in both.
        prop.type = static_cast<PropType>(found);
        // A trailer may stand behind the start, for the truck to back under it.
        r.real(p, at, "at", prop.at, prop.type == PropType::Trailer ? -30.0f : 0.0f, length, true);
        r.real(p, at, "offset", prop.offset, -12.0f, 12.0f);
        if (prop.type == PropType::Countdown) {
            r.real(p, at, "length", prop.length, 10.0f, 60.0f);
            // Both ends of the timed stretch need road under them: on a 200 m road a countdown at
            // 150 may be 50 m long, but not 60.
            if (prop.at + prop.length > length)
                r.error(kb::json::pointer(at, "length"), "the timed stretch runs past the end of the road");
        }
        out.push_back(prop);
    }
}

}  // namespace

// A kind outside the table scores 0 instead of reading past its ends.
int pickUpScore(int kind) {
    static const int kScores[] = {25, 50, 75, 100, 150};
    return kind >= 0 && kind < 5 ? kScores[kind] : 0;
}

// This plan does not pass through readLevel, so a change here has to keep the rules by hand. As it
// stands, the stops are 60 m apart on one straight, the finish lies 23 m past the last, and the
// five pick-ups are worth 400 against a target of 300, with the one star needed among them.
LevelPlan builtInPlan() {
    LevelPlan p;
    p.road.pieces = {{PieceType::Straight, 200.0f}};
    p.stops = {{45.0f, StopSide::Right}, {105.0f, StopSide::Lane}, {165.0f, StopSide::Right}};
    p.pickUps = {{0, 20.0f}, {1, 28.0f}, {2, 75.0f}, {3, 85.0f}, {4, 135.0f}};
    p.finishAt = 188.0f;
    p.scoreTarget = 300;
    p.starTarget = 1;
    return p;
}

namespace {

// Shared by text and file input. A failed read or a root that is not an object ends it at once;
// after that, problems are collected and the checks carry on where they can.
LevelFileResult readLevel(const kb::data::ReadResult& read, const std::string& file) {
    LevelFileResult out;
    if (!read.ok()) {
        out.errors.push_back(read.error);
        return out;
    }
    Reader r(file, out);
    const Value& doc = read.document->root();
    r.setRoot(doc);
    if (!doc.isObject()) {
        r.error("", "expected an object");
        return out;
    }
    LevelPlan& plan = out.plan;
    plan = LevelPlan{};
    plan.source = file;
    // Used when the file gives no list; a list of the right size replaces it rather than adding to
    // it.
    plan.passengerKinds = {0, 1, 2};
    r.knownFields(doc, "",
                  {"name", "road", "bays", "stops", "passengerKinds", "pickUps", "props", "finish", "targets",
                   "scenery", "comment"});
    if (const Value* name = r.member(doc, "", "name", true)) {
        if (!name->isString() || name->string().empty() || name->string().size() > 60)
            r.error("/name", "expected a text of 1 to 60 bytes");
        else
            plan.name = name->string();
    }
    readRoad(r, doc, plan.road);
    // Taken once, here, from the errors so far, those about the name included. Later errors do not
    // change it, so a bad stop does not keep the pick-ups and props from being checked. The length
    // of 0 is a placeholder: whatever uses it sits behind roadOk.
    const bool roadOk = out.errors.empty();
    const float length = roadOk ? roadLength(plan.road) : 0.0f;
    if (roadOk) readStops(r, doc, plan.road, length, plan.stops);

    if (const Value* kinds = r.array(doc, "", "passengerKinds", false, 1, 4)) {
        plan.passengerKinds.clear();
        for (std::size_t i = 0; i < kinds->items().size(); ++i) {
            const Value& k = kinds->items()[i];
            if (!k.isNumber() || !k.integral() || k.number() < 0 || k.number() > 3)
                r.error(kb::json::pointer("/passengerKinds", i), "expected a whole number 0 to 3");
            else
                plan.passengerKinds.push_back(static_cast<int>(k.number()));
        }
    }
    if (roadOk) {
        readPickUps(r, doc, length, plan.pickUps);
        readProps(r, doc, length, plan.props);
    }

    // The object is fetched before roadOk is tested, so a missing finish is reported even when the
    // road is bad. Its position is read only when there is a valid length to hold it against.
    if (const Value* finish = r.object(doc, "", "finish", true); finish && roadOk) {
        r.knownFields(*finish, "/finish", {"at"});
        r.real(*finish, "/finish", "at", plan.finishAt, 0.0f, length, true);
        if (!plan.stops.empty() && plan.finishAt < plan.stops.back().at + 12.0f)
            r.error("/finish/at", "must be 12 m or more past the last stop");
    }
    if (const Value* targets = r.object(doc, "", "targets", true)) {
        r.knownFields(*targets, "/targets", {"score", "stars"});
        r.integer(*targets, "/targets", "score", plan.scoreTarget, 0, 100000, true);
        r.integer(*targets, "/targets", "stars", plan.starTarget, 0, 100, true);
        // Adds up what the expanded rows offer, so a target cannot ask for more than the road
        // holds. Three small gems and a star make 225 and one star: a score target of 225 passes,
        // 226 does not.
        int score = 0;
        int stars = 0;
        for (const PickUpPlan& p : plan.pickUps) {
            score += pickUpScore(p.kind);
            stars += p.kind == kStarKind;
        }
        if (plan.scoreTarget > score)
            r.error("/targets/score", std::to_string(plan.scoreTarget) + " is more than the " +
                                          std::to_string(score) + " the placed pick-ups are worth");
        if (plan.starTarget > stars)
            r.error("/targets/stars", std::to_string(plan.starTarget) + " is more than the " +
                                          std::to_string(stars) + " stars placed");
    }
    if (const Value* scenery = r.object(doc, "", "scenery", false)) {
        r.knownFields(*scenery, "/scenery", {"seed", "density"});
        // integer() writes to an int, so the seed goes through one and back. The range starts at 0
        // and ends at 1,000,000,000, which a 32-bit int holds, so neither cast changes the value.
        int seed = static_cast<int>(plan.scenerySeed);
        r.integer(*scenery, "/scenery", "seed", seed, 0, 1000000000);
        plan.scenerySeed = static_cast<unsigned>(seed);
        r.real(*scenery, "/scenery", "density", plan.sceneryDensity, 0.0f, 1.0f);
    }
    out.ok = out.errors.empty();
    return out;
}

}  // namespace

// Here `file` names the text in messages and becomes the plan's source; nothing is opened by this
// function.
LevelFileResult parseLevel(std::string_view text, const std::string& file) {
    return readLevel(kb::data::parseText(text, file, kb::data::FileKind::Level), file);
}

LevelFileResult loadLevelFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    return readLevel(kb::data::readFile(path, kb::data::FileKind::Level), file);
}

// Looks at the directory itself, not at folders inside it. The error_code forms keep a directory
// that cannot be read from throwing, and files found before an error are still loaded. `quiet`
// silences the log alone: the messages stay in the returned results.
LevelSet loadLevelDirectory(const std::filesystem::path& dir, bool quiet) {
    LevelSet set;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec && !quiet) kb::log::error("Level files in " + dir.string() + " cannot be listed: " + ec.message());
    // Directory iteration has no set order, so sorting makes the file names decide the sequence of
    // the plans. The comparison is by text: "10.json" comes before "2.json", while "02.json" comes
    // before "10.json".
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        LevelFileResult r = loadLevelFile(f);
        if (!quiet) {
            for (const auto& w : r.warnings) kb::log::warning(w);
            for (const auto& e : r.errors) kb::log::error(e);
            if (!r.ok) kb::log::error(f.string() + ": skipped; its layout plays the built-in street");
        }
        // The plan is copied before the next line moves the result away, so these two must keep
        // their order. Rejected files are kept in `files` too, with their errors.
        if (r.ok) set.plans.push_back(r.plan);
        set.files.push_back(std::move(r));
    }
    return set;
}

int propsInTheWay(const LevelPlan& plan) {
    int n = 0;
    for (const PropPlan& p : plan.props)
        n += p.type == PropType::ParkedCar || p.type == PropType::Cone || p.type == PropType::Barrier ||
             p.type == PropType::StoneTrap || p.type == PropType::FailVolume;
    return n;
}

// The two minima are taken separately and may come from different stops: bays of 0.5 by 2 and 1 by
// 1 give 0.5 across and 1 along. The first stop sets the starting values, and a plan without stops
// gives 0 for both.
BayMargin tightestBay(const LevelPlan& plan) {
    BayMargin m{0.0f, 0.0f};
    for (std::size_t i = 0; i < plan.stops.size(); ++i) {
        const StopPlan& s = plan.stops[i];
        if (i == 0 || s.sideTolerance < m.across) m.across = s.sideTolerance;
        if (i == 0 || s.lengthTolerance < m.along) m.along = s.lengthTolerance;
    }
    return m;
}

// Compares each plan with the one before it and reports where the later is easier, by bay size or
// by props in the way; one layout can earn both messages. Numbers in the text count from 0. With
// fewer than two plans the result is empty.
std::vector<std::string> difficultyDips(const LevelSet& set) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i < set.plans.size(); ++i) {
        const LevelPlan& before = set.plans[i - 1];
        const LevelPlan& now = set.plans[i];
        const BayMargin a = tightestBay(before), b = tightestBay(now);
        const std::string which = "layout " + std::to_string(i) + " \"" + now.name + "\"";
        // The small margin keeps float rounding from counting as a wider bay.
        if (b.across > a.across + 1e-4f || b.along > a.along + 1e-4f)
            out.push_back(which + ": its tightest bay (\u00b1" + number(b.across) + " m across, \u00b1" +
                          number(b.along) + " m along) is more generous than layout " +
                          std::to_string(i - 1) + "'s (\u00b1" + number(a.across) + ", \u00b1" +
                          number(a.along) + ")");
        if (propsInTheWay(now) < propsInTheWay(before))
            out.push_back(which + ": " + std::to_string(propsInTheWay(now)) +
                          " props in the way, fewer than layout " + std::to_string(i - 1) + "'s " +
                          std::to_string(propsInTheWay(before)));
    }
    return out;
}

// Mode 0 and any number not listed share the default, so the result is never null.
const char* modeFolder(int mode) {
    switch (mode) {
        case 1:
            return "monster_truck";
        case 2:
            return "mini_truck";
        case 3:
            return "trailer";
        default:
            return "bus";
    }
}

// Returns exactly `count` plans when that is positive, and none otherwise. Three loaded plans and
// a count of 5 give those three and two built-in ones; with a count of 2 the third is left out.
std::vector<LevelPlan> layoutPlans(const LevelSet& set, int count) {
    std::vector<LevelPlan> out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<std::size_t>(i) < set.plans.size() ? set.plans[static_cast<std::size_t>(i)]
                                                                     : builtInPlan());
    return out;
}

}  // namespace content
