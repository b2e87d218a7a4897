/*
 * Keeps the GUI's window table and the list of shown window ids in stacking order (front is the
 * bottom window, back the top one), plus a message queue and the cursor. Input enters through the
 * On* methods, is converted to GUI coordinates and walked from the top of the shown list down by
 * Route. Update drains the queue and posts each shown window a timer for the next step. Draw
 * paints the shown list from bottom to top, using covers that let a window hide what lies under
 * its fully covering controls. Windows are reached only through their window function via
 * CallWindow, and showing, closing and removing keep m_ActiveCount, which decides whether the GUI
 * cursor is drawn.
 */
#include "engine/gui/gui.h"

#include <algorithm>

#include "engine/core/align.h"
#include "engine/core/log.h"
#include "engine/gui/ctrl.h"
#include "engine/gui/cursor.h"
#include "engine/gui/gui_draw.h"
#include "engine/gui/gui_host.h"
#include "engine/gui/window.h"
#include "engine/render/render.h"
#include "platform/gfx.h"
#include "platform/window.h"

namespace vek {

namespace {

const char* const kSender = "cGUI";
constexpr u32 kKeyEscape = 1;  // DirectInput key code

// Two cover lists match only when they have the same length and each pair at the same position
// agrees on layer and on all four area values; the same covers in another order count as changed.
bool SameCovers(const std::vector<cCover>& a, const std::vector<cCover>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const cCover& x, const cCover& y) {
    return x.layer == y.layer && x.area.x == y.area.x && x.area.y == y.area.y && x.area.w == y.area.w &&
           x.area.h == y.area.h;
  });
}
// The caret blink timer, shared by the whole program.
f32 s_BlinkTimer = 0.0f;
// Set by SetGuiHost and null until then. UpdateSystemCursor treats null as an active game window,
// and DumpGUI treats it as no GUI.
iGuiHost* s_pGuiHost = nullptr;

}  // namespace

iGuiHost* GetGuiHost() { return s_pGuiHost; }

// The GUI host becomes the render host as well, so the two are always set together.
void SetGuiHost(iGuiHost* host) {
  s_pGuiHost = host;
  SetRenderHost(host);
}

cGUI::cGUI(f32 width, f32 height) : m_Width(width), m_Height(height) {
  // Window 0, the GUI's own root window, registers itself with id 0.
  new cWindow(this, nullptr);
  m_pCursor = new cCursor(this);
}

// The cursor, the shown list, the active count and the queue are cleared before any window hears
// e_wndDestroy, so nothing posted is delivered and nothing counts as shown during teardown. Every
// window gets e_wndDestroy before any window is deleted.
cGUI::~cGUI() {
  delete m_pCursor;
  m_pCursor = nullptr;
  m_Shown.clear();
  m_ActiveCount = 0;
  m_Queue.clear();
  for (size_t i = 0; i < m_Windows.size(); ++i) {
    if (m_Windows[i]) CallWindow(m_Windows[i], e_wndDestroy, 0, 0);
  }
  // Each window takes itself out of the table as it goes.
  for (size_t i = 0; i < m_Windows.size(); ++i) {
    cWindow* w = m_Windows[i];
    if (!w) continue;
    // Entries that point to a window listed before are the same window.
    bool seen = false;
    for (size_t j = 0; j < i; ++j) seen = seen || m_Windows[j] == w;
    if (!seen) delete w;
  }
  m_Windows.clear();
  // The loop runs over a copy of m_Orphans, so it stays valid even if deleting a control changes
  // the list.
  for (cCtrl* c : std::vector<cCtrl*>(m_Orphans)) delete c;
  m_Orphans.clear();
  for (cWindowFunction* f : m_Functions) delete f;
  m_Functions.clear();
}

// Returns 0 when there is no window or no window function, so a message to an empty table slot
// does nothing.
int cGUI::CallWindow(cWindow* window, u32 message, u32 p1, u32 p2) {
  if (!window) return 0;
  cWindowFunction* function = window->GetFunction();
  return function ? function->Call(window, message, p1, p2) : 0;
}

