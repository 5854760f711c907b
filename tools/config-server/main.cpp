// The publisher's configuration server: serves the rows file and the more-games pictures on a local
// port, in the form the game's remote configuration fetch asks for.
#include <httplib.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "config_service.hpp"

namespace {

// Points at the server local to main, because a signal handler takes no argument through which it
// could be passed.
httplib::Server* g_server = nullptr;

// Runs on SIGINT or SIGTERM; stopping the server makes the blocking listen call in main return, so
// the process ends through its normal return with code 0.
void stopOnSignal(int) {
    if (g_server) g_server->stop();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Serves the game's remote configuration rows and more-games pictures"};
    // CLI11 writes only the options that were given, so the initial values here are the defaults:
    // with no --port or --path the rows are at port 8765 under /exec.
    config_server::ServiceOptions o;
    std::string host = "127.0.0.1";
    int port = 8765;
    std::string passwordFile;
    app.add_option("--rows", o.rowsFile, "JSON array of rows, one per application")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--images", o.imagesDir, "folder served under /images/")->check(CLI::ExistingDirectory);
    app.add_option("--spreadsheet", o.spreadsheetId, "spreadsheet id the game sends as ssid")->required();
    app.add_option("--sheet", o.worksheetName, "worksheet name the game sends as sheet")->required();
    app.add_option("--password-file", passwordFile,
                   "file holding the password (first line); otherwise $KERBSIDE_CONFIG_PASSWORD")
        ->check(CLI::ExistingFile);
    app.add_option("--host", host, "address to listen on");
    // Port 0 is refused because to the system it means any free port, and the address printed
    // below would then be wrong.
    app.add_option("--port", port, "port to listen on")->check(CLI::Range(1, 65535));
    app.add_option("--path", o.path, "path the rows are answered at");
    // Returns from main on a bad or missing option, and also after --help.
    CLI11_PARSE(app, argc, argv);

    // The file wins over the environment: if its first line is empty, the variable is not tried
    // and startup ends with code 2.
    if (!passwordFile.empty()) {
        std::ifstream in(passwordFile);
        std::getline(in, o.password);
    } else if (const char* env = std::getenv("KERBSIDE_CONFIG_PASSWORD")) {
        o.password = env;
    }
    if (o.password.empty()) {
        std::cerr << "config-server: no password: give --password-file or set KERBSIDE_CONFIG_PASSWORD\n";
        return 2;
    }
    // This text is only checked and then dropped, so that bad rows stop the start.
    std::ifstream rowsIn(o.rowsFile, std::ios::binary);
    std::ostringstream rows;
    rows << rowsIn.rdbuf();
    if (const std::string problem = config_server::rowsProblem(rows.str()); !problem.empty()) {
        std::cerr << "config-server: " << o.rowsFile << ": " << problem << "\n";
        return 2;
    }

    httplib::Server server;
    config_server::addRoutes(server, o, true);
    // Set before the handlers are installed, so that they find the server.
    g_server = &server;
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    // Binding apart from listening lets a taken port be reported with code 1, and the address be
    // announced only once the port is held.
    if (!server.bind_to_port(host, port)) {
        std::cerr << "config-server: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    std::cerr << "config-server: rows at http://" << host << ":" << port << o.path << ", pictures at http://"
              << host << ":" << port << "/images/ (Ctrl-C stops)\n";
    server.listen_after_bind();
    return 0;
}
