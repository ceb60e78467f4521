// ZDBase: construction, set-up, accessors, geometry and the floating selection's buffers.
#include <algorithm>
#include <new>

#include "canvas/canvas.h"
#include "toolkit/scroll_bar.h"
#include "window/clipboard.h"
#include "window/commands.h"
#include "window/resource_library.h"

// The auto-scroller keeps a pointer to this canvas, so the object must stay at its address while
// the scroller is in use.
ZDBase::ZDBase() {
  SetBorder(0);
  m_autoScroller.owner = this;
}

// The menu and the auto-scroller are shut down first, while the canvas the scroller points to is
// still whole.
ZDBase::~ZDBase() {
  ZContextMenu::Close(&m_contextMenu);
  m_autoScroller.Stop();
  m_undoList.Clear();
  m_redoList.Clear();
}

// ---- Virtual operations with trivial defaults ----

void ZDBase::InitTools() {}
void ZDBase::SelectLayer(int, int) {}
int ZDBase::GetCurrentLayer() { return 0; }
void ZDBase::ComposeLayers() {}
void ZDBase::ComposeLayersRect(int, int, int, int) {}
// By default the displayed image is also the one edited. Pixel writes and stamps go through this
// method, and reads for display through GetImage.
ZADIB* ZDBase::GetEditImage() { return GetImage(); }
// Null until EnsureHolder has made the holder. The image belongs to the holder, so callers must
// not delete it or keep the pointer beyond the holder's life.
ZADIB* ZDBase::GetImage() { return m_holder ? &m_holder->m_image : nullptr; }

// An empty size also stands for a missing image, which is why callers test the width and height
// instead of the pointer.
ZSize ZDBase::GetImageSize() {
  const ZADIB* image = GetImage();
  return image ? image->GetSize() : ZSize{};
}

void ZDBase::SpareCanvasSlot1() {}
void ZDBase::SpareCanvasSlot2() {}
void ZDBase::OnEditStateBegin(const ZStr&) {}
void ZDBase::OnEditStateEnd(const ZStr&) {}
// Accepts each cell, so with this default SelectCellAt never refuses one.
bool ZDBase::IsCellSelectable(int, int) { return true; }

// Makes the image and fills it with the secondary values. Marks, scroll extent and history are not
// adjusted here; RefreshForNewImage does that.
bool ZDBase::CreateImage(int width, int height, int colourDepth) {
  ZImageHolder* holder = EnsureHolder();
  if (!holder) return false;
  ZADIB& image = holder->m_image;
  // A size that isn't positive makes no new image: the planes are handled by the mask alone, the
  // view is refreshed and the result is false.
  if (width <= 0 || height <= 0) {
    image.AllocPlanes(holder->m_mask);
    SetZoomXY(FrameZoomX(), FrameZoomY());
    Redraw();
    return false;
  }
  holder->m_colourDepth = static_cast<int16_t>(colourDepth);
  const int32_t mask = holder->m_mask;
  // A mask of zero asks for depth 0 in planes 1 and 2, whatever depths the holder has stored.
  if (!image.Create(colourDepth, mask ? holder->m_plane1Depth : 0, mask ? holder->m_plane2Depth : 0,
                    width, height))
    return false;
  image.Fill(m_values[0].secondary, m_values[1].secondary, m_values[2].secondary);
  return true;
}

bool ZDBase::RefreshScrollExtent() {
  const ZSize size = GetImageSize();
  SetFrameExtent(size.w, size.h, FrameZoomX(), FrameZoomY());
  Redraw();
  return true;
}

void ZDBase::SetZoom(double zoom) { SetZoomXY(zoom, zoom); }

// Passes the zoom to the frame along with the image size. The auto-scroll rectangle depends on
// both, so it is worked out again afterwards.
void ZDBase::SetZoomXY(double zoomX, double zoomY) {
  const ZSize size = GetImageSize();
  SetFrameExtent(size.w, size.h, zoomX, zoomY);
  RefreshAutoScrollRect();
}

int ZDBase::GetTool() { return m_selectedTool; }

// ---- Window chain ----

void ZDBase::OnCreate(bool* cancel) { ZFrame::OnCreate(cancel); }

