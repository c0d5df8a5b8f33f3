/*
 * Plays a script to the program on a clock that Sleep alone moves. Sleep goes to the program's
 * deadline or to the next event, whichever is sooner, and Pump then hands over the events whose
 * frame has come. Both work from next_, the first event not yet applied, and Apply turns an event
 * into panel calls or into files.
 */
#include "host/headless/headless_host.h"

#include <cstdio>
#include <fstream>

#include "host/common/frame.h"
#include "host/png/png_writer.h"

namespace host {

HeadlessHost::HeadlessHost(Script script, std::string shotDir, std::string folder, int textFd)
    : PosixHost(PosixFolder(std::move(folder)), PosixText(textFd, false)),
      script_(std::move(script)),
      shotDir_(std::move(shotDir)) {}

void HeadlessHost::Pump(pc::FrontPanel& panel) {
  // Looking at the next event alone is enough, because ParseScript gives out frames that never
  // decrease.
  while (next_ < script_.events.size() && EventTime(script_.events[next_]) <= now_) {
    const ScriptEvent& event = script_.events[next_++];
    Apply(panel, event);
    // A real driver reports motion before the press that follows it; what
    // comes after a move waits for the program's next service point (in the
    // same frame), so a click never lands where the pointer was before.
    if (event.kind == ScriptEvent::Kind::Move) break;
  }
}

void HeadlessHost::Sleep(pc::FrontPanel&, pc::Nanos deadline) {
  pc::Nanos target = deadline;
  if (next_ < script_.events.size()) {
    // With a deadline at 100 ms and an event at 40 ms the clock stops at 40, so the event is not
    // late.
    target = std::min(target, EventTime(script_.events[next_]));
  } else {
    const pc::Nanos limit = pc::FrameStart(script_.endFrame) + kGrace;
    if (target > limit) {
      // Reached only when no events are left. The exception ends a program that would otherwise
      // wait forever, with status 124.
      now_ = std::max(now_, limit);
      std::fprintf(stderr, "vorna-replay: the program still runs %lld s after the script's end\n",
                   static_cast<long long>(kGrace / pc::kSecond));
      throw pc::ProgramEnd{kTimeoutStatus, 0};
    }
  }
  // The clock never runs backwards: a deadline or event already past leaves it where it is.
  now_ = std::max(now_, target);
}

void HeadlessHost::Apply(pc::FrontPanel& panel, const ScriptEvent& event) {
  using Kind = ScriptEvent::Kind;
  switch (event.kind) {
    case Kind::KeyDown:
      for (uint8_t b : MakeBytes(event.key)) panel.Key(b);
      break;
    case Kind::KeyUp:
      for (uint8_t b : BreakBytes(event.key)) panel.Key(b);
      break;
    case Kind::Move:
      panel.PointerTo(event.x, event.y);
      break;
    case Kind::Press:
      // buttons_ holds one bit per button, so releasing the right one (bit 1, value 2) leaves a
      // held left one down.
      buttons_ = static_cast<uint16_t>(buttons_ | (1u << event.button));
      panel.Buttons(buttons_);
      break;
    case Kind::Release:
      buttons_ = static_cast<uint16_t>(buttons_ & ~(1u << event.button));
      panel.Buttons(buttons_);
      break;
    case Kind::Shot: {
      FramePixels pixels;
      RenderFrame(panel, pixels);
      const std::string base = shotDir_ + "/" + event.name;
      bool ok = WritePng(base + ".png", pixels);
      std::ofstream raw(base + ".raw", std::ios::binary | std::ios::trunc);
      // The raw file is the 64000 screen bytes (320 x 200) followed by the DAC's, so a test can
      // compare both without decoding the PNG.
      raw.write(reinterpret_cast<const char*>(panel.Screen()), 64000);
      const auto& dac = panel.Dac();
      raw.write(reinterpret_cast<const char*>(dac.data()), static_cast<std::streamsize>(dac.size()));
      // Writes are buffered, so an error may show only at the flush; a file that did not open
      // fails here too. A failed shot is counted and the replay goes on.
      ok = ok && static_cast<bool>(raw.flush());
      if (!ok) {
        ++failedShots;
        std::fprintf(stderr, "vorna-replay: line %d: cannot write shot '%s'\n", event.line,
                     base.c_str());
      }
      return;
    }
    case Kind::Stop:
      // Seen at the program's next service point, as a signal would be.
      panel.RequestStop(event.status);
      return;
  }
}

}  // namespace host
