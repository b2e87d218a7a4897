/*
 * Window functions for the title menu and the in-game escape menu, with game-specific subclasses
 * layered on each. Every Call passes messages through a switch only once IsReady holds, then hands
 * them on: the base classes to HandleMessage, the subclasses to their base class's Call. cMainWF
 * writes the player's name into the profile label and switches windows on button clicks. cMainGDWF
 * also prepares the island on show, lets the start button open either the comics or the island,
 * and asks before quitting. cEscapeWF calls TakeIfClear on its pause on show; cEscapeGDWF releases
 * it on hide and adjusts its buttons depending on whether the island map is the screen.
 */
#include "game/windows/menu_wf.h"

#include <algorithm>

#include "engine/app/game.h"
#include "engine/gui/ctrl.h"
#include "engine/gui/gui.h"
#include "engine/gui/label_ctrl.h"
#include "engine/gui/widget.h"
#include "game/app/level_table.h"
#include "game/app/window_host.h"
#include "game/windows/controls/button_ctrl.h"
#include "platform/window.h"

using vek::u32;

namespace {

// Question icon, "Yes" and "No".
constexpr int kIconQuestion = 3;
constexpr int kButtonsYesNo = 2;

// Does nothing without a window host; otherwise shows a Yes/No question with the host's text for
// textKey, carrying `command` to ShowMessageBox.
void Ask(const char* textKey, const char* command) {
  if (cWindowHost* host = GetWindowHost()) ShowMessageBox(kIconQuestion, kButtonsYesNo, host->GetText(textKey), command);
}

// The mode is passed through unchanged: the main menu opens windows with 1, while the escape menu
// and resume use 2.
void Switch(const vek::string& name, int mode) {
  if (cWindowHost* host = GetWindowHost()) host->SwitchWindow(name, mode);
}

// Gives an empty name when no game exists, so callers comparing it to a widget name get no match.
vek::string FocusName() { return vek::g_pGame ? vek::g_pGame->GetFocusWidgetName() : vek::string(); }

// The island map is the screen, and no level has been started from it.
bool OnTheIsland() {
  cWindowHost* host = GetWindowHost();
  // Without a host this is false even when the island widget has focus.
  return FocusName() == "island" && host && host->GetIslandMode() != 2;
}

}  // namespace

// Returns true whenever a widget of that name exists, setting focus only if it is not already
// focused; returns false with no game or no widget of that name.
bool FocusWidgetIfPresent(const vek::string& name) {
  if (!vek::g_pGame) return false;
  for (vek::cWidget* w : vek::g_pGame->GetWidgets()) {
    if (w && w->GetName() == name) {
      if (vek::g_pGame->GetFocusWidgetName() != name) vek::g_pGame->SetFocusWidget(name);
      return true;
    }
  }
  return false;
}

// ---- cMainWF ----

int cMainWF::Call(vek::cWindow* window, u32 message, u32 p1, u32 p2) {
  // Before IsReady, every message skips the switch and goes straight to HandleMessage.
  if (!IsReady()) return HandleMessage(window, message, p1, p2);
  switch (message) {
    case vek::e_wndAfterCreate:
      m_pProfile = GetControlAs<vek::cLabelCtrl>(window, "lbProfile");
      if (!m_pProfile) return ReportError(window, "lbProfile or btProfile not found");
      // The label's layout text is kept as the template; each activation substitutes the current
      // player's name into it.
      m_Format = m_pProfile->GetText();
      break;
    case vek::e_wndActivate: {
      cWindowHost* host = GetWindowHost();
      const vek::string name = host ? host->GetPlayerName() : vek::string();
      // With no player name, btProfile is notified instead, so its click below leads to profile
      // selection.
      if (name.empty())
        NotifyControl(window, "btProfile");
      else
        m_pProfile->SetText(SubstituteText(m_Format, name));
      break;
    }
    case vek::e_wndKeyDown:
      // Escape goes through btExit, so in cMainGDWF it reaches the exit question rather than
      // quitting at once.
      if (p1 == kKeyEscape) NotifyControl(window, "btExit");
      break;
    case vek::e_ntfButtonClick:
      if (IsControl(window, p2, "btProfile"))
        Switch("profile_select", 1);
      else if (IsControl(window, p2, "btOptions"))
        Switch("options", 1);
      else if (IsControl(window, p2, "btHighscores"))
        Switch("highscores", 1);
      else if (IsControl(window, p2, "btHelp"))
        Switch("help", 1);
      else if (IsControl(window, p2, "btExit"))
        plat::GetWindow().PostQuit(0);
      break;
    default:
      break;
  }
  // Every message, handled or not, also reaches HandleMessage.
  return HandleMessage(window, message, p1, p2);
}

// ---- cEscapeWF ----

