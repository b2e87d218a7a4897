// Every player, not only the first, played as a player plays with hints on, reading what the
// screen says: a second profile made in the same run after the first one scrolled the island
// away finds its first level's marker and plays the level to its end; a player past level 7
// finds the next level's marker by looking around as the scrolling lesson says; and the level
// clock stands still while a medal's tip waits for its Ok, the work asked for before it being
// carried out. Screenshots: build/screenshots/second_player_island.png,
// level8_marker_found.png and every_player_*.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/world/object.h"

#include "tests/support/playthrough.h"

namespace {

class EveryPlayer : public playthrough::GameRun {
 protected:
  void SetUp() override { shotPrefix = "every_player_"; }
  // A screenshot under its own name, without the suite's prefix.
  void NamedShot(const std::string& name) {
    const std::string prefix = shotPrefix;
    shotPrefix.clear();
    Shot(name);
    shotPrefix = prefix;
  }
  struct Clock {
    double elapsed = -1.0, limit = -1.0, fill = -1.0;
  };
  Clock LevelClock() {
    std::istringstream in(Ask("levelclock"));
    std::string ok;
    Clock c;
    in >> ok >> c.elapsed >> c.limit >> c.fill;
    return c;
  }
  bool Seen(const std::string& key) const {
    return std::find(lessonsSeen.begin(), lessonsSeen.end(), key) != lessonsSeen.end();
  }
};

TEST_F(EveryPlayer, ASecondPlayerMadeInTheSameRunFindsTheFirstLevelAndPlaysIt) {
  MakeProfile(9, 400);
  Start();
  Click("main", "btStart");
  ASSERT_TRUE(q.WaitShown("island")) << Ask("shown");
  ASSERT_TRUE(q.WaitFocus("island")) << Ask("focus");
  // The first player's next place has its tip, which stands beside the cottage built there
  // last, not over it.
  ASSERT_TRUE(vektest::WaitFor(60.0, [&] {
    q.Frames(10);
    const playthrough::Lesson l = LessonNow();
    return l.shown && l.key == "HintStartLevel";
  })) << Ask("lesson");
  q.WaitSettled();
  {
    std::istringstream house(Ask("house 8")), frame(Ask("rect hint frame"));
    std::string ok1, ok2;
    int hx = 0, hy = 0, state = -1, fx = 0, fy = 0, fw = 0, fh = 0;
    ASSERT_TRUE(house >> ok1 >> hx >> hy >> state && frame >> ok2 >> fx >> fy >> fw >> fh)
        << Ask("house 8") << " " << Ask("rect hint frame");
    EXPECT_EQ(state, 2) << "the cottage stands";
    EXPECT_FALSE(hx >= fx && hx <= fx + fw && hy >= fy && hy <= fy + fh)
        << "the tip's board " << fx << " " << fy << " " << fw << " " << fh << " covers the cottage at " << hx << " " << hy;
  }
  Shot("00_first_player_tip_beside_the_cottage");
  // The first player looks around the island, down to its lower right corner.
  Ask("move 1020 764");
  q.Frames(10 * 30);
  Ask("move 512 400");
  q.Frames(5);
  int x = 0, y = 0;
  ASSERT_TRUE(MarkerAt(0, x, y));
  EXPECT_FALSE(x > 0 && x < 1024 && y > 0 && y < 768) << "the first level's marker left the screen: " << x << " " << y;
  Shot("01_first_player_scrolled_away");
  // Back to the main menu, where a second player is made.
  ASSERT_TRUE(vektest::WaitFor(60.0, [&] {
    AnswerHint();
    if (!Shown("escape")) {
      Ask("key Escape");
      q.Frames(10);
    }
    return Shown("escape");
  })) << Ask("shown");
  Click("escape", "btEnd");
  ASSERT_TRUE(q.WaitShown("main")) << Ask("shown");
  ASSERT_NO_FATAL_FAILURE(MakeNewPlayer("Bea"));
  EXPECT_EQ(GetProfile().progress, 0);
  ASSERT_NO_FATAL_FAILURE(PlayOpeningToIsland());
  // The island shows the new player's first level, and its tip points at it.
  ASSERT_TRUE(MarkerInSight(0)) << Ask("marker 0");
  ASSERT_TRUE(vektest::WaitFor(60.0, [&] {
    q.Frames(10);
    const playthrough::Lesson l = LessonNow();
    return l.shown && l.key == "HintStartLevel";
  })) << Ask("lesson");
  q.WaitSettled();
  NamedShot("second_player_island");
  // Played from the marker to the level's end, the lessons followed as they come.
  ASSERT_NO_FATAL_FAILURE(ClickMarkerUntilAsked(0));
  Click("messagebox", "ok");
  ASSERT_TRUE(q.WaitShown("mission_start")) << Ask("shown");
  Click("mission_start", "ok");
  ASSERT_TRUE(q.WaitGone("mission_start")) << Ask("shown");
  // The first lesson as its texts say, up to the weeds; the rest of it comes while the field
  // is played.
  ASSERT_TRUE(vektest::WaitFor(240.0, [&] {
    const playthrough::Lesson l = LessonNow();
    if (l.shown && l.key == "TrainingPlants5") return true;
    if (l.shown && !l.key.empty()) FollowLesson();
    else q.Frames(2);
    return false;
  })) << Ask("lesson");
  PlayField(300.0, false);
  ASSERT_TRUE(q.WaitShown("mission_finish", 60.0)) << Ask("shown") << " " << Ask("tasks") << " " << Ask("lesson");
  Shot("02_second_player_level1_won");
  ASSERT_NO_FATAL_FAILURE(LeaveFinishToIsland());
  ASSERT_NO_FATAL_FAILURE(BuildLevelHouse(0, 1));
  EXPECT_EQ(GetProfile().progress, 1);
  EndGame();
}

// From level 7 on the map is larger than the screen. A player who built the level-7 cottage
// opens the island, follows the scrolling lesson (which moves the view), and finds the
// level-8 marker again by looking around as the lesson says.
TEST_F(EveryPlayer, TheLevel8MarkerIsFoundByWhatTheScrollingLessonSays) {
  MakeProfile(7, 400);
  Start();
  Click("main", "btStart");
  ASSERT_TRUE(q.WaitShown("island")) << Ask("shown");
  ASSERT_TRUE(q.WaitFocus("island")) << Ask("focus");
  Ask("move 512 400");
  ASSERT_TRUE(vektest::WaitFor(120.0, [&] {
    q.Frames(10);
    return LessonNow().key == "TrainingScrolling0";
  })) << Ask("lesson") << " " << Ask("shown");
  EXPECT_TRUE(MarkerInSight(7)) << "the island opens at the player's next level: " << Ask("marker 7");
  ASSERT_TRUE(vektest::WaitFor(60.0, [&] {
    FollowLesson();
    return LessonNow().hint < 0;
  })) << Ask("lesson");
  // The lesson's own words: an edge of the screen, looked around until the marker is seen.
  ASSERT_TRUE(LookAroundForMarker(7)) << Ask("marker 7");
  q.WaitSettled();
  NamedShot("level8_marker_found");
  ASSERT_NO_FATAL_FAILURE(ClickMarkerUntilAsked(7));
  Click("messagebox", "ok");
  ASSERT_TRUE(q.WaitShown("mission_start")) << Ask("shown");
  EXPECT_EQ(GetProfile().level, 7);
  EndGame();
}

// Level 2 played slowly past its gold time: the "Silver!" tip waits for its Ok. The work the
// player asked for just before it is carried out, and the level's clock stands still under it.
TEST_F(EveryPlayer, TheClockStandsWhileTheMedalTipWaitsAndTheWorkAskedBeforeItIsDone) {
  MakeProfile(1, 120);
  Start();
  OpenLevelFromIsland(1);
  Click("mission_start", "ok");
  ASSERT_TRUE(q.WaitGone("mission_start")) << Ask("shown");
  // The player dawdles until the gold time is nearly up, answering what the lessons ask.
  ASSERT_TRUE(vektest::WaitFor(300.0, [&] {
    if (!AnswerHint()) q.Frames(15);
    const Clock c = LevelClock();
    return c.limit > 0.0 && c.elapsed > c.limit - 2.5;
  })) << Ask("levelclock") << " " << Ask("lesson");
  // Then sows every free bed with the first seeds the shop has.
  std::istringstream item(Ask("item garden plants 0"));
  std::string ok, sort;
  int ix = 0, iy = 0, iw = 0, ih = 0, available = 0, enabled = 0;
  ASSERT_TRUE(item >> ok >> ix >> iy >> iw >> ih >> available >> enabled >> sort && available && enabled)
      << Ask("item garden plants 0");
  const size_t plantsBefore = Objects(e_TypePlant).size();
  ClickAt(ix + iw / 2, iy + ih / 2);
  int asked = 0;
  for (const auto& hole : Objects(e_TypeHole)) {
    bool taken = false;
    for (const auto& p : Objects(e_TypePlant))
      taken = taken || (std::abs(p.CentreX() - hole.CentreX()) < 12 && std::abs(p.y + p.h - hole.CentreY()) < 48);
    if (taken) continue;
    ClickAt(hole.CentreX(), hole.CentreY());
    ++asked;
  }
  ASSERT_GE(asked, 2) << Ask("objects " + std::to_string(e_TypeHole));
  // The tip comes with the silver medal on the clock.
  ASSERT_TRUE(vektest::WaitFor(120.0, [&] {
    q.Frames(2);
    const playthrough::Lesson l = LessonNow();
    return l.shown && l.key == "HintSilver";
  })) << Ask("lesson") << " " << Ask("levelclock");
  const int queued = Gardener().queued;
  const Clock before = LevelClock();
  q.Frames(8 * 30);
  const Clock after = LevelClock();
  EXPECT_EQ(LessonNow().key, "HintSilver") << "the tip waits for its Ok";
  EXPECT_NEAR(after.elapsed, before.elapsed, 1e-3) << "the clock stood still under the tip";
  EXPECT_NEAR(after.fill, before.fill, 1e-4);
  Shot("03_silver_tip_waits");
  // Answered with Ok as it says; the work asked for before it is all done.
  ASSERT_TRUE(FollowLesson());
  ASSERT_TRUE(vektest::WaitFor(120.0, [&] {
    q.Frames(15);
    return Objects(e_TypePlant).size() >= plantsBefore + static_cast<size_t>(asked);
  })) << "asked to sow " << asked << " beds (" << queued << " still queued under the tip): "
      << Objects(e_TypePlant).size() - plantsBefore << " sown; " << Ask("gardener");
  EXPECT_GT(LevelClock().elapsed, after.elapsed) << "the clock runs again";
  Shot("04_work_done_after_the_tip");
  EndGame();
}

}  // namespace
