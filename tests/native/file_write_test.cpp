/*
 * Checks write_file_atomically and its helpers against a real directory. Tests that touch the disk
 * make a Folder, run the writer in it, then compare contents, mode bits and the recursive list of
 * names, so a leftover temporary fails a test just as wrong bytes do. The later tests plant files
 * with temporary-like names and an old change time to see which of them a write, or
 * remove_stale_temporaries, deletes and which it must leave alone.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "shell/file_write.hpp"

namespace fs = std::filesystem;
using namespace ovla;
using namespace ovla::shell;

namespace {

// The name holds only the process id, so two Folders alive at once in one process would share a
// directory, and the first one destroyed would empty it for the other. A test therefore keeps one
// at a time; the loop over write modes makes its Folder inside the loop body for this reason.
struct Folder {
  fs::path root = fs::temp_directory_path() / ("ovla-write-" + std::to_string(::getpid()));
  Folder() { fs::create_directories(root); }
  ~Folder() { fs::remove_all(root); }
  std::string at(const std::string& name) const { return (root / name).string(); }
};

// A file that cannot be opened gives the same empty string as an empty file, so the tests compare
// against text that is not empty.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Folders are listed as well as the files in them, by path relative to the root:
// Archive/world.ovla gives both "Archive" and "Archive/world.ovla". The set makes the comparison
// independent of directory order.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(entry.path().lexically_relative(folder).string());
  return names;
}

// A temporary as a write killed part-way leaves it, last changed an hour before this process.
std::string stale_temporary(const Folder& folder, const std::string& name) {
  const std::string path = folder.at(name);
  // The unnamed stream closes at the end of this statement, so the bytes are on file before
  // utimensat runs; a later flush would set the change time back to now.
  std::ofstream(path) << "half a world";
  // Access time first, then modification time.
  const timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  return path;
}

// The mask drops the file type bits and keeps the permission, setuid, setgid and sticky bits, so a
// regular file's 0100644 compares as 0644.
mode_t mode_of(const std::string& path) {
  struct stat st;
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

}  // namespace

TEST(FileWrite, ReplacesWholeAndKeepsTheOldFileOnFailure) {
  Folder f;
  const std::string path = f.at("world.ovla");
  ASSERT_TRUE(write_file_atomically(path, "first").ok());
  ASSERT_TRUE(write_file_atomically(path, "second, longer").ok());
  EXPECT_EQ(contents(path), "second, longer");
  // An exact match, so a temporary left by either write would show up here.
  EXPECT_EQ(names_in(f.root), std::set<std::string>{"world.ovla"});
  // A folder where the file should be cannot be replaced; nothing is left behind.
  fs::create_directories(f.root / "taken.ovla");
  EXPECT_FALSE(write_file_atomically(f.at("taken.ovla"), "x").ok());
  EXPECT_EQ(names_in(f.root), (std::set<std::string>{"taken.ovla", "world.ovla"}));
}

TEST(FileWrite, CreatesNothingButItsFile) {
  Folder f;
  // The error names the direct parent, not the first ancestor that is absent: for a/b/c/world.ovla
  // it is a/b/c, although a is not there either. A parent that exists as a file gets its own
  // wording.
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {f.at("missing/world.ovla"), "cannot write " + f.at("missing/world.ovla") + ": the folder " +
                                       f.at("missing") + " does not exist"},
      {f.at("a/b/c/world.ovla"), "cannot write " + f.at("a/b/c/world.ovla") + ": the folder " +
                                     f.at("a/b/c") + " does not exist"},
      {f.at("plain/world.ovla"),
       "cannot write " + f.at("plain/world.ovla") + ": " + f.at("plain") + " is not a folder"},
  };
  // Has to exist before the loop, because the third case needs a regular file in the parent's
  // place.
  std::ofstream(f.at("plain")) << "a file, not a folder";
  for (const auto& c : cases) {
    const ovla::Status got = write_file_atomically(c.path, "data");
    ASSERT_FALSE(got.ok()) << c.path;
    EXPECT_EQ(got.error().message, c.error);
  }
  // Also shows that no case created the parent folders it lacked.
  EXPECT_EQ(names_in(f.root), std::set<std::string>{"plain"});
}

TEST(FileWrite, AReplacedFileKeepsItsModeAndANewFileGets0644) {
  Folder f;
  for (const mode_t mode : {0600, 0640, 0664, 0700}) {
    // to_string prints the mode in decimal, so 0600 gives the name kept-384; it only has to differ
    // for each mode.
    const std::string path = f.at("kept-" + std::to_string(mode));
    std::ofstream(path) << "old";
    // Set by chmod because the mode a file gets on creation is narrowed by the umask, while chmod
    // applies these bits exactly.
    chmod(path.c_str(), mode);
    ASSERT_TRUE(write_file_atomically(path, "new").ok());
    EXPECT_EQ(mode_of(path), mode) << std::oct << mode;
  }
  ASSERT_TRUE(write_file_atomically(f.at("fresh"), "new").ok());
  EXPECT_EQ(mode_of(f.at("fresh")), 0644u);
}

TEST(FileWrite, ALinkToAFileReplacesTheLinkedFileAndStays) {
  Folder f;
  fs::create_directories(f.root / "Archive");
  const std::string linked = f.at("Archive/world.ovla");
  std::ofstream(linked) << "old";
  const std::string link = f.at("world.ovla");
  fs::create_symlink(linked, link);
  ASSERT_TRUE(write_file_atomically(link, "new").ok());
  // is_symlink looks at the entry itself, so this fails if the write put a regular file over the
  // link; the next check reads the linked file by its own path.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(linked), "new");
  // A link to nothing is a name like any other: the write takes its place.
  const std::string dangling = f.at("gone.ovla");
  fs::create_symlink(f.at("Archive/none.ovla"), dangling);
  ASSERT_TRUE(write_file_atomically(dangling, "made").ok());
  EXPECT_FALSE(fs::is_symlink(dangling));
  // The write must turn the link's own name into a regular file, not follow the link and create
  // its target.
  EXPECT_FALSE(fs::exists(f.at("Archive/none.ovla")));
  EXPECT_EQ(names_in(f.root),
            (std::set<std::string>{"Archive", "Archive/world.ovla", "gone.ovla", "world.ovla"}));
}

TEST(FileWrite, CreateNewWritesOnlyWhereNoFileIs) {
  Folder f;
  const std::string path = f.at("World 1.ovla");
  ASSERT_TRUE(write_file_atomically(path, "first", WriteMode::create_new).ok());
  EXPECT_EQ(contents(path), "first");
  EXPECT_EQ(mode_of(path), 0644u);
  const std::string link = f.at("World 2.ovla");
  // A link to nothing still occupies its name: create_new refuses it and leaves it in place,
  // whereas the default mode in the test above replaces such a link.
  fs::create_symlink(f.at("nowhere.ovla"), link);
  for (const auto& taken : {path, link}) {
    const Status refused = write_file_atomically(taken, "second", WriteMode::create_new);
    ASSERT_FALSE(refused.ok()) << taken;
    EXPECT_EQ(refused.error().message, "file exists: " + taken);
  }
  EXPECT_EQ(contents(path), "first");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(names_in(f.root), (std::set<std::string>{"World 1.ovla", "World 2.ovla"}));
}

TEST(FileWrite, WritesAtOnceOfOnePathLeaveOneWholeFile) {
  constexpr int writers = 16;
  // Each writer puts its number before this 256 KiB body, so the surviving file tells whose it is,
  // and a mix of two different lengths can be noticed.
  const std::string body(256 * 1024, 'x');
  for (const auto mode : {WriteMode::replace, WriteMode::create_new}) {
    Folder f;
    const std::string path = f.at("world.ovla");
    // Sized in advance so that each thread assigns its own element without a lock; the vector is
    // read only after the joins.
    std::vector<std::string> answers(writers);
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i) {
      // i is captured by value because the loop changes it while the threads run.
      threads.emplace_back([&, i] {
        const Status written = write_file_atomically(path, std::to_string(i) + body, mode);
        answers[i] = written.ok() ? "ok" : written.error().message;
      });
    }
    for (auto& thread : threads) thread.join();
    const auto succeeded = std::count(answers.begin(), answers.end(), "ok");
    if (mode == WriteMode::replace) {
      EXPECT_EQ(succeeded, writers);
    } else {
      EXPECT_EQ(succeeded, 1);
      EXPECT_EQ(std::count(answers.begin(), answers.end(), "file exists: " + path), writers - 1);
    }
    const std::string kept = contents(path);
    // stoi stops at the first x, which yields the writer's number and so the length expected:
    // writer 12 leaves 2 + 262144 = 262146 bytes.
    EXPECT_EQ(kept.size(), body.size() + std::to_string(std::stoi(kept)).size());
    EXPECT_EQ(names_in(f.root), std::set<std::string>{"world.ovla"});
  }
}

TEST(FileWrite, StaleTemporariesOfTheTargetGoBeforeItsWrite) {
  Folder f;
  // The prefix followed by six characters is the full shape of a temporary name; "toolong" below
  // has seven and so does not count as one.
  const std::string stale = stale_temporary(f, temporary_prefix("world.ovla") + "Ab12Cd");
  const std::string other_target = stale_temporary(f, temporary_prefix("other.ovla") + "Xy34Zw");
  // Files that only look alike are never touched.
  const std::string users_own[] = {stale_temporary(f, ".world.ovla.Ab12Cd"),
                                   stale_temporary(f, "world.ovla-partial-Ab12Cd"),
                                   stale_temporary(f, temporary_prefix("world.ovla") + "toolong")};
  ASSERT_TRUE(write_file_atomically(f.at("world.ovla"), "whole").ok());
  EXPECT_FALSE(fs::exists(stale));
  // Just as old, but it belongs to another target, so a write to world.ovla leaves it.
  EXPECT_TRUE(fs::exists(other_target));
  for (const auto& path : users_own) EXPECT_TRUE(fs::exists(path)) << path;
}

TEST(FileWrite, TheSweepTakesOnlyStaleUnheldTemporariesOfThisProduct) {
  Folder f;
  fs::create_directories(f.root / "Worlds/Gifts");
  const std::string stale =
      stale_temporary(f, "Worlds/Gifts/" + temporary_prefix("gift.ovla") + "Ab12Cd");
  const std::string stale_top = stale_temporary(f, temporary_prefix("catalog.json") + "Qq99Rr");
  // Written after this process started: a write of this run.
  const std::string recent = f.at("Worlds/" + temporary_prefix("new.ovla") + "Zz00Yy");
  std::ofstream(recent) << "in progress";
  // Held locked: a running write of another instance.
  const std::string held = stale_temporary(f, "Worlds/" + temporary_prefix("held.ovla") + "Hh11Jj");
  // flock belongs to the open file description, so this lock also conflicts with a separate open
  // in the same process, and closing fd releases it. A read-only descriptor is enough for LOCK_EX.
  const int fd = ::open(held.c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const std::string lookalike = stale_temporary(f, "Worlds/.notes.txt.Ab12Cd");
  const std::string link = f.at("Worlds/" + temporary_prefix("link.ovla") + "Ll22Mm");
  // The link has a temporary's name and points at a stale file. That file is deleted by the first
  // sweep, so the later check uses is_symlink; exists would follow the link and answer false.
  fs::create_symlink(stale_top, link);

  EXPECT_EQ(remove_stale_temporaries(f.root.string(), false), 1u);  // the top level alone
  EXPECT_FALSE(fs::exists(stale_top));
  // Only the gift.ovla temporary is counted: the recent, locked, lookalike and linked entries in
  // the same tree all stay.
  EXPECT_EQ(remove_stale_temporaries(f.root.string(), true), 1u);
  EXPECT_FALSE(fs::exists(stale));
  for (const auto& path : {recent, held, lookalike}) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fs::is_symlink(link));
  ::close(fd);
  EXPECT_EQ(remove_stale_temporaries(f.root.string(), true), 1u);  // released: its writer is gone
  EXPECT_FALSE(fs::exists(held));
}

TEST(FileWrite, TemporaryNamesFitAndAreRecognised) {
  const std::string long_name(255, 'n');
  // The prefix is cut to 249 bytes for a 255-byte name, so that the six characters added to it
  // still fit the usual file name limit of 255.
  EXPECT_EQ(temporary_prefix(long_name).size() + 6, 255u);
  EXPECT_EQ(temporary_prefix("world.ovla"), ".world.ovla.ovla-partial-");
  // To count, a name needs the leading dot, some target name before the marker, and exactly six
  // accepted characters at the very end; each false row breaks one of these.
  const struct {
    std::string name;
    bool temporary;
  } cases[] = {
      {".world.ovla.ovla-partial-Ab12Cd", true},
      {temporary_prefix(long_name) + "abcdef", true},
      {".world.ovla.ovla-partial-Ab12C", false},
      {".world.ovla.ovla-partial-Ab12C!", false},
      {"world.ovla.ovla-partial-Ab12Cd", false},
      {".ovla-partial-Ab12Cd", false},
      {".world.ovla.Ab12Cd", false},
      {".x.ovla-partial-Ab12Cd.bak", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_temporary_name(c.name), c.temporary) << c.name;
}
