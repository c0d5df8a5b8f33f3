// Journeys through the whole magazine on virtual time: from a fresh start to
// every page of every article and every menu, and on from one place to the
// next, each arrival held against the screen that place shows.
#include "host/guide/travel.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "host/guide/screen_guide.h"
#include "host/null/null_host.h"
#include "pc/front_panel.h"
#include "shell/main_program.h"
#include "shell/screen_view.h"
#include "tests/navigation/nav_fixture.h"

namespace {

struct Arrival {
  std::string place;  // PlaceOf the screen shown on arrival
  nav::Bytes pixels;
  bool arrived = false;
};

// One run from a fresh start that travels to each place in turn, as a host
// would: the journey's input given at its times through the front panel.
std::vector<Arrival> TravelTo(const std::vector<host::Place>& places, int& status) {
  shell::ResetModules();
  host::NullHost machineHost(replay::RunDir().string());
  machineHost.limit = 120 * pc::kSecond;
  std::vector<Arrival> arrivals;
  size_t next = 0;
  host::Travel travel(places.at(0));
  std::deque<host::TravelInput> queue;
  std::vector<host::TravelInput> fresh;
  machineHost.onPump = [&](pc::FrontPanel& panel) {
    while (!queue.empty() && queue.front().due <= machineHost.now) {
      host::GiveTo(panel, queue.front());
      queue.pop_front();
    }
    if (!queue.empty() || next == places.size()) return;
    fresh.clear();
    travel.Look(shell::ShownScreen(), machineHost.now, fresh);
    queue.insert(queue.end(), fresh.begin(), fresh.end());
    if (travel.Going()) return;
    Arrival a;
    a.place = host::PlaceOf(shell::ShownScreen());
    a.arrived = travel.state() == host::Travel::State::kArrived;
    a.pixels.assign(panel.Screen(), panel.Screen() + 64000);
    arrivals.push_back(std::move(a));
    if (++next < places.size()) {
      travel = host::Travel(places[next]);
    } else {
      panel.RequestStop(0);
    }

  };
  // Sleeps end where the next input is due.
  machineHost.onSleep = [&](pc::FrontPanel&, pc::Nanos deadline) {
    if (queue.empty() || queue.front().due >= deadline) return false;
    machineHost.now = std::max(machineHost.now, queue.front().due);
    return true;
  };
  pc::Computer computer(machineHost);
  status = computer.Run(shell::VornaMain);
  return arrivals;
}

TEST(TravelTest, EveryPageIsReachedFromAFreshStart) {
  int pages = 0;
  for (const nav::CatalogueEntry& a : nav::Catalogue()) {
    for (int p = 1; p <= a.pages; ++p, ++pages) {
      const host::Place place{host::Place::Kind::kPage, static_cast<uint8_t>(a.section),
                              static_cast<uint8_t>(a.entry), static_cast<uint8_t>(p)};
      SCOPED_TRACE(host::PlaceName(place));
      int status = -1;
      const std::vector<Arrival> got = TravelTo({place}, status);
      EXPECT_EQ(status, 0);
      ASSERT_EQ(got.size(), 1u);
      EXPECT_TRUE(got[0].arrived);
      EXPECT_EQ(got[0].place, host::PlaceName(place));
      EXPECT_TRUE(got[0].pixels == nav::ComposedPage(a.section, a.entry, p)) << "not the page's picture";
    }
  }
  EXPECT_EQ(pages, 54);
}

TEST(TravelTest, OnePlaceLeadsToAnotherInOneRun) {
  using K = host::Place::Kind;
  const std::vector<host::Place> places = {
      {K::kSectionMenu, 2, 0, 0}, {K::kPage, 2, 4, 3}, {K::kPage, 2, 4, 1}, {K::kPage, 2, 1, 2},
      {K::kPage, 5, 4, 5},        {K::kSectionMenu, 3, 0, 0}, {K::kPage, 1, 1, 4}, {K::kPage, 6, 1, 1},
      {K::kMainMenu, 0, 0, 0},    {K::kSectionMenu, 5, 0, 0}, {K::kMainMenu, 0, 0, 0},
  };
  int status = -1;
  const std::vector<Arrival> got = TravelTo(places, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(got.size(), places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    const host::Place& p = places[i];
    SCOPED_TRACE(host::PlaceName(p));
    EXPECT_TRUE(got[i].arrived);
    EXPECT_EQ(got[i].place, host::PlaceName(p));
    const nav::Bytes want = p.kind == K::kPage ? nav::ComposedPage(p.section, p.article, p.page)
                                               : nav::ComposedMenu(p.kind == K::kMainMenu ? 0 : p.section);
    EXPECT_TRUE(got[i].pixels == want) << "not the place's picture";
  }
}

}  // namespace
