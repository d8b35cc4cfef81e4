/*
 * Drives a Windows desktop with synthesized keyboard and mouse input and reads back what a window
 * shows, for tests. Every pointer action goes through Pointer, which sends one absolute move that
 * may carry button flags. MoveTo follows that move by polling through WaitFor until Windows
 * reports the pointer at the spot, so Click and Drag press only once it has settled. Drag can also
 * watch the window thread's move or size loop begin and end. Photograph copies screen pixels into
 * a top-down 24-bit BMP file.
 */
#include "user.h"

#include <cstdio>
#include <vector>

namespace user {
namespace {
// False also when GetGUIThreadInfo fails, so a failed query reads as "not in the loop".
bool InMoveSize(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMOVESIZE) != 0;
}
}  // namespace

void Key(WORD key) {
  INPUT input[2]{};
  // The press comes first and the release second; SendInput inserts the array as one unbroken
  // sequence.
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, input, sizeof(INPUT));
}

namespace {
// The pointer at `point`, with the button events `buttons` there: a press carries its own place,
// so that Wine does not deliver it where an older position it replays puts it.
void Pointer(POINT point, DWORD buttons) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Maps pixels to the 0..65535 normalized range, rounding the quotient up: on a 1024-wide screen
  // x 512 gives 32768 and x 1 gives 64.
  input.mi.dx = (point.x * 65536 + width - 1) / width;
  input.mi.dy = (point.y * 65536 + height - 1) / height;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
  SendInput(1, &input, sizeof input);
}
}  // namespace

void Chord(WORD modifier, WORD key) {
  INPUT input[4]{};
  for (INPUT& each : input) each.type = INPUT_KEYBOARD;
  // Order sent: modifier down, key down, key up, modifier up.
  input[0].ki.wVk = input[3].ki.wVk = modifier;
  input[1].ki.wVk = input[2].ki.wVk = key;
  input[2].ki.dwFlags = input[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, input, sizeof(INPUT));
}

bool MoveTo(POINT point) {
  Pointer(point, 0);
  // Wine may replay an older position after a warp, once the X server reports it: a press
  // waits until this one has held for five looks in a row.
  int held = 0;
  // Any mismatch or failed GetCursorPos resets the run to zero; false if five matching looks never
  // come within WaitFor's default 10 seconds.
  return WaitFor([point, &held] {
    POINT now{};
    held = GetCursorPos(&now) && now.x == point.x && now.y == point.y ? held + 1 : 0;
    return held == 5;
  });
}

bool Drag(POINT from, POINT to, DWORD windowThread, bool sizingLoop) {
  // The press must not happen before the pointer has settled at `from`.
  if (!MoveTo(from)) return false;
  Pointer(from, MOUSEEVENTF_LEFTDOWN);
  if (sizingLoop && !WaitFor([windowThread] { return InMoveSize(windowThread); })) {
    POINT now{};
    GetCursorPos(&now);
    std::printf("# no sizing loop after a press at (%ld, %ld), the pointer at (%ld, %ld)\n", from.x,
                from.y, now.x, now.y);
    // Lets the button go, so a failed drag does not leave it held down.
    Pointer(from, MOUSEEVENTF_LEFTUP);
    return false;
  }
  constexpr int kSteps = 4;
  // Integer steps: from (0,0) to (10,0) the pointer visits x 2, 5, 7 and 10, so the last step
  // always lands on `to`; the MoveTo results are not checked.
  for (int step = 1; step <= kSteps; ++step) {
    MoveTo({from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps});
  }
  Pointer(to, MOUSEEVENTF_LEFTUP);
  // Without a sizing loop the drag counts as done once the release is sent.
  return !sizingLoop || WaitFor([windowThread] { return !InMoveSize(windowThread); });
}

bool Click(POINT point, DWORD down) {
  if (!MoveTo(point)) return false;
  // The release flag is the press flag shifted one bit: LEFTDOWN 0x2 gives LEFTUP 0x4, and
  // RIGHTDOWN 0x8 gives RIGHTUP 0x10.
  Pointer(point, down);
  Pointer(point, down << 1);  // each button's release follows its press
  return true;
}

std::wstring TextOf(HWND window) {
  wchar_t text[64]{};
  // At most 63 characters plus the terminator; the zeroed buffer gives an empty string on failure.
  GetWindowTextW(window, text, 64);
  return text;
}

RECT RectOf(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

bool Photograph(const RECT& rect, const std::wstring& path) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 pixels takes 15 bytes, stored as
  // 16.
  const int stride = (width * 3 + 3) / 4 * 4;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = -height;  // top row first
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) *
                                    static_cast<std::size_t>(height));
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  // GetDIBits converts the copied bitmap to the 24-bit layout in `header`; it succeeds only when
  // it returns every one of the `height` rows.
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) &&
                      GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                                reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) == height;
  // The old object is put back before the bitmap is deleted, because a bitmap still selected into
  // a DC must not be deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) return false;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // The pixels start after the 14-byte file header and the 40-byte info header, at offset 54.
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                       std::fwrite(&header, sizeof header, 1, out) == 1 &&
                       std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
  // A failed close reports failure even when all three writes succeeded.
  return std::fclose(out) == 0 && written;
}

}  // namespace user
