/*
 * Checks an integer preference store that keeps its values in a JSON file. Tests write through one
 * store and usually read back through a second one on the same path, or parse the file directly,
 * so that a value held just in memory cannot pass for a saved one. Damaged files, failed writes
 * and leftover temporary files are staged on disk beforehand, and the log capture verifies how
 * many messages they cause. The last tests cover how the default path is chosen and how the
 * program-wide store moves between paths.
 */
#include "engine/core/preferences.h"

#include "engine/core/log.h"
#include "core_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::writeFile;

class PreferencesTest : public ::testing::Test {
protected:
    ScratchDir dir;
    // This initializer uses dir, so dir must stay declared before it.
    fs::path file = dir / "preferences.json";
    LogCapture log;

    std::vector<std::string> folderEntries(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare against a literal
        // list, in which names starting with a dot come first.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(PreferencesTest, ValuesSurviveIntoANewStore) {
    {
        PreferencesStore store(file);
        EXPECT_TRUE(store.setInt("CarSelected", 3));
        EXPECT_TRUE(store.setInt("Low", std::numeric_limits<std::int32_t>::min()));
        EXPECT_TRUE(store.setInt("High", std::numeric_limits<std::int32_t>::max()));
        EXPECT_TRUE(store.setInt("CarSelected", 4));  // overwrite
    }
    // The first store is gone by now, so these values can only come from the file.
    PreferencesStore again(file);
    EXPECT_EQ(again.getInt("CarSelected"), 4);
    EXPECT_EQ(again.getInt("Low"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(again.getInt("High"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(again.getInt("Absent", -1), -1);
    EXPECT_TRUE(again.hasKey("High"));

    EXPECT_TRUE(again.deleteKey("High"));
    // Deleting a key that was never stored counts as success.
    EXPECT_TRUE(again.deleteKey("never stored"));
    EXPECT_FALSE(again.hasKey("High"));
    // A fresh store shows that the deletion reached the file, not just the memory of the store
    // above.
    EXPECT_FALSE(PreferencesStore(file).hasKey("High"));
    EXPECT_EQ(PreferencesStore(file).getInt("CarSelected", 0), 4);
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(PreferencesTest, MissingFileReadsAsAbsentSilentlyAndIsNotCreated) {
    PreferencesStore store(dir / "sub" / "preferences.json");
    EXPECT_EQ(store.getInt("CarSelected"), std::nullopt);
    EXPECT_EQ(store.getInt("CarSelected", 0), 0);
    EXPECT_FALSE(store.hasKey("CarSelected"));
    EXPECT_TRUE(log.lines().empty());
    // Reading must have no side effects on disk: neither the file nor its parent folder appears.
    EXPECT_FALSE(fs::exists(dir / "sub"));
}

TEST_F(PreferencesTest, WriteCreatesFoldersAndLeavesNoTemporaryFile) {
    const fs::path nested = dir / "a" / "b" / "preferences.json";
    PreferencesStore store(nested);
    // Repeated writes, a delete and another write give a leftover temporary file several chances
    // to show up in the folder listing below.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(store.setInt("CarSelected", i));
    ASSERT_TRUE(store.deleteKey("CarSelected"));
    ASSERT_TRUE(store.setInt("CarSelected", 9));
    EXPECT_EQ(folderEntries(nested.parent_path()), std::vector<std::string>{"preferences.json"});
    const auto doc = nlohmann::json::parse(readFile(nested));
    EXPECT_EQ(doc, nlohmann::json({{"CarSelected", 9}}));
}

TEST_F(PreferencesTest, CorruptFileWarnsOnceAndIsKeptUntilAWrite) {
    // A number no 64-bit float holds and a deep nest once took the program down.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    // Some of these are broken JSON, others are valid JSON whose top level is not an object. Both
    // kinds count as corrupt, as do an empty file and text after a complete object.
    const std::string corrupt[] = {"{\"CarSelected\": 3", "[1, 2, 3]", "42", "", "\"text\"", "{\"a\":1} trailing",
                                   "{\"CarSelected\": 1e400}", "{\"a\": " + deep + "}"};
    for (const std::string& text : corrupt) {
        SCOPED_TRACE(text);
        log.clear();
        writeFile(file, text);
        PreferencesStore store(file);
        EXPECT_FALSE(store.hasKey("CarSelected"));
        // The text with trailing characters does contain "a": 1, but nothing is salvaged from a
        // corrupt file, so the fallback is returned.
        EXPECT_EQ(store.getInt("a", -1), -1);
        EXPECT_EQ(store.getInt("CarSelected", 7), 7);
        // Three lookups came before this, yet they share one warning.
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(file.string()));
        EXPECT_EQ(readFile(file), text);  // reading never repairs the file

        ASSERT_TRUE(store.setInt("CarSelected", 1));
        // The write replaces the corrupt text with a document holding just the new key, and the
        // next check shows that it logs nothing more.
        EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json({{"CarSelected", 1}}));
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(PreferencesTest, AWriteRemovesTemporaryFilesThatInterruptedWritesLeft) {
    // What a write killed between creating and renaming its file leaves.
    const fs::path stale[] = {dir / ".preferences.json.tmp-a1B2c3", dir / ".preferences.json.tmp-ZZZZZZ"};
    for (const auto& f : stale) writeFile(f, "{\"CarSelected\": 9");
    // Not the store's: other names, another store's file, a folder, a link.
    writeFile(dir / "notes.txt", "keep");
    writeFile(dir / ".other.json.tmp-abcdef", "keep");
    // The suffix has eight characters instead of six, so the name does not match.
    writeFile(dir / ".preferences.json.tmp-toolong1", "keep");
    // The folder and the link have suffixes of the right length, so they survive because of their
    // type, not their name.
    fs::create_directory(dir / ".preferences.json.tmp-folder");
    fs::create_symlink(dir / "notes.txt", dir / ".preferences.json.tmp-linkto");
    // Another process in the middle of its write holds a lock on its file.
    writeFile(dir / ".preferences.json.tmp-live01", "");
    // flock works on a descriptor opened for reading. The lock belongs to this open file, so an
    // attempt through another descriptor conflicts with it even within one process, which lets the
    // test play the other process.
    const int live = ::open((dir / ".preferences.json.tmp-live01").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    PreferencesStore store(file);
    // The cleanup happens during this write, so the lock has to be held until it returns.
    ASSERT_TRUE(store.setInt("CarSelected", 2));
    ::close(live);
    // Both stale files are gone and the locked one remains.
    EXPECT_EQ(folderEntries(dir.path()),
              (std::vector<std::string>{".other.json.tmp-abcdef", ".preferences.json.tmp-folder",
                                        ".preferences.json.tmp-linkto", ".preferences.json.tmp-live01",
                                        ".preferences.json.tmp-toolong1", "notes.txt", "preferences.json"}));
    // The link's target must be untouched as well.
    EXPECT_EQ(readFile(dir / "notes.txt"), "keep");
    EXPECT_EQ(PreferencesStore(file).getInt("CarSelected"), 2);
}

TEST_F(PreferencesTest, DeleteRewritesACorruptFileEvenWithoutTheKey) {
    writeFile(file, "not json");
    PreferencesStore store(file);
    ASSERT_TRUE(store.deleteKey("CarSelected"));
    // The key was not there to remove, but the delete still leaves a valid, empty object in place
    // of the corrupt text.
    EXPECT_EQ(nlohmann::json::parse(readFile(file)), nlohmann::json::object());
}

TEST_F(PreferencesTest, OutOfRangeAndNonIntegerValuesReadAsAbsent) {
    // TooBig and TooSmall lie one past the 32-bit limits. Huge is 2^64 - 1, which a careless
    // conversion to a signed type would turn into -1, a value that looks valid. WholeFloat shows
    // that 2.0 is not taken as an integer.
    const std::string text = R"({"CarSelected": 3, "Max": 2147483647, "Min": -2147483648,
        "TooBig": 2147483648, "TooSmall": -2147483649, "Huge": 18446744073709551615,
        "Float": 1.5, "WholeFloat": 2.0, "Text": "4", "Flag": true, "Nothing": null, "List": [1]})";
    writeFile(file, text);
    PreferencesStore store(file);
    EXPECT_EQ(store.getInt("CarSelected"), 3);
    EXPECT_EQ(store.getInt("Max"), 2147483647);
    EXPECT_EQ(store.getInt("Min"), std::numeric_limits<std::int32_t>::min());
    for (const char* bad : {"TooBig", "TooSmall", "Huge", "Float", "WholeFloat", "Text", "Flag", "Nothing", "List"})
        EXPECT_FALSE(store.hasKey(bad)) << bad;
    // Nine unusable entries produce a single warning for the file.
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(file.string()));
    EXPECT_EQ(readFile(file), text);

    // The first write keeps the three usable entries, adds Track and drops the unusable ones from
    // the file.
    ASSERT_TRUE(store.setInt("Track", 2));
    EXPECT_EQ(nlohmann::json::parse(readFile(file)),
              nlohmann::json({{"CarSelected", 3}, {"Max", 2147483647}, {"Min", -2147483648LL}, {"Track", 2}}));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(PreferencesTest, FailedWriteLogsOneErrorAndKeepsTheValueInMemory) {
    // Root ignores permission bits, so block the write with the file system's
    // shape instead: a parent that is a regular file, and a target that is a
    // folder (the rename over it fails after the temporary file was written).
    writeFile(dir / "plain-file", "x");
    const fs::path cases[] = {dir / "plain-file" / "preferences.json", dir / "target-is-folder"};
    fs::create_directory(dir / "target-is-folder");
    fs::create_directory(dir / "target-is-folder" / "keep");  // a non-empty folder can never be replaced
    for (const fs::path& target : cases) {
        SCOPED_TRACE(target.string());
        log.clear();
        PreferencesStore store(target);
        // The result reports whether the value was saved, not whether it was accepted: the store
        // goes on with 5 in memory, as the lookup below shows.
        EXPECT_FALSE(store.setInt("CarSelected", 5));
        EXPECT_EQ(log.count(LogLevel::Error), 1);  // (the folder target also warns once on reading)
        EXPECT_TRUE(log.contains(target.string()));
        EXPECT_EQ(store.getInt("CarSelected"), 5);

        // A delete behaves the same way: it fails on disk with a second error, but the key is gone
        // from memory.
        EXPECT_FALSE(store.deleteKey("CarSelected"));
        EXPECT_FALSE(store.hasKey("CarSelected"));
        EXPECT_EQ(log.count(LogLevel::Error), 2);
    }
    // For the folder target the temporary file had already been written beside it, so this also
    // checks that a failed rename cleans up.
    EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"plain-file", "target-is-folder"}));
}

TEST_F(PreferencesTest, KeyThatJsonCannotHoldIsRefusedWithoutPoisoningTheStore) {
    PreferencesStore store(file);
    // The byte 0xFF never occurs in UTF-8, which JSON text requires.
    EXPECT_FALSE(store.setInt("bad\xff", 1));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    // Unlike a value whose write failed, this one must not stay in memory, because it would make
    // later writes of the whole document fail too.
    EXPECT_FALSE(store.hasKey("bad\xff"));
    EXPECT_TRUE(store.setInt("CarSelected", 2));
    EXPECT_EQ(PreferencesStore(file).getInt("CarSelected"), 2);
}

TEST(PreferencesDefaultPath, EnvironmentChoosesTheFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> configDir, xdg, home;
        fs::path expected;
    };
    // The order is CARSHOW_CONFIG_DIR, then XDG_CONFIG_HOME, then HOME. The override is used as it
    // is, while the other two get a carshow subfolder. An empty string must fall through just like
    // nullopt.
    const Case cases[] = {
        {"override wins", "/tmp/cfg", "/xdg", "/home/u", "/tmp/cfg/preferences.json"},
        {"xdg", std::nullopt, "/xdg", "/home/u", "/xdg/carshow/preferences.json"},
        {"empty override ignored", "", "/xdg", "/home/u", "/xdg/carshow/preferences.json"},
        {"home", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/carshow/preferences.json"},
        {"empty xdg ignored", std::nullopt, "", "/home/u", "/home/u/.config/carshow/preferences.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three variables are set for each row, so the environment of the machine running the
        // tests cannot decide the result.
        ScopedEnv a("CARSHOW_CONFIG_DIR", c.configDir), b("XDG_CONFIG_HOME", c.xdg), h("HOME", c.home);
        EXPECT_EQ(PreferencesStore::defaultPath(), c.expected);
    }
}

TEST(PreferencesDefaultPath, OverrideIsWhereTheStoreWrites) {
    ScratchDir dir;
    ScopedEnv env("CARSHOW_CONFIG_DIR", dir.path().string());
    PreferencesStore store(PreferencesStore::defaultPath());
    ASSERT_TRUE(store.setInt("CarSelected", 2));
    EXPECT_TRUE(fs::exists(dir / "preferences.json"));
    EXPECT_EQ(store.path(), dir / "preferences.json");
}

TEST_F(PreferencesTest, TheProgramsStoreFollowsItsPath) {
    PreferencesStore::setGlobalPath(file);
    EXPECT_EQ(&PreferencesStore::global(), &PreferencesStore::global());
    EXPECT_TRUE(PreferencesStore::global().setInt("CarSelected", 2));
    // A separate store on the same path shows that the global one wrote to the file it was given.
    EXPECT_EQ(PreferencesStore(file).getInt("CarSelected"), 2);

    const fs::path other = dir / "other" / "preferences.json";
    PreferencesStore::setGlobalPath(other);
    EXPECT_EQ(PreferencesStore::global().path(), other);
    // Moving to another path must drop the values cached from the old one.
    EXPECT_FALSE(PreferencesStore::global().hasKey("CarSelected")) << "nothing carried over from the old file";
    PreferencesStore::setGlobalPath(file);
    // Going back finds the value again, since it was saved in the first file.
    EXPECT_EQ(PreferencesStore::global().getInt("CarSelected"), 2);
    // The path is global to the process and would otherwise still point into this test's scratch
    // folder. A failed EXPECT does not return, so this line is reached even then.
    PreferencesStore::setGlobalPath(PreferencesStore::defaultPath());
}

}  // namespace
}  // namespace engine
