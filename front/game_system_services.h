#pragma once
// The front end's side of stg::SystemServices: it forwards to the game task manager, the system task
// and the system sounds, each as it exists at the time of the call.
namespace stg {
class SystemServices;
}

// The game task manager installs them when it is made and removes them when it goes.
void InstallGameSystemServices();
void RemoveGameSystemServices();
