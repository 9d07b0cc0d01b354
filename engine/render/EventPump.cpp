/*
 * Turns SDL events into calls on the other world systems, translating SDL's codes, coordinates and
 * signs into the engine's on the way. BeginFrame drains the queue once the render system has a
 * display, and Handle takes one event at a time: a showing advertisement has first claim on player
 * input, and what remains goes through the switch. The mapping functions at the top decide which
 * keys, buttons and axes get through. Finger slots and open pads are kept between events, so a
 * finger's down and its later up must both pass through Handle for the slots to stay right.
 */
#include "engine/render/EventPump.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// Works on scancodes, which are physical key positions, so the mapping doesn't change with the
// keyboard layout. Ranges are mapped by offset, which needs Key to list its letters, digits,
// function keys and keypad digits in unbroken runs: SDL_SCANCODE_C is 2 past SDL_SCANCODE_A, so it
// becomes Key::A + 2. A key without a match gives Key::None, which Handle drops.
Key KeyOf(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    // SDL runs 1..9 then 0; our keys run 0..9.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (s - SDL_SCANCODE_1));
    if (s == SDL_SCANCODE_0) return Key::Alpha0;
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    // SDL puts keypad 0 after keypad 9 as well, so it falls outside this range and has its own
    // case in the switch.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (s - SDL_SCANCODE_KP_1));
    switch (s) {
        case SDL_SCANCODE_KP_0: return Key::Keypad0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_GRAVE: return Key::BackQuote;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_CAPSLOCK: return Key::CapsLock;
        case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
        case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
        case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
        case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
        default: return Key::None;
    }
}

/// SDL's mouse buttons (1 left, 2 middle, 3 right, 4, 5) as ours (0 left,
/// 1 right, 2 middle, 3, 4); -1 for others.
int MouseButtonOf(uint8_t b) {
    // Middle and right trade places, so subtracting 1 wouldn't do: SDL's 3 (right) has to become
    // 1.
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

// Writes `out` only when it returns true. Handle passes an uninitialised variable, so the result
// must be tested before `out` is read.
bool PadButtonOf(uint8_t b, GamePadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = GamePadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamePadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamePadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamePadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamePadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_GUIDE: out = GamePadButton::Guide; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamePadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamePadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamePadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamePadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamePadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamePadButton::DPadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamePadButton::DPadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamePadButton::DPadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamePadButton::DPadRight; return true;
        default: return false;
    }
}

// Same contract as PadButtonOf. This picks the axis alone; Handle scales the value and turns the
// vertical sticks round.
bool PadAxisOf(uint8_t a, GamePadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = GamePadAxis::LeftX; return true;
        case SDL_CONTROLLER_AXIS_LEFTY: out = GamePadAxis::LeftY; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = GamePadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = GamePadAxis::RightY; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamePadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamePadAxis::RightTrigger; return true;
        default: return false;
    }
}

// Decides what counts as a press for skipping the advertisement. Key repeats are left out so that
// holding Escape counts once, and mouse presses that SDL makes up from touches are left out
// because the finger event already counts.
bool IsPress(const SDL_Event& e) {
    return (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE) ||
           (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) ||
           e.type == SDL_FINGERDOWN || e.type == SDL_CONTROLLERBUTTONDOWN;
}

// Selects what a showing advertisement keeps from the game. Quit, window and pad connection events
// aren't listed, so closing the window or unplugging a pad is still handled meanwhile.
bool IsPlayerInput(uint32_t type) {
    switch (type) {
        case SDL_KEYDOWN: case SDL_KEYUP:
        case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONDOWN: case SDL_CONTROLLERBUTTONUP: case SDL_CONTROLLERAXISMOTION:
            return true;
        default:
            return false;
    }
}

}  // namespace

EventPump::EventPump(World& world) : WorldSystem(world) {}

EventPump::~EventPump() { ClosePads(); }

