/*
 * Reads vehicles, grouped into modes, from JSON text or a JSON file and checks their fields
 * against fixed limits. Reading goes down from the modes to each vehicle entry and on to its
 * tuning, handling and looks; each level has its own Reader, and all of them add to one error list
 * in the result. A fault in a vehicle's own data, its tuning or its handling drops that vehicle,
 * while a fault in a look only brings back the built-in shape. A document that can't be read gives
 * one error and no modes.
 */
#include "platform/vehicle/vehicle_file.hpp"

#include <cmath>
#include <sstream>
#include <utility>

#include "platform/core/data_file.hpp"
#include "platform/core/json.hpp"

namespace kb {
namespace {

using json::Value;
// An entry's style must match one of these exactly, or the vehicle is dropped.
const char* const kStyles[] = {"bus", "monster", "pickup", "truck"};

// Reads the fields of one object, collecting errors with their JSON path; a field in error keeps its
// default and marks the entry unusable.
class Reader {
  public:
    // The node, the file name and the error list are held by reference and must outlive the
    // Reader; the path is its own copy, so callers can pass a temporary.
    Reader(const Value& node, std::string path, const std::string& file, std::vector<std::string>& errors)
        : node_(node), path_(std::move(path)), file_(file), errors_(errors) {}

    bool ok() const { return ok_; }
    bool has(const char* key) const { return node_.get(key) != nullptr; }

