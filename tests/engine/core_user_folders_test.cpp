// The user's pictures folder (XDG), the screenshot folder override, and the
// local clock seam.

#include "engine/core/user_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/local_clock.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Feeds the parser text directly, with /home/u as the home folder, so no file or variable takes
// part. The key has to match whole, the value has to be quoted, and $HOME counts only as a
// complete path component: "$HOMEWORK/x" is refused, while "$HOME/" yields /home/u without a
// trailing slash.
TEST(UserFoldersEntry, ReadsThePicturesLineOfUserDirs) {
  struct Case {
    std::string name;
    std::string text;
    // An empty path is a third outcome: the text holds no pictures entry, which is not a refusal.
    std::optional<std::filesystem::path> expected;  // nullopt: refused
  };
  const std::vector<Case> cases = {
      {"home relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
      {"absolute", "XDG_PICTURES_DIR=\"/data/pics\"", "/data/pics"},
      {"home itself", "XDG_PICTURES_DIR=\"$HOME/\"", "/home/u"},
      {"comments and blanks", "# written by xdg-user-dirs\n\n  XDG_PICTURES_DIR = \"$HOME/P\"\r\n", "/home/u/P"},
      {"the last line wins", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"", "/b"},
      {"no such line", "XDG_MUSIC_DIR=\"$HOME/Music\"", std::filesystem::path()},
      {"a longer key is another key", "XDG_PICTURES_DIR_OLD=\"/old\"", std::filesystem::path()},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt},
      {"relative", "XDG_PICTURES_DIR=\"Pictures\"", std::nullopt},
      {"another variable", "XDG_PICTURES_DIR=\"$HOMEWORK/x\"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UserFolders::picturesEntry(c.text, "/home/u"), c.expected);
  }
}

/// Sets environment variables for one test and puts them back.
class EnvGuard {
 public:
  void set(const char* name, const std::string& value) {
    remember(name);
    ::setenv(name, value.c_str(), 1);
  }
  void unset(const char* name) {
    remember(name);
    ::unsetenv(name);
  }
  ~EnvGuard() {
    for (const auto& [name, value] : saved_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }

 private:
  void remember(const char* name) {
    // The fixture unsets XDG_PICTURES_DIR and a test may then set it. Keeping the first saved
    // value is what brings back the setting from before the fixture.
    for (const auto& s : saved_)
      if (s.first == name) return;
    // Copied into a string before the variable changes, because the pointer from getenv may not
    // survive setenv. Null becomes nullopt, which keeps an unset variable apart from an empty one.
    const char* v = std::getenv(name);
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Points HOME and XDG_CONFIG_HOME into a scratch folder, so the lookup does not depend on the real
// user's settings, and captures the log so tests can count refusals.
class UserFoldersEnv : public ::testing::Test {
 protected:
  UserFoldersEnv() {
    // The process id keeps parallel test processes apart. Tests in one process reuse the same
    // path, so the destructor has to empty it.
    root = std::filesystem::temp_directory_path() / ("carshow_xdg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "config");
    env.set("HOME", (root / "home").string());
    env.set("XDG_CONFIG_HOME", (root / "config").string());
    env.unset("XDG_PICTURES_DIR");
  }
  ~UserFoldersEnv() override {
    // The override is static and would outlive this fixture, so it is cleared for later tests.
    UserFolders::setScreenshots({});
    std::filesystem::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // lookup reads it.
  void writeUserDirs(const std::string& text) { std::ofstream(root / "config" / "user-dirs.dirs") << text; }

  std::filesystem::path root;
  EnvGuard env;
  LogCapture log;
};

// Adds sources from the weakest to the strongest while the weaker ones stay in place, so the
// changing result shows precedence. The missing user-dirs file at the start is normal and logs no
// error.
TEST_F(UserFoldersEnv, PicturesComeFromTheVariableThenUserDirsThenHome) {
  EXPECT_EQ(UserFolders::pictures(), root / "home" / "Pictures");
  writeUserDirs("XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  EXPECT_EQ(UserFolders::pictures(), root / "home" / "Fotos");
  env.set("XDG_PICTURES_DIR", "/srv/pictures");
  EXPECT_EQ(UserFolders::pictures(), "/srv/pictures");
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(UserFoldersEnv, BadEntriesAreRefusedWithOneLineEachAndHomeIsUsed) {
  env.set("XDG_PICTURES_DIR", "relative/pics");
  writeUserDirs("XDG_PICTURES_DIR=Fotos\n");
  EXPECT_EQ(UserFolders::pictures(), root / "home" / "Pictures");
  EXPECT_EQ(log.count(LogLevel::Error), 2);

  log.clear();
  writeUserDirs(std::string(100 * 1024, '#'));  // no user-dirs file is this large
  EXPECT_EQ(UserFolders::pictures(), root / "home" / "Pictures");
  // The variable is still relative and is refused again, so the oversized file accounts for the
  // second error.
  EXPECT_EQ(log.count(LogLevel::Error), 2);
}

TEST_F(UserFoldersEnv, AUserDirsThatIsNoPlainFileIsRefusedWithoutWaitingOnIt) {
  const std::filesystem::path file = root / "config" / "user-dirs.dirs";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      // Nothing ever writes to the pipe: opening it to read would wait for good.
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a folder", [&] { std::filesystem::create_directory(file); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // mkfifo fails when the path exists, so the previous case's entry goes first.
    std::filesystem::remove_all(file);
    log.clear();
    c.make();
    EXPECT_EQ(UserFolders::pictures(), root / "home" / "Pictures");
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("not a regular file"));
  }
}

TEST_F(UserFoldersEnv, ScreenshotsGoToCarshowInPicturesUnlessAFolderIsSet) {
  EXPECT_EQ(UserFolders::screenshots(), root / "home" / "Pictures" / "carshow");
  UserFolders::setScreenshots(root / "mine");
  EXPECT_EQ(UserFolders::screenshots(), root / "mine");
  UserFolders::setScreenshots({});
  EXPECT_EQ(UserFolders::screenshots(), root / "home" / "Pictures" / "carshow");
}

TEST(LocalClockTest, ASetSourceReplacesTheSystemClockUntilCleared) {
  const LocalDateTime fixed{2024, 3, 7, 15, 4, 5, 123};
  // The source holds a reference to fixed, so it has to be cleared before this test returns.
  LocalClock::setSource([&] { return fixed; });
  EXPECT_EQ(LocalClock::now(), fixed);
  LocalClock::setSource({});
  const LocalDateTime t = LocalClock::now();
  EXPECT_GE(t.year, 2024);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.millisecond >= 0 && t.millisecond <= 999);
}

}  // namespace
