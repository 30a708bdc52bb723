// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_shots.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "internal/photo_reader.h"
#include "internal/platform.h"
#include "internal/tuning.h"

namespace tramsel::internal {

namespace {

constexpr std::uint32_t kNoOwner = 0xFFFFFFFF;

struct Name {
  Text text;
  Text key;  // lower case
  FileKind kind = FileKind::kOther;
};

struct Sidecar {
  std::uint32_t pool = 0;
  std::uint32_t owner = kNoOwner;  // the member named in it; kNoOwner: the stem's
};

struct Shot {
  std::vector<std::uint32_t> members;  // pool indices, best first
  std::vector<Sidecar> sidecars;
  std::uint32_t stem = 0;  // characters of the stem
  PhotoDate date;
  bool split = false;
};

Text Lower(const Text& text) {
  Text lower = text;
  for (char32_t& c : lower) c = LowerChar(c);
  return lower;
}

// Characters before the last dot; the whole name when it has none (or only
// a leading one).
std::uint32_t StemLength(const Text& name) {
  const std::size_t dot = name.rfind(U'.');
  return static_cast<std::uint32_t>(dot == Text::npos || dot == 0 ? name.size() : dot);
}

// The name a sidecar is named after: IMG_1.CR2 of IMG_1.CR2.xmp, IMG_1.JPG
// of IMG_1.JPG.supplemental-metadata.json.
Text SidecarBase(const Name& name) {
  Text base = name.key.substr(0, name.key.rfind(U'.'));
  const Text supplemental = AsciiText(".supplemental-metadata");
  if (name.kind == FileKind::kTakeoutSidecar && base.size() > supplemental.size() &&
      base.compare(base.size() - supplemental.size(), supplemental.size(), supplemental) == 0) {
    base.resize(base.size() - supplemental.size());
  }
  return base;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The shots and what the pass leaves alone, made from the names alone.
class ShotGrouping {
 public:
  ShotGrouping(const NativeNames& entries, const NativeNames* unlisted,
               const NativeString& own_executable, ShotPlan& plan)
      : entries_(entries.size()), plan_(plan) {
    NativeNames::Builder pool;
    for (std::size_t i = 0; i < entries.size(); ++i) pool.Append(entries.Native(i));
    if (unlisted != nullptr) {
      for (std::size_t i = 0; i < unlisted->size(); ++i) pool.Append(unlisted->Native(i));
    }
    plan_.pool = pool.Build();
    names_.resize(plan_.pool.size());
    for (std::size_t i = 0; i < names_.size(); ++i) {
      names_[i].text = plan_.pool[i];
      names_[i].key = Lower(names_[i].text);
      names_[i].kind = KindOfName(names_[i].text);
    }
    GroupMembers(own_executable);
    for (std::uint32_t i = 0; i < names_.size(); ++i) {
      if (IsSidecar(names_[i].kind) && !seen_twice_.count(i)) AttachSidecar(i);
    }
  }

  std::vector<Shot>& Shots() { return shots_; }
  const std::vector<Name>& Names() const { return names_; }

 private:
  bool Listed(std::uint32_t i) const { return i < entries_; }

  void LeaveAlone(std::uint32_t i, PhotoNote note) {
    PhotoFile file;
    file.pool = i;
    file.extension = static_cast<std::uint32_t>(names_[i].text.size());
    file.detail.note = note;
    file.detail.sidecar = IsSidecar(names_[i].kind);
    plan_.left_alone.push_back(file);
  }

  void NewShot(std::uint32_t i, std::uint32_t stem) {
    Shot shot;
    shot.members.push_back(i);
    shot.stem = stem;
    shots_.push_back(std::move(shot));
  }

  void GroupMembers(const NativeString& own_executable) {
    std::unordered_set<NativeString> listed;
    for (std::uint32_t i = 0; i < names_.size(); ++i) {
      const Name& name = names_[i];
      const std::uint32_t stem = StemLength(name.text);
      if (!Listed(i)) {
        if (!IsSidecar(name.kind)) {
          unlisted_stems_.insert(name.key.substr(0, stem));
          unlisted_wholes_.insert(name.key);
        }
        continue;
      }
      if (plan_.pool.Native(i) == own_executable) {
        plan_.passed_over.push_back({i, static_cast<std::uint32_t>(name.text.size()), {}});
        continue;
      }
      if (!listed.insert(NativeString(plan_.pool.Native(i))).second) {
        seen_twice_.insert(i);
        LeaveAlone(i, PhotoNote::kListedTwice);
        continue;
      }
      if (IsSidecar(name.kind)) continue;
      member_of_whole_.emplace(name.key, i);
      const auto [at, fresh] = shot_of_stem_.emplace(name.key.substr(0, stem), shots_.size());
      if (fresh) {
        NewShot(i, stem);
      } else {
        shots_[at->second].members.push_back(i);
      }
    }
  }

  void AttachSidecar(std::uint32_t i) {
    const Text base = SidecarBase(names_[i]);
    if (const auto owner = member_of_whole_.find(base); owner != member_of_whole_.end()) {
      const Text& owner_key = names_[owner->second].key;
      const auto shot = shot_of_stem_.find(owner_key.substr(0, StemLength(owner_key)));
      shots_[shot->second].sidecars.push_back({i, owner->second});
    } else if (unlisted_wholes_.count(base) != 0) {
      if (Listed(i)) LeaveAlone(i, PhotoNote::kSidecarWithoutListedFile);
    } else if (const auto shot = shot_of_stem_.find(base); shot != shot_of_stem_.end()) {
      if (unlisted_stems_.count(base) != 0) {
        LeaveAlone(i, PhotoNote::kStemSharedWithUnlisted);
      } else {
        shots_[shot->second].sidecars.push_back({i, kNoOwner});
      }
    } else if (Listed(i)) {
      // A sidecar of nothing is a file like any other.
      NewShot(i, StemLength(names_[i].text));
    }
  }

  std::size_t entries_;
  ShotPlan& plan_;
  std::vector<Name> names_;
  std::vector<Shot> shots_;
  std::unordered_map<Text, std::size_t> shot_of_stem_;
  std::unordered_map<Text, std::uint32_t> member_of_whole_;
  std::unordered_set<Text> unlisted_stems_;
  std::unordered_set<Text> unlisted_wholes_;
  std::unordered_set<std::uint32_t> seen_twice_;
};

// The dates of the shots' files, and of each member by its own and its
// sidecars' word.
class ShotDating {
 public:
  ShotDating(const std::vector<Name>& names, const NativeNames& pool, FileSystem& files,
             std::vector<Shot>& shots)
      : names_(names), own_(names.size()) {
    std::vector<std::uint32_t> which;
    for (const Shot& shot : shots) {
      which.insert(which.end(), shot.members.begin(), shot.members.end());
      for (const Sidecar& sidecar : shot.sidecars) {
        if (names[sidecar.pool].kind != FileKind::kSidecar) which.push_back(sidecar.pool);
      }
    }
    std::vector<FileDates> dates;
    files.FileDatesNative(pool, which, dates);
    read_.resize(names.size());
    for (std::size_t k = 0; k < which.size(); ++k) read_[which[k]] = dates[k];
    const std::size_t before_splits = shots.size();
    for (std::size_t s = 0; s < before_splits; ++s) Date(shots, s);
  }

  // A member's own date, once dated.
  const PhotoDate& Own(std::uint32_t pool) const { return own_[pool]; }

 private:
  // The first date of `kind` among the member's sidecars, then the stem's.
  PhotoDate FromSidecars(const Shot& shot, std::uint32_t member, FileKind kind) const {
    for (const std::uint32_t owner : {member, kNoOwner}) {
      for (const Sidecar& sidecar : shot.sidecars) {
        if (sidecar.owner == owner && names_[sidecar.pool].kind == kind &&
            read_[sidecar.pool].taken.known()) {
          return read_[sidecar.pool].taken;
        }
      }
    }
    return {};
  }

  PhotoDate MemberDate(const Shot& shot, std::uint32_t member) const {
    const PhotoDate& taken = read_[member].taken;
    if (IsSidecar(names_[member].kind)) return read_[member].written;  // a sidecar of nothing
    if (taken.source == DateSource::kExif || taken.source == DateSource::kXmp) return taken;
    const PhotoDate xmp = FromSidecars(shot, member, FileKind::kXmpSidecar);
    if (xmp.known()) return xmp;
    if (taken.known()) return taken;
    const PhotoDate takeout = FromSidecars(shot, member, FileKind::kTakeoutSidecar);
    if (takeout.known()) return takeout;
    return read_[member].written;
  }

  static bool FarApart(const PhotoDate& a, const PhotoDate& b) {
    const auto spread = std::chrono::duration_cast<std::chrono::nanoseconds>(kShotSpread).count();
    const auto apart = std::chrono::nanoseconds(std::chrono::seconds(a.seconds - b.seconds)) +
                       std::chrono::nanoseconds(static_cast<std::int64_t>(a.nanoseconds) -
                                                static_cast<std::int64_t>(b.nanoseconds));
    return apart.count() > spread || -apart.count() > spread;
  }

  // Each member of a shot taken far apart from the others is a shot of its
  // own with its own sidecars; the stem's stay with the best member.
  static void Split(std::vector<Shot>& shots, std::size_t s) {
    Shot& first = shots[s];
    first.split = true;
    std::vector<Shot> apart;
    for (std::size_t m = 1; m < first.members.size(); ++m) {
      Shot alone;
      alone.members.push_back(first.members[m]);
      alone.stem = first.stem;
      alone.split = true;
      for (const Sidecar& sidecar : first.sidecars) {
        if (sidecar.owner == first.members[m]) alone.sidecars.push_back(sidecar);
      }
      apart.push_back(std::move(alone));
    }
    first.members.resize(1);
    std::erase_if(first.sidecars, [&](const Sidecar& sidecar) {
      return sidecar.owner != kNoOwner && sidecar.owner != first.members[0];
    });
    for (Shot& alone : apart) shots.push_back(std::move(alone));
  }

  void Date(std::vector<Shot>& shots, std::size_t s) {
    std::stable_sort(
        shots[s].members.begin(), shots[s].members.end(),
        [&](std::uint32_t a, std::uint32_t b) { return names_[a].kind < names_[b].kind; });
    const PhotoDate* earliest = nullptr;
    const PhotoDate* latest = nullptr;
    for (const std::uint32_t member : shots[s].members) {
      own_[member] = MemberDate(shots[s], member);
      const PhotoDate& date = own_[member];
      if (!date.known() || date.source == DateSource::kFile) continue;
      if (earliest == nullptr || date < *earliest) earliest = &date;
      if (latest == nullptr || *latest < date) latest = &date;
    }
    const std::size_t split_off = shots.size();
    if (earliest != nullptr && FarApart(*latest, *earliest)) Split(shots, s);
    DateFromMembers(shots[s]);
    for (std::size_t k = split_off; k < shots.size(); ++k) DateFromMembers(shots[k]);
  }

  // The best member's date that a file holds, else the best member's own.
  void DateFromMembers(Shot& shot) const {
    shot.date = own_[shot.members[0]];
    for (const std::uint32_t member : shot.members) {
      if (own_[member].known() && own_[member].source != DateSource::kFile) {
        shot.date = own_[member];
        return;
      }
    }
  }

  const std::vector<Name>& names_;
  std::vector<FileDates> read_;
  std::vector<PhotoDate> own_;
};

}  // namespace

int CompareNaturally(const Text& a, const Text& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      while (i < a.size() && a[i] == U'0') ++i;
      while (j < b.size() && b[j] == U'0') ++j;
      std::size_t a_end = i;
      std::size_t b_end = j;
      while (a_end < a.size() && IsDigit(a[a_end])) ++a_end;
      while (b_end < b.size() && IsDigit(b[b_end])) ++b_end;
      if (a_end - i != b_end - j) return a_end - i < b_end - j ? -1 : 1;
      const int digits = a.compare(i, a_end - i, b, j, b_end - j);
      if (digits != 0) return digits < 0 ? -1 : 1;
      i = a_end;
      j = b_end;
      continue;
    }
    const char32_t x = LowerChar(a[i++]);
    const char32_t y = LowerChar(b[j++]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace tramsel::internal

namespace tramsel::internal {

namespace {

// The shots in the order of their numbers.
std::vector<std::size_t> NumberingOrder(const std::vector<Shot>& shots,
                                        const std::vector<Name>& names) {
  std::vector<std::size_t> order(shots.size());
  for (std::size_t s = 0; s < order.size(); ++s) order[s] = s;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Shot& x = shots[a];
    const Shot& y = shots[b];
    if (x.date != y.date) return x.date < y.date;
    const int natural = CompareNaturally(names[x.members[0]].text, names[y.members[0]].text);
    if (natural != 0) return natural < 0;
    return x.members[0] < y.members[0];  // the list's order
  });
  return order;
}

void AppendShot(const Shot& shot, std::uint32_t number, const ShotDating& dating, ShotPlan& plan) {
  const auto begin = static_cast<std::uint32_t>(plan.numbered.size());
  auto append = [&](std::uint32_t pool, const PhotoDate& date, bool sidecar) {
    PhotoFile file;
    file.pool = pool;
    file.extension = shot.stem;
    file.detail.date = date;
    file.detail.shot_date = shot.date;
    file.detail.shot = number;
    file.detail.sidecar = sidecar;
    file.detail.note = shot.split ? PhotoNote::kSplitFromItsStem : PhotoNote::kNone;
    plan.numbered.push_back(file);
    plan.shot_begin.push_back(begin);
  };
  for (const std::uint32_t member : shot.members) append(member, dating.Own(member), false);
  for (const Sidecar& sidecar : shot.sidecars) append(sidecar.pool, shot.date, true);
}

}  // namespace

ShotPlan PlanShots(const NativeNames& entries, const NativeNames* unlisted,
                   const NativeString& own_executable, FileSystem& files) {
  ShotPlan plan;
  ShotGrouping grouping(entries, unlisted, own_executable, plan);
  std::vector<Shot>& shots = grouping.Shots();
  const ShotDating dating(grouping.Names(), plan.pool, files, shots);
  const std::vector<std::size_t> order = NumberingOrder(shots, grouping.Names());
  for (std::size_t k = 0; k < order.size(); ++k) {
    AppendShot(shots[order[k]], static_cast<std::uint32_t>(k + 1), dating, plan);
  }
  plan.shots = shots.size();
  return plan;
}

}  // namespace tramsel::internal
