#pragma once
// A JSON file read into its scalar values by path ("remote.password", "levels[2].name"), so game code
// can read and validate data files without seeing the JSON library.

#include <map>
#include <string>

namespace kb {

struct JsonLeaf {
    enum class Kind { String, Number, Boolean, Null, Object, Array };
    Kind kind = Kind::Null;
    std::string text;   // the string, or the number's JSON text
    double number = 0;  // numbers only
    bool flag = false;  // booleans only
};

const char* jsonKindName(JsonLeaf::Kind kind);

struct JsonFile {
    // Empty when the file was read and parsed; otherwise why not (missing, unreadable, malformed).
    std::string error;
    // Every value of the document by path, containers included (with an empty text), so a reader can
    // tell a missing key from one of the wrong kind. The root object's path is "".
    std::map<std::string, JsonLeaf> values;

    bool ok() const { return error.empty(); }
    const JsonLeaf* find(const std::string& path) const;
};

JsonFile readJsonFile(const std::string& path);
// The same for a document already in memory (downloads, tests).
JsonFile parseJson(const std::string& text);

}  // namespace kb
