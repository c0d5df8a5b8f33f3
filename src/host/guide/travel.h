// Taking the reader to a place of the issue, as a reader would get there: a
// key on the title, clicks on the hot spots the shown screen describes, page
// turns. The program sees nothing but a reader's key and clicks; a front end
// gives them on the machine's clock and decides how fast that clock runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/front_panel.h"
#include "shell/screen_view.h"

namespace host {

// A place a reader can be taken to. Sections 1 and 6 have no menu of their
// own: their one article is their place.
struct Place {
  enum class Kind : uint8_t { kMainMenu, kSectionMenu, kPage };
  Kind kind = Kind::kMainMenu;
  uint8_t section = 0;  // 1..6
  uint8_t article = 0;  // the entry in its section's menu
  uint8_t page = 0;     // 1..pages
  bool operator==(const Place&) const = default;
};

// The command line's form: "2-4:3", "2-4" (its page 1), "2", "menu".
std::optional<Place> ParseOpenPlace(std::string_view text);
// The address's form, PlaceOf's: "2-4/3", "2-4", "2", "menu".
std::optional<Place> ParseHashPlace(std::string_view text);
// The address of a place, as PlaceOf names the screen that shows it.
std::string PlaceName(const Place& place);

// Whether the screen is the place.
bool IsAt(const shell::ScreenView& view, const Place& place);

// The next thing a reader does on the screen to get nearer the place.
struct Step {
  enum class Kind : uint8_t {
    kWait,    // no screen to act on yet
    kKey,     // tap a key
    kClick,   // click at (x, y), driver units
    kDone,    // there
    kGiveUp,  // the program is leaving, or the screen has no way on
  };
  Kind kind = Kind::kWait;
  int x = 0, y = 0;
};
Step NextStep(const shell::ScreenView& view, const Place& place);

// What a travelling host gives the machine, each at its time on the
// machine's clock: a byte of scan code set 1, a move to (a, b) in driver
// units, or the buttons held (a).
struct TravelInput {
  enum class Kind : uint8_t { kKey, kMove, kButtons };
  Kind kind;
  int a, b;
  int64_t due;
};

// Hands one input of a journey to the machine, as a reader's would be.
void GiveTo(pc::FrontPanel& panel, const TravelInput& input);

// A journey, step by step as each new screen settles.
class Travel {
 public:
  enum class State : uint8_t { kIdle, kGoing, kArrived, kGaveUp };

  // A screen left alone this long after a step, with no new one, ends the
  // journey: the step did not lead on.
  static constexpr int64_t kStuckAfter = 5'000'000'000;
  // A new screen is acted on once it has been up this long: the program
  // has begun waiting on it and the last click's release has been taken.
  static constexpr int64_t kSettle = 60'000'000;

  Travel() = default;
  explicit Travel(const Place& place) : place_(place), state_(State::kGoing) {}

  State state() const { return state_; }
  bool Going() const { return state_ == State::kGoing; }
  const Place& place() const { return place_; }

  // Looks at the shown screen at `now` (nanoseconds of the machine's clock)
  // and appends what to give the machine next, if anything.
  void Look(const shell::ScreenView& view, int64_t now, std::vector<TravelInput>& out);
  // The reader takes over (a key, a click): the journey ends where it is.
  void Stop() {
    if (state_ == State::kGoing) state_ = State::kGaveUp;
  }

 private:
  Place place_;
  State state_ = State::kIdle;
  bool seen_ = false;
  uint32_t serial_ = 0;     // the screen last seen
  int64_t since_ = 0;       // when it was first seen
  bool acted_ = false;      // a step was taken on it
  int64_t stepDue_ = 0;     // the last input of the last step is due then
  int steps_ = 0;
};

// The sections and articles with their ids, titles (UTF-8) and page
// counts, a line each, for `vorna --list`.
std::string IssueListing();

}  // namespace host
