// The real program with hostile save lists planted in its profiles, and with saves that fail:
// links in a profile to the player's own folders (documents, keys) named by an unfinished
// save's list, one planted by a second owner in a profile folder every user may write into.
// The game refuses them, says so on screen, keeps the lists aside, and the player's files stay
// as they were; a save that fails is told on top at once, when a level is left through its
// menu and when the player quits from the main menu. Screenshots: build/screenshots/save_*.png.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/playthrough.h"

namespace {

namespace fs = std::filesystem;

class SaveFiles : public playthrough::GameRun {
 protected:
  void SetUp() override { shotPrefix = "save_"; }
  std::string Profile(const std::string& folder) const { return AppDir() + "/profile/" + folder + "/"; }
  std::string Home() const { return tmp.path() + "/home"; }
  // The texts of the message box's labels, as the player reads them.
  std::string BoxWords() { return Ask("words messagebox"); }
  // Ends the game as the desktop does (SIGTERM); the refusals are errors in its log.
  void Stop() {
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(120.0), 0);
  }
  // The shown windows, bottom to top.
  std::vector<std::string> ShownList() {
    std::istringstream in(Ask("shown"));
    std::vector<std::string> out;
    std::string word;
    in >> word;
    while (in >> word) out.push_back(word);
    return out;
  }
};