// BeginFrame calls this each frame that has a display, and it returns at once after the first
// success. If SDL refuses, controllers_ stays false and the next frame tries again.
void EventPump::OpenPads() {
    if (controllers_) return;
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Pads are closed before the subsystem is given back, since their handles belong to it. SDL counts
// the users of a subsystem, so the quit is tied to a successful OpenPads to keep the two in
// balance. A second call finds nothing left to do.
void EventPump::ClosePads() {
    for (void* p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p));
    pads_.clear();
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    controllers_ = false;
}

void EventPump::BeginFrame() {
    if (!render_) render_ = world().FindSystem<RenderSystem>();
    // Without a display the queue isn't polled at all.
    if (!render_ || !render_->hasDisplay()) {
        // The display went (or never came): let go of the pads with it.
        if (controllers_) ClosePads();
        return;
    }
    // Comes before the loop because SDL announces pads that are already plugged in as added
    // devices once the subsystem starts, and the loop can then open them through Handle.
    OpenPads();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

// Each factor falls back to 1 when there is no window or its size reads as zero, which also keeps
// the division valid. A screen 1600 pixels wide in a window of 800 points gives 2.
Vec2 EventPump::ScreenScale() const {
    // Window points to screen pixels: the world's screen may differ from the
    // window's size in points (high-density displays).
    int w = 0, h = 0;
    if (render_ && render_->window()) SDL_GetWindowSize(render_->window()->sdlWindow(), &w, &h);
    const WorldOptions& o = world().options();
    return Vec2(w > 0 ? static_cast<float>(o.screenWidth) / w : 1.0f,
                h > 0 ? static_cast<float>(o.screenHeight) / h : 1.0f);
}

// The scaled y is taken from the screen height to turn a distance from the top into one from the
// bottom. With a screen 1080 high and a vertical scale of 2, y = 100 becomes 1080 - 200 = 880.
Vec2 EventPump::ToScreen(float x, float y) const {
    Vec2 s = ScreenScale();
    return Vec2(x * s.x, static_cast<float>(world().options().screenHeight) - y * s.y);
}

// Returns the slot a finger holds or, with `add`, claims the lowest free one; -1 if there is
// neither. Slots are reused: with fingers in 0 and 1, lifting the first and touching again gives
// 0.
int EventPump::FingerSlot(int64_t finger, bool add) {
    // SDL finger ids are large and arbitrary; the game sees small ones.
    const int64_t key = finger + 1;  // 0 marks a free slot
    // The finger's own slot is looked for in the whole array before a free one is taken, since a
    // free slot may come before it. Stopping at the first free one could give one finger two
    // slots.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == key) return static_cast<int>(i);
    if (!add) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == 0) {
            fingers_[i] = key;
            return static_cast<int>(i);
        }
    return -1;  // more fingers than anyone plays with
}

