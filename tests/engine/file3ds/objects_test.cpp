// The object level of the toolkit: directories, meshes, lights, cameras, materials, keyframe
// nodes, keyframer settings and release levels, each put, written, read back and got.
#include <cmath>
#include <string>
#include <vector>

#include "engine/file3ds/ftk3ds.h"
#include "tests/engine/file3ds/chunk_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace test3ds;

// Fixture holding one database, `db`, which TearDown releases, plus a temporary folder. Reload
// swaps `db` for the database read back from a written file, so the checks after it test what
// survives the file, not the tree in memory.
class Objects : public Toolkit {
 protected:
  // `db` is released before the base teardown runs, so a test may leave its last read database
  // there without freeing it itself.
  void TearDown() override {
    ReleaseDatabase3ds(&db);
    Toolkit::TearDown();
  }
  // Gives a database created empty as a file of `kind` (a mesh file unless told otherwise). The
  // caller owns it and must release it, or pass it to Reload, which releases it.
  Database3ds* NewDb(uint32_t kind = kMeshFile3ds) {
    Database3ds* d = nullptr;
    InitDatabase3ds(&d);
    CreateEmptyDatabase3ds(d, kind);
    return d;
  }
  // Writes the database and reads the file into `db` (the old one released).
  void Reload(Database3ds*& from) {
    // On failure the pending codes are printed, so a refused write shows its reason.
    ASSERT_TRUE(Write(from, tmp / "obj.3ds")) << testing::PrintToString(Codes());
    // When `from` is `db` itself it is freed only once, by the next release; releasing it here as
    // well would free it twice.
    if (from != db) ReleaseDatabase3ds(&from);
    ReleaseDatabase3ds(&db);
    db = Read(tmp / "obj.3ds");
    ASSERT_NE(db, nullptr);
  }
  // The first named object of the mesh section, in tree order.
  Chunk3ds* FirstObject() {
    // Finds the mesh section 0x3D3D anywhere under the top chunk. The database must have one,
    // because `mdata` is used without a check.
    Chunk3ds* mdata = nullptr;
    SearchChunk3ds(db->topChunk, 0x3D3D, &mdata);
    Chunk3ds* object = nullptr;
    // Only the section's direct children are scanned, so the result is the first 0x4000 object in
    // tree order.
    NextChunkById3ds(mdata->children, 0x4000, &object);
    return object;
  }
  Database3ds* db = nullptr;
  vektest::TempDir tmp;
};

TEST_F(Objects, DirectoriesFindTheFirstOfDuplicateNamesAndInstancesByQualifiedName) {
  // Two objects share the name twin, with colours 1 and 2. Three mesh nodes follow: the first
  // named box, the second box with instance a (0xB011), and the third with no 0xB010 header at
  // all.
  const Bytes file = MeshFile(
      {Chunk(0x4000, B().s("twin"), {Chunk(0x4100, {}, {Chunk(0x4165, B().u8(1))})}),
       Chunk(0x4000, B().s("twin"), {Chunk(0x4100, {}, {Chunk(0x4165, B().u8(2))})})},
      {Chunk(0xB002, {}, {Chunk(0xB030, B().w(0)), Chunk(0xB010, B().s("box").w(0).w(0).w(0xFFFF))}),
       Chunk(0xB002, {}, {Chunk(0xB030, B().w(1)), Chunk(0xB010, B().s("box").w(0).w(0).w(0xFFFF)),
                          Chunk(0xB011, B().s("a"))}),
       Chunk(0xB002, {}, {Chunk(0xB030, B().w(2))})});  // no header: an empty name
  WriteBytes(tmp / "dir.3ds", file);
  db = Read(tmp / "dir.3ds");
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(GetMeshCount3ds(db), 2u);
  Mesh3ds* mesh = nullptr;
  GetMeshByName3ds(db, "twin", &mesh);
  ASSERT_NE(mesh, nullptr);
  // Colour 1 shows the lookup stops at the first of the duplicate names.
  EXPECT_EQ(mesh->colourIndex, 1);
  ReleaseMesh3ds(&mesh);

  StrList3ds* nodes = nullptr;
  GetMeshNodeNameList3ds(db, &nodes);
  ASSERT_EQ(nodes->count, 3u);
  // Name and instance are joined with a dot in the node list.
  EXPECT_STREQ(nodes->names[1], "box.a");
  EXPECT_STREQ(nodes->names[2], "");
  DeleteStrList3ds(&nodes);
  // Lookup goes by the qualified name. Plain box matches the uninstanced node, not box.a.
  Chunk3ds* instanced = FindListedNodeByName3ds(db, "box.a", 0xB002);
  ASSERT_NE(instanced, nullptr);
  EXPECT_NE(FindListedNodeByName3ds(db, "box", 0xB002), instanced);

  // A deleted object stays in place as an empty chunk and is not written.
  DeleteMeshByName3ds(db, "twin");
  // The count drops as soon as the object is deleted, before any write.
  EXPECT_EQ(GetMeshCount3ds(db), 1u);
  // Here `from` and `db` are the same database; Reload handles that case.
  Reload(db);
  EXPECT_EQ(GetMeshCount3ds(db), 1u);
  EXPECT_FALSE(ftkErrorPending());
}

