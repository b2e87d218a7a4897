/*
 * Holds the play field: a grid of cell values, an object registry whose first entry is a null
 * object with id 0 standing for "none", a depth-sorted draw list, background sprites, and three
 * fading sea sequences. Step runs fixed-step logic (hints, ships, flyers, mission, object updates,
 * deferred deletion). Update advances everything that follows real frame time: particles, sky
 * scroll, sea, texts, moves and transfers. Render draws in two 2D passes around the GUI, so flyers
 * and the top particle layer cover the windows. Make builds objects through a shared maker table,
 * with a plain typed object as fallback. Clear resets everything except the sprites.
 */
#include "game/world/level.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "engine/core/color.h"
#include "engine/app/game.h"
#include "engine/core/geometry.h"
#include "engine/input/input.h"
#include "engine/core/log.h"
#include "engine/sound/music.h"
#include "engine/sound/sound_manager.h"
#include "engine/gui/gui.h"
#include "engine/render/render.h"
#include "game/app/garden_services.h"
#include "game/world/gardener_base.h"
#include "game/world/particles.h"
#include "platform/gfx.h"

namespace {

// This fixed step is used by Step's flyer update, by the sea's warm-up and by StepSea's slicing.
constexpr vek::f32 kStep = 1.0f / 30.0f;

// A plain object of a kind whose class is not registered.
class cPlainObject final : public cObject {
 public:
  // Stands in for unregistered kinds, carrying only the type taken from kKindType.
  cPlainObject(cLevel* level, vek::u32 type) : cObject(level), m_Type(type) {}
  vek::u32 GetType() const override { return m_Type; }

 private:
  vek::u32 m_Type;
};

// Indexed by eFieldKind, so the order must match that enum entry for entry.
constexpr vek::u32 kKindType[e_KindCount] = {
    e_TypeGardener, e_TypeToolWater, e_TypeToolWeed, e_TypeToolBin, e_TypeWorkStation, e_TypeCar, e_TypeWaterPump,
    e_TypeHole,     e_TypePlant,     e_TypeOstrich,  e_TypePeacock, e_TypeGoat,        e_TypeHive, e_TypeBee};

// The maker table is shared by every cLevel, so SetMaker affects all levels. An empty entry falls
// back to cPlainObject.
cObjectMaker g_Makers[e_KindCount] = {};

}  // namespace

// ---- grid

void cLevelGrid::Resize(vek::i32 r, vek::i32 c) {
  // Non-positive sizes leave the grid as it was. Only newly added cells get the value 1.0, because
  // resize keeps existing values.
  if (r <= 0 || c <= 0) return;
  rows = r;
  columns = c;
  const size_t n = static_cast<size_t>(r) * static_cast<size_t>(c);
  values.resize(n, 1.0f);
  nodes.resize(n);
  // Each node holds its own row and column. With 10 columns, node 23 is row 2, column 3.
  for (size_t k = 0; k < n; ++k) nodes[k] = cNode{static_cast<vek::i32>(k / c), static_cast<vek::i32>(k % c)};
  extra.resize(n);
}

void cLevelGrid::Clear() {
  rows = columns = 0;
  values.clear();
  nodes.clear();
  extra.clear();
}

namespace {

// A frame sequence of the background: each frame fades in over the one before through one
// frame time and stays at full strength while the next one fades in over it (a step longer,
// since a new frame comes up to a step late), so the picture never switches hard and never
// lets what lies behind show through. It is run in until the newest frame stands at full
// strength, so the first picture shows a whole frame.
void SetUpSea(cFadeSequence& seq, const cSprite& sprite, const vek::rectf& rect) {
  // Falls back to the fixed step when the sprite gives no frame time. For example, a period of 0.1
  // gives a lifetime of 0.2 + 1/30 ≈ 0.233 s.
  const vek::f32 period = sprite.secondsPerFrame > 0.0f ? sprite.secondsPerFrame : kStep;
  seq.m_Items.clear();
  seq.m_Texture = sprite.texture;
  seq.m_pFrames = sprite.frames;
  // Without a texture or frames the frame count is 0, so the warm-up loop below never runs.
  seq.m_FrameCount = sprite.texture && sprite.frames ? sprite.frameCount : 0;
  seq.m_Frame = 0;
  seq.m_SpawnTimer = 0.0f;
  seq.m_SpawnPeriod = period;
  seq.m_Lifetime = 2.0f * period + kStep;
  seq.m_FadeIn = period;
  seq.m_FadeOut = 0.0f;
  seq.m_Rect = rect;
  // The warm-up is capped at 1000 steps, about 33 s at the fixed step, so a sequence whose alpha
  // never reaches 1 cannot hang here.
  for (int i = 0; i < 1000 && seq.m_FrameCount && (seq.m_Items.empty() || seq.AlphaOf(seq.m_Items.back().life) < 1.0f);
       ++i)
    seq.Update(kStep);
}

// The sea steps in slices no longer than a fixed step, as a running game's frames are, so a
// long frame (a level being read, the window held) leaves a frame at full strength in place.
// Two frame times renew the whole picture: a longer frame steps no more than that.
void StepSea(cFadeSequence& seq, vek::f32 dt) {
  // A 5 s frame with a period of 0.1 is cut to about 0.267 s, that is some eight fixed slices plus
  // the remainder.
  dt = std::min(dt, seq.m_Lifetime + kStep);
  for (; dt > kStep; dt -= kStep) seq.Update(kStep);
  seq.Update(dt);
}

}  // namespace

