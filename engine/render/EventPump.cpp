#include "engine/render/EventPump.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/AdService.h"

namespace engine {

EventPump::EventPump() { controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

EventPump::~EventPump() {
    for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void EventPump::Pump(World& world, Result& result) {
    AdService* ads = world.FindSystem<AdService>();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A full-screen advertisement takes the player's presses: a click, a
        // touch or Escape skips it once it may be skipped, and nothing
        // reaches the game underneath.
        if (ads && ads->isShowing()) {
            bool press = (e.type == SDL_KEYDOWN && !e.key.repeat &&
                          e.key.keysym.sym == SDLK_ESCAPE) ||
                         e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
                         e.type == SDL_CONTROLLERBUTTONDOWN;
            if (press) {
                ads->Skip();
                continue;
            }
            if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP ||
                e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL || e.type == SDL_FINGERUP ||
                e.type == SDL_FINGERMOTION || e.type == SDL_CONTROLLERBUTTONUP)
                continue;
        }
        switch (e.type) {
            case SDL_QUIT:
                result.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) result.resized = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) result.toggleOverlay = true;
                break;
            case SDL_CONTROLLERDEVICEADDED: {
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    pads_.push_back(pad);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
                auto it = std::find(pads_.begin(), pads_.end(), static_cast<void*>(pad));
                if (it != pads_.end()) {
                    SDL_GameControllerClose(pad);
                    pads_.erase(it);
                }
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace engine
