// A user at the keyboard and the mouse of a Windows desktop, and what they see of a window.
#pragma once

#include <windows.h>

#include <string>

namespace user {

// Waits up to `milliseconds` for `done`, looking every 20 ms.
template <typename Condition>
bool WaitFor(Condition done, int milliseconds = 10000) {
  for (int waited = 0;; waited += 20) {
    if (done()) return true;
    if (waited >= milliseconds) return false;
    Sleep(20);
  }
}

void Key(WORD key);
// `key` pressed while `modifier` is held down (VK_MENU, VK_SPACE: Alt+Space).
void Chord(WORD modifier, WORD key);
// Moves the pointer to `point` (screen pixels) and waits until Windows has it there.
bool MoveTo(POINT point);
// Presses at `from`, moves to `to` in a few steps and lets go. Where `sizingLoop`, waits for
// Windows' move or size loop to start after the press and to end after the release.
bool Drag(POINT from, POINT to, DWORD windowThread, bool sizingLoop);
// A click of the left button, or of another whose press `down` names (MOUSEEVENTF_RIGHTDOWN).
bool Click(POINT point, DWORD down = MOUSEEVENTF_LEFTDOWN);

std::wstring TextOf(HWND window);
RECT RectOf(HWND window);

// The screen's pixels under `rect`, written to `path` as a 24-bit BMP picture.
bool Photograph(const RECT& rect, const std::wstring& path);

}  // namespace user
