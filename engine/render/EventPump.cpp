#include "engine/render/EventPump.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

EventPump::EventPump() { controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

EventPump::~EventPump() {
    for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void EventPump::Pump(World& world, Result& result) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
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
    (void)world;
}

}  // namespace engine
