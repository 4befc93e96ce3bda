// SPDX-License-Identifier: MIT
#include "backends/gl/gl_api.h"

namespace vorla {

// Fills the struct's function pointers one by one from the loader and stops at the first null, so
// a failed load leaves the earlier pointers set and the later ones as they were.
bool GlApi::Load(GlProcLoader loader, std::string& missing) {
    if (!loader) {
        missing = "no loader";
        return false;
    }
#define VORLA_GL_LOAD(type, name)                      \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        missing = "gl" #name;                          \
        return false;                                  \
    }
    VORLA_GL_FUNCTIONS(VORLA_GL_LOAD)
#undef VORLA_GL_LOAD
    return true;
}

}  // namespace vorla
