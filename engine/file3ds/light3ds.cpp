/*
 * Reads and writes the light and camera objects of a 3DS database as Light3ds and Camera3ds
 * records. Getters find an object chunk (0x4000) through the database lookups, duplicate it and
 * translate the duplicate's 0x4600 or 0x4700 sub-chunks into the record, so a read leaves the
 * database's chunks as it found them. Puts go through PlaceObject, which finds or makes the object
 * chunk of the record's name, then append the record's values as new sub-chunks and reattach any
 * extra data kept from the chunk that was replaced. Omnilights and spotlights share one record
 * type and the 0x4600 chunk; a 0x4610 chunk under the light marks a spot.
 */
#include "engine/file3ds/light3ds.h"

#include <cstdlib>
#include <cstring>

#include "engine/file3ds/util3ds.h"

using namespace util3ds;

namespace {

// Copies one object chunk: the link to the following sibling is cleared only while the duplicate
// is made and restored afterwards, so the copy is of this object and the list it sits in is left
// intact.
Chunk3ds* DupObject(Chunk3ds* object) {
  Chunk3ds* next = object->next;
  object->next = nullptr;
  Chunk3ds* copy = nullptr;
  DuplicateChunk3ds(object, &copy);
  object->next = next;
  return copy;
}

// A light object is a spot when a 0x4610 chunk is found under its 0x4600 chunk; an object without
// a 0x4600 chunk is not a spot.
bool IsSpot(Chunk3ds* object) {
  Chunk3ds* light = Child(object, 0x4600);
  return light && Find(light, 0x4610);
}

// Places a named object for a put; hands out the kept extra data. A light takes the place of
// an object of its name; a camera empties it where it stands and comes after the others.
Chunk3ds* PlaceObject(Database3ds* db, const char* name, uint32_t maxName, Chunk3ds** extra,
                      bool inPlace) {
  *extra = nullptr;
  // An empty name also gives 0 without an error, so the put is abandoned only when ftkStop3ds
  // reports a pending error, such as the ERR_STRING_TOO_LONG pushed for a name over maxName
  // characters.
  if (CheckStringLength3ds(name, maxName) == 0 && ftkStop3ds()) return nullptr;
  Chunk3ds* mdata = MeshSection(db);
  if (!mdata) return nullptr;
  Chunk3ds* existing = nullptr;
  FindObjectByName3ds(db, name, &existing);
  Chunk3ds* object = ReplaceOrAdd(mdata, existing, 0x4000, extra, inPlace);
  if (!object) return nullptr;
  // The object's name is kept as its own copy in the chunk's first data value.
  if (NewChunkData3ds(object)) object->data->v[0].s = StrDup3ds(name);
  // Marked dirty so that later lookups by name or index see the placed object.
  MarkObjectListDirty3ds(db);
  return object;
}

}  // namespace

void InitLight3ds(Light3ds** out) {
  if (!out) return ftkErrorPush(ERR_INVALID_ARG);
  // A null *out gets a zeroed record; an existing one is reused and reset field by field, and its
  // spot part is left as it is.
  if (!*out) {
    *out = static_cast<Light3ds*>(std::calloc(1, sizeof(Light3ds)));
    if (!*out) return ftkErrorPush(ERR_NO_MEM);
  }
  Light3ds* l = *out;
  l->name[0] = '\0';
  l->position = {0, 0, 0};
  l->colour[0] = l->colour[1] = l->colour[2] = 0.708852f;
  l->multiplier = 1.0f;
  l->off = l->attenuationOn = 0;
  l->innerRange = 10.0f;
  l->outerRange = 100.0f;
  // A reused record's exclude list is deleted before a new empty one is made.
  DeleteStrList3ds(&l->excludes);
  NewStrList3ds(&l->excludes, 0);
}

