#include "game/app/save_unit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/regular_file.h"

#include "engine/core/log.h"
#include "game/app/window_host.h"

namespace {

constexpr const char* kSender = "SaveUnit";
// A list longer than this is not one of ours.
constexpr size_t kMaxListBytes = 64 * 1024;
constexpr size_t kMaxListEntries = 64;

// The profile folders bound by cSaveRoot, innermost last.
struct cBoundRoot {
  std::string root;  // native, ending in "/"
  int fd;
};
std::vector<cBoundRoot>& BoundRoots() {
  static std::vector<cBoundRoot> roots;
  return roots;
}

bool IsPlainPart(const std::string& part) { return !part.empty() && part != "." && part != ".."; }

// Where a path lies for the *at calls: the descriptor of its folder and its last part. Below a
// bound profile folder the folder is opened from the profile's descriptor one part at a time,
// never through a link; elsewhere the path is used as it is (its last part is still never
// followed by the calls below).
class cAt {
 public:
  explicit cAt(const std::string& path) {
    const cBoundRoot* bound = nullptr;
    for (auto it = BoundRoots().rbegin(); it != BoundRoots().rend() && !bound; ++it)
      if (path.size() > it->root.size() && path.compare(0, it->root.size(), it->root) == 0) bound = &*it;
    if (!bound) {
      m_Dir = AT_FDCWD;
      m_Leaf = path;
      m_Ok = !path.empty();
      return;
    }
    if (bound->fd < 0) {
      errno = EACCES;
      return;
    }
    const std::string rest = path.substr(bound->root.size());
    int dir = bound->fd;
    size_t start = 0;
    for (size_t slash; (slash = rest.find('/', start)) != std::string::npos; start = slash + 1) {
      const std::string part = rest.substr(start, slash - start);
      if (!IsPlainPart(part)) {
        errno = EINVAL;
        return;
      }
      const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) return;  // missing, or a link or file where a folder belongs (errno kept)
      if (m_Own >= 0) ::close(m_Own);
      dir = m_Own = next;
    }
    m_Leaf = rest.substr(start);
    if (!IsPlainPart(m_Leaf)) {
      errno = EINVAL;
      return;
    }
    m_Dir = dir;
    m_Ok = true;
  }
  ~cAt() {
    if (m_Own >= 0) ::close(m_Own);
  }
  cAt(const cAt&) = delete;
  cAt& operator=(const cAt&) = delete;

  bool Ok() const { return m_Ok; }
  int Dir() const { return m_Dir; }
  const char* Leaf() const { return m_Leaf.c_str(); }
  // Makes a new entry of the folder durable; failures only cost durability.
  void Sync() const {
    if (m_Dir != AT_FDCWD) {
      ::fsync(m_Dir);
    } else {
      plat::SyncFolderOf(m_Leaf);
    }
  }

 private:
  bool m_Ok = false;
  int m_Dir = -1;
  int m_Own = -1;
  std::string m_Leaf;
};

eSaveFileKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return eSaveFileKind::Regular;
  return S_ISDIR(st.st_mode) ? eSaveFileKind::Folder : eSaveFileKind::Other;
}

