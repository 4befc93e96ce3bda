// SPDX-License-Identifier: MIT
// A material: a name, a base colour and named float and colour properties that the game sets and the
// backend's shaders read. Materials are shared between renderers through std::shared_ptr, so a
// change to a shared one shows on every renderer that uses it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace vorla {

class Material {
public:
    // "_Color" names the base colour, so SetColor("_Color", c) and SetColor(c) are the same.
    static constexpr std::string_view kColorProperty = "_Color";

    explicit Material(std::string name = "Material", Color color = Color::White(), std::string shader = "Lit")
        : name_(std::move(name)), shader_(std::move(shader)), color_(color) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Which of the backend's shaders draws it ("Lit" unless the scene says otherwise).
    const std::string& shader() const { return shader_; }

    // What is drawn: the mesh colour times the base colour "_Color".
    Color color() const;
    void SetColor(Color c);
    // The colour painted on the mesh itself, which "_Color" multiplies: a model whose colours live here
    // shows them untinted under a white "_Color". White unless set, so the base colour alone shows.
    Color meshColor() const { return meshColor_; }
    void SetMeshColor(Color c);

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property, Color fallback = Color::White()) const;
    bool HasProperty(std::string_view property) const;

    // Grows with every change, so the backend re-uploads only what changed.
    std::uint32_t version() const { return version_; }

    struct FloatProperty {
        std::string name;
        float value;
    };
    struct ColorProperty {
        std::string name;
        Color value;
    };
    const std::vector<FloatProperty>& floats() const { return floats_; }
    const std::vector<ColorProperty>& colors() const { return colors_; }

private:
    std::string name_;
    std::string shader_;
    Color color_;
    Color meshColor_ = Color::White();
    std::vector<FloatProperty> floats_;
    std::vector<ColorProperty> colors_;
    std::uint32_t version_ = 0;
};

}  // namespace vorla