void InitSpotlight3ds(Light3ds** out) {
  InitLight3ds(out);
  // Nothing more is done when the light part could not be set up or an error is pending.
  if (!out || !*out || ftkStop3ds()) return;
  Light3ds* l = *out;
  // Any old spot part and its projector name are freed and replaced by a zeroed one, so no value
  // of a previous spot survives.
  if (l->spot) {
    std::free(l->spot->projectorName);
    std::free(l->spot);
  }
  l->spot = static_cast<Spotlight3ds*>(std::calloc(1, sizeof(Spotlight3ds)));
  if (!l->spot) return ftkErrorPush(ERR_NO_MEM);
  Spotlight3ds* s = l->spot;
  s->target = {1, 1, 1};
  s->hotspot = 44.0f;
  s->falloff = 45.0f;
  s->aspect = 1.0f;
  s->shadowBias = 1.0f;
  s->shadowFilter = 3.0f;
  s->shadowMapSize = 512;
  s->rayBias = 1.0f;
}

void ReleaseLight3ds(Light3ds** slot) {
  // Unlike ReleaseCamera3ds, a null slot or an empty slot is an error here.
  if (!slot || !*slot) return ftkErrorPush(ERR_INVALID_ARG);
  Light3ds* l = *slot;
  DeleteStrList3ds(&l->excludes);
  if (l->spot) {
    std::free(l->spot->projectorName);
    std::free(l->spot);
  }
  std::free(l);
  *slot = nullptr;
}

uint32_t GetOmnilightCount3ds(Database3ds* db) { return CountObjects3ds(db, kOmniLight3ds); }
uint32_t GetSpotlightCount3ds(Database3ds* db) { return CountObjects3ds(db, 0x4610); }
void GetOmnilightNameList3ds(Database3ds* db, StrList3ds** out) {
  ObjectNames3ds(db, kOmniLight3ds, out);
}
void GetSpotlightNameList3ds(Database3ds* db, StrList3ds** out) { ObjectNames3ds(db, 0x4610, out); }

// When no object has that index, *out is left untouched.
void GetOmnilightByIndex3ds(Database3ds* db, uint32_t index, Light3ds** out) {
  if (!out) return ftkErrorPush(ERR_INVALID_ARG);
  if (!CheckDb(db, false)) return;
  if (Chunk3ds* c = FindObjectByIndex3ds(db, kOmniLight3ds, index)) GetLightFromChunk3ds(c, out);
}

void GetSpotlightByIndex3ds(Database3ds* db, uint32_t index, Light3ds** out) {
  if (!out) return ftkErrorPush(ERR_INVALID_ARG);
  if (!CheckDb(db, false)) return;
  if (Chunk3ds* c = FindObjectByIndex3ds(db, 0x4610, index)) GetLightFromChunk3ds(c, out);
}

void GetOmnilightByName3ds(Database3ds* db, const char* name, Light3ds** out) {
  if (!out || !name) return ftkErrorPush(ERR_INVALID_ARG);
  if (!CheckDb(db, false)) return;
  Chunk3ds* c = nullptr;
  FindObjectByName3ds(db, name, &c);
  // A spotlight of that name is passed over with no error; an object that is not a light at all
  // reaches GetLightFromChunk3ds, which pushes ERR_WRONG_OBJECT.
  if (c && !IsSpot(c)) GetLightFromChunk3ds(c, out);
}

void GetSpotlightByName3ds(Database3ds* db, const char* name, Light3ds** out) {
  if (!out || !name) return ftkErrorPush(ERR_INVALID_ARG);
  if (!CheckDb(db, false)) return;
  Chunk3ds* c = nullptr;
  FindObjectByName3ds(db, name, &c);
  if (c && IsSpot(c)) GetLightFromChunk3ds(c, out);
}

