// The GUI manager: stacking, routing, modal windows, posted messages, timers, coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/app/console.h"
#include "engine/app/game.h"
#include "engine/core/align.h"
#include "engine/gui/cursor.h"
#include "engine/gui/frame_ctrl.h"
#include "engine/gui/image_ctrl.h"
#include "engine/render/quad_batch.h"
#include "engine/render/texture.h"
#include "engine/gui/gui.h"
#include "engine/gui/widget.h"
#include "tests/engine/gui/gui_fixture.h"

namespace {

using vektest::RecordingFunction;
using vektest::WndMsg;

class GuiTest : public vektest::GuiFixture {
 protected:
  // Builds a window whose function appends every message it gets to the shared log; take sets
  // whether that function reports input as taken. IDs come from the GUI's table in creation order,
  // so the first window made after SetUp is 1 and the second is 2, which the expected logs below
  // rely on.
  vek::cWindow* MakeWindow(const std::string& name, bool active, bool modal = false, bool take = false) {
    auto* w = new vek::cWindow(gui, new RecordingFunction(&log, take));
    w->SetName(name);
    w->SetActive(active);
    w->SetModal(modal);
    return w;
  }

  // The routed input messages seen so far (codes 0, 3..7, 13, 17, 18).
  std::vector<WndMsg> Inputs() const {
    // Filters the log down to routed input, so create, show and activate traffic does not count
    // when a test asks which windows a key reached.
    std::vector<WndMsg> out;
    for (const WndMsg& m : log) {
      if (m.message == 0 || (m.message >= 3 && m.message <= 7) || m.message == 13 || m.message == 17 ||
          m.message == 18)
        out.push_back(m);
    }
    return out;
  }
  // Gives the fixture's per-code filter a shorter name, used wherever a test counts one kind of
  // message.
  std::vector<WndMsg> Only(vek::u32 message) const { return Messages(message); }

};

// Covers the name lookups, that FindWindow answers 0 for an unknown name, and that every show
// sends its own show and activate messages.
TEST_F(GuiTest, WindowsRegisterAndShowInStackingOrder) {
  vek::cWindow* a = MakeWindow("a", true);
  vek::cWindow* b = MakeWindow("b", false);
  EXPECT_EQ(a->GetID(), 1u);
  EXPECT_EQ(b->GetID(), 2u);
  EXPECT_EQ(gui->FindWindow("b"), 2u);
  EXPECT_EQ(gui->FindWindow("none"), 0u);
  EXPECT_EQ(gui->GetWindow("a"), a);
  EXPECT_EQ(log, (std::vector<WndMsg>{{1, vek::e_wndCreate, 0, 0}, {2, vek::e_wndCreate, 0, 0}}));
  log.clear();

  EXPECT_EQ(gui->ShowWindow("a"), 0);
  EXPECT_EQ(gui->ShowWindow("b"), 0);
  // Showing an already shown window sends show and activate again but leaves the shown list as {1,
  // 2}, so a repeat show never raises a window.
  EXPECT_EQ(gui->ShowWindow("a"), 0);  // shown again: both messages, no move
  EXPECT_EQ(std::vector<unsigned>(gui->GetShownList().begin(), gui->GetShownList().end()),
            (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(gui->GetActiveCount(), 1);
  // Three of each, one per ShowWindow call, even though b is inactive and only a counts toward
  // GetActiveCount.
  EXPECT_EQ(Only(vek::e_wndShow).size(), 3u);
  EXPECT_EQ(Only(vek::e_wndActivate).size(), 3u);

  EXPECT_EQ(gui->ShowWindow("nowhere"), 1);
  EXPECT_NE(LogText().find("Window with name &#39;nowhere&#39; not found!"), std::string::npos);
  EXPECT_EQ(gui->HideWindow("nowhere"), 1);
  EXPECT_EQ(gui->CloseWindow(77), 1);

  log.clear();
  // The hide goes through the window's default handling, which sends hide, deactivate and then
  // hide-immediately, in that order, and removes it from the shown list.
  EXPECT_EQ(gui->HideWindow("a"), 0);  // the default handling closes it
  EXPECT_EQ(log, (std::vector<WndMsg>{{1, vek::e_wndHide, 0, 0}, {1, vek::e_wndDeactivate, 0, 0},
                                      {1, vek::e_wndHideImmediately, 0, 0}}));
  EXPECT_FALSE(gui->IsWindowShown("a"));
  EXPECT_TRUE(gui->IsWindowShown("b"));
  EXPECT_EQ(gui->GetActiveCount(), 0);
  // After the hide, closing a by ID returns 1 just as closing the unknown ID 77 did.
  EXPECT_EQ(gui->CloseWindow(1), 1);
}

// Each case rebuilds the fixture so lower is ID 1 and upper is ID 2; the key goes to upper first,
// then to lower unless something stops it.
TEST_F(GuiTest, RoutingWalksFromTheTopAndModalWindowsEndIt) {
  struct Case {
    const char* what;
    bool lowerActive, upperActive, upperModal, upperTakes;
    bool taken;
    std::vector<unsigned> reached;  // windows that got the key, in order
  };
  // The two modal cases differ in what upper sees: an inactive modal window gets no call yet still
  // takes the key, while an active one gets its call and then takes it anyway.
  const Case cases[] = {
      {"upper active, lower not", false, true, false, false, false, {2}},
      {"both active, upper passes", true, true, false, false, false, {2, 1}},
      {"upper takes", true, true, false, true, true, {2}},
      {"inactive modal swallows", true, false, true, false, true, {}},
      {"active modal swallows after its call", true, true, true, false, true, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // TearDown then SetUp resets the GUI and the log between cases, so IDs and stacking start
    // fresh.
    TearDown();
    SetUp();
    MakeWindow("lower", c.lowerActive);
    MakeWindow("upper", c.upperActive, c.upperModal, c.upperTakes);
    gui->ShowWindow("lower");
    gui->ShowWindow("upper");
    log.clear();
    // The return value says whether any window or a modal barrier took the key; reached lists the
    // windows in the order they got it.
    EXPECT_EQ(gui->OnKeyDown(0x1E), c.taken);
    std::vector<unsigned> reached;
    for (const WndMsg& m : Inputs()) reached.push_back(m.window);
    EXPECT_EQ(reached, c.reached);
    for (const WndMsg& m : Inputs()) EXPECT_EQ(m, (WndMsg{m.window, vek::e_wndKeyDown, 0x1E, 0}));
  }
}

// A window that answers one kind of input by switching windows (it shows `target`, as a menu
// that goes back to the one below it does, or with no target hides itself, as a window that
// is not ready does on Escape) and reports the input as not taken.
class SwitchingFunction : public RecordingFunction {
 public:
  // Records like its base, then for one message code either shows m_Target or, with an empty
  // target, hides its own window.
  SwitchingFunction(std::vector<WndMsg>* log, vek::u32 message, std::string target)
      : RecordingFunction(log), m_Message(message), m_Target(std::move(target)) {}
  int Call(vek::cWindow* w, vek::u32 m, vek::u32 p1, vek::u32 p2) override {
    const int result = RecordingFunction::Call(w, m, p1, p2);
    // Switches only once armed and only if the window still has a GUI; the test arms it after both
    // windows are shown, so the setup calls never trigger a switch.
    if (m == m_Message && m_bArmed && w->GetGUI()) {
      if (m_Target.empty())
        w->GetGUI()->HideWindow(w->GetName());
      else
        w->GetGUI()->ShowWindow(m_Target);
    }
    // Returns the recorded result unchanged, so any taken value in the cases comes from the GUI
    // and not from this function.
    return result;
  }
  bool m_bArmed = false;

 private:
  vek::u32 m_Message;
  std::string m_Target;
};

// Only an Escape whose handler brings another window up stops routing; an Escape that merely hides
// its own window, and every other kind of input, still reaches the lower window.
TEST_F(GuiTest, AnEscapeThatBringsAWindowUpGoesNoFurtherOtherInputNeedsAResultOfOne) {
  struct Case {
    const char* what;
    const char* target;  // shown by the upper window; empty: it hides itself
    int event;           // 0 Escape, 1 Enter, 2 character, 3 button, 4 mouse move
    bool taken;
    std::vector<unsigned> reached;
  };
  const Case cases[] = {
      {"Escape brings the lower window back", "lower", 0, true, {2}},
      {"Escape that only hides its window goes on below", "", 0, false, {2, 1}},
      {"another key", "lower", 1, false, {2, 1}},
      {"character", "lower", 2, false, {2, 1}},
      {"button", "lower", 3, false, {2, 1}},
      {"mouse move", "", 4, false, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    MakeWindow("lower", true);
    const vek::u32 codes[] = {vek::e_wndKeyDown, vek::e_wndKeyDown, vek::e_wndChar, vek::e_wndLButtonDown,
                              vek::e_wndMouseMove};
    auto* switching = new SwitchingFunction(&log, codes[c.event], c.target);
    auto* upper = new vek::cWindow(gui, switching);
    upper->SetName("upper");
    upper->SetActive(true);
    gui->ShowWindow("lower");
    gui->ShowWindow("upper");
    // Armed after both ShowWindow calls so the show and activate traffic during setup cannot fire
    // a switch.
    switching->m_bArmed = true;
    log.clear();
    bool taken = false;
    switch (c.event) {
      case 0: taken = gui->OnKeyDown(1); break;
      case 1: taken = gui->OnKeyDown(28); break;
      case 2: taken = gui->OnChar('a'); break;
      case 3: taken = gui->OnMouseButton(false, 0, 5, 5); break;
      default: taken = gui->OnMouseMove(5, 5); break;
    }
    EXPECT_EQ(taken, c.taken);
    std::vector<unsigned> reached;
    for (const WndMsg& m : Only(codes[c.event])) reached.push_back(m.window);
    EXPECT_EQ(reached, c.reached);
  }
  // A window that only looks at the key still passes it on (no switch, no action).
  TearDown();
  SetUp();
  MakeWindow("lower", true);
  MakeWindow("upper", true);
  gui->ShowWindow("lower");
  gui->ShowWindow("upper");
  log.clear();
  // Without any switch the Escape reaches both windows and is reported as not taken.
  EXPECT_FALSE(gui->OnKeyDown(1));
  EXPECT_EQ(Inputs().size(), 2u);
}

// Left press and release, right press and release, and middle press and release map to the codes
// in the table; the middle button maps to code 0 for both press and release.
TEST_F(GuiTest, ButtonsMapToMessageCodesAndMiddleButtonsAreSwallowedByModalWindows) {
  MakeWindow("w", true);
  gui->ShowWindow("w");
  struct Case {
    bool released;
    int button;
    vek::u32 code;
  };
  const Case cases[] = {{false, 0, 6}, {true, 0, 7}, {false, 1, 17}, {true, 1, 18}, {false, 2, 0}, {true, 2, 0}};
  for (const Case& c : cases) {
    log.clear();
    EXPECT_FALSE(gui->OnMouseButton(c.released, c.button, 10, 758));
    ASSERT_EQ(Inputs().size(), 1u);
    // The packed position shows the y flip: a client y of 758 arrives as GUI y 10, while x stays
    // 10.
    EXPECT_EQ(Inputs()[0], (WndMsg{1, c.code, 0, vek::PackPosition(10, 10)}));
  }
  MakeWindow("modal", false, true);
  gui->ShowWindow("modal");
  log.clear();
  // An inactive modal window on top takes the middle button without any window receiving a
  // message.
  EXPECT_TRUE(gui->OnMouseButton(false, 2, 0, 0));
  EXPECT_TRUE(Inputs().empty());
}

// IDs are base 1, m1 2 and m2 3; each modal show deactivates only the window directly below it.
TEST_F(GuiTest, ModalWindowsDeactivateBelowAndNestedCloseReactivatesOnlyFromTheTop) {
  MakeWindow("base", true);
  MakeWindow("m1", true, true);
  MakeWindow("m2", true, true);
  gui->ShowWindow("base");
  log.clear();
  gui->ShowWindow("m1");
  EXPECT_EQ(Only(vek::e_wndDeactivate), (std::vector<WndMsg>{{1, 16, 0, 0}}));
  log.clear();
  // Showing m2 deactivates m1 (ID 2) and stops there, so base gets no second deactivate.
  gui->ShowWindow("m2");  // the walk stops after the first modal window
  EXPECT_EQ(Only(vek::e_wndDeactivate), (std::vector<WndMsg>{{2, 16, 0, 0}}));
  log.clear();
  // Closing m1 while m2 is still above it only deactivates m1; nothing below is re-activated
  // because the top is still modal.
  EXPECT_EQ(gui->CloseWindow(2), 0);  // m1 lies under m2: nothing is re-activated
  EXPECT_TRUE(Only(vek::e_wndActivate).empty());
  EXPECT_EQ(Only(vek::e_wndDeactivate), (std::vector<WndMsg>{{2, 16, 0, 0}}));
  log.clear();
  // Once the top modal window goes, base (ID 1) gets the activate code 15 and the active count is
  // back to 1.
  EXPECT_EQ(gui->CloseWindow(3), 0);
  EXPECT_EQ(Only(vek::e_wndActivate), (std::vector<WndMsg>{{1, 15, 0, 0}}));
  EXPECT_EQ(gui->GetActiveCount(), 1);
}

// Posts a follow-up to itself while the GUI delivers.
class ChainFunction : public RecordingFunction {
 public:
  using RecordingFunction::RecordingFunction;
  // Posts a follow-up to its own ID before recording, so a 1000 with p1 5 produces a 1001 with p1
  // 6.
  int Call(vek::cWindow* w, vek::u32 m, vek::u32 p1, vek::u32 p2) override {
    if (m == 1000) w->GetGUI()->PostMessage(w->GetID(), 1001, p1 + 1, 0);
    return RecordingFunction::Call(w, m, p1, p2);
  }
};

// A message posted while the queue is being delivered is still delivered in the same Update; a
// timer only fires on the next step.
TEST_F(GuiTest, PostedMessagesArriveInTheSameUpdateAndTimersOneStepLater) {
  auto* w = new vek::cWindow(gui, new ChainFunction(&log));
  w->SetName("w");
  MakeWindow("hidden", true);
  gui->ShowWindow("w");
  log.clear();
  gui->PostMessage(1, 1000, 5, 0);
  gui->PostMessage(99, 1000, 0, 0);  // outside the table: dropped
  gui->Update(vek::kFixedStep);
  EXPECT_EQ(log, (std::vector<WndMsg>{{1, 1000, 5, 0}, {1, 1001, 6, 0}}));
  // The one entry left queued is the shown window's timer; the unshown window named hidden adds
  // none, and the message to ID 99 was dropped.
  EXPECT_EQ(gui->GetQueuedCount(), 1u);  // the timer of the shown window only
  log.clear();
  gui->Update(vek::kFixedStep);
  EXPECT_EQ(log, (std::vector<WndMsg>{{1, vek::e_wndTimer, 33, 0}}));
  // The timer's first parameter is 33, and ParamToTime turns it back into 0.033 seconds.
  EXPECT_FLOAT_EQ(vek::cGUI::ParamToTime(33), 0.033f);
}

// The expected values fit a 1024 x 768 GUI space: x = cx * 1024 / clientW truncated, and y = 768
// minus cy * 768 / clientH truncated. For 800 x 600 at (799, 599), x is 1022 and y is 768 - 766 =
// 2. At (-8, 700), x is -10 and y is 768 - 896 = -128.
TEST_F(GuiTest, ClientPointsBecomeGuiPointsWithYUp) {
  struct Case {
    int clientW, clientH, cx, cy, x, y;
  };
  const Case cases[] = {
      {1024, 768, 0, 0, 0, 768},   {1024, 768, 1023, 767, 1023, 1}, {800, 600, 400, 300, 512, 384},
      {800, 600, 799, 599, 1022, 2}, {2048, 1536, 1, 1, 0, 768},       {800, 600, -8, 700, -10, -128},
      {0, 0, 100, 100, 100, 668},  // before the first resize the GUI size stands in
  };
  for (const Case& c : cases) {
    gui->SetScreenRect(0, 0, c.clientW, c.clientH);
    int x = -1, y = -1;
    gui->ClientToGUI(c.cx, c.cy, &x, &y);
    EXPECT_EQ(x, c.x) << c.clientW << "x" << c.clientH << " " << c.cx << "," << c.cy;
    EXPECT_EQ(y, c.y) << c.clientW << "x" << c.clientH << " " << c.cx << "," << c.cy;
  }
}

// The cursor moves only on mouse moves, and only once some shown window is active; the move to
// (100, 100) lands at GUI (100, 668).
TEST_F(GuiTest, CursorFollowsOnlyWhileAnActiveWindowIsShown) {
  vek::cCursor* cursor = gui->GetCursor();
  gui->OnMouseMove(100, 100);
  EXPECT_FLOAT_EQ(cursor->GetX(), 0.0f);  // no active window: not moved
  MakeWindow("inactive", false);
  gui->ShowWindow("inactive");
  gui->OnMouseMove(100, 100);
  EXPECT_FLOAT_EQ(cursor->GetX(), 0.0f);
  MakeWindow("w", true);
  gui->ShowWindow("w");
  gui->OnMouseMove(100, 100);
  EXPECT_FLOAT_EQ(cursor->GetX(), 100.0f);
  EXPECT_FLOAT_EQ(cursor->GetY(), 668.0f);
  gui->OnMouseButton(false, 0, 300, 300);  // buttons do not move it
  EXPECT_FLOAT_EQ(cursor->GetX(), 100.0f);
}

TEST_F(GuiTest, CursorFramesAndHotSpot) {
  vek::cCursor cursor(gui);
  EXPECT_EQ(cursor.GetSize(), vek::vec2(64.0f, 64.0f));
  // Asks for 2 rows by 4 columns, so each frame is 0.25 wide and 0.5 high; an unknown texture name
  // falls back to entry 0.
  cursor.Set("no_such_texture", vek::vec2(32.0f, 64.0f), vek::cAlign::Left | vek::cAlign::Top, 2, 4);
  EXPECT_EQ(cursor.GetTexture(), 0u);  // the default entry
  struct Frame {
    float u, v;
  };
  // Row by row from the top-left cell, 30 frames per second.
  const Frame frames[] = {{0.0f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f},
                          {0.0f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.0f}, {0.0f, 0.5f}};
  // Each step just over 1/30 s advances one frame across the top row (v 0.5), then across the
  // bottom row (v 0). After eight frames it wraps back to (0, 0.5).
  for (const Frame& f : frames) {
    const vek::rectf uv = cursor.GetUVRect();
    EXPECT_FLOAT_EQ(uv.x, f.u);
    EXPECT_FLOAT_EQ(uv.y, f.v);
    EXPECT_FLOAT_EQ(uv.w, 0.25f);
    EXPECT_FLOAT_EQ(uv.h, 0.5f);
    cursor.Update(1.0f / 30.0f + 1e-4f);
  }
  cursor.SetPos(100.0f, 200.0f);
  // With y up, Left | Top puts the 32 x 64 cursor below and right of its position: x stays 100 and
  // y is 200 - 64 = 136.
  const vek::rectf hang = cursor.GetScreenRect();  // Left | Top hangs down and right
  EXPECT_EQ(hang.x, 100.0f);
  EXPECT_EQ(hang.y, 136.0f);
  cursor.Set("x", vek::vec2(32.0f, 64.0f), vek::cAlign::Center | vek::cAlign::Middle, 1, 1);
  const vek::rectf centred = cursor.GetScreenRect();
  // Center | Middle subtracts half the size: 100 - 16 = 84 and 200 - 32 = 168.
  EXPECT_EQ(centred.x, 84.0f);
  EXPECT_EQ(centred.y, 168.0f);
  EXPECT_FLOAT_EQ(cursor.GetUVRect().w, 1.0f);  // a 1 x 1 grid uses the whole texture
  cursor.Set("x", vek::vec2(8.0f, 8.0f), vek::cAlign::Right | vek::cAlign::Center, 0, 0);  // empty grid
  EXPECT_FLOAT_EQ(cursor.GetUVRect().w, 1.0f);
  // With an 8-wide cursor, Right gives 100 - 8 = 92, so Right takes precedence over Center, and a
  // 0 x 0 grid still spans the whole texture.
  EXPECT_EQ(cursor.GetScreenRect().x, 92.0f);  // Right wins over Center
}

TEST_F(GuiTest, AlignRectPlacesByFlags) {
  const vek::rectf outer{10.0f, 20.0f, 100.0f, 50.0f};
  struct Case {
    int flags;
    float x, y;
  };
  // For a 20 x 10 rect inside (10, 20, 100, 50): Center gives x = 10 + 80 / 2 = 50, Right gives 10
  // + 80 = 90, Top gives y = 20 + 40 = 60 and Middle gives 20 + 20 = 40. Top | Middle gives 60, so
  // Top takes precedence over Middle.
  const Case cases[] = {{0, 10, 20},   {vek::cAlign::Center, 50, 20}, {vek::cAlign::Right | vek::cAlign::Center, 90, 20},
                        {vek::cAlign::Top, 10, 60}, {vek::cAlign::Middle, 10, 40},
                        {vek::cAlign::Top | vek::cAlign::Middle, 10, 60}};
  for (const Case& c : cases) {
    vek::rectf inner{0.0f, 0.0f, 20.0f, 10.0f};
    vek::AlignRect(outer, inner, c.flags);
    EXPECT_FLOAT_EQ(inner.x, c.x) << c.flags;
    EXPECT_FLOAT_EQ(inner.y, c.y) << c.flags;
  }
}

// Checks the console dump row for each window, including its controls, and the closing count line,
// where the total of 3 includes the control.
TEST_F(GuiTest, DumpListsTheWindowTable) {
  vek::cWindow* w = MakeWindow("options", true, true);
  new vektest::RecordingCtrl("ok", w, nullptr);
  MakeWindow("hidden", false);
  gui->ShowWindow("options");
  vek::DumpGUI();
  // The console holds the plain lines.
  std::string log;
  for (const std::string& line : vek::GetConsole()->GetLines()) log += line + "\n";
  EXPECT_NE(log.find("  |  1 |                  options |  1 | 1 | 1 | + | cCtrl(unnamed), cImageCtrl(ok), "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  |  2 |                   hidden |  2 | 0 | 0 |   | "), std::string::npos);
  EXPECT_NE(log.find("   Total Count: 3, Visible Count: 1."), std::string::npos);
}

TEST_F(GuiTest, DeletedWindowsAndWidgetsLeaveNothingBehind) {
  vek::cWindow* w = MakeWindow("gone", true);
  gui->ShowWindow("gone");
  gui->PostMessage(w->GetID(), 1000, 0, 0);
  // Deleting the window unregisters it: it leaves the shown list and the active count, its ID and
  // name stop resolving, and its posted message is dropped by the next Update.
  delete w;  // its slot stays empty; queued messages for it are dropped
  EXPECT_EQ(gui->GetActiveCount(), 0);
  EXPECT_TRUE(gui->GetShownList().empty());
  EXPECT_EQ(gui->GetWindowById(1), nullptr);
  EXPECT_EQ(gui->FindWindow("gone"), 0u);
  gui->Update(vek::kFixedStep);
  // SendMessage to the emptied slot returns 0.
  EXPECT_EQ(gui->SendMessage(1, 5, 0, 0), 0);

  // A widget deleted before shut-down leaves the list and the focus.
  auto* widget = new vek::cWidget("menu");
  game->SetFocusWidget("menu");
  delete widget;
  // Deleting the focused widget clears the game's focus and widget list, and the following Frame
  // call must run with neither.
  EXPECT_EQ(game->GetFocusWidget(), nullptr);
  EXPECT_TRUE(game->GetWidgets().empty());
  game->Frame();
}

// A window function that paints the default way and says whether the window is drawn as its
// controls are (a fading window is not).
class PlainFunction : public vek::cWindowFunction {
 public:
  // Holds only the answer to PaintsControlsAsTheyAre; everything else uses the base window
  // function.
  explicit PlainFunction(bool asTheyAre) : m_AsTheyAre(asTheyAre) {}
  bool PaintsControlsAsTheyAre(const vek::cWindow*) const override { return m_AsTheyAre; }

 private:
  bool m_AsTheyAre;
};

// Only opaque parts of controls in windows drawn as their controls are become covers; each cover
// keeps its window's stacking layer.
TEST_F(GuiTest, WindowsCoverWhatIsDrawnBeforeThemWhereTheirControlsAreSolid) {
  // "solid": opaque; "rimmed": a clear 32-pixel rim round an opaque 32 x 32 middle.
  vek::cImage solid(vek::e_PixARGB, 96, 96, 1), rimmed(vek::e_PixARGB, 96, 96, 1);
  std::memset(solid.GetLevel(0), 255, solid.GetLevelSize(0));
  std::memset(rimmed.GetLevel(0), 0, rimmed.GetLevelSize(0));
  for (int y = 31; y <= 64; ++y)
    for (int x = 31; x <= 64; ++x) rimmed.GetLevel(0)[(y * 96 + x) * 4 + 3] = 255;
  new vek::cTexture("solid", false, std::move(solid));
  new vek::cTexture("rimmed", false, std::move(rimmed));
  auto window = [&](const char* name, bool asTheyAre) {
    auto* w = new vek::cWindow(gui, new PlainFunction(asTheyAre));
    w->SetName(name);
    gui->ShowWindow(name);
    return w;
  };
  auto frame = [](vek::cWindow* w, const char* texture, vek::rectf r, bool inner = true) {
    auto* f = new vek::cFrameCtrl("frame", w);
    f->SetTexture(texture);
    f->SetPos(r.x, r.y, 0);
    f->SetSize(r.w, r.h, 0);
    f->SetSize(20, 10, vek::cCtrl::e_frmBorder);
    f->SetUVSize(1.0f / 3, 1.0f / 3, vek::cCtrl::e_frmBorder);
    f->DrawInnerRect(inner);
    return f;
  };
  auto image = [](vek::cWindow* w, const char* texture, vek::rectf r) {
    auto* i = new vek::cImageCtrl("image", w);
    i->SetTexture(texture);
    i->SetPos(r.x, r.y, 0);
    i->SetSize(r.w, r.h, 0);
    return i;
  };
  // Bottom to top: what each window's controls cover, if anything.
  vek::cWindow* board = window("board", true);
  // Its 20 x 10 border leaves an inner area of (120, 110, 260, 180) that samples the opaque middle
  // of the rimmed texture, so it becomes the first cover.
  frame(board, "rimmed", {100, 100, 300, 200});   // the middle: solid
  image(board, "rimmed", {0, 0, 50, 50});         // reaches the clear rim
  vek::cWindow* fading = window("fading", false);
  frame(fading, "solid", {0, 0, 100, 100});       // tinted and scaled while it fades
  vek::cWindow* top = window("top", true);
  image(top, "solid", {500, 400, 60, 40});
  frame(top, "solid", {0, 0, 100, 100}, false);   // no centre drawn
  frame(top, "solid", {600, 0, 100, 100})->DisableState(vek::cCtrl::e_Visibility);
  vek::cQuadBatch* batch = game->GetQuadBatch();
  ASSERT_NE(batch, nullptr);
  gui->PrepareCovers();
  // The clear-rim image, the whole fading window, the frame drawn without a centre and the hidden
  // frame give no cover, which leaves two.
  ASSERT_EQ(batch->m_Covers.size(), 2u);
  const vek::rectf middle = batch->m_Covers[0].area;
  EXPECT_EQ(batch->m_Covers[0].layer, 0);
  EXPECT_FLOAT_EQ(middle.x, 120.0f);
  EXPECT_FLOAT_EQ(middle.y, 110.0f);
  EXPECT_FLOAT_EQ(middle.w, 260.0f);
  EXPECT_FLOAT_EQ(middle.h, 180.0f);
  // Layer 2 is the top window, third in the stack, whose solid image at x 500 is the second cover.
  EXPECT_EQ(batch->m_Covers[1].layer, 2);
  EXPECT_FLOAT_EQ(batch->m_Covers[1].area.x, 500.0f);
  // Layer -1 means the next thing drawn lies under every window, so all covers may hide it.
  EXPECT_EQ(batch->m_Layer, -1);  // the picture drawn next is under every window
  // Drawing the windows ends the covers: what is drawn after them is drawn whole.
  gui->Draw();
  // Draw clears the covers, so whatever is drawn after the windows is not culled by them.
  EXPECT_TRUE(batch->m_Covers.empty());
}

}  // namespace
