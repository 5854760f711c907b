#pragma once
// The publisher's configuration service: answers the game's "GetData" request with the rows file
// (a JSON array, one row per application) and serves the more-games pictures from a folder.

#include <string>

namespace httplib {
class Server;
}

namespace config_server {

struct ServiceOptions {
    std::string rowsFile;        // JSON array of row objects, read again on every request
    std::string imagesDir;       // served under /images/; empty for none
    std::string spreadsheetId;   // the "ssid" the game must send
    std::string worksheetName;   // the "sheet" the game must send
    std::string password;        // the "pass" the game must send; never logged
    std::string path = "/exec";  // where the rows are answered
};

// The first problem with the rows text, or empty when it is an array of objects.
std::string rowsProblem(const std::string& text);

// Adds the service's routes to the server. Requests are logged without their query.
void addRoutes(httplib::Server& server, const ServiceOptions& options, bool logRequests = false);

}  // namespace config_server
