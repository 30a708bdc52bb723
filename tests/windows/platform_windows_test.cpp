// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows file system layer against real directories: names that ignore
// letter case, the characters Windows reserves, and names beyond ASCII.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "internal/platform.h"
#include "internal/rename_walk.h"
#include "internal/text_file_system.h"
#include "rename/file_list.h"
#include "rename/file_system.h"
#include "rename/rename_pass.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

using internal::RenameNoReplace;
using testing::TempDirTest;
using NameList = std::vector<Text>;

TEST(NameKey, IgnoresLetterCaseAndTrailingDots) {
  struct Case {
    Text a;
    Text b;
    bool same;
  };
  const Case cases[] = {
      {T("photo.JPG"), T("PHOTO.jpg"), true},
      {T("čaj.txt"), T("ČAJ.TXT"), true},
      {T("ŽLUŤOUČKÝ"), T("žluťoučký"), true},
      {T("c."), T("c"), true},
      {T("c. ."), T("C"), true},
      {T("a.txt"), T("b.txt"), false},
      {T("ß"), T("SS"), false},
      {T("e"), T("é"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(internal::NameKey(c.a) == internal::NameKey(c.b), c.same)
        << ToUtf8(c.a) << " / " << ToUtf8(c.b);
  }
}

TEST(FileNamePart, FollowsTheLastBackslashSlashOrDriveColon) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Program Files\\Tramsel\\tramsel.exe", "tramsel.exe"},
      {"C:tramsel.exe", "tramsel.exe"},
      {"\\\\server\\share\\t.exe", "t.exe"},
      {"C:/dir/t.exe", "t.exe"},
      {"C:\\", ""},
      {"tramsel.exe", "tramsel.exe"},
  };
  for (const auto& [path, name] : cases) {
    EXPECT_EQ(internal::FileNamePart(T(path)), T(name)) << path;
  }
}

TEST(OwnExecutable, IsTheFullPathOfThisProgram) {
  const Text path = internal::OwnExecutablePath();
  EXPECT_EQ(internal::FileNamePart(path), T("windows_tests.exe")) << ToUtf8(path);
  // A drive path or a UNC path: nothing relative.
  ASSERT_GE(path.size(), 3u);
  EXPECT_TRUE(path[1] == U':' || path.starts_with(U"\\\\")) << ToUtf8(path);
}

class WindowsRenameTest : public TempDirTest {};

// photo.JPG and PHOTO.jpg cannot both exist: the second rename is refused,
// on disk and in the dry run alike, and the first file keeps its content.
TEST_F(WindowsRenameTest, NamesDifferingInCaseOnlyCollide) {
  MakeFile(T("a.jpg"), "first");
  MakeFile(T("b.jpg"), "second");
  SimulatedFileSystem simulated({T("a.jpg"), T("b.jpg")});
  DiskFileSystem disk;
  for (FileSystem* files :
       {static_cast<FileSystem*>(&simulated), static_cast<FileSystem*>(&disk)}) {
    EXPECT_TRUE(internal::RenameText(*files, T("a.jpg"), T("photo.JPG")).ok());
    const RenameResult second = internal::RenameText(*files, T("b.jpg"), T("PHOTO.jpg"));
    EXPECT_EQ(second.refusal, Refusal::kTargetExists);
    EXPECT_TRUE(second.system_error);
  }
  EXPECT_EQ(Names(), (NameList{T("b.jpg"), T("photo.JPG")}));
  EXPECT_EQ(ReadFile(T("photo.JPG")), "first");
  EXPECT_EQ(ReadFile(T("b.jpg")), "second");
}

// A case-only rename changes the spelling on disk and leaves no temporary
// name behind, whether Windows stores the spelling at once or not.
TEST_F(WindowsRenameTest, CaseOnlyRenameChangesTheStoredSpelling) {
  const std::pair<const char*, const char*> cases[] = {
      {"photo.jpg", "Photo.JPG"},
      {"readme", "README"},
      {"čaj.txt", "ČAJ.TXT"},
  };
  for (const auto& [from, to] : cases) MakeFile(T(from), from);
  for (const auto& [from, to] : cases) {
    EXPECT_TRUE(RenameNoReplace(T(from), T(to)).ok()) << from;
  }
  EXPECT_EQ(Names(), (NameList{T("Photo.JPG"), T("README"), T("ČAJ.TXT")}));
  for (const auto& [from, to] : cases) EXPECT_EQ(ReadFile(T(to)), from);

  std::vector<internal::DirectoryItem> items;
  ASSERT_FALSE(internal::ListCurrentDirectory(items));
  NameList listed;
  for (const auto& item : items) listed.push_back(item.name);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (NameList{T("Photo.JPG"), T("README"), T("ČAJ.TXT")}));
}

