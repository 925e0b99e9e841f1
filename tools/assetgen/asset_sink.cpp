/*
 * Collects named assets as bytes for a pack; images, sounds and text are encoded first, and they
 * and merged entries all pass through add, which refuses a name already present.
 */
#include "asset_sink.h"

#include <cctype>
#include <stdexcept>

namespace assetgen {

void AssetSink::add(const std::string& name, Bytes bytes) {
  for (const auto& [existing, _] : files_) {
    // Names that differ only in case count as the same, so "A.png" clashes with "a.png"; the
    // length test spares most comparisons.
    if (existing.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(existing[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (same) throw std::runtime_error("duplicate pack entry name: " + name);
  }
  files_.emplace(name, std::move(bytes));
}

void AssetSink::merge(AssetSink&& other) {
  // The bytes are moved out one entry at a time, so a duplicate name that throws midway leaves
  // both sinks partly merged.
  for (auto& [name, bytes] : other.files_) add(name, std::move(bytes));
  other.files_.clear();
}

void AssetSink::add_png(const std::string& name, const Image& img) {
  add(name, encode_png(img));
}

void AssetSink::add_wav(const std::string& name, const std::vector<float>& samples, int rate) {
  Bytes b = encode_wav(samples, rate);
  // A WAVE of 2,000,000 bytes or more would be streamed, and streams cannot load from a pack.
  if (b.size() >= 1900000) throw std::runtime_error("sound too large for the pack: " + name);
  add(name, std::move(b));
}

void AssetSink::add_text(const std::string& name, const std::string& text) { add(name, Bytes(text.begin(), text.end())); }

}  // namespace assetgen
