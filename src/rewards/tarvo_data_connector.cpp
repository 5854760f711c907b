/*
 * Fetches rows of application data over HTTP and writes the texts of one row to the preference
 * store. Connect checks the settings and starts GetData, which looks at the request once a frame
 * while the network thread parses the body with parseRows. applyAnswer then judges the raw body
 * together with the parsed rows and passes good rows to LoadDataContainer. Progress is shared
 * through updating and currentStatus; the paths that finish or abandon a fetch clear updating.
 */
#include "rewards/tarvo_data_connector.hpp"

#include <optional>

#include "platform/core/data_file.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/net/http_client.hpp"
#include "platform/net/query_check.hpp"
#include "state/build_config.hpp"
#include "state/store_keys.hpp"

namespace {

// The quotes belong to the text, because it is compared with the whole body, which here is a bare
// JSON string rather than an array of rows.
constexpr const char* kIncorrectPasswordBody = "\"Incorrect Password.\"";
// Holds each member name LoadDataContainer reads. A name read there but absent here would skip the
// shape check in parseRows.
constexpr const char* kUsedMembers[] = {"bundleIdentifier", "MoreGamesLink", "moreGamesImageLink", "Version"};

std::optional<std::string> memberText(const kb::json::Value& row, const char* name) {
    const kb::json::Value* m = row.get(name);
    if (!m) return std::nullopt;
    return m->text();
}

// Why a text from the service is not stored, or empty: longer than `limit`, or holding a control
// character or an invisible one that would reorder or hide what is shown after it.
std::string storedTextRefusal(const std::string& text, std::size_t limit) {
    if (text.size() > limit)
        return kb::text::whole(static_cast<std::int64_t>(text.size())) + " bytes, more than the " +
               kb::text::whole(static_cast<std::int64_t>(limit)) + " kept";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        unsigned codePoint = u;
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && kb::log::invisibleFormatAt(text, i, codePoint) > 0)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            std::string name = "U+";
            // Writes four hex digits, highest first: 0x7f passes through the shifts 12, 8, 4 and 0
            // as 0, 0, 7, F and gives "U+007F".
            for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(codePoint >> shift) & 15];
            return "it holds the control or formatting character " + name;
        }
    }
    return {};
}

}  // namespace

void TarvoDataConnector::say(kb::LogLevel level, const std::string& text) const {
    // Redacts the line as the log will write it: its escapes of control characters could otherwise
    // complete the password ("f" + 0x7f + "uzz..." is written "f\x7fuzz...").
    std::string line = kb::log::escapeControls(text);
    // An empty password would match at every position, so there is nothing to replace without one.
    if (!password.empty()) {
        // The search resumes after the three asterisks just written; otherwise a password that
        // itself contains an asterisk could match its own replacement forever.
        for (std::size_t at = line.find(password); at != std::string::npos; at = line.find(password, at + 3))
            line.replace(at, password.size(), "***");
        // Asterisks can form the password anew with the text beside them: with the password "*a",
        // the line "x*aa" becomes "x***a", which holds "*a" again. Such a line is dropped whole.
        if (line.find(password) != std::string::npos)
            line = "(a line that would show the password was left out)";
    }
    kb::log::write(level, line);
}

// Connect joins these values into the address without escaping them, so each must be fit to stand
// there as it is. The address is checked first, then the three query values in order, and the
// first refusal is returned.
std::string TarvoDataConnector::configurationRefusal() const {
    if (std::string r = kb::net::serviceAddressRefusal(webServiceUrl); !r.empty())
        return "the web service address is refused: " + r;
    const std::pair<const char*, const std::string*> parts[] = {
        {"spreadsheet id", &spreadsheetId}, {"worksheet name", &worksheetName}, {"password", &password}};
    for (const auto& [name, value] : parts)
        if (std::string r = kb::net::queryValueRefusal(*value); !r.empty())
            return std::string("the ") + name + " is refused: " + r;
    return {};
}

