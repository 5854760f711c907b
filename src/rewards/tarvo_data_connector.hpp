#pragma once
// The remote configuration fetch: asks the publisher's web service for its rows of applications, picks
// this application's row and keeps its newest version and more-games lists in the preference store.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/json.hpp"
#include "platform/core/log.hpp"

namespace kb::net {
class HttpRequest;
}

class TarvoDataConnector : public kb::Component {
  public:
    std::string webServiceUrl;
    std::string spreadsheetId;
    std::string worksheetName;
    std::string password;  // never logged
    float maxWaitTime = 10.0f;
    bool debugMode = false;
    bool updating = false;
    std::string currentStatus = "Offline";
    std::vector<kb::json::Value> ssObjects;

    // Starts the fetch sequence GetData. Values that would change the query are refused first.
    void Connect();
    // Applies rows: this application's row, or the first, into "MoreGamesLinks", "MoreGameImageLink"
    // and "Version".
    void LoadDataContainer(const std::vector<kb::json::Value>& rows);
    // What the fetch does with the body of a successful answer that took `elapsed` seconds.
    void readAnswer(const std::string& body, float elapsed);

    // The rows of a body: an array of objects whose used members are texts, numbers or truth values
    // (null counts as absent); none for anything else.
    static std::optional<std::vector<kb::json::Value>> parseRows(const std::string& body);

  private:
    using Rows = std::vector<kb::json::Value>;
    kb::Sequence GetData(std::string address);
    // readAnswer with the body already parsed (on the network thread); none when it is not rows.
    void applyAnswer(const std::string& body, float elapsed, std::optional<Rows> rows);
    // The first value that may not stand unescaped in the request, or empty.
    std::string configurationRefusal() const;
    // Every line goes through here, so the password cannot reach the log.
    void say(kb::LogLevel level, const std::string& text) const;
};