// The base class goes first, then the marks and the scroll extent are set from an image that may
// have been made before the window was.
void ZDBase::OnCreated() {
  ZFrame::OnCreated();
  const ZSize size = GetImageSize();
  ResizeMarks(size.w, size.h);
  RefreshScrollExtent();
  RefreshAutoScrollRect();
}

void ZDBase::OnSize(int sizeState) {
  ZFrame::OnSize(sizeState);
  ResizeBackBuffer();
  // The zoom itself does not change. Setting it again makes the frame work out its extent for the
  // new window size.
  SetZoomXY(FrameZoomX(), FrameZoomY());
  RefreshAutoScrollRect();
}

void ZDBase::OnCommand(uint16_t id, uint16_t code, HWND sender) {
  // The frame would pass a bar already at its end on as 401 to 404, which the notify target
  // reads as the canvas's own picks and selections: those stay here.
  if (IsFrameBar(id) && (code == kCodeAtStart || code == kCodeAtEnd)) return;
  ZFrame::OnCommand(id, code, sender);
}

// ---- Set-up ----

ZImageHolder* ZDBase::EnsureHolder() {
  if (!m_holder) m_holder.reset(new (std::nothrow) ZImageHolder());
  return m_holder.get();
}

// The result is false only if the holder could not be created; cursors, margins and tools are set
// up even then.
bool ZDBase::Setup(int rulerMode) {
  ZImageHolder* holder = EnsureHolder();
  // The tools set the cursor themselves.
  m_cursor = nullptr;
  // Each falls back to the system arrow when the resource library or the cursor is missing.
  LoadResourceLibrary();
  m_cursors[kCursorHandOpen] = LoadResourceCursor("IDC_HAND_OPEN");
  m_cursors[kCursorHandGrasp] = LoadResourceCursor("IDC_HAND_GRASP");
  m_cursors[kCursorRange] = LoadResourceCursor("IDC_RANGE_SEL");
  m_cursors[kCursorPicker] = LoadResourceCursor("IDC_PICKPIXEL");
  m_displayFlags &= static_cast<uint16_t>(~kDisplayModified);
  SetRulerMode(rulerMode);
  if (holder && holder->m_image.Plane(0)) holder->m_image.AllocPlanes(holder->m_mask);
  // Comes last so that the tools find the cursors and ruler margins already in place.
  InitTools();
  return holder != nullptr;
}

// Both ruler bits are cleared first, so at most one is set afterwards. Values other than 1 and 2
// turn the rulers off and remove the margins.
void ZDBase::SetRulerMode(int mode) {
  m_displayFlags &= static_cast<uint16_t>(~kDisplayRulerMask);
  switch (mode) {
    case 1:
      m_displayFlags |= kDisplayStatusStrip;
      // Mode 1 has no row ruler, so the left margin is zero and kRulerWidth serves as the top
      // margin.
      SetMargins(0, kRulerWidth);
      break;
    case 2:
      m_displayFlags |= kDisplayRulers;
      SetMargins(kRulerWidth, kRulerTopMargin);
      break;
    default:
      SetMargins(0, 0);
      break;
  }
}

int ZDBase::RulerMode() const {
  if (m_displayFlags & kDisplayRulers) return 2;
  return (m_displayFlags & kDisplayStatusStrip) ? 1 : 0;
}

// Only stores the depths; they take effect at the next CreateImage. A plane 2 depth of zero gives
// mask 3, which covers planes 0 and 1, and any other depth gives 7 for all three.
void ZDBase::SetPlaneDepths(int plane2Depth) {
  ZImageHolder* holder = EnsureHolder();
  if (!holder) return;
  holder->m_plane1Depth = 8;
  holder->m_plane2Depth = static_cast<int16_t>(plane2Depth);
  holder->m_mask = plane2Depth ? 7 : 3;
}

void ZDBase::SetSnapMode(int mode) {
  if (mode < 0 || mode > 2) return;
  // The mode is stored without a shift, so the snap field must stay in the lowest bits of
  // m_viewFlags.
  m_viewFlags = static_cast<uint16_t>((m_viewFlags & ~kViewSnapMask) | mode);
}