    // An absent optional key leaves out as it was, which is how the defaults in the target structs
    // survive. The value is checked as a double and narrowed only once it has passed.
    void number(const char* key, float& out, float lo, float hi, bool required = false) {
        const Value* v = find(key, required);
        if (!v) return;
        if (!v->isNumber() || !std::isfinite(v->number())) return fail(key, "expected a number");
        const double d = v->number();
        if (d < lo || d > hi) return fail(key, "out of range " + range(lo, hi));
        out = static_cast<float>(d);
    }
    // The limits are compared before the cast, because converting a double that doesn't fit an int
    // is undefined: 5000000000 is reported, not converted. Both limits are allowed values.
    void integer(const char* key, int& out, int lo, int hi, bool required = false) {
        const Value* v = find(key, required);
        if (!v) return;
        if (!v->isNumber() || !v->integral()) return fail(key, "expected a whole number");
        const double i = v->number();
        if (!(i >= lo && i <= hi))
            return fail(key, "out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        out = static_cast<int>(i);
    }
    void text(const char* key, std::string& out, bool required = false) {
        const Value* v = find(key, required);
        if (!v) return;
        if (!v->isString() || v->string().empty() || v->string().size() > 40)
            return fail(key, "expected a name of 1 to 40 characters");
        out = v->string();
    }
    // Reads into a scratch vector, since triple() may have written some components before it meets
    // a bad one; out changes only as a whole. The same limits hold for all three components.
    void vec3(const char* key, Vec3& out, float lo, float hi) {
        const Value* v = find(key, false);
        if (!v) return;
        Vec3 r;
        if (!triple(*v, r, lo, hi)) return fail(key, "expected three numbers in " + range(lo, hi));
        out = r;
    }
    // Takes the value itself rather than looking it up, so it also serves array elements. The key
    // is then a short path such as "paints/2", used only for the error. The colour is always
    // opaque.
    void color(const Value& v, const std::string& key, Color& out) {
        Vec3 r;
        if (!triple(v, r, 0.0f, 1.0f)) return fail(key, "expected a colour of three numbers in 0..1");
        out = {r.x, r.y, r.z, 1.0f};
    }
    // Null means absent or of the wrong type, and only the wrong type counts as an error, so
    // callers need just one test before going on.
    const Value* object(const char* key) {
        const Value* v = find(key, false);
        if (v && !v->isObject()) {
            fail(key, "expected an object");
            return nullptr;
        }
        return v;
    }
    // As with object(), null covers both cases, but here a missing array is an error too when it
    // is required.
    const Value* array(const char* key, bool required) {
        const Value* v = find(key, required);
        if (v && !v->isArray()) {
            fail(key, "expected an array");
            return nullptr;
        }
        return v;
    }
    // The key is appended to the Reader's path: under "/modes/0/vehicles/1", the key "paints/2" is
    // reported as "/modes/0/vehicles/1/paints/2". Nothing sets ok_ back to true, so one failure
    // marks the whole object while later fields are still read and reported.
    void fail(const std::string& key, const std::string& why) {
        errors_.push_back(data::problemLine(file_, path_ + "/" + key, &json::locate(node_, "/" + key), why));
        ok_ = false;
    }
    const std::string& path() const { return path_; }

  private:
    const Value* find(const char* key, bool required) {
        const Value* v = node_.get(key);
        if (!v && required) fail(key, "missing");
        return v;
    }
    // Writes out as it goes, so after a false return out may be partly filled; callers pass a
    // scratch vector.
    static bool triple(const Value& v, Vec3& out, float lo, float hi) {
        if (!v.isArray() || v.items().size() != 3) return false;
        for (int i = 0; i < 3; ++i) {
            const Value& c = v.items()[static_cast<std::size_t>(i)];
            if (!c.isNumber() || !std::isfinite(c.number())) return false;
            const double d = c.number();
            if (d < lo || d > hi) return false;
            out[i] = static_cast<float>(d);
        }
        return true;
    }
    // A stream prints 0.5 as it stands, where std::to_string would give 0.500000.
    static std::string range(float lo, float hi) {
        std::ostringstream s;
        s << lo << ".." << hi;
        return s.str();
    }

    const Value& node_;
    std::string path_;
    const std::string& file_;
    std::vector<std::string>& errors_;
    bool ok_ = true;
};

// Writes straight into t, even when a later field fails, so the caller must throw t away on false.
// The inner Reader adds "/tuning" to the path but doesn't mark r as failed; the caller does that
// from the result.
bool readTuning(Reader& r, const Value& node, VehicleTuning& t, const std::string& file,
                std::vector<std::string>& errors) {
    Reader q(node, r.path() + "/tuning", file, errors);
    q.number("mass", t.mass, 200.0f, 60000.0f);
    q.vec3("bodySize", t.bodySize, 0.5f, 30.0f);
    q.number("groundClearance", t.groundClearance, 0.05f, 2.5f);
    q.vec3("centerOfMass", t.centerOfMass, -10.0f, 10.0f);
    q.number("frontAxle", t.frontAxle, -15.0f, 15.0f);
    q.number("rearAxle", t.rearAxle, -15.0f, 15.0f);
    q.number("track", t.track, 0.5f, 4.0f);
    q.number("wheelRadius", t.wheelRadius, 0.15f, 1.5f);
    q.number("suspensionRestLength", t.suspensionRestLength, 0.05f, 1.5f);
    q.number("suspensionStiffness", t.suspensionStiffness, 5.0f, 200.0f);
    q.number("frictionSlip", t.frictionSlip, 0.2f, 5.0f);
    q.number("topSpeedKmh", t.topSpeedKmh, 5.0f, 200.0f);
    q.number("idleRpm", t.idleRpm, 300.0f, 2000.0f);
    q.number("maxRpm", t.maxRpm, 800.0f, 9000.0f);
    q.integer("gears", t.gears, 1, 12);
    q.number("acceleration", t.acceleration, 0.2f, 15.0f);
    q.number("brakeDeceleration", t.brakeDeceleration, 0.5f, 20.0f);
    q.number("maxSteerDegrees", t.maxSteerDegrees, 5.0f, 60.0f);
    q.number("topSpeedSteerDegrees", t.topSpeedSteerDegrees, 1.0f, 60.0f);
    q.number("cabLength", t.cabLength, 0.0f, 30.0f);
    q.number("deckHeight", t.deckHeight, 0.0f, 5.0f);
    // Giving the key is what equips the vehicle with a fifth wheel. The flag is set even if the
    // vector is bad, but the entry is then dropped anyway.
    if (q.has("fifthWheel")) {
        q.vec3("fifthWheel", t.fifthWheel, -15.0f, 15.0f);
        t.hasFifthWheel = true;
    }
    // Checks between fields wait until each field has passed; otherwise they would compare a
    // default with a value from the file and report an error that only follows from the first.
    if (q.ok() && !(t.frontAxle > t.rearAxle)) q.fail("frontAxle", "must lie ahead of rearAxle");
    // Allows each axle one metre past the end of the body: a length of 9 gives a limit of 5.5
    // either way from the middle.
    if (q.ok() && std::max(std::abs(t.frontAxle), std::abs(t.rearAxle)) > t.bodySize.z * 0.5f + 1.0f)
        q.fail("rearAxle", "axles must lie under the body");
    return q.ok();
}

// How it handles for parking: coasting, creep, reverse and the steering's rates.
bool readHandling(Reader& r, const Value& node, VehicleTuning& t, const std::string& file,
                  std::vector<std::string>& errors) {
    Reader q(node, r.path() + "/handling", file, errors);
    q.number("reverseTopSpeedKmh", t.reverseTopSpeedKmh, 2.0f, 60.0f);
    q.number("coastDeceleration", t.coastDeceleration, 0.0f, 5.0f);
    q.number("holdSpeed", t.holdSpeed, 0.0f, 2.0f);
    q.number("creepSpeedKmh", t.creepSpeedKmh, 1.0f, 20.0f);
    q.number("creepSeconds", t.creepSeconds, 0.0f, 5.0f);
    q.number("steerRateDegrees", t.steerRateDegrees, 10.0f, 2000.0f);
    q.number("keySteerSeconds", t.keySteerSeconds, 0.05f, 3.0f);
    q.number("steerReturnSeconds", t.steerReturnSeconds, 0.05f, 3.0f);
    // The top speed comes from the tuning, so t must already have been through readTuning(); when
    // the entry has no tuning object, the default top speed is the limit.
    if (q.ok() && t.reverseTopSpeedKmh > t.topSpeedKmh)
        q.fail("reverseTopSpeedKmh", "must not exceed the top speed");
    if (q.ok() && t.creepSpeedKmh > t.topSpeedKmh) q.fail("creepSpeedKmh", "must not exceed the top speed");
    return q.ok();
}

// The entry's "look": a bad one is reported and the built-in shape is drawn, the vehicle stays usable.
VehicleShape readShape(const Value& node, const std::string& path, const std::string& file,
                       std::vector<std::string>& errors) {
    VehicleShape s;
    Reader q(node, path, file, errors);
    q.number("roofRounding", s.roofRounding, 0.0f, 1.5f);
    q.number("windowBottom", s.windowBottom, 0.2f, 4.0f);
    q.number("windowTop", s.windowTop, 0.3f, 4.5f);
    q.number("doorWidth", s.doorWidth, 0.6f, 2.0f);
    if (const Value* v = node.get("headlight")) q.color(*v, "headlight", s.headlight);
    if (const Value* v = node.get("taillight")) q.color(*v, "taillight", s.taillight);
    q.number("wheelScale", s.wheelScale, 0.7f, 1.2f);
    q.number("wheelWidth", s.wheelWidth, 0.15f, 1.2f);
    q.integer("wheelCount", s.wheelCount, 4, 6);
    // The range 4 to 6 lets 5 through, so it is refused here.
    if (q.ok() && s.wheelCount == 5) q.fail("wheelCount", "expected 4 or 6");
    // Pairs each key with a pointer to its flag, so both share one check; an absent key keeps the
    // flag's default.
    for (auto [key, out] : {std::pair{"mirrors", &s.mirrors}, std::pair{"tyreMarks", &s.tyreMarks}}) {
        const Value* v = node.get(key);
        if (!v) continue;
        if (v->isBool())
            *out = v->boolean();
        else
            q.fail(key, "expected true or false");
    }
    q.number("dust", s.dust, 0.0f, 1.0f);
    // Asks for more than 0.1 between the two: a bottom of 1.0 needs a top above 1.1. Either one
    // may be a default if the file gives only the other.
    if (q.ok() && s.windowTop <= s.windowBottom + 0.1f) q.fail("windowTop", "must lie above windowBottom");
    // One bad field discards the whole look, including the fields that were fine. This line
    // follows the detailed errors and tells what is drawn instead; the entry's own Reader isn't
    // marked, so the vehicle stays.
    if (!q.ok()) {
        errors.push_back(data::problemLine(file, path, &node, "drawn with the built-in look"));
        return VehicleShape{};
    }
    return s;
}

// The entry's "trailerLook": like the look, a bad one is reported and the built-in trailer is drawn.
TrailerShape readTrailerShape(const Value& node, const std::string& path, const std::string& file,
                              std::vector<std::string>& errors) {
    TrailerShape s;
    Reader q(node, path, file, errors);
    q.text("profile", s.profile);
    // This also runs on the default when the key is absent, so the default profile has to be one
    // of these three.
    if (q.ok() && s.profile != "box" && s.profile != "curtain" && s.profile != "tanker")
        q.fail("profile", "expected box, curtain or tanker");
    q.number("roofRounding", s.roofRounding, 0.0f, 0.8f);
    q.integer("ribs", s.ribs, 0, 24);
    q.number("wheelScale", s.wheelScale, 0.7f, 1.2f);
    q.number("wheelWidth", s.wheelWidth, 0.15f, 1.2f);
    q.integer("axles", s.axles, 2, 3);
    if (const Value* v = node.get("taillight")) q.color(*v, "taillight", s.taillight);
    if (const Value* v = node.get("marker")) q.color(*v, "marker", s.marker);
    for (auto [key, out] : {std::pair{"skirts", &s.skirts}, std::pair{"markers", &s.markers}}) {
        const Value* v = node.get(key);
        if (!v) continue;
        if (v->isBool())
            *out = v->boolean();
        else
            q.fail(key, "expected true or false");
    }
    // Returns a fresh shape, because s may already hold values from the file.
    if (!q.ok()) {
        errors.push_back(data::problemLine(file, path, &node, "drawn with the built-in trailer"));
        return TrailerShape{};
    }
    return s;
}

// Fills a local entry and moves it to out only at the end, so out is untouched on false. Reading
// goes on after an error, so one pass can report several faults of the same entry.
bool readEntry(const Value& node, const std::string& path, const std::string& file, VehicleEntry& out,
               std::vector<std::string>& errors) {
    if (!node.isObject()) {
        errors.push_back(data::problemLine(file, path, &node, "expected an object"));
        return false;
    }
    Reader r(node, path, file, errors);
    VehicleEntry e;
    r.text("name", e.tuning.name, true);
    r.text("style", e.look.style, true);
    bool known = false;
    for (const char* s : kStyles) known = known || e.look.style == s;
    // Skipped when the name or style has already failed, so a missing style isn't reported as
    // unknown as well.
    if (r.ok() && !known) r.fail("style", "unknown style \"" + e.look.style + "\"");
    r.integer("price", e.listing.price, 0, 100000000);
    r.integer("gold", e.listing.gold, 0, 100000000);
    if (const Value* ratings = r.object("ratings")) {
        Reader q(*ratings, path + "/ratings", file, errors);
        q.integer("engine", e.listing.engine, 0, 100);
        q.integer("brake", e.listing.brake, 0, 100);
        q.integer("acceleration", e.listing.acceleration, 0, 100);
        // Passes the inner Reader's failure on to the entry, which would otherwise be accepted;
        // "see above" points to the detailed lines already in the list.
        if (!q.ok()) r.fail("ratings", "see above");
    }
    if (const Value* paints = r.array("paints", true)) {
        const auto& items = paints->items();
        if (items.empty() || items.size() > 8) r.fail("paints", "expected 1 to 8 colours");
        // Stops at eight even when the list is longer, which has been reported by then. A bad
        // colour is still added with its default value, but it has marked the entry as failed, so
        // the list is never handed out.
        for (std::size_t i = 0; i < items.size() && i < 8; ++i) {
            Color c;
            r.color(items[i], "paints/" + std::to_string(i), c);
            e.look.paints.push_back(c);
        }
    }
    if (const Value* stripe = node.get("stripe")) r.color(*stripe, "stripe", e.look.stripe);
    r.number("trailerLength", e.look.trailerLength, 0.0f, 16.0f);
    // A look of the wrong type is added to the errors directly and not through r.fail(), which
    // would drop the vehicle.
    if (const Value* look = node.get("look")) {
        if (look->isObject())
            e.look.shape = readShape(*look, path + "/look", file, errors);
        else
            errors.push_back(data::problemLine(file, path + "/look", look,
                                               "expected an object; drawn with the built-in look"));
    }
    if (const Value* trailer = node.get("trailerLook")) {
        if (trailer->isObject())
            e.look.trailer = readTrailerShape(*trailer, path + "/trailerLook", file, errors);
        else
            errors.push_back(data::problemLine(file, path + "/trailerLook", trailer,
                                               "expected an object; drawn with the built-in trailer"));
    }
    // The tuning is read before the handling, whose speeds are checked against its top speed.
    if (const Value* tuning = r.object("tuning"))
        if (!readTuning(r, *tuning, e.tuning, file, errors)) r.fail("tuning", "see above");
    if (const Value* handling = r.object("handling"))
        if (!readHandling(r, *handling, e.tuning, file, errors)) r.fail("handling", "see above");
    if (!r.ok()) return false;
    out = std::move(e);
    return true;
}

}  // namespace

namespace {

VehicleFile readModes(const data::ReadResult& read, const std::string& fileName) {
    VehicleFile out;
    if (!read.ok()) {
        out.errors.push_back(read.error);
        return out;
    }
    const Value& doc = read.document->root();
    const Value* modes = doc.get("modes");
    if (!modes || !modes->isArray()) {
        out.errors.push_back(read.document->problem("/modes", "expected an array"));
        return out;
    }
    // Takes at most 16 modes, and below at most 32 vehicles from each.
    for (std::size_t m = 0; m < modes->items().size() && m < 16; ++m) {
        const std::string path = "/modes/" + std::to_string(m);
        const Value& node = modes->items()[m];
        VehicleMode mode;
        if (!node.isObject()) {
            out.errors.push_back(data::problemLine(fileName, path, &node, "expected an object"));
            // A mode that isn't an object still takes its place as an empty one, so an index into
            // modes matches the position in the file.
            out.modes.push_back(std::move(mode));
            continue;
        }
        // The Reader's ok() isn't asked for here: a mode with a bad name is reported but kept,
        // along with its vehicles.
        Reader r(node, path, fileName, out.errors);
        r.text("name", mode.name, true);
        if (const Value* vehicles = r.array("vehicles", true)) {
            for (std::size_t i = 0; i < vehicles->items().size() && i < 32; ++i) {
                VehicleEntry e;
                // Only good entries are added, so later ones move up: if the second of three is
                // bad, the third ends up at index 1, while its errors still name position 2 in the
                // file.
                if (readEntry(vehicles->items()[i], path + "/vehicles/" + std::to_string(i), fileName, e,
                              out.errors))
                    mode.vehicles.push_back(std::move(e));
            }
        }
        out.modes.push_back(std::move(mode));
    }
    return out;
}

}  // namespace

// Shares all checks with readVehicleFile(), so text in memory and a file on disk follow the same
// rules.
VehicleFile parseVehicleFile(std::string_view text, const std::string& fileName) {
    return readModes(data::parseText(text, fileName, data::FileKind::Vehicles), fileName);
}

VehicleFile readVehicleFile(const std::filesystem::path& file) {
    // The errors built here name the file without its directory.
    const std::string name = file.filename().string();
    return readModes(data::readFile(file, data::FileKind::Vehicles, name), name);
}

}  // namespace kb