// ---- construction

cLevel::cLevel() : vek::cWidget("garden") {
  // The texts get their batch each frame from Render.
  m_pTexts = std::make_unique<cFloatingTexts>(nullptr, "header24x24");
  // Many lookups return GetFirstObject() to mean "nothing", and both update loops skip the first
  // entry, so this must be the first object registered.
  new cObject(this);  // the null object: id 0, first in the registry for the field's whole life
  LoadSprites();
}

cLevel::~cLevel() {
  // The texts and the lists are dropped before the registry deletes the objects they point at.
  m_pTexts.reset();
  m_RemoveList.clear();
  m_DrawList.clear();
  m_Registry.Clear();  // the null object goes last, with the registry itself
}

void cLevel::SetMaker(eFieldKind kind, cObjectMaker maker) {
  // Out-of-range kinds are ignored.
  if (kind < e_KindCount) g_Makers[kind] = maker;
}

cObject* cLevel::Make(eFieldKind kind) {
  if (kind >= e_KindCount) return nullptr;
  // A maker may return null, and that result is passed on to the caller as is. AddAnimal and
  // AddHive check for it.
  if (g_Makers[kind]) return g_Makers[kind](this);
  return new cPlainObject(this, kKindType[kind]);
}

void cLevel::LoadSprites() {
  m_Base = FindSprite("back", "base");
  m_Sky = FindSprite("back", "sky");
  m_Top = FindSprite("back", "top");
  m_Lighthouse = FindSprite("back", "lighthouse");
  m_Ship = FindSprite("back", "ship");
  // The mirrored ship has one frame: frame 0 with x moved to its right edge and its width negated,
  // so the texture is sampled right to left. It points at the member copy of that frame.
  m_ShipMirrored = m_Ship;
  if (m_Ship.frames) {
    m_ShipFrameMirrored = m_Ship.frames[0];
    m_ShipFrameMirrored.x += m_ShipFrameMirrored.w;
    m_ShipFrameMirrored.w = -m_ShipFrameMirrored.w;
    m_ShipMirrored.frames = &m_ShipFrameMirrored;
    m_ShipMirrored.frameCount = 1;
  }
  const cSprite ocean = FindSprite("back", "ocean"), wave = FindSprite("back", "wave"), light = FindSprite("back", "light");
  // The ocean sits 32 above the sky strip, which lies along the bottom of the 768-high space.
  SetUpSea(m_Ocean, ocean, {0.0f, 768.0f - m_Sky.height - 32.0f, ocean.width, ocean.height});
  SetUpSea(m_Wave, wave, {520.0f, 688.0f, wave.width, wave.height});
  SetUpSea(m_Light, light, {560.0f, 688.0f, light.width, light.height});
  m_Highlight = FindSprite("images00", "highlight");
  m_Cloud = FindSprite("icons00", "cloud");
  m_Ring = FindSprite("icons00", "circle_need");
}

// Uses the level's own batch when one is set, and the game's otherwise. This can be null.
vek::cQuadBatch* cLevel::GetBatch() const {
  if (m_pBatch) return m_pBatch;
  return vek::g_pGame ? vek::g_pGame->GetQuadBatch() : nullptr;
}

// ---- geometry