void TarvoDataConnector::Connect() {
    if (webServiceUrl.empty()) {
        say(kb::LogLevel::Info, "Remote configuration: no web service is configured, nothing fetched");
        return;
    }
    updating = true;
    // Refusing here means no request is started, so updating has to be cleared on this path too;
    // no sequence will do it later.
    if (const std::string refusal = configurationRefusal(); !refusal.empty()) {
        currentStatus = "Connection error after0seconds: " + refusal;
        say(kb::LogLevel::Error, currentStatus);
        updating = false;
        return;
    }
    const std::string address = webServiceUrl + "?ssid=" + spreadsheetId + "&sheet=" + worksheetName +
                                "&pass=" + password + "&action=GetData";
    // The debug line is put together separately from the real address so that the pass value stays
    // blank in it.
    if (debugMode)
        say(kb::LogLevel::Info, "Connecting to webservice on " + webServiceUrl + "?ssid=" + spreadsheetId +
                                    "&sheet=" + worksheetName + "&pass=" + "&action=GetData");
    startSequence("GetData", GetData(address));
}

kb::Sequence TarvoDataConnector::GetData(std::string address) {
    kb::net::RequestLimits limits;
    limits.maxBodyBytes = kb::net::kConfigBodyLimit;
    // The wait below gives up on game time; the transfer's own limit only ends a forgotten one.
    limits.totalTimeoutMs = 120000;
    // Parsing a large answer could take longer than a frame, so the network thread does it.
    std::shared_ptr<kb::net::HttpRequest> request =
        kb::net::http().get(address, limits, [](std::string& body, std::string&) -> std::shared_ptr<void> {
            // The null product tells GetData there are no rows; applyAnswer recognises this answer
            // from the body itself.
            if (body == kIncorrectPasswordBody) return nullptr;
            std::optional<Rows> rows = parseRows(body);
            return rows ? std::make_shared<Rows>(std::move(*rows)) : nullptr;
        });
    float elapsed = 0.0f;
    currentStatus = "Stablishing Connection... ";
    while (!request->isDone()) {
        elapsed += engine().time().deltaTime();
        // Elapsed time grows by one frame's delta per pass, so the wait ends on the first frame
        // that reaches maxWaitTime, slightly late at most by that frame.
        if (elapsed >= maxWaitTime) {
            currentStatus = "Max wait time reached, connection aborted.";
            say(kb::LogLevel::Info, currentStatus);
            updating = false;
            request->cancel("no answer in time");
            break;
        }
        co_await kb::nextFrame();
    }
    if (request->isDone() && !request->failed() && request->error().empty()) {
        std::optional<Rows> rows;
        // The product is untyped, so this cast must name the same type the parse step above
        // creates. A null product leaves rows empty, which applyAnswer reports as a data error.
        if (auto* parsed = static_cast<Rows*>(request->product().get())) rows = std::move(*parsed);
        applyAnswer(request->body(), elapsed, std::move(rows));
        co_return;
    }
    // A timeout arrives here as well as a failed transfer, so the abort text set in the loop gives
    // way to this one with the elapsed seconds and the request's error.
    currentStatus = "Connection error after" + kb::text::floatText(elapsed) + "seconds: " + request->error();
    say(kb::LogLevel::Error, currentStatus);
    updating = false;
}

// Takes the same path as GetData but parses on the calling thread, so a large body costs its
// parsing time here.
void TarvoDataConnector::readAnswer(const std::string& body, float elapsed) {
    applyAnswer(body, elapsed, body == kIncorrectPasswordBody ? std::nullopt : parseRows(body));
}