// A linear search of the shown list. An id appears at most once there, because ShowWindow adds an
// id only when it is not already shown.
bool cGUI::IsShown(unsigned id) const {
  return std::find(m_Shown.begin(), m_Shown.end(), id) != m_Shown.end();
}

// ---------------------------------------------------------------------------------------------
// Drawing and the fixed step

void cGUI::Draw() {
  cRender* render = g_pRender;
  // The GUI cursor is drawn only while at least one active window is shown. The decision is stored
  // for RefreshSystemCursor and applied to the system pointer before anything is drawn.
  const bool drawCursor = m_ActiveCount != 0;
  m_bCursorDrawn = drawCursor;
  UpdateSystemCursor(drawCursor);
  gui_draw::Begin2D(m_Width, m_Height);
  if (render) {
    render->SetAlphaBlend(plat::gfx::blend::SrcAlpha, plat::gfx::blend::InvSrcAlpha);
    render->SetAlphaTest(plat::gfx::cmp::Greater, 0.05f);
  }
  // Each window hides what the windows below it draw where it covers the screen fully.
  CollectCovers(&m_DrawCovers);
  // When PrepareCovers ran before this Draw, its covers should still match; a difference means a
  // window was shown, hidden or moved in between. The warning is logged once for the GUI's
  // lifetime.
  if (m_bCoversPrepared && !m_bCoversWarned && !SameCovers(m_Covers, m_DrawCovers)) {
    m_bCoversWarned = true;
    LogWarning(kSender, "Draw. The windows changed after the picture under them was drawn\n");
  }
  // Cleared on every Draw, so the comparison applies only to frames where PrepareCovers was called
  // again.
  m_bCoversPrepared = false;
  gui_draw::SetCovers(m_DrawCovers, m_Width, m_Height);
  // A snapshot: a paint handler may show or close windows.
  const std::vector<unsigned> shown(m_Shown.begin(), m_Shown.end());
  // layer advances for every snapshot entry, even one a handler has closed meanwhile, so each
  // window keeps the layer that CollectCovers gave it by its position in m_Shown.
  i32 layer = 0;
  for (unsigned id : shown) {
    gui_draw::SetCoverLayer(layer++);
    if (IsShown(id)) CallWindow(GetWindowById(id), e_wndPaint, 0, 0);
  }
  gui_draw::ClearCovers();
  // Drawn after the covers are cleared, so the cursor appears on top of every window.
  if (m_ActiveCount != 0 && m_pCursor) m_pCursor->Draw();
  if (render) {
    render->SetAlphaBlend(0, 0);
    render->SetAlphaTest(0, 0.0f);
  }
  gui_draw::End2D();
}

void cGUI::PrepareCovers() {
  CollectCovers(&m_Covers);
  m_bCoversPrepared = true;
  gui_draw::SetCovers(m_Covers, m_Width, m_Height);
}

// The layer is the window's position in m_Shown, with the bottom window at 0, and it advances for
// every shown id, even one that adds no covers. Only windows whose function reports
// PaintsControlsAsTheyAre contribute, and only their visible controls that report a cover; control
// index 0 is not examined.
void cGUI::CollectCovers(std::vector<cCover>* out) const {
  out->clear();
  i32 layer = 0;
  for (unsigned id : m_Shown) {
    const cWindow* window = GetWindowById(id);
    const cWindowFunction* function = window ? window->GetFunction() : nullptr;
    if (function && function->PaintsControlsAsTheyAre(window))
      for (unsigned c = 1; c < window->GetControlCount(); ++c) {
        const cCtrl* control = window->GetControl(c);
        rectf area;
        if (control && control->GetState(cCtrl::e_Visibility) && control->GetCover(&area)) out->push_back({area, layer});
      }
    ++layer;
  }
}