vek::vec2 cLevel::GetCellSize() const {
  // The field's size is divided by the number of columns and rows. A field 800 wide with 10
  // columns gives cells 80 wide.
  if (m_Grid.rows <= 0 || m_Grid.columns <= 0) return {};
  return {kFieldW / static_cast<vek::f32>(m_Grid.columns), kFieldH / static_cast<vek::f32>(m_Grid.rows)};
}

vek::vec2 cLevel::CellToPos(vek::i32 i, vek::i32 j) const {
  if (!IsCellInside({i, j})) return {};
  const vek::vec2 s = GetCellSize();
  // x is the column's centre and y the row's top edge plus 0.1. Cells outside the grid give {0,
  // 0}.
  return {kFieldX + (static_cast<vek::f32>(j) + 0.5f) * s.x, kFieldY + static_cast<vek::f32>(i) * s.y + 0.1f};
}

cCell cLevel::PointToCell(vek::f32 x, vek::f32 y) const {
  if (m_Grid.rows <= 0 || m_Grid.columns <= 0) return kNoCell;
  // The bounds are strict, so a point exactly on the field's border is outside. y picks the row
  // and x the column.
  if (!(kFieldX < x && x < kFieldX + kFieldW && kFieldY < y && y < kFieldY + kFieldH)) return kNoCell;
  const vek::vec2 s = GetCellSize();
  if (!(s.x > 0.0f) || !(s.y > 0.0f)) return kNoCell;
  return {static_cast<vek::i32>((y - kFieldY) / s.y), static_cast<vek::i32>((x - kFieldX) / s.x)};
}

vek::f32 cLevel::GetCellValue(vek::i32 i, vek::i32 j) const {
  if (!IsCellInside({i, j})) return 0.0f;
  // Cells are stored row by row at i × columns + j.
  return m_Grid.values[static_cast<size_t>(i) * static_cast<size_t>(m_Grid.columns) + static_cast<size_t>(j)];
}

void cLevel::SetCellValue(vek::i32 i, vek::i32 j, vek::f32 value) {
  if (!IsCellInside({i, j})) return;
  m_Grid.values[static_cast<size_t>(i) * static_cast<size_t>(m_Grid.columns) + static_cast<size_t>(j)] = value;
}

bool cLevel::IsCellFree(const cCell& c) const {
  // A cell is free only when it lies inside the grid, has a non-zero value, and FindObjectAt(c, 0)
  // returns the null object.
  if (!IsCellInside(c) || GetCellValue(c.i, c.j) == 0.0f) return false;
  return const_cast<cLevel*>(this)->FindObjectAt(c, 0) == GetFirstObject();
}

cCell cLevel::FindFreeCell(const cCell& c) const {
  // By default a cell is usable when its value is not 0, the value AddHive writes under a hive.
  return FindFreeCell(c, [this](const cCell& cell) { return GetCellValue(cell.i, cell.j) != 0.0f; });
}

cCell cLevel::FindFreeCell(const cCell& c, const std::function<bool(const cCell&)>& usable) const {
  const auto free = [&](const cCell& cell) {
    return IsCellInside(cell) && usable(cell) &&
           const_cast<cLevel*>(this)->FindObjectAt(cell, 0) == GetFirstObject();
  };
  // The start cell itself is taken when it is free.
  if (free(c)) return c;
  // Every ring that can reach a cell of the grid is searched, so a free cell is found
  // whenever one exists (a search bounded by the row count missed far columns).
  const vek::i32 rings = std::max(m_Grid.rows, m_Grid.columns);
  for (vek::i32 d = 1; d <= rings; ++d) {
    cCell best = kNoCell;
    vek::i32 bestScore = std::max(m_Grid.rows, m_Grid.columns);
    // Each d scans the whole square of radius d around c. Among the free cells at the smallest d,
    // the one nearest to cell (4,4) in the larger of its row and column offsets wins. A later cell
    // wins a tie only when it lies on row 4 or column 4. From c = (0,0) at d = 1, the candidates
    // (1,1), (1,0) and (0,1) score 3, 4 and 4, so (1,1) is chosen.
    for (vek::i32 i = c.i + d; i >= c.i - d; --i) {
      for (vek::i32 j = c.j - d; j <= c.j + d; ++j) {
        if (i == c.i && j == c.j) continue;
        const cCell cand{i, j};
        if (!free(cand)) continue;
        const vek::i32 score = std::max(std::abs(i - 4), std::abs(j - 4));
        if (score < bestScore || (score == bestScore && (i == 4 || j == 4))) {
          best = cand;
          bestScore = score;
        }
      }
    }
    if (!best.IsSentinel()) return best;
  }
  // With no free cell anywhere, c itself comes back even though it is not free.
  return c;
}

