/*
 * Builds a bar of picture items, each standing for a ware sort, a catalogue building or an animal
 * kind, and leaves out the items the current player has not unlocked. cToolbarCtrl creates the
 * items, lays out the ones that fit from m_FirstVisible onward, and stretches an optional middle
 * decoration strip over the unlocked places, with the left and right decorations at its two ends.
 * cToolbarItemCtrl picks one of kPictures pictures from its state and draws a price through a
 * label that all items of the bar share. It also passes mouse enter and leave on to the owner
 * window. SetToolbarCatalogue must run before building items are added, and g_Strip keeps the
 * first middle strip's measures for every bar until ResetStripRecord.
 */
#include "game/windows/controls/toolbar_ctrl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/frame_ctrl.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_draw.h"
#include "engine/gui/window.h"
#include "game/app/player.h"
#include "game/app/rules_host.h"
#include "game/app/sprite.h"
#include "game/windows/controls/control_sound.h"
#include "game/world/ware_manager.h"

using vek::f32;
using vek::i32;
using vek::u32;

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr f32 kEpsilon = 1.1920929e-7f;

// Null until SetToolbarCatalogue runs; building items added before then get no building and draw
// nothing.
cBuildingCatalogue* g_pCatalogue = nullptr;

// The animal pictures: ostrich, goat, hive, peacock of "gui_plants", built on first use.
const std::vector<cSprite>& AnimalSprites() {
  // Filled only while empty, so the four lookups run on the first call; an animal item's kind
  // indexes this list in the order of the names.
  static std::vector<cSprite> sprites;
  if (sprites.empty())
    for (const char* area : {"ostrich", "goat", "hive", "peacock"}) {
      cSprite s;
      sprites.push_back(FindSprite(s, "gui_plants", area));
    }
  return sprites;
}

// Without a ware manager every name maps to kNoWare, so the grass and flowers checks match no real
// sort.
i32 WareIdOf(const char* name) { return g_pWareManager ? g_pWareManager->GetWareId(name) : kNoWare; }

// The player's unlock state; a game without a player has nothing unlocked.
i32 LastSort() { return CurrentPlayer() ? CurrentPlayer()->lastSort : -1; }
// -1 means no animal is unlocked; a value of k unlocks kinds 0 through k (see IsAvailable).
i32 AnimalKinds() { return CurrentPlayer() ? CurrentPlayer()->animalKinds : -1; }

// The middle strip's first rectangle and texture rectangle, shared by every tool bar.
struct cStripRecord {
  vek::rectf rect;
  vek::rectf uv;
};
// A width below kEpsilon means nothing is recorded yet; the first UpdateLayout that has a middle
// decoration fills it.
cStripRecord g_Strip;

// Controls that are neither images nor frames give an empty rectangle.
vek::rectf UVOf(const vek::cCtrl* c) {
  if (auto* image = dynamic_cast<const vek::cImageCtrl*>(c)) return image->GetUVRect();
  if (auto* frame = dynamic_cast<const vek::cFrameCtrl*>(c)) return frame->GetUVRect();
  return {};
}

}  // namespace

void SetToolbarCatalogue(cBuildingCatalogue* catalogue) { g_pCatalogue = catalogue; }

// One function-local instance that every animal item's price reads.
cAnimalPrices& ToolbarAnimalPrices() {
  static cAnimalPrices prices;
  return prices;
}

// ---- cToolbarItemCtrl ----

cToolbarItemCtrl::cToolbarItemCtrl(cToolbarCtrl* owner) : vek::cImageCtrl("", nullptr), m_pOwner(owner) {}

void cToolbarItemCtrl::SetSort(i32 ware) {
  // Points at the sort held by the ware manager; without a manager the item has no sort.
  m_pSort = g_pWareManager ? &g_pWareManager->GetSort(static_cast<u32>(ware)) : nullptr;
}

void cToolbarItemCtrl::SetBuilding(int index) {
  // A negative index or a missing catalogue leaves the item without a building.
  m_pBuilding = g_pCatalogue && index >= 0 ? g_pCatalogue->GetBuilding(index) : nullptr;
}

