// minimal-sdl: the least an SDL2 program does to show something: opens a
// window of the magazine's size, presents one black frame and ends. The
// performance script measures the magazine's start-up and memory against it.
// With VORNA_TRACE_FRAMES=1 it reports its frame on standard error the way
// the window host does.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal-sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal-sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, 0);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "minimal-sdl: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  const char* trace = std::getenv("VORNA_TRACE_FRAMES");
  if (trace != nullptr && std::strcmp(trace, "1") == 0) {
    const auto at = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "vorna-frame 0 at %lld\n", static_cast<long long>(at));
  }
  // A moment for the window to be seen, as a reader would see the magazine's.
  SDL_Delay(200);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