// The whole pass on real files: "VŠE VELKÉ" turns each name into its own
// upper-case spelling, which on Windows is the same file.
TEST_F(WindowsRenameTest, RenamePassUpperCasesInPlace) {
  MakeFile(T("a.jpg"), "a");
  MakeFile(T("čb.txt"), "b");
  ControlValues controls;
  controls.RadioGroup1 = 2;
  DiskFileSystem disk;
  const std::vector<Outcome> outcomes =
      internal::WalkRenamePass({T("a.jpg"), T("čb.txt")}, controls, T("windows_tests.exe"), disk);
  ASSERT_EQ(outcomes.size(), 2u);
  for (const Outcome& outcome : outcomes) {
    EXPECT_EQ(outcome.kind, OutcomeKind::kRenamed) << ToUtf8(outcome.old_name);
  }
  EXPECT_EQ(Names(), (NameList{T("A.JPG"), T("ČB.TXT")}));
  EXPECT_EQ(ReadFile(T("A.JPG")), "a");
}

// Windows reserves "\" and "/" (directories), ":" (drives and streams); a
// name that Win32 shortens to "." or ".." names a directory, and one with a
// trailing dot or blank would be stored under another name.
TEST_F(WindowsRenameTest, NamesThatCouldLeaveTheFileAreRefused) {
  MakeFile(T("a.txt"), "first");
  std::filesystem::create_directory(dir_ / "sub");
  const Text refused[] = {
      T("sub\\a.txt"), T("..\\a.txt"), T("C:\\a.txt"),  T("C:a.txt"), T("a.txt:stream"),
      T("b:c"),        T("\\a.txt"),   T("sub/a.txt"),  T("."),       T(".."),
      T(""),           T("..."),       T(".. "),        T(" . "),     Text(U"x\0y", 3),
      T("c."),         T("a. "),       T("photo.jpg "),
  };
  SimulatedFileSystem simulated({T("a.txt"), T("sub")});
  for (const Text& name : refused) {
    EXPECT_EQ(RenameNoReplace(T("a.txt"), name).refusal, Refusal::kUnacceptableName)
        << ToUtf8(name);
    EXPECT_EQ(internal::RenameText(simulated, T("a.txt"), name).refusal, Refusal::kUnacceptableName)
        << ToUtf8(name);
  }
  EXPECT_EQ(Names(), (NameList{T("a.txt"), T("sub")}));
  EXPECT_EQ(ReadFile(T("a.txt")), "first");
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "sub"));
}

// What Windows refuses although no separator is in it: the disk and the dry
// run refuse each name before any rename, for the same rule.
TEST_F(WindowsRenameTest, WindowsNameRulesRefuseOnDiskAndInTheDryRunAlike) {
  MakeFile(T("a.txt"), "first");
  const std::pair<Text, WindowsNameRule> refused[] = {
      {T("a?b.txt"), WindowsNameRule::kReservedCharacter},
      {T("a*b"), WindowsNameRule::kReservedCharacter},
      {T("a<b>"), WindowsNameRule::kReservedCharacter},
      {T("a|b"), WindowsNameRule::kReservedCharacter},
      {T("\"say\""), WindowsNameRule::kReservedCharacter},
      {Text(U"a\x01"), WindowsNameRule::kReservedCharacter},
      {T("nul"), WindowsNameRule::kDeviceName},
      {T("con"), WindowsNameRule::kDeviceName},
      {T("aux.txt"), WindowsNameRule::kDeviceName},
      {T("COM1.jpg"), WindowsNameRule::kDeviceName},
      {T("LPT3"), WindowsNameRule::kDeviceName},
      {T("c."), WindowsNameRule::kTrailingDotOrBlank},
      {T("photo.jpg "), WindowsNameRule::kTrailingDotOrBlank},
  };
  SimulatedFileSystem simulated({T("a.txt")});
  for (const auto& [name, rule] : refused) {
    const RenameResult disk = RenameNoReplace(T("a.txt"), name);
    const RenameResult dry = internal::RenameText(simulated, T("a.txt"), name);
    EXPECT_EQ(disk.refusal, Refusal::kUnacceptableName) << ToUtf8(name);
    EXPECT_EQ(disk.system_error, std::error_code(rule)) << ToUtf8(name);
    EXPECT_EQ(dry.refusal, disk.refusal) << ToUtf8(name);
    EXPECT_EQ(dry.system_error, disk.system_error) << ToUtf8(name);
  }
  EXPECT_EQ(Names(), (NameList{T("a.txt")}));
  EXPECT_EQ(ReadFile(T("a.txt")), "first");
}

