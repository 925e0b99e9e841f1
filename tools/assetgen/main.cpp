// Generates every file of the built-in pack into one staging folder (bare entry names) and writes
// a list file naming them, for the pack writer.
#include <atomic>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "asset_sink.h"

using namespace assetgen;

namespace {

void write_file(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  if (!f) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: %s STAGING_DIR\n", argv[0]);
    return argc != 2 ? 2 : 0;
  }
  try {
    // The families are independent and deterministic on their own, so they run side by side and
    // are merged in a fixed order.
    void (*const families[])(AssetSink&) = {
        make_shot_sheet, make_item_sheet,   make_digit_font,    make_system_sheet, make_effect_sheet,
        make_screen_frame, make_magic_circle, make_aurelith_band, make_bomb_images, make_character_art,
        make_backdrops,  make_tiles,        make_placeholders,  make_meshes,       make_system_sounds,
        make_music,      make_stage_text};
    constexpr size_t kFamilies = std::size(families);
    std::vector<AssetSink> parts(kFamilies);
    std::vector<std::string> errors(kFamilies);
    std::atomic<size_t> next{0};
    auto worker = [&] {
      for (size_t i; (i = next++) < kFamilies;) {
        try {
          families[i](parts[i]);
        } catch (const std::exception& e) {
          errors[i] = e.what();
        }
      }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    AssetSink sink;
    for (size_t i = 0; i < kFamilies; ++i) {
      if (!errors[i].empty()) throw std::runtime_error(errors[i]);
      sink.merge(std::move(parts[i]));
    }

    std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    // Stale files from an earlier run would end up in the pack; remove what we do not make.
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.is_regular_file() && !sink.files().count(e.path().filename().string()) && e.path().filename() != "files.txt")
        std::filesystem::remove(e.path());
    std::string list;
    for (const auto& [name, bytes] : sink.files()) {
      write_file(dir / name, bytes);
      list += name + "\n";
    }
    write_file(dir / "files.txt", Bytes(list.begin(), list.end()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