void GetLightFromChunk3ds(Chunk3ds* object, Light3ds** out) {
  if (!object || !out) return ftkErrorPush(ERR_INVALID_ARG);
  if (!Child(object, 0x4600)) return ftkErrorPush(ERR_WRONG_OBJECT);
  // All values are read from the duplicate, so taking the projector name out of it below does not
  // touch the database.
  Chunk3ds* copy = DupObject(object);
  if (!copy) return;
  Chunk3ds* light = Child(copy, 0x4600);
  Chunk3ds* spot = Find(light, 0x4610);
  if (spot) {
    InitSpotlight3ds(out);
  } else {
    // A reused record that held a spot part loses it, so an omnilight always comes back with spot
    // null.
    InitLight3ds(out);
    if (*out && (*out)->spot) {
      std::free((*out)->spot->projectorName);
      std::free((*out)->spot);
      (*out)->spot = nullptr;
    }
  }
  // The duplicate is deleted on every way out.
  if (ftkStop3ds() || !*out) return DeleteChunk3ds(&copy);
  Light3ds* l = *out;
  CopyName3ds(l->name, sizeof(l->name), Str(Data(copy)));
  if (ChunkData3ds* d = Data(light)) l->position = {d->v[0].f, d->v[1].f, d->v[2].f};
  for (Chunk3ds* c = light->children; c && !ftkStop3ds(); c = c->next) {
    ChunkData3ds* d = Data(c);
    switch (c->id) {
      case 0x0010:
        // Colour as three floats; as three bytes (0x0011) each is divided by 255, so 255 gives 1.0
        // and 128 about 0.502. When both chunks are present, the later one in the list wins.
        if (d) for (int i = 0; i < 3; ++i) l->colour[i] = d->v[i].f;
        break;
      case 0x0011:
        if (d) for (int i = 0; i < 3; ++i) l->colour[i] = static_cast<float>(d->v[i].u) / 255.0f;
        break;
      case 0x4620: l->off = 1; break;
      case 0x4625: l->attenuationOn = 1; break;
      case 0x4654:
        // The exclude list is made again if it is missing, so every 0x4654 name is appended.
        if (!l->excludes) NewStrList3ds(&l->excludes, 0);
        if (d && l->excludes) AddStr3ds(l->excludes, Str(d));
        break;
      case 0x4659: if (d) l->innerRange = d->v[0].f; break;
      case 0x465A: if (d) l->outerRange = d->v[0].f; break;
      case 0x465B: if (d) l->multiplier = d->v[0].f; break;
    }
  }
  if (spot && l->spot && !ftkStop3ds()) {
    Spotlight3ds* s = l->spot;
    if (ChunkData3ds* d = Data(spot)) {
      // The spot chunk's five floats are the target point, the hotspot and the falloff, in the
      // order PutLight3ds writes them.
      s->target = {d->v[0].f, d->v[1].f, d->v[2].f};
      s->hotspot = d->v[3].f;
      s->falloff = d->v[4].f;
    }
    for (Chunk3ds* c = spot->children; c && !ftkStop3ds(); c = c->next) {
      ChunkData3ds* d = Data(c);
      switch (c->id) {
        case 0x4627: s->rayTraceShadows = 1; break;
        // Both ids set castShadows, so a light put with localShadow (which writes 0x4640) reads
        // back with castShadows set as well.
        case 0x4630: case 0x4640: s->castShadows = 1; break;
        case 0x4641:
          if (d) {
            s->shadowBias = d->v[0].f;
            s->shadowFilter = d->v[1].f;
            // The third value of the 0x4641 chunk holds the shadow map size; the chunk also turns
            // localShadow on even without data.
            s->shadowMapSize = static_cast<uint16_t>(d->v[2].u);
          }
          s->localShadow = 1;
          break;
        case 0x4650: s->showCone = 1; break;
        case 0x4651: s->rectangular = 1; break;
        case 0x4652: s->overshoot = 1; break;
        case 0x4653:
          s->projector = 1;
          if (d) {
            // The name pointer is moved out of the duplicate and its slot cleared, so deleting the
            // duplicate at the end does not take the name the record now holds.
            std::free(s->projectorName);
            s->projectorName = d->v[0].s;
            d->v[0].s = nullptr;
          }
          break;
        case 0x4656: if (d) s->roll = d->v[0].f; break;
        case 0x4657: if (d) s->aspect = d->v[0].f; break;
        case 0x4658: if (d) s->rayBias = d->v[0].f; break;
      }
    }
  }
  DeleteChunk3ds(&copy);
}