TEST_F(Objects, MeshRoundTripsWithItsOptionalParts) {
  const struct {
    const char* what;
    bool texCoords, mapping, flags, faces, smoothing, boxMap, proc;
  } cases[] = {
      {"bare", false, false, false, false, false, false, false},
      {"everything", true, true, true, true, true, true, true},
      {"faces only", false, false, false, true, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Database3ds* fresh = NewDb();
    Mesh3ds* m = nullptr;
    // The flag word asks for texture coordinates (bit 2) and smoothing groups (bit 16), as the
    // checks on texCoordCount and smoothingGroups after the reload show.
    InitMesh3ds(&m, 4, c.faces ? 2 : 0, (c.texCoords ? 2 : 0) | (c.smoothing ? 16 : 0));
    std::strcpy(m->name, "crate");
    for (int i = 0; i < 4; ++i) m->vertices[i] = {float(i), float(i * 2), -1.0f};
    if (c.texCoords) m->texCoords[3] = {0.5f, 0.25f};
    if (c.faces) {
      m->faces[1] = {1, 2, 3, 7};
      m->materialGroupCount = 1;
      // The group count is set before the allocation because the allocation sizes the array from
      // the count field, as MeshStorage shows for vertices and faces.
      AllocMeshParts3ds(m, kMeshMaterialGroups3ds);
      std::strcpy(m->materialGroups[0].name, "wood");
      m->materialGroups[0].faceCount = 1;
      // Allocates group 0's face index list for one face. The group must exist first, or the call
      // reports invalid data (see MeshStorage).
      AllocMaterialFaces3ds(m, 0, 1);
      m->materialGroups[0].faceIndices[0] = 1;
      if (c.smoothing) m->smoothingGroups[1] = 0x8001;
      if (c.boxMap) {
        m->hasBoxMap = 1;
        std::strcpy(m->boxMapMaterials[5], "side");
      }
    }
    if (c.mapping) {
      m->hasMapping = 1;
      m->mapType = 2;
      m->mapMatrix[11] = 7.0f;
    }
    if (c.flags) {
      m->vertexFlagCount = 4;
      AllocMeshParts3ds(m, kMeshVertexFlags3ds);
      m->vertexFlags[2] = 9;
      m->hidden = m->frozen = 1;
    }
    if (c.proc) {
      m->procDataSize = 3;
      AllocMeshParts3ds(m, kMeshProcData3ds);
      m->procData[2] = 42;
      std::strcpy(m->procName, "twist");
      m->procedural = 1;
    }
    PutMesh3ds(fresh, m);
    Reload(fresh);
    Mesh3ds* back = nullptr;
    GetMeshByName3ds(db, "crate", &back);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->vertexCount, 4);
    EXPECT_EQ(back->vertices[3].y, 6.0f);
    // Only texture coordinate 3 was set, yet four come back: one per vertex, the count InitMesh3ds
    // gives them.
    EXPECT_EQ(back->texCoordCount, c.texCoords ? 4 : 0);
    if (c.texCoords) {
      EXPECT_EQ(back->texCoords[3].u, 0.5f);
    }
    EXPECT_EQ(back->faceCount, c.faces ? 2 : 0);
    if (c.faces) {
      EXPECT_EQ(back->faces[1].flag, 7);
      ASSERT_EQ(back->materialGroupCount, 1);
      EXPECT_STREQ(back->materialGroups[0].name, "wood");
      EXPECT_EQ(back->materialGroups[0].faceIndices[0], 1);
    }
    // Smoothing groups exist after the round trip only when they were asked for at init.
    EXPECT_EQ(back->smoothingGroups != nullptr, c.smoothing);
    if (c.smoothing) {
      EXPECT_EQ(back->smoothingGroups[1], 0x8001u);
    }
    EXPECT_EQ(back->hasBoxMap, c.boxMap ? 1 : 0);
    if (c.boxMap) {
      EXPECT_STREQ(back->boxMapMaterials[5], "side");
    }
    EXPECT_EQ(back->hasMapping, c.mapping ? 1 : 0);
    if (c.mapping) {
      EXPECT_EQ(back->mapMatrix[11], 7.0f);
    }
    EXPECT_EQ(back->vertexFlagCount, c.flags ? 4 : 0);
    EXPECT_EQ(back->hidden, c.flags ? 1 : 0);
    EXPECT_EQ(back->frozen, c.flags ? 1 : 0);
    EXPECT_EQ(back->procedural, c.proc ? 1 : 0);
    if (c.proc) {
      EXPECT_EQ(back->procData[2], 42);
      EXPECT_STREQ(back->procName, "twist");
    }
    ReleaseMesh3ds(&back);
    ReleaseMesh3ds(&m);
    EXPECT_FALSE(ftkErrorPending());
  }
}

TEST_F(Objects, MeshStorage) {
  Mesh3ds* m = nullptr;
  InitMesh3ds(&m, 8, 12, kMeshTexCoords3ds | kMeshSmoothing3ds);
  EXPECT_EQ(m->procedural, 0);
  // New faces come filled with vertex indices that make v2 1 and v3 2. Faces added by growing the
  // array get the same values, as checked after growing.
  EXPECT_EQ(m->faces[11].v3, 2);
  EXPECT_EQ(m->texCoordCount, 8);
  EXPECT_EQ(m->vertexFlags, nullptr);
  EXPECT_EQ(m->smoothingGroups[11], 0u);
  m->vertices[7] = {7, 7, 7};
  m->vertexCount = 10;  // growing keeps the old vertices and sets the new ones
  // Changing the count alone does not reallocate. The array still has its old eight entries until
  // AllocMeshParts3ds runs, so writing entry 0 here is kept.
  m->vertices[0] = {1, 1, 1};
  AllocMeshParts3ds(m, kMeshVertices3ds);
  EXPECT_EQ(m->vertices[7].x, 7.0f);
  EXPECT_EQ(m->vertices[0].x, 1.0f);
  // Entries added by growing start at zero: 8 old vertices are kept and entries 8 and 9 are new.
  EXPECT_EQ(m->vertices[9].x, 0.0f);
  m->faceCount = 14;
  AllocMeshParts3ds(m, kMeshFaces3ds);
  EXPECT_EQ(m->faces[13].v2, 1);
  m->vertexCount = 0;
  // A count of 0 frees the array and leaves the pointer null.
  AllocMeshParts3ds(m, kMeshVertices3ds);
  EXPECT_EQ(m->vertices, nullptr);
  // materialGroupCount is still 0, so group 0 is out of range and the call only reports
  // ERR_INVALID_DATA.
  AllocMaterialFaces3ds(m, 0, 3);  // entry == group count
  EXPECT_EQ(Codes(), std::vector<int32_t>{ERR_INVALID_DATA});
  ReleaseMesh3ds(&m);
  // Release also clears the caller's pointer.
  EXPECT_EQ(m, nullptr);

  // Smoothing groups that do not match the faces are refused.
  ftkErrorClear();
  // The face list holds two faces of four words each, but the 0x4150 list under it has a single
  // entry, fewer than the faces.
  WriteBytes(tmp / "s.3ds",
             MeshFile({Chunk(0x4000, B().s("m"),
                             {Chunk(0x4100, {}, {Chunk(0x4120, B().w(2).w(0).w(1).w(2).w(0).w(0).w(1).w(2).w(0),
                                                       {Chunk(0x4150, B().d(1))})})})}));
  db = Read(tmp / "s.3ds");
  ASSERT_NE(db, nullptr);
  // The fault shows up when the mesh is got, not when the file is read.
  GetMeshByIndex3ds(db, 0, &m);
  EXPECT_EQ(Codes(), std::vector<int32_t>{ERR_INVALID_DATA});
  ReleaseMesh3ds(&m);
}