// ---- objects

cObject* cLevel::FindObjectAt(const cCell& c, vek::u32 mask) {
  // The gardener is matched by the cell under its position rather than by GetCell. This mask never
  // searches the registry.
  if (mask & e_TypeGardener) {
    if (IsObjectValid(m_GardenerId)) {
      cObject* g = FindObject(m_GardenerId);
      const vek::vec2 p = g->GetPosition();
      if (c.IsSentinel() || PointToCell(p.x, p.y) == c) return g;
    }
    return GetFirstObject();
  }
  // The first match in registry order wins, and a sentinel cell matches any cell.
  for (auto it = m_Registry.begin(); it != m_Registry.end(); ++it) {
    cObject* o = *it;
    if (o->IsType(mask) && (c.IsSentinel() || o->GetCell() == c)) return o;
  }
  return GetFirstObject();
}

std::vector<cObject*> cLevel::ObjectsAtCell(const cCell& c) {
  std::vector<cObject*> out;
  for (cObject* o : m_Registry)
    if (o->GetCell() == c) out.push_back(o);
  return out;
}

void cLevel::DeleteQueuedObjects() {
  // Deleting may queue further ids (a destructor that removes what it owns): take the list.
  std::vector<vek::u32> ids;
  // Ids no longer in the registry are skipped, and the null object is never deleted.
  ids.swap(m_RemoveList);
  for (vek::u32 id : ids) {
    cObject* o = m_Registry.Find(id);
    if (o && o != GetFirstObject()) delete o;
  }
}

void cLevel::UpdateObjects() {
  // The registry's first entry, the null object, is not updated.
  if (m_Registry.Size() > 1)
    for (auto it = std::next(m_Registry.begin()); it != m_Registry.end(); ++it) (*it)->Update();
  DeleteQueuedObjects();
}

void cLevel::RemoveFromDrawList(cObject* o) {
  if (m_DrawList.empty()) return;
  auto it = std::find(m_DrawList.begin(), m_DrawList.end(), o);
  if (it != m_DrawList.end()) m_DrawList.erase(it);
}

// Bubble sort into descending depth, so objects with greater depth are drawn first and covered by
// the rest. It swaps only on strict inequality, so objects of equal depth keep their order.
void cLevel::SortByDepth() {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t k = 0; k + 1 < m_DrawList.size(); ++k) {
      if (m_DrawList[k]->GetDepth() < m_DrawList[k + 1]->GetDepth()) {
        std::swap(m_DrawList[k], m_DrawList[k + 1]);
        swapped = true;
      }
    }
  }
}

cGardenerBase* cLevel::GetGardener() {
  // Null when the id is invalid or its object is not a gardener.
  if (!IsObjectValid(m_GardenerId)) return nullptr;
  return dynamic_cast<cGardenerBase*>(FindObject(m_GardenerId));
}

// ---- set-up

void cLevel::Clear() {
  // Clear resets the cached car point so GetCarPoint looks for the new car, and it rebuilds the
  // grid at kRows × kColumns with every cell usable.
  m_RemoveList.clear();
  m_DrawList.clear();
  m_Registry.Clear();
  m_GardenerId = m_PumpId = m_CarId = m_CarBackId = 0;
  m_Transfers.clear();
  m_CarPoint = {};
  for (vek::i32& n : m_KindCounts) n = 0;
  m_Grid.Clear();
  m_Grid.Resize(kRows, kColumns);
  std::fill(m_Grid.values.begin(), m_Grid.values.end(), 1.0f);
  iGardenServices* s = GardenServices();
  s->ClearShips();
  if (cFlyerList* flyers = s->GetFlyers()) flyers->Clear();
  if (cParticles* parts = s->GetParticles())
    for (vek::u32 pool : {0u, 1u, 3u}) parts->GetPool(pool).Clear();
  m_pTexts->Clear();
  m_Hover = kNoCell;
}

// ---- frame