void PutLight3ds(Database3ds* db, const Light3ds* l) {
  if (!l) return ftkErrorPush(ERR_INVALID_ARG);
  if (!CheckDb(db, false)) return;
  Chunk3ds* extra = nullptr;
  // The name may have at most 10 characters; an existing object of that name is replaced in place.
  Chunk3ds* object = PlaceObject(db, l->name, 10, &extra, true);
  if (!object) return;
  const float pos[3] = {l->position.x, l->position.y, l->position.z};
  Chunk3ds* light = AddFloats(object, 0x4600, pos, 3);
  if (!light) return;
  // Colour is always written as floats (0x0010), never as the byte chunk the getter also reads; a
  // failing add ends the put with the chunks added so far.
  if (!AddFloats(light, 0x0010, l->colour, 3) || !AddFloats(light, 0x465A, &l->outerRange, 1) ||
      !AddFloats(light, 0x4659, &l->innerRange, 1) || !AddFloats(light, 0x465B, &l->multiplier, 1))
    return;
  // Flags are written only for the value 1, not for any other nonzero value.
  if (l->off == 1 && !Add(light, 0x4620)) return;
  if (l->attenuationOn == 1 && !Add(light, 0x4625)) return;
  for (uint32_t i = 0; l->excludes && i < l->excludes->count; ++i) {
    if (!AddString(light, 0x4654, l->excludes->names[i])) return;
  }
  if (const Spotlight3ds* s = l->spot) {
    const float spotData[5] = {s->target.x, s->target.y, s->target.z, s->hotspot, s->falloff};
    Chunk3ds* spot = AddFloats(light, 0x4610, spotData, 5);
    // Roll and ray bias are always written; aspect only when it differs from the default 1.
    if (!spot || !AddFloats(spot, 0x4656, &s->roll, 1)) return;
    if (s->aspect != 1.0f && !AddFloats(spot, 0x4657, &s->aspect, 1)) return;
    if (s->castShadows == 1 && !Add(spot, 0x4630)) return;
    if (s->rayTraceShadows == 1 && !Add(spot, 0x4627)) return;
    if (!AddFloats(spot, 0x4658, &s->rayBias, 1)) return;
    if (s->localShadow == 1) {
      if (!Add(spot, 0x4640)) return;
      const float shadow[2] = {s->shadowBias, s->shadowFilter};
      Chunk3ds* c = AddFloats(spot, 0x4641, shadow, 2);
      if (!c) return;
      // The map size goes into the third data value of the chunk that AddFloats filled with two
      // floats.
      c->data->v[2].u = s->shadowMapSize;
    }
    if (s->rectangular == 1 && !Add(spot, 0x4651)) return;
    if (s->showCone == 1 && !Add(spot, 0x4650)) return;
    if (s->overshoot == 1 && !Add(spot, 0x4652)) return;
    if (s->projector == 1 && !AddString(spot, 0x4653, s->projectorName)) return;
  }
  // Extra data kept from the replaced object is reinserted under the new light chunk.
  if (extra) InsertChildInOrder3ds(light, extra);
}