// A building comes first, then a sort, then an animal kind, and an item with none of these is
// always available. For example, with LastSort 3 an ordinary sort with id 5 is hidden, grass needs
// at least one unlocked animal kind, and flowers need AnimalKinds of 2 or more.
bool cToolbarItemCtrl::IsAvailable() const {
  if (m_pBuilding) return true;
  if (m_pSort) {
    const i32 s = m_pSort->GetId();
    const i32 grass = WareIdOf("grass"), flowers = WareIdOf("flowers");
    if (s != grass && s != flowers && s > LastSort()) return false;
    if (s == grass && AnimalKinds() == -1) return false;
    if (s != flowers) return true;
    return AnimalKinds() >= 2;
  }
  // With AnimalKinds 1, kinds 0 and 1 show and kind 2 stays hidden.
  if (m_AnimalKind >= 0) return m_AnimalKind <= AnimalKinds();
  return true;
}

int cToolbarItemCtrl::GetPictureIndex() const {
  // Disabled wins over pressed, and pressed wins over hovered, so the result stays in 0..3.
  if (GetState(e_Disabled)) return 3;
  if (m_bPressed) return 2;
  return m_bHovered ? 1 : 0;
}

vek::string cToolbarItemCtrl::GetPriceText() const {
  // A price of 150 gives "$150".
  if (m_pSort) return vek::string("$").append(std::to_string(m_pSort->GetPrice()));
  if (m_AnimalKind >= 0) return vek::string("$").append(std::to_string(GetAnimalPrice(ToolbarAnimalPrices(), m_AnimalKind)));
  return {};
}

void cToolbarItemCtrl::Draw() {
  // An unavailable item draws nothing at all, so its slot stays empty.
  if (!IsAvailable()) return;
  const int p = GetPictureIndex();
  if (m_pSort) {
    // Ware items share the owner's texture and keep one texture rectangle per picture state.
    vek::gui_draw::Quad(m_pOwner->GetTexture(), m_Rect, m_UV[p], kWhite);
  } else if (m_AnimalKind >= 0) {
    const auto& sprites = AnimalSprites();
    if (static_cast<size_t>(m_AnimalKind) < sprites.size()) {
      const cSprite& s = sprites[static_cast<size_t>(m_AnimalKind)];
      // Needs at least kPictures frames because p can reach 3.
      if (s.frames && s.frameCount >= static_cast<u32>(kPictures)) vek::gui_draw::Quad(s.texture, m_Rect, s.frames[p], kWhite);
    }
  } else {
    // A building item: its building's picture, no price.
    const cSprite* sprite = m_pBuilding ? m_pBuilding->GetFirstSprite() : nullptr;
    const int frame = m_pBuilding ? m_pBuilding->GetPictureIndex() : -1;
    // The frame comes from the building, not from p, so a building item looks the same whether
    // hovered or pressed.
    if (sprite && sprite->texture != 0 && sprite->frames && frame >= 0 && static_cast<u32>(frame) < sprite->frameCount)
      vek::gui_draw::Quad(sprite->texture, m_Rect, sprite->frames[frame], kWhite);
    return;
  }
  // The single label is moved and retexted for each item just before it is drawn, 26 units above
  // the item.
  vek::cLabelCtrl& price = m_pOwner->GetPriceLabel();
  price.SetText(GetPriceText());
  price.SetPos(m_Rect.x, m_Rect.y - 26.0f, 0);
  price.Draw();
}

void cToolbarItemCtrl::SendToOwnerWindow(u32 message) {
  vek::cWindow* window = m_pOwner->GetWindow();
  if (!window || !window->GetGUI()) return;
  // The owner's highlighted index goes as p1 and the toolbar's ID as p2.
  window->GetGUI()->SendMessage(window->GetID(), message, static_cast<u32>(m_pOwner->GetHighlight()), m_pOwner->GetID());
}