void cLevel::Step() {
  // Hints, ships and flyers advance in every play mode. The mission, the depth sort and the object
  // updates run only in mode 0.
  iGardenServices* s = GardenServices();
  s->CheckHints();
  s->UpdateShips();
  if (cFlyerList* flyers = s->GetFlyers()) flyers->Update(kStep);
  if (s->GetPlayMode() != 0) return;
  s->UpdateMission();
  // After a sort the counter restarts at 1, so the list is sorted on every third step. While the
  // list is empty the counter keeps rising, and sorting resumes at its next multiple of 3.
  if (!m_DrawList.empty() && m_SortCounter % 3 == 0) {
    SortByDepth();
    m_SortCounter = 0;
  }
  ++m_SortCounter;
  UpdateObjects();
  s->StepIslandEffects();
}

void cLevel::Update(vek::f32 dt) {
  iGardenServices* s = GardenServices();
  if (cParticles* parts = s->GetParticles())
    for (vek::u32 pool : {0u, 1u, 3u}) parts->GetPool(pool).Update(dt);
  // The offset advances 0.01 per second and wraps to 0 after 100. Render adds it to the sky's u
  // coordinate.
  m_SkyOffset += dt / 100.0f;
  if (m_SkyOffset > 100.0f) m_SkyOffset = 0.0f;
  for (cFadeSequence* sea : {&m_Ocean, &m_Wave, &m_Light}) StepSea(*sea, dt);
  // Outside play mode 0 the objects only move: texts, transfers and island texts stand still.
  if (s->GetPlayMode() == 0) {
    UpdateTransfers(dt);  // the texts, the objects' moves and the wares in flight
    s->UpdateIslandTexts(dt);
  } else if (m_Registry.Size() > 1) {
    for (auto it = std::next(m_Registry.begin()); it != m_Registry.end(); ++it) (*it)->Move(dt);
  }
}

// The third parameter is ignored. Frame 0 is drawn untinted.
void cLevel::DrawSprite(const cSprite& sp, const vek::rectf& r, bool) {
  vek::cQuadBatch* batch = GetBatch();
  if (!batch || !sp.texture || !sp.frames) return;
  vek::DrawQuad(batch, sp.texture, r, sp.frames[0], 0xFFFFFFFFu);
}

namespace {

// Each flush is followed by a clear, so no quad is drawn twice.
void FlushAndClear(vek::cQuadBatch* batch) {
  vek::FlushBatches(batch);
  batch->Clear();
}

// A particle layer: additive blending (source alpha, one), one draw call for the pool.
void DrawParticles(cParticles* parts, vek::u32 layer, vek::cQuadBatch* batch) {
  // An empty layer leaves the pass whole: what comes after it may share a draw with what
  // came before.
  if (!parts || parts->GetLayerQuads(layer) == 0) return;
  // The first flush draws everything queued so far with the blend that was already set, before
  // additive blending begins.
  FlushAndClear(batch);
  if (vek::g_pRender) vek::g_pRender->SetAlphaBlend(plat::gfx::blend::SrcAlpha, plat::gfx::blend::One);
  parts->DrawLayer(layer, batch);
  FlushAndClear(batch);
  // Alpha blending is restored for whatever draws next.
  vek::SetBlendMode(vek::e_BlendAlpha, 0.0f);
}

}  // namespace