// A smoothing list gives one entry to each face: a longer one is read as far as the faces go
// and the rest of the mesh is read on; a shorter one is refused.
TEST_F(Objects, SmoothingListsLongerThanTheFacesAreCutToThem) {
  // Each case is a smoothing list and whether it is refused. Two entries match the two faces, four
  // are longer, and one is shorter.
  const struct {
    std::vector<uint32_t> list;
    bool refused;
  } cases[] = {{{0x11, 0x22}, false}, {{0x11, 0x22, 0x33, 0x44}, false}, {{0x11}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list.size());
    B groups;
    for (uint32_t g : c.list) groups.d(g);
    // Two faces, so two smoothing entries are needed.
    const Bytes faces = B().w(2).w(0).w(1).w(2).w(0).w(0).w(2).w(3).w(0);
    const Bytes boxMap = B().s("a").s("b").s("c").s("d").s("e").s("f");
    const std::string path = tmp / ("smooth" + std::to_string(c.list.size()) + ".3ds");
    WriteBytes(path,
               MeshFile({Chunk(0x4000, B().s("m"),
                               {Chunk(0x4100, {},
                                      {Chunk(0x4120, faces, {Chunk(0x4150, groups), Chunk(0x4190, boxMap)}),
                                       Chunk(0x4165, B().u8(5))})})}));
    Database3ds* read = Read(path);
    ASSERT_NE(read, nullptr);
    Mesh3ds* m = nullptr;
    GetMeshByIndex3ds(read, 0, &m);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->faceCount, 2);
    if (c.refused) {
      EXPECT_EQ(Codes(), std::vector<int32_t>{ERR_INVALID_DATA});
      // A refused list leaves no smoothing groups but keeps the faces already read.
      EXPECT_EQ(m->smoothingGroups, nullptr);
    } else {
      EXPECT_TRUE(Codes().empty());
      ASSERT_NE(m->smoothingGroups, nullptr);
      EXPECT_EQ(m->smoothingGroups[0], 0x11u);
      EXPECT_EQ(m->smoothingGroups[1], 0x22u);
      EXPECT_EQ(m->hasBoxMap, 1);
      EXPECT_STREQ(m->boxMapMaterials[5], "f");
      EXPECT_EQ(m->colourIndex, 5);
      // Written back, the list holds the faces' entries only.
      Database3ds* fresh = NewDb();
      PutMesh3ds(fresh, m);
      Chunk3ds* list = nullptr;
      SearchChunk3ds(fresh->topChunk, 0x4150, &list);
      ASSERT_NE(list, nullptr);
      // The list written from the mesh has only the two face entries: a four-entry input is cut to
      // 2.
      EXPECT_EQ(list->data->count, 2u);
      ReleaseDatabase3ds(&fresh);
    }
    ftkErrorClear();
    ReleaseMesh3ds(&m);
    ReleaseDatabase3ds(&read);
  }
}

