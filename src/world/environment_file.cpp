#include <algorithm>
#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>
#include <initializer_list>
#include <system_error>

#include "platform/core/json.hpp"
#include "platform/core/log.hpp"
#include "world/environment.hpp"

namespace content {
namespace {

using kb::json::Value;

constexpr std::size_t kMaxEnvironmentBytes = 64u * 1024u;

class Reader {
  public:
    Reader(const std::string& file, EnvironmentFileResult& out) : file_(file), out_(out) {}
    void error(const std::string& path, const std::string& what) {
        out_.errors.push_back(file_ + ": " + path + ": " + what);
    }

    // [r, g, b] or [r, g, b, a], each 0 to 1.
    void color(const Value& doc, const char* key, kb::Color& out, bool required = true) {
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
    const std::string& file_;
    EnvironmentFileResult& out_;
};

}  // namespace

EnvironmentFileResult parseEnvironment(std::string_view text, const std::string& file) {
    EnvironmentFileResult out;
    Reader r(file, out);
    kb::json::ParseResult parsed = kb::json::parse(text);
    if (!parsed.value) {
        r.error("/", "not valid JSON: " + parsed.error);
        return out;
    }
    const Value& doc = *parsed.value;
    if (!doc.isObject()) {
        r.error("/", "expected an object");
        return out;
    }
    static const std::initializer_list<const char*> kFields = {
        "name", "sky",         "fog",        "fogStart",      "fogEnd",     "sunDirection",
        "sun",  "sunStrength", "ambientSky", "ambientGround", "ground",     "foliage",
        "roof", "snow",        "leaves",     "night",         "litWindows", "comment"};
    for (const auto& [key, v] : doc.members())
        if (std::none_of(kFields.begin(), kFields.end(), [&name = key](const char* f) { return name == f; }))
            out.warnings.push_back(file + ": " + kb::json::pointer("", key) + ": unknown field, ignored");

    Environment& env = out.environment;
    if (const Value* name = doc.get("name"); !name || !name->isString() || name->string().empty())
        r.error("/name", name ? "expected a text" : "missing");
    else
        env.name = name->string();
    r.color(doc, "sky", env.sky);
    r.color(doc, "fog", env.fog);
    r.real(doc, "fogStart", env.fogStart, 0.0f, 5000.0f);
    r.real(doc, "fogEnd", env.fogEnd, 1.0f, 5000.0f);
    if (env.fogEnd <= env.fogStart) r.error("/fogEnd", "must be beyond fogStart");
    if (const Value* dir = doc.get("sunDirection")) {
        bool good = dir->isArray() && dir->items().size() == 3;
        kb::Vec3 d{0.0f};
        for (std::size_t i = 0; good && i < 3; ++i) {
            const Value& x = dir->items()[i];
            good = x.isNumber() && std::isfinite(x.number()) && std::fabs(x.number()) <= 1.0;
            if (good) d[static_cast<int>(i)] = static_cast<float>(x.number());
        }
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
            env.foliage.clear();
            for (std::size_t i = 0; i < foliage->items().size(); ++i) {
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
    out.ok = out.errors.empty();
    return out;
}

EnvironmentFileResult loadEnvironmentFile(const std::filesystem::path& path) {
    EnvironmentFileResult out;
    const std::string file = path.string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        out.errors.push_back(file + ": /: cannot be read: " + ec.message());
        return out;
    }
    if (size > kMaxEnvironmentBytes) {
        out.errors.push_back(file + ": /: " + std::to_string(size) +
                             " bytes; an environment file may have at most " +
                             std::to_string(kMaxEnvironmentBytes));
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseEnvironment(text, file);
}

Environment loadEnvironment(const std::filesystem::path& dir, const std::string& name) {
    const EnvironmentFileResult r = loadEnvironmentFile(dir / (name + ".json"));
    for (const auto& w : r.warnings) kb::log::warning(w);
    for (const auto& e : r.errors) kb::log::error(e);
    if (r.ok) return r.environment;
    kb::log::error("Environment '" + name + "' falls back to the built-in day look");
    Environment fallback;
    fallback.name = name;
    return fallback;
}

}  // namespace content
