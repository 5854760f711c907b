// The data file reader against what can stand at a data file's path: each case is refused with one
// line naming the file, for every kind of file, and nothing hangs, crashes or grows.

#include "platform/core/data_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/store/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using kb::data::FileKind;

// Empty arrays one inside another: a depth of 3 gives [[[]]]. The text is twice the depth in
// bytes, so 100000 levels make 200000 bytes.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Reads `path` as `kind` in a child that has given up root, so a file without read permission is
// unreadable even when the tests run as root.
std::string readAsNobody(const fs::path& path, FileKind kind) {
    // The child sends its error text back through this pipe, because nothing it changes in its own
    // memory reaches the parent.
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The group is given up first: once the user id is no longer root, the process may not
        // change its group. If either call fails the child leaves without writing, and the caller
        // gets an empty string that matches no expected line.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        const std::string error = kb::data::readFile(path, kind).error;
        const ssize_t n = write(fds[1], error.data(), error.size());
        // _exit ends the child without running the exit handlers or flushing the buffers it copied
        // from the test program, which would otherwise repeat the parent's output.
        _exit(n == static_cast<ssize_t>(error.size()) ? 0 : 3);
    }
    // The parent must close its own copy of the write end, or the read loop below would never see
    // the end of the data.
    close(fds[1]);
    std::string out;
    char buf[512];
    // Drained before waitpid: a child blocked on a full pipe could not exit, and each side would
    // wait for the other.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return out;
}

// One row of the table below. The test passes when the error contains either line or orLine; rows
// that leave orLine out get the default, which fits the 200000 bytes of the deep nesting row.
struct Hostile {
    const char* what;
    std::function<void(const fs::path&)> make;  // puts the hostile thing at the path
    const char* line;                           // what the one problem line says after the file name
    // Or this, for a kind whose size cap stops the file first.
    const char* orLine = ": /: 200000 bytes; at most";
};

// In the deep nesting row the error stands at column 65 because the text is nothing but brackets
// at the start: 64 may be open, and the 65th is refused. A kind with a cap below 200000 bytes
// refuses the same file by size before any nesting is seen.
const Hostile kHostile[] = {
    {"deep nesting", [](const fs::path& p) { kb::test::writeBytes(p, nested(100000)); },
     ":1:65: "
     "/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"
     "0/0/0/0/0/0/0/0/0/0/0/0/0: "
     "not valid JSON: nested deeper than 64 levels"},
    {"100 MB",
     [](const fs::path& p) {
         // Two real bytes, then the size is raised to 100 times 1048576, or 104857600, without
         // writing the content. The added part reads as zeros.
         std::ofstream(p) << "{}";
         fs::resize_file(p, 100u << 20);
     },
     ": /: 104857600 bytes; at most"},
    {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     ": /: cannot be read: a character device, not a regular file"},
    {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
     ": /: cannot be read: a FIFO, not a regular file"},
    {"a directory", [](const fs::path& p) { fs::create_directory(p); },
     ": /: cannot be read: a directory, not a regular file"},
    {"a dangling symlink", [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); },
     ": /: cannot be read: a symbolic link to a missing file"},
    {"a read error", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); },
     ": /: cannot be read: Input/output error"},
};

const FileKind kKinds[] = {FileKind::Level,       FileKind::Environment,    FileKind::Vehicles,
                           FileKind::BuildConfig, FileKind::CrossPromotion, FileKind::Screen,
                           FileKind::Sounds};

TEST(DataFile, EveryHostileThingAtAPathIsRefusedWithOneLineForEveryKind) {
    for (const Hostile& h : kHostile) {
        for (const FileKind kind : kKinds) {
            // A new directory for every pair of thing and kind, since the symlink, FIFO and
            // directory rows need a path where nothing stands yet.
            kb::test::TempDir dir;
            const fs::path path = dir.path / "data.json";
            h.make(path);
            const kb::data::ReadResult r = kb::data::readFile(path, kind);
            SCOPED_TRACE(std::string(h.what) + ", kind " + std::to_string(static_cast<int>(kind)));
            EXPECT_FALSE(r.ok());
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the path.
            EXPECT_EQ(r.error.rfind(path.string(), 0), 0u) << r.error;
            EXPECT_TRUE(r.error.find(h.line) != std::string::npos ||
                        r.error.find(h.orLine) != std::string::npos)
                << r.error;
            EXPECT_EQ(r.error.find('\n'), std::string::npos);
        }
    }
}

TEST(DataFile, AFileWithoutReadPermissionIsRefusedLikeABrokenOne) {
    kb::test::TempDir dir;
    const fs::path path = dir.path / "secret.json";
    kb::test::writeBytes(path, "{}");
    fs::permissions(path, fs::perms::none);
    // Opens the directory to everyone, so that the child under its other user id can reach the
    // file and it is the file's own mode that refuses it.
    fs::permissions(dir.path, fs::perms::all);
    for (const FileKind kind : kKinds)
        EXPECT_EQ(readAsNobody(path, kind), path.string() + ": /: cannot be read: Permission denied");
}

