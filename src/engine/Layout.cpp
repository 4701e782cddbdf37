/*
 * Turns JSON layout files into nodes with configured components. LayoutLoader parses a file
 * together with the files it refers to and keeps the results; BuildNode then walks that data
 * recursively, creating each node, its components and then its children. Each component reads its
 * fields through a ComponentConfig, which checks types and queues references as callbacks, because
 * the nodes they name may not exist yet. Build and Instantiate run the queued callbacks once the
 * tree is complete. The scene's tuning values are shared through tuning_, which is set only while
 * Build creates nodes.
 */
#include "engine/Layout.h"

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace d2g {

using nlohmann::json;

namespace {

// Accepts exactly two numbers; integers count as numbers, so [0, 5] is as good as [0.0, 5.0].
Vec2 ReadVec2(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw LayoutError(where + ": expected [x, y]");
    return {j[0].get<float>(), j[1].get<float>()};
}

std::array<float, 4> ReadQuad(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 4) throw LayoutError(where + ": expected four numbers");
    std::array<float, 4> q{};
    for (int i = 0; i < 4; ++i) {
        if (!j[i].is_number()) throw LayoutError(where + ": expected four numbers");
        q[i] = j[i].get<float>();
    }
    return q;
}

}  // namespace

// --- ComponentConfig ---

ComponentConfig::ComponentConfig(const json& data, Node& node, std::string where)
    : data_(data), node_(&node), where_(std::move(where)) {}

// Each expansion defines one Get overload. An absent key leaves `out` at the default the component
// gave it, while a key that is present with null fails the check and throws. The int overload
// rejects 2.0, since JSON parses that as a float, but the float and double overloads accept 2.
#define D2G_GET_SCALAR(Type, check, what)                                 \
    void ComponentConfig::Get(const char* key, Type& out) const {         \
        if (!Has(key)) return;                                            \
        const json& v = data_.at(key);                                    \
        if (!(check)) throw LayoutError(Where(key) + ": expected " what); \
        out = v.get<Type>();                                              \
    }
D2G_GET_SCALAR(int, v.is_number_integer(), "an integer")
D2G_GET_SCALAR(float, v.is_number(), "a number")
D2G_GET_SCALAR(double, v.is_number(), "a number")
D2G_GET_SCALAR(bool, v.is_boolean(), "true or false")
D2G_GET_SCALAR(std::string, v.is_string(), "a text")
#undef D2G_GET_SCALAR

