#pragma once
// Services the game-side script base needs from subsystems above it, which fill them in when they
// start: deleting the effect objects a script created, and leaving the play for the script list after
// a run-time error. Unset services do nothing.
#include <cstdint>
#include <functional>

namespace script {

using effect_deleter = std::function<void(int32_t effect_id)>;
void set_effect_deleter(effect_deleter deleter);
void delete_script_effect(int32_t effect_id);

using script_list_return = std::function<void()>;
void set_script_list_return(script_list_return handler);
void return_to_script_list();

}  // namespace script
