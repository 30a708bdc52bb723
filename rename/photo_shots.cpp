// SPDX-License-Identifier: GPL-3.0-or-later
#include "internal/photo_shots.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "internal/photo_reader.h"
#include "internal/platform.h"
#include "internal/tuning.h"
#include "internal/worker_thread.h"

namespace tramsel::internal {

namespace {

constexpr std::uint32_t kNoOwner = 0xFFFFFFFF;

struct Name {
  NativeString key;  // lower case
  FileKind kind = FileKind::kOther;
};

struct Sidecar {
  std::uint32_t pool = 0;
  std::uint32_t owner = kNoOwner;  // the member named in it; kNoOwner: the stem's
  std::uint32_t extension = 0;     // where its kept end begins
};

struct Shot {
  std::vector<std::uint32_t> members;  // pool indices, best first
  std::vector<Sidecar> sidecars;
  PhotoDate date;
  bool split = false;
};

bool IsAscii(NativeChar c) { return static_cast<std::make_unsigned_t<NativeChar>>(c) < 0x80; }

NativeString AsciiNative(std::string_view ascii) {
  return NativeString(ascii.begin(), ascii.end());
}

// Letter case not counting: ASCII lowered in place, anything else through
// the locale's simple mapping.
NativeString Lower(NativeView name) {
  NativeString lower(name);
  bool ascii = true;
  for (NativeChar& c : lower) {
    if (!IsAscii(c)) {
      ascii = false;
      break;
    }
    if (c >= NativeChar('A') && c <= NativeChar('Z')) c = static_cast<NativeChar>(c + 32);
  }
  if (ascii) return lower;
  Text text = FromNative(name);
  for (char32_t& c : text) c = LowerChar(c);
  return ToNative(text);
}

// Where the extension begins: at the last dot, unless it leads the name.
std::size_t ExtensionAt(NativeView name) {
  const std::size_t dot = name.rfind(NativeChar('.'));
  return dot == NativeView::npos || dot == 0 ? name.size() : dot;
}

// How much of a sidecar's name is its sidecar's own end: ".xmp" of
// IMG_1.CR2.xmp, ".supplemental-metadata.json" of a Takeout sidecar.
std::size_t SidecarEnd(NativeView key, FileKind kind) {
  std::size_t end = key.size() - ExtensionAt(key);
  static const NativeString kSupplemental = AsciiNative(".supplemental-metadata");
  const NativeView base = key.substr(0, key.size() - end);
  if (kind == FileKind::kTakeoutSidecar && base.size() > kSupplemental.size() &&
      base.substr(base.size() - kSupplemental.size()) == kSupplemental) {
    end += kSupplemental.size();
  }
  return end;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The shots and what the pass leaves alone, made from the names alone.
class ShotGrouping {
 public:
  ShotGrouping(std::size_t entries, const NativeString& own_executable, ShotPlan& plan)
      : entries_(entries), plan_(plan) {
    names_.resize(plan_.pool.size());
    shot_of_stem_.reserve(entries_);
    member_of_whole_.reserve(entries_);
    for (std::size_t i = 0; i < names_.size(); ++i) {
      names_[i].key = Lower(plan_.pool.Native(i));
      names_[i].kind = KindOfName(plan_.pool.Native(i));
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
  NativeView Stem(std::uint32_t i) const {
    const NativeView key = names_[i].key;
    return key.substr(0, ExtensionAt(key));
  }

  void LeaveAlone(std::uint32_t i, PhotoNote note) {
    PhotoFile file;
    file.pool = i;
    file.extension = static_cast<std::uint32_t>(plan_.pool.Native(i).size());
    file.detail.note = note;
    file.detail.sidecar = IsSidecar(names_[i].kind);
    plan_.left_alone.push_back(file);
  }

  void NewShot(std::uint32_t i) {
    Shot shot;
    shot.members.push_back(i);
    shots_.push_back(std::move(shot));
  }

  void GroupMembers(const NativeString& own_executable) {
    for (std::uint32_t i = 0; i < names_.size(); ++i) {
      const NativeView name = plan_.pool.Native(i);
      if (!Listed(i)) {
        if (!IsSidecar(names_[i].kind)) {
          unlisted_stems_.emplace(Stem(i));
          unlisted_wholes_.insert(names_[i].key);
        }
        continue;
      }
      if (name == own_executable) {
        plan_.passed_over.push_back({i, static_cast<std::uint32_t>(name.size()), {}});
        continue;
      }
      // A name that two patterns of the mask list stands twice in a row.
      if (i > 0 && name == plan_.pool.Native(i - 1)) {
        seen_twice_.insert(i);
        LeaveAlone(i, PhotoNote::kListedTwice);
        continue;
      }
      if (IsSidecar(names_[i].kind)) continue;
      member_of_whole_.emplace(names_[i].key, i);
      const auto [at, fresh] = shot_of_stem_.emplace(Stem(i), shots_.size());
      if (fresh) {
        NewShot(i);
      } else {
        shots_[at->second].members.push_back(i);
      }
    }
  }

  void AttachSidecar(std::uint32_t i) {
    const NativeView key = names_[i].key;
    const NativeView name = plan_.pool.Native(i);
    // The same end in the name as in its key: the sidecars' ends are ASCII.
    const std::size_t base_end = name.size() - SidecarEnd(key, names_[i].kind);
    const NativeString base(key.substr(0, key.size() - (name.size() - base_end)));
    if (const auto owner = member_of_whole_.find(base); owner != member_of_whole_.end()) {
      const auto shot = shot_of_stem_.find(NativeString(Stem(owner->second)));
      const std::size_t extension = ExtensionAt(name.substr(0, base_end));
      shots_[shot->second].sidecars.push_back(
          {i, owner->second, static_cast<std::uint32_t>(extension)});
    } else if (unlisted_wholes_.count(base) != 0) {
      if (Listed(i)) LeaveAlone(i, PhotoNote::kSidecarWithoutListedFile);
    } else if (const auto shot = shot_of_stem_.find(base); shot != shot_of_stem_.end()) {
      if (unlisted_stems_.count(base) != 0) {
        LeaveAlone(i, PhotoNote::kStemSharedWithUnlisted);
      } else {
        shots_[shot->second].sidecars.push_back(
            {i, kNoOwner, static_cast<std::uint32_t>(base_end)});
      }
    } else if (Listed(i)) {
      NewShot(i);  // a sidecar of nothing is a file like any other
    }
  }

  std::size_t entries_;
  ShotPlan& plan_;
  std::vector<Name> names_;
  std::vector<Shot> shots_;
  std::unordered_map<NativeString, std::size_t> shot_of_stem_;
  std::unordered_map<NativeString, std::uint32_t> member_of_whole_;
  std::unordered_set<NativeString> unlisted_stems_;
  std::unordered_set<NativeString> unlisted_wholes_;
  std::unordered_set<std::uint32_t> seen_twice_;
};

// The dates of the shots' files, and of each member by its own and its
// sidecars' word.
class ShotDating {
 public:
  // `read`: what the files say, by their index in the pool.
  ShotDating(const std::vector<Name>& names, std::vector<FileDates> read, std::vector<Shot>& shots)
      : names_(names), read_(std::move(read)), own_(names.size()) {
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
std::vector<std::size_t> NumberingOrder(const std::vector<Shot>& shots, const NativeNames& pool) {
  std::vector<std::size_t> order(shots.size());
  for (std::size_t s = 0; s < order.size(); ++s) order[s] = s;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Shot& x = shots[a];
    const Shot& y = shots[b];
    if (x.date != y.date) return x.date < y.date;
    const int natural = CompareNaturally(pool[x.members[0]], pool[y.members[0]]);
    if (natural != 0) return natural < 0;
    return x.members[0] < y.members[0];  // the list's order
  });
  return order;
}

void AppendShot(const Shot& shot, std::uint32_t number, const ShotDating& dating, ShotPlan& plan) {
  const auto begin = static_cast<std::uint32_t>(plan.numbered.size());
  auto append = [&](std::uint32_t pool, std::size_t extension, const PhotoDate& date,
                    bool sidecar) {
    PhotoFile file;
    file.pool = pool;
    file.extension = static_cast<std::uint32_t>(extension);
    file.detail.date = date;
    file.detail.shot_date = shot.date;
    file.detail.shot = number;
    file.detail.sidecar = sidecar;
    file.detail.note = shot.split ? PhotoNote::kSplitFromItsStem : PhotoNote::kNone;
    plan.numbered.push_back(file);
    plan.shot_begin.push_back(begin);
  };
  for (const std::uint32_t member : shot.members) {
    append(member, ExtensionAt(plan.pool.Native(member)), dating.Own(member), false);
  }
  for (const Sidecar& sidecar : shot.sidecars) {
    append(sidecar.pool, sidecar.extension, shot.date, true);
  }
}

// The listed entries and the names the list does not show, in one pool.
NativeNames Pool(const NativeNames& entries, const NativeNames* unlisted) {
  NativeNames::Builder pool;
  for (std::size_t i = 0; i < entries.size(); ++i) pool.Append(entries.Native(i));
  if (unlisted != nullptr) {
    for (std::size_t i = 0; i < unlisted->size(); ++i) pool.Append(unlisted->Native(i));
  }
  return pool.Build();
}

// The files whose dates may count, before the shots are known: every listed
// one but the executable, and the sidecars with dates that the list does
// not show.
std::vector<std::uint32_t> FilesToRead(const NativeNames& pool, std::size_t entries,
                                       const NativeString& own_executable) {
  std::vector<std::uint32_t> which;
  which.reserve(entries);
  for (std::uint32_t i = 0; i < pool.size(); ++i) {
    const FileKind kind = KindOfName(pool.Native(i));
    if (i < entries ? pool.Native(i) != own_executable
                    : kind == FileKind::kXmpSidecar || kind == FileKind::kTakeoutSidecar) {
      which.push_back(i);
    }
  }
  return which;
}

}  // namespace

ShotPlan PlanShots(const NativeNames& entries, const NativeNames* unlisted,
                   const NativeString& own_executable, FileSystem& files) {
  ShotPlan plan;
  plan.pool = Pool(entries, unlisted);
  // The files are read on other threads while their names make the shots
  // here: both take tens of milliseconds for 100,000 files.
  const std::vector<std::uint32_t> which = FilesToRead(plan.pool, entries.size(), own_executable);
  std::vector<FileDates> dates;
  WorkerThread reader(
      [&](const std::stop_token&) { files.FileDatesNative(plan.pool, which, dates); });
  ShotGrouping grouping(entries.size(), own_executable, plan);
  std::vector<Shot>& shots = grouping.Shots();
  reader.Join();
  std::vector<FileDates> read(plan.pool.size());
  for (std::size_t k = 0; k < which.size(); ++k) read[which[k]] = dates[k];
  const ShotDating dating(grouping.Names(), std::move(read), shots);
  const std::vector<std::size_t> order = NumberingOrder(shots, plan.pool);
  for (std::size_t k = 0; k < order.size(); ++k) {
    AppendShot(shots[order[k]], static_cast<std::uint32_t>(k + 1), dating, plan);
  }
  plan.shots = shots.size();
  return plan;
}

}  // namespace tramsel::internal