void cLevel::Render() {
  vek::cQuadBatch* batch = GetBatch();
  if (!batch) return;
  iGardenServices* s = GardenServices();
  cParticles* parts = s->GetParticles();
  if (parts && vek::g_pRender) {
    // Every particle view takes the renderer's current view matrix.
    for (auto& view : parts->m_Views) vek::MatrixCopy(view, vek::g_pRender->GetView());
  }
  m_pTexts->m_pBatch = batch;

  // Everything in this pass is laid out in a logical 1024×768 space.
  vek::Begin2D(1024.0f, 768.0f);
  batch->Clear();
  // The base is drawn with blending off and flushed on its own before alpha blending starts.
  vek::SetBlendMode(vek::e_BlendNone, 0.0f);
  if (m_Base.texture) {
    DrawSprite(m_Base, {0.0f, 0.0f, m_Base.width, m_Base.height});
    FlushAndClear(batch);
  }
  vek::SetBlendMode(vek::e_BlendAlpha, 0.0f);

  if (m_Sky.texture && m_Sky.frames) {
    vek::rectf uv = m_Sky.frames[0];
    uv.x += m_SkyOffset;
    vek::DrawQuad(batch, m_Sky.texture, {0.0f, 768.0f - m_Sky.height, m_Sky.width, m_Sky.height}, uv, 0xFFFFFFFFu);
  }
  for (cFadeSequence* sea : {&m_Ocean, &m_Wave, &m_Light}) sea->m_pBatch = batch;
  m_Ocean.Draw();
  for (vek::u32 k = 0, n = s->GetShipCount(); k < n; ++k) {
    const cShipView ship = s->GetShip(k);
    // Ships with a direction of 0 or more use the mirrored sprite. Their centre moves from x 150
    // at progress 0 to 780 at progress 1, so progress 0.5 puts it at 465.
    const cSprite& sp = ship.direction >= 0 ? m_ShipMirrored : m_Ship;
    DrawSprite(sp, {150.0f + 630.0f * ship.progress - sp.width * 0.5f, 701.0f, sp.width, sp.height});
  }
  DrawSprite(m_Lighthouse, {560.0f, 688.0f, m_Lighthouse.width, m_Lighthouse.height});
  m_Wave.Draw();
  m_Light.Draw();
  DrawParticles(parts, 0, batch);
  DrawSprite(m_Top, {0.0f, 768.0f - m_Top.height, m_Top.width, m_Top.height});

  if (!m_Hover.IsSentinel() && m_Highlight.texture) {
    const vek::vec2 p = CellToPos(m_Hover.i, m_Hover.j);
    DrawSprite(m_Highlight, {p.x - m_Highlight.width * 0.5f, p.y, m_Highlight.width, m_Highlight.height});
  }
  if (cGardenerBase* g = GetGardener()) {
    const cSprite& marker = cObject::GetMarker();
    const vek::vec2 cell = GetCellSize();
    for (const cGardenerTask& t : g->GetTasks()) {
      // A marker is drawn only for a task with no object id and a real cell.
      if (t.id != 0 || t.cell.IsSentinel()) continue;
      const vek::vec2 p = CellToPos(t.cell.i, t.cell.j);
      // p.x is the cell's centre, so adding half a cell puts the marker's right edge on the cell's
      // right edge.
      DrawSprite(marker, {p.x + cell.x * 0.5f - marker.width, p.y, marker.width, marker.height});
    }
  }
  for (cObject* o : m_DrawList) o->Draw();
  DrawParticles(parts, 1, batch);
  m_pTexts->Draw();
  // This flush draws what is still queued from the objects.
  FlushAndClear(batch);  // the objects, when neither particles nor texts drew them
  vek::SetBlendMode(vek::e_BlendNone, 0.0f);
  vek::End2D();

  // The GUI is drawn between the two passes, so the flyers and particle layer 2 appear over every
  // window.
  if (vek::g_pGame && vek::g_pGame->GetGUI()) vek::g_pGame->GetGUI()->Draw();

  vek::Begin2D(1024.0f, 768.0f);
  batch->Clear();
  vek::SetBlendMode(vek::e_BlendAlpha, 0.0f);
  if (cFlyerList* flyers = s->GetFlyers()) {
    flyers->m_pBatch = batch;
    flyers->Draw();
  }
  DrawParticles(parts, 2, batch);
  FlushAndClear(batch);
  vek::SetBlendMode(vek::e_BlendNone, 0.0f);
  vek::End2D();
}