TEST_F(Objects, Lights) {
  Database3ds* fresh = NewDb();
  Light3ds* spot = nullptr;
  InitSpotlight3ds(&spot);
  std::strcpy(spot->name, "spot");
  spot->spot->localShadow = 1;
  spot->spot->hotspot = 20.0f;
  spot->off = 2;  // only 1 counts
  AddStr3ds(spot->excludes, "crate");
  PutSpotlight3ds(fresh, spot);
  Light3ds* omni = nullptr;
  InitLight3ds(&omni);
  std::strcpy(omni->name, "omni");
  omni->colour[1] = 0.25f;
  PutOmnilight3ds(fresh, omni);
  ASSERT_FALSE(ftkErrorPending()) << testing::PrintToString(Codes());
  Reload(fresh);
  EXPECT_EQ(GetSpotlightCount3ds(db), 1u);
  EXPECT_EQ(GetOmnilightCount3ds(db), 1u);
  Light3ds* back = nullptr;
  GetSpotlightByName3ds(db, "spot", &back);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->spot, nullptr);
  // The localShadow flag set before the write comes back as castShadows.
  EXPECT_EQ(back->spot->castShadows, 1);
  EXPECT_EQ(back->spot->hotspot, 20.0f);
  // Off was 2 before the write; it is read back as 0.
  EXPECT_EQ(back->off, 0);
  ASSERT_EQ(back->excludes->count, 1u);
  EXPECT_STREQ(back->excludes->names[0], "crate");
  GetOmnilightByIndex3ds(db, 0, &back);  // the first light without a spot
  EXPECT_STREQ(back->name, "omni");
  EXPECT_EQ(back->spot, nullptr);
  EXPECT_EQ(back->colour[1], 0.25f);

  // Deleting omni light 0 deletes the omni light, not the spotlight listed before it.
  DeleteOmnilightByIndex3ds(db, 0);
  EXPECT_EQ(GetOmnilightCount3ds(db), 0u);
  EXPECT_EQ(GetSpotlightCount3ds(db), 1u);

  // A spotlight put over an omni light of the same name takes its place and keeps its extra
  // data.
  WriteBytes(tmp / "l.3ds", MeshFile({Chunk(0x4000, B().s("lamp"), {Chunk(0x4600, B().f(0).f(0).f(0),
                                      {Chunk(0x0011, B().u8(255).u8(0).u8(51)),
                                       Chunk(0x8000, {}, {Chunk(0x8002, B().s("x"))})})}),
                                      Chunk(0x4000, B().s("after"), {Chunk(0x4700, B().raw(Bytes(28, 0)).f(50))})}));
  // `db` holds the reloaded database from above; it is released before the hand-built file
  // replaces it.
  ReleaseDatabase3ds(&db);
  db = Read(tmp / "l.3ds");
  ASSERT_NE(db, nullptr);
  GetOmnilightByName3ds(db, "lamp", &back);
  // Colour bytes are scaled by 1/255: the third byte, 51, gives 51 / 255 = 0.2.
  EXPECT_NEAR(back->colour[2], 0.2f, 1e-6f);
  std::strcpy(spot->name, "lamp");
  PutSpotlight3ds(db, spot);
  StrList3ds* names = nullptr;
  // One 0x4600 object remains: the put replaced lamp rather than adding a second light of that
  // name.
  ObjectNames3ds(db, 0x4600, &names);
  ASSERT_EQ(names->count, 1u);
  DeleteStrList3ds(&names);
  // The first object holding 0x4610 is also the tree's first object, so lamp kept its place before
  // the camera named after.
  Chunk3ds* first = FindObjectByIndex3ds(db, 0x4610, 0);
  EXPECT_EQ(first, FirstObject());
  Chunk3ds* extra = nullptr;
  // The 0x8000 chunk with its 0x8002 child, which came from the old omni light, is still under the
  // replaced object.
  SearchChunk3ds(first, 0x8002, &extra);
  EXPECT_NE(extra, nullptr);
  ReleaseLight3ds(&back);
  ReleaseLight3ds(&spot);
  ReleaseLight3ds(&omni);
  EXPECT_FALSE(ftkErrorPending());
}

TEST_F(Objects, Cameras) {
  Database3ds* fresh = NewDb();
  Mesh3ds* mesh = nullptr;
  InitMesh3ds(&mesh, 0, 0, 0);
  std::strcpy(mesh->name, "view");
  PutMesh3ds(fresh, mesh);
  ReleaseMesh3ds(&mesh);
  Camera3ds* cam = nullptr;
  InitCamera3ds(&cam);
  std::strcpy(cam->name, "view");  // replaces the mesh of that name
  cam->position = {1, 2, 3};
  cam->farRange = 500.0f;
  PutCamera3ds(fresh, cam);
  // A field of view of 0 is refused with ERR_INVALID_DATA. The camera put just before stays as it
  // was.
  cam->fov = 0.0f;
  PutCamera3ds(fresh, cam);
  EXPECT_EQ(Codes(), std::vector<int32_t>{ERR_INVALID_DATA});
  ftkErrorClear();
  Reload(fresh);
  // The mesh named view was replaced by the camera, so no mesh remains.
  EXPECT_EQ(GetMeshCount3ds(db), 0u);
  EXPECT_EQ(GetCameraCount3ds(db), 1u);
  Chunk3ds* body = nullptr;
  SearchChunk3ds(db->topChunk, 0x4700, &body);
  ASSERT_NE(body, nullptr);
  // The lens is stored in place of the field of view, as 2400 / fov: the default 45 gives 2400 /
  // 45 ≈ 53.33.
  EXPECT_NEAR(LoadChunkData3ds(body)->v[7].f, 2400.0f / 45.0f, 1e-4f);
  Camera3ds* back = nullptr;
  GetCameraByName3ds(db, "view", &back);
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->fov, 45.0f, 1e-4f);
  EXPECT_EQ(back->position.z, 3.0f);
  EXPECT_EQ(back->farRange, 500.0f);
  // showCone was never set, so the default comes back.
  EXPECT_EQ(back->showCone, 0);

  // A lens of 0 keeps the default field of view and reports invalid data.
  EditChunkData3ds(body)->v[7].f = 0.0f;
  // The lens was edited to 0 in memory, so the get falls back to the default field of view and
  // reports invalid data.
  GetCameraByIndex3ds(db, 0, &back);
  EXPECT_EQ(back->fov, 45.0f);
  EXPECT_EQ(Codes(), std::vector<int32_t>{ERR_INVALID_DATA});
  ReleaseCamera3ds(&back);
  ReleaseCamera3ds(&cam);
}

