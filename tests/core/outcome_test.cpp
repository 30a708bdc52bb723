// SPDX-License-Identifier: GPL-3.0-or-later
// The outcomes' new names as they were set, at the lengths where the length
// in front of a name takes one unit or five.
#include "rename/outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/rename_walk.h"
#include "support/test_support.h"

namespace tramsel {
namespace {

TEST(OutcomesTest, NewNamesComeBackAsSet) {
  const std::vector<std::size_t> lengths = {0, 1, 254, 255, 256, 70000, 3};
  std::vector<Text> old_names;
  for (std::size_t i = 0; i < lengths.size(); ++i) old_names.push_back(T("old"));
  Outcomes outcomes{NativeNames(old_names)};
  internal::OutcomesFiller::Prepare(outcomes, lengths.size() + 1, 2);
  std::vector<NativeString> set;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    NativeString name;
    for (std::size_t k = 0; k < lengths[i]; ++k) name += static_cast<NativeChar>('a' + k % 26);
    if (!name.empty()) name.back() = static_cast<NativeChar>(0xFF);  // the long-length mark
    internal::OutcomesFiller::SetNewName(outcomes, i, i % 2, name);
    set.push_back(name);
  }
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    EXPECT_EQ(NativeString(outcomes.NewName(i)), set[i]) << "length " << lengths[i];
  }
  // Without a name of its own, the new name is the old one.
  EXPECT_EQ(outcomes.NewName(lengths.size()), outcomes.OldName(lengths.size()));
}

}  // namespace
}  // namespace tramsel

namespace tramsel {
namespace {

// A record keeps each category a rename can answer in, and its value.
TEST(OutcomeRecordTest, KeepsTheSystemErrorWithItsCategory) {
  const std::error_code codes[] = {
      {},
      std::make_error_code(std::errc::file_exists),
      std::error_code(183, std::system_category()),
      WindowsNameRule::kDeviceName,
      WindowsNameRule::kCaseTwin,
  };
  for (const std::error_code& code : codes) {
    OutcomeRecord record;
    record.SetSystemError(code);
    EXPECT_EQ(record.SystemError(), code) << code.category().name() << ' ' << code.value();
  }
}

}  // namespace
}  // namespace tramsel
