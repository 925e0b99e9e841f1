#include "script/script_services.h"

#include <cstdio>
#include <utility>

#include "platform/native_file.h"

namespace script {

namespace {
script_message_box g_message_box;
script_file_loader g_file_loader;
effect_deleter g_effect_deleter;
script_list_return g_script_list_return;
}  // namespace

void set_script_message_box(script_message_box box) { g_message_box = std::move(box); }
void show_script_message_box(const std::string& caption, const std::string& text) {
  if (g_message_box) {
    g_message_box(caption, text);
    return;
  }
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
}

void set_script_file_loader(script_file_loader loader) { g_file_loader = std::move(loader); }
std::optional<std::string> load_script_file(const std::string& path) {
  if (g_file_loader) return g_file_loader(path);
  platform::NativeFile file;
  if (!file.OpenRead(path)) return std::nullopt;
  std::string data(file.Size(), '\0');
  if (!data.empty() && file.Read(data.data(), data.size()) != static_cast<int64_t>(data.size())) return std::nullopt;
  return data;
}

void set_effect_deleter(effect_deleter deleter) { g_effect_deleter = std::move(deleter); }
void delete_script_effect(int32_t effect_id) {
  if (g_effect_deleter) g_effect_deleter(effect_id);
}

void set_script_list_return(script_list_return handler) { g_script_list_return = std::move(handler); }
void return_to_script_list() {
  if (g_script_list_return) g_script_list_return();
}

}  // namespace script