void TarvoDataConnector::applyAnswer(const std::string& body, float elapsed, std::optional<Rows> rows) {
    say(kb::LogLevel::Info, kb::text::floatText(elapsed) + " : " + body);
    currentStatus = "Connection stablished, parsing data...";
    // Must come before the test for rows: this answer has none either and would otherwise be
    // reported as unparsable data.
    if (body == kIncorrectPasswordBody) {
        currentStatus = "Connection error: Incorrect Password.";
        say(kb::LogLevel::Error, currentStatus);
        updating = false;
        return;
    }
    if (!rows) {
        currentStatus = "Data error: could not parse retrieved data as json.";
        say(kb::LogLevel::Error, currentStatus);
        updating = false;
        return;
    }
    ssObjects = std::move(*rows);
    updating = false;
    currentStatus = "Data Successfully Retrieved!";
    LoadDataContainer(ssObjects);
}

// Static and free of component state, since GetData runs it on the network thread. One unsuitable
// row rejects the entire body, so callers get all the rows or none; an empty array is accepted and
// gives an empty list.
std::optional<std::vector<kb::json::Value>> TarvoDataConnector::parseRows(const std::string& body) {
    kb::data::ReadResult read =
        kb::data::parseText(body, "remote configuration", kb::data::FileKind::RemoteRows);
    if (!read.ok() || !read.document->root().isArray()) return std::nullopt;
    std::vector<kb::json::Value> rows = read.document->root().items();
    for (const kb::json::Value& row : rows) {
        if (!row.isObject()) return std::nullopt;
        // A used member holding an array or an object is not a row of this service.
        for (const char* name : kUsedMembers) {
            const kb::json::Value* m = row.get(name);
            if (m && (m->isArray() || m->isObject())) return std::nullopt;
        }
    }
    return rows;
}

void TarvoDataConnector::LoadDataContainer(const std::vector<kb::json::Value>& rows) {
    say(kb::LogLevel::Info, "Lenght count " + kb::text::whole(static_cast<std::int64_t>(rows.size())));
    if (rows.empty()) return;
    const std::string& package = state::buildConfig().packageId;
    // The first row stands in until a bundleIdentifier equals this build's package id. The pointer
    // refers into rows, which outlives its use here.
    const kb::json::Value* chosen = &rows.front();
    for (const kb::json::Value& row : rows) {
        const std::optional<std::string> id = memberText(row, "bundleIdentifier");
        if (id && *id == package) {
            chosen = &row;
            say(kb::LogLevel::Info, "cubdle identifier " + *id);
            break;
        }
    }
    const std::optional<std::string> links = memberText(*chosen, "MoreGamesLink");
    const std::optional<std::string> images = memberText(*chosen, "moreGamesImageLink");
    const std::optional<std::string> version = memberText(*chosen, "Version");
    const state::RemoteService& limits = state::buildConfig().remote;
    // A text that is too long or holds control or reordering characters is refused: the stored value
    // stays as it was and one line says which member and why.
    const auto refused = [&](const char* member, const std::optional<std::string>& text, double limit) {
        if (!text) return false;
        const std::string why = storedTextRefusal(*text, static_cast<std::size_t>(limit));
        if (why.empty()) return false;
        say(kb::LogLevel::Warning, std::string("Remote configuration: \"") + member + "\" refused (" + why +
                                       "); the stored value stays");
        return true;
    };
    if (links && images && !links->empty() && !images->empty()) {
        // Both checks run before either result is used, so two bad lists produce two warnings.
        const bool linksRefused = refused("MoreGamesLink", links, limits.maxLinksBytes);
        const bool imagesRefused = refused("moreGamesImageLink", images, limits.maxLinksBytes);
        // The two lists are index-aligned: both are stored or neither.
        if (!linksRefused && !imagesRefused) {
            keys::write(keys::moreGamesLinks, *links);
            keys::write(keys::moreGameImageLink, *images);
        }
    }
    // A refused version leaves the stored one untouched, while lists written just above stay
    // written.
    if (refused("Version", version, limits.maxVersionBytes)) return;
    // A row without a version stores an empty text, which UpDateGame::updateRequired treats as no
    // update.
    keys::write(keys::version, version.value_or(""));
    say(kb::LogLevel::Info, "version " + version.value_or(""));
}
