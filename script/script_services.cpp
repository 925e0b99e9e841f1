/*
 * Each service is a std::function held at file scope: the setter moves a handler in, and the
 * matching call forwards to it or, when it is empty, takes its fallback. Setting an empty function
 * therefore brings the fallback back.
 */
#include "script/script_services.h"

#include <utility>

#include "framework/file/file_reader.h"
#include "platform/message_box.h"
#include "script/script_boxes.h"

namespace script {

namespace {
script_message_box g_message_box;
script_file_loader g_file_loader;
effect_deleter g_effect_deleter;
script_list_return g_script_list_return;
}  // namespace

void set_script_message_box(script_message_box box) { g_message_box = std::move(box); }
void show_script_message_box(const std::string& caption, const std::string& text) {
  // Tested before the handler, so a replacement handler is not called for a held-back box either.
  if (script_boxes_closed()) {
    log_held_back_box(caption, text);
    return;
  }
  if (g_message_box) {
    g_message_box(caption, text);
    return;
  }
  platform::ShowMessageBox(caption, text, platform::MB_OK);
}

void set_script_file_loader(script_file_loader loader) { g_file_loader = std::move(loader); }
std::optional<std::string> load_script_file(const std::string& path) {
  if (g_file_loader) return g_file_loader(path);
  CFileReader reader;
  if (!reader.Load(path)) return std::nullopt;
  // The string constructor needs a real pointer: a null buffer of size 0 gives an empty string,
  // not the nullopt of a failed load.
  const char* data = reinterpret_cast<const char*>(reader.GetData());
  return std::string(data ? data : "", reader.GetSize());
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
