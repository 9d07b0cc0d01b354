#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/data/ContentPath.h"
#include "engine/data/Registry.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestOptions;

namespace {

enum class Mood { Calm, Angry };

}  // namespace

template <>
struct engine::EnumNames<Mood> {
    static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"},
                                                              {Mood::Angry, "Angry"}};
};

namespace {

class Probe : public Behaviour {
public:
    int count = 3;
    float speed = 1.5f;
    std::string label = "none";
    Mood mood = Mood::Calm;
    Vec3 offset{0};
    std::vector<int> list;
    Ref<SceneObject> target;
    Ref<Probe> partner;
    Ref<SceneObject> prefab;
    Event<> onPoke;
    int poked = 0;
    std::vector<std::string>* loads = nullptr;

    void Poke() { ++poked; }
    void Add(int n) { poked += n; }
    void OnLoad() override { loaded = true; }
    bool loaded = false;

    static void Describe(Fields<Probe>& f) {
        f.Field("count", &Probe::count);
        f.Field("speed", &Probe::speed);
        f.Field("label", &Probe::label);
        f.Field("mood", &Probe::mood);
        f.Field("offset", &Probe::offset);
        f.Field("list", &Probe::list);
        f.Field("target", &Probe::target);
        f.Field("partner", &Probe::partner);
        f.Field("prefab", &Probe::prefab);
        f.Field("onPoke", &Probe::onPoke);
        f.Method("Poke", &Probe::Poke);
        f.Method("Add", &Probe::Add);
    }
};
REGISTER_COMPONENT(Probe);

/// A content folder of our own for each test.
class Data : public ::testing::Test {
protected:
    Data() {
        Write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
        Write(
            "templates/bullet.json",
            R"({"name": "Bullet", "components": [{"type": "Probe", "count": 7, "target": "/Bullet/Tip"}],
                  "children": [{"name": "Tip", "position": [0, 0, 1]}]})");
        Write("scenes/a.json", R"({"objects": [
            {"name": "Level", "children": [
               {"name": "Door", "tag": "Door", "layer": "Ignore Raycast", "position": [1, 2, 3],
                "rotation": [0, 90, 0],
                "components": [{"type": "Probe", "count": 5, "speed": 2, "label": "door", "mood": "Angry",
                                "offset": [1, 0, 0], "list": [1, 2], "target": "/Level/Key",
                                "partner": "/Level/Key", "prefab": "templates/bullet.json",
                                "onPoke": [{"target": "/Level/Key", "component": "Probe", "method": "Poke"},
                                           {"target": "/Level/Key", "component": "Probe", "method": "Add",
                                            "argument": 10}]}]},
               {"name": "Key", "active": false, "components": [{"type": "Probe"}]}]},
            {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 50}]}]})");
        Write("scenes/b.json", R"({"objects": [{"name": "Other"}]})");
        world = std::make_unique<World>(Options());
    }
    WorldOptions Options() {
        WorldOptions o = TestOptions(data.str());
        o.contentRoot = content.str();
        return o;
    }
    void Write(const std::string& rel, const std::string& text) {
        auto p = content.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string LoadError(const std::string& sceneText) {
        try {
            world->LoadSceneJson(sceneText, "bad.json");
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    TempDir content, data;
    std::unique_ptr<World> world;
};

}  // namespace

TEST_F(Data, SceneLoadsObjectsFieldsAndReferences) {
    world->LoadScene(0);
    Scene& s = world->scene();
    SceneObject* door = s.Find("/Level/Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->tag(), "Door");
    EXPECT_EQ(door->layer(), 2);
    EXPECT_NEAR(door->transform().position().y, 2, 1e-5f);
    EXPECT_NEAR(door->transform().forward().x, 1, 1e-5f);
    Probe* p = door->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 5);
    EXPECT_FLOAT_EQ(p->speed, 2);
    EXPECT_EQ(p->label, "door");
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_EQ(p->list, (std::vector<int>{1, 2}));
    SceneObject* key = s.Find("/Level/Key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(p->target.get(), key);
    EXPECT_EQ(p->partner.get(), key->GetComponent<Probe>());
    EXPECT_TRUE(p->loaded);
    EXPECT_FALSE(key->GetComponent<Probe>()->loaded);  // inactive: wakes on activation
    ASSERT_TRUE(p->prefab);
    EXPECT_EQ(p->prefab->name(), "Bullet");
    p->onPoke.Invoke();
    EXPECT_EQ(key->GetComponent<Probe>()->poked, 11);
    ASSERT_NE(s.MainCamera(), nullptr);
    EXPECT_FLOAT_EQ(s.MainCamera()->fieldOfView, 50);
    EXPECT_EQ(s.FindObjectsOfType<Probe>().size(), 1u);  // the inactive key is not found
    EXPECT_EQ(s.FindWithTag("Door"), door);
}

TEST_F(Data, BadContentIsRefusedWithOneClearMessageAndTheSceneStays) {
    world->LoadScene(1);
    struct Case {
        const char* scene;
        const char* message;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "bad.json: /A: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "bogus": 1}]}]})",
         "bad.json: /A: Probe.bogus: unknown field"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "count": "x"}]}]}]})",
         "bad.json: /A/B: Probe.count: expected a whole number, got a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "/Missing"}]}]})",
         "bad.json: /A: Probe.target: no object at \"/Missing\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": "Sad"}]}]})",
         "bad.json: /A: Probe.mood: unknown value \"Sad\" (one of: Calm, Angry)"},
        {R"({"objects": [{"name": "A", "colour": 1}]})",
         "bad.json: /A: unknown object key \"colour\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": 99}]}]})",
         "bad.json: /A: Probe.mood: no value 99 here"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "prefab": "../outside.json"}]}]})",
         "../outside.json: content paths may not leave the content folder"},
        {R"({"objects": [)", "bad.json: not valid JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [
            {"target": "/A", "component": "Probe", "method": "Add", "argument": "abc"}]}]}]})",
         "bad.json: /A: Probe.onPoke: Probe.Add cannot take the argument \"abc\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [
            {"target": "/A", "component": 5, "method": "Add"}]}]}]})",
         "bad.json: /A: Probe.onPoke: a listener's \"component\" and \"method\" are names"},
        {R"({"settings": {"nobody": 1}})", "bad.json: unknown setting \"nobody\""},
    };
    for (const auto& c : cases) {
        std::string error = LoadError(c.scene);
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        if (std::string(c.scene).find("settings") == std::string::npos) {
            EXPECT_NE(world->scene().Find("/Other"), nullptr) << c.message;
        }
    }
    EXPECT_THROW(world->LoadScene(5), ContentError);
    EXPECT_THROW(ResolveContentPath(content.path(), "/etc/passwd"), ContentError);
}