int cEscapeWF::Call(vek::cWindow* window, u32 message, u32 p1, u32 p2) {
  if (!IsReady()) return HandleMessage(window, message, p1, p2);
  switch (message) {
    case vek::e_wndShow:
      m_Pause.TakeIfClear();
      break;
    case vek::e_wndKeyDown:
      if (p1 == kKeyEscape) NotifyControl(window, "btResume");
      break;
    // A right click resumes just as Escape does.
    case vek::e_wndRButtonDown:
      NotifyControl(window, "btResume");
      break;
    case vek::e_ntfButtonClick:
      if (IsControl(window, p2, "btOptions"))
        Switch("options", 2);
      else if (IsControl(window, p2, "btExit"))
        plat::GetWindow().PostQuit(0);
      break;
    default:
      break;
  }
  return HandleMessage(window, message, p1, p2);
}

// ---- cMainGDWF ----

int cMainGDWF::Call(vek::cWindow* window, u32 message, u32 p1, u32 p2) {
  // The cMainWF switch still runs for every message except a btExit click, because this method
  // ends by calling it.
  if (!IsReady()) return cMainWF::Call(window, message, p1, p2);
  cWindowHost* host = GetWindowHost();
  if (message == vek::e_wndShow && host) {
    host->ShowIsland(0);
    FocusWidgetIfPresent("island");
    const cPlayer* player = host->Players().GetCurrent();
    // A player who has won every level is told the game is complete.
    if (vek::cCtrl* complete = GetControlByName(window, "lbComplete")) {
      if (player && player->levelProgress >= kLevelCount)
        complete->EnableState(vek::cCtrl::e_Visibility);
      else
        complete->DisableState(vek::cCtrl::e_Visibility);
    }
    // m_bFirstShowing is cleared only after a scroll, so a show with the island not ready, or with
    // no places, retries on the next show. Example: progress 3 with 10 places gives place 3;
    // progress 12 gives 9; with 0 places, min gives -1 and the scroll is skipped.
    if (m_bFirstShowing && player && host->IsIslandReady()) {
      // With every level done the backdrop looks at the last place, where the statue stands.
      const int place = std::min(player->levelProgress, host->GetIslandPlaceCount() - 1);
      if (place >= 0) {
        host->ScrollIslandToPlace(place);
        m_bFirstShowing = false;
      }
    }
  } else if (message == vek::e_ntfButtonClick && IsControl(window, p2, "btStart") && host) {
    if (const cPlayer* player = host->Players().GetCurrent()) {
      // A new player with no progress and no selected level goes to the comics; anyone else sees
      // the island, and is also asked about continuing when a level is selected.
      if (player->levelProgress == 0 && player->selectedLevel < 0) {
        host->HideAllWindows();
        host->StartComics(0);
      } else {
        host->ShowIsland(1);
        if (player->selectedLevel >= 0) Ask("MessageContinueLast", "continue_last");
      }
    }
  } else if (message == vek::e_ntfButtonClick && IsControl(window, p2, "btExit")) {
    // Asks first: the base's immediate quit is passed over.
    Ask("ConfirmExitGame", "exit_game");
    // Returning here skips cMainWF::Call, whose btExit branch would post the quit.
    return HandleMessage(window, message, p1, p2);
  }
  return cMainWF::Call(window, message, p1, p2);
}

// ---- cEscapeGDWF ----

int cEscapeGDWF::Call(vek::cWindow* window, u32 message, u32 p1, u32 p2) {
  if (!IsReady()) return cEscapeWF::Call(window, message, p1, p2);
  cWindowHost* host = GetWindowHost();
  switch (message) {
    case vek::e_wndAfterCreate:
      // May stay null; every later use of m_pRestart checks it.
      m_pRestart = GetControlByName(window, "btRestart");
      break;
    case vek::e_wndShow:
      if (m_pRestart) {
        // The disabled state is set on the island, where no level has been started, and cleared
        // everywhere else.
        if (OnTheIsland())
          m_pRestart->EnableState(vek::cCtrl::e_Disabled);
        else
          m_pRestart->DisableState(vek::cCtrl::e_Disabled);
      }
      // On the island the end button leads to the main menu and says so.
      if (auto* end = GetControlAs<cButtonCtrl>(window, "btEnd"); end && host)
        end->SetText(host->GetText(OnTheIsland() ? "MenuToMainMenu" : "MenuEndLevel"));
      break;
    case vek::e_wndHide:
      // Releases the pause that the base class took on show.
      m_Pause.Release();
      break;
    case vek::e_ntfButtonClick:
      if (IsControl(window, p2, "btResume")) {
        // Resume hides this window first, then switches to the focused widget's window (when there
        // is one) and to "score", both in mode 2.
        if (window && window->GetGUI()) window->GetGUI()->HideWindow(window->GetName());
        const vek::string focus = FocusName();
        if (!focus.empty()) Switch(focus, 2);
        Switch("score", 2);
      } else if (IsControl(window, p2, "btRestart")) {
        Ask("MessageRestartLevel", "restart_level");
      } else if (IsControl(window, p2, "btEnd")) {
        // On the island btEnd opens the main menu directly; during a level it asks first.
        if (OnTheIsland())
          Switch("main", 1);
        else
          Ask("MessageExitLevel", "exit_level");
      }
      break;
    default:
      break;
  }
  // The base call still runs afterwards, so on show its TakeIfClear follows the button updates
  // above.
  return cEscapeWF::Call(window, message, p1, p2);
}
