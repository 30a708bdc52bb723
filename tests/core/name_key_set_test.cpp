// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated directory's key set against std::set over long random runs
// of renames in a small table: runs that wrap around its end, keys shifted
// back over erased ones, growth, keys that fill or overflow a block.
#include "internal/name_key_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "rename/native_names.h"
#include "support/test_support.h"

namespace tramsel::internal {
namespace {

// What AddNames takes as a name's key: its native bytes.
std::string KeyOf(const Text& name) {
  const NativeString native = ToNative(name);
  return {reinterpret_cast<const char*>(native.data()), native.size() * sizeof(NativeChar)};
}

std::vector<Text> Universe() {
  std::vector<Text> names;
  for (int i = 0; i < 240; ++i) names.push_back(T(("n" + std::to_string(i * 7919)).c_str()));
  names.push_back(T(""));
  names.emplace_back(3000, U'b');  // a few of these fill a block
  names.emplace_back(3001, U'c');
  names.emplace_back(70000, U'd');  // larger than a block
  return names;
}

void ExpectSame(const NameKeySet& keys, const std::set<std::string>& model,
                const std::vector<std::string>& universe, int step) {
  ASSERT_EQ(keys.size(), model.size()) << "step " << step;
  for (const std::string& key : universe) {
    ASSERT_EQ(keys.Contains(key), model.count(key) == 1)
        << "step " << step << ", key of " << key.size() << " bytes";
  }
}

TEST(NameKeySetTest, AgreesWithASetOverRandomRenames) {
  const std::vector<Text> names = Universe();
  std::vector<std::string> universe;
  for (const Text& name : names) universe.push_back(KeyOf(name));

  // The listed names: a third of the universe, some twice (two patterns).
  std::vector<Text> listed;
  std::set<std::string> model;
  for (std::size_t i = 0; i < names.size(); i += 3) {
    listed.push_back(names[i]);
    if (i % 4 == 0) listed.push_back(names[i]);
    model.insert(universe[i]);
  }
  NameKeySet keys;
  keys.AddNames(NativeNames(listed));
  keys.AddNames(NativeNames({names[0], names[1]}));  // one already there
  model.insert(universe[1]);
  ExpectSame(keys, model, universe, -1);

  std::mt19937 random(12);
  std::uniform_int_distribution<std::size_t> pick(0, universe.size() - 1);
  for (int step = 0; step < 20000; ++step) {
    const std::string& from = universe[pick(random)];
    const std::string& to = universe[pick(random)];
    // Mostly renames, as a dry run makes them; now and then the set grows
    // or shrinks, so that it rehashes and runs empty.
    const int kind = step % 10;
    if (kind < 8) {
      const std::size_t position = keys.Position(from, NameKeySet::HashOf(from));
      ASSERT_EQ(position != NameKeySet::kNowhere, model.count(from) == 1) << step;
      if (position == NameKeySet::kNowhere || model.count(to) == 1) continue;
      keys.EraseAt(position);
      keys.Insert(to, NameKeySet::HashOf(to));
      model.erase(from);
      model.insert(to);
    } else if (kind == 8 && step % 4000 < 2000) {
      keys.Insert(to);
      model.insert(to);
    } else {
      keys.Erase(from);
      model.erase(from);
    }
    ExpectSame(keys, model, universe, step);
  }
}

TEST(NameKeySetTest, BorrowedKeysAreThoseOfTheNames) {
  const NativeNames listed = {T("a.jpg"), T("b.jpg")};
  NameKeySet keys;
  keys.AddNames(listed);
  keys.AddNames(NativeNames());
  EXPECT_TRUE(keys.Contains(KeyOf(T("b.jpg"))));
  EXPECT_FALSE(keys.Contains(KeyOf(T("b.jp"))));
  EXPECT_FALSE(keys.Contains(KeyOf(T("b.jpgx"))));
  keys.Erase(KeyOf(T("a.jpg")));
  keys.Insert(KeyOf(T("a.jpg")));  // copied now; the list still holds it
  EXPECT_TRUE(keys.Contains(KeyOf(T("a.jpg"))));
  EXPECT_EQ(keys.size(), 2u);
}

}  // namespace
}  // namespace tramsel::internal
