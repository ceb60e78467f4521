// ZImageFilter: progress messages and the pump that runs after each of them; the value
// replacer, the colour test and the row reader the filters share.
#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/image_filters.h"
#include "canvas/pixel_rows.h"
#include "graphics/dib.h"
#include "window/commands.h"
#include "window/window_chain.h"

namespace {

bool IsInputMessage(UINT m) {
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) || m == WM_SYSCOMMAND ||
         (m >= WM_IME_STARTCOMPOSITION && m <= WM_IME_COMPOSITION);
}

// Lets the windows repaint while a filter holds images that a command could free. As under a
// modal loop, input to the owner's windows is dropped; other input goes to its windows. Posted
// messages (a close request, a command), the window manager's close requests and due timers
// wait for the main loop: the kept ones are put back in their order.
void PumpDuringFilter(HWND owner) {
  const HWND family = owner ? GetAncestor(owner, GA_ROOTOWNER) : nullptr;
  std::vector<MSG> kept;
  bool quit = false;
  int quitCode = 0;
  MSG msg{};
  // Two ranges around WM_TIMER, so that due timers stay where they are.
  while (PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
         PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
    } else if (msg.message == WM_PAINT) {
      DispatchMessageW(&msg);
    } else if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE) {
      // The window manager's close button is a request, not a keystroke: it waits with the
      // posted messages.
      kept.push_back(msg);
    } else if (IsInputMessage(msg.message)) {
      if (msg.hwnd && GetAncestor(msg.hwnd, GA_ROOTOWNER) == family) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      kept.push_back(msg);
    }
  }
  for (const MSG& m : kept) PostMessageW(m.hwnd, m.message, m.wParam, m.lParam);
  if (quit) PostQuitMessage(quitCode);
}

}  // namespace

ZImageFilter::ZImageFilter(ZWin0* owner) : m_owner(owner) {}
ZImageFilter::~ZImageFilter() = default;

void ZImageFilter::ResetState() {}
bool ZImageFilter::IsSpecial() const { return false; }
bool ZImageFilter::ApplyInPlace(ZDIB*) { return false; }
int ZImageFilter::ApplyScaled(ZDIB*, int, int, int, int, const ZDIB*, int, int, int, int) { return 0; }

void ZImageFilter::Send(int code) {
  if (!m_owner || !m_owner->Handle()) return;
  SendCommandMessage(m_owner, code, m_owner, static_cast<int>(m_commandId & 0xFFFF));
  PumpDuringFilter(m_owner->Handle());
}

void ZImageFilter::SendBegin() {
  if (m_beginEnd) Send(kFilterProgressBegin);
}

void ZImageFilter::SendProgress(int percent) {
  if (m_percentages) Send(percent);
}

void ZImageFilter::SendEnd() {
  if (m_beginEnd) Send(kFilterProgressEnd);
}

bool ZImageFilter_Replace::ApplyInPlace(ZDIB* image) {
  if (!image) return true;
  const uint32_t from = static_cast<uint32_t>(m_from);
  for (int y = 0; y < image->m_height; ++y)
    for (int x = 0; x < image->m_width; ++x)
      if (image->GetPixel(x, y) == from) image->SetPixel(y, static_cast<uint32_t>(m_to), x);
  return true;
}

bool ImageContainsColor(const ZDIB* image, COLORREF colour) {
  if (!image || !image->HasPixels() || image->m_width <= 0) return false;
  std::vector<COLORREF> row(static_cast<size_t>(image->m_width));
  for (int y = 0; y < image->m_height; ++y) {
    ReadRowColours(*image, y, 0, image->m_width, row.data());
    for (COLORREF c : row)
      if (c == colour) return true;
  }
  return false;
}

COLORREF ColorFromUnitRGB(double red, double green, double blue) {
  auto channel = [](double v) -> uint32_t {
    double scaled = std::trunc(v * 255.0);
    if (!std::isfinite(scaled)) return 0;
    // Only the low byte is kept; reduce first so that the conversion stays defined.
    scaled = std::fmod(scaled, 256.0);
    return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFF;
  };
  return RGB(channel(red), channel(green), channel(blue));
}

void ReadRowColours(const ZDIB& image, int y, int x0, int n, COLORREF* out) {
  if (n <= 0) return;
  const int w = image.m_width;
  if (!image.HasPixels() || w <= 0 || image.m_height <= 0) {
    for (int i = 0; i < n; ++i) out[i] = 0;
    return;
  }
  if (y < 0) y = 0;
  if (y >= image.m_height) y = image.m_height - 1;
  const uint8_t* row = image.Row(y);
  int i = 0;
  // Positions left of the image read its first pixel, right of it its last.
  for (; i < n && x0 + i < 0; ++i) out[i] = image.GetColor(0, y);
  const int inside = std::min(n, w - x0);
  if (image.m_bits == 24) {
    for (; i < inside; ++i) {
      const uint8_t* p = row + 3 * (x0 + i);
      out[i] = RGB(p[2], p[1], p[0]);
    }
  } else if (image.m_bits == 32) {
    for (; i < inside; ++i) {
      const uint8_t* p = row + 4 * (x0 + i);
      out[i] = RGB(p[2], p[1], p[0]);
    }
  } else {
    for (; i < inside; ++i) out[i] = image.GetColor(x0 + i, y);
  }
  for (; i < n; ++i) out[i] = image.GetColor(w - 1, y);
}