// A camera put over an object of its name empties the old object where it stands (an id-0
// chunk that is never written) and comes after the other objects; the lists follow that order.
TEST_F(Objects, ACameraOverAnObjectOfItsNameComesAfterTheOthers) {
  // The mesh section's children after the version chunk: "name" per object, "-" when emptied.
  const auto section = [](Database3ds* d) {
    // Lists the mesh section's children, skipping every id but 0x4000 objects and emptied id-0
    // chunks. A database with no mesh section gives an empty list.
    Chunk3ds* mdata = nullptr;
    SearchChunk3ds(d->topChunk, 0x3D3D, &mdata);
    std::vector<std::string> out;
    for (Chunk3ds* c = mdata ? mdata->children : nullptr; c; c = c->next) {
      if (c->id == 0x4000) out.push_back(LoadChunkData3ds(c)->v[0].s);
      else if (c->id == 0) out.push_back("-");
    }
    return out;
  };
  // Takes ownership of the list: it is deleted after copying, and a null list gives no names.
  const auto names = [](StrList3ds*& list) {
    std::vector<std::string> out;
    for (uint32_t i = 0; list && i < list->count; ++i) out.push_back(list->names[i]);
    DeleteStrList3ds(&list);
    return out;
  };
  // Each mesh object carries only a colour chunk, enough to be counted as a mesh.
  const auto mesh = [](const char* name) {
    return Chunk(0x4000, B().s(name), {Chunk(0x4100, {}, {Chunk(0x4165, B().u8(1))})});
  };
  WriteBytes(tmp / "three.3ds", MeshFile({mesh("first"), mesh("view"), mesh("last")}));
  // Each case gives the camera's name, the section order expected after the put, and the meshes
  // still listed. A name matching an object empties that slot and appends the camera; a new name
  // only appends.
  const struct {
    const char* camera;
    std::vector<std::string> inTree, meshes;
  } cases[] = {
      {"view", {"first", "-", "last", "view"}, {"first", "last"}},
      {"first", {"-", "view", "last", "first"}, {"view", "last"}},
      {"last", {"first", "view", "-", "last"}, {"first", "view"}},
      {"new", {"first", "view", "last", "new"}, {"first", "view", "last"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.camera);
    ReleaseDatabase3ds(&db);
    db = Read(tmp / "three.3ds");
    ASSERT_NE(db, nullptr);
    Camera3ds* cam = nullptr;
    InitCamera3ds(&cam);
    std::strcpy(cam->name, c.camera);
    cam->nearRange = 2.0f;
    PutCamera3ds(db, cam);
    ReleaseCamera3ds(&cam);
    ASSERT_FALSE(ftkErrorPending()) << testing::PrintToString(Codes());
    // Emptied slots still appear as "-" in memory until the database is written.
    EXPECT_EQ(section(db), c.inTree);
    StrList3ds* list = nullptr;
    GetMeshNameList3ds(db, &list);
    EXPECT_EQ(names(list), c.meshes);
    GetCameraNameList3ds(db, &list);
    EXPECT_EQ(names(list), std::vector<std::string>{c.camera});
    GetCameraByIndex3ds(db, 0, &cam);
    ASSERT_NE(cam, nullptr);
    EXPECT_STREQ(cam->name, c.camera);
    EXPECT_EQ(cam->nearRange, 2.0f);
    ReleaseCamera3ds(&cam);

    // The written file holds the objects in that order, without the emptied one.
    std::vector<std::string> written = c.meshes;
    // The camera comes last, after the meshes that kept their names.
    written.push_back(c.camera);
    // The write drops the id-0 chunk, so the reloaded section has no "-" entries.
    Reload(db);
    EXPECT_EQ(section(db), written);
  }
}

TEST_F(Objects, Materials) {
  // The same material must round-trip both in a mesh file and in a material library file.
  for (uint32_t kind : {kMeshFile3ds, kMaterialFile3ds}) {
    SCOPED_TRACE(kind);
    Database3ds* fresh = NewDb(kind);
    Material3ds* m = nullptr;
    InitMaterial3ds(&m);
    std::strcpy(m->name, "bark");
    m->diffuse[0] = 0.5f;
    m->shininess = 0.37f;
    m->transparencyFalloff = -0.25f;
    m->wireFrame = 1;
    m->twoSided = 1;
    std::strcpy(m->texture1.fileName, "bark.png");
    m->texture1.tiling = 2;
    m->texture1.source = 3;
    m->texture1.tint2[1] = 0.5f;
    m->texture1.uScale = 2.0f;
    std::strcpy(m->reflectionMap.fileName, "sky.png");
    m->reflectionMap.uOffset = 0.5f;  // not written for the reflection map
    m->bumpMap.percent = 0.4f;        // no file name: not written
    PutMaterial3ds(fresh, m);
    ASSERT_FALSE(ftkErrorPending());
    Reload(fresh);
    EXPECT_EQ(GetMaterialCount3ds(db), 1u);
    Material3ds* back = nullptr;
    GetMaterialByName3ds(db, "bark", &back);
    ASSERT_NE(back, nullptr) << Codes().size();
    // The tolerance is one step of a byte, since colours come back in steps of 1/255.
    EXPECT_NEAR(back->diffuse[0], 0.5f, 1.0f / 255);
    // Shininess and falloff come back within 0.01 rather than exactly.
    EXPECT_NEAR(back->shininess, 0.37f, 0.01f);
    EXPECT_NEAR(back->transparencyFalloff, -0.25f, 0.01f);
    EXPECT_EQ(back->wireFrame, 0);  // written as its flag chunk, read back as shading 0
    EXPECT_EQ(back->shading, 0u);
    EXPECT_EQ(back->twoSided, 1);
    EXPECT_STREQ(back->texture1.fileName, "bark.png");
    EXPECT_EQ(back->texture1.tiling, 2u);
    EXPECT_EQ(back->texture1.source, 3u);
    EXPECT_NEAR(back->texture1.tint2[1], 0.5f, 1.0f / 255);
    EXPECT_EQ(back->texture1.uScale, 2.0f);
    EXPECT_STREQ(back->reflectionMap.fileName, "sky.png");
    EXPECT_EQ(back->reflectionMap.uOffset, 0.0f);
    EXPECT_EQ(back->bumpMap.percent, 0.0f);
    ReleaseMaterial3ds(&back);

    // Names longer than the file holds are refused.
    std::strcpy(m->name, "a-name-of-17-char");
    PutMaterial3ds(db, m);
    EXPECT_EQ(Codes(), std::vector<int32_t>{ERR_STRING_TOO_LONG});
    ftkErrorClear();
    std::strcpy(m->name, "bark");
    // A map file name of 13 characters is refused as well.
    std::strcpy(m->texture1.fileName, "thirteen.png1");
    PutMaterial3ds(db, m);
    EXPECT_EQ(Codes(), std::vector<int32_t>{ERR_STRING_TOO_LONG});
    ftkErrorClear();
    ReleaseMaterial3ds(&m);
  }
  // The map flag word, both ways.
  const struct {
    // Each row gives a map's tiling and source and the flag word written for them in 0xA351.
    // Reading the word back must give the same pair.
    uint32_t tiling, source, word;
  } flags[] = {{1, 0, 0x0}, {2, 0, 0x11}, {3, 0, 0x1}, {1, 1, 0x40}, {1, 2, 0x80}, {1, 3, 0xC0}, {1, 4, 0x200}};
  for (const auto& f : flags) {
    Database3ds* fresh = NewDb();
    Material3ds* m = nullptr;
    InitMaterial3ds(&m);
    std::strcpy(m->name, "m");
    std::strcpy(m->opacityMap.fileName, "o.png");
    m->opacityMap.tiling = f.tiling;
    m->opacityMap.source = f.source;
    PutMaterial3ds(fresh, m);
    Chunk3ds* word = nullptr;
    SearchChunk3ds(fresh->topChunk, 0xA351, &word);
    ASSERT_NE(word, nullptr);
    // Read straight from the chunk the put built, with no write in between.
    EXPECT_EQ(word->data->v[0].u, f.word);
    Material3ds* back = nullptr;
    GetMaterialByIndex3ds(fresh, 0, &back);
    EXPECT_EQ(back->opacityMap.tiling, f.tiling);
    EXPECT_EQ(back->opacityMap.source, f.source);
    ReleaseMaterial3ds(&back);
    ReleaseMaterial3ds(&m);
    ReleaseDatabase3ds(&fresh);
  }
}

// The wire-frame flag chunk turns the stored shading into 0 and is not read back as the flag.
TEST_F(Objects, WireFrameMaterialsReadAsShadingZero) {
  // Each case gives the chunks that follow the material name and the shading expected. With no
  // shading chunk and no wire-frame chunk the default is 3.
  const struct {
    const char* what;
    std::vector<Bytes> children;
    uint32_t shading;
  } cases[] = {
      {"shading 3 and the wire-frame chunk", {Chunk(0xA100, B().w(3)), Chunk(0xA085, {})}, 0},
      {"shading 2 alone", {Chunk(0xA100, B().w(2))}, 2},
      {"the wire-frame chunk alone", {Chunk(0xA085, {})}, 0},
      {"neither: the default", {}, 3},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The children are appended after the 0xA000 name chunk, so they sit beside it inside the
    // 0xAFFF entry rather than under it.
    Bytes entry = Chunk(0xA000, B().s("wire"));
    for (const Bytes& child : c.children) entry.insert(entry.end(), child.begin(), child.end());
    const std::string path = tmp / ("wire" + std::to_string(n++) + ".3ds");
    WriteBytes(path, MeshFile({Chunk(0xAFFF, entry)}));
    Database3ds* read = Read(path);
    ASSERT_NE(read, nullptr);
    Material3ds* m = nullptr;
    GetMaterialByName3ds(read, "wire", &m);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shading, c.shading);
    EXPECT_EQ(m->wireFrame, 0);
    EXPECT_FALSE(ftkErrorPending());
    ReleaseMaterial3ds(&m);
    ReleaseDatabase3ds(&read);
  }
}