void ZDBase::SetSnapSteps(double x, double y) {
  // Written this way round the test also rejects NaN, which compares false with everything. A y
  // step that isn't positive takes the x step: 4 and 0 give 4 and 4.
  if (!(x > 0)) return;
  m_snapSteps[0] = x;
  m_snapSteps[1] = y > 0 ? y : x;
}

// Zero turns the layout off and resets its parity. A positive layout keeps the parity as it is,
// and a negative one is ignored.
void ZDBase::SetOffsetLayout(int layout) {
  if (layout < 0) return;
  if (layout == 0) {
    m_viewFlags &= static_cast<uint16_t>(~kViewOffsetLayout);
    m_offsetLayout = 0;
    m_layoutParity = 0;
    return;
  }
  m_viewFlags |= kViewOffsetLayout;
  m_offsetLayout = layout;
}

void ZDBase::ShowGrid(bool show) {
  if (show) m_displayFlags |= kDisplayGrid;
  else m_displayFlags &= static_cast<uint16_t>(~kDisplayGrid);
}

// The two settings are independent flags: the right button setting is stored even when hand
// scrolling is turned off.
void ZDBase::SetHandDrag(bool enable, bool rightButton) {
  if (enable) m_displayFlags |= kDisplayHandScrolls;
  else m_displayFlags &= static_cast<uint16_t>(~kDisplayHandScrolls);
  if (rightButton) m_viewFlags |= kViewRightDrags;
  else m_viewFlags &= static_cast<uint16_t>(~kViewRightDrags);
}

// Without an image the flag is left alone. Otherwise the strip is redrawn at once, because the
// status text includes the modified state.
void ZDBase::SetModified(bool modified) {
  const ZSize size = GetImageSize();
  if (size.w <= 0 || size.h <= 0) return;
  if (modified) m_displayFlags |= kDisplayModified;
  else m_displayFlags &= static_cast<uint16_t>(~kDisplayModified);
  RedrawStatusStrip();
}

void ZDBase::SetClipboardFormatName(const ZStr& name) {
  m_clipboardFormatName = name;
  ZStr bytes(name);
  // Windows gives the same number for the same name to all programs in a session, which lets them
  // exchange the format. Zero means the registration failed.
  m_clipboardFormat = static_cast<uint16_t>(RegisterClipboardFormatA(bytes.CStr()));
}

void ZDBase::NotifyModified() {
  // Nothing is sent while the history is off, so edits made then go unannounced.
  if (HistoryEnabled()) Notify(kCanvasModified);
}

void ZDBase::SetContextMenu(const ZStr& description, int plainMenu, int singleCellMenu) {
  m_contextMenuText = description;
  m_contextMenuNumbers[0] = plainMenu;
  m_contextMenuNumbers[1] = singleCellMenu;
}

// The secondary values act as the background: CreateImage fills with them and ClearMaskedFloating
// passes them to the holder. A plane number out of range is ignored.
void ZDBase::SetPlaneValues(int plane, uint32_t primary, uint32_t secondary) {
  if (plane < 0 || plane >= kPlaneCount) return;
  m_values[plane] = PlaneValues{primary, secondary};
}

// A cell is one scroll unit of the frame, which is why bar positions are counted in cells.
int ZDBase::CellSize() const { return ScrollUnit(); }

// Waits for the target's answer, so its handler runs in the middle of the calling operation.
// PostNotify returns straight away and the handler runs later.
LRESULT ZDBase::Notify(int code) { return SendCommandMessage(GetNotifyTarget(), code, this, Id()); }

bool ZDBase::PostNotify(int code) { return PostCommandMessage(GetNotifyTarget(), code, this, Id()); }

ZCellLayout ZDBase::Cells() const { return ZCellLayout{CellSize(), m_offsetLayout, m_layoutParity}; }

bool ZDBase::InputBlocked() { return !IsEnabled(); }

// ---- Image access ----

uint32_t ZDBase::GetPixelColor(int x, int y) {
  const ZADIB* image = GetEditImage();
  const ZDIB* colours = image ? image->PixelPlane(0) : nullptr;
  return colours ? colours->GetColor(x, y) : 0;
}

