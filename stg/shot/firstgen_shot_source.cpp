/*
 * Indexes the shot blocks of a shared text once, on construction, and keeps prepared blocks by
 * their offsets.
 */
#include "stg/shot/firstgen_shot_source.h"

namespace stg {

// A null text becomes an empty one, so text_ can always be dereferenced.
FirstGenShotSource::FirstGenShotSource(std::shared_ptr<const std::string> text)
    : text_(text ? std::move(text) : std::make_shared<const std::string>()) {
  IndexFirstGenBlocks(*text_, "script_shot", blocks_, [this](size_t at) { repeated_.push_back(at); });
}

const CScriptBase::Prepared* FirstGenShotSource::FindPrepared(int32_t start, int32_t end) const {
  // Map nodes do not move, so the returned pointer survives later additions.
  auto it = prepared_.find({start, end});
  return it == prepared_.end() ? nullptr : &it->second;
}

void FirstGenShotSource::KeepPrepared(int32_t start, int32_t end, CScriptBase::Prepared prepared) {
  // A range kept already retains its first prepared form.
  prepared_.emplace(std::make_pair(start, end), std::move(prepared));
}

}  // namespace stg
