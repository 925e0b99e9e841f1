#pragma once
// Collects the generated files under their bare pack-entry names and writes them to a folder.
#include <map>
#include <string>
#include <vector>

#include "file_writers.h"
#include "raster.h"

namespace assetgen {

class AssetSink {
 public:
  void add(const std::string& name, Bytes bytes);
  void add_png(const std::string& name, const Image& img);
  void add_wav(const std::string& name, const std::vector<float>& samples, int rate);
  void add_text(const std::string& name, const std::string& text);
  // Moves every file of `other` into this sink (names must stay unique).
  void merge(AssetSink&& other);
  const std::map<std::string, Bytes>& files() const { return files_; }

 private:
  std::map<std::string, Bytes> files_;
};

// One generator per family of assets; each adds its files to the sink.
void make_shot_sheet(AssetSink& out);
void make_item_sheet(AssetSink& out);
void make_digit_font(AssetSink& out);
void make_system_sheet(AssetSink& out);
void make_effect_sheet(AssetSink& out);
void make_screen_frame(AssetSink& out);
void make_backdrops(AssetSink& out);  // Title, Menu01
void make_magic_circle(AssetSink& out);
void make_aurelith_band(AssetSink& out);
void make_bomb_images(AssetSink& out);
void make_character_art(AssetSink& out);
void make_tiles(AssetSink& out);  // spell-card backgrounds, water sheet, landscape texture
void make_placeholders(AssetSink& out);
void make_meshes(AssetSink& out);
void make_system_sounds(AssetSink& out);
void make_music(AssetSink& out);
void make_stage_text(AssetSink& out);

// The program icon (not a pack file): built into the executable.
Image make_program_icon();

}  // namespace assetgen
