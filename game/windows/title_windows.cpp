/*
 * Builds the title windows and holds the shared window builder. For each window, CreateGameWindow
 * attaches the window function, runs the window's layout script and sends e_wndAfterCreate. The
 * menu look runs first and the message box is built next, registered with the host, before the
 * other menus.
 */
#include "game/windows/title_windows.h"

#include "engine/files/filename.h"
#include "engine/app/game.h"
#include "engine/core/log.h"
#include "engine/script/script.h"
#include "engine/gui/gui.h"
#include "engine/gui/window.h"
#include "game/app/window_host.h"
#include "game/windows/menu_wf.h"
#include "game/windows/message_box_wf.h"
#include "game/windows/options_wf.h"
#include "game/windows/profile_wf.h"

vek::cWindow* CreateGameWindow(const vek::string& name, vek::cWindowFunction* function) {
  vek::cGUI* gui = vek::g_pGame ? vek::g_pGame->GetGUI() : nullptr;
  if (!gui) {
    // The function is owned here: without a GUI it is deleted and null is returned.
    delete function;
    return nullptr;
  }
  auto* window = new vek::cWindow(gui, function);
  window->SetName(name);
  if (vek::cScript* script = vek::GetScript()) {
    // A file without its own FillWindow must not run the previous file's.
    script->DoString("FillWindow = nil", "=CreateGameWindow");
    // A missing or failing layout only logs a warning; the window still exists and still gets
    // e_wndAfterCreate.
    if (!script->LoadFile(vek::filename("{StaticPath}/gui/" + name + ".lua")) ||
        !script->DoString("if FillWindow then FillWindow(theGUI:GetWindow('" + name + "')) end", "=CreateGameWindow"))
      vek::LogWarning("CreateGameWindow", "window '%s' has no working layout file\n", name);
  }
  // Sent after the layout script, so the controls it made exist when the window function looks
  // them up.
  gui->SendMessage(window->GetID(), vek::e_wndAfterCreate, 0, 0);
  return window;
}

void LoadMenuLook() {
  if (vek::cScript* script = vek::GetScript(); !script || !script->LoadFile(vek::filename("{StaticPath}/gui/menu_look.lua")))
    vek::LogWarning("CreateTitleWindows", "no menu look: '{StaticPath}/gui/menu_look.lua' did not run\n");
}

vek::cWindowFunction* MakeTitleWindowFunction(const vek::string& name) {
  if (name == "messagebox") return new cMessageBoxWF();
  if (name == "main") return new cMainGDWF();
  if (name == "escape") return new cEscapeGDWF();
  if (name == "profile_select") return new cProfileSelectWF();
  if (name == "options") return new cOptionsGDWF();
  if (name == "profile_add") return new cProfileAddWF();
  return nullptr;
}

void CreateTitleWindows(cWindowHost* host) {
  // The menus' shared look (MenuLook) comes first.
  LoadMenuLook();
  auto* box = new cMessageBoxWF();
  // Registered only when the window was created and a host was given; if creation fails, the box
  // was already deleted by CreateGameWindow.
  if (CreateGameWindow("messagebox", box) && host) host->SetMessageBox(box);
  for (const char* name : {"main", "escape", "profile_select", "options", "profile_add"})
    CreateGameWindow(name, MakeTitleWindowFunction(name));
}
