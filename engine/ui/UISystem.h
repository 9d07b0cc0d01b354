#pragma once
// UISystem: the world's user interface service.
//
//   1. Canvases register themselves while enabled; BuildDrawList() walks
//      them in drawing order and gives the renderer one item per visible
//      Image and Text (UIDraw.h).
//   2. Each frame the mouse and touches of the virtual input become pointer
//      events (PointerDown / PointerMove / PointerUp may also be called by
//      hand); they are routed at the start of the frame (BeginFrame), in the
//      order they came, to the handlers of PointerEvents.h by hit test,
//      top-most element first.
//   3. Layout: every active root overlay canvas is laid out against the
//      screen (its CanvasScaler, if any, sets the scale), a world canvas
//      against its own rectangle, and every RectTransform below it against
//      its parent's rectangle (RectTransform.h), at the start of the frame,
//      after a scene is built and before every draw list, so elements
//      follow a new screen size in the same frame. A world canvas's items
//      are projected through the main camera (Canvas.h).
//   4. Components that turn with virtual axes (the free-look camera rig) read
//      them through ReadAxis: the virtual input's axes, unless a reader set
//      with SetAxisReader replaces it.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/WorldSystem.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIDraw.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class SceneObject;

class UISystem : public WorldSystem {
public:
    explicit UISystem(World& world);
    ~UISystem() override;
    static UISystem& Get();

    // ---- pointers (pixels from the bottom-left corner; -1 is the mouse)
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    /// Ends a pointer without a click (a touch the system took away).
    void PointerCancel(int pointerId);
    /// Routes the queued pointer events now (BeginFrame does this).
    void DispatchPointerEvents();
    /// Whether a pointer is down on the UI (it went down on an element).
    bool IsPointerHeld(int pointerId) const;

    // ---- hit tests
    /// Raycast-target graphics under a screen point, top-most first.
    void RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& out);
    /// The top-most raycast-target graphic under a screen point, or null.
    Graphic* Raycast(Vec2 screenPoint);
    bool IsPointerOverUI(Vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }
    /// Whether a press there would be the interface's: the UI reads the
    /// input's pointers and a raycast target lies under the point. The
    /// virtual input asks this, so such a press holds no virtual button.
    bool TakesPointerAt(Vec2 screenPoint);

    // ---- drawing
    /// This frame's elements in drawing order. The list is rebuilt on every
    /// call and reused, so it does not allocate once warm.
    const std::vector<UIDrawItem>& BuildDrawList();

    // ---- layout
    /// Lays out every active root canvas now (see above).
    void UpdateLayout();

    // ---- virtual axes for UI-side components
    using AxisReader = std::function<float(std::string_view name)>;
    void SetAxisReader(AxisReader reader);
    /// The named axis, 0 while no reader is installed.
    float ReadAxis(std::string_view name) const;

    // ---- used by the components
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddButton(Button& button);
    void RemoveButton(Button& button);

    void BeginFrame() override;
    void OnSceneBuilt() override;

    /// Pointer id of the mouse.
    static constexpr int kMousePointer = -1;
    /// Takes the mouse and touches from the virtual input each frame (tests
    /// that feed pointers by hand may switch it off).
    bool readInputPointers = true;

private:
    enum class PointerEventKind { Down, Move, Up, Cancel };
    struct QueuedPointer {
        PointerEventKind kind;
        int id;
        Vec2 position;
    };
    struct PointerState {
        int id = 0;
        bool down = false;
        PointerEventData data;
        Ref<SceneObject> drag;
        Ref<SceneObject> click;
    };
    struct CanvasEntry {
        Ref<Canvas> canvas;
        uint64_t order;
    };
    struct ButtonEntry {
        Ref<Button> button;
    };

    /// How the elements of one root canvas reach the screen.
    struct CanvasView {
        int order = 0;
        const Canvas* canvas = nullptr;
        bool inWorld = false;
        // World canvases: world to the canvas's own units, the screen pixel
        // of its pivot and screen pixels per canvas unit at its distance.
        Mat4 toCanvas{1};
        Vec2 origin{0};
        Vec2 pixelsPerUnit{1};
    };

    PointerState& State(int id);
    void Route(const QueuedPointer& e);
    void CollectRoots();
    /// False when the canvas is not on the screen now (a world canvas
    /// behind the camera, or with no camera to see it).
    bool ViewOf(const Canvas& canvas, CanvasView& view) const;
    void Walk(SceneObject& o, const CanvasView& view);
    void LayoutCanvas(Canvas& canvas);
    void LayoutWorldCanvas(Canvas& canvas);
    void LayoutTree(SceneObject& o, Vec2 parentMin, Vec2 parentSize);
    void ReadInputPointers();
    void Emit(Graphic& g, const CanvasView& view);
    void Project(const RectTransform& rect, const CanvasView& view, UIDrawItem& item) const;
    SceneObject* HitObject(Vec2 p);

    std::vector<QueuedPointer> queue_;
    std::vector<QueuedPointer> routing_;
    std::vector<PointerState> pointers_;
    std::vector<CanvasEntry> canvases_;
    std::vector<Canvas*> roots_;
    std::vector<ButtonEntry> buttons_;
    std::vector<std::pair<const Graphic*, Color>> tints_;
    std::vector<UIDrawItem> items_;
    std::vector<Graphic*> hits_;
    uint64_t nextCanvasOrder_ = 0;
    AxisReader axisReader_;
};

}  // namespace engine