void cGUI::UpdateSystemCursor(bool guiCursorDrawn) {
  const iGuiHost* host = GetGuiHost();
  const bool active = !host || host->IsActive();
  // Bit 0 holds whether the GUI cursor is drawn and bit 1 whether the game window is active. For
  // example, drawn and active gives 3, which hides the system pointer, while drawn but inactive
  // gives 1, which shows it. Only a change of this value reaches the platform.
  const int state = (guiCursorDrawn ? 1 : 0) | (active ? 2 : 0);
  if (state == m_SystemCursorState) return;
  m_SystemCursorState = state;
  // Over an active game window the GUI cursor replaces the system one while it is drawn.
  plat::GetWindow().ShowSystemCursor(!(guiCursorDrawn && active));
}

void cGUI::RefreshSystemCursor(bool guiDrawn, bool force) {
  if (!guiDrawn) m_bCursorDrawn = false;
  // -1 never equals a computed state of 0 to 3, so the state is always applied.
  if (force) m_SystemCursorState = -1;
  UpdateSystemCursor(m_bCursorDrawn);
}

// Queued messages are delivered first. Timer messages are then only queued, from the top window
// down, so they arrive at the start of the next Update carrying this step's truncated
// milliseconds: 0.016 s gives 16.
void cGUI::Update(f32 seconds) {
  // Messages posted during delivery are delivered in the same loop.
  while (!m_Queue.empty()) {
    const cMessage m = m_Queue.front();
    m_Queue.pop_front();
    // A message for an id past the table is dropped; one for an emptied slot reaches CallWindow,
    // which returns 0.
    if (m.window < m_Windows.size()) CallWindow(m_Windows[m.window], m.message, m.p1, m.p2);
  }
  const u32 ms = static_cast<u32>(seconds * 1000.0f);
  for (auto it = m_Shown.rbegin(); it != m_Shown.rend(); ++it) PostMessage(*it, e_wndTimer, ms, 0);
  if (m_pCursor) m_pCursor->Update(seconds);
  // Passing 0.5 s toggles the caret and restarts the timer from zero, dropping any excess. With
  // 0.2 s steps the caret flips on every third step, at 0.6 s.
  s_BlinkTimer += seconds;
  if (s_BlinkTimer > 0.5f) {
    s_BlinkTimer = 0.0f;
    m_bCaretBlink = !m_bCaretBlink;
  }
}

// ---------------------------------------------------------------------------------------------
// The window table

unsigned cGUI::FindWindow(const vek::string& name) const {
  // Returns the first match from index 0, so a root window carrying the name also yields 0.
  // Callers that must tell found from not found compare the window's name, as ShowWindow does.
  for (size_t i = 0; i < m_Windows.size(); ++i) {
    if (m_Windows[i] && m_Windows[i]->GetName() == name) return static_cast<unsigned>(i);
  }
  return 0;
}

// An id past the table, or one for an emptied slot, gives null.
cWindow* cGUI::GetWindowById(unsigned id) const { return id < m_Windows.size() ? m_Windows[id] : nullptr; }

cWindow* cGUI::GetWindow(const vek::string& name) const { return GetWindowById(FindWindow(name)); }

// A window already in the table keeps its existing id and is not sent e_wndCreate again. A new
// window's id is its index, stored together with m_pGUI before e_wndCreate is sent.
unsigned cGUI::AddWindow(cWindow* window) {
  if (!window) return 0;
  for (size_t i = 0; i < m_Windows.size(); ++i) {
    if (m_Windows[i] == window) return static_cast<unsigned>(i);
  }
  m_Windows.push_back(window);
  window->m_ID = static_cast<unsigned>(m_Windows.size() - 1);
  window->m_pGUI = this;
  CallWindow(window, e_wndCreate, 0, 0);
  return window->m_ID;
}

