// SPDX-License-Identifier: MIT
#include "platform/render/material.h"

namespace vorla {

namespace {

// Stores named properties in small unsorted lists searched from the front, adding an entry the
// first time a name is set. The base colour sits in its own field, outside those lists. Setters
// that affect drawing raise the version even when the value is unchanged.
template <class List>
auto* FindProperty(List& list, std::string_view name) {
    for (auto& p : list)
        if (p.name == name) return &p;
    // Both returns must deduce the same pointer type, const for a const list. The index sits
    // inside decltype and is not evaluated, so an empty list is fine.
    return static_cast<decltype(&list[0])>(nullptr);
}

}  // namespace

Color Material::color() const {
    return {meshColor_.r * color_.r, meshColor_.g * color_.g, meshColor_.b * color_.b, meshColor_.a * color_.a};
}

void Material::SetMeshColor(Color c) {
    meshColor_ = c;
    ++version_;
}

void Material::SetColor(Color c) {
    color_ = c;
    ++version_;
}

void Material::SetFloat(std::string_view property, float value) {
    if (auto* p = FindProperty(floats_, property))
        p->value = value;
    else
        floats_.push_back({std::string(property), value});
    ++version_;
}

float Material::GetFloat(std::string_view property, float fallback) const {
    const auto* p = FindProperty(floats_, property);
    return p ? p->value : fallback;
}

void Material::SetColor(std::string_view property, Color value) {
    if (property == kColorProperty) return SetColor(value);
    if (auto* p = FindProperty(colors_, property))
        p->value = value;
    else
        colors_.push_back({std::string(property), value});
    ++version_;
}

Color Material::GetColor(std::string_view property, Color fallback) const {
    // Gives the base colour alone, without the mesh colour that color() multiplies in.
    if (property == kColorProperty) return color_;
    const auto* p = FindProperty(colors_, property);
    return p ? p->value : fallback;
}

bool Material::HasProperty(std::string_view property) const {
    return property == kColorProperty || FindProperty(floats_, property) || FindProperty(colors_, property);
}

}  // namespace vorla
