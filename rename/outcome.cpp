#include "rename/outcome.h"

namespace tramsel {

Outcome Outcomes::operator[](std::size_t i) const {
  const OutcomeRecord& record = records_[i];
  return {FromNative(OldName(i)), FromNative(NewName(i)), record.kind, record.refusal,
          record.system_error};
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
  record.offset = static_cast<std::uint32_t>(buffer.size());
  record.length = static_cast<std::uint32_t>(name.size());
  record.own_new_name = true;
  buffer.append(name);
}

}  // namespace tramsel
