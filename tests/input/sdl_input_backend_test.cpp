// The SDL backend against an SDL virtual joystick (no device needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input_backend.h"

namespace {

TEST(SdlInput, VirtualJoystickIsOpenedScaledAndReadsUpWhenRemoved) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 16, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  {
    // The inner scope destroys the backend before the joystick subsystem is shut down.
    auto backend = platform::CreateSdlInputBackend();
    ASSERT_EQ(backend->PadCount(), 1);
    // SDL finds a joystick by instance id only while it is open, so a non-null handle shows that
    // the backend opened the device.
    SDL_Joystick* handle = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(handle, nullptr);
    SDL_JoystickSetVirtualAxis(handle, 0, -32768);
    SDL_JoystickSetVirtualAxis(handle, 1, 16384);
    SDL_JoystickSetVirtualButton(handle, 3, 1);
    backend->Poll();
    platform::PadState pad;
    ASSERT_TRUE(backend->ReadPad(0, pad));
    EXPECT_EQ(pad.x, -1000);
    EXPECT_EQ(pad.y, 333);
    EXPECT_EQ(pad.buttons[3], 0x80);
    EXPECT_EQ(pad.buttons[2], 0);
    SDL_JoystickDetachVirtual(device);
    backend->Poll();
    EXPECT_FALSE(backend->ReadPad(0, pad));
    // A failed read must also overwrite the pad: button 3 was 0x80 in this same struct a moment
    // ago.
    EXPECT_EQ(pad.buttons[3], 0);
    EXPECT_FALSE(backend->ReadPad(1, pad));
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