// Omnilight and spotlight puts are the same: whether a spot chunk is written depends only on the
// record's spot part.
void PutOmnilight3ds(Database3ds* db, const Light3ds* light) { PutLight3ds(db, light); }
void PutSpotlight3ds(Database3ds* db, const Light3ds* light) { PutLight3ds(db, light); }
// Deletion by name removes whatever object has that name, light or not.
void DeleteOmnilightByName3ds(Database3ds* db, const char* name) { DeleteObjectByName3ds(db, name); }
void DeleteSpotlightByName3ds(Database3ds* db, const char* name) { DeleteObjectByName3ds(db, name); }
void DeleteOmnilightByIndex3ds(Database3ds* db, uint32_t index) {
  DeleteObjectByIndex3ds(db, kOmniLight3ds, index);
}
void DeleteSpotlightByIndex3ds(Database3ds* db, uint32_t index) {
  DeleteObjectByIndex3ds(db, 0x4610, index);
}
void CopyOmnilightByIndex3ds(Database3ds* dst, Database3ds* src, uint32_t index) {
  CopyObjectByIndex3ds(dst, src, kOmniLight3ds, index);
}
void CopySpotlightByIndex3ds(Database3ds* dst, Database3ds* src, uint32_t index) {
  CopyObjectByIndex3ds(dst, src, 0x4610, index);
}
void CopyOmnilightByName3ds(Database3ds* dst, Database3ds* src, const char* name) {
  CopyObjectByName3ds(dst, src, name);
}
void CopySpotlightByName3ds(Database3ds* dst, Database3ds* src, const char* name) {
  CopyObjectByName3ds(dst, src, name);
}

// Cameras.

void InitCamera3ds(Camera3ds** out) {
  if (!out) return ftkErrorPush(ERR_INVALID_ARG);
  if (!*out) {
    *out = static_cast<Camera3ds*>(std::calloc(1, sizeof(Camera3ds)));
    if (!*out) return ftkErrorPush(ERR_NO_MEM);
  }
  Camera3ds* c = *out;
  c->name[0] = '\0';
  c->position = {0, 0, 0};
  c->target = {1, 1, 1};
  c->roll = 0.0f;
  c->fov = 45.0f;
  c->showCone = 0;
  c->nearRange = 10.0f;
  c->farRange = 1000.0f;
}

void ReleaseCamera3ds(Camera3ds** slot) {
  // A null slot is ignored; an empty slot is cleared with no error.
  if (!slot) return;
  std::free(*slot);
  *slot = nullptr;
}

uint32_t GetCameraCount3ds(Database3ds* db) { return CountObjects3ds(db, 0x4700); }
void GetCameraNameList3ds(Database3ds* db, StrList3ds** out) { ObjectNames3ds(db, 0x4700, out); }

void GetCameraByIndex3ds(Database3ds* db, uint32_t index, Camera3ds** out) {
  if (!out) return ftkErrorPush(ERR_INVALID_ARG);
  if (!CheckDb(db, false)) return;
  if (Chunk3ds* c = FindObjectByIndex3ds(db, 0x4700, index)) CameraFromChunk3ds(c, out);
}

void GetCameraByName3ds(Database3ds* db, const char* name, Camera3ds** out) {
  if (!out || !name) return ftkErrorPush(ERR_INVALID_ARG);
  if (!CheckDb(db, false)) return;
  Chunk3ds* c = nullptr;
  FindObjectByName3ds(db, name, &c);
  if (!c) return;
  // Unlike the light getters, an object of the name that is not a camera is reported as
  // ERR_WRONG_OBJECT.
  if (!Find(c, 0x4700)) return ftkErrorPush(ERR_WRONG_OBJECT);
  CameraFromChunk3ds(c, out);
}