uint32_t ZDBase::GetPlane1Value(int x, int y) {
  const ZADIB* image = GetEditImage();
  const ZDIB* values = image ? image->PixelPlane(1) : nullptr;
  return values ? values->GetPixel(x, y) : 0;
}

uint32_t ZDBase::SetPlane1Value(uint32_t value, int x, int y) {
  ZADIB* image = GetEditImage();
  // SetPixel takes y, the value and then x, unlike GetPixel with x and y. The value is returned
  // even when there is no plane to write to.
  if (ZDIB* values = image ? image->PixelPlane(1) : nullptr) values->SetPixel(y, value, x);
  return value;
}

// Reads the displayed image at the pointer. Outputs whose plane is missing are not written and the
// result is true regardless, so callers should preset them.
bool ZDBase::GetValuesAtCursor(uint32_t* colour, uint32_t* value1, uint32_t* value2) {
  const ZADIB* image = GetImage();
  if (!image || !image->HasColourPixels()) return true;
  const ZPoint p = GetCursorImagePoint();
  if (colour) *colour = image->PixelPlane(0)->GetColor(p.x, p.y);
  if (const ZDIB* v = image->PixelPlane(1); v && value1) *value1 = v->GetPixel(p.x, p.y);
  if (const ZDIB* v = image->PixelPlane(2); v && value2) *value2 = v->GetPixel(p.x, p.y);
  return true;
}

ZADIB* ZDBase::GetFloatingImage() { return m_holder ? &m_holder->m_floating : nullptr; }

// ---- Geometry ----

ZCanvasGeometry ZDBase::Geometry() {
  ZCanvasGeometry g;
  g.zoomX = FrameZoomX();
  g.zoomY = FrameZoomY();
  g.cellSize = CellSize();
  g.snapMode = SnapMode();
  g.layout = m_offsetLayout;
  g.parity = m_layoutParity;
  g.vectorScale = m_vectorScale;
  g.snapStepX = m_snapSteps[0];
  g.snapStepY = m_snapSteps[1];
  g.areaOrigin = ZPoint{m_imageArea.left, m_imageArea.top};
  g.scrollOrigin = FrameScrollOrigin();
  g.image = GetImageSize();
  g.visible = FrameVisibleRect();
  g.leftMargin = m_marginLeft;
  g.topMargin = m_marginTop;
  g.visibleImageRect = m_visibleImageRect;
  return g;
}

ZPoint ZDBase::MapToImage(bool nearest, bool keepPixels, bool halfCell, int x, int y) {
  // The leading colons are needed: the member of the same name hides the free function.
  return ::MapToImage(Geometry(), nearest, keepPixels, halfCell, x, y);
}

ZPoint ZDBase::GetCursorImagePoint() {
  return MapToImage((m_displayFlags & kDisplaySnapNearest) != 0,
                    (m_viewFlags & kViewOffsetLayout) != 0, false, m_pointer.x, m_pointer.y);
}

// Differs from GetCursorImagePoint in two arguments: pixels are kept in snap mode 1 instead of in
// an offset layout, and the half cell option is on.
ZPoint ZDBase::GetCursorDrawPoint() {
  return MapToImage((m_displayFlags & kDisplaySnapNearest) != 0, SnapMode() == 1, true,
                    m_pointer.x, m_pointer.y);
}

ZRect ZDBase::GetVisibleImageExtent() { return ::GetVisibleImageExtent(Geometry()); }

ZRect ZDBase::GetVisibleImageRect() { return ::GetVisibleImageRect(Geometry()); }

void ZDBase::LayoutImageArea() {
  const ZRect extent = GetVisibleImageExtent();
  m_imageArea = ZRect{m_marginLeft, m_marginTop, m_marginLeft + extent.right,
                      m_marginTop + extent.bottom};
}

ZRect ZDBase::ClipRectToImage(const ZRect& rect, bool cells) {
  return ::ClipRectToImage(rect, cells, GetImageSize(), CellSize());
}

// The corners are cell origins in either order, and the result includes its last pixel. With cells
// of 8, corners (24,16) and (8,8) give 8, 8, 31, 23. Nothing is clipped here; GetSelectionRect
// does that.
ZRect ZDBase::GetSelectionSpan() const {
  const int s = CellSize();
  return ZRect{std::min(m_corner0.x, m_corner1.x), std::min(m_corner0.y, m_corner1.y),
               std::max(m_corner0.x, m_corner1.x) + s - 1, std::max(m_corner0.y, m_corner1.y) + s - 1};
}

