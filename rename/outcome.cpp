// SPDX-License-Identifier: GPL-3.0-or-later
#include "rename/outcome.h"

namespace tramsel {

std::error_code OutcomeRecord::SystemError() const {
  switch (error_category_) {
    case 1:
      return {error_value_, std::generic_category()};
    case 2:
      return {error_value_, std::system_category()};
    case 3:
      return {error_value_, WindowsNameCategory()};
    default:
      return {};
  }
}

void OutcomeRecord::SetSystemError(std::error_code code) {
  error_value_ = code.value();
  if (!code) {
    error_category_ = 0;
  } else if (code.category() == std::system_category()) {
    error_category_ = 2;
  } else if (code.category() == WindowsNameCategory()) {
    error_category_ = 3;
  } else {
    error_category_ = 1;
  }
}

Outcome Outcomes::operator[](std::size_t i) const {
  const OutcomeRecord& record = records_[i];
  return {FromNative(OldName(i)), FromNative(NewName(i)), record.kind, record.refusal,
          record.SystemError()};
}

Outcomes::operator std::vector<Outcome>() const {
  std::vector<Outcome> outcomes;
  outcomes.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) outcomes.push_back((*this)[i]);
  return outcomes;
}

void Outcomes::Prepare(std::size_t count, std::size_t chunks) {
  records_.assign(count, {});
  chunks_.assign(chunks, {});
}

void Outcomes::SetNewName(std::size_t i, std::size_t chunk, NativeView name) {
  OutcomeRecord& record = records_[i];
  NativeString& buffer = chunks_[chunk];
  record.chunk = static_cast<std::uint32_t>(chunk);
  // Taken before anything is appended, so it points at the length and not at the name's first
  // unit.
  record.offset = static_cast<std::uint32_t>(buffer.size());
  record.own_new_name = true;
  if (name.size() < kLongName) {
    buffer += static_cast<NativeChar>(name.size());
  } else {
    buffer += static_cast<NativeChar>(kLongName);
    for (int k = 0; k < 4; ++k) {
      // Lowest byte first, one per unit: 70000 is stored as 112, 17, 1, 0.
      buffer +=
          static_cast<NativeChar>((static_cast<std::uint32_t>(name.size()) >> (8 * k)) & 0xFF);
    }
  }
  buffer.append(name);
}

}  // namespace tramsel