void EventPump::Handle(const SDL_Event& e) {
    // Handle can be called without BeginFrame, so the lookup is repeated here. Any of the three
    // systems may be null, and the branches below test for that.
    if (!render_) render_ = world().FindSystem<RenderSystem>();
    auto* input = world().FindSystem<VirtualInput>();
    auto* ads = world().FindSystem<AdService>();

    // Player input ends here while the advertisement shows. A finger that lands now gets no slot,
    // so if it is still down afterwards its moves and its lift are ignored.
    if (ads && ads->isShowing() && IsPlayerInput(e.type)) {
        if (IsPress(e)) ads->Skip();
        // Let go of a finger that lifts under the video, or it would stay
        // down in the game.
        if (e.type == SDL_FINGERUP) {
            // Looked up without adding, so a finger that came down under the advertisement gives
            // -1 and has nothing to cancel.
            int slot = FingerSlot(e.tfinger.fingerId, false);
            if (slot >= 0) {
                fingers_[static_cast<size_t>(slot)] = 0;
                if (input) input->TouchCancel(slot);
            }
        }
        return;
    }

    switch (e.type) {
        case SDL_QUIT:
            world().quitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && render_) render_->SyncScreenSize();
            // Releases that happen while another window has the focus don't arrive here, so
            // whatever is held is let go now or it would stay down.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && input) input->ReleaseAll();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Dropping repeats gives one KeyDown per physical press, and keeps F3 and F11 from
            // toggling back and forth while held.
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            // F3 and F11 act here and still go on to the virtual input as ordinary keys.
            if (down && e.key.keysym.scancode == SDL_SCANCODE_F3 && render_)
                render_->SetOverlayVisible(!render_->overlayVisible());
            if (down && e.key.keysym.scancode == SDL_SCANCODE_F11)
                Screen::SetFullScreen(!Screen::fullScreen());
            Key k = KeyOf(e.key.keysym.scancode);
            if (k == Key::None || !input) break;
            if (down)
                input->KeyDown(k);
            else
                input->KeyUp(k);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events say it
            Vec2 p = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // Relative motion is a distance, so it is scaled and negated but not taken from the
            // screen height: 5 points down at a scale of 2 is -10.
            Vec2 s = ScreenScale();
            if (input)
                input->MouseMove(p, Vec2(e.motion.xrel * s.x, -static_cast<float>(e.motion.yrel) * s.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = MouseButtonOf(e.button.button);
            if (b < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vec2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (input) {
                // The position goes first, so the button change applies where the click happened
                // even if no motion event came before it.
                input->MouseMove(p);
                if (down)
                    input->MouseButtonDown(b);
                else
                    input->MouseButtonUp(b);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || !input) break;
            // A flipped wheel reports its values reversed, and multiplying by -1 restores the
            // usual direction. The precise values keep the fractions of a notch that smooth
            // scrolling sends.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input->MouseWheel(Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 of the window, top-left origin.
            const WorldOptions& o = world().options();
            // A share of the window times the screen size is already in screen pixels, so
            // ScreenScale isn't needed. On an 800 x 600 screen (0.25, 0.25) becomes (200, 450).
            Vec2 p(e.tfinger.x * static_cast<float>(o.screenWidth),
                   (1.0f - e.tfinger.y) * static_cast<float>(o.screenHeight));
            // Only a touch going down may claim a slot. Motion or a lift from a finger without one
            // is dropped.
            int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            // Freed before `input` is tested, so the slot doesn't stay taken when there is no
            // virtual input. `slot` still holds the number for TouchEnd.
            if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(slot)] = 0;
            if (!input) break;
            if (e.type == SDL_FINGERDOWN) {
                input->TouchBegin(slot, p);
            } else if (e.type == SDL_FINGERMOTION) {
                input->TouchMove(slot, p);
            } else {
                input->TouchEnd(slot, p);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamePadButton b;
            if (!input || !PadButtonOf(e.cbutton.button, b)) break;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                input->GamePadButtonDown(b);
            else
                input->GamePadButtonUp(b);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            GamePadAxis a;
            if (!input || !PadAxisOf(e.caxis.axis, a)) break;
            // SDL's range is lopsided, -32768..32767, so the lowest value divides to slightly less
            // than -1 and needs the clamp. Triggers start at 0 and give 0..1.
            float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
            // SDL's sticks read positive downward; ours up.
            if (a == GamePadAxis::LeftY || a == GamePadAxis::RightY) v = -v;
            input->GamePadAxisMoved(a, v);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, as SDL_GameControllerOpen expects; in the removal
            // event below it is an instance id, so the two can't be exchanged. A pad that fails to
            // open isn't stored.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // Gives null for a pad that isn't open. pads_ holds no nulls, so the search then fails
            // and nothing is closed.
            SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
            auto it = std::find(pads_.begin(), pads_.end(), static_cast<void*>(pad));
            if (it != pads_.end()) {
                SDL_GameControllerClose(pad);
                pads_.erase(it);
            }
            // Whatever that pad held is let go.
            if (input) input->ReleaseAll();
            break;
        }
        default:
            break;
    }
}

REGISTER_WORLD_SYSTEM(EventPump, EventPump::kSystemOrder);

}  // namespace engine