// The whole ring texture is drawn first as a backdrop, and the coloured band is laid over it.
void cLevel::DrawProgressRing(vek::f32 progress, vek::f32 radius, const vek::vec2& centre) {
  vek::cQuadBatch* batch = GetBatch();
  if (!batch || !m_Ring.texture || !m_Ring.frames) return;
  constexpr vek::f32 kPi = 3.14159265f;
  constexpr vek::u32 kSegments = 32;
  const vek::rectf& uv = m_Ring.frames[0];
  vek::DrawPie(batch, m_Ring.texture, centre, radius, kSegments, 0.0f, 2.0f * kPi, uv, 0xFFFFFFFFu);
  // Progress 0 gives (0, 1) in the first two channels, 0.5 gives (1, 1) and 1 gives (1, 0), moving
  // linearly in between.
  const vek::u32 color = progress < 0.5f ? vek::ColorFromFloats(2.0f * progress, 1.0f, 0.0f, 1.0f)
                                         : vek::ColorFromFloats(1.0f, 2.0f * (1.0f - progress), 0.0f, 1.0f);
  // The arc: a band from radius - 1 inwards, from the top, its sweep a whole turn at 1.0.
  const vek::f32 outer = radius - 1.0f, inner = outer * 0.6f;
  // A radius of 1 or less, or a progress of 0 or below, leaves only the backdrop.
  const vek::f32 sweep = 2.0f * kPi * std::clamp(progress, 0.0f, 1.0f);
  if (outer <= 0.0f || sweep <= 0.0f) return;
  // Room is reserved for one quad per segment. If the batch gives none, nothing more is drawn.
  vek::cVertex2D* v = vek::AddBatch(batch, m_Ring.texture, kSegments * vek::kQuadVertices);
  if (!v) return;
  auto at = [&](vek::f32 angle, vek::f32 r) {
    const vek::f32 c = std::cos(angle), s = std::sin(angle);
    // The texture's centre is the ring's centre, its edge the outer radius.
    return vek::cVertex2D{centre.x + c * r, centre.y + s * r, color,
                          uv.x + uv.w * (0.5f + 0.5f * c * r / radius), uv.y + uv.h * (0.5f + 0.5f * s * r / radius)};
  };
  for (vek::u32 k = 0; k < kSegments; ++k) {
    // Angles start at π/2 and grow by sweep / 32 per segment. At progress 0.25 each segment spans
    // π/64.
    const vek::f32 a0 = kPi * 0.5f + sweep * static_cast<vek::f32>(k) / kSegments;
    const vek::f32 a1 = kPi * 0.5f + sweep * static_cast<vek::f32>(k + 1) / kSegments;
    const vek::cVertex2D o0 = at(a0, outer), o1 = at(a1, outer), i0 = at(a0, inner), i1 = at(a1, inner);
    v[0] = i0, v[1] = o0, v[2] = i1, v[3] = o1;  // one quad of the band
    v += vek::kQuadVertices;
  }
}

// ---- activation

void cLevel::Activate() {
  iGardenServices* s = GardenServices();
  s->HideAllWindows();
  s->SwitchWindow("garden", 2);
  s->SwitchWindow("score", 2);
  if (vek::cMusic* first = s->GetMusicSlot(0); first && first->IsPlaying()) first->Fade(false, 1.0f);
  vek::cMusic* second = s->GetMusicSlot(1);
  if (second && second->IsPlaying()) second->Pause();
  // The toggle is shared by all activations, so "music0" and "music1" alternate, starting with
  // "music0".
  static int s_Toggle = 0;
  const char* name = s_Toggle ? "music1" : "music0";
  s_Toggle ^= 1;
  vek::cSoundManager* sound = vek::GetSound();
  if (!sound) return;
  // The named music, else the first one loaded; slot 0 of the list is the built-in empty
  // music, which is no music to play.
  const vek::cContainerPtr<vek::cMusic>& musics = sound->GetMusics();
  vek::u32 index = musics.FindIndex(name);
  // An index of 0 stands for the built-in empty music. When the name is not found and other music
  // is loaded, the first loaded one is used instead.
  if (index == 0 && musics.Count() > 1) index = 1;
  vek::cMusic* music = index ? musics.Get(index) : nullptr;
  if (!music || music == musics.Get(0)) {
    vek::LogWarning("cLevel", "Activate: no level music loaded\n");
    return;
  }
  // The chosen music takes slot 1, the slot that is paused on the next Activate, and fades in
  // looping.
  s->SetMusicSlot(1, music);
  music->Fade(true, 1.0f);
  music->SetLoop();
  music->Play();
}

void cLevel::Deactivate() {
  iGardenServices* s = GardenServices();
  // Without a game or GUI no window is touched, but the hint, ships, flyers and particle pools are
  // still cleared.
  if (vek::g_pGame && vek::g_pGame->GetGUI()) {
    vek::cGUI* gui = vek::g_pGame->GetGUI();
    gui->HideWindow("garden");
    if (const unsigned id = gui->FindWindow("score")) gui->CloseWindow(id);
  }
  s->CloseHint();
  s->ClearShips();
  if (cFlyerList* flyers = s->GetFlyers()) flyers->Clear();
  if (cParticles* parts = s->GetParticles())
    for (vek::u32 pool : {0u, 1u, 3u}) parts->GetPool(pool).Clear();
}