TEST_F(Objects, MeshNodesAndTheHierarchy) {
  Database3ds* fresh = NewDb();
  MeshMotion3ds* box = nullptr;
  // The counts give box two position keys, one hide key and one morph target, among others, as the
  // checks after the reload show.
  InitMeshMotion3ds(&box, 2, 1, 0, 1, 1);
  std::strcpy(box->name, "box");
  std::strcpy(box->instance, "a");
  box->positions[1] = {4, 5, 6};
  box->posKeys[1].frame = 10;
  std::strcpy(box->morphTargets[0], "lid");
  PutMeshMotion3ds(fresh, box);
  PutMeshMotion3ds(fresh, box);  // found by "box.a": replaced, not added
  MeshMotion3ds* lid = nullptr;
  InitMeshMotion3ds(&lid, 1, 0, 0, 0, 0);
  std::strcpy(lid->name, "lid");
  // The parent is named by its qualified name, so it must match box.a, not box.
  std::strcpy(lid->parent, "box.a");
  PutMeshMotion3ds(fresh, lid);
  MeshMotion3ds* dummy = nullptr;
  InitMeshMotion3ds(&dummy, 0, 0, 0, 0, 0);
  std::strcpy(dummy->name, "$$$DUMMY");
  dummy->boundMax = {1, 2, 3};
  std::strcpy(dummy->parent, "nobody");
  PutMeshMotion3ds(fresh, dummy);
  ASSERT_FALSE(ftkErrorPending());
  Reload(fresh);
  // Three nodes remain: box put twice counts once.
  EXPECT_EQ(GetMeshNodeCount3ds(db), 3u);

  MeshMotion3ds* back = nullptr;
  GetMeshMotionByName3ds(db, "box.a", &back);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->posKeyCount, 2u);
  EXPECT_EQ(back->posKeys[1].frame, 10u);
  EXPECT_EQ(back->positions[1].z, 6.0f);
  // The rotation key that was never set comes back with a z component of 1.
  EXPECT_EQ(back->rotations[0].z, 1.0f);
  EXPECT_STREQ(back->morphTargets[0], "lid");
  EXPECT_EQ(back->hideKeyCount, 1u);
  EXPECT_EQ(back->morphSmoothAngle, 0.0f);  // no 0xB015 in the file
  GetMeshMotionByName3ds(db, "lid", &back);
  EXPECT_STREQ(back->parent, "box.a");  // parent id on disk, parent name in memory
  GetMeshMotionByName3ds(db, "$$$DUMMY", &back);
  EXPECT_EQ(back->boundMax.z, 3.0f);
  EXPECT_STREQ(back->parent, "");  // an unknown parent is none
  ReleaseMeshMotion3ds(&back);

  // The tree print ends also when ids point at themselves or at each other.
  BuildNodeList3ds(db);
  // The tree is printed into memory so the output can be compared. A child is shown under its
  // parent with a leading dash, and the node name without its instance.
  char* text = nullptr;
  size_t size = 0;
  std::FILE* mem = open_memstream(&text, &size);
  PrintNodeTree3ds(mem);
  // Flushing brings `text` and `size` up to date before they are read.
  std::fflush(mem);
  EXPECT_EQ(std::string(text, size), "box\n-lid\n$$$DUMMY\n");
  // Every entry is made its own parent, the first one is made a root with -1, and the second is
  // given the first one's id. The second print must still end, though its output is not checked.
  for (NodeEntry3ds* e = const_cast<NodeEntry3ds*>(NodeList3ds()); e; e = e->next) e->parent = e->id;
  NodeEntry3ds* first = const_cast<NodeEntry3ds*>(NodeList3ds());
  first->parent = -1;
  first->next->id = first->id;  // a duplicate id that is its own parent
  PrintNodeTree3ds(mem);
  std::fclose(mem);
  free(text);
  FreeNodeList3ds();
  ReleaseMeshMotion3ds(&box);
  ReleaseMeshMotion3ds(&lid);
  ReleaseMeshMotion3ds(&dummy);
  EXPECT_FALSE(ftkErrorPending());
}