TEST_F(Data, InstantiateCopiesValuesAndRemapsInnerReferences) {
    world->LoadScene(0);
    SceneObject& bullet = world->Template("templates/bullet.json");
    Probe* original = bullet.GetComponent<Probe>();
    EXPECT_FALSE(original->loaded);  // templates never run
    SceneObject* key = world->scene().Find("/Level/Key");

    SceneObject& copy = world->Instantiate(bullet, Vec3(5, 0, 0), math::Identity());
    Probe* p = copy.GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_TRUE(p->loaded);
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target.get(), &copy.transform().Find("Tip")->sceneObject());  // inner: remapped
    EXPECT_NEAR(p->target->transform().position().x, 5, 1e-5f);

    // A live object with a reference outside itself keeps it.
    SceneObject* door = world->scene().Find("/Level/Door");
    SceneObject& door2 = world->Instantiate(*door);
    Probe* p2 = door2.GetComponent<Probe>();
    EXPECT_EQ(p2->target.get(), key);
    EXPECT_EQ(p2->count, 5);
    EXPECT_EQ(door2.transform().parent(), nullptr);
    EXPECT_NEAR(door2.transform().position().z, 3, 1e-5f);
    p2->onPoke.Invoke();
    EXPECT_EQ(key->GetComponent<Probe>()->poked, 11);

    // Scene loads replace everything; the template stays available.
    world->RequestSceneLoad(1);
    Ref<SceneObject> gone(&copy);
    world->StepFrame(0.02f);
    EXPECT_FALSE(gone);
    EXPECT_NE(world->scene().Find("/Other"), nullptr);
    EXPECT_EQ(&world->Template("templates/bullet.json"), &bullet);
}

namespace {
std::vector<std::string> g_order;
class OrderProbe : public Behaviour {
public:
    std::string name;
    void OnLoad() override { g_order.push_back("load " + name); }
    void OnEnable() override { g_order.push_back("enable " + name); }
    void OnStart() override { g_order.push_back("start " + name); }
    static void Describe(Fields<OrderProbe>& f) { f.Field("name", &OrderProbe::name); }
};
REGISTER_COMPONENT(OrderProbe);
}  // namespace

TEST(SceneLoad, EveryOnLoadRunsBeforeAnyOnEnableAndOnStart) {
    testing_support::TestWorld w;
    w.Objects(R"([{"name": "A", "components": [{"type": "OrderProbe", "name": "a"}]},
                  {"name": "B", "components": [{"type": "OrderProbe", "name": "b"},
                                               {"type": "OrderProbe", "name": "c", "enabled": false}]}])");
    w.Frames(1);
    EXPECT_EQ(g_order, (std::vector<std::string>{"load a", "load b", "load c", "enable a",
                                                 "enable b", "start a", "start b"}));
}

TEST_F(Data, ASceneSettingAnEventOnATemplateCopyReplacesItsListeners) {
    Write("templates/poker.json",
          R"({"name": "Poker", "components": [{"type": "Probe",
              "onPoke": [{"target": "/Poker", "component": "Probe", "method": "Poke"}]}]})");
    world->LoadSceneJson(R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe"}]},
        {"name": "Copy", "template": "templates/poker.json", "components": [{"type": "Probe",
            "onPoke": [{"target": "/Target", "component": "Probe", "method": "Poke"}]}]}]})");
    Probe* copy = world->scene().Find("/Copy")->GetComponent<Probe>();
    Probe* target = world->scene().Find("/Target")->GetComponent<Probe>();
    EXPECT_EQ(copy->onPoke.listenerCount(), 1u);
    copy->onPoke.Invoke();
    EXPECT_EQ(target->poked, 1);
    EXPECT_EQ(copy->poked, 0);
}
