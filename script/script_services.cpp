#include "script/script_services.h"

#include <utility>

namespace script {

namespace {
effect_deleter g_effect_deleter;
script_list_return g_script_list_return;
}  // namespace

void set_effect_deleter(effect_deleter deleter) { g_effect_deleter = std::move(deleter); }
void delete_script_effect(int32_t effect_id) {
  if (g_effect_deleter) g_effect_deleter(effect_id);
}

void set_script_list_return(script_list_return handler) { g_script_list_return = std::move(handler); }
void return_to_script_list() {
  if (g_script_list_return) g_script_list_return();
}

}  // namespace script