TEST(DataFile, ALinkToARegularFileIsFollowedAndNamesTheLink) {
    kb::test::TempDir dir;
    kb::test::writeBytes(dir.path / "real.json", R"({"a": [1, {"b": "c"}]})");
    fs::create_symlink(dir.path / "real.json", dir.path / "link.json");
    // The third argument is the name used in messages, in place of the full path that the calls
    // above get.
    const kb::data::ReadResult r = kb::data::readFile(dir.path / "link.json", FileKind::Level, "link.json");
    ASSERT_TRUE(r.ok()) << r.error;
    // Column 17 is where the value "c" begins. In the next check the member does not exist, so the
    // position falls back to the object that should hold it, at column 11, while the path still
    // names the missing member.
    EXPECT_EQ(r.document->problem("/a/1/b", "no"), "link.json:1:17: /a/1/b: no");
    EXPECT_EQ(r.document->problem("/a/1/missing", "missing"), "link.json:1:11: /a/1/missing: missing");
}

TEST(DataFile, EachKindHasItsOwnSizeCap) {
    // Slightly over 100 KiB: inside the cap for levels, but over the one for build configurations.
    const std::string big = "[\"" + std::string(100 * 1024, 'x') + "\"]";
    EXPECT_TRUE(kb::data::parseText(big, "l.json", FileKind::Level).ok());
    EXPECT_FALSE(kb::data::parseText(big, "b.json", FileKind::BuildConfig).ok());
    for (const FileKind kind : kKinds) {
        const std::size_t cap = kb::data::limitsFor(kind).maxBytes;
        // Bounds for every kind's cap, 64 KiB to 1 MiB. The upper one also guarantees that the 100
        // MB file above is too big for each kind.
        EXPECT_GE(cap, 64u * 1024) << static_cast<int>(kind);
        EXPECT_LE(cap, 1u << 20) << static_cast<int>(kind);
    }
}

// The error is a piece to look for within the message, so a case can check the position as well or
// leave it out.
struct ParseCase {
    const char* text;
    const char* error;  // empty: parses
};

TEST(Json, ParsesStrictJsonAndSaysWhereItStopped) {
    const ParseCase cases[] = {
        {R"({"a": [1, 2.5, -0, 1e-400, true, null, "\u00e9\ud83d\ude8c"]})", ""},
        {"\n\n  [1,\n   2,]", "t.json:4:6: /2: not valid JSON: expected a value"},
        {R"({"a": 1e400})", "1:7: /a: not valid JSON: number out of range"},
        {R"(["\ud800"])", "not valid JSON: high surrogate without its low half"},
        {"[\"\x01\"]", "control character in a string"},
        {"[\"\xc0\xaf\"]", "invalid UTF-8"},
        {"[\"\xed\xa0\x80\"]", "invalid UTF-8"},
        {"[01]", "expected ',' or ']'"},
        {"{\"a\" 1}", "expected ':' after the key"},
        {"[1] [2]", "unexpected text after the document"},
        {"", "unexpected end of the text"},
        {"[NaN]", "expected a value"},
    };
    for (const ParseCase& c : cases) {
        const kb::data::ReadResult r = kb::data::parseText(c.text, "t.json", FileKind::Level);
        if (*c.error == '\0') {
            EXPECT_TRUE(r.ok()) << c.text << ": " << r.error;
        } else {
            EXPECT_FALSE(r.ok()) << c.text;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << " gives " << r.error;
        }
    }
    // Parsed again because the results in the loop are gone. This result must outlive the
    // reference taken from its document below.
    const kb::data::ReadResult r = kb::data::parseText(cases[0].text, "t.json", FileKind::Level);
    ASSERT_TRUE(r.ok());
    const kb::json::Value& a = *r.document->root().get("a");
    // The two escapes of the surrogate pair join into one character of four UTF-8 bytes, after the
    // two bytes of the accented letter.
    EXPECT_EQ(a.items()[6].string(), "\xc3\xa9\xf0\x9f\x9a\x8c");
    // The number keeps the text it was written with, beside its numeric value.
    EXPECT_EQ(a.items()[1].text(), "2.5");
    EXPECT_TRUE(a.items()[0].integral());
    EXPECT_FALSE(a.items()[1].integral());
    EXPECT_EQ(a.items()[3].number(), 0.0);
}

TEST(Json, NestingUpToTheCapParsesAndOneMoreIsRefused) {
    EXPECT_TRUE(kb::data::parseText(nested(64), "n.json", FileKind::Level).ok());
    EXPECT_FALSE(kb::data::parseText(nested(65), "n.json", FileKind::Level).ok());
}

}  // namespace