// The whole pass, dry and real: the same outcome for a device name, and the
// file whose new name Windows takes is renamed.
TEST_F(WindowsRenameTest, PassAndDryRunRefuseTheSameNames) {
  const NameList entries = {T("q.jpg"), T("qy.jpg")};
  for (const Text& name : entries) MakeFile(name, ToUtf8(name));
  ControlValues controls;
  controls.CoNahradit = T("q");
  controls.CimNahradit = T("nul");
  SimulatedFileSystem simulated(entries);
  DiskFileSystem disk;
  const std::vector<Outcome> dry =
      internal::WalkRenamePass(entries, controls, T("windows_tests.exe"), simulated);
  const std::vector<Outcome> real =
      internal::WalkRenamePass(entries, controls, T("windows_tests.exe"), disk);
  ASSERT_EQ(dry.size(), 2u);
  ASSERT_EQ(real.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(dry[i].new_name, real[i].new_name) << i;
    EXPECT_EQ(dry[i].kind, real[i].kind) << i;
    EXPECT_EQ(dry[i].refusal, real[i].refusal) << i;
    EXPECT_EQ(dry[i].system_error, real[i].system_error) << i;
  }
  EXPECT_EQ(real[0].new_name, T("nul.jpg"));
  EXPECT_EQ(real[0].kind, OutcomeKind::kFailed);
  EXPECT_EQ(real[0].system_error, std::error_code(WindowsNameRule::kDeviceName));
  EXPECT_EQ(real[1].kind, OutcomeKind::kRenamed);
  EXPECT_EQ(Names(), (NameList{T("nuly.jpg"), T("q.jpg")}));
  EXPECT_EQ(ReadFile(T("nuly.jpg")), "qy.jpg");
}

TEST_F(WindowsRenameTest, MissingSourceAndExistingTargetAreTold) {
  MakeFile(T("a.txt"), "first");
  MakeFile(T("b.txt"), "second");
  const RenameResult missing = RenameNoReplace(T("gone.txt"), T("x.txt"));
  EXPECT_EQ(missing.refusal, Refusal::kSourceMissing);
  EXPECT_EQ(missing.system_error, std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
  const RenameResult exists = RenameNoReplace(T("a.txt"), T("B.TXT"));
  EXPECT_EQ(exists.refusal, Refusal::kTargetExists);
  EXPECT_EQ(exists.system_error, std::error_code(ERROR_ALREADY_EXISTS, std::system_category()));
  EXPECT_EQ(Names(), (NameList{T("a.txt"), T("b.txt")}));
}

// Every file whatever its attributes; directories reported as such and never
// listed.
TEST_F(WindowsRenameTest, ListsHiddenSystemAndReadOnlyFiles) {
  const std::pair<const char*, DWORD> files[] = {
      {"plain.txt", FILE_ATTRIBUTE_NORMAL},
      {"hidden.txt", FILE_ATTRIBUTE_HIDDEN},
      {"system.txt", FILE_ATTRIBUTE_SYSTEM},
      {"readonly.txt", FILE_ATTRIBUTE_READONLY},
  };
  for (const auto& [name, attributes] : files) {
    MakeFile(T(name));
    ASSERT_TRUE(SetFileAttributesW(Path(T(name)).c_str(), attributes));
  }
  std::filesystem::create_directory(dir_ / "folder");
  std::filesystem::create_directory(dir_ / "hidden folder");
  SetFileAttributesW((dir_ / "hidden folder").c_str(), FILE_ATTRIBUTE_HIDDEN);

  std::vector<internal::DirectoryItem> items;
  ASSERT_FALSE(internal::ListCurrentDirectory(items));
  std::map<Text, bool> seen;
  for (const auto& item : items) seen[item.name] = item.is_directory;
  EXPECT_EQ(seen, (std::map<Text, bool>{{T("folder"), true},
                                        {T("hidden folder"), true},
                                        {T("hidden.txt"), false},
                                        {T("plain.txt"), false},
                                        {T("readonly.txt"), false},
                                        {T("system.txt"), false}}));

  FileList list;
  ASSERT_EQ(list.Create(), ReadResult::kRead);
  EXPECT_EQ(list.Entries(),
            (NameList{T("hidden.txt"), T("plain.txt"), T("readonly.txt"), T("system.txt")}));
  // A read-only file is renamed like any other: the flag guards content.
  EXPECT_TRUE(RenameNoReplace(T("readonly.txt"), T("ro.txt")).ok());

  for (const auto& item : std::filesystem::directory_iterator(dir_)) {
    SetFileAttributesW(item.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

}  // namespace
}  // namespace tramsel