// The slot is set to null rather than erased, so the ids of later windows stay valid indexes.
// m_ActiveCount drops only when the window was on the shown list.
void cGUI::RemoveWindow(cWindow* window) {
  for (size_t i = 0; i < m_Windows.size(); ++i) {
    if (m_Windows[i] != window) continue;
    m_Windows[i] = nullptr;
    const unsigned id = static_cast<unsigned>(i);
    if (IsShown(id)) {
      m_Shown.remove(id);
      if (window->IsActive() && m_ActiveCount > 0) --m_ActiveCount;
    }
  }
}

int cGUI::ShowWindow(const vek::string& name) {
  const unsigned id = FindWindow(name);
  cWindow* window = GetWindowById(id);
  if (id == 0 && (!window || window->GetName() != name)) {
    LogWarning(kSender, "Window with name '%s' not found!\n", name);
    return 1;
  }
  // Showing a modal window deactivates the shown windows from the top down, stopping after the
  // first modal one. The root window (id 0) never takes this path.
  if (id != 0 && window->IsModal()) {
    const std::vector<unsigned> below(m_Shown.rbegin(), m_Shown.rend());
    for (unsigned other : below) {
      cWindow* w = GetWindowById(other);
      CallWindow(w, e_wndDeactivate, 0, 0);
      if (w && w->IsModal()) break;
    }
  }
  // Showing a window that is already shown leaves its place in the stack and the active count
  // unchanged, yet it still gets e_wndShow and e_wndActivate.
  if (!IsShown(id)) {
    m_Shown.push_back(id);
    if (window->IsActive()) ++m_ActiveCount;
  }
  // Incremented on every call, whether or not the window was already shown; Route compares it
  // before and after each handler call.
  ++m_WindowsShown;
  CallWindow(window, e_wndShow, 0, 0);
  CallWindow(window, e_wndActivate, 0, 0);
  return 0;
}

// Only sends e_wndHide; it does not itself change m_Shown or m_ActiveCount.
int cGUI::HideWindow(const vek::string& name) {
  const unsigned id = FindWindow(name);
  cWindow* window = GetWindowById(id);
  if (id == 0 && (!window || window->GetName() != name)) return 1;
  CallWindow(window, e_wndHide, 0, 0);
  return 0;
}

bool cGUI::IsWindowShown(const vek::string& name) const {
  const unsigned id = FindWindow(name);
  const cWindow* window = GetWindowById(id);
  if (id == 0 && (!window || window->GetName() != name)) return false;
  return IsShown(id);
}

