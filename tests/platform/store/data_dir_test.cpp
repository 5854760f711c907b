/*
 * Checks which folder dataDirectory picks from an option, two environment variables and HOME, and
 * that opening a store in a missing folder creates it. The table test runs its rows in one
 * process, so guards set the variables for a row and put them back before the next.
 */
#include "platform/store/data_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/temp_dir.hpp"

namespace kb {
namespace {

// Sets (or unsets, for nullopt) an environment variable for the life of the guard.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string before the change below, since setenv and unsetenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    const char* name_;
    // Empty when the variable was unset before, so the destructor removes it again instead of
    // leaving an empty value.
    std::optional<std::string> old_;
};

TEST(DataDirectory, OptionThenVariableThenXdgThenHome) {
    using P = std::filesystem::path;
    const P cwd = std::filesystem::current_path();
    struct Case {
        const char* name;
        std::optional<P> option;
        std::optional<std::string> variable, xdg;
        P expected;
    };
    // The option and the first variable name the folder itself; "kerbside" is appended only below
    // the XDG and HOME bases, so "/xdg" gives "/xdg/kerbside".
    const Case cases[] = {
        {"option wins", P("/opt/data"), "/var/kb", "/xdg", "/opt/data"},
        {"relative option", P("saves"), std::nullopt, std::nullopt, cwd / "saves"},
        {"variable", std::nullopt, "/var/kb", "/xdg", "/var/kb"},
        {"empty variable is unset", std::nullopt, "", "/xdg", "/xdg/kerbside"},
        {"xdg", std::nullopt, std::nullopt, "/xdg", "/xdg/kerbside"},
        {"relative xdg is ignored", std::nullopt, std::nullopt, "rel", "/home/player/.local/share/kerbside"},
        {"home", std::nullopt, std::nullopt, std::nullopt, "/home/player/.local/share/kerbside"},
    };
    EnvVar home("HOME", "/home/player");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvVar variable("KERBSIDE_DATA_DIR", c.variable);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(dataDirectory(c.option), c.expected);
    }
}

TEST(DataDirectory, StoreOpenedThereCreatesTheDirectory) {
    test::TempDir dir;
    const auto where = dir.path / "deep" / "kerbside";
    // The next line reads the value from a second store, so it must be on disk once this statement
    // ends, without a flush call.
    openSqlitePrefs(where)->setInt("cash", 1);
    EXPECT_EQ(SqlitePrefs(where / "prefs.sqlite3").getInt("cash"), 1);
}

}  // namespace
}  // namespace kb
