#include "front/instance_lock.h"
#include "front/talvern_app.h"
#include "platform/single_instance.h"

int main() {
  // One instance per user: a second one ends at once, silently. The command line is not used.
  platform::NamedMutex mutex("sorvan_mutex");
  if (!MayRunWithLock(mutex)) return 0;
  auto* app = new CTALVERNApp;
  app->Init(nullptr);
  app->Run();
  delete app;
  return 0;
}
