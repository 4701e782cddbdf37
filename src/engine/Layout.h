#pragma once
// Builds a scene's node tree from layout data, like a scene file of an editor: nodes with their rectangles
// and components, components configured from their fields, references between components wired by node name
// after every node exists.
//
// Layout file (JSON):
//   { "camera": {"size": 100, "position": [0, 0]},
//     "tuning": "scenes/space1.json",
//     "canvas": [ <node>… ], "world": [ <node>… ] }
// The tuning file holds the scene's values by component type, each named after its field
// ({"GameManager": {"_Int_TaxRate": 33}}); they apply to every component of that type and win over the
// layout.
//   <node>: { "name": "T_Money", "active": true, "alpha": 1,
//             "anchor": [minX, minY, maxX, maxY], "offset": [minX, minY, maxX, maxY],   (raw anchors)
//             "fill": [left, top, right, bottom],                                     (stretch with insets)
//             "at": [anchorX, anchorY], "pos": [x, y], "size": [w, h],               (fixed size)
//             "components": [ {"type": "Text", …fields} ], "children": [ <node>… ],
//             "use": "prefabs/notice.json" }   (a node tree from another file, fields here override)
// A component field that names another component holds the node's name or path; ComponentConfig::Ref resolves
// it once the whole tree exists, to the nearest node of that name (see ResolveNode).
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace d2g {

class Resources;
class Scene;

// Thrown for layout data that cannot be built; the message names the file, the node and the field.
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A component's fields as the layout gives them, plus the references to wire.
class ComponentConfig {
  public:
    ComponentConfig(const nlohmann::json& data, Node& node, std::string where);

    const nlohmann::json& Data() const { return data_; }
    Node& node() const { return *node_; }
    bool Has(const char* key) const { return data_.contains(key); }

    // Copies a field into `out` when present; a field of the wrong type is a LayoutError.
    void Get(const char* key, int& out) const;
    void Get(const char* key, float& out) const;
    void Get(const char* key, double& out) const;
    void Get(const char* key, bool& out) const;
    void Get(const char* key, std::string& out) const;
    void Get(const char* key, Color& out) const;
    void Get(const char* key, Vec2& out) const;
    void Get(const char* key, std::vector<int>& out) const;
    void Get(const char* key, std::vector<float>& out) const;
    void Get(const char* key, std::vector<double>& out) const;
    void Get(const char* key, std::vector<std::string>& out) const;

    // Wires `out` to the component of type T on the named node (missing node or component: LayoutError,
    // unless the field is absent, which leaves `out` as it is).
    template <typename T>
    void Ref(const char* key, T*& out) {
        if (!Has(key)) return;
        std::string target = StringField(key);
        T** slot = &out;
        std::string where = Where(key);
        Node* from = node_;
        Defer([slot, target, where, from](Scene&) { *slot = Resolve<T>(*from, target, where); });
    }
    // Same for a list of node names.
    template <typename T>
    void RefList(const char* key, std::vector<T*>& out) {
        if (!Has(key)) return;
        std::vector<std::string> targets;
        Get(key, targets);
        auto* slot = &out;
        std::string where = Where(key);
        Node* from = node_;
        Defer([slot, targets, where, from](Scene&) {
            slot->clear();
            for (auto& t : targets) slot->push_back(Resolve<T>(*from, t, where));
        });
    }
    void RefNode(const char* key, Node*& out);
    void RefNodeList(const char* key, std::vector<Node*>& out);

    std::string Where(const char* key) const { return where_ + " field '" + key + "'"; }
    std::vector<std::function<void(Scene&)>> TakeDeferred() { return std::move(deferred_); }

  private:
    std::string StringField(const char* key) const;
    void Defer(std::function<void(Scene&)> f) { deferred_.push_back(std::move(f)); }
    // The nearest node of that name or path: below the component's node first, then below each ancestor in
    // turn, so that every copy of a prefab wires to its own parts.
    static Node* ResolveNode(Node& from, const std::string& target, const std::string& where);
    template <typename T>
    static T* Resolve(Node& from, const std::string& target, const std::string& where) {
        Node* n = ResolveNode(from, target, where);
        T* t = n->GetComponent<T>();
        if (!t) throw LayoutError(where + ": node '" + target + "' lacks the component wanted");
        return t;
    }

    const nlohmann::json& data_;
    Node* node_;
    std::string where_;
    std::vector<std::function<void(Scene&)>> deferred_;
};

// Component types the layout can name.
class ComponentRegistry {
  public:
    using Factory = std::function<Component&(Node&)>;
    template <typename T>
    void Register(const std::string& type) {
        factories_[type] = [](Node& node) -> Component& { return node.AddComponent<T>(); };
    }
    bool Knows(const std::string& type) const { return factories_.count(type) != 0; }
    Component& Create(const std::string& type, Node& node) const { return factories_.at(type)(node); }
    // The engine's own widgets: Image, Text, Button, Toggle, ScrollView, Slider, Animator.
    static void RegisterEngineTypes(ComponentRegistry& registry);

  private:
    std::map<std::string, Factory> factories_;
};

// Reads layout files and builds them into scenes. Files are parsed once and kept.
class LayoutLoader {
  public:
    LayoutLoader(const Resources& resources, const ComponentRegistry& registry);

    // Parses the file (and the files it uses) so that a later Build is quick; false when it cannot be read.
    const nlohmann::json& Parse(const std::string& file);
    // Builds the file's nodes into the scene and wires the references. Throws LayoutError.
    void Build(Scene& scene, const std::string& file);
    // Builds one node tree (a prefab) under `parent` at run time; returns its root.
    Node& Instantiate(Node& parent, const std::string& file);

  private:
    void BuildNode(Node& parent, const nlohmann::json& data, const std::string& file,
                   std::vector<std::function<void(Scene&)>>& deferred);
    const Resources& resources_;
    const ComponentRegistry& registry_;
    std::map<std::string, nlohmann::json> parsed_;
    const nlohmann::json* tuning_ = nullptr;  // the scene's tuning values while it is built
    static constexpr int kMaxUseDepth = 64;   // node depth, counted while building
    int useDepth_ = 0;
};

}  // namespace d2g