bool cToolbarItemCtrl::OnEvent(u32 code, u32 /*p1*/, u32 /*p2*/) {
  // An unavailable item swallows no event, and its pressed or hovered flags never change.
  if (!IsAvailable()) return false;
  switch (code) {
    case e_evLButtonDown:
      m_bPressed = true;
      break;
    case e_evLButtonUp:
      m_bPressed = false;
      break;
    case e_evMouseEnter:
      // A disabled item skips the sound and the hover picture but still tells the window the mouse
      // entered.
      if (!GetState(e_Disabled)) {
        PlayControlSound("mouse_in");
        m_bHovered = true;
      }
      SendToOwnerWindow(e_evMouseEnter);
      break;
    case e_evMouseLeave:
      m_bHovered = m_bPressed = false;
      SendToOwnerWindow(e_evMouseLeave);
      break;
    default:
      break;
  }
  // Only character events are reported as handled; mouse events go on to other handlers.
  return code == e_evChar;
}

// ---- cToolbarCtrl ----

cToolbarCtrl::cToolbarCtrl(const vek::string& name, vek::cWindow* window)
    : vek::cToolbarSysCtrl(name, window), m_Price("", nullptr) {
  // Alignment and font of the shared price label drawn above each item.
  m_Price.SetAlign(34);
  m_Price.SetFontPrt("header24x24");
}

void cToolbarCtrl::SetTexture(const vek::string& name) { m_Texture = vek::gui_draw::FindTexture(name); }

cToolbarItemCtrl* cToolbarCtrl::GetToolbarItem(unsigned index) const {
  return dynamic_cast<cToolbarItemCtrl*>(GetItem(index));
}

void cToolbarCtrl::AddWareItem(const vek::rectf uv[cToolbarItemCtrl::kPictures], i32 ware) {
  auto* item = new cToolbarItemCtrl(this);
  for (int i = 0; i < cToolbarItemCtrl::kPictures; ++i) item->m_UV[i] = uv[i];
  item->SetSort(ware);
  // The item goes at the end of the bar, and its ware id doubles as the item's value.
  AddItem(GetItemCount(), item, static_cast<u32>(ware));
}

void cToolbarCtrl::AddBuildingItem(int index) {
  auto* item = new cToolbarItemCtrl(this);
  item->SetBuilding(index);
  AddItem(GetItemCount(), item, static_cast<u32>(index));
}

void cToolbarCtrl::AddAnimalItem(i32 kind) {
  if (kind < 0) return;
  auto* item = new cToolbarItemCtrl(this);
  item->SetAnimalKind(kind);
  AddItem(GetItemCount(), item, static_cast<u32>(kind));
}

iCatalogueBuilding* cToolbarCtrl::GetItemBuilding(unsigned index) const {
  const cToolbarItemCtrl* item = GetToolbarItem(index);
  return item ? item->GetBuilding() : nullptr;
}

unsigned cToolbarCtrl::GetVisibleCount() const {
  // For a 300-wide bar with 48-wide items and a gap of 3, (300 + 3) / (48 + 3) = 5.94, so 5 items
  // fit.
  const f32 n = std::floor((m_Rect.w + kGap) / (m_ItemSize.x + kGap));
  return n > 0.0f ? static_cast<unsigned>(n) : 0u;
}

bool cToolbarCtrl::OnEvent(u32 code, u32 p1, u32 p2) {
  // Button events reach the highlighted item first so that its pressed picture follows the mouse.
  if ((code == e_evLButtonDown || code == e_evLButtonUp) && m_Highlight >= 0 &&
      static_cast<unsigned>(m_Highlight) < GetItemCount())
    m_Items[static_cast<size_t>(m_Highlight)].control->OnEvent(code, p1, p2);
  // A locked item is not shown, so a click on its place picks nothing.
  if (code == e_evLButtonDown && m_Highlight >= 0) {
    const cToolbarItemCtrl* item = GetToolbarItem(static_cast<unsigned>(m_Highlight));
    // Going straight to cCtrl's handler skips the toolbar's own selection for a hidden item.
    if (item && !item->IsAvailable()) return vek::cCtrl::OnEvent(code, p1, p2);
  }
  return vek::cToolbarSysCtrl::OnEvent(code, p1, p2);
}

