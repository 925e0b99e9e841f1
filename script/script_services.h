#pragma once
// Services the game-side script base needs from subsystems above it, which fill them in when they
// start: deleting the effect objects a script created, and leaving the play for the script list after
// a run-time error (unset, they do nothing). Error boxes and file reading default to the program's
// message boxes and to CFileReader (disk, then the registered packs); tests may replace them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace script {

// Caption and text are UTF-8. Nothing is shown once a run-time error box closed the play's boxes
// (see script_boxes.h).
using script_message_box = std::function<void(const std::string& caption, const std::string& text)>;
void set_script_message_box(script_message_box box);
void show_script_message_box(const std::string& caption, const std::string& text);

// The whole file at an internal path (system code page, '\\' separators), or nothing.
using script_file_loader = std::function<std::optional<std::string>(const std::string& path)>;
void set_script_file_loader(script_file_loader loader);
std::optional<std::string> load_script_file(const std::string& path);

using effect_deleter = std::function<void(int32_t effect_id)>;
void set_effect_deleter(effect_deleter deleter);
void delete_script_effect(int32_t effect_id);

using script_list_return = std::function<void()>;
void set_script_list_return(script_list_return handler);
void return_to_script_list();

}  // namespace script