TEST_F(Objects, KeyframerSettingsReleasesAndCameraMotion) {
  // The file has only the top chunk and a version chunk: no mesh section and no keyframer.
  WriteBytes(tmp / "k.3ds", Chunk(0x4D4D, {}, {Chunk(0x0002, B().d(3))}));
  db = Read(tmp / "k.3ds");
  ASSERT_NE(db, nullptr);
  KfSettings3ds* s = nullptr;
  GetKfSettings3ds(db, &s);  // no keyframer: the defaults, and a new section
  EXPECT_EQ(s->animationLength, 30u);
  EXPECT_EQ(s->useSegment, 0u);
  Chunk3ds* kf = nullptr;
  SearchChunk3ds(db->topChunk, 0xB000, &kf);
  EXPECT_NE(kf, nullptr);
  s->useSegment = 1;
  s->segmentEnd = 90;
  s->animationLength = 100;
  PutKfSettings3ds(db, s);
  // Setting the keyframer release also moves the file release, and the 0xB00A header value follows
  // it.
  SetKfRelease3ds(db, 2);
  EXPECT_EQ(GetKfRelease3ds(db), 2u);
  EXPECT_EQ(GetFileRelease3ds(db), 2u);
  Chunk3ds* header = nullptr;
  SearchChunk3ds(db->topChunk, 0xB00A, &header);
  EXPECT_EQ(header->data->v[0].u, 5u);
  Reload(db);
  GetKfSettings3ds(db, &s);
  EXPECT_EQ(s->animationLength, 100u);
  EXPECT_EQ(s->segmentEnd, 90u);
  // Turning the segment off must survive a write too, not only turning it on.
  s->useSegment = 0;
  PutKfSettings3ds(db, s);
  Reload(db);
  GetKfSettings3ds(db, &s);
  EXPECT_EQ(s->useSegment, 0u);
  ReleaseKfSettings3ds(&s);

  Database3ds* library = NewDb(kMaterialFile3ds);
  // A new material library reports release 2, not 3.
  EXPECT_EQ(GetDatabaseRelease3ds(library), 2u);
  ReleaseDatabase3ds(&library);

  // The same camera motion put twice leaves one camera node and one target node.
  CameraMotion3ds* motion = nullptr;
  // Field-of-view keys start at 60 degrees, unlike the camera object's default of 45.
  InitCameraMotion3ds(&motion, 1, 3, 0, 1);
  EXPECT_EQ(motion->fovs[2], 60.0f);
  std::strcpy(motion->name, "cam");
  PutCameraMotion3ds(db, motion);
  PutCameraMotion3ds(db, motion);
  Reload(db);
  EXPECT_EQ(GetCameraMotionCount3ds(db), 1u);
  // Putting the motion twice leaves a single target node 0xB004, as well as a single camera node.
  EXPECT_EQ(NodeCountById3ds(db, 0xB004), 1u);
  CameraMotion3ds* back = nullptr;
  GetCameraMotionByIndex3ds(db, 0, &back);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->fovKeyCount, 3u);
  EXPECT_EQ(back->targetKeyCount, 1u);
  ReleaseCameraMotion3ds(&back);
  ReleaseCameraMotion3ds(&motion);
  EXPECT_FALSE(ftkErrorPending());
}

