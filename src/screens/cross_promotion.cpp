/*
 * Turns a JSON document with a "games" array into the entries the quit panel offers. The two
 * public functions differ only in where the text comes from, a file or memory, and pass the read
 * result to one shared reader. A document that fails as a whole gives an empty list, while a bad
 * entry costs only itself.
 */
#include "screens/cross_promotion.hpp"

#include "platform/core/data_file.hpp"
#include "platform/core/json.hpp"
#include "platform/core/log.hpp"
#include "platform/device/device.hpp"

namespace content {

namespace {

std::vector<CrossPromotion> readCrossPromotion(const kb::data::ReadResult& file) {
    std::vector<CrossPromotion> out;
    if (!file.ok()) {
        kb::log::error("cross promotion " + file.error + "; the quit panel shows none");
        return out;
    }
    const kb::data::Document& doc = *file.document;
    const kb::json::Value* games = doc.root().isObject() ? doc.root().get("games") : nullptr;
    if (!games || !games->isArray()) {
        kb::log::error("cross promotion " +
                       doc.problem("/games", "expected an array; the quit panel shows none"));
        return out;
    }
    for (std::size_t i = 0; i < games->items().size(); ++i) {
        const kb::json::Value& entry = games->items()[i];
        CrossPromotion g;
        bool ok = entry.isObject();
        // Each pair ties a key to the field it fills. The first value that is missing or not a
        // string ends the loop, so g may be half filled; ok then keeps it out of the list.
        for (auto [key, field] : {std::pair{"title", &g.title}, {"text", &g.text}, {"link", &g.link}}) {
            const kb::json::Value* v = ok ? entry.get(key) : nullptr;
            if (!v || !v->isString()) {
                ok = false;
                break;
            }
            *field = v->string();
        }
        if (ok && !kb::isAllowedAddress(g.link)) ok = false;
        if (!ok) {
            // The index is the entry's place in the file, not in out, which falls behind once an
            // entry has been left out.
            kb::log::error("cross promotion " +
                           doc.problem(kb::json::pointer("/games", i),
                                       "needs a \"title\", a \"text\" and an http(s) \"link\"; left out"));
            continue;
        }
        out.push_back(std::move(g));
    }
    return out;
}

}  // namespace

std::vector<CrossPromotion> loadCrossPromotion(const std::string& path) {
    return readCrossPromotion(kb::data::readFile(path, kb::data::FileKind::CrossPromotion));
}

std::vector<CrossPromotion> parseCrossPromotion(std::string_view text, const std::string& name) {
    return readCrossPromotion(kb::data::parseText(text, name, kb::data::FileKind::CrossPromotion));
}

}  // namespace content
