/*
 * Loads scenes and templates from JSON and compares the resulting objects, or the error text, with
 * what each test expects. The Data fixture writes a small content folder and then builds a World
 * on it, and Probe offers members of many types that the JSON can fill by name. Tests of refused
 * input go through LoadError, which turns a ContentError into a string; they load scene 1 first,
 * so that its object "Other" can show that the old scene is still there. Later tests cover files
 * on disk, copying with Instantiate, hook order during a load, and event listeners on template
 * copies.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

// The specialization has to stand outside the unnamed namespace, in a scope that encloses engine,
// and before the first use of EnumNames for Mood. The names are what scene files write; their
// order is also the order in the "one of: Calm, Angry" message checked below.
template <>
struct engine::EnumNames<Mood> {
    static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"},
                                                              {Mood::Angry, "Angry"}};
};

namespace {

// Has a member for each kind of value the tests read from JSON: numbers, text, an enum, vectors,
// lists, references and an event. The defaults differ from the values in the scene files, for
// instance count 3 against 5 and 7, so a field that was skipped shows up as a wrong value.
class Probe : public Behaviour {
public:
    int count = 3;
    float speed = 1.5f;
    std::string label = "none";
    Mood mood = Mood::Calm;
    Vec3 offset{0};
    Color tint{1, 1, 1, 1};
    std::vector<int> list;
    Ref<SceneObject> target;
    Ref<Probe> partner;
    Ref<SceneObject> prefab;
    Event<> onPoke;
    // A running sum, not a plain call count: Poke adds 1 and Add adds its argument, so one total
    // tells which listeners ran and with what argument.
    int poked = 0;
    std::vector<std::string>* loads = nullptr;

    void Poke() { ++poked; }
    void Add(int n) { poked += n; }
    void OnLoad() override { loaded = true; }
    // Tells an object that has woken from one that was only built, such as an inactive object or a
    // template.
    bool loaded = false;

    // The strings are the keys that scene files use and that error messages repeat, as in
    // "Probe.count", so renaming one means changing the JSON and the expected messages too. The
    // two methods are listed so that an "onPoke" listener can name them.
    static void Describe(Fields<Probe>& f) {
        f.Field("count", &Probe::count);
        f.Field("speed", &Probe::speed);
        f.Field("label", &Probe::label);
        f.Field("mood", &Probe::mood);
        f.Field("offset", &Probe::offset);
        f.Field("tint", &Probe::tint);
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
    // The position in build.json is the scene's index: LoadScene(0) reads a.json and LoadScene(1)
    // reads b.json. The files are written before the World is created on top of them.
    Data() {
        Write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json"]})");
        // The target points to a child inside the template itself. That is the case where a copy
        // must refer to its own Tip and not to the template's.
        Write(
            "templates/bullet.json",
            R"({"name": "Bullet", "components": [{"type": "Probe", "count": 7, "target": "/Bullet/Tip"}],
                  "children": [{"name": "Tip", "position": [0, 0, 1]}]})");
        // Door names Key, which comes later in the same list, so references can only be resolved
        // once the objects exist. Key is inactive on purpose: it can be referred to and poked, yet
        // it must not wake during the load.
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
    // Content and data get separate temporary folders, so whatever a World stores under its data
    // folder does not mix with the files under test.
    WorldOptions Options() {
        WorldOptions o = TestOptions(data.str());
        o.contentRoot = content.str();
        return o;
    }
    // Creates the missing parent folders first, because an ofstream does not. The stream is a
    // temporary that closes at the end of its statement, so the text is on file before the next
    // line can read it. Writing the same path again replaces the content.
    void Write(const std::string& rel, const std::string& text) {
        auto p = content.path() / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Returns the message of a refused load, or an empty string when the load succeeds, which then
    // fails the caller's search for a message. An exception of another type passes through and
    // fails the test. The name "bad.json" is the prefix that the expected messages begin with.
    std::string LoadError(const std::string& sceneText) {
        try {
            world->LoadSceneJson(sceneText, "bad.json");
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    // Members are destroyed in reverse order, so the World goes before the folders it was given.
    // Keep world declared after them.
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
    // The scene gives the layer by name, and "Ignore Raycast" comes back as number 2.
    EXPECT_EQ(door->layer(), 2);
    EXPECT_NEAR(door->transform().position().y, 2, 1e-5f);
    // Rotation is in degrees: a turn of 90 about y makes the door face along +x. Level has no
    // transform of its own, so the door's local and world values agree.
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
    // The scene gives an object path for both references. For a Ref to a component, the loader
    // picks the component of that type on the object.
    EXPECT_EQ(p->partner.get(), key->GetComponent<Probe>());
    EXPECT_TRUE(p->loaded);
    EXPECT_FALSE(key->GetComponent<Probe>()->loaded);  // inactive: wakes on activation
    ASSERT_TRUE(p->prefab);
    EXPECT_EQ(p->prefab->name(), "Bullet");
    p->onPoke.Invoke();
    // One Invoke runs both listeners: Poke adds 1 and Add adds its stored argument 10, so 11. They
    // run although Key is inactive and has not loaded.
    EXPECT_EQ(key->GetComponent<Probe>()->poked, 11);
    ASSERT_NE(s.MainCamera(), nullptr);
    EXPECT_FLOAT_EQ(s.MainCamera()->fieldOfView, 50);
    EXPECT_EQ(s.FindObjectsOfType<Probe>().size(), 1u);  // the inactive key is not found
    EXPECT_EQ(s.FindWithTag("Door"), door);
}

TEST_F(Data, BadContentIsRefusedWithOneClearMessageAndTheSceneStays) {
    // Leaves "Other" in place as a witness: a refused load must not have removed it.
    world->LoadScene(1);
    // Each row pairs a scene holding a single mistake with text that must occur in the error. The
    // path in the message, such as "/A/B", leads to the object at fault, and a field error adds
    // "Probe." and the key.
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
        // The row with an unknown setting is checked for its message only, and is picked out by
        // the word "settings" in its text. A new row containing that word would skip the check for
        // "Other" as well.
        if (std::string(c.scene).find("settings") == std::string::npos) {
            EXPECT_NE(world->scene().Find("/Other"), nullptr) << c.message;
        }
    }
    // build.json lists two scenes, so the valid indexes are 0 and 1.
    EXPECT_THROW(world->LoadScene(5), ContentError);
    // An absolute path is refused like the "../" path in the table above, here by calling the path
    // check directly.
    EXPECT_THROW(ResolveContentPath(content.path(), "/etc/passwd"), ContentError);
}

namespace {

// Builds depth copies of open, then inner, then depth copies of close: Nested(2, "[", "1", "]")
// gives "[[1]]". The close text is repeated as it stands, so for a pair like "[" inside "{" it
// must end the list before the object, as "]}" does.
std::string Nested(int depth, const std::string& open, const std::string& inner,
                   const std::string& close) {
    std::string s;
    // Sized up front because the largest caller asks for a million levels: 1000000 * (1 + 1)
    // bytes, with no regrowth while appending.
    s.reserve(depth * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

}  // namespace

// Many of these numbers would turn into a plausible value if they were merely narrowed: 4294967297
// is 2^32 + 1, which wraps to 1 in 32 bits, a fine count and a valid layer. The test asks for an
// error instead, and for the old scene to stay.
TEST_F(Data, ValuesOutOfRangeAreRefusedNotChanged) {
    world->LoadScene(1);
    // Puts the given fields into a Probe on object "A". The text must be complete "key": value
    // pairs, since it is placed right after the comma that follows the type.
    auto probe = [](const std::string& fields) {
        return R"({"objects": [{"name": "A", "components": [{"type": "Probe", )" + fields + "}]}]}";
    };
    // The same for keys of the object itself, such as position or layer, which are not component
    // fields.
    auto object = [](const std::string& keys) {
        return R"({"objects": [{"name": "A", )" + keys + "}]}";
    };
    // The scene is a std::string because the lambdas build it at run time; a const char* into
    // their results would dangle. The message can stay a pointer, as it comes from a literal.
    struct Case {
        std::string scene;
        const char* message;
    } cases[] = {
        {probe(R"("count": 4294967297)"),
         "bad.json: /A: Probe.count: expected a whole number from -2147483648 to 2147483647, got "
         "4294967297"},
        {probe(R"("count": 18446744073709551615)"), "Probe.count: expected a whole number from"},
        {probe(R"("count": -2147483649)"), "Probe.count: expected a whole number from"},
        // Converting these to an int would be undefined behaviour.
        {probe(R"("count": 1e20)"), "Probe.count: expected a whole number from"},
        {probe(R"("count": -1e20)"), "Probe.count: expected a whole number from"},
        {probe(R"("count": 2.5)"), "Probe.count: expected a whole number from"},
        {probe(R"("list": [1, 1e10])"), "Probe.list[1]: expected a whole number from"},
        {probe(R"("onPoke": [{"target": "/A", "component": "Probe", "method": "Add",
                              "argument": 4294967297}])"),
         "Probe.onPoke: Probe.Add cannot take the argument 4294967297"},
        {probe(R"("speed": 1e300)"), "Probe.speed: the number 1e+300 is out of range for a float"},
        {probe(R"("offset": [0, -1e39, 0])"), "Probe.offset: the number -1e+39 is out of range"},
        {probe(R"("tint": "#-1-1-1")"), "Probe.tint: expected [r, g, b(, a)] or \"#rrggbb\""},
        {probe(R"("tint": "# 1 2 3")"), "Probe.tint: expected"},
        {probe(R"("tint": "#12345g")"), "Probe.tint: expected"},
        {object(R"("position": [1e300, 0, 0])"), "bad.json: /A: position: the number 1e+300"},
        {object(R"("rotation": [0, "x", 0])"), "bad.json: /A: rotation: expected a number"},
        {object(R"("scale": [1, 1])"), "bad.json: /A: scale: expected a list of 3 numbers"},
        {object(R"("layer": 4294967297)"), "bad.json: /A: \"layer\" must be 0..31"},
        {object(R"("layer": 18446744073709551615)"), "bad.json: /A: \"layer\" must be 0..31"},
        // Too big for any number type: the parser's own message, with the file.
        {probe(R"("speed": 1e999)"), "bad.json: not valid JSON"},
        {probe(R"("count": 1e999)"), "bad.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        std::string error = LoadError(c.scene);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.scene << "\ngot: " << error;
        EXPECT_NE(world->scene().Find("/Other"), nullptr) << c.message;
    }
    // The edges themselves are fine.
    world->LoadSceneJson(probe(R"("count": -2147483648, "list": [2147483647, 3e3, -0.0],
                                  "speed": 3.4e38, "tint": "#ff8000")"),
                         "edges.json");
    Probe* p = world->scene().Find("A")->GetComponent<Probe>();
    // Written as a subtraction because 2147483648 does not fit an int, and in C++ the minus sign
    // is applied only after the literal has been read.
    EXPECT_EQ(p->count, -2147483647 - 1);
    // A number in floating-point notation is accepted for an int when its value is whole: 3e3
    // becomes 3000 and -0.0 becomes 0, whereas 2.5 above is refused.
    EXPECT_EQ(p->list, (std::vector<int>{2147483647, 3000, 0}));
    // Just inside the range of a float, whose largest value is about 3.4028e38; the 1e39 in the
    // table is past it.
    EXPECT_FLOAT_EQ(p->speed, 3.4e38f);
    // Each pair of hex digits is divided by 255: ff gives 1, 80 gives 128 / 255 and 00 gives 0.
    // Alpha is not in the text and becomes 1.
    EXPECT_EQ(p->tint, (Color{1, 128 / 255.0f, 0, 1}));
}

TEST_F(Data, DeepNestingIsRefusedAtParseTimeNamingTheFile) {
    world->LoadScene(1);
    // Three shapes of depth: objects within "children" lists, bare lists inside a field, and plain
    // objects that are not a scene at all. The last still gets the nesting message and not one
    // about its keys, since the depth is checked while parsing.
    const std::string tooDeep[] = {
        // Reading objects is recursive: this once overflowed the stack.
        R"({"objects": [)" + Nested(20000, R"({"name": "N", "children": [)", "", "]}") + "]}",
        R"({"objects": [{"name": "A", "components": [{"type": "Probe", "list": )" +
            Nested(1000000, "[", "", "]") + "}]}]}",
        Nested(200, R"({"a": )", "1", "}"),
    };
    for (const std::string& text : tooDeep) {
        std::string error = LoadError(text);
        // The message is cut in the failure output because a wrong one might echo a text of
        // megabytes.
        EXPECT_NE(error.find("bad.json: nested deeper than 128 lists and objects"),
                  std::string::npos)
            << error.substr(0, 300);
        EXPECT_NE(world->scene().Find("/Other"), nullptr);
    }
    // Nesting that real content uses loads.
    world->LoadSceneJson(
        R"({"objects": [)" + Nested(40, R"({"name": "N", "children": [)", "", "]}") + "]}",
        "deep.json");
    EXPECT_NE(world->scene().Find("N"), nullptr);
}

TEST_F(Data, EchoedValuesAreCutAndEveryTransformFieldIsNamed) {
    world->LoadScene(1);
    // 1 << 20 is 1048576 characters, far more than the message may hold, so an echo that was not
    // cut cannot pass the size check.
    const std::string huge(1 << 20, 'k');
    // The long text stands in turn for an object key, a component type, an enum value and an
    // object name, which reach the message by different ways.
    for (const std::string& text :
         {R"({"objects": [{"name": "A", ")" + huge + R"(": 1}]})",
          R"({"objects": [{"name": "A", "components": [{"type": ")" + huge + R"("}]}]})",
          R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": ")" + huge +
              R"("}]}]})",
          R"({"objects": [{"name": ")" + huge + R"(", "x": 1}]})"}) {
        std::string error = LoadError(text);
        // Cutting must leave the front of the message intact: the file name and the start of the
        // object path are still there.
        EXPECT_NE(error.find("bad.json: /"), std::string::npos) << error.substr(0, 300);
        EXPECT_LT(error.size(), 1200u) << error.substr(0, 300);
    }
}

TEST_F(Data, ContentIsReadOnlyFromRegularFilesInsideTheContentFolder) {
    namespace fs = std::filesystem;
    // A second folder beside the content root, so a link to it points to a real, readable file.
    // The refusal is then about where the file lies and not about whether it can be opened.
    TempDir outside;
    std::ofstream(outside.path() / "secret.json") << R"({"objects": []})";
    Write("scenes/real.json", R"({"objects": [{"name": "Real"}]})");
    fs::create_symlink(outside.path() / "secret.json", content.path() / "scenes/out.json");
    fs::create_symlink(content.path() / "scenes/real.json", content.path() / "scenes/in.json");
    // Reading this device yields zeros without end, so the load has to be refused before any
    // attempt to read to the end of the file.
    fs::create_symlink("/dev/zero", content.path() / "scenes/zero.json");
    // Opening a FIFO for reading normally blocks until a writer appears, and there is none here.
    // The loader must find out what kind of file it is without waiting, or the test would hang
    // instead of failing.
    ASSERT_EQ(::mkfifo((content.path() / "scenes/fifo.json").c_str(), 0600), 0);
    {
        // Sparse: costs no disk, but is past the cap.
        std::ofstream(content.path() / "scenes/huge.json");
        // One byte past the cap, the smallest size that must be refused.
        fs::resize_file(content.path() / "scenes/huge.json", kMaxContentFileBytes + 1);
    }
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"scenes/out.json", "scenes/out.json: leads outside the content folder"},
        {"scenes/zero.json", "scenes/zero.json: leads outside the content folder"},
        {"scenes/fifo.json", "not a regular file"},
        {"scenes/huge.json", "larger than the 64 MiB a content file may be"},
        {"scenes/missing.json", "scenes/missing.json: cannot read"},
    };
    for (const Case& c : cases) {
        try {
            world->LoadSceneFile(c.file);
            // Reached only if the load returned normally; without this line, a file that was
            // wrongly accepted would pass unnoticed.
            ADD_FAILURE() << c.file << " was read";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The read function refuses the FIFO by itself too, so callers that do not go through a scene
    // load get the same check.
    EXPECT_THROW(ReadContentFile(content.path(), "scenes/fifo.json"), ContentError);
    // A link that stays inside the folder is followed.
    world->LoadSceneFile("scenes/in.json");
    EXPECT_NE(world->scene().Find("Real"), nullptr);
}

TEST_F(Data, InstantiateCopiesValuesAndRemapsInnerReferences) {
    world->LoadScene(0);
    SceneObject& bullet = world->Template("templates/bullet.json");
    Probe* original = bullet.GetComponent<Probe>();
    EXPECT_FALSE(original->loaded);  // templates never run
    SceneObject* key = world->scene().Find("/Level/Key");

    // The copy is placed at x = 5 so that its parts can be told from the template's by position.
    // Tip sits at (0, 0, 1) below the root, so the copy's Tip must also have x = 5.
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
    // Without a parent argument the copy goes to the root, although Door itself is below Level.
    EXPECT_EQ(door2.transform().parent(), nullptr);
    EXPECT_NEAR(door2.transform().position().z, 3, 1e-5f);
    p2->onPoke.Invoke();
    // Key had not been poked before in this test, so 11 comes from this single Invoke: the copied
    // listeners kept their target, their methods and the argument 10.
    EXPECT_EQ(key->GetComponent<Probe>()->poked, 11);

    // Scene loads replace everything; the template stays available.
    world->RequestSceneLoad(1);
    Ref<SceneObject> gone(&copy);
    world->StepFrame(0.02f);
    EXPECT_FALSE(gone);
    EXPECT_NE(world->scene().Find("/Other"), nullptr);
    // Comparing addresses shows that it is the same template object as before the load, not one
    // read again from the file.
    EXPECT_EQ(&world->Template("templates/bullet.json"), &bullet);
}

namespace {
// Shared by every OrderProbe and not cleared anywhere, so a second test using them would have to
// empty it first.
std::vector<std::string> g_order;
// Logs three hooks with its own name. The name comes from the scene, so the "load" entries also
// show that fields are filled before OnLoad runs.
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
    // Two objects, and two components on the second, so that hooks run object by object would give
    // a different order from hooks run phase by phase. Component c is disabled: it is expected to
    // load, but neither to be enabled nor to start.
    w.Objects(R"([{"name": "A", "components": [{"type": "OrderProbe", "name": "a"}]},
                  {"name": "B", "components": [{"type": "OrderProbe", "name": "b"},
                                               {"type": "OrderProbe", "name": "c", "enabled": false}]}])");
    // OnStart waits for a frame, so without this one the log would end after the "enable" entries.
    w.Frames(1);
    EXPECT_EQ(g_order, (std::vector<std::string>{"load a", "load b", "load c", "enable a",
                                                 "enable b", "start a", "start b"}));
}

TEST_F(Data, ASceneSettingAnEventOnATemplateCopyReplacesItsListeners) {
    // Written after the World was built, which works because the template is read when a scene
    // asks for it. Its listener points to the template's own root, so if it survived, the copy
    // would poke itself.
    Write("templates/poker.json",
          R"({"name": "Poker", "components": [{"type": "Probe",
              "onPoke": [{"target": "/Poker", "component": "Probe", "method": "Poke"}]}]})");
    // The scene lists a Probe for an object whose template already has one, which sets fields on
    // the copy's component.
    world->LoadSceneJson(R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe"}]},
        {"name": "Copy", "template": "templates/poker.json", "components": [{"type": "Probe",
            "onPoke": [{"target": "/Target", "component": "Probe", "method": "Poke"}]}]}]})");
    Probe* copy = world->scene().Find("/Copy")->GetComponent<Probe>();
    Probe* target = world->scene().Find("/Target")->GetComponent<Probe>();
    // One listener and not two: the scene's list takes the place of the template's and is not
    // added to it. The two counts after Invoke show which one was kept.
    EXPECT_EQ(copy->onPoke.listenerCount(), 1u);
    copy->onPoke.Invoke();
    EXPECT_EQ(target->poked, 1);
    EXPECT_EQ(copy->poked, 0);
}