// A null database or one not created yet (no top chunk) is reported and never read, whether
// the host stops at errors or goes on after them.
TEST_F(Objects, ReleaseCallsOnANullOrEmptyDatabase) {
  Database3ds* empty = nullptr;
  InitDatabase3ds(&empty);
  ASSERT_EQ(empty->topChunk, nullptr);
  // The same calls run once with the host stopping at errors and once going on after them. Each
  // must report and give 3 either way.
  for (const bool goOn : {false, true}) {
    ftkSetContinueAfterErrors(goOn);
    struct Case {
      const char* call;
      Database3ds* db;
      int32_t code;
    };
    for (const Case c : {Case{"null", nullptr, ERR_INVALID_ARG}, Case{"empty", empty, ERR_INVALID_DATABASE}}) {
      // Each call must give 3 and leave exactly one code, which is cleared before the next check.
      const auto expect = [&](const char* what, uint32_t got, int32_t code) {
        EXPECT_EQ(got, 3u) << what << " " << c.call << " go on " << goOn;
        EXPECT_EQ(Codes(), std::vector<int32_t>{code}) << what << " " << c.call << " go on " << goOn;
        ftkErrorClear();
      };
      expect("GetFileRelease3ds", GetFileRelease3ds(c.db), c.code);
      expect("GetMeshRelease3ds", GetMeshRelease3ds(c.db), c.code);
      expect("GetKfRelease3ds", GetKfRelease3ds(c.db), c.code);
      SetMeshRelease3ds(c.db, 1);
      // The setters return nothing, so 3 is passed only to reuse the same check for their codes.
      expect("SetMeshRelease3ds", 3, c.code);
      SetKfRelease3ds(c.db, 1);
      expect("SetKfRelease3ds", 3, c.code);
      SetFileRelease3ds(c.db, 1);
      // On an empty database the file-release setter reports ERR_INVALID_DATA, not
      // ERR_INVALID_DATABASE as the other calls do.
      expect("SetFileRelease3ds", 3, c.db ? ERR_INVALID_DATA : ERR_INVALID_ARG);
    }
    EXPECT_EQ(empty->topChunk, nullptr) << "nothing was made in a database not created";
  }
  ReleaseDatabase3ds(&empty);
}

TEST_F(Objects, CopiesBetweenDatabasesAndDetach) {
  // The source holds a material red, a mesh crate with colour 4, a camera cam with lens 48, and a
  // camera node 0xB003 with its target node 0xB004, both named cam.
  const Bytes file = MeshFile(
      {Chunk(0xAFFF, {}, {Chunk(0xA000, B().s("red")), Chunk(0xA010, {}, {Chunk(0x0011, B().u8(255).u8(0).u8(0))})}),
       Chunk(0x4000, B().s("crate"), {Chunk(0x4100, {}, {Chunk(0x4165, B().u8(4))})}),
       Chunk(0x4000, B().s("cam"), {Chunk(0x4700, B().raw(Bytes(28, 0)).f(48))})},
      {Chunk(0xB003, {}, {Chunk(0xB030, B().w(0)), Chunk(0xB010, B().s("cam").w(0).w(0).w(0xFFFF))}),
       Chunk(0xB004, {}, {Chunk(0xB030, B().w(1)), Chunk(0xB010, B().s("cam").w(0).w(0).w(0xFFFF))})});
  WriteBytes(tmp / "src.3ds", file);
  Database3ds* source = Read(tmp / "src.3ds");
  ASSERT_NE(source, nullptr);
  Database3ds* target = NewDb();
  CopyMeshByName3ds(target, source, "crate");
  CopyCameraByIndex3ds(target, source, 0);
  CopyMaterialByName3ds(target, source, "red");
  CopyCameraMotionByName3ds(target, source, "cam");  // the camera node brings its target
  CopyMeshByName3ds(target, source, "crate");         // a second copy replaces the first
  EXPECT_EQ(GetMeshCount3ds(target), 1u);
  EXPECT_EQ(GetCameraCount3ds(target), 1u);
  EXPECT_EQ(GetMaterialCount3ds(target), 1u);
  EXPECT_EQ(NodeCountById3ds(target, 0xB003), 1u);
  EXPECT_EQ(NodeCountById3ds(target, 0xB004), 1u);

  // Reload writes `target`, releases it, and reads the file back into `db`.
  Reload(target);
  Mesh3ds* mesh = nullptr;
  GetMeshByIndex3ds(db, 0, &mesh);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->colourIndex, 4);
  ReleaseMesh3ds(&mesh);

  // Detached, the source's file can be closed and everything is still there.
  DetachDatabase3ds(source);
  // After detaching, the copy must not need the source's file, which is closed below before the
  // copy is read.
  Database3ds* copy = nullptr;
  InitDatabase3ds(&copy);
  CopyDatabase3ds(source, copy);
  // `db` is released before the files are closed, so nothing still in use is left reading them.
  ReleaseDatabase3ds(&db);
  CloseAllFiles3ds();
  GetMeshByName3ds(copy, "crate", &mesh);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->colourIndex, 4);
  ReleaseMesh3ds(&mesh);
  EXPECT_FALSE(ftkErrorPending());

  // Without detaching, data whose file was closed are reported lost, not written as nothing.
  WriteBytes(tmp / "src.3ds", file);
  // The same bytes are read again, this time without detaching, to show what is lost when the file
  // closes.
  Database3ds* attached = Read(tmp / "src.3ds");
  ASSERT_NE(attached, nullptr);
  CloseAllFiles3ds();
  WriteBytes(tmp / "other.3ds", Bytes(2000, 0x41));
  ASSERT_NE(OpenFile3ds((tmp / "other.3ds").c_str(), "r"), nullptr);  // takes the freed slot
  EXPECT_FALSE(Write(attached, tmp / "lost.3ds"));
  EXPECT_EQ(Codes().front(), ERR_READING_FILE);
  EXPECT_TRUE(ReadBytes(tmp / "lost.3ds").empty());  // no half-written file
  ftkErrorClear();
  ReleaseDatabase3ds(&attached);
  ReleaseDatabase3ds(&copy);
  // `source` is released last, after the copy made from it.
  ReleaseDatabase3ds(&source);
  EXPECT_FALSE(ftkErrorPending());
}

}  // namespace