// The two attacks on the real program: a link "docs" to the player's documents with a rollback
// list "+docs/thesis.odt", and, in a profile folder every user may write into, a link "k" to
// the player's keys with "+k/id_key" planted by another owner. The start refuses both lists
// (told on screen, kept as .damaged), the documents and keys are untouched, the open folder
// is made private, and a second start has nothing more to say.
TEST_F(SaveFiles, PlantedLinksInAProfileNeverReachThePlayersFiles) {
  MakeProfile(1, 120);
  MakeProfile(2, 50, -1, "plr001", "Bob");
  const std::string thesis = Home() + "/documents/thesis.odt";
  const std::string key = Home() + "/.ssh/id_key";
  fs::create_directories(Home() + "/documents");
  fs::create_directories(Home() + "/.ssh");
  ASSERT_TRUE(vektest::WriteFileText(thesis, "chapter one"));
  ASSERT_TRUE(vektest::WriteFileText(key, "secret key"));
  ASSERT_TRUE(vektest::WriteFileText(key + ".new", "planted key"));
  ASSERT_EQ(::symlink((Home() + "/documents").c_str(), (Profile("plr000") + "docs").c_str()), 0);
  ASSERT_TRUE(vektest::WriteFileText(Profile("plr000") + "save.rollback", "+docs/thesis.odt\nend\n"));
  ASSERT_EQ(::chmod(Profile("plr001").c_str(), 0777), 0);
  ASSERT_EQ(::symlink((Home() + "/.ssh").c_str(), (Profile("plr001") + "k").c_str()), 0);
  ASSERT_TRUE(vektest::WriteFileText(Profile("plr001") + "save.commit", "+k/id_key\nend\n"));
  // Planted by a second user where the machine lets the test be one (as root); otherwise the
  // same entries are the player's own, which changes nothing for the game.
  if (::geteuid() == 0) {
    for (const char* f : {"k", "save.commit"})
      ASSERT_EQ(::lchown((Profile("plr001") + f).c_str(), 65534, 65534), 0) << f;
  }

  Start();
  ASSERT_TRUE(q.WaitShown("messagebox")) << Ask("shown");
  ASSERT_TRUE(q.WaitSettled());
  const std::string said = BoxWords();
  EXPECT_NE(said.find("unfinished save"), std::string::npos) << said;
  EXPECT_NE(said.find(".damaged"), std::string::npos) << said;
  Shot("01_lists_refused");
  Click("messagebox", "ok");
  ASSERT_TRUE(q.WaitGone("messagebox")) << Ask("shown");
  Stop();

  EXPECT_EQ(vektest::ReadFileText(thesis), "chapter one");
  EXPECT_EQ(vektest::ReadFileText(key), "secret key");
  EXPECT_EQ(vektest::ReadFileText(key + ".new"), "planted key");
  const std::string log = Log();
  for (const std::string& refused : {Profile("plr000") + "save.rollback", Profile("plr001") + "save.commit"}) {
    EXPECT_NE(log.find(refused + "&#39; is not followed"), std::string::npos) << refused << "\n" << log;
    EXPECT_TRUE(fs::exists(fs::symlink_status(refused + ".damaged"))) << refused;
    EXPECT_FALSE(fs::exists(fs::symlink_status(refused))) << refused;
  }
  struct stat st {};
  ASSERT_EQ(::stat(Profile("plr001").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // The next start is quiet, and the files stay as they are.
  Start();
  q.Frames(30);
  EXPECT_FALSE(Shown("messagebox")) << BoxWords();
  Stop();
  EXPECT_EQ(vektest::ReadFileText(thesis), "chapter one");
  EXPECT_EQ(vektest::ReadFileText(key), "secret key");
}

// A save that fails is told on top as it fails: leaving a level through its menu (the save of
// the level fails: a folder stands where save.dat goes), the notice is there in the frame in
// which the question box goes, over the main menu; quitting from the main menu (the profile
// can't be written either), the notice comes before the game ends, and Ok ends it.
TEST_F(SaveFiles, AFailedSaveIsToldOnTopAtOnce) {
  MakeProfile(1, 120);
  Start();
  OpenLevelFromIsland(1);
  Click("mission_start", "ok");
  ASSERT_TRUE(q.WaitGone("mission_start")) << Ask("shown");
  q.Frames(10);
  const std::string save = Profile("plr000") + "save.dat";
  fs::remove(save);
  fs::create_directories(save + "/in_the_way");

  ASSERT_TRUE(vektest::WaitFor(120.0, [&] {
    if (AnswerHint()) return false;
    if (!Shown("escape")) {
      Ask("key Escape");
      q.Frames(10);
    }
    return Shown("escape");
  })) << Ask("shown") << " " << Ask("focus");
  ASSERT_TRUE(q.WaitSettled());
  Click("escape", "btEnd");
  ASSERT_TRUE(q.WaitShown("messagebox")) << Ask("shown");
  ASSERT_TRUE(q.WaitSettled());
  const std::string question = BoxWords();
  Click("messagebox", "ok");
  // Frame by frame: the question fades out, and in the frame it goes the notice is on top.
  bool told = false;
  for (int frame = 0; frame < 2000 && !told; ++frame) {
    const std::vector<std::string> shown = ShownList();
    const bool box = !shown.empty() && shown.back() == "messagebox";
    ASSERT_TRUE(box) << "frame " << frame << ": the box is not on top: " << Ask("shown");
    const std::string words = BoxWords();
    told = words != question;
    if (told) {
      EXPECT_NE(words.find("can't"), std::string::npos) << words;
      EXPECT_NE(words.find("saved"), std::string::npos) << words;
    }
  }
  ASSERT_TRUE(told);
  ASSERT_TRUE(q.WaitShown("main")) << Ask("shown");
  Shot("02_failed_save_on_leaving_a_level");
  Click("messagebox", "ok");
  ASSERT_TRUE(q.WaitGone("messagebox")) << Ask("shown");
  EXPECT_NE(Log().find("is a folder, not a file"), std::string::npos);

  // Quitting: the profile's own file can't be written now either.
  const std::string profile = Profile("plr000") + "player.dat";
  fs::remove(profile);
  fs::create_directories(profile + "/in_the_way");
  ASSERT_TRUE(q.WaitSettled());
  Click("main", "btExit");
  ASSERT_TRUE(q.WaitShown("messagebox")) << Ask("shown");
  ASSERT_TRUE(q.WaitSettled());
  const std::string quitQuestion = BoxWords();
  Click("messagebox", "ok");
  ASSERT_TRUE(vektest::WaitFor(120.0, [&] { return BoxWords() != quitQuestion; })) << Ask("shown");
  EXPECT_NE(BoxWords().find("saved"), std::string::npos) << BoxWords();
  EXPECT_TRUE(game.Running());
  Shot("03_failed_save_on_quitting");
  Click("messagebox", "ok");
  EXPECT_EQ(game.Wait(120.0), 0);
}

}  // namespace