ZRect ZDBase::GetSelectionRect() { return ClipRectToImage(GetSelectionSpan(), false); }

int ZDBase::HitTestRulers(int x, int y, ZPoint* cell) { return ::HitTestRulers(Geometry(), x, y, cell); }

// Drops the old marks and makes zeroed arrays with one entry more than the size, so a width of 100
// has 101 column marks.
bool ZDBase::ResizeMarks(int width, int height) {
  m_rowMarks.reset();
  m_columnMarks.reset();
  m_rowMarkCount = m_columnMarkCount = 0;
  if (width <= 0 || height <= 0) return false;
  m_columnMarks.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width) + 1]());
  m_rowMarks.reset(new (std::nothrow) uint8_t[static_cast<size_t>(height) + 1]());
  // Both arrays exist or neither does, and the counts stay zero until both are there, so a count
  // never promises a missing array.
  if (!m_columnMarks || !m_rowMarks) {
    m_rowMarks.reset();
    m_columnMarks.reset();
    return false;
  }
  m_columnMarkCount = width + 1;
  m_rowMarkCount = height + 1;
  return true;
}

// Also updates m_imageArea, so a call moves the origin that later pointer mappings use.
ZRect ZDBase::VisibleImageClientRect() {
  // The area follows the margins and the extent even before the next paint lays it out.
  LayoutImageArea();
  const ZRect extent = GetVisibleImageExtent();
  return ZRect{m_imageArea.left, m_imageArea.top, m_imageArea.left + extent.right,
               m_imageArea.top + extent.bottom};
}

void ZDBase::RefreshVisibleImageRect() { m_visibleImageRect = VisibleImageClientRect(); }

// Has to be called after anything that changes the margins, zoom, window or image size, or the
// scroller goes on using the old rectangle.
void ZDBase::RefreshAutoScrollRect() { m_autoScroller.tracked = VisibleImageClientRect(); }

// ---- Floating selection ----

bool ZDBase::AllocFloating(int width, int height) {
  ZImageHolder* holder = EnsureHolder();
  return holder && holder->AllocFloating(width, height, Cells());
}

void ZDBase::FreeFloating() {
  if (m_holder) m_holder->FreeFloating();
}

// Creates the holder if needed, whereas BuildFloatingMask does nothing without one. The current
// cell layout goes along because the holder doesn't read it from the canvas.
bool ZDBase::MakeFloating(const ZADIB& source, uint32_t transparent, bool edge, const ZRect& rect) {
  ZImageHolder* holder = EnsureHolder();
  return holder && holder->MakeFloating(source, transparent, edge, rect, Cells());
}

void ZDBase::BuildFloatingMask(uint32_t transparent, bool edge, const ZRect& rect) {
  if (m_holder) m_holder->BuildFloatingMask(transparent, edge, rect, Cells());
}

void ZDBase::ClearMaskedFloating() {
  if (!m_holder) return;
  const uint32_t background[kPlaneCount] = {m_values[0].secondary, m_values[1].secondary,
                                            m_values[2].secondary};
  m_holder->ClearMaskedFloating(background);
}

// ---- Life cycle of the image ----

void ZDBase::RefreshAfterImageChange(bool refreshScroll) {
  const ZSize size = GetImageSize();
  ResizeMarks(size.w, size.h);
  if (refreshScroll) RefreshScrollExtent();
  RefreshAutoScrollRect();
}

void ZDBase::RefreshForNewImage(bool refreshScroll) {
  // Cleared directly, because SetModified ignores the call when the image is empty.
  m_displayFlags &= static_cast<uint16_t>(~kDisplayModified);
  if (GetImageSize().w > 0) RedrawStatusStrip();
  // Layers are composed before the redraw in RefreshAfterImageChange, so that it shows the new
  // content.
  ComposeLayers();
  RefreshAfterImageChange(refreshScroll);
  // Undo steps recorded for the previous image must not be applied to this one.
  ResetHistory();
}
