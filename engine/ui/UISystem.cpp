/*
 * Lays out the rectangles under each root canvas, builds the frame's draw list and turns pointer
 * input into handler calls. BeginFrame updates the layout, queues this frame's touches and mouse
 * events, then routes them. Hit tests rebuild the draw list and search it from the top down, so a
 * pointer meets the same quads that are drawn. Canvases, buttons and the targets of a press are
 * held through Ref, because handlers may destroy them between events. The item, tint, root and hit
 * lists are members reused from call to call, so their contents last just until the next rebuild.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

bool Takes(const Component& c) {
    // A Behaviour can be switched off by itself; for other components the state of their object
    // decides.
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->isActiveAndEnabled();
    return c.sceneObject().activeInHierarchy();
}

template <class Handler>
bool HasHandler(const SceneObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<Handler*>(c.get()) && Takes(*c)) return true;
    return false;
}

/// The nearest object, from `o` up through its parents, with a handler.
template <class Handler>
SceneObject* FindUp(SceneObject* o) {
    // The search starts at `o` itself, so a press on a label without handlers reaches the button
    // above it.
    for (Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (HasHandler<Handler>(t->sceneObject())) return &t->sceneObject();
    return nullptr;
}

/// Calls `fn` on every live handler of `o`. The handlers are gathered first:
/// a handler may add components or change the scene.
template <class Handler, class F>
void Send(SceneObject* o, F&& fn) {
    if (!o) return;
    std::vector<std::pair<Ref<Component>, Handler*>> targets;
    for (const auto& c : o->components())
        if (auto* h = dynamic_cast<Handler*>(c.get()); h && Takes(*c))
            targets.emplace_back(Ref<Component>(c.get()), h);
    // An earlier handler may have destroyed or disabled this one, so the Ref is tested before the
    // raw pointer h is used.
    for (auto& [ref, h] : targets)
        if (ref && Takes(*ref)) fn(*h);
}

Color Multiply(const Color& a, const Color& b) {
    return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

UISystem::UISystem(World& world) : WorldSystem(world) {
    // The input is made first (a lower order) and goes last.
    if (auto* input = world.FindSystem<VirtualInput>())
        input->SetPointerTakenTest([this](Vec2 p) { return TakesPointerAt(p); });
}

UISystem::~UISystem() {
    // The test captured `this`, so it has to be withdrawn before the system goes away.
    if (auto* input = world().FindSystem<VirtualInput>()) input->SetPointerTakenTest(nullptr);
}

UISystem& UISystem::Get() { return World::Current().System<UISystem>(); }

// ------------------------------------------------------------------ registries

void UISystem::AddCanvas(Canvas& canvas) {
    // Adding a canvas twice changes nothing, and it keeps its first place among canvases of equal
    // sorting order.
    for (auto& e : canvases_)
        if (e.canvas.get() == &canvas) return;
    canvases_.push_back({Ref<Canvas>(canvas), nextCanvasOrder_++});
}

void UISystem::RemoveCanvas(Canvas& canvas) {
    // Entries whose canvas is already gone are swept out in the same pass.
    std::erase_if(canvases_, [&](const CanvasEntry& e) { return !e.canvas || e.canvas.get() == &canvas; });
}

void UISystem::AddButton(Button& button) {
    for (auto& e : buttons_)
        if (e.button.get() == &button) return;
    buttons_.push_back({Ref<Button>(button)});
}

void UISystem::RemoveButton(Button& button) {
    std::erase_if(buttons_, [&](const ButtonEntry& e) { return !e.button || e.button.get() == &button; });
}

// ------------------------------------------------------------------ layout

void UISystem::UpdateLayout() {
    CollectRoots();
    for (Canvas* c : roots_) LayoutCanvas(*c);
}

void UISystem::LayoutCanvas(Canvas& canvas) {
    if (canvas.renderMode == RenderMode::WorldSpace) return LayoutWorldCanvas(canvas);
    const WorldOptions& o = world().options();
    const Vec2 screen(static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight));
    SceneObject& root = canvas.sceneObject();
    // Without an enabled scaler one canvas unit is one pixel. At a factor of 2, a 1920 x 1080
    // screen becomes a canvas of 960 x 540 units.
    auto* scaler = root.GetComponent<CanvasScaler>();
    const float scale = scaler && scaler->enabled() ? scaler->ScaleFactor(screen) : 1.0f;
    const Vec2 size = screen / scale;
    // An overlay canvas is the screen: its transform is set here, whatever
    // a scene gave it.
    RectTransform* rect = root.GetComponent<RectTransform>();
    const Vec2 pivot = rect ? rect->pivot : Vec2(0);
    Transform& t = root.transform();
    // Only changes are written, so the canvas's matrices stay cached.
    const Vec3 at(pivot * screen, 0), scaled(scale, scale, 1);
    if (t.position() != at) t.SetPosition(at);
    if (t.rotation() != math::Identity()) t.SetRotation(math::Identity());
    if (t.localScale() != scaled) t.SetLocalScale(scaled);
    if (rect) rect->LayoutAsCanvas(size);
    // The rectangle is relative to the pivot: with pivot 0.5 and size 960 x 540, min is (-480,
    // -270). The transform puts that at 960 - 480 * 2 = 0, the screen's left edge.
    const Vec2 min = -pivot * size;
    for (Transform* child : t.children()) LayoutTree(child->sceneObject(), min, size);
}

void UISystem::LayoutWorldCanvas(Canvas& canvas) {
    // A world canvas stays where the scene puts it; only its insides follow
    // its rectangle.
    SceneObject& root = canvas.sceneObject();
    RectTransform* rect = root.GetComponent<RectTransform>();
    // A world canvas without a RectTransform counts as 100 x 100 units around its centre.
    const Vec2 size = rect ? rect->sizeDelta : Vec2(100);
    const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
    if (rect) rect->LayoutAsCanvas(size);
    for (Transform* child : root.transform().children()) LayoutTree(child->sceneObject(), -pivot * size, size);
}

void UISystem::LayoutTree(SceneObject& o, Vec2 parentMin, Vec2 parentSize) {
    // An object without a rectangle passes its parent's on to its children.
    if (auto* rect = o.GetComponent<RectTransform>()) {
        // The parent's rectangle must be settled before it is read back, since the children are
        // placed against it.
        rect->Layout(parentMin, parentSize);
        parentMin = rect->rectMin();
        parentSize = rect->rectSize();
    }
    for (Transform* child : o.transform().children()) LayoutTree(child->sceneObject(), parentMin, parentSize);
}

void UISystem::OnSceneBuilt() { UpdateLayout(); }

// ------------------------------------------------------------------ walking the canvases

void UISystem::CollectRoots() {
    roots_.clear();
    // Dead entries go first, because the loop below uses each canvas pointer unchecked.
    std::erase_if(canvases_, [](const CanvasEntry& e) { return !e.canvas; });
    for (const CanvasEntry& e : canvases_) {
        Canvas* c = e.canvas.get();
        if (!c->isActiveAndEnabled()) continue;
        bool nested = false;
        // A canvas inside another enabled one is reached by walking the outer canvas; as a root
        // too it would be drawn twice. If the outer canvas component is disabled, the inner one
        // becomes a root itself.
        for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
            if (Canvas* outer = t->sceneObject().GetComponent<Canvas>(); outer && outer->isActiveAndEnabled())
                nested = true;
        if (nested) continue;
        // Sorted as they come, after any of the same order: registration
        // order breaks ties (canvases_ is kept in that order), and unlike a
        // stable sort this needs no buffer each frame.
        auto at = std::upper_bound(roots_.begin(), roots_.end(), c->sortingOrder,
                                   [](int order, const Canvas* r) { return order < r->sortingOrder; });
        // With orders 0 and 5 in place, another 0 goes to index 1: drawn over the first 0 and
        // under the 5.
        roots_.insert(at, c);
    }
}

// Returns false when the canvas can't be seen, which also keeps it out of hit tests. For a screen
// canvas just the first three members are set; the rest may be left from the canvas before, so
// they must not be read unless inWorld is true.
bool UISystem::ViewOf(const Canvas& canvas, CanvasView& view) const {
    view.order = canvas.sortingOrder;
    view.canvas = &canvas;
    view.inWorld = canvas.renderMode == RenderMode::WorldSpace;
    if (!view.inWorld) return true;
    const Camera* camera = world().scene().MainCamera();
    if (!camera) return false;
    const Transform& t = canvas.transform();
    const Vec3 at = camera->WorldToScreenPoint(t.position());
    // Written as a negation so that a NaN depth is refused as well as a point behind the near
    // plane.
    if (!(at.z > camera->nearClipPlane)) return false;
    // Pixels a metre at that depth; the canvas's own scale turns its units
    // into metres.
    const float perMetre =
        camera->pixelHeight() / (2.0f * at.z * std::tan(glm::radians(camera->fieldOfView) * 0.5f));
    // With 1080 pixels, a 90 degree field of view and a depth of 10, perMetre is 1080 / 20 = 54. A
    // canvas scale of 0.01 then gives 0.54 pixels a unit.
    const Vec3 scale = t.lossyScale();
    view.toCanvas = t.worldToLocalMatrix();
    view.origin = Vec2(at);
    view.pixelsPerUnit = Vec2(std::abs(scale.x), std::abs(scale.y)) * perMetre;
    return true;
}

// An inactive object hides its whole subtree, while a disabled graphic hides just itself. Parents
// are emitted before their children, so children are drawn on top.
void UISystem::Walk(SceneObject& o, const CanvasView& view) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) Emit(*g, view);
    for (Transform* child : o.transform().children()) Walk(child->sceneObject(), view);
}

void UISystem::Project(const RectTransform& rect, const CanvasView& view, UIDrawItem& item) const {
    if (!view.inWorld) {
        item.corners = rect.ScreenCorners();
        rect.ScreenBounds(item.rectMin, item.rectMax);
        return;
    }
    // Facing the camera: the element's place on its canvas, drawn around the
    // canvas's point on the screen, whatever way the canvas is turned.
    const Vec2 lo = rect.rectMin(), hi = lo + rect.rectSize();
    // This goes from the element to the world and back into the canvas, which cancels the canvas's
    // own position, rotation and scale. The scale returns through pixelsPerUnit.
    const Mat4 m = view.toCanvas * rect.transform().localToWorldMatrix();
    const Vec2 local[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec4 c = m * Vec4(local[i], 0, 1);
        item.corners[i] = view.origin + Vec2(c.x, c.y) * view.pixelsPerUnit;
    }
    // An element may be turned within its canvas, so any corner can be the extreme one.
    item.rectMin = glm::min(glm::min(item.corners[0], item.corners[1]), glm::min(item.corners[2], item.corners[3]));
    item.rectMax = glm::max(glm::max(item.corners[0], item.corners[1]), glm::max(item.corners[2], item.corners[3]));
}

void UISystem::Emit(Graphic& g, const CanvasView& view) {
    RectTransform* rect = g.rectTransform();
    if (!rect) return;
    UIDrawItem item;
    item.graphic = &g;
    item.canvasOrder = view.order;
    Project(*rect, view, item);
    item.color = g.color;
    // Tints multiply, so a graphic shared by two active buttons takes both.
    for (const auto& [target, tint] : tints_)
        if (target == &g) item.color = Multiply(item.color, tint);
    if (auto* image = dynamic_cast<Image*>(&g)) {
        item.kind = UIDrawKind::Image;
        item.sprite = image->sprite.get();
        item.textureId = image->sprite ? image->sprite->textureId() : 0;
        item.imageType = image->type;
        item.fillMethod = image->fillMethod;
        item.fillOrigin = image->fillOrigin;
        item.fillClockwise = image->fillClockwise;
        item.fillAmount = image->fillAmount();
        item.preserveAspect = image->preserveAspect;
    } else if (auto* text = dynamic_cast<Text*>(&g)) {
        item.kind = UIDrawKind::Text;
        item.text = &text->text;
        float scale = std::abs(g.transform().lossyScale().y);
        // Dividing by the canvas's scale leaves the text's scale within the canvas. Text at 0.02
        // on a canvas at 0.01 gives 2; at 0.54 pixels a unit that is 1.08, so size 14 becomes
        // 15.12. A canvas of zero scale gives size 0 instead of a division by zero.
        if (view.inWorld) {
            const float canvasScale = std::abs(view.canvas->transform().lossyScale().y);
            scale = canvasScale > 0 ? scale / canvasScale * view.pixelsPerUnit.y : 0;
        }
        item.fontSize = static_cast<float>(text->fontSize) * scale;
        item.alignment = text->alignment;
    } else {
        return;  // a graphic kind the renderer does not know
    }
    items_.push_back(item);
}

// Tints are gathered first because Emit reads them, and the layout comes before the walk because
// Project reads the rectangles. The returned list is overwritten by the next call, hit tests
// included, so don't hold it across one.
const std::vector<UIDrawItem>& UISystem::BuildDrawList() {
    items_.clear();
    tints_.clear();
    std::erase_if(buttons_, [](const ButtonEntry& e) { return !e.button; });
    for (const ButtonEntry& e : buttons_)
        if (e.button->isActiveAndEnabled() && e.button->targetGraphic)
            tints_.emplace_back(e.button->targetGraphic.get(), e.button->currentTint());
    UpdateLayout();
    CanvasView view;
    for (Canvas* c : roots_)
        if (ViewOf(*c, view)) Walk(c->sceneObject(), view);
    return items_;
}

// ------------------------------------------------------------------ hit tests

void UISystem::RaycastAll(Vec2 p, std::vector<Graphic*>& out) {
    out.clear();
    const auto& items = BuildDrawList();
    // Later items are drawn on top, so going backwards puts the topmost graphic first in `out`.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = const_cast<Graphic*>(it->graphic);
        // Graphics that are not raycast targets let the pointer through to whatever lies beneath
        // them.
        if (g->raycastTarget && QuadContains(it->corners, p)) out.push_back(g);
    }
}

Graphic* UISystem::Raycast(Vec2 p) {
    RaycastAll(p, hits_);
    return hits_.empty() ? nullptr : hits_.front();
}

// With readInputPointers off, the interface claims no pointer, so the input keeps them all.
bool UISystem::TakesPointerAt(Vec2 p) { return readInputPointers && IsPointerOverUI(p); }

SceneObject* UISystem::HitObject(Vec2 p) {
    Graphic* g = Raycast(p);
    return g ? &g->sceneObject() : nullptr;
}

// ------------------------------------------------------------------ pointers

void UISystem::PointerDown(int id, Vec2 p) { queue_.push_back({PointerEventKind::Down, id, p}); }
void UISystem::PointerMove(int id, Vec2 p) { queue_.push_back({PointerEventKind::Move, id, p}); }
void UISystem::PointerUp(int id, Vec2 p) { queue_.push_back({PointerEventKind::Up, id, p}); }
// The position is a filler: Route leaves the last known one in place for a cancel.
void UISystem::PointerCancel(int id) { queue_.push_back({PointerEventKind::Cancel, id, Vec2(0)}); }

// True just for a press that landed on a graphic; Route leaves `down` false when the hit test
// finds nothing.
bool UISystem::IsPointerHeld(int id) const {
    for (const PointerState& s : pointers_)
        if (s.id == id) return s.down;
    return false;
}

UISystem::PointerState& UISystem::State(int id) {
    for (PointerState& s : pointers_)
        if (s.id == id) return s;
    pointers_.push_back(PointerState{});
    pointers_.back().id = id;
    return pointers_.back();
}

// A down picks the objects for the whole press, and later moves and the release go to those,
// wherever the pointer has wandered. State is copied before handlers run, so they receive a
// snapshot.
void UISystem::Route(const QueuedPointer& e) {
    PointerState& s = State(e.id);
    switch (e.kind) {
        case PointerEventKind::Down: {
            // A down without an up before it (a lost event): end the old press.
            if (s.down) Route({PointerEventKind::Cancel, e.id, e.position});
            PointerState& fresh = State(e.id);
            fresh.down = false;
            fresh.data = PointerEventData{};
            fresh.data.pointerId = e.id;
            fresh.data.position = fresh.data.pressPosition = e.position;
            fresh.drag = nullptr;
            fresh.click = nullptr;
            SceneObject* hit = HitObject(e.position);
            // The press missed the interface. Its moves and release are then ignored, even if the
            // pointer slides over a graphic later.
            if (!hit) return;
            fresh.down = true;
            // The three searches are independent: a button inside a draggable panel can take the
            // press and the click while the panel takes the drag.
            SceneObject* press = FindUp<IPointerDownHandler>(hit);
            fresh.click = FindUp<IPointerClickHandler>(hit);
            fresh.drag = FindUp<IDragHandler>(hit);
            // The release is sent to pointerPress, so an object that handles clicks but not downs
            // can still be told of it.
            fresh.data.pointerPress = press ? press : fresh.click.get();
            PointerEventData data = fresh.data;
            Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
            return;
        }
        case PointerEventKind::Move: {
            if (!s.down) return;
            // The delta needs the old position, so it is taken before that is replaced.
            s.data.delta = e.position - s.data.position;
            s.data.position = e.position;
            if (s.data.delta == Vec2(0)) return;
            PointerEventData data = s.data;
            Send<IDragHandler>(s.drag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
            return;
        }
        case PointerEventKind::Up:
        case PointerEventKind::Cancel: {
            if (!s.down) return;
            // Cleared before the handlers run, so IsPointerHeld already answers false inside
            // OnPointerUp.
            s.down = false;
            if (e.kind == PointerEventKind::Up) {
                s.data.delta = e.position - s.data.position;
                s.data.position = e.position;
            }
            PointerEventData data = s.data;
            // Held as a Ref because OnPointerUp may destroy the object; the test below then finds
            // it null and no click is sent.
            Ref<SceneObject> click = s.click;
            SceneObject* press = data.pointerPress.get();
            Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            // A click needs the release to lead to the same click handler as the press: sliding
            // from a button's background to its label still counts. The hit test runs after
            // OnPointerUp, so it sees any change made there.
            if (e.kind == PointerEventKind::Up && click &&
                FindUp<IPointerClickHandler>(HitObject(data.position)) == click.get())
                Send<IPointerClickHandler>(click.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
            return;
        }
    }
}

void UISystem::DispatchPointerEvents() {
    if (queue_.empty()) return;
    // Handlers may queue further events. Those land in queue_ and wait for the next dispatch,
    // leaving the list being walked untouched.
    routing_.swap(queue_);
    for (const QueuedPointer& e : routing_) Route(e);
    routing_.clear();
}

void UISystem::ReadInputPointers() {
    auto* input = world().FindSystem<VirtualInput>();
    if (!input || !readInputPointers) return;
    // Input's BeginFrame runs before ours, so this frame's touches and
    // buttons are already in place.
    for (const Touch& t : input->touches()) {
        switch (t.phase) {
            case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved: PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Ended: PointerUp(t.fingerId, t.position); break;
            case TouchPhase::Canceled: PointerCancel(t.fingerId); break;
            case TouchPhase::Stationary: break;
        }
    }
    // The first finger also drives the mouse pointer; it is routed once, as a touch.
    if (input->pointerFromTouch()) return;
    Vec2 p = input->mousePosition();
    // A press that also moved needs no separate move, since the down carries the current position.
    // The release is tested on its own below, so a press and release within one frame arrive as a
    // down followed by an up.
    if (input->GetMouseButtonDown(0))
        PointerDown(kMousePointer, p);
    else if (input->GetMouseButton(0) && input->mouseDelta() != Vec2(0))
        PointerMove(kMousePointer, p);
    if (input->GetMouseButtonUp(0)) PointerUp(kMousePointer, p);
}

void UISystem::BeginFrame() {
    UpdateLayout();
    ReadInputPointers();
    DispatchPointerEvents();
}

// ------------------------------------------------------------------ axes

void UISystem::SetAxisReader(AxisReader reader) { axisReader_ = std::move(reader); }

// A reader that is set replaces the input entirely; with neither, the axis rests at 0.
float UISystem::ReadAxis(std::string_view name) const {
    if (axisReader_) return axisReader_(name);
    auto* input = world().FindSystem<VirtualInput>();
    return input ? input->GetAxis(name) : 0.0f;
}

// The order must stay above VirtualInput's: the constructor looks that system up, and BeginFrame
// expects its touches to be current.
REGISTER_WORLD_SYSTEM(UISystem, 300);

}  // namespace engine