void ComponentConfig::Get(const char* key, Color& out) const {
    if (!Has(key)) return;
    const json& v = data_.at(key);
    // A value that is not a string and a string that FromHex cannot read both end up as an empty
    // optional, so one error covers both.
    auto c = v.is_string() ? Color::FromHex(v.get<std::string>()) : std::nullopt;
    if (!c) throw LayoutError(Where(key) + ": expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
    out = *c;
}

void ComponentConfig::Get(const char* key, Vec2& out) const {
    if (Has(key)) out = ReadVec2(data_.at(key), Where(key));
}

// Elements are collected in a separate vector and moved over at the end, so a bad element throws
// with `out` still unchanged. An empty list in the data does replace `out` with an empty one.
template <typename T, typename Check>
static void GetList(const json& data, const char* key, std::vector<T>& out, const std::string& where,
                    Check check, const char* what) {
    if (!data.contains(key)) return;
    const json& v = data.at(key);
    if (!v.is_array()) throw LayoutError(where + ": expected a list of " + what);
    std::vector<T> result;
    for (const auto& e : v) {
        if (!check(e)) throw LayoutError(where + ": expected a list of " + what);
        result.push_back(e.get<T>());
    }
    out = std::move(result);
}

void ComponentConfig::Get(const char* key, std::vector<int>& out) const {
    GetList(
        data_, key, out, Where(key), [](const json& e) { return e.is_number_integer(); }, "integers");
}
void ComponentConfig::Get(const char* key, std::vector<float>& out) const {
    GetList(
        data_, key, out, Where(key), [](const json& e) { return e.is_number(); }, "numbers");
}
void ComponentConfig::Get(const char* key, std::vector<double>& out) const {
    GetList(
        data_, key, out, Where(key), [](const json& e) { return e.is_number(); }, "numbers");
}
void ComponentConfig::Get(const char* key, std::vector<std::string>& out) const {
    GetList(
        data_, key, out, Where(key), [](const json& e) { return e.is_string(); }, "texts");
}

std::string ComponentConfig::StringField(const char* key) const {
    const json& v = data_.at(key);
    if (!v.is_string()) throw LayoutError(Where(key) + ": expected a node name");
    return v.get<std::string>();
}

// The field's type is checked now, the name is looked up later. The callback writes through a
// pointer to the caller's variable, so that variable must keep its address until the wiring has
// run. The other values are captured by copy because this config is gone by then.
void ComponentConfig::RefNode(const char* key, Node*& out) {
    if (!Has(key)) return;
    std::string target = StringField(key);
    Node** slot = &out;
    std::string where = Where(key);
    Node* from = node_;
    Defer([slot, target, where, from](Scene&) { *slot = ResolveNode(*from, target, where); });
}

void ComponentConfig::RefNodeList(const char* key, std::vector<Node*>& out) {
    if (!Has(key)) return;
    std::vector<std::string> targets;
    Get(key, targets);
    auto* slot = &out;
    std::string where = Where(key);
    Node* from = node_;
    Defer([slot, targets, where, from](Scene&) {
        // Whatever the list held before is dropped only at wiring time; afterwards it has one
        // entry for each name, in the order of the layout, duplicates included.
        slot->clear();
        for (auto& t : targets) slot->push_back(ResolveNode(*from, t, where));
    });
}

// Climbs from the component's node to the root, testing each ancestor's own name before searching
// below it. With two rows that each contain a "Label", a component inside the second row finds the
// second row's "Label", because that row is searched before the parent holding both. The first
// match wins, and running out of ancestors throws.
Node* ComponentConfig::ResolveNode(Node& from, const std::string& target, const std::string& where) {
    for (Node* n = &from; n; n = n->Parent()) {
        if (n->Name() == target) return n;
        if (Node* found = n->Find(target)) return found;
    }
    throw LayoutError(where + ": no node named '" + target + "'");
}

// --- ComponentRegistry ---

void ComponentRegistry::RegisterEngineTypes(ComponentRegistry& registry) {
    registry.Register<Image>("Image");
    registry.Register<Text>("Text");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<ToggleGroup>("ToggleGroup");
    registry.Register<ScrollView>("ScrollView");
    registry.Register<Slider>("Slider");
    registry.Register<Animator>("Animator");
}

// --- LayoutLoader ---

LayoutLoader::LayoutLoader(const Resources& resources, const ComponentRegistry& registry)
    : resources_(resources), registry_(registry) {}

// Returns a reference into parsed_. Being a std::map, it keeps its elements in place when further
// files are added, so references held by callers survive nested Parse calls.
const json& LayoutLoader::Parse(const std::string& file) {
    if (auto it = parsed_.find(file); it != parsed_.end()) return it->second;
    auto text = resources_.ReadText(file);
    if (!text) throw LayoutError(file + ": cannot be read");
    // The arguments mean no callback, no exceptions and comments allowed; bad input therefore
    // comes back as a discarded value, tested next.
    json j = json::parse(*text, nullptr, false, true);
    if (j.is_discarded()) throw LayoutError(file + ": not valid JSON");
    // Stored before its references are followed, so two files that use each other stop at the
    // cache lookup above instead of recursing forever.
    auto& stored = parsed_[file] = std::move(j);
    if (stored.is_object() && stored.contains("tuning") && stored["tuning"].is_string())
        Parse(stored["tuning"].get<std::string>());
    // Parse what it uses, so that building needs no file access.
    std::function<void(const json&)> scan = [&](const json& node) {
        // Entries of the wrong shape are passed over here; BuildNode reports them with a proper
        // message when the node is built.
        if (!node.is_object()) return;
        if (node.contains("use") && node["use"].is_string()) Parse(node["use"].get<std::string>());
        if (node.contains("children") && node["children"].is_array())
            for (auto& c : node["children"]) scan(c);
    };
    // Scene files list their nodes under "canvas" and "world", prefab files under "nodes", and
    // both kinds go through the same scan.
    for (const char* root : {"canvas", "world"})
        if (stored.contains(root) && stored[root].is_array())
            for (auto& n : stored[root]) scan(n);
    if (stored.contains("nodes") && stored["nodes"].is_array())
        for (auto& n : stored["nodes"]) scan(n);
    return stored;
}

void LayoutLoader::Build(Scene& scene, const std::string& file) {
    const json& data = Parse(file);
    std::vector<std::function<void(Scene&)>> deferred;
    tuning_ = nullptr;
    if (data.contains("tuning")) {
        if (!data["tuning"].is_string()) throw LayoutError(file + ": 'tuning' must name a file");
        const std::string tuningFile = data["tuning"].get<std::string>();
        tuning_ = &Parse(tuningFile);
        if (!tuning_->is_object()) throw LayoutError(tuningFile + ": expected an object of component types");
        for (auto& [type, values] : tuning_->items())
            if (!values.is_object())
                throw LayoutError(tuningFile + ": the values of '" + type + "' must be an object of fields");
    }
    if (data.contains("camera")) {
        const json& cam = data["camera"];
        // Each lookup follows a contains test because operator[] on a const json must not be given
        // an absent key. Settings left out keep the camera's present values.
        if (cam.contains("size")) scene.camera().orthographicSize = cam["size"].get<float>();
        if (cam.contains("position")) scene.camera().position = ReadVec2(cam["position"], file + " camera");
    }
    for (const char* root : {"world", "canvas"}) {
        if (!data.contains(root)) continue;
        if (!data[root].is_array()) throw LayoutError(file + ": '" + root + "' must be a list of nodes");
        Node& parent = std::string(root) == "world" ? scene.World() : scene.Canvas();
        for (auto& n : data[root]) {
            try {
                BuildNode(parent, n, file, deferred);
            } catch (const nlohmann::json::exception& ex) {
                // A wrongly typed field such as a text for "alpha" makes the json library throw;
                // it is turned into a LayoutError that names the file. A LayoutError from deeper
                // down is not a json exception and passes through unchanged.
                throw LayoutError(file + ": " + ex.what());
            }
        }
    }
    // Cleared so that a prefab instantiated later is built without this scene's tuning values.
    tuning_ = nullptr;
    // Both roots are complete by now, so a reference may name a node that appears later in the
    // file than its owner.
    for (auto& wire : deferred) wire(scene);
}

// A file with a non-empty "nodes" list contributes only the first entry; otherwise the whole file
// is taken as the node. References are wired before WakeNew, so they are already filled in when it
// runs.
Node& LayoutLoader::Instantiate(Node& parent, const std::string& file) {
    const json& data = Parse(file);
    std::vector<std::function<void(Scene&)>> deferred;
    const json* root = &data;
    if (data.contains("nodes") && data["nodes"].is_array() && !data["nodes"].empty())
        root = &data["nodes"][0];
    // The new root is appended to the parent's children, so the old count is its index once it is
    // built.
    size_t before = parent.Children().size();
    BuildNode(parent, *root, file, deferred);
    for (auto& wire : deferred) wire(parent.scene());
    parent.scene().WakeNew();
    return *parent.Children()[before];
}

// Recurses once for each level of children, adding to the one shared `deferred` list, so
// references from the whole tree are wired together by the outermost caller. The node is attached
// to its parent before its fields are read.
void LayoutLoader::BuildNode(Node& parent, const json& data, const std::string& file,
                             std::vector<std::function<void(Scene&)>>& deferred) {
    if (!data.is_object()) throw LayoutError(file + ": a node must be an object");
    // "use" pulls a node tree from another file; fields given here override its top node's.
    json merged;
    const json* d = &data;
    // Files that use each other would nest without end; no real layout is this deep.
    struct UseDepth {
        // Holds a reference to the loader's counter, so the destructor lowers it again on every
        // exit, exceptions included; otherwise one failed build would use up depth for the next.
        int& depth;
        explicit UseDepth(int& d) : depth(++d) {}
        ~UseDepth() { --depth; }
    } useDepth(useDepth_);
    // The counter rises for plain children as well as for used files: 64 nested nodes pass and the
    // 65th throws.
    if (useDepth_ > kMaxUseDepth)
        throw LayoutError(file + ": nodes nest deeper than " + std::to_string(kMaxUseDepth) +
                          " (files that use each other?)");
    if (data.contains("use")) {
        const json& used = Parse(data["use"].get<std::string>());
        const json* top = &used;
        if (used.contains("nodes")) {
            if (!used["nodes"].is_array() || used["nodes"].empty())
                throw LayoutError(file + " node using '" + data["use"].get<std::string>() +
                                  "': its 'nodes' must be a list with the node to use first");
            top = &used["nodes"][0];
        }
        // Works on a copy, since the parsed file is cached and shared by all its users. Fields are
        // replaced whole: a used node {"name": "A", "alpha": 0.5} with "name": "B" given here
        // becomes B at alpha 0.5, while a "children" list given here replaces the used one
        // entirely.
        merged = *top;
        for (auto& [k, v] : data.items())
            if (k != "use") merged[k] = v;
        // Runs after the merge, so it changes the components list that won. An entry applies to
        // every component of its type on this top node, not to those of its children.
        if (data.contains("override") && data["override"].is_object() && merged.contains("components") &&
            merged["components"].is_array()) {
            // Per-component field overrides by component type: {"GameManager": {"_Int_SceneNum": 2}}
            for (auto& comp : merged["components"])
                if (auto it = data["override"].find(comp.value("type", "")); it != data["override"].end())
                    for (auto& [k, v] : it->items()) comp[k] = v;
        }
        d = &merged;
    }
    const json& n = *d;
    std::string name = n.value("name", "");
    std::string where = file + " node '" + name + "'";
    if (name.empty()) throw LayoutError(file + ": a node without a name");
    Node& node = parent.AddChild(name);
    if (n.contains("active")) node.SetActive(n["active"].get<bool>());
    if (n.contains("alpha")) node.alpha = n["alpha"].get<float>();
    if (n.contains("clip")) node.clipChildren = n["clip"].get<bool>();
    if (n.contains("scale")) node.scale = ReadVec2(n["scale"], where + " scale");
    if (n.contains("rotation")) node.rotation = n["rotation"].get<float>();
    // World nodes take a plain position and size. For the others the first form present wins, in
    // the order fill, size, anchor, so an "anchor" beside a "size" is ignored.
    if (node.IsWorld()) {
        if (n.contains("pos")) node.position = ReadVec2(n["pos"], where + " pos");
        if (n.contains("size")) node.size = ReadVec2(n["size"], where + " size");
    } else if (n.contains("fill")) {
        auto q = ReadQuad(n["fill"], where + " fill");
        node.layout = RectLayout::Stretch(q[0], q[1], q[2], q[3]);
    } else if (n.contains("size")) {
        // With only a "size" the node is anchored at the middle (0.5, 0.5) with no shift.
        Vec2 at = n.contains("at") ? ReadVec2(n["at"], where + " at") : Vec2{0.5f, 0.5f};
        Vec2 pos = n.contains("pos") ? ReadVec2(n["pos"], where + " pos") : Vec2{};
        node.layout = RectLayout::Fixed(at, pos, ReadVec2(n["size"], where + " size"));
    } else if (n.contains("anchor")) {
        auto a = ReadQuad(n["anchor"], where + " anchor");
        node.layout.anchorMin = {a[0], a[1]};
        node.layout.anchorMax = {a[2], a[3]};
        // Without an "offset" the layout keeps the offsets it was created with.
        if (n.contains("offset")) {
            auto o = ReadQuad(n["offset"], where + " offset");
            node.layout.offsetMin = {o[0], o[1]};
            node.layout.offsetMax = {o[2], o[3]};
        }
    }
    if (n.contains("components")) {
        if (!n["components"].is_array()) throw LayoutError(where + ": 'components' must be a list");
        for (auto& c : n["components"]) {
            std::string type = c.value("type", "");
            // Tested first because Create looks the type up with at(), whose exception would not
            // name the node.
            if (!registry_.Knows(type)) throw LayoutError(where + ": unknown component type '" + type + "'");
            Component& component = registry_.Create(type, node);
            // The scene's tuning file sets values by component type; they win over the layout's.
            const json* fields = &c;
            // Declared outside the branch because the config keeps a reference to the fields and
            // needs them until Configure has returned.
            json tuned;
            if (tuning_) {
                if (auto it = tuning_->find(type); it != tuning_->end()) {
                    // Tuning is laid over a copy of the component's fields: a layout value of 20
                    // for "_Int_TaxRate" and a tuning value of 33 give 33. It also beats values
                    // from "override", which were merged earlier.
                    tuned = c;
                    for (auto& [k, v] : it->items()) tuned[k] = v;
                    fields = &tuned;
                }
            }
            ComponentConfig config(*fields, node, where + " " + type);
            try {
                // The node's children are built further down, so a component cannot look them up
                // here and has to queue a reference.
                component.Configure(config);
            } catch (const nlohmann::json::exception& ex) {
                throw LayoutError(where + " " + type + ": " + ex.what());
            }
            // Takes the callbacks out before the config goes out of scope at the end of this pass.
            for (auto& f : config.TakeDeferred()) deferred.push_back(std::move(f));
        }
    }
    if (n.contains("children")) {
        if (!n["children"].is_array()) throw LayoutError(where + ": 'children' must be a list");
        for (auto& c : n["children"]) BuildNode(node, c, file, deferred);
    }
}

}  // namespace d2g