int cGUI::CloseWindow(unsigned id) {
  bool modalAbove = false;
  bool found = false;
  for (auto it = m_Shown.rbegin(); it != m_Shown.rend(); ++it) {
    if (*it == id) {
      found = true;
      break;
    }
    const cWindow* w = GetWindowById(*it);
    if (w && w->IsModal()) modalAbove = true;
  }
  if (!found) return 1;
  cWindow* window = GetWindowById(id);
  CallWindow(window, e_wndDeactivate, 0, 0);
  // Closing a modal window with no modal window above it reactivates the windows below from the
  // top down, stopping after the next modal one, which mirrors ShowWindow. Under another modal
  // window nothing is reactivated.
  if (window && window->IsModal() && !modalAbove) {
    std::vector<unsigned> below;
    bool past = false;
    for (auto it = m_Shown.rbegin(); it != m_Shown.rend(); ++it) {
      if (past) below.push_back(*it);
      if (*it == id) past = true;
    }
    for (unsigned other : below) {
      cWindow* w = GetWindowById(other);
      CallWindow(w, e_wndActivate, 0, 0);
      if (w && w->IsModal()) break;
    }
  }
  CallWindow(window, e_wndHideImmediately, 0, 0);
  // A handler above may have closed the window already.
  if (!IsShown(id)) return 0;
  // Adjusted only after the handlers have run and only if the id is still shown, so a window that
  // a handler has already closed is not counted off twice.
  if (window && window->IsActive() && m_ActiveCount > 0) --m_ActiveCount;
  m_Shown.remove(id);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Messages

int cGUI::SendMessage(unsigned id, u32 message, u32 p1, u32 p2) {
  return CallWindow(GetWindowById(id), message, p1, p2);
}

int cGUI::PostMessage(unsigned id, u32 message, u32 p1, u32 p2) {
  // Nothing is checked here; Update drops ids past the table.
  m_Queue.push_back(cMessage{message, id, p1, p2});
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Input routing

bool cGUI::Route(u32 message, u32 p1, u32 p2) {
  // A snapshot: a handler may show or close windows; closed ones are skipped.
  const std::vector<unsigned> stack(m_Shown.rbegin(), m_Shown.rend());
  // A result of 1 takes the event. Escape is the one key that windows answer by going back to
  // another window while reporting it as not taken: once it has brought a window up it has
  // done its step and goes no further (the window below, or the screen, would take a second
  // step: the main menu's question whether to leave). An Escape that only hides a window goes
  // on as usual.
  const bool escape = message == e_wndKeyDown && p1 == kKeyEscape;
  for (unsigned id : stack) {
    if (!IsShown(id)) continue;
    cWindow* w = GetWindowById(id);
    if (!w) continue;
    // Read before the call, so a window shown by the handler is detected on the next line.
    const unsigned shown = m_WindowsShown;
    // Windows that are inactive or have no function are not called, but a modal one still ends the
    // walk below.
    if (w->IsActive() && w->GetFunction() && CallWindow(w, message, p1, p2) == 1) return true;
    if (escape && m_WindowsShown != shown) return true;
    // A modal window ends the walk and takes the event, active or not.
    if (w->IsModal()) return true;
  }
  return false;
}

bool cGUI::OnKeyDown(u32 key) { return Route(e_wndKeyDown, key, 0); }
bool cGUI::OnKeyUp(u32 key) { return Route(e_wndKeyUp, key, 0); }
bool cGUI::OnChar(u32 character) { return Route(e_wndChar, character, 0); }

bool cGUI::OnMouseMove(i32 cx, i32 cy) {
  i32 x = 0, y = 0;
  // With nothing shown and nothing active, the point stays (0, 0) unconverted. The GUI cursor
  // follows the mouse only while an active window is shown.
  if (!m_Shown.empty() || m_ActiveCount != 0) {
    ClientToGUI(cx, cy, &x, &y);
    if (m_ActiveCount != 0 && m_pCursor) m_pCursor->SetPos(static_cast<f32>(x), static_cast<f32>(y));
  }
  return Route(e_wndMouseMove, 0, PackPosition(x, y));
}

bool cGUI::OnMouseButton(bool released, i32 button, i32 cx, i32 cy) {
  u32 code = 0;
  // Any other button leaves code 0, which is routed as message 0.
  if (button == 0) code = released ? e_wndLButtonUp : e_wndLButtonDown;
  if (button == 1) code = released ? e_wndRButtonUp : e_wndRButtonDown;
  i32 x = 0, y = 0;
  ClientToGUI(cx, cy, &x, &y);
  return Route(code, 0, PackPosition(x, y));
}

void cGUI::ClientToGUI(i32 cx, i32 cy, i32* x, i32* y) const {
  // For example, a GUI of 800x600 in a 1600x1200 client area maps client (400, 300) to x =
  // 800*400/1600 = 200 and y = 600 - 600*300/1200 = 450; y is flipped to grow upwards. The
  // products are taken in 64 bits. Only the client size is used, not its x and y offsets.
  const i32 w = static_cast<i32>(m_Width);
  const i32 h = static_cast<i32>(m_Height);
  // Before the first resize the client area is unknown: the GUI size stands in for it.
  const i32 cw = m_Screen.w > 0 ? m_Screen.w : (w > 0 ? w : 1);
  const i32 ch = m_Screen.h > 0 ? m_Screen.h : (h > 0 ? h : 1);
  if (x) *x = static_cast<i32>(static_cast<i64>(w) * cx / cw);
  if (y) *y = h - static_cast<i32>(static_cast<i64>(h) * cy / ch);
}

// ---------------------------------------------------------------------------------------------
// Script-made objects without a window

void cGUI::AdoptOrphan(cCtrl* control) {
  // A control already adopted is not added again, so the destructor deletes it only once.
  if (control && std::find(m_Orphans.begin(), m_Orphans.end(), control) == m_Orphans.end())
    m_Orphans.push_back(control);
}

bool cGUI::ReleaseOrphan(cCtrl* control) {
  auto it = std::find(m_Orphans.begin(), m_Orphans.end(), control);
  // Releasing only takes the control off the list and does not delete it; false means it was not
  // listed.
  if (it == m_Orphans.end()) return false;
  m_Orphans.erase(it);
  return true;
}

void cGUI::AdoptFunction(cWindowFunction* function) {
  if (function && std::find(m_Functions.begin(), m_Functions.end(), function) == m_Functions.end())
    m_Functions.push_back(function);
}

bool cGUI::ReleaseFunction(cWindowFunction* function) {
  auto it = std::find(m_Functions.begin(), m_Functions.end(), function);
  if (it == m_Functions.end()) return false;
  m_Functions.erase(it);
  return true;
}

// Empty slots are skipped. except lets a window ask whether any other window still uses its
// function.
bool cGUI::IsFunctionOwned(const cWindowFunction* function, const cWindow* except) const {
  for (const cWindow* w : m_Windows) {
    if (w && w != except && w->GetFunction() == function) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

void DumpGUI() {
  cGUI* gui = GetGuiHost() ? GetGuiHost()->GetGUI() : nullptr;
  if (!gui) return;
  const char* const rule = "  +----+--------------------------+----+---+---+---+----------\n";
  LogPlain("GUI.\n");
  LogPlain(rule);
  LogPlain("  |  N |                     name | id | M | A | V | controls \n");
  LogPlain(rule);
  int rows = 0;
  const cWindow* root = gui->GetWindowById(0);
  for (unsigned i = 0; i < gui->GetWindowCount(); ++i) {
    const cWindow* w = gui->GetWindowById(i);
    // Empty slots, and later entries that point to the root window, are skipped. rows counts the
    // printed lines, which the footer reports next to the size of the shown list.
    if (!w || (i > 0 && w == root)) continue;
    vek::string line = Formatted("  | %2i | %24s | %2i | %i | %i | %s | ", static_cast<int>(i), w->GetName(),
                                 static_cast<int>(w->GetID()), w->IsModal() ? 1 : 0, w->IsActive() ? 1 : 0,
                                 gui->IsShown(i) ? "+" : " ");
    for (unsigned c = 0; c < w->GetControlCount(); ++c) {
      if (const cCtrl* ctrl = w->GetControl(c)) AppendFormat(line, "%s(%s), ", ctrl->GetClassName(), ctrl->GetName());
    }
    line += "\n";
    // The row is text already: printed as it stands.
    LogPlain("%s", line);
    ++rows;
  }
  LogPlain(rule);
  LogPlain("   Total Count: %i, Visible Count: %i.\n", rows, static_cast<int>(gui->GetShownList().size()));
}

// Only inner.x and inner.y change. With neither horizontal flag the left edges meet, and with
// neither vertical flag the bottom edges meet. For example, outer {0, 0, 100, 50} and a 20 by 10
// inner rectangle with Center and Middle give dx = 40 and dy = 20.
void AlignRect(const rectf& outer, rectf& inner, int flags) {
  f32 dx = 0.0f, dy = 0.0f;
  if (flags & cAlign::Right) {
    dx = outer.w - inner.w;
  } else if (flags & cAlign::Center) {
    dx = (outer.w - inner.w) / 2.0f;
  }
  if (flags & cAlign::Top) {
    dy = outer.h - inner.h;
  } else if (flags & cAlign::Middle) {
    dy = (outer.h - inner.h) / 2.0f;
  }
  inner.x = outer.x + dx;
  inner.y = outer.y + dy;
}

}  // namespace vek
