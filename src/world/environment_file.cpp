/*
 * Turns the JSON of an environment into an Environment, gathering the problems it meets rather
 * than stopping at the first bad field. Text and disk input differ only in how the document is
 * obtained; both go through readEnvironment, which starts from the struct's defaults and
 * overwrites the fields it finds with the help of a Reader. A bad value or a missing required one
 * becomes an error, an unknown key only a warning, and the result is ok only when there are no
 * errors. loadEnvironment then logs both lists and replaces a result that is not ok with the
 * defaults.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>
#include <initializer_list>
#include <system_error>

#include "platform/core/data_file.hpp"
#include "platform/core/json.hpp"
#include "platform/core/log.hpp"
#include "world/environment.hpp"

namespace content {
namespace {

using kb::json::Value;

// Checks one field at a time and writes to its target only when the value passes, so a failed or
// absent field keeps what the target held before. It holds references to the file name and the
// result, so both must outlive it.
class Reader {
  public:
    Reader(const std::string& file, EnvironmentFileResult& out) : file_(file), out_(out) {}
    void error(const std::string& path, const std::string& what) { out_.errors.push_back(line(path, what)); }
    void warning(const std::string& path, const std::string& what) {
        out_.warnings.push_back(line(path, what));
    }
    void setRoot(const Value& root) { root_ = &root; }

    // [r, g, b] or [r, g, b, a], each 0 to 1.
    void color(const Value& doc, const char* key, kb::Color& out, bool required = true) {
        // The path doubles as the address of the value in messages, so it is built even when the
        // field turns out to be missing.
        const std::string path = kb::json::pointer("", key);
        const Value* v = doc.get(key);
        if (!v) {
            if (required) error(path, "missing");
            return;
        }
        readColor(*v, path, out);
    }

    void readColor(const Value& v, const std::string& path, kb::Color& out) {
        if (!v.isArray() || v.items().size() < 3 || v.items().size() > 4) {
            error(path, "expected a colour [r, g, b] with each 0 to 1");
            return;
        }
        // The channels are gathered here first, so a bad third number does not leave the target
        // half changed. Opacity starts at 1: three numbers for tyreMark therefore give fully
        // opaque marks, not the default's 0.45.
        float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            const Value& x = v.items()[i];
            if (!x.isNumber() || !std::isfinite(x.number()) || x.number() < 0.0 || x.number() > 1.0) {
                error(kb::json::pointer(path, i), "expected a number 0 to 1");
                return;
            }
            c[i] = static_cast<float>(x.number());
        }
        out = {c[0], c[1], c[2], c[3]};
    }

    // Optional number with both bounds included; absence is no error. The message prints the
    // bounds as whole numbers, so pass whole ones: a bound of 0.5 would be shown as 0.
    void real(const Value& doc, const char* key, float& out, float lo, float hi) {
        const std::string path = kb::json::pointer("", key);
        const Value* v = doc.get(key);
        if (!v) return;
        if (!v->isNumber() || !std::isfinite(v->number()) || v->number() < lo || v->number() > hi) {
            error(path, "expected a number " + std::to_string(static_cast<int>(lo)) + " to " +
                            std::to_string(static_cast<int>(hi)));
            return;
        }
        out = static_cast<float>(v->number());
    }

    // Only a JSON true or false is taken; 0 and 1 are errors. As in real(), an absent field leaves
    // the target alone, which the headlights default relies on.
    void flag(const Value& doc, const char* key, bool& out) {
        const Value* v = doc.get(key);
        if (!v) return;
        if (!v->isBool()) {
            error(kb::json::pointer("", key), "expected true or false");
            return;
        }
        out = v->boolean();
    }

  private:
    // Until setRoot has been called there is no document to locate the path in, and the line is
    // made without a value.
    std::string line(const std::string& path, const std::string& what) const {
        return kb::data::problemLine(file_, path, root_ ? &kb::json::locate(*root_, path) : nullptr, what);
    }

    const Value* root_ = nullptr;
    const std::string& file_;
    EnvironmentFileResult& out_;
};

// The order of the reads matters in three places: fogStart and fogEnd come before their
// comparison, night before headlights, and sky and fog before the gradient's ends. Keep it when
// adding fields.
EnvironmentFileResult readEnvironment(const kb::data::ReadResult& read, const std::string& file) {
    EnvironmentFileResult out;
    // Without a document there is nothing to check field by field, so the reader's own message is
    // the single error and the environment stays at its defaults.
    if (!read.ok()) {
        out.errors.push_back(read.error);
        return out;
    }
    Reader r(file, out);
    const Value& doc = read.document->root();
    r.setRoot(doc);
    if (!doc.isObject()) {
        r.error("/", "expected an object");
        return out;
    }
    // A field read further down must be listed here too, or files that use it get a warning
    // although the value takes effect. "comment" is listed but not read, which lets a file carry a
    // note.
    static const std::initializer_list<const char*> kFields = {"name",
                                                               "sky",
                                                               "fog",
                                                               "fogStart",
                                                               "fogEnd",
                                                               "sunDirection",
                                                               "sun",
                                                               "sunStrength",
                                                               "ambientSky",
                                                               "ambientGround",
                                                               "ground",
                                                               "foliage",
                                                               "roof",
                                                               "snow",
                                                               "leaves",
                                                               "night",
                                                               "litWindows",
                                                               "headlights",
                                                               "ambience",
                                                               "shadows",
                                                               "shadowStrength",
                                                               "shadowDistance",
                                                               "weather",
                                                               "weatherAmount",
                                                               "skyHorizon",
                                                               "skyZenith",
                                                               "glassSheen",
                                                               "cabinLight",
                                                               "dust",
                                                               "tyreMark",
                                                               "pathGuide",
                                                               "pathGuideInBay",
                                                               "pathGuideOffBay",
                                                               "comment"};
    for (const auto& [key, v] : doc.members())
        if (std::none_of(kFields.begin(), kFields.end(), [&name = key](const char* f) { return name == f; }))
            r.warning(kb::json::pointer("", key), "unknown field, ignored");

    Environment& env = out.environment;
    if (const Value* name = doc.get("name"); !name || !name->isString() || name->string().empty())
        r.error("/name", name ? "expected a text" : "missing");
    else
        env.name = name->string();
    r.color(doc, "sky", env.sky);
    r.color(doc, "fog", env.fog);
    r.real(doc, "fogStart", env.fogStart, 0.0f, 5000.0f);
    r.real(doc, "fogEnd", env.fogEnd, 1.0f, 5000.0f);
    // Compares the values in force, not just those given: a file with only fogStart 700 fails,
    // because fogEnd is still the default 600.
    if (env.fogEnd <= env.fogStart) r.error("/fogEnd", "must be beyond fogStart");
    if (const Value* dir = doc.get("sunDirection")) {
        // Once one component fails, good stays false and the loop ends, so a bad x is not hidden
        // by a valid y.
        bool good = dir->isArray() && dir->items().size() == 3;
        kb::Vec3 d{0.0f};
        for (std::size_t i = 0; good && i < 3; ++i) {
            const Value& x = dir->items()[i];
            good = x.isNumber() && std::isfinite(x.number()) && std::fabs(x.number()) <= 1.0;
            if (good) d[static_cast<int>(i)] = static_cast<float>(x.number());
        }
        // Needing y above 0 keeps the sun over the horizon and also rules out a zero vector, which
        // could not be normalised. The length given does not matter: [0, 0.5, 0] becomes (0, 1,
        // 0).
        if (!good || d.y <= 0.0f)
            r.error("/sunDirection", "expected [x, y, z] towards the sun, each -1 to 1, y above 0");
        else
            env.toSun = glm::normalize(d);
    }
    r.color(doc, "sun", env.sun);
    r.real(doc, "sunStrength", env.sunStrength, 0.0f, 2.0f);
    r.color(doc, "ambientSky", env.ambientSky);
    r.color(doc, "ambientGround", env.ambientGround);
    r.color(doc, "ground", env.ground);
    r.color(doc, "roof", env.roof);
    if (const Value* foliage = doc.get("foliage")) {
        if (!foliage->isArray() || foliage->items().empty() || foliage->items().size() > 8) {
            r.error("/foliage", "expected 1 to 8 colours");
        } else {
            // The file's list replaces the default greens rather than adding to them. It is
            // cleared only after the size check, so a rejected list leaves the defaults.
            env.foliage.clear();
            for (std::size_t i = 0; i < foliage->items().size(); ++i) {
                // A colour that cannot be read stays white and is still added, which keeps the
                // list as long as the file's; its error already makes the result not ok.
                kb::Color c = kb::colors::white;
                r.readColor(foliage->items()[i], kb::json::pointer("/foliage", i), c);
                env.foliage.push_back(c);
            }
        }
    } else {
        r.error("/foliage", "missing");
    }
    r.flag(doc, "snow", env.snow);
    r.flag(doc, "leaves", env.leaves);
    r.flag(doc, "night", env.night);
    r.real(doc, "litWindows", env.litWindows, 0.0f, 1.0f);
    // Night sets the default just before the file's own choice is read. With night true and no
    // headlights field the lamps throw light; with headlights false they do not, even at night.
    env.headlights = env.night;
    r.flag(doc, "headlights", env.headlights);
    r.flag(doc, "shadows", env.shadows);
    if (const Value* weather = doc.get("weather")) {
        if (weather->isString() &&
            (weather->string() == "none" || weather->string() == "snow" || weather->string() == "leaves"))
            env.weather = weather->string();
        else
            r.error("/weather", "expected none, snow or leaves");
    }
    if (const Value* amount = doc.get("weatherAmount")) {
        // Equality with its own floor is what makes a number whole: 240 passes, 2.5 does not. The
        // range is checked first, so the conversion to int cannot overflow.
        if (amount->isNumber() && amount->number() >= 0 && amount->number() <= 1000 &&
            amount->number() == std::floor(amount->number()))
            env.weatherAmount = static_cast<int>(amount->number());
        else
            r.error("/weatherAmount", "expected a whole number 0 to 1000");
    }
    // The sky's gradient: each end defaults to the flat colours, the horizon to the fog's so the far
    // street fades into it.
    env.skyHorizon = env.fog;
    env.skyZenith = env.sky;
    // Presence decides, not the colour: giving just one end turns the gradient on, and the other
    // end keeps the flat colour assigned above.
    env.skyGradient = doc.get("skyHorizon") != nullptr || doc.get("skyZenith") != nullptr;
    r.color(doc, "skyHorizon", env.skyHorizon, false);
    r.color(doc, "skyZenith", env.skyZenith, false);
    r.real(doc, "glassSheen", env.glassSheen, 0.0f, 1.0f);
    r.color(doc, "cabinLight", env.cabinLight, false);
    r.color(doc, "dust", env.dust, false);
    r.color(doc, "tyreMark", env.tyreMark, false);
    r.flag(doc, "pathGuide", env.pathGuide);
    r.color(doc, "pathGuideInBay", env.pathGuideInBay, false);
    r.color(doc, "pathGuideOffBay", env.pathGuideOffBay, false);
    r.real(doc, "shadowStrength", env.shadowStrength, 0.0f, 1.0f);
    r.real(doc, "shadowDistance", env.shadowDistance, 5.0f, 300.0f);
    if (const Value* bed = doc.get("ambience")) {
        // A value that is not a string is rejected before its text is compared. The error below
        // spells the beds out, so it must be changed along with kAmbienceBeds.
        const bool known = bed->isString() && std::any_of(std::begin(kAmbienceBeds), std::end(kAmbienceBeds),
                                                          [&](const char* b) { return bed->string() == b; });
        if (known)
            env.ambience = bed->string();
        else
            r.error("/ambience", "expected one of day-traffic, night, autumn-wind, snow-quiet");
    }
    // Set last, once all checks have had their chance to add an error. Warnings do not count.
    out.ok = out.errors.empty();
    return out;
}

}  // namespace

EnvironmentFileResult parseEnvironment(std::string_view text, const std::string& file) {
    return readEnvironment(kb::data::parseText(text, file, kb::data::FileKind::Environment), file);
}

// The path's text is held in a local because the Reader inside readEnvironment keeps a reference
// to it for its messages.
EnvironmentFileResult loadEnvironmentFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    return readEnvironment(kb::data::readFile(path, kb::data::FileKind::Environment), file);
}

Environment loadEnvironment(const std::filesystem::path& dir, const std::string& name) {
    const EnvironmentFileResult r = loadEnvironmentFile(dir / (name + ".json"));
    for (const auto& w : r.warnings) kb::log::warning(w);
    for (const auto& e : r.errors) kb::log::error(e);
    if (r.ok) return r.environment;
    kb::log::error("Environment '" + name + "' falls back to the built-in day look");
    // Starts afresh instead of using r.environment, which may hold a mix of the file's values and
    // defaults. It takes the requested name, so callers still see the one they asked for.
    Environment fallback;
    fallback.name = name;
    return fallback;
}

}  // namespace content
