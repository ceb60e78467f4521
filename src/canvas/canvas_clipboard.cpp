// ZDBase's image clipboard: copy and cut of the selection (or the floating selection) as an
// image block under the registered format, and paste of a block as a floating selection.
#include <algorithm>

#include "canvas/canvas.h"
#include "canvas/image_clipboard.h"
#include "window/clipboard.h"

namespace {

bool HoldsSelection(int tool, int state) {
  return tool == kToolRangeSelect && (state == kSelectionMade || state == kSelectionFloating);
}

}  // namespace

void ZDBase::CopySelection(bool notify) {
  if (!HoldsSelection(m_activeTool, m_selectionState) || !m_holder) return;
  const bool resting = m_selectionState == kSelectionFloating;
  // A floating selection is copied whole, also where it lies beyond the image's edge.
  const ZRect area = resting ? GetSelectionSpan() : GetSelectionRect();
  if (!resting) LiftSelection(0, 0, 0, 0);
  const ZImageHolder& h = *m_holder;
  ZADIB scratch(false);
  if (!scratch.Create(h.m_colourDepth, (h.m_mask & kPlane1) ? h.m_plane1Depth : 0,
                      (h.m_mask & kPlane2) ? h.m_plane2Depth : 0, area.Width(), area.Height()))
    return;
  if (scratch.HasColourPixels() && h.m_floatingMask) {
    scratch.PasteWhole(h.m_floating);
    for (int i = 0; i < kPlaneCount; ++i)
      FillMaskedPixels(scratch.PixelPlane(i), h.m_floatingMask.get(), m_values[i].secondary);
  }
  if (!PutClipboardBlock(BuildImageClipboardBlock(m_clipboardFormatName, m_values[0].secondary, scratch))) return;
  if (notify) Notify(kCanvasCopied);
}

bool ZDBase::PutClipboardBlock(const std::vector<uint8_t>& block) {
  ZClipboard clipboard;
  if (!clipboard.Open(this)) return false;
  // The clipboard takes new data only from its owner: emptying it makes this window the owner.
  ::EmptyClipboard();
  if (void* at = clipboard.BeginWrite(static_cast<int32_t>(block.size()), m_clipboardFormat)) {
    std::copy(block.begin(), block.end(), static_cast<uint8_t*>(at));
    clipboard.EndWrite();
  }
  clipboard.Close();
  return true;
}

void ZDBase::CutSelection(bool notify) {
  if (!HoldsSelection(m_activeTool, m_selectionState)) return;
  CopySelection(false);
  if (m_selectionState == kSelectionMade) {
    ClearSelectedArea(false);
    SetActionLabel("CB Cut");
    NotifyModified();
  } else {
    // A moved floating selection left its cleared source as an open group: the cut ends it,
    // as its own step.
    if (FloatingOrigin() == kOriginMoved && (m_viewFlags & kViewFloatingPresent)) {
      for (ZUndoHistory* list : {&m_undoList, &m_redoList})
        if (ZVarItem* newest = list->GetAt(list->m_position)) newest->m_continued = 0;
      m_historyFlags &= static_cast<uint16_t>(~kHistoryGroup);
      SetActionLabel("CB Cut");
      NotifyModified();
    }
    // The resting floating selection goes without being stamped.
    DropSelection();
  }
  m_viewFlags &= static_cast<uint16_t>(~kViewFloatingPresent);
  if (notify) Notify(kCanvasCopied);
}

void ZDBase::Paste() {
  ZImageHolder* holder = EnsureHolder();
  if (!holder) return;
  uint32_t transparent = m_values[0].secondary;
  ZADIB scratch(true);
  ZClipboard clipboard;
  if (!clipboard.Open(this)) return;
  ZImageBlockResult result = ZImageBlockResult::kNotImageBlock;
  if (m_clipboardFormat) {
    if (const auto* bytes = static_cast<const uint8_t*>(clipboard.BeginRead(m_clipboardFormat)))
      result = ReadImageClipboardBlock(bytes, static_cast<size_t>(clipboard.ReadSize()),
                                       m_clipboardFormatName, *holder, &transparent, &scratch);
  }
  clipboard.Close();
  if (result != ZImageBlockResult::kRead) return;

  EndSelection(true);
  m_activeTool = kToolRangeSelect;
  const ZSize pasted = scratch.GetSize();
  if (!MakeFloating(scratch, transparent, false, ZRect{0, 0, pasted.w - 1, pasted.h - 1})) return;
  m_selectionState = kSelectionFloating;
  m_editFlags |= kEditMarqueeWhileForming;
  SetMarqueeState(1);
  m_displayFlags |= kDisplayFloatingDrawn;
  m_viewFlags |= kViewFloatingPresent;
  m_viewFlags &= static_cast<uint16_t>(~kViewClearPending);
  m_lastPasteKind = 'D';

  const int s = CellSize();
  const ZSize size = GetImageSize();
  ZPoint p = (m_editFlags & kEditPasteAtContextPoint)
                 ? MapToImage(false, false, true, m_contextMenuPoint.x, m_contextMenuPoint.y)
                 : FrameScrollOrigin();
  p.x = std::clamp(p.x, 0, std::max(size.w - s, 0));
  p.y = std::clamp(p.y, 0, std::max(size.h - s, 0));
  if (m_offsetLayout == 1 && p.x >= 0 && (p.x / s) % 2 != m_layoutParity) p.y += s / 2;
  if (m_offsetLayout == 2 && p.y >= 0 && (p.y / s) % 2 != m_layoutParity) p.x += s / 2;
  m_corner0 = p;
  m_corner1 = ZPoint{p.x + pasted.w - s, p.y + pasted.h - s};

  Notify(kCanvasPasted);
  Redraw();
  NotifySelection(true);
  SetFloatingOrigin(kOriginPasted);
  m_editFlags &= static_cast<uint16_t>(~kEditPasteAtContextPoint);
}