void CameraFromChunk3ds(Chunk3ds* object, Camera3ds** out) {
  if (!object || !out) return ftkErrorPush(ERR_INVALID_ARG);
  // Only an object chunk with a 0x4700 child is a camera.
  if (object->id != 0x4000 || !Child(object, 0x4700)) return ftkErrorPush(ERR_WRONG_OBJECT);
  InitCamera3ds(out);
  if (ftkStop3ds() || !*out) return;
  Chunk3ds* copy = DupObject(object);
  if (!copy) return;
  Camera3ds* cam = *out;
  CopyName3ds(cam->name, sizeof(cam->name), Str(Data(copy)));
  Chunk3ds* body = Child(copy, 0x4700);
  if (ChunkData3ds* d = Data(body)) {
    cam->position = {d->v[0].f, d->v[1].f, d->v[2].f};
    cam->target = {d->v[3].f, d->v[4].f, d->v[5].f};
    cam->roll = d->v[6].f;
    if (d->v[7].f != 0.0f) {
      // The eighth value is a lens; field of view is 2400 divided by it, so a lens of 50 gives 48
      // and a lens of 53.33 gives 45, the inverse of the conversion PutCamera3ds writes.
      cam->fov = 2400.0f / d->v[7].f;
    } else {
      ftkErrorPush(ERR_INVALID_DATA);  // a lens of 0 has no field of view
    }
  }
  // 0x4710 turns the cone on; 0x4720 holds the near and far ranges.
  for (Chunk3ds* c = body->children; c && !ftkStop3ds(); c = c->next) {
    if (c->id == 0x4710) cam->showCone = 1;
    if (c->id == 0x4720) {
      if (ChunkData3ds* d = Data(c)) {
        cam->nearRange = d->v[0].f;
        cam->farRange = d->v[1].f;
      }
    }
  }
  DeleteChunk3ds(&copy);
}

void PutCamera3ds(Database3ds* db, const Camera3ds* cam) {
  // The database is checked here directly: it needs a top chunk, and that chunk must be 0x4D4D.
  if (!db || !cam) return ftkErrorPush(ERR_INVALID_ARG);
  if (!db->topChunk) return ftkErrorPush(ERR_INVALID_DATABASE);
  if (db->topChunk->id != 0x4D4D) return ftkErrorPush(ERR_WRONG_DATABASE);
  // A field of view of 0 is refused, since the lens written below is 2400 divided by it.
  if (cam->fov == 0.0f) return ftkErrorPush(ERR_INVALID_DATA);
  Chunk3ds* extra = nullptr;
  Chunk3ds* object = PlaceObject(db, cam->name, 10, &extra, false);
  if (!object) return;
  const float values[8] = {cam->position.x, cam->position.y, cam->position.z, cam->target.x,
                           cam->target.y,   cam->target.z,   cam->roll,       2400.0f / cam->fov};
  Chunk3ds* body = AddFloats(object, 0x4700, values, 8);
  if (!body) return;
  Chunk3ds* c = nullptr;
  // The cone chunk is added for any nonzero showCone, unlike the light flags, which must be 1.
  if (cam->showCone) {
    NewChunkWithId3ds(&c, 0x4710);
    if (!c) return;
    AppendChild3ds(body, c);
  }
  c = nullptr;
  // The ranges chunk is always written, holding the near and far range as its first two values.
  NewChunkWithData3ds(&c, 0x4720);
  if (!c || !c->data) return ftkErrorPush(ERR_PUT_FAILED);
  c->data->v[0].f = cam->nearRange;
  c->data->v[1].f = cam->farRange;
  AppendChild3ds(body, c);
  // Kept extra data goes after the camera's own chunks, appended rather than inserted in order.
  if (extra) AppendChild3ds(body, extra);
}

void DeleteCameraByName3ds(Database3ds* db, const char* name) { DeleteObjectByName3ds(db, name); }
void DeleteCameraByIndex3ds(Database3ds* db, uint32_t index) {
  DeleteObjectByIndex3ds(db, 0x4700, index);
}
void CopyCameraByIndex3ds(Database3ds* dst, Database3ds* src, uint32_t index) {
  CopyObjectByIndex3ds(dst, src, 0x4700, index);
}
void CopyCameraByName3ds(Database3ds* dst, Database3ds* src, const char* name) {
  CopyObjectByName3ds(dst, src, name);
}