f32 cToolbarCtrl::GetStripWidth() const {
  // An empty bar has no strip.
  if (m_Items.empty()) return 0.0f;
  const cToolbarItemCtrl* first = GetToolbarItem(0);
  i32 n = 0;
  if (first && first->GetBuilding()) {
    // A building bar always counts 20 places before the clamp below.
    n = 20;
  } else if (first && first->GetSort()) {
    const i32 s = first->GetSort()->GetId();
    const i32 kinds = AnimalKinds();
    // Ordinary sorts count up to LastSort, while a grass or flowers bar counts 0, 1 or 2 places by
    // the unlocked animal kinds, matching IsAvailable.
    if (s != WareIdOf("grass") && s != WareIdOf("flowers"))
      n = LastSort() + 1;
    else
      n = kinds < 0 ? 0 : (kinds < 2 ? 1 : 2);
  } else {
    // An animal bar counts one place per unlocked kind, so AnimalKinds 2 gives 3.
    n = AnimalKinds() >= 0 ? AnimalKinds() + 1 : 0;
  }
  // Never wider than the places that fit on the bar.
  n = std::clamp<i32>(n, 0, static_cast<i32>(GetVisibleCount()));
  // With nothing unlocked yet the run ends one gap before the bar (-3): the award stars aim
  // from its end, so the first animal's star lands on the first animal's place as the next
  // ones land on theirs.
  return (m_ItemSize.x + kGap) * static_cast<f32>(n) - kGap;
}

void cToolbarCtrl::SetDecorations(vek::cCtrl* left, vek::cCtrl* middle, vek::cCtrl* right) {
  m_pLeft = left;
  m_pMiddle = middle;
  m_pRight = right;
  // Lays out again so the new decorations are placed at once.
  UpdateLayout();
}

// The next UpdateLayout records the strip again from its middle decoration.
void cToolbarCtrl::ResetStripRecord() { g_Strip = {}; }

void cToolbarCtrl::UpdateLayout() {
  m_Price.SetSize(m_ItemSize.x, m_ItemSize.y, 0);
  f32 x = m_Rect.x;
  // Items sit on the bar's bottom edge.
  const f32 y = m_Rect.y + m_Rect.h - m_ItemSize.y;
  // Only items from m_FirstVisible up to the fitting count are positioned; the others keep their
  // old rectangles.
  const unsigned end = std::min(m_FirstVisible + GetVisibleCount(), GetItemCount());
  for (unsigned i = m_FirstVisible; i < end; ++i) {
    m_Items[i].control->SetPos(x, y, 0);
    m_Items[i].control->SetSize(m_ItemSize.x, m_ItemSize.y, 0);
    x += m_ItemSize.x + kGap;
  }
  if (m_pLeft) {
    const vek::rectf r = m_pLeft->GetRect();
    // The left decoration ends at the bar's left edge and keeps its own height on the screen.
    m_pLeft->SetPos(m_Rect.x - r.w, r.y, 0);
  }
  if (m_pMiddle) {
    const vek::rectf r = m_pMiddle->GetRect();
    if (g_Strip.rect.w < kEpsilon) g_Strip = {r, UVOf(m_pMiddle)};
    // An empty run draws no strip (its width of -3 is a position, not a size).
    const f32 w = std::max(GetStripWidth(), 0.0f);
    m_pMiddle->SetSize(w, r.h, 0);
    // Scales the texture width with the strip width: a recorded width of 100 with a texture width
    // of 0.5, stretched to 200, gets a texture width of 1.0, so the texture is not stretched.
    if (g_Strip.rect.w >= kEpsilon) m_pMiddle->SetUVSize(g_Strip.uv.w * w / g_Strip.rect.w, g_Strip.uv.h, 0);
    if (m_pRight) {
      const vek::rectf m = m_pMiddle->GetRect();
      // The right decoration starts where the middle strip ends.
      m_pRight->SetPos(m.x + m.w, m_pRight->GetRect().y, 0);
    }
  }
}

void cToolbarCtrl::EnableState(int flags) {
  // The decorations take the same state changes as the bar, so they hide and disable with it.
  vek::cToolbarSysCtrl::EnableState(flags);
  for (vek::cCtrl* c : {m_pLeft, m_pMiddle, m_pRight})
    if (c) c->EnableState(flags);
}

void cToolbarCtrl::DisableState(int flags) {
  vek::cToolbarSysCtrl::DisableState(flags);
  for (vek::cCtrl* c : {m_pLeft, m_pMiddle, m_pRight})
    if (c) c->DisableState(flags);
}
