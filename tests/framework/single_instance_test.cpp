// The named mutex keeps one instance per user: a second lock on the same name fails while the first
// is held, the lock goes with its holder (also when the holding process dies), and it lives in a
// directory only this user can write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/single_instance.h"
#include "tests/support/temp_dir.h"

using platform::NamedMutex;

namespace {

// Points the lock directory at a private temporary directory for one test.
class ScopedRuntimeDir {
 public:
  explicit ScopedRuntimeDir(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  }
  ~ScopedRuntimeDir() {
    if (old_) {
      setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

 private:
  std::optional<std::string> old_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override { chmod(dir_.path().c_str(), 0700); }
  testsupport::TempDir dir_;
  ScopedRuntimeDir runtime_{dir_.path()};
};

TEST_F(SingleInstanceTest, SecondLockFailsWhileTheFirstIsHeldAndSucceedsAfterwards) {
  {
    NamedMutex first("sorvan_mutex");
    ASSERT_TRUE(first.Acquired());
    NamedMutex second("sorvan_mutex");
    EXPECT_FALSE(second.Acquired());
    NamedMutex other("another_name");  // a different name is a different lock
    EXPECT_TRUE(other.Acquired());
  }
  NamedMutex again("sorvan_mutex");
  EXPECT_TRUE(again.Acquired());
}

TEST_F(SingleInstanceTest, TheLockDiesWithItsProcess) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    NamedMutex held("sorvan_mutex");
    char c = held.Acquired() ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    pause();  // killed below while holding the lock
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  {
    NamedMutex whileHeld("sorvan_mutex");
    EXPECT_FALSE(whileHeld.Acquired());
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  NamedMutex afterDeath("sorvan_mutex");
  EXPECT_TRUE(afterDeath.Acquired());
}

TEST_F(SingleInstanceTest, NamesCannotLeaveTheLockDirectory) {
  NamedMutex sneaky("../../escape");
  ASSERT_TRUE(sneaky.Acquired());
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path().parent_path() / "escape.lock"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(SingleInstanceDirectoryTest, ASharedRuntimeDirectoryIsNotTrusted) {
  testsupport::TempDir dir;
  chmod(dir.path().c_str(), 0777);  // writable by anyone: another user could own the lock file
  ScopedRuntimeDir runtime(dir.path());
  NamedMutex lock("sorvan_mutex_test_shared");
  EXPECT_TRUE(lock.Acquired());  // taken in the private fallback directory instead
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "sorvan_mutex_test_shared.lock"));
  struct stat st {};
  std::string fallback = "/tmp/sorvane-" + std::to_string(getuid());
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace

namespace {

TEST(SingleInstanceStatusTest, ALockHeldElsewhereIsToldApartFromOneThatCannotBeMade) {
  testsupport::TempDir dir;
  chmod(dir.path().c_str(), 0700);
  NamedMutex first("sorvan_mutex", dir.path().string());
  ASSERT_TRUE(first.Acquired());
  EXPECT_FALSE(first.HeldElsewhere());
  EXPECT_TRUE(first.FailureReason().empty());
  NamedMutex second("sorvan_mutex", dir.path().string());
  EXPECT_FALSE(second.Acquired());
  EXPECT_TRUE(second.HeldElsewhere());
  EXPECT_TRUE(second.FailureReason().empty());

  struct Case {
    const char* name;
    std::string directory;
    mode_t mode;
  };
  testsupport::TempDir shared;
  const Case cases[] = {{"shared directory", shared.path().string(), 0777},
                        {"missing directory", (dir.path() / "missing").string(), 0}};
  for (const Case& c : cases) {
    if (c.mode != 0) chmod(c.directory.c_str(), c.mode);
    NamedMutex lock("sorvan_mutex", c.directory);
    EXPECT_FALSE(lock.Acquired()) << c.name;
    EXPECT_FALSE(lock.HeldElsewhere()) << c.name;
    EXPECT_FALSE(lock.FailureReason().empty()) << c.name;
  }
}

}  // namespace