class cDiskFileLayer : public iSaveFileLayer {
 public:
  bool Write(const std::string& path, const std::vector<vek::u8>& bytes) override {
    cAt at(path);
    if (!at.Ok()) return false;
    // Whatever has the name already (a stale temporary, a FIFO, a planted link) goes first;
    // the file is then made new, so nothing is ever written through a name.
    struct stat st {};
    if (::fstatat(at.Dir(), at.Leaf(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
      ::unlinkat(at.Dir(), at.Leaf(), 0);
    const int fd = ::openat(at.Dir(), at.Leaf(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    (void)::fchmod(fd, 0644);
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
      ::unlinkat(at.Dir(), at.Leaf(), 0);
      return false;
    }
    at.Sync();
    return true;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    cAt a(from), b(to);
    if (!a.Ok() || !b.Ok() || ::renameat(a.Dir(), a.Leaf(), b.Dir(), b.Leaf()) != 0) return false;
    b.Sync();
    return true;
  }
  bool Remove(const std::string& path) override {
    cAt at(path);
    if (!at.Ok()) return false;
    if (::unlinkat(at.Dir(), at.Leaf(), 0) == 0) return true;
    // An empty folder goes like a file (as remove(3) does); a full one stays.
    return errno == EISDIR && ::unlinkat(at.Dir(), at.Leaf(), AT_REMOVEDIR) == 0;
  }
  bool Link(const std::string& from, const std::string& to) override {
    {
      cAt a(from), b(to);
      if (!a.Ok() || !b.Ok()) return false;
      if (::linkat(a.Dir(), a.Leaf(), b.Dir(), b.Leaf(), 0) == 0) {
        b.Sync();
        return true;
      }
      if (errno == EEXIST) return false;
    }
    // A file system without hard links: a copy.
    std::vector<vek::u8> bytes;
    return Read(from, bytes) == plat::eFileRead::Ok && Write(to, bytes);
  }
  eSaveFileKind Kind(const std::string& path) override {
    cAt at(path);
    if (!at.Ok()) return errno == ENOENT ? eSaveFileKind::Missing : eSaveFileKind::Other;
    struct stat st {};
    if (::fstatat(at.Dir(), at.Leaf(), &st, AT_SYMLINK_NOFOLLOW) != 0) return eSaveFileKind::Missing;
    return KindOf(st);
  }
  plat::eFileRead Read(const std::string& path, std::vector<vek::u8>& bytes) override {
    bytes.clear();
    cAt at(path);
    if (!at.Ok()) {
      if (errno == ENOENT) return plat::eFileRead::Missing;
      return errno == ELOOP || errno == ENOTDIR ? plat::eFileRead::NotRegular : plat::eFileRead::Unreadable;
    }
    // Nothing but a regular file is opened (a FIFO or device would block or never end).
    struct stat st {};
    if (::fstatat(at.Dir(), at.Leaf(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT || errno == ENOTDIR ? plat::eFileRead::Missing : plat::eFileRead::Unreadable;
    if (!S_ISREG(st.st_mode)) return plat::eFileRead::NotRegular;
    const int fd = ::openat(at.Dir(), at.Leaf(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ELOOP ? plat::eFileRead::NotRegular : plat::eFileRead::Unreadable;
    plat::eFileRead result = plat::eFileRead::Ok;
    if (::fstat(fd, &st) != 0) {
      result = plat::eFileRead::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
      result = plat::eFileRead::NotRegular;
    } else if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > kMaxSaveFileBytes) {
      result = plat::eFileRead::TooLarge;
    } else {
      // One byte more than the size, to see a file that grew.
      bytes.resize(static_cast<size_t>(st.st_size) + 1);
      size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) result = plat::eFileRead::Unreadable;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      if (result == plat::eFileRead::Ok && done > kMaxSaveFileBytes) result = plat::eFileRead::TooLarge;
      bytes.resize(result == plat::eFileRead::Ok ? done : 0);
    }
    ::close(fd);
    return result;
  }
  bool MakeFolder(const std::string& path) override {
    // Each folder of the chain below a bound profile folder is made there, never through a link.
    std::string part;
    for (size_t i = 0; i <= path.size(); ++i) {
      if ((i == path.size() || path[i] == '/') && !part.empty() && part != "/") {
        cAt at(part);
        if (at.Ok()) ::mkdirat(at.Dir(), at.Leaf(), 0700);
      }
      if (i < path.size()) part += path[i];
    }
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return Kind(folder) == eSaveFileKind::Folder;
  }
};

iSaveFileLayer* g_pLayer = nullptr;

// A name of the unit stays inside the profile folder: relative, no "..", no empty parts.
bool IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (!IsPlainPart(name.substr(start, end - start))) return false;
    start = end + 1;
  }
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32) return false;
  return true;
}

// One entry of a list: a file of the unit, and whether it had no previous version ("+name").
struct cListed {
  std::string name;
  bool added = false;
};

// The list file: one name a line, "+" before the name of a file that had no previous version,
// then the line "end" (a list without it is not whole). Every name must be one of the
// profile's own files; `why` says what was refused.
bool ParseList(const std::vector<vek::u8>& bytes, const cUnitLeaves& leaves, std::vector<cListed>& names,
               std::string& why) {
  if (bytes.size() > kMaxListBytes) {
    why = "too long";
    return false;
  }
  std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line == "end") {
      if (start == text.size() && !names.empty()) return true;
      why = "not whole";
      return false;
    }
    const bool added = !line.empty() && line.front() == '+';
    if (added) line.erase(0, 1);
    if (!IsUnitName(leaves, line)) {
      // Shown as it is only when short and printable.
      bool printable = line.size() <= 80;
      for (char c : line) printable = printable && static_cast<unsigned char>(c) >= 32;
      why = "the entry '" + (printable ? line : "(" + std::to_string(line.size()) + " bytes)") +
            "' is not a file of the profile's saves";
      return false;
    }
    if (names.size() >= kMaxListEntries) {
      why = "too many entries";
      return false;
    }
    names.push_back({line, added});
  }
  why = "not whole";
  return false;
}

// A list that is not followed goes out of the way of the next save, kept for the player.
// True when it is gone from its name.
bool SetListAside(iSaveFileLayer& files, const std::string& path, const std::string& why) {
  const std::string aside = MoveAside(files, path);
  if (aside.empty()) {
    vek::LogError(kSender, "The save list '%s' (%s) can't be moved aside; nothing is saved until it is\n", path, why);
  } else {
    vek::LogError(kSender, "The save list '%s' is not followed (%s); it is kept as '%s'\n", path, why, aside);
  }
  TellPlayer("ErrorSaveListRefused");
  return !aside.empty();
}

// The listed files of a list file. A list that can't be read or is not one of ours is set
// aside (logged): Refused, and its name is free again unless that failed (then Stuck).
enum class eList { Ok, Refused, Stuck };
eList ReadList(iSaveFileLayer& files, const std::string& root, const std::string& path, const cUnitLeaves& leaves,
              std::vector<cListed>& listed) {
  std::vector<vek::u8> bytes;
  std::string why;
  if (const plat::eFileRead read = files.Read(path, bytes); read != plat::eFileRead::Ok) {
    why = std::string("can't be read: ") + plat::FileReadText(read);
  } else if (!ParseList(bytes, leaves, listed, why)) {
    // Our own lists are whole (written through a rename), so this one is not ours to follow.
    why = "damaged: " + why;
    vek::LogError(kSender, "Damaged save list '%s'\n", path);
  } else {
    // A level folder of the list must be a folder of the profile, not a link out of it.
    for (const auto& entry : listed) {
      const size_t slash = entry.name.find('/');
      if (slash == std::string::npos) continue;
      const eSaveFileKind kind = files.Kind(root + entry.name.substr(0, slash));
      if (kind == eSaveFileKind::Folder || kind == eSaveFileKind::Missing) continue;
      why = "the entry '" + entry.name + "' lies in no folder of the profile (a link or a file stands there)";
    }
    if (why.empty()) return eList::Ok;
  }
  listed.clear();
  return SetListAside(files, path, why) ? eList::Refused : eList::Stuck;
}

// Clears a temporary's name of anything that is not a file (a folder, a link to one): moved
// aside. True when the name is free for a file.
bool ClearTemporary(iSaveFileLayer& files, const std::string& path) {
  if (files.Kind(path) != eSaveFileKind::Folder) return true;
  const std::string aside = MoveAside(files, path);
  if (aside.empty()) {
    vek::LogError(kSender, "'%s' is a folder in the way of the save and can't be moved aside\n", path);
    return false;
  }
  vek::LogError(kSender, "'%s' was a folder in the way of the save; it is kept as '%s'\n", path, aside);
  return true;
}

// Undoes a listed save: every listed file gets its previous version back ("<file>.old", a
// second link to it made before the list), a file that had none is removed, and the
// temporaries go. The list is first renamed to the rollback list, so a kill in the middle
// goes on undoing, never back to finishing. True when the previous save is whole again.
bool RollBack(iSaveFileLayer& files, const std::string& root, const std::vector<cListed>& listed,
              const std::string& list) {
  const std::string marker = root + kSaveRollbackName;
  if (list != marker && !files.Rename(list, marker)) {
    vek::LogError(kSender, "Can't undo the unfinished save in '%s'\n", root);
    return false;
  }
  bool ok = true;
  for (const auto& entry : listed) {
    const std::string path = root + entry.name;
    const std::string temp = path + kSaveTempEnding;
    const std::string old = path + kSaveOldEnding;
    if (files.Kind(temp) == eSaveFileKind::Folder) {
      ClearTemporary(files, temp);
    } else if (files.Kind(temp) != eSaveFileKind::Missing) {
      files.Remove(temp);
    }
    if (entry.added) {
      if (files.Kind(path) == eSaveFileKind::Regular && !files.Remove(path)) ok = false;
      continue;
    }
    const eSaveFileKind oldKind = files.Kind(old);
    if (oldKind == eSaveFileKind::Missing) continue;  // back already, or never kept
    if (oldKind != eSaveFileKind::Regular) {
      // Not a previous version of ours: out of the way, never put in the file's place.
      if (ClearTemporary(files, old) && files.Kind(old) != eSaveFileKind::Missing) files.Remove(old);
      continue;
    }
    // A rename between two links of one file changes nothing: the file was not replaced yet.
    if (!files.Rename(old, path)) {
      ok = false;
    } else if (files.Kind(old) != eSaveFileKind::Missing) {
      files.Remove(old);
    }
  }
  if (!ok) {
    vek::LogError(kSender, "Can't put the previous save back in '%s'; nothing is saved until it is\n", root);
    return false;
  }
  files.Remove(marker);
  vek::LogText(kSender, "The unfinished save in '%s' is undone; the previous one is kept\n", root);
  return true;
}

// The listed files take their new versions; then the previous versions and the list go.
// False, with nothing removed, when a file can't be replaced.
bool Finish(iSaveFileLayer& files, const std::string& root, const std::vector<cListed>& listed,
            const std::string& list) {
  for (const auto& entry : listed) {
    const std::string temp = root + entry.name + kSaveTempEnding;
    if (files.Exists(temp) && !files.Rename(temp, root + entry.name)) {
      vek::LogError(kSender, "Can't replace '%s'\n", root + entry.name);
      return false;
    }
  }
  for (const auto& entry : listed) {
    const std::string old = root + entry.name + kSaveOldEnding;
    if (files.Kind(old) == eSaveFileKind::Folder) {
      ClearTemporary(files, old);
    } else if (files.Kind(old) != eSaveFileKind::Missing) {
      files.Remove(old);
    }
  }
  files.Remove(list);
  return true;
}

}  // namespace

iSaveFileLayer& DiskFileLayer() {
  static cDiskFileLayer disk;
  return disk;
}

iSaveFileLayer& SaveFileLayer() { return g_pLayer ? *g_pLayer : DiskFileLayer(); }
void SetSaveFileLayer(iSaveFileLayer* layer) { g_pLayer = layer; }

cSaveRoot::cSaveRoot(const std::string& root) {
  std::string folder = root;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  m_Fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st {};
  if (m_Fd >= 0 && (::fstat(m_Fd, &st) != 0 || st.st_uid != ::geteuid())) {
    vek::LogError(kSender, "Profile folder '%s' belongs to user %u, not to this one; nothing in it is changed\n",
                  folder, static_cast<unsigned>(st.st_uid));
    ::close(m_Fd);
    m_Fd = -1;
  }
  BoundRoots().push_back({folder + "/", m_Fd});
}

cSaveRoot::~cSaveRoot() {
  BoundRoots().pop_back();
  if (m_Fd >= 0) ::close(m_Fd);
}

bool IsUnitName(const cUnitLeaves& leaves, const std::string& name) {
  std::string leaf = name;
  if (const size_t slash = name.find('/'); slash != std::string::npos) {
    // A level folder: its number, 0..999, as the game writes it.
    const std::string folder = name.substr(0, slash);
    if (folder.empty() || folder.size() > 3 || (folder.size() > 1 && folder[0] == '0')) return false;
    for (char c : folder)
      if (c < '0' || c > '9') return false;
    leaf = name.substr(slash + 1);
  }
  for (const auto& allowed : leaves)
    if (leaf == allowed) return true;
  return false;
}

std::string MoveAside(iSaveFileLayer& files, const std::string& path) {
  for (int n = 0; n < kMaxAsideCopies; ++n) {
    std::string aside = path + ".damaged";
    if (n) aside.append(".").append(std::to_string(n));
    if (files.Kind(aside) != eSaveFileKind::Missing) continue;
    return files.Rename(path, aside) ? aside : std::string();
  }
  return {};
}

bool SaveUnit(iSaveFileLayer& files, const std::string& root, const std::vector<cSaveFile>& unit,
              const cUnitLeaves& leaves) {
  const cSaveRoot bound(root);
  const std::string list = root + kSaveCommitName;
  std::vector<std::string> names;
  for (const auto& file : unit) names.push_back(file.name);
  // A list still there belongs to a save that has not finished: writing a new one over it
  // would lose which files it still has to replace.
  const bool pending = files.Kind(list) != eSaveFileKind::Missing ||
                       files.Kind(root + kSaveRollbackName) != eSaveFileKind::Missing ||
                       files.Kind(list + kSaveTempEnding) != eSaveFileKind::Missing;
  if (pending && !RecoverUnit(files, root, names, leaves)) {
    vek::LogError(kSender, "An earlier save in '%s' can't be finished; nothing is saved until it is\n", root);
    return false;
  }
  for (const auto& file : unit) {
    if (!IsSafeName(file.name)) {
      vek::LogError(kSender, "Bad file name '%s' in a save\n", file.name);
      return false;
    }
    // The level folder is a folder of the profile's own, not a link or a file.
    if (const size_t slash = file.name.rfind('/'); slash != std::string::npos) {
      const std::string folder = root + file.name.substr(0, slash);
      if (files.Kind(folder) != eSaveFileKind::Folder && files.Kind(folder) != eSaveFileKind::Missing) {
        const std::string aside = MoveAside(files, folder);
        vek::LogError(kSender, "'%s' is no folder; %s\n", folder,
                      aside.empty() ? std::string("it can't be moved aside") : "it is kept as '" + aside + "'");
      }
      if (files.Kind(folder) == eSaveFileKind::Missing) files.MakeFolder(folder + "/");
    }
    // Checked before anything is written: a rename over a folder would fail only after the
    // list made the new set count.
    if (files.Kind(root + file.name) == eSaveFileKind::Folder) {
      vek::LogError(kSender, "'%s' is a folder, not a file; the previous save is kept\n", root + file.name);
      return false;
    }
    // A folder where a temporary goes is moved aside, never removed.
    for (const char* ending : {kSaveTempEnding, kSaveOldEnding}) {
      if (!ClearTemporary(files, root + file.name + ending)) {
        vek::LogError(kSender, "'%s' is in the way; the previous save is kept\n", root + file.name + ending);
        return false;
      }
    }
  }
  if (!ClearTemporary(files, list + kSaveTempEnding)) return false;
  std::vector<std::string> written;
  auto dropTemps = [&] {
    for (const auto& path : written)
      if (files.Kind(path) != eSaveFileKind::Missing) files.Remove(path);
  };
  std::vector<cListed> listed;
  std::string listText;
  for (const auto& file : unit) {
    const std::string path = root + file.name;
    const std::string temp = path + kSaveTempEnding;
    written.push_back(temp);
    if (!files.Write(temp, file.bytes)) {
      vek::LogError(kSender, "Can't write '%s'; the previous save is kept\n", temp);
      dropTemps();
      return false;
    }
    // The previous version stays reachable as "<file>.old" (a second link, no copy) until the
    // save is whole, so a save that can't be finished is undone.
    const bool added = files.Kind(path) == eSaveFileKind::Missing;
    if (!added) {
      const std::string old = path + kSaveOldEnding;
      written.push_back(old);
      if (files.Kind(old) != eSaveFileKind::Missing) files.Remove(old);
      if (!files.Link(path, old)) {
        vek::LogError(kSender, "Can't keep the previous '%s'; the previous save is kept\n", path);
        dropTemps();
        return false;
      }
    }
    listed.push_back({file.name, added});
    listText += (added ? "+" : "") + file.name + "\n";
  }
  listText += "end\n";
  const std::string listTemp = list + kSaveTempEnding;
  written.push_back(listTemp);
  if (!files.Write(listTemp, std::vector<vek::u8>(listText.begin(), listText.end())) ||
      !files.Rename(listTemp, list)) {
    vek::LogError(kSender, "Can't write '%s'; the previous save is kept\n", list);
    dropTemps();
    return false;
  }
  if (Finish(files, root, listed, list)) return true;
  // Undone now; when even that fails, the next load or save goes on undoing.
  RollBack(files, root, listed, list);
  vek::LogError(kSender, "The save in '%s' could not be finished; the previous save is kept\n", root);
  return false;
}

bool RecoverUnit(iSaveFileLayer& files, const std::string& root, const std::vector<std::string>& names,
                 const cUnitLeaves& leaves) {
  const cSaveRoot bound(root);
  const std::string list = root + kSaveCommitName;
  const std::string marker = root + kSaveRollbackName;
  // The list's temporary is never followed: a save cut short before its rename.
  if (const std::string temp = list + kSaveTempEnding; files.Kind(temp) == eSaveFileKind::Folder) {
    if (!ClearTemporary(files, temp)) return false;
  } else if (files.Kind(temp) != eSaveFileKind::Missing) {
    files.Remove(temp);
  }
  // An undoing that was cut short goes on first.
  if (files.Kind(marker) != eSaveFileKind::Missing) {
    std::vector<cListed> listed;
    const eList read = ReadList(files, root, marker, leaves, listed);
    if (read == eList::Stuck) return false;
    if (read == eList::Ok) {
      if (files.Kind(list) != eSaveFileKind::Missing) {
        // The undoing wins; a list beside it is of the same save.
        if (files.Kind(list) == eSaveFileKind::Regular ? !files.Remove(list) : !SetListAside(files, list, "beside an undoing"))
          return false;
      }
      return RollBack(files, root, listed, marker);
    }
  }
  std::vector<cListed> listed;
  eList read = eList::Refused;
  if (files.Kind(list) != eSaveFileKind::Missing) read = ReadList(files, root, list, leaves, listed);
  if (read == eList::Stuck) return false;
  if (read == eList::Refused) {
    // No list (or none to follow): a save that never reached it. Its temporaries and kept links go.
    for (const auto& name : names) {
      for (const char* ending : {kSaveTempEnding, kSaveOldEnding}) {
        const std::string path = root + name + ending;
        if (files.Kind(path) == eSaveFileKind::Folder) {
          ClearTemporary(files, path);
        } else if (files.Kind(path) != eSaveFileKind::Missing) {
          files.Remove(path);
        }
      }
    }
    return true;
  }
  if (Finish(files, root, listed, list)) {
    vek::LogText(kSender, "Finished the interrupted save in '%s'\n", root);
    return true;
  }
  vek::LogError(kSender, "Can't finish the interrupted save in '%s'; it is undone\n", root);
  return RollBack(files, root, listed, list);
}
