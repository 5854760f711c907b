#include "config_service.hpp"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace config_server {

namespace {

// The answers are JSON strings, as the game expects of this service.
const char* const kIncorrectPassword = "\"Incorrect Password.\"";
const char* const kJson = "application/json";

// Missing bytes count as zero, so the length flag is needed: "ab" and "ab" followed by a zero byte
// would otherwise compare equal.
bool sameText(const std::string& a, const std::string& b) {
    // Looks at every byte whatever the first difference, so the answer time says nothing of the password.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0u;
        const unsigned cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        diff |= ca ^ cb;
    }
    return diff == 0;
}

// Success is judged by the input stream, not by the text. A file that cannot be opened gives
// false, while an empty one gives true and an empty string, which rowsProblem then rejects as not
// JSON.
std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return s.str();
}

void answer(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, kJson);
}

}  // namespace

// An empty result means no problem. Parsing runs with exceptions off, so bad text yields a
// discarded value instead of a throw. An empty array passes.
std::string rowsProblem(const std::string& text) {
    const nlohmann::json rows = nlohmann::json::parse(text, nullptr, false);
    if (rows.is_discarded()) return "the rows file is not JSON";
    if (!rows.is_array()) return "the rows file is not a JSON array";
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].is_object()) return "row " + std::to_string(i) + " is not an object";
    return {};
}

void addRoutes(httplib::Server& server, const ServiceOptions& options, bool logRequests) {
    // The browser build asks from its own page's origin: without this header the browser keeps the
    // answers (rows and pictures alike) from the page. The rows hold nothing a player may not see.
    server.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    server.Get(options.path, [options, logRequests](const httplib::Request& req, httplib::Response& res) {
        if (logRequests)
            std::cerr << "GET " << req.path << " (action " << req.get_param_value("action") << ")\n";
        if (!sameText(req.get_param_value("pass"), options.password)) {
            answer(res, 200, kIncorrectPassword);
            return;
        }
        if (req.get_param_value("action") != "GetData") {
            answer(res, 400, "\"Unknown action.\"");
            return;
        }
        if (req.get_param_value("ssid") != options.spreadsheetId ||
            req.get_param_value("sheet") != options.worksheetName) {
            answer(res, 404, "\"No such worksheet.\"");
            return;
        }
        bool ok = false;
        const std::string rows = readFile(options.rowsFile, ok);
        if (const std::string problem = ok ? rowsProblem(rows) : "the rows file cannot be read";
            !problem.empty()) {
            std::cerr << "config-server: " << options.rowsFile << ": " << problem << "\n";
            answer(res, 500, "\"The rows are not available.\"");
            return;
        }
        answer(res, 200, rows);
    });
    // The mount point refuses paths that leave the folder.
    if (!options.imagesDir.empty() && !server.set_mount_point("/images", options.imagesDir))
        std::cerr << "config-server: the pictures folder " << options.imagesDir << " does not exist\n";
}

}  // namespace config_server
